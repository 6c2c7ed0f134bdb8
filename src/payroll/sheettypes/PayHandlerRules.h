#pragma once
// The payroll handlers of a pay-sheet type (工资事务处理人设置): the department, post and person
// who process the type's pay sheets from a start day, and the current posts of a department
// with their holders that the handler and approval-path editors offer.
//
// A handler row is written whole when added, may later be ended (终止日期) or deleted; the same
// handler may be entered twice. Refusals come back as the message text to show (empty = done);
// database failures are thrown as DbError.

#include "core/Db.h"
#include "core/RowCheck.h"

#include <QDate>
#include <QString>
#include <vector>

namespace q::payroll {

inline const QString kChooseHandlerDepartment = QStringLiteral("请确定处理部门");
inline const QString kChooseHandlerPost = QStringLiteral("请确定处理的岗位");
inline const QString kChooseHandlerPerson = QStringLiteral("请确定人员");
inline const QString kChooseHandlerStart = QStringLiteral("请确定开始日期");
inline const QString kChooseDepartmentFirst = QStringLiteral("请先选择部门");
// department text + "中无" + post text + this: a post no longer among the department's posts.
inline const QString kPostGoneTail = QStringLiteral("岗位或已经撤销或已被删除，请指定新的岗位");
QString postGoneWarning(const QString& deptText, const QString& postText);

// A current post of a department with its holder on a day (both empty when vacant that day).
struct PostHolder
{
    QString code, name, staffNo, holderName;
    QString postText() const; // "code name"
    // "code name(staffNo name)"; "code name()" for a vacant post.
    QString itemText() const;
};
// The current posts of a department, by post code, each with the person who holds it on `day`.
std::vector<PostHolder> postsWithHolders(Db& db, const QString& deptCode, const QDate& day);
// The index of the post whose "code name" is postText, or -1.
int findPost(const std::vector<PostHolder>& posts, const QString& postText);

struct PayHandler
{
    qint64 id = 0;
    QString deptCode, deptName, postCode, postName, staffNo, name;
    QDate start, end;
};
// The handlers in force of a type; rows whose department, post or person record is gone are
// left out.
std::vector<PayHandler> currentPayHandlers(Db& db, const QString& typeCode);
RowStamp stampPayHandler(Db& db, qint64 id);

struct PayHandlerForm
{
    QString typeCode;
    QString deptText, postText; // "code name"
    QString personName, staffNo;
    QDate start; // invalid when the box holds no date
};
struct HandlerAddResult
{
    QString refusal;
    qint64 id = 0;
};
HandlerAddResult addPayHandler(Db& db, const PayHandlerForm& f);
// Who handles a pay-sheet type on a day, the one rule that pay settings, member assignment, the
// pay sheet and disbursement follow: a handler row of the type naming the operator's department,
// post and staff number, started on or before the day (a row kept without a start counts from
// always) and not ended by it (a row ended on a day no longer holds on that day). Whether the
// type itself is still in force is each caller's own test.
struct PayHandlerKey
{
    QString dept, post, staffNo;
};
// The condition "<typeColumn> IN (the types `who` handles on `day`)", its values appended to
// `params` in the order they are marked.
QString handledTypesCondition(const QString& typeColumn, const PayHandlerKey& who, const QDate& day,
                              std::vector<QVariant>& params);

// Ends the handler's authority on `day`; the row stays.
QString endPayHandler(Db& db, const RowStamp& stamp, const QDate& day);
QString deletePayHandler(Db& db, const RowStamp& stamp);

} // namespace q::payroll
