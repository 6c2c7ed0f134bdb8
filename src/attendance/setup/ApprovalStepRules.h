#pragma once
// The approval steps of an attendance type's sheets (考勤表审批路径设置) and the current posts
// of a department that the step and clerk editors offer.
//
// The steps of a type are numbered 1..n without gaps after every add, delete and move: each
// of these runs in one transaction that numbers the type's steps again in their order. The
// editing rules are the step chain every approval-step editor shares
// (approval/ApprovalStepChain.h); these functions give it the attendance table and boxes.
// Refusals come back as the message text to show (empty = done); database failures are
// thrown as DbError.

#include "core/Db.h"
#include "core/RowCheck.h"

#include <QString>
#include <vector>

namespace q::attendance {

// A current post of a department with its holder's name (empty when vacant).
struct DepartmentPost
{
    QString code, name, holder;
    // "code name", and "(holder)" after it when the post is held.
    QString itemText() const;
};
// The current posts of a department, by post code.
std::vector<DepartmentPost> currentPostsOf(Db& db, const QString& deptCode);

// The post text of a list item: the text before its first "(", or the whole item.
QString postTextOfItem(const QString& item);

struct ApprovalStep
{
    qint64 id = 0;
    int number = 0; // 序号
    QString deptCode, deptName, postCode, postName, holder;
    QString deptText() const; // "code name"
    QString postText() const; // "code name" and "(holder)" when the post is held
};
// The steps of a type in their order; steps whose department or post row is gone are left out.
std::vector<ApprovalStep> loadApprovalSteps(Db& db, qint64 typeId);
RowStamp stampApprovalStep(Db& db, qint64 stepId);

inline const QString kChooseTypeFirst = QStringLiteral("请先选择考勤类型！");

struct StepResult
{
    QString refusal; // empty: done
    qint64 id = 0;   // the step written
    int number = 0;  // its 序号
};
// Appends a step to the type's path. deptText and postText are the editor's boxes ("code name").
StepResult addApprovalStep(Db& db, qint64 typeId, const QString& deptText, const QString& postText);
// Changes the department and post of a step (its number stays).
StepResult changeApprovalStep(Db& db, const RowStamp& stamp, qint64 stepId, const QString& deptText,
                              const QString& postText);
// Deletes a step; the steps after it move up one number. Like the changes, a delete and a move
// act only on the step as the editor loaded it (`step`, its RowStamp): a step another user
// changed, moved or deleted meanwhile is refused (kRowChangedByOtherUser,
// kRowDeletedByOtherUser), as the pay and personnel path editors refuse it.
StepResult deleteApprovalStep(Db& db, qint64 typeId, const RowStamp& step);
// Exchanges a step with the listed step before (up) or after it, passing over steps that the
// list leaves out; the result's number is the step's new one, or its old one when no listed step
// is on that side.
StepResult moveApprovalStep(Db& db, qint64 typeId, const RowStamp& step, bool up);

} // namespace q::attendance
