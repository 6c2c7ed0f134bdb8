/*
 * Lists the post holders of a department with their annual leave days of one year and writes back
 * the days a clerk typed. The list hands out each stored row's ID and days, and the save takes
 * them back to find out whether the row has changed since. Refusals come back as text before the
 * commit.
 */
#include "attendance/items/AnnualLeaveRules.h"

#include "core/RowCheck.h"
#include "organisation/PostHoldings.h"

#include <QHash>
#include <cmath>

namespace q::attendance {

namespace {

std::vector<LeaveChoice> choices(Db& db, const QString& sql, const std::vector<QVariant>& params = {})
{
    std::vector<LeaveChoice> out;
    Query q(db, sql, params);
    while (q.next())
        out.push_back({q.str(0), q.str(1)});
    return out;
}

// Three gives "?, ?, ?". Zero gives an empty text, which is no valid IN list, so leaveList returns
// before it gets here with an empty choice.
QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

} // namespace

std::vector<LeaveChoice> ownPostDepartments(Db& db, const QString& operatorNo, const QDate& day)
{
    // The date values go in first because the held-in condition stands in the JOIN, ahead of the
    // operator's placeholder in the WHERE.
    std::vector<QVariant> values = q::organisation::heldInValues(day, day);
    values.push_back(operatorNo);
    return choices(db,
                   QStringLiteral("SELECT DISTINCT d.职能部门编号, d.职能部门名称 FROM 岗位信息new p "
                                  "JOIN %1 ph ON ph.岗位代号 = p.岗位代号 AND %2 "
                                  "JOIN 职能部门new d ON d.职能部门编号 = p.职能部门代号 WHERE ph.员工代号 = ? "
                                  "ORDER BY d.职能部门编号")
                       .arg(q::organisation::postHoldings(), q::organisation::heldInCondition(QStringLiteral("ph"))),
                   values);
}

std::vector<LeaveChoice> employeeCategoryChoices(Db& db)
{
    return choices(db, QStringLiteral("SELECT 类别编号, 类别名称 FROM 员工类别 ORDER BY 类别编号"));
}

std::vector<LeaveChoice> postCategoryChoices(Db& db)
{
    return choices(db,
                   QStringLiteral("SELECT 岗位类别编号, 岗位类别名称 FROM 岗位类别 ORDER BY 岗位类别编号"));
}

std::vector<LeaveRow> leaveList(Db& db, const LeaveFilter& f)
{
    std::vector<LeaveRow> out;
    if (f.deptCode.isEmpty() || f.employeeCategoryNames.isEmpty() || f.postCategoryCodes.isEmpty())
        return out;
    // The values must follow the question marks in the order of the finished SQL text: holding
    // dates, year, department, employee categories, post categories. A condition moved in the
    // statement needs its value moved here too.
    std::vector<QVariant> params = q::organisation::heldInValues(f.day, f.day);
    params.push_back(f.year);
    params.push_back(f.deptCode);
    for (const QString& n : f.employeeCategoryNames)
        params.push_back(n);
    for (const QString& c : f.postCategoryCodes)
        params.push_back(c);
    const QString sql =
        QStringLiteral("SELECT e.员工类别, c.岗位类别名称, ph.员工代号, e.姓名, e.参加工作日期, e.入职日期, "
                       "l.公休天数, l.ID FROM 岗位信息new p "
                       "JOIN %3 ph ON ph.岗位代号 = p.岗位代号 AND %4 "
                       "JOIN 员工档案 e ON e.工号 = ph.员工代号 "
                       "JOIN 岗位类别 c ON c.岗位类别编号 = p.岗位类别代号 "
                       "LEFT JOIN 员工公休假设置 l ON l.工号 = ph.员工代号 AND l.年度 = ? "
                       "WHERE p.职能部门代号 = ? AND e.员工类别 IN (%1) AND p.岗位类别代号 IN (%2) "
                       "ORDER BY ph.员工代号, p.岗位代号")
            .arg(placeholders(f.employeeCategoryNames.size()), placeholders(f.postCategoryCodes.size()),
                 q::organisation::postHoldings(), q::organisation::heldInCondition(QStringLiteral("ph")));
    Query q(db, sql, params);
    while (q.next()) {
        LeaveRow r;
        r.employeeCategory = q.str(0);
        r.postCategoryName = q.str(1);
        r.staffNo = q.str(2);
        r.name = q.str(3);
        r.workStart = q.date(4);
        r.companyStart = q.date(5);
        // The LEFT JOIN keeps employees without a row for the year; they come with 0 days and ID
        // 0, and saveLeaveDays takes ID 0 as "insert".
        r.days = q.integer(6);
        r.id = q.value(7).toLongLong();
        out.push_back(r);
    }
    return out;
}

QString seniorityYears(const QDate& from, const QDate& today)
{
    if (!from.isValid())
        return {};
    // The day of the month plays no part: 31 January 2010 to 1 May 2018 is 12 * 8 + 4 = 100
    // months, 83 tenths, "8.3".
    const int months = 12 * (today.year() - from.year()) + (today.month() - from.month());
    // Tenths of a year, rounded half away from zero.
    const long tenths = std::lround(months * 10.0 / 12.0);
    // The sign is put on separately because integer division would lose it: -6 months are -5
    // tenths, and -5 / 10 is 0.
    const QString sign = tenths < 0 ? QStringLiteral("-") : QString();
    return sign + QStringLiteral("%1.%2").arg(std::labs(tenths) / 10).arg(std::labs(tenths) % 10);
}

QString saveLeaveDays(Db& db, int year, const std::vector<TypedLeave>& rows)
{
    // One value per staff number: an employee listed on two rows shows the same loaded days on
    // both, so the lowest row whose days the clerk changed counts; a row left as it was
    // never overrides a typed one.
    QHash<QString, TypedLeave> changed;
    QStringList order;
    for (const TypedLeave& r : rows) {
        // An emptied cell reads as 0, so clearing a stored 5 counts as a change to 0.
        if (r.typed.trimmed().toInt() == r.loadedDays)
            continue;
        if (!changed.contains(r.staffNo))
            order << r.staffNo;
        // Replaces the value of a higher row while the staff number keeps its place in the order.
        // With 5 loaded on both rows, 7 then 8 saves 8, and 7 then 5 saves 7.
        changed.insert(r.staffNo, r);
    }
    Transaction t(db);
    lockTableForNewCodes(db, QStringLiteral("员工公休假设置")); // two savers of one year wait for each other
    for (const QString& staff : order) {
        const TypedLeave& r = changed[staff];
        const int days = r.typed.trimmed().toInt();
        if (r.id != 0) {
            // The loaded days in the WHERE are the check for a change by someone else: if the row
            // is gone or holds other days, no row is updated and the return skips the commit for
            // the whole batch.
            if (db.exec(
                    QStringLiteral("UPDATE 员工公休假设置 SET 公休天数 = ? WHERE ID = ? AND 公休天数 = ?"),
                    {days, r.id, r.loadedDays}) != 1)
                return kRowChangedByOtherUser;
        } else if (days != 0) {
            // The list showed no row, so one found now was added since. The table lock above keeps
            // another saver from adding one between this test and the insert.
            if (db.exists(QStringLiteral("SELECT 1 FROM 员工公休假设置 WHERE 年度 = ? AND 工号 = ?"),
                          {year, staff}))
                return kRowChangedByOtherUser;
            db.exec(QStringLiteral("INSERT INTO 员工公休假设置 (年度, 工号, 公休天数) VALUES (?, ?, ?)"),
                    {year, staff, days});
        }
    }
    t.commit();
    return {};
}

} // namespace q::attendance
