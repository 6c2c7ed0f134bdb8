/*
 * Lists a department's posts with their holders, keeps the handler rows of a pay-sheet type, and
 * builds the SQL condition that decides whose types are whose. The editor's "code name" texts are
 * formed here from trimmed parts, matched again by findPost and cut back to codes when a handler
 * is stored. Adding, ending and deleting each test and write inside one transaction, and a refusal
 * returns before the commit. Ending and deleting need a stamp taken when the row was read.
 */
#include "payroll/sheettypes/PayHandlerRules.h"

#include "core/Codes.h"
#include "organisation/PostHoldings.h"
#include "payroll/sheettypes/PaySheetTypeRules.h"

namespace q::payroll {

QString postGoneWarning(const QString& deptText, const QString& postText)
{
    return deptText + QStringLiteral("中无") + postText + kPostGoneTail;
}

QString PostHolder::postText() const
{
    return code.trimmed() + QLatin1Char(' ') + name.trimmed();
}

// The holder part hangs on the staff number, which the outer joins leave empty for a vacant post.
// A number without a staff record still shows, with an empty name after it.
QString PostHolder::itemText() const
{
    QString holder;
    if (!staffNo.trimmed().isEmpty())
        holder = staffNo.trimmed() + QLatin1Char(' ') + holderName.trimmed();
    return postText() + QLatin1Char('(') + holder + QLatin1Char(')');
}

std::vector<PostHolder> postsWithHolders(Db& db, const QString& deptCode, const QDate& day)
{
    std::vector<PostHolder> out;
    // Values bind by position: the holding condition's marks stand in the subquery, ahead of the
    // department's mark, so its values must come first.
    std::vector<QVariant> params = q::organisation::heldInValues(day, day);
    params.push_back(deptCode);
    // The day test sits inside the joined subquery; in the outer WHERE it would drop vacant posts.
    // A post with two holders on the day comes back as two entries.
    Query q(db,
            QStringLiteral("SELECT p.岗位代号, p.岗位名称, ph.员工代号, e.姓名 FROM 岗位信息new p "
                           "LEFT JOIN (SELECT h.岗位代号, h.员工代号 FROM %1 h WHERE %2) ph ON ph.岗位代号 = p.岗位代号 "
                           "LEFT JOIN 员工档案 e ON ph.员工代号 = e.工号 "
                           "WHERE p.职能部门代号 = ? AND p.终止日期 IS NULL ORDER BY p.岗位代号")
                .arg(q::organisation::postHoldings(), q::organisation::heldInCondition(QStringLiteral("h"))),
            params);
    while (q.next())
        out.push_back({q.str(0), q.str(1), q.str(2), q.str(3)});
    return out;
}

// Compares the whole text exactly, so postText must have the trimmed form that
// PostHolder::postText gives. When a post is listed once per holder, the first entry is found.
int findPost(const std::vector<PostHolder>& posts, const QString& postText)
{
    for (size_t i = 0; i < posts.size(); ++i)
        if (posts[i].postText() == postText)
            return static_cast<int>(i);
    return -1;
}

// Any end date takes a row off this list, even one still to come, whereas handledTypesCondition
// lets such a row count until that day.
std::vector<PayHandler> currentPayHandlers(Db& db, const QString& typeCode)
{
    std::vector<PayHandler> out;
    Query q(
        db,
        QStringLiteral("SELECT h.ID, h.部门编号, d.职能部门名称, h.岗位编号, p.岗位名称, h.员工编号, e.姓名, "
                       "h.开始日期, h.终止日期 FROM 工资事务处理人设置 h "
                       "JOIN 岗位信息new p ON h.岗位编号 = p.岗位代号 "
                       "JOIN 职能部门new d ON h.部门编号 = d.职能部门编号 "
                       "JOIN 员工档案 e ON h.员工编号 = e.工号 "
                       "WHERE h.工资单类型编号 = ? AND h.终止日期 IS NULL ORDER BY h.ID"),
        {typeCode});
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.str(1), q.str(2), q.str(3), q.str(4), q.str(5), q.str(6),
                       q.date(7), q.date(8)});
    return out;
}

RowStamp stampPayHandler(Db& db, qint64 id)
{
    return stampRow(db, QStringLiteral("工资事务处理人设置"), {QStringLiteral("ID")}, {id});
}

// The boxes are tested in the order department, post, person, start, and the first one missing
// decides the message. This happens before the transaction opens, so an incomplete form takes no
// lock.
HandlerAddResult addPayHandler(Db& db, const PayHandlerForm& f)
{
    if (f.deptText.trimmed().isEmpty())
        return {kChooseHandlerDepartment};
    if (f.postText.trimmed().isEmpty())
        return {kChooseHandlerPost};
    if (f.personName.trimmed().isEmpty() || f.staffNo.trimmed().isEmpty())
        return {kChooseHandlerPerson};
    if (!f.start.isValid())
        return {kChooseHandlerStart};
    Transaction t(db);
    // The type is locked in the same transaction as the insert, so the answer still holds when the
    // row is written.
    if (!lockCurrentPaySheetType(db, f.typeCode))
        return {kRowDeletedByOtherUser};
    const qint64 id = db.insertReturningId(
        QStringLiteral(
            "INSERT INTO 工资事务处理人设置 (工资单类型编号, 部门编号, 岗位编号, 员工编号, 开始日期) "
            "VALUES (?, ?, ?, ?, ?)"),
        {f.typeCode, codeOf(f.deptText.trimmed()), codeOf(f.postText.trimmed()), f.staffNo.trimmed(),
         f.start});
    t.commit();
    return {QString(), id};
}

QString endPayHandler(Db& db, const RowStamp& stamp, const QDate& day)
{
    // The key check also protects the front() call below, which is undefined on an empty list.
    if (stamp.isNull() || stamp.keyValues.empty())
        return kRowDeletedByOtherUser;
    Transaction t(db);
    // Checking inside the transaction ties the comparison with the stamp to the update that relies
    // on it.
    if (QString r = checkEditedRowUnchanged(db, stamp); !r.isEmpty())
        return r;
    db.exec(QStringLiteral("UPDATE 工资事务处理人设置 SET 终止日期 = ? WHERE ID = ?"),
            {day, stamp.keyValues.front()});
    t.commit();
    return {};
}

QString deletePayHandler(Db& db, const RowStamp& stamp)
{
    if (stamp.isNull() || stamp.keyValues.empty())
        return kRowDeletedByOtherUser;
    Transaction t(db);
    if (QString r = checkEditedRowUnchanged(db, stamp); !r.isEmpty())
        return r;
    db.exec(QStringLiteral("DELETE FROM 工资事务处理人设置 WHERE ID = ?"), {stamp.keyValues.front()});
    t.commit();
    return {};
}

// Appends five values in the order of the marks, the day twice for start and end. The caller must
// place the condition after the marks whose values params already holds. The end is exclusive: a
// row ended on 10 March counts on the 9th but not on the 10th.
QString handledTypesCondition(const QString& typeColumn, const PayHandlerKey& who, const QDate& day,
                              std::vector<QVariant>& params)
{
    params.insert(params.end(), {who.dept, who.post, who.staffNo, day, day});
    return typeColumn +
           QStringLiteral(" IN (SELECT H.工资单类型编号 FROM 工资事务处理人设置 H WHERE H.部门编号 = ?"
                          " AND H.岗位编号 = ? AND H.员工编号 = ? AND (H.开始日期 IS NULL OR H.开始日期 <= ?)"
                          " AND (H.终止日期 IS NULL OR H.终止日期 > ?))");
}

} // namespace q::payroll
