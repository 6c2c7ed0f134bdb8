/*
 * Loads rosters and the code lists around them from the database, and decides the colour of a day.
 * loadRosterDays first reads the post holdings that overlap a range and makes one entry with one
 * slot per day for each, then reads the roster rows and copies each into the entries whose holding
 * covers that day. Both queries use the same FROM and WHERE text, so their parameters must keep
 * the same order.
 */
#include "scheduling/RosterDays.h"

#include "core/Dates.h"

#include <QHash>

namespace q {

QString EmployeeRosterDays::dayDate(int d) const
{
    return dayKey(date(d));
}

// The start day counts and the end day does not: a post left on the 10th covers up to the 9th, and
// a post begun on the 10th takes over without overlap. An invalid postEnd means the post is still
// held.
bool EmployeeRosterDays::covers(int d) const
{
    const QDate day = date(d);
    return day >= postStart && (!postEnd.isValid() || day < postEnd);
}

QString datePart(const QString& moment)
{
    // Text without a blank comes back whole, here and in timePart; "2024-05-01 08:00" gives
    // "2024-05-01" here and "08:00" there.
    const int blank = moment.indexOf(QLatin1Char(' '));
    return blank < 0 ? moment : moment.left(blank);
}

QString timePart(const QString& moment)
{
    const int blank = moment.lastIndexOf(QLatin1Char(' '));
    return blank < 0 ? moment : moment.mid(blank + 1);
}

// Returns 0 for no colour. The order of the tests matters: in shift colour mode a rest day is
// coloured like any other, while in the other mode it stays blank.
quint32 dayColour(const RosterDay& day, bool byShiftColour)
{
    if (!day.stored() && (day.onTime.isEmpty() || day.offTime.isEmpty()))
        return 0;
    if (byShiftColour)
        return day.shiftColour != 0 ? day.shiftColour : kPlainDayColour;
    if (day.rest != 0)
        return 0;
    // Compared as text, which follows date order only when dates are written year first with fixed
    // width. From "2024-05-01 22:00" to "2024-05-02 06:00" gets the later-end colour.
    return datePart(day.onTime) < datePart(day.offTime) ? kLaterEndDayColour : kPlainDayColour;
}

namespace {

// The holdings' conditions, shared by both queries so that they read the same holdings.
QString holdingsFrom(int categories)
{
    // One mark per category, so three give "?,?,?". With none the list would be an empty IN (),
    // which is why loadRosterDays returns early.
    QStringList marks;
    for (int i = 0; i < categories; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral(" FROM 员工档案 INNER JOIN 岗位员工new ON 员工档案.工号 = 岗位员工new.员工代号"
                          " INNER JOIN 岗位信息new ON 岗位员工new.岗位代号 = 岗位信息new.岗位代号"
                          " INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号"
                          " WHERE 岗位信息new.岗位类别代号 IN (%1) AND 岗位信息new.职能部门代号 = ?"
                          " AND 岗位员工new.入岗日期 <= ?"
                          " AND (岗位员工new.离岗日期 IS NULL OR 岗位员工new.离岗日期 > ?)")
        .arg(marks.join(QLatin1Char(',')));
}

// Follows the order of the marks in holdingsFrom. The last day comes before the first because a
// holding overlaps the range when it began by the last day and ended after the first.
std::vector<QVariant> holdingsParams(const RosterRange& range)
{
    std::vector<QVariant> p;
    for (const QString& c : range.categories)
        p.emplace_back(c);
    p.emplace_back(range.department);
    p.emplace_back(range.last);
    p.emplace_back(range.first);
    return p;
}

// The positions follow the SELECT list of kRosterColumns; columns 1 and 2, staff number and date,
// are left to the callers.
RosterDay dayOf(const Query& r)
{
    RosterDay day;
    day.rowId = r.value(0).toLongLong();
    day.onTime = r.str(3);
    day.offTime = r.str(4);
    day.shiftCode = r.str(5);
    day.teamCode = r.str(6);
    day.rest = r.boolean(7) ? 1 : 0;
    // Null when the shift has no colour or the LEFT JOIN found no shift; dayColour turns the 0
    // into the plain colour.
    day.shiftColour = r.isNull(8) ? 0 : static_cast<quint32>(r.value(8).toLongLong());
    day.teamName = r.str(9);
    return day;
}

const QString kRosterColumns =
    QStringLiteral("SELECT r.ID, r.工号, r.日期, r.上班时间, r.下班时间, r.班次代号, r.班组编号, r.休假, "
                   "s.颜色, t.班组名称 FROM 员工工作时间表 r "
                   "LEFT JOIN 班次设置 s ON r.班次代号 = s.班次代号 "
                   "LEFT JOIN 班组设置 t ON r.班组编号 = t.班组编号 ");

} // namespace

std::vector<EmployeeRosterDays> loadRosterDays(Db& db, const RosterRange& range)
{
    std::vector<EmployeeRosterDays> out;
    // Both ends count: the 1st to the 31st is 30 days apart and gives 31 slots. A reversed range
    // gives less than 1 and an empty result.
    const int n = static_cast<int>(range.first.daysTo(range.last)) + 1;
    if (range.categories.isEmpty() || n < 1)
        return out;
    const Dialect d = db.dialect();
    // Sorting by length before text puts number "9" ahead of "10".
    const QString order = (range.byCategory ? QStringLiteral(" ORDER BY 岗位信息new.岗位类别代号, ")
                                            : QStringLiteral(" ORDER BY ")) +
                          d.length(QStringLiteral("员工档案.工号")) +
                          QStringLiteral(", 员工档案.工号, 岗位员工new.入岗日期, 岗位员工new.ID");
    const QString from = holdingsFrom(static_cast<int>(range.categories.size()));
    const std::vector<QVariant> params = holdingsParams(range);

    // A list, because one person can hold several posts within the range and each has its own
    // entry.
    QHash<QString, std::vector<int>> entriesOf; // staff number -> entry indexes
    {
        Query h(db,
                QStringLiteral("SELECT 员工档案.工号, 员工档案.姓名, 岗位信息new.岗位代号, 岗位信息new.岗位名称, "
                               "岗位类别.岗位类别编号, 岗位类别.岗位类别名称, 岗位员工new.入岗日期, "
                               "岗位员工new.离岗日期") +
                    from + order,
                params);
        while (h.next()) {
            EmployeeRosterDays e;
            e.staffNo = h.str(0);
            e.staffName = h.str(1);
            e.postCode = h.str(2);
            e.postName = h.str(3);
            e.postCategoryCode = h.str(4);
            e.postCategoryName = h.str(5);
            e.postStart = h.date(6);
            e.postEnd = h.isNull(7) ? QDate() : h.date(7);
            e.first = range.first;
            e.days.resize(static_cast<size_t>(n));
            entriesOf[e.staffNo].push_back(static_cast<int>(out.size()));
            out.push_back(std::move(e));
        }
    }
    if (out.empty())
        return out;

    QHash<QString, int> dayIndex;
    dayIndex.reserve(n);
    for (int i = 0; i < n; ++i)
        dayIndex.insert(dayKey(range.first.addDays(i)), i);

    // The two dates lead because their marks stand before the subquery's in the statement.
    std::vector<QVariant> rosterParams{dayKey(range.first), dayKey(range.last)};
    rosterParams.insert(rosterParams.end(), params.begin(), params.end());
    Query r(db,
            kRosterColumns +
                QStringLiteral("WHERE r.日期 >= ? AND r.日期 <= ? AND r.工号 IN (SELECT 员工档案.工号") + from +
                QStringLiteral(") ORDER BY r.工号, r.日期, r.ID"),
            rosterParams);
    while (r.next()) {
        const auto entries = entriesOf.constFind(r.str(1));
        if (entries == entriesOf.constEnd())
            continue;
        // Dates are matched as text, so a row counts only if its date is written exactly as dayKey
        // writes it.
        const auto day = dayIndex.constFind(r.str(2));
        if (day == dayIndex.constEnd())
            continue;
        const RosterDay read = dayOf(r);
        for (int e : *entries) {
            EmployeeRosterDays& entry = out[static_cast<size_t>(e)];
            // Rows for one day arrive in ID order, so the one with the highest ID is kept.
            if (entry.covers(*day))
                entry.days[static_cast<size_t>(*day)] = read;
        }
    }
    return out;
}

CodeNames allPostCategories(Db& db)
{
    CodeNames out;
    Query r(db, QStringLiteral("SELECT 岗位类别编号, 岗位类别名称 FROM 岗位类别 ORDER BY ") +
                    db.dialect().length(QStringLiteral("岗位类别编号")) + QStringLiteral(", 岗位类别编号"));
    while (r.next())
        out.emplace_back(r.str(0), r.str(1));
    return out;
}

CodeNames departmentPostCategories(Db& db, const QString& department)
{
    CodeNames out;
    Query r(db,
            QStringLiteral("SELECT DISTINCT 岗位类别.岗位类别编号, 岗位类别.岗位类别名称 FROM 岗位信息new "
                           "INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号 "
                           "WHERE 岗位信息new.终止日期 IS NULL AND 岗位信息new.职能部门代号 = ? "
                           "ORDER BY 岗位类别.岗位类别编号"),
            {department});
    while (r.next())
        out.emplace_back(r.str(0), r.str(1));
    return out;
}

// Only settings without an end date count. No order is requested, so callers cannot rely on one.
CodeNames attendanceGroupDepartments(Db& db, qint64 attendanceId)
{
    CodeNames out;
    Query r(db,
            QStringLiteral("SELECT 职能部门new.职能部门编号, 职能部门new.职能部门名称 FROM 考勤范围设置 "
                           "INNER JOIN 职能部门new ON 考勤范围设置.部门编号 = 职能部门new.职能部门编号 "
                           "WHERE 考勤范围设置.终止日期 IS NULL AND 考勤范围设置.考勤ID = ?"),
            {attendanceId});
    while (r.next())
        out.emplace_back(r.str(0), r.str(1));
    return out;
}

std::vector<std::pair<QString, RosterDay>> readRosterDays(Db& db, const QString& staffNo, const QString& fromDay,
                                                          const QString& toDay)
{
    std::vector<std::pair<QString, RosterDay>> out;
    Query r(db, kRosterColumns + QStringLiteral("WHERE r.工号 = ? AND r.日期 >= ? AND r.日期 <= ? ORDER BY r.日期, r.ID"),
            {staffNo, fromDay, toDay});
    while (r.next()) {
        const QString day = r.str(2);
        // Comparing with the last entry is enough because rows come sorted by date. The highest ID
        // wins, as in loadRosterDays; days without a row are left out.
        if (!out.empty() && out.back().first == day)
            out.back().second = dayOf(r);
        else
            out.emplace_back(day, dayOf(r));
    }
    return out;
}

} // namespace q
