/*
 * Turns post holdings into a movement report with SQL that only reads. staffMovements builds a
 * single statement that counts holdings four ways by department, while newcomers and leavers share
 * listSql and differ in the date column it filters on and in the columns they take from its rows.
 * A database null becomes nullopt in the counts and an empty text in the date cells. Both ends of
 * a period count as inside it, since the date tests use BETWEEN.
 */
#include "workflow/postmoves/StaffMovementRules.h"

#include "core/Dates.h"
#include "organisation/PostHoldings.h"

namespace q::workflow {

namespace {

std::optional<int> count(const Query& q, int i)
{
    return q.isNull(i) ? std::nullopt : std::optional<int>(q.integer(i));
}

QString dateCell(const Query& q, int i)
{
    return q.isNull(i) ? QString() : isoDate(q.date(i));
}

// The rows of one department's holdings begun (or ended) within the period.
QString listSql(const QString& dateColumn)
{
    // newcomers and leavers read this list by position: 0 to 2 identify the person, 3 to 6 serve
    // newcomers, 7 and 8 serve leavers. A column added in the middle would shift the indexes in
    // both. h.ID settles the order of holdings that share a date.
    return QStringLiteral(
               "SELECT h.员工代号, e.姓名, e.身份证号码, e.入职日期, e.试用期截止日期, e.转正日期, "
               "p.岗位名称, "
               "h.离岗日期, e.离职日期 FROM %2 h JOIN 岗位信息new p ON h.岗位代号 = p.岗位代号 "
               "JOIN 员工档案 e ON h.员工代号 = e.工号 WHERE h.%1 BETWEEN ? AND ? AND p.职能部门代号 = ? "
               "ORDER BY h.%1, h.ID")
        .arg(dateColumn, q::organisation::postHoldings());
}

} // namespace

std::vector<MovementCounts> staffMovements(Db& db, const QStringList& deptCodes, const QDate& start,
                                           const QDate& end)
{
    std::vector<MovementCounts> out;
    // Without codes the statement would end in IN (), which standard SQL does not accept.
    if (deptCodes.isEmpty())
        return out;
    // Each count is grouped by the post's department; a department without holdings in a count
    // shows none rather than 0.
    const QString counted =
        QStringLiteral("(SELECT COUNT(h.ID) AS n, p.职能部门代号 AS dept FROM ") +
        q::organisation::postHoldings() +
        QStringLiteral(" h JOIN 岗位信息new p ON h.岗位代号 = p.岗位代号 WHERE %1 GROUP BY p.职能部门代号)");
    // Held on the first day, and on the last.
    const QString open = q::organisation::heldInCondition(QStringLiteral("h"));
    QStringList marks;
    // The values must follow the question marks of the finished text: opening count, entries,
    // exits, closing count, then the department codes. Moving a join below means moving its values
    // here too.
    std::vector<QVariant> params = q::organisation::heldInValues(start, start);
    params.insert(params.end(), {start, end, start, end});
    for (const QVariant& v : q::organisation::heldInValues(end, end))
        params.push_back(v);
    for (const QString& c : deptCodes) {
        marks << QStringLiteral("?");
        params.push_back(c);
    }
    Query q(db,
            QStringLiteral(
                "SELECT d.职能部门编号, d.职能部门名称, d.编制人数, a.n, b.n, c.n, e.n FROM 职能部门new d "
                "LEFT JOIN %1 a ON d.职能部门编号 = a.dept LEFT JOIN %2 b ON d.职能部门编号 = b.dept "
                "LEFT JOIN %3 c ON d.职能部门编号 = c.dept LEFT JOIN %4 e ON d.职能部门编号 = e.dept "
                "WHERE d.职能部门编号 IN (%5) ORDER BY d.职能部门编号")
                .arg(counted.arg(open), counted.arg(QStringLiteral("h.入岗日期 BETWEEN ? AND ?")),
                     counted.arg(QStringLiteral("h.离岗日期 BETWEEN ? AND ?")), counted.arg(open),
                     marks.join(QStringLiteral(", "))),
            params);
    while (q.next())
        out.push_back({q.str(0), q.str(1), count(q, 2), count(q, 3), count(q, 4), count(q, 5), count(q, 6)});
    return out;
}

std::vector<QStringList> newcomers(Db& db, const QString& deptCode, const QDate& start, const QDate& end)
{
    Query q(db, listSql(QStringLiteral("入岗日期")), {start, end, deptCode});
    std::vector<QStringList> out;
    while (q.next())
        out.push_back(
            {q.str(0), q.str(1), q.str(2), dateCell(q, 3), dateCell(q, 4), dateCell(q, 5), q.str(6)});
    return out;
}

std::vector<QStringList> leavers(Db& db, const QString& deptCode, const QDate& start, const QDate& end)
{
    Query q(db, listSql(QStringLiteral("离岗日期")), {start, end, deptCode});
    std::vector<QStringList> out;
    while (q.next())
        out.push_back({q.str(0), q.str(1), q.str(2),
                       q.isNull(8) ? QStringLiteral("离岗") : QStringLiteral("离岗离职"), dateCell(q, 7),
                       dateCell(q, 8)});
    return out;
}

} // namespace q::workflow
