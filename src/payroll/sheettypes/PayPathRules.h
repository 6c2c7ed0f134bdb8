#pragma once
// The approval path of a pay-sheet type (工资审批路径): its numbered steps, each naming the
// department and post whose holder approves at that step.
//
// The steps in force of a type carry the numbers 1..n in approval order, every step counted,
// listed or not. Adding, deleting and moving number them all again inside one transaction that
// holds the type's row locked, so two users changing one path wait for each other and the
// numbers never double or gap (the schema keeps them unique). A step is changed, deleted or
// moved only while it is as the editor loaded it. The editing rules are the step chain every
// approval-step editor shares (approval/ApprovalStepChain.h). Refusals come back as the message text to
// show (empty = done); database failures are thrown as DbError.

#include "core/Db.h"
#include "core/RowCheck.h"

#include <QDate>
#include <QString>
#include <vector>

namespace q::payroll {

inline const QString kChooseStepDepartment = QStringLiteral("请选择部门");
inline const QString kChooseStepPost = QStringLiteral("请选择岗位");

struct PayPathStep
{
    qint64 id = 0;
    int number = 0; // 审批环节序号
    QString deptCode, deptName, postCode, postName;
    QString deptText() const; // "code name"
    QString postText() const; // "code name"
};
// The steps in force of a type, in order; a step whose department or post record is gone is
// left out (it still holds its number).
std::vector<PayPathStep> listedPathSteps(Db& db, const QString& typeCode);
RowStamp stampPathStep(Db& db, qint64 stepId);

struct StepWrite
{
    QString refusal; // empty: done
    qint64 id = 0;   // the step written
    int number = 0;  // its number now
};
// Appends a step dated `day` after every step in force. deptText and postText are the editor's
// boxes ("code name").
StepWrite addPathStep(Db& db, const QString& typeCode, const QString& deptText, const QString& postText,
                      const QDate& day);
// Changes the department and post of a step; its number and date stay.
StepWrite changePathStep(Db& db, const RowStamp& stamp, const QString& deptText, const QString& postText);
// Deletes a step; the steps after it move up one number.
StepWrite deletePathStep(Db& db, const QString& typeCode, const RowStamp& stamp);
// Exchanges a step with the listed step before (up) or after it; steps the list leaves out keep
// their places. Returns the step's number afterwards (unchanged at either end).
StepWrite movePathStep(Db& db, const QString& typeCode, const RowStamp& stamp, bool up);

} // namespace q::payroll
