/*
 * Works out which days an attendance sheet covers and which days of it count for an employee, and
 * reads and writes the bookings on those days. A period comes from a month and a cut-off day, bent
 * by cut-off days kept from earlier settings and by the periods of stored neighbour sheets.
 * Memberships are clipped to that period. Submitting a sheet freezes the resulting ranges in
 * 考勤表行天数, and from then on those rows answer instead of the memberships. Most SQL conditions are
 * built in one function and their bound values in a partner function, so the placeholder order of
 * the two must stay in step. Functions that lock or write in several statements leave the
 * transaction to the caller.
 */
#include "attendance/setup/SheetDays.h"

#include "core/Dates.h"
#include "organisation/PostHoldings.h"
#include "scheduling/shifts/RosterLocks.h"

#include <algorithm>

namespace q::attendance {

namespace {

// Day `day` of the month, or the month's last day when it has fewer.
QDate dayOrLast(const QDate& inMonth, int day)
{
    // Day 31 asked of February 2023 gives the 28th. The day is capped only at the top, so callers
    // pass 1 or more; day 0 would make an invalid QDate.
    return QDate(inMonth.year(), inMonth.month(), std::min(day, inMonth.daysInMonth()));
}

} // namespace

// Both ends are inclusive, so the overlap runs from the later first day to the earlier last day.
// Ranges that do not touch come out reversed: the 1st to 5th against the 10th to 20th gives first
// 10, last 5. Callers therefore ask isEmpty() before using the result.
DayRange DayRange::meet(const DayRange& other) const
{
    if (isEmpty() || other.isEmpty())
        return {};
    return {std::max(first, other.first), std::min(last, other.last)};
}

// A cut-off of 25 makes March 2024 run from 26 February to 25 March. A cut-off of 0 or less means
// the plain calendar month.
DayRange sheetPeriod(const QDate& month, int cutOffDay)
{
    const QDate first(month.year(), month.month(), 1);
    if (cutOffDay <= 0)
        return {first, dayOrLast(first, 31)};
    // The start is the day after the previous month's end, taken with the same capping, so
    // consecutive periods chain without gap or overlap. With cut-off 30 in 2023, February ends on
    // the 28th, March runs from 1 to 30 March, and April starts on 31 March.
    return {dayOrLast(first.addMonths(-1), cutOffDay).addDays(1), dayOrLast(first, cutOffDay)};
}

// The inverse of sheetPeriod: with cut-off 25, 25 March belongs to March and 26 March to April.
// Because the cut-off is capped to the month's length, 28 February 2023 with cut-off 30 still
// belongs to February.
QDate sheetMonthOf(const QDate& day, int cutOffDay)
{
    const QDate month(day.year(), day.month(), 1);
    if (cutOffDay <= 0 || day <= dayOrLast(month, cutOffDay))
        return month;
    return month.addMonths(1);
}

// Goes by the given cut-off alone and looks at no stored sheet; sheetHolding is the one that
// respects stored periods. 28 December 2023 with cut-off 25 gives 26 December to 25 January.
DayRange periodHolding(const QDate& day, int cutOffDay)
{
    return sheetPeriod(sheetMonthOf(day, cutOffDay), cutOffDay);
}

// A NULL setting converts to 0, which sheetPeriod takes as calendar months.
int typeCutOffDay(Db& db, qint64 typeId)
{
    return db.scalar(QStringLiteral("SELECT 考勤截止日期 FROM 考勤部门设置 WHERE 考勤ID = ?"), {typeId})
        .toInt();
}

// Turns the three stored dates into one inclusive range. Start 1 March, no end and leaving 10 May
// gives 1 March to 10 May; a leaving day of 15 February is ignored because it lies before the
// start. The SQL in membershipHoldsCondition applies the same rules, so the two must be changed
// together.
DayRange membershipDays(const QDate& start, const QDate& end, const QDate& leaving)
{
    // An open end becomes kNoEnd, so the comparison with the leaving day and later calls of meet()
    // need no separate case for a missing end.
    DayRange d{start, end.isValid() ? end : kNoEnd};
    // A leaving day before the start belongs to an earlier stay: the employee came back.
    if (leaving.isValid() && start.isValid() && leaving >= start && leaving < d.last)
        d.last = leaving;
    return d;
}

// Gives start, end and leaving day in the order membershipDaysAt reads them. The leaving day comes
// from a subquery, so a statement can use these columns without joining 员工档案 itself.
QString membershipDaysColumns(const QString& alias)
{
    return QStringLiteral("%1.设置日期, %1.终止日期, (SELECT lv.离职日期 FROM 员工档案 lv WHERE lv.工号 = "
                          "%1.员工编号)")
        .arg(alias);
}

// `first` is the index of the start column, and the end and leaving day must follow it directly.
// Adding a column ahead of them in a SELECT shifts this index: the callers here pass 10, 5 and 2.
DayRange membershipDaysAt(const Query& q, int first)
{
    return membershipDays(q.date(first), q.date(first + 1), q.date(first + 2));
}

// Needs the values of membershipHoldsValues at the place where this text stands in the statement.
// A membership from 1 March whose employee left on 20 March is refused for 26 March to 25 April,
// although its own end is open. A NULL leaving date matches nothing in the subquery and so
// excludes no one.
QString membershipHoldsCondition(const QString& alias)
{
    // Begun by the last day, not ended before the first nor before its own start (a move before
    // its start ends it holding no day), and its employee not gone before the first while it ran
    // (membershipDays).
    return QStringLiteral("%1.设置日期 <= ? AND (%1.终止日期 IS NULL OR (%1.终止日期 >= ? AND %1.终止日期 >= "
                          "%1.设置日期)) AND NOT EXISTS "
                          "(SELECT 1 FROM 员工档案 lv WHERE lv.工号 = %1.员工编号 AND lv.离职日期 >= "
                          "%1.设置日期 AND lv.离职日期 < ?)")
        .arg(alias);
}

// The order is last, first, first: the last day is compared with the start, the first day with the
// end and then with the leaving day. Swapping them raises no error but selects other memberships.
std::vector<QVariant> membershipHoldsValues(const DayRange& days)
{
    return {days.last, days.first, days.first};
}

// ---------------------------------------------------------------- the members a sheet lists

namespace {

// The condition that an hour setting (工时考勤设置) of the department and post category (SQL
// expressions) is in force on a day of a period: begun by its last day, not ended before its first.
// It binds the last day, then the first.
QString hourSettingCondition(const QString& dept, const QString& category)
{
    // A NULL start or end of a setting counts as unlimited on that side. When the department or
    // category expression carries placeholders of its own, their values are bound before the two
    // dates, because they stand earlier in the text.
    return QStringLiteral("EXISTS (SELECT 1 FROM 工时考勤设置 h WHERE h.职能部门编号 = %1 AND h.岗位类别编号 = %2 "
                          "AND (h.设置日期 IS NULL OR h.设置日期 <= ?) AND (h.终止日期 IS NULL OR h.终止日期 >= ?))")
        .arg(dept, category);
}

// The post category the membership under m, on the post under p, is kept by on the day it binds:
// the one a change of its post's category left it up to that day (考勤岗位类别变更: each change
// counts from the next sheet, and the category before it is kept for the days before), else the
// category it keeps: an ended membership's own, as its post had it when it was made or last
// changed while it ran; an open one's, its post's.
QString membershipCategoryOn(const Dialect& d)
{
    // The earliest change ending on or after the bound day wins. With changes ending 31 March and
    // 30 June, 31 March takes the first one's category, 10 April the second's, and 1 July finds no
    // change and falls through to the CASE.
    return QStringLiteral("COALESCE((SELECT k.岗位类别编号 FROM 考勤岗位类别变更 k WHERE k.设置ID = m.ID AND "
                          "k.终止日期 >= ? ORDER BY k.终止日期, k.ID%1), CASE WHEN m.终止日期 IS NULL OR "
                          "m.岗位类别编号 IS NULL THEN p.岗位类别代号 ELSE m.岗位类别编号 END)")
        .arg(d.limit(1));
}

// The condition that the membership under m (its post under p) is kept by hours in a period: an
// hour setting of its department and of the category it is kept by on the period's first day is
// in force on a day of the period. It binds keptByHoursValues.
QString keptByHoursCondition(const Dialect& d)
{
    // The surrounding statement must supply both aliases, m for the membership and p for its post,
    // because the category expression reads columns of each.
    return hourSettingCondition(QStringLiteral("m.部门编号"), membershipCategoryOn(d));
}

std::vector<QVariant> keptByHoursValues(const DayRange& period)
{
    // The leading first day is for the category lookup, which stands ahead of the dates in the
    // text; the last and first days that follow are for the hour setting.
    return {period.first, period.last, period.first};
}

} // namespace

// Lists memberships, not people: an employee with two memberships in the period appears twice. The
// inner joins drop a membership whose department, post or employee record is missing.
std::vector<SheetMember> sheetMembers(Db& db, qint64 typeId, const DayRange& period, bool hourSheet)
{
    std::vector<SheetMember> out;
    // The values follow the placeholders: the type, the three membership days and, for an hour
    // sheet, the three values of keptByHoursCondition, which is appended after the WHERE text
    // below.
    std::vector<QVariant> values{typeId};
    for (QVariant& v : membershipHoldsValues(period))
        values.push_back(std::move(v));
    // The three day columns are added only for an hour sheet and then take indexes 10 to 12,
    // behind the ten fixed ones. A new fixed column would move them.
    const QString select =
        QStringLiteral(
            "SELECT m.部门编号, d.职能部门名称, m.岗位编号, p.岗位名称, m.员工编号, e.姓名, e.员工卡号, "
            "m.常日班, m.综合工时, m.工时标准%1 FROM 员工考勤部门设置 m "
            "JOIN 职能部门new d ON m.部门编号 = d.职能部门编号 "
            "JOIN 岗位信息new p ON m.岗位编号 = p.岗位代号 "
            "JOIN 员工档案 e ON m.员工编号 = e.工号 "
            "WHERE m.考勤ID = ? AND %2 ")
            .arg(hourSheet ? QStringLiteral(", ") + membershipDaysColumns() : QString(),
                 membershipHoldsCondition());
    // An hour setting counts for the periods it was in force on: one made or ended later moves
    // no member onto or off the hour sheet of a period before it. A post's category counts for
    // the periods it was in force on too (membershipCategoryOn): a post given the day posts'
    // category keeps the hour line of the days before the change took effect, whether its
    // membership ended or not.
    if (hourSheet)
        for (QVariant& v : keptByHoursValues(period))
            values.push_back(std::move(v));
    // The day sheet sorts staff numbers by length before text, so 99 comes before 100, which plain
    // text order would reverse. m.ID settles the order of several memberships of one person.
    const QString rest = hourSheet ? QStringLiteral("AND %1 ORDER BY m.部门编号, m.岗位编号, m.ID")
                                         .arg(keptByHoursCondition(db.dialect()))
                                   : QStringLiteral("ORDER BY d.职能部门编号, %1, e.工号, m.ID")
                                         .arg(db.dialect().length(QStringLiteral("e.工号")));
    for (Query q(db, select + rest, values); q.next();) {
        SheetMember s;
        s.deptCode = q.str(0);
        s.deptName = q.str(1);
        s.postCode = q.str(2);
        s.postName = q.str(3);
        s.staffNo = q.str(4);
        s.name = q.str(5);
        s.cardNo = q.str(6);
        s.dayShift = q.integer(7) != 0;
        s.hourScheme = q.integer(8) != 0;
        s.hourStandard = q.decimal(9);
        // A day sheet's members keep the default `days`, since the columns were not selected; its
        // callers must not read a range from them.
        if (hourSheet)
            s.days = membershipDaysAt(q, 10);
        out.push_back(std::move(s));
    }
    return out;
}

// Reads the memberships holding a day of the range and picks the wanted people in memory. The
// stored staff number is trimmed before the lookup, so the set must hold trimmed numbers.
std::vector<qint64> typesHoldingPeople(Db& db, const QSet<QString>& staffNos, const DayRange& days)
{
    std::vector<qint64> out;
    if (staffNos.isEmpty())
        return out;
    // Ordering by type lets the comparison with the last entry remove duplicates: rows of types 3,
    // 3, 5 give 3 and 5. Without the ORDER BY a type could be listed twice.
    for (Query q(db,
                 QStringLiteral("SELECT m.考勤ID, m.员工编号 FROM 员工考勤部门设置 m WHERE %1 ORDER BY m.考勤ID")
                     .arg(membershipHoldsCondition()),
                 membershipHoldsValues(days));
         q.next();)
        if (staffNos.contains(q.str(1).trimmed()) && (out.empty() || out.back() != q.value(0).toLongLong()))
            out.push_back(q.value(0).toLongLong());
    return out;
}

// Goes with sheetStaffValues, which binds the type and then the membership days. `staffColumn`
// becomes part of the SQL text, so it must be a column expression and not a staff number.
QString sheetStaffCondition(const QString& staffColumn)
{
    return QStringLiteral("%1 IN (SELECT m.员工编号 FROM 员工考勤部门设置 m WHERE m.考勤ID = ? AND %2)")
        .arg(staffColumn, membershipHoldsCondition());
}

// A statement with placeholders ahead of sheetStaffCondition must bind their values ahead of these
// four.
std::vector<QVariant> sheetStaffValues(qint64 typeId, const DayRange& period)
{
    std::vector<QVariant> values{typeId};
    for (QVariant& v : membershipHoldsValues(period))
        values.push_back(std::move(v));
    return values;
}

namespace {

// The memberships deptMembers lists, under m with their post p and employee e; binds
// deptStaffValues.
const QString kDeptMembers =
    QStringLiteral("FROM 员工考勤部门设置 m INNER JOIN 岗位信息new p ON m.岗位编号 = p.岗位代号 "
                   "INNER JOIN 员工档案 e ON m.员工编号 = e.工号 WHERE m.考勤ID = ? AND m.部门编号 = ? AND ");

} // namespace

// One entry comes back per membership, ordered by employee and then ID. A post category absent
// from 岗位类别 does not drop the member; it only leaves categoryKnown false.
std::vector<DeptMember> deptMembers(Db& db, qint64 typeId, const QString& deptCode, const DayRange& days)
{
    std::vector<DeptMember> out;
    for (Query q(db,
                 QStringLiteral(
                     "SELECT m.ID, m.员工编号, e.姓名, p.岗位类别代号, CASE WHEN EXISTS (SELECT 1 FROM "
                     "岗位类别 c WHERE c.岗位类别编号 = p.岗位类别代号) THEN 1 ELSE 0 END, %1, m.岗位编号 ")
                         .arg(membershipDaysColumns()) +
                     kDeptMembers + membershipHoldsCondition() + QStringLiteral(" ORDER BY m.员工编号, m.ID"),
                 deptStaffValues(typeId, deptCode, days));
         q.next();) {
        DeptMember m;
        m.id = q.value(0).toLongLong();
        m.staffNo = q.str(1);
        m.name = q.str(2);
        m.postCategory = q.str(3);
        m.categoryKnown = q.integer(4) != 0;
        m.days = membershipDaysAt(q, 5);
        // Index 8, because the three day columns occupy 5 to 7.
        m.postCode = q.str(8);
        out.push_back(std::move(m));
    }
    return out;
}

// Built from the same kDeptMembers text as deptMembers, joins included, so the subquery admits the
// same employees that the list shows. It binds deptStaffValues.
QString deptStaffCondition(const QString& staffColumn)
{
    return QStringLiteral("%1 IN (SELECT m.员工编号 ").arg(staffColumn) + kDeptMembers +
           membershipHoldsCondition() + QStringLiteral(")");
}

std::vector<QVariant> deptStaffValues(qint64 typeId, const QString& deptCode, const DayRange& days)
{
    // Type and department come first because kDeptMembers, which holds their placeholders, stands
    // before the membership condition.
    std::vector<QVariant> values{typeId, deptCode};
    for (QVariant& v : membershipHoldsValues(days))
        values.push_back(std::move(v));
    return values;
}

// ---------------------------------------------------------------- the days of a sheet line

QString sheetLineKey(const QString& staffNo, const QString& postCode)
{
    // The separator keeps pairs apart that would otherwise run together: staff 12 on post 3 and
    // staff 1 on post 23 would both give 123. Nothing is trimmed, so both sides of a lookup must
    // use the same spelling.
    return staffNo + QChar(0x1F) + postCode;
}

// The ranges may overlap and stand in any order; an empty list holds no day.
bool holdsDay(const std::vector<DayRange>& ranges, const QDate& day)
{
    return std::any_of(ranges.begin(), ranges.end(), [&](const DayRange& r) { return r.contains(day); });
}

namespace {

// Reads the days of one line or of the type's whole sheet. `oneLine` decides, not the codes: with
// it false, staffNo and postCode are ignored.
HeldDays readLineDays(Db& db, qint64 typeId, const DayRange& period, bool oneLine = false,
                      const QString& staffNo = {}, const QString& postCode = {})
{
    HeldDays out;
    if (period.isEmpty())
        return out;
    std::vector<QVariant> values{typeId};
    QString one;
    if (oneLine) {
        // This text is inserted between the type and the membership condition, so its two values
        // are pushed after the type and before the membership days.
        one = QStringLiteral(" AND m.员工编号 = ? AND m.岗位编号 = ?");
        values.push_back(staffNo);
        values.push_back(postCode);
    }
    for (QVariant& v : membershipHoldsValues(period))
        values.push_back(std::move(v));
    for (Query q(
             db,
             QStringLiteral("SELECT m.员工编号, m.岗位编号, %1 FROM 员工考勤部门设置 m WHERE m.考勤ID = ?%2 "
                            "AND %3 ORDER BY m.设置日期, m.ID")
                 .arg(membershipDaysColumns(), one, membershipHoldsCondition()),
             values);
         q.next();) {
        // A membership from 10 March without end, in the period 26 February to 25 March, gives 10
        // to 25 March. Two memberships of one employee on one post add two ranges under one key,
        // by start date and not joined.
        const DayRange d = membershipDaysAt(q, 2).meet(period);
        // Testing before indexing matters, because operator[] creates the entry. A key in the
        // result thus has at least one day, and storedLineDays can take a missing key to mean that
        // the line holds none.
        if (!d.isEmpty())
            out[sheetLineKey(q.str(0), q.str(1))].push_back(d);
    }
    return out;
}

} // namespace

// The keys here are sheetLineKey values, employee and post together. Functions such as
// resultsBooked look up by staff number alone and need the form daysStoredLinesHold returns,
// though both have the type HeldDays.
HeldDays daysLinesHold(Db& db, qint64 typeId, const DayRange& period)
{
    return readLineDays(db, typeId, period);
}

// The key is built from the stored codes while reading and from the arguments here, so the
// arguments must be spelled as stored or an empty list comes back. No membership in the period
// also gives an empty list.
std::vector<DayRange> daysLineHolds(Db& db, qint64 typeId, const QString& staffNo, const QString& postCode,
                                    const DayRange& period)
{
    return readLineDays(db, typeId, period, true, staffNo, postCode).value(sheetLineKey(staffNo, postCode));
}

// One setting serves the hour sheets of every type; the row with the lowest ID counts. Without a
// row the answer is 0, that is, calendar months.
int hourSheetCutOffDay(Db& db)
{
    Query q(db, QStringLiteral("SELECT 日期 FROM 考勤截止日期设置 ORDER BY ID"));
    return q.next() ? q.integer(0) : 0;
}

namespace {

// A sheet that is its month's sheet: not rejected.
const QString kCurrentSheet = QStringLiteral("(t.提交日期 IS NULL OR t.审批日期 IS NULL OR t.审批通过 = 1)");

// The columns storedAt reads, of the sheet under t with its type s.
const QString kStoredColumns = QStringLiteral("t.考勤表ID, t.考勤表编号, t.考勤ID, t.按小时, t.考勤年月, "
                                              "t.截止日, s.考勤截止日期, t.开始日期, t.结束日期, "
                                              "t.提交日期, t.审批通过");

// Reads by position, so kStoredColumns and these indexes change together.
StoredSheet storedAt(Db& db, const Query& q)
{
    StoredSheet s;
    s.id = q.value(0).toLongLong();
    s.number = q.str(1);
    s.typeId = q.value(2).toLongLong();
    s.byHours = q.integer(3) != 0;
    const QString month = q.str(4);
    // The stored month is year and month as six digits: 202403 becomes 1 March 2024.
    s.month = QDate(month.left(4).toInt(), month.mid(4, 2).toInt(), 1);
    // Kept on the sheet since it was made; a sheet without it takes the setting it was made under
    // as far as it is known: today's.
    s.cutOffDay = !q.isNull(5) ? q.integer(5) : s.byHours ? hourSheetCutOffDay(db) : q.integer(6);
    // The stored dates count only when both are set. Otherwise the period is derived: 202403 with
    // cut-off 25 gives 26 February to 25 March.
    s.period =
        !q.isNull(7) && !q.isNull(8) ? DayRange{q.date(7), q.date(8)} : sheetPeriod(s.month, s.cutOffDay);
    // `submitted` says only that a submission date is there. A rejected sheet read by storedSheet
    // therefore also shows submitted true and approved false; queries that must leave it out add
    // kCurrentSheet.
    s.submitted = !q.isNull(9);
    s.approved = q.integer(10) == 1;
    return s;
}

// The values belong to the placeholders of `where`, the only ones in the statement. When several
// sheets match, the lowest ID is returned. The left join keeps a sheet whose type has no row in
// 考勤部门设置.
std::optional<StoredSheet> storedWhere(Db& db, const QString& where, const std::vector<QVariant>& values)
{
    Query q(db,
            QStringLiteral("SELECT %1 FROM 考勤表 t LEFT JOIN 考勤部门设置 s ON s.考勤ID = t.考勤ID WHERE %2 "
                           "ORDER BY t.考勤表ID")
                .arg(kStoredColumns, where),
            values);
    if (!q.next())
        return std::nullopt;
    return storedAt(db, q);
}

// The type's current sheet of the kind and month.
std::optional<StoredSheet> currentSheetOf(Db& db, qint64 typeId, const QDate& month, bool byHours)
{
    // Rejected sheets do not count, so a month whose only sheet was rejected is treated as having
    // none and its period is worked out anew.
    return storedWhere(
        db, QStringLiteral("t.考勤ID = ? AND t.按小时 = ? AND t.考勤年月 = ? AND ") + kCurrentSheet,
        {typeId, byHours ? 1 : 0, monthKey(month)});
}

} // namespace

// Finds the sheet by ID whatever its state, rejected ones included.
std::optional<StoredSheet> storedSheet(Db& db, qint64 sheetId)
{
    return storedWhere(db, QStringLiteral("t.考勤表ID = ?"), {sheetId});
}

namespace {

// The cut-off days a type's sheets of a kind kept for the months up to some month (考勤截止日期变更),
// from a month on: the row that reaches a month first holds it.
class KeptCutOffDays
{
public:
    // Rows reaching only to months before `from` are not loaded, so of() may be asked only about
    // `from` and later months. For an earlier month it could miss the row that holds it and answer
    // with a later one.
    KeptCutOffDays(Db& db, qint64 typeId, bool byHours, const QDate& from)
    {
        Query q(db,
                QStringLiteral("SELECT 至年月, 截止日 FROM 考勤截止日期变更 WHERE 考勤ID = ? AND 按小时 = ? "
                               "AND 至年月 >= ? ORDER BY 至年月, ID"),
                {typeId, byHours ? 1 : 0, monthKey(from)});
        while (q.next())
            kept_.push_back({q.str(0), q.integer(1)});
    }
    // With kept rows (202403, 25) and (202406, 20) and a present cut-off of 0, February gets 25,
    // April gets 20 and July gets 0. The comparison is by text, which follows the calendar because
    // the keys have a fixed width with the year first.
    int of(const QDate& month, int cutOffNow) const
    {
        const QString key = monthKey(month);
        for (const auto& [last, cutOff] : kept_)
            if (last >= key)
                return cutOff;
        return cutOffNow;
    }

private:
    std::vector<std::pair<QString, int>> kept_; // (至年月, 截止日), the nearest first
};

} // namespace

// `cutOffNow` is returned when no kept row reaches the month. A caller needing several months can
// build one KeptCutOffDays from the earliest of them, as newSheetPeriod does, and save queries.
int monthCutOffDay(Db& db, qint64 typeId, const QDate& month, bool byHours, int cutOffNow)
{
    return KeptCutOffDays(db, typeId, byHours, month).of(month, cutOffNow);
}

// Must run before the new cut-off is saved, because it reads the old one from the settings. A
// change from 25 to 20 on 10 April, with no April sheet stored, records 25 for months up to
// 202403; with April's sheet stored it records 25 up to 202404.
void keepCutOffDaysBeforeChange(Db& db, const std::vector<qint64>& typeIds, bool byHours, int cutOffDay,
                                const QDate& today)
{
    for (const qint64 typeId : typeIds) {
        const int now = byHours ? hourSheetCutOffDay(db) : typeCutOffDay(db, typeId);
        // An unchanged cut-off must leave no row and must not shorten rows kept earlier.
        if (now == cutOffDay)
            continue;
        // The first month the change reaches: that of the period holding today, unless a stored
        // sheet fixed it or a later one.
        QDate from = sheetHolding(db, typeId, today, byHours).month;
        const QString last =
            db.scalar(QStringLiteral("SELECT MAX(t.考勤年月) FROM 考勤表 t WHERE t.考勤ID = ? AND "
                                     "t.按小时 = ? AND ") +
                          kCurrentSheet,
                      {typeId, byHours ? 1 : 0})
                .toString();
        // The month after the newest current sheet is the earliest one still free to change. The
        // later of the two months is used, so a newest sheet older than today's period does not
        // pull the change back.
        if (!last.isEmpty())
            from = std::max(from, fromMonthKey(last).addMonths(1));
        // The kept row names the last month under the old cut-off, one before the first month the
        // change reaches.
        const QString before = monthKey(from.addMonths(-1));
        // A change kept before that reached further ends where this one begins.
        db.exec(QStringLiteral("UPDATE 考勤截止日期变更 SET 至年月 = ? WHERE 考勤ID = ? AND 按小时 = ? AND "
                               "至年月 > ?"),
                {before, typeId, byHours ? 1 : 0, before});
        // A row already ending at this month stays as it is. After 25 to 20 and then 20 to 15 in
        // the same open month, the row holding 25 is the right one for the months before, since 20
        // was in force for none of them.
        if (!db.exists(QStringLiteral(
                           "SELECT 1 FROM 考勤截止日期变更 WHERE 考勤ID = ? AND 按小时 = ? AND 至年月 = ?"),
                       {typeId, byHours ? 1 : 0, before}))
            db.exec(QStringLiteral(
                        "INSERT INTO 考勤截止日期变更 (考勤ID, 按小时, 截止日, 至年月) VALUES (?, ?, ?, ?)"),
                    {typeId, byHours ? 1 : 0, now, before});
    }
}

// Works out a period for a month without a stored sheet so that it chains on to its neighbours. If
// March kept cut-off 25 and April has 20, April runs from 26 March to 20 April.
DayRange newSheetPeriod(Db& db, qint64 typeId, const QDate& month, bool byHours, int cutOffDay)
{
    const QDate first(month.year(), month.month(), 1);
    // The month before ends, and this one ends, on the cut-off day each has.
    const KeptCutOffDays kept(db, typeId, byHours, first.addMonths(-1));
    // The start comes from the previous month's own cut-off, not this month's. Using 20 for both
    // in that case would start April on 21 March and count 21 to 25 March twice.
    DayRange p{sheetPeriod(first.addMonths(-1), kept.of(first.addMonths(-1), cutOffDay)).last.addDays(1),
               sheetPeriod(first, kept.of(first, cutOffDay)).last};
    // A stored sheet's actual last day overrides the calculated one, since its period stays as
    // stored whatever the settings say.
    if (const auto before = currentSheetOf(db, typeId, first.addMonths(-1), byHours))
        p.first = before->period.last.addDays(1);
    // With both neighbours stored and already adjoining, the first day falls after the last and no
    // day is left for this month, so callers must expect an empty period.
    if (const auto after = currentSheetOf(db, typeId, first.addMonths(1), byHours))
        p.last = after->period.first.addDays(-1);
    return p;
}

// A stored, not rejected sheet keeps its own period; `cutOffDay` matters only when there is none.
DayRange monthSheetPeriod(Db& db, qint64 typeId, const QDate& month, bool byHours, int cutOffDay)
{
    if (const auto stored = currentSheetOf(db, typeId, month, byHours))
        return stored->period;
    return newSheetPeriod(db, typeId, month, byHours, cutOffDay);
}

// Finds the month and period a day falls to, asking stored sheets first, then the periods that new
// sheets of the surrounding months would get.
SheetSlot sheetHolding(Db& db, qint64 typeId, const QDate& day, bool byHours)
{
    if (const auto s = storedWhere(
            db,
            QStringLiteral("t.考勤ID = ? AND t.按小时 = ? AND t.开始日期 <= ? AND t.结束日期 >= ? AND ") +
                kCurrentSheet,
            {typeId, byHours ? 1 : 0, day, day}))
        return {s->month, s->period};
    const int cutOff = byHours ? hourSheetCutOffDay(db) : typeCutOffDay(db, typeId);
    // Suppose March is stored as 21 February to 20 March and the cut-off is now 25. For 22 March
    // this gives March, whose stored period does not hold the day; the loop then tries April,
    // which starts on 21 March, and returns it.
    const QDate month = sheetMonthOf(day, cutOff);
    // A neighbour's stored period may have moved the day into the month before or after. A
    // month whose sheet is stored keeps its period, which does not hold the day (asked above),
    // though its month's period with today's cut-off would: the day falls to the new sheet that
    // chains on to it, not to a period made again over the stored one.
    for (const QDate& m : {month, month.addMonths(1), month.addMonths(-1)})
        if (const DayRange p = monthSheetPeriod(db, typeId, m, byHours, cutOff); p.contains(day))
            return {m, p};
    // Reached when none of the three months holds the day. The plain period of today's cut-off is
    // returned, which can overlap a stored sheet.
    return {month, sheetPeriod(month, cutOff)};
}

namespace {

// The days a stored line counts.
struct LineDays
{
    qint64 detailId = 0;
    QString staffNo;
    std::vector<DayRange> days;
};

// The days each stored line of the sheet counts (daysStoredLinesCount), with its employee; in the
// order of the lines.
std::vector<LineDays> storedLineDays(Db& db, const StoredSheet& sheet)
{
    // Two sources feed this: the rows frozen at submission, or the memberships as they are now. A
    // line without days is left out in either case, so a caller may not find every detail ID of
    // the sheet.
    std::vector<LineDays> out;
    if (sheet.submitted) {
        // What the submission stored, whatever the memberships say now.
        Query k(db,
                QStringLiteral(
                    "SELECT 详细ID, 员工编号, 开始日期, 结束日期 FROM 考勤表行天数 WHERE 考勤表编号 = ? "
                    "ORDER BY 详细ID, 开始日期, ID"),
                {sheet.number});
        while (k.next()) {
            const qint64 id = k.value(0).toLongLong();
            // The rows arrive ordered by line, so a changed ID starts a new entry. Rows 7, 7, 9
            // give two entries, the first with two ranges; without that order one line would be
            // split.
            if (out.empty() || out.back().detailId != id)
                out.push_back({id, k.str(1), {}});
            out.back().days.push_back({k.date(2), k.date(3)});
        }
        // A sheet submitted with none stored (written by an older version, with no line the
        // upgrade could place) holds what its memberships give.
        if (!out.empty())
            return out;
    }
    const HeldDays lines = daysLinesHold(db, sheet.typeId, sheet.period);
    Query q(db,
            QStringLiteral(
                "SELECT 详细ID, 员工编号, 岗位编号 FROM 考勤表详细 WHERE 考勤表编号 = ? ORDER BY 详细ID"),
            {sheet.number});
    // Two stored lines of one post (saved twice over) keep its days once.
    QSet<QString> seen;
    while (q.next()) {
        const QString key = sheetLineKey(q.str(1), q.str(2));
        const auto it = lines.constFind(key);
        // A line whose membership no longer holds a day in the period is skipped, as is a second
        // line with the same employee and post.
        if (it == lines.constEnd() || seen.contains(key))
            continue;
        seen.insert(key);
        out.push_back({q.value(0).toLongLong(), q.str(1), *it});
    }
    return out;
}

} // namespace

// Keyed by detail ID, for callers that work line by line. A line missing from the result counts no
// day.
QHash<qint64, std::vector<DayRange>> daysStoredLinesCount(Db& db, const StoredSheet& sheet)
{
    QHash<qint64, std::vector<DayRange>> out;
    for (LineDays& l : storedLineDays(db, sheet))
        out.insert(l.detailId, std::move(l.days));
    return out;
}

// Keyed by staff number, with the ranges of an employee's lines on different posts put together.
// They are neither sorted nor joined and may overlap, which holdsDay allows.
HeldDays daysStoredLinesHold(Db& db, const StoredSheet& sheet)
{
    HeldDays out;
    for (const LineDays& l : storedLineDays(db, sheet)) {
        auto& ranges = out[l.staffNo];
        ranges.insert(ranges.end(), l.days.begin(), l.days.end());
    }
    return out;
}

// Compares the days covered, not how they are split: 1 to 10 with 11 to 20 equals 1 to 20. The
// lists are taken by value because the comparison sorts and trims them.
bool sameDays(std::vector<DayRange> a, std::vector<DayRange> b)
{
    // Each list sorted and joined where its ranges touch or overlap.
    const auto joined = [](std::vector<DayRange>& v) {
        // Empty ranges go first; a reversed one would otherwise take part in the joining and make
        // lists with the same days differ.
        std::erase_if(v, [](const DayRange& r) { return r.isEmpty(); });
        std::sort(v.begin(), v.end(), [](const DayRange& x, const DayRange& y) { return x.first < y.first; });
        std::vector<DayRange> out;
        for (const DayRange& r : v)
            if (!out.empty() && r.first <= out.back().last.addDays(1))
                out.back().last = std::max(out.back().last, r.last);
            else
                out.push_back(r);
        return out;
    };
    return joined(a) == joined(b);
}

// Reads just the rows kept at submission and, unlike daysStoredLinesCount, never falls back to
// memberships. A sheet without such rows gives an empty result.
QHash<qint64, std::vector<DayRange>> daysKeptByLines(Db& db, const QString& sheetNumber)
{
    QHash<qint64, std::vector<DayRange>> out;
    Query k(db,
            QStringLiteral("SELECT 详细ID, 开始日期, 结束日期 FROM 考勤表行天数 WHERE 考勤表编号 = ? "
                           "ORDER BY 详细ID, 开始日期, ID"),
            {sheetNumber});
    while (k.next())
        out[k.value(0).toLongLong()].push_back({k.date(1), k.date(2)});
    return out;
}

// The two maximums are independent: the latest day and the latest month may come from different
// sheets. Only submitted sheets that were not rejected count.
KeptOnLines keptOnSubmittedLines(Db& db, const QString& staffNo, const QString& postCode)
{
    Query q(db,
            QStringLiteral("SELECT MAX(K.结束日期), MAX(T.考勤年月) FROM 考勤表行天数 K JOIN 考勤表详细 D ON "
                           "D.详细ID = K.详细ID JOIN 考勤表 T ON T.考勤表编号 = K.考勤表编号 WHERE "
                           "TRIM(K.员工编号) = ? AND D.岗位编号 = ? AND T.提交日期 IS NOT NULL AND "
                           "(T.审批日期 IS NULL OR T.审批通过 = 1)"),
            {staffNo.trimmed(), postCode});
    // An aggregate without GROUP BY returns a row even when nothing matches, with NULL in it, so
    // the NULL test is what detects that no sheet kept anything.
    if (!q.next() || q.isNull(0))
        return {};
    return {q.date(0), q.str(1).trimmed()};
}

namespace {

// Stores the days each stored line of the sheet holds now, in place of any stored before.
void keepLineDays(Db& db, const StoredSheet& sheet)
{
    // Old rows go first, so submitting a sheet again replaces its days instead of adding to them.
    db.exec(QStringLiteral("DELETE FROM 考勤表行天数 WHERE 考勤表编号 = ?"), {sheet.number});
    StoredSheet open = sheet;
    // With the flag set, storedLineDays would look for the rows just deleted before turning to the
    // memberships. Clearing it on a copy leaves the caller's sheet untouched.
    open.submitted = false; // what its lines hold now, not what an earlier submission kept
    std::vector<std::vector<QVariant>> rows;
    for (const LineDays& l : storedLineDays(db, open))
        for (const DayRange& r : l.days)
            rows.push_back({l.detailId, sheet.number, l.staffNo, r.first, r.last});
    if (!rows.empty())
        db.insertRows(QStringLiteral("考勤表行天数"),
                      {QStringLiteral("详细ID"), QStringLiteral("考勤表编号"), QStringLiteral("员工编号"),
                       QStringLiteral("开始日期"), QStringLiteral("结束日期")},
                      rows);
}

} // namespace

// Reads IDs under the dialect's lock clause and then loads each sheet again, so its state is the
// one after any wait. The caller needs a transaction around this call and the writes that depend
// on it, or the locks end too early.
std::vector<StoredSheet> lockSubmittedSheetsOnDays(Db& db, qint64 typeId, const DayRange& days)
{
    std::vector<StoredSheet> out;
    if (days.isEmpty())
        return out;
    // Every current sheet on the days, submitted or not: one being submitted right now is
    // waited for and read as its submission left it.
    std::vector<qint64> ids;
    {
        // Both ends are inclusive: a sheet overlaps when it starts by the last day and ends on or
        // after the first. Sorting by ID aims at the same locking order for concurrent callers.
        Query q(db,
                QStringLiteral("SELECT t.考勤表ID FROM 考勤表 t WHERE t.考勤ID = ? AND t.开始日期 <= ? AND "
                               "t.结束日期 >= ? AND %1 ORDER BY t.考勤表ID")
                        .arg(kCurrentSheet) +
                    db.dialect().forUpdate(),
                {typeId, days.last, days.first});
        while (q.next())
            ids.push_back(q.value(0).toLongLong());
    }
    for (const qint64 id : ids)
        if (auto s = storedSheet(db, id); s && s->submitted)
            out.push_back(std::move(*s));
    return out;
}

// Tells whether a change to this membership line concerns the sheet. A day sheet takes the members
// of its type whatever their category; an hour sheet takes only those kept by hours.
bool sheetHoldsLine(Db& db, const StoredSheet& sheet, const MembershipLine& line)
{
    if (!sheet.byHours)
        return true;
    // A line already stored counts even if the hour setting behind it has since ended or changed.
    if (db.exists(QStringLiteral("SELECT 1 FROM 考勤表详细 WHERE 考勤表编号 = ? AND 员工编号 = ? AND 岗位编号 = ?"),
                  {sheet.number, line.staffNo, line.postCode}))
        return true;
    // ID 0 stands for a membership not yet inserted, which has no row to test and is judged by its
    // post and department below.
    if (line.membershipId != 0) {
        std::vector<QVariant> values{line.membershipId};
        for (QVariant& v : keptByHoursValues(sheet.period))
            values.push_back(std::move(v));
        return db.exists(QStringLiteral("SELECT 1 FROM 员工考勤部门设置 m JOIN 岗位信息new p ON p.岗位代号 = "
                                        "m.岗位编号 WHERE m.ID = ? AND ") +
                             keptByHoursCondition(db.dialect()),
                         values);
    }
    // A membership being added keeps its post's category of today.
    return db.exists(QStringLiteral("SELECT 1 FROM 岗位信息new p WHERE p.岗位代号 = ? AND ") +
                         hourSettingCondition(QStringLiteral("?"), QStringLiteral("p.岗位类别代号")),
                     {line.postCode, line.deptCode, sheet.period.last, sheet.period.first});
}

// All submitted sheets on the days are locked, even though only the first one holding the line is
// returned, in ID order.
std::optional<StoredSheet> lockSubmittedSheetOnDays(Db& db, const MembershipLine& line, const DayRange& days)
{
    for (StoredSheet& s : lockSubmittedSheetsOnDays(db, line.typeId, days))
        if (sheetHoldsLine(db, s, line))
            return std::move(s);
    return std::nullopt;
}

namespace {

// The days of `days` on which the type's sheet booked an item for the employee, in order.
std::vector<QDate> daysBooked(Db& db, qint64 typeId, const QString& staffNo, const DayRange& days)
{
    std::vector<QDate> booked;
    if (days.isEmpty())
        return booked;
    // An item may stand on the result row itself or in its detail rows, and either makes the day
    // booked. DISTINCT is needed because one day can have several result rows.
    Query q(
        db,
        QStringLiteral("SELECT DISTINCT r.考勤日期 FROM 考勤机数据匹配信息 r WHERE %1 AND r.工号 = ? "
                       "AND r.考勤日期 BETWEEN ? AND ? AND (r.考勤项目代号 IS NOT NULL OR EXISTS "
                       "(SELECT 1 FROM 考勤机数据匹配信息详细 d WHERE d.匹配ID = r.ID)) ORDER BY r.考勤日期")
            .arg(bookedByCondition()),
        {typeId, staffNo, days.first, days.last});
    while (q.next())
        booked.push_back(q.date(0));
    return booked;
}

} // namespace

// An invalid QDate means nothing is booked on the days.
QDate firstBookedDay(Db& db, qint64 typeId, const QString& staffNo, const DayRange& days)
{
    const std::vector<QDate> booked = daysBooked(db, typeId, staffNo, days);
    return booked.empty() ? QDate() : booked.front();
}

// Finds the first booked day that no membership of the type would hold if `membershipId` were gone
// or shortened. With bookings on the 12th and 15th and another membership ending on the 13th, the
// 15th is returned. The other membership may be on any post.
QDate firstBookedDayLeftBare(Db& db, qint64 typeId, const QString& staffNo, const DayRange& days,
                             qint64 membershipId)
{
    for (const QDate& day : daysBooked(db, typeId, staffNo, days)) {
        std::vector<QVariant> values{typeId, staffNo, membershipId};
        // A range of a single day asks whether the membership holds exactly that day.
        for (QVariant& v : membershipHoldsValues({day, day}))
            values.push_back(std::move(v));
        if (!db.exists(
                QStringLiteral("SELECT 1 FROM 员工考勤部门设置 m WHERE m.考勤ID = ? AND m.员工编号 = ? "
                               "AND m.ID <> ? AND %1")
                    .arg(membershipHoldsCondition()),
                values))
            return day;
    }
    return {};
}

QString sheetHoldingDaysText(Db& db, const StoredSheet& sheet)
{
    const QString type =
        db.scalar(QStringLiteral("SELECT 考勤类型名称 FROM 考勤部门设置 WHERE 考勤ID = ?"), {sheet.typeId})
            .toString();
    // The texts are filled in by one arg() call, which replaces the markers in a single pass, so a
    // percent sign and digit inside a type name is not taken for a marker. Approved is tested
    // before submitted because an approved sheet is normally both.
    return QStringLiteral("考勤类型[%1]%2的%3（%4）已%5")
        .arg(type.trimmed(), sheet.month.toString(QStringLiteral("yyyy年MM月")),
             sheet.byHours ? QStringLiteral("工时考勤表") : QStringLiteral("考勤表"), sheet.number,
             sheet.approved    ? QStringLiteral("审批通过")
             : sheet.submitted ? QStringLiteral("提交审批")
                               : QStringLiteral("保存"));
}

namespace {

// The key is handed on as the staff number, so the input must be keyed by employee
// (daysStoredLinesHold) and not by sheetLineKey.
std::vector<scheduling::RosterDaySpan> spansOf(const HeldDays& days)
{
    std::vector<scheduling::RosterDaySpan> out;
    for (auto it = days.constBegin(); it != days.constEnd(); ++it)
        for (const DayRange& r : *it)
            if (!r.isEmpty())
                out.push_back({it.key(), r.first, r.last});
    return out;
}

} // namespace

// Freezes the line days and, for a day sheet, locks the roster on them. Hour sheets keep their
// days too but lock no roster day.
void lockRosterDaysOfSheet(Db& db, const StoredSheet& sheet)
{
    keepLineDays(db, sheet);
    if (sheet.byHours)
        return;
    StoredSheet submitted = sheet;
    // Makes storedLineDays read the rows just written, even if the caller loaded the sheet before
    // its submission, so the locked days are the kept ones.
    submitted.submitted = true;
    scheduling::setRosterDaysLocked(db, spansOf(daysStoredLinesHold(db, submitted)), true);
}

// Unlocks the sheet's days and then locks again those that another submitted day sheet also holds.
// `sheet.submitted` must still be true here for the frozen days to be used; with it false the
// present memberships would decide what is unlocked.
void releaseRosterDaysOfSheet(Db& db, const StoredSheet& sheet)
{
    if (sheet.byHours)
        return;
    const HeldDays mine = daysStoredLinesHold(db, sheet);
    scheduling::setRosterDaysLocked(db, spansOf(mine), false);
    // A period lies within its month and the one before, so only the sheets of the months
    // around this one can share a day with it.
    std::vector<qint64> others;
    {
        // Looks across all types for submitted, not rejected day sheets that share an employee
        // with this one. Hour sheets are left out, since they lock no roster day.
        Query q(
            db,
            QStringLiteral(
                "SELECT DISTINCT s.考勤表ID FROM 考勤表 s JOIN 考勤表详细 x ON x.考勤表编号 = s.考勤表编号 "
                "WHERE s.按小时 = 0 AND s.提交日期 IS NOT NULL AND (s.审批日期 IS NULL OR s.审批通过 = 1) "
                "AND s.考勤表ID <> ? AND s.考勤年月 IN (?, ?, ?) AND x.员工编号 IN "
                "(SELECT y.员工编号 FROM 考勤表详细 y WHERE y.考勤表编号 = ?)"),
            {sheet.id, sheet.month.addMonths(-1).toString(QStringLiteral("yyyyMM")),
             sheet.month.toString(QStringLiteral("yyyyMM")),
             sheet.month.addMonths(1).toString(QStringLiteral("yyyyMM")), sheet.number});
        while (q.next())
            others.push_back(q.value(0).toLongLong());
    }
    // If this sheet held 26 February to 25 March for an employee and another holds 20 March to 19
    // April, just 20 to 25 March is collected.
    HeldDays kept;
    for (const qint64 id : others) {
        const auto other = storedSheet(db, id);
        if (!other)
            continue;
        const HeldDays theirs = daysStoredLinesHold(db, *other);
        for (auto it = theirs.constBegin(); it != theirs.constEnd(); ++it) {
            const auto own = mine.constFind(it.key());
            if (own == mine.constEnd())
                continue;
            for (const DayRange& a : *own)
                for (const DayRange& b : *it)
                    if (const DayRange both = a.meet(b); !both.isEmpty())
                        kept[it.key()].push_back(both);
        }
    }
    // Has to follow the unlocking above; in the reverse order the shared days would end up open
    // while the other sheet still needs them.
    scheduling::setRosterDaysLocked(db, spansOf(kept), true);
}

namespace {

std::optional<Decimal> quantityAt(const Query& q, int i)
{
    // NULL means that no quantity was entered, which must stay distinct from a quantity of 0.
    if (q.isNull(i))
        return std::nullopt;
    return q.decimal(i);
}

} // namespace

// Binds one value, the type. A result without a type does not match, as NULL equals nothing;
// firstRowItemOfDay and resultsOfDayForType spell out their own condition because they accept such
// rows.
QString bookedByCondition(const QString& alias)
{
    return QStringLiteral("%1.考勤ID = ?").arg(alias);
}

namespace {

// The columns resultAt reads, of the result under r.
const QString kResultColumns = QStringLiteral(
    "r.ID, r.工号, r.考勤日期, r.考勤情况, r.已处理, r.夜班, r.考勤次数, r.匹配情况, r.上班时间, r.下班时间, "
    "r.实际上班, r.实际下班, r.加班类型, r.加班时数, r.考勤项目代号, r.数量, r.单位, r.情况说明");

// Tied by position to kResultColumns: a column inserted there shifts the indexes after it.
BookedResult resultAt(const Query& q)
{
    BookedResult r;
    r.id = q.value(0).toLongLong();
    r.staffNo = q.str(1);
    r.day = q.date(2);
    r.state = q.integer(3);
    r.processed = q.integer(4) != 0;
    r.nightShift = q.integer(5) != 0;
    r.punchCount = q.integer(6);
    r.matchText = q.str(7);
    r.plannedOn = q.str(8);
    r.plannedOff = q.str(9);
    r.actualOn = q.str(10);
    r.actualOff = q.str(11);
    r.overtimeType = q.str(12);
    r.overtimeHours = q.decimal(13);
    r.rowItemCode = q.str(14);
    r.rowItemQuantity = q.isNull(15) ? std::nullopt : std::optional<Decimal>(q.decimal(15));
    r.rowItemUnit = q.str(16);
    r.rowItemRemark = q.str(17);
    return r;
}

// The condition on the results under r that a read of `held` in `period` takes: booked by the
// type (any with 0), in the period, and of the one employee when `held` names one.
QString bookingsWhere(qint64 typeId, const HeldDays& held, const DayRange& period,
                      std::vector<QVariant>& values)
{
    // Values are appended in step with the text, so further placeholders after this condition need
    // their values pushed after this call.
    QString where;
    if (typeId != 0) {
        where = bookedByCondition() + QStringLiteral(" AND ");
        values.push_back(typeId);
    }
    where += QStringLiteral("r.考勤日期 BETWEEN ? AND ?");
    values.push_back(period.first);
    values.push_back(period.last);
    // With one employee the database narrows by staff number. With several, the rows of the whole
    // period are read and the callers drop those not in `held`.
    if (held.size() == 1) {
        where += QStringLiteral(" AND r.工号 = ?");
        values.push_back(held.constBegin().key());
    }
    return where;
}

} // namespace

// `held` must be keyed by staff number. `matchedOnly` leaves out rows that carry an item code of
// their own.
std::vector<BookedResult> resultsBooked(Db& db, qint64 typeId, const HeldDays& held, const DayRange& period,
                                        bool matchedOnly)
{
    std::vector<BookedResult> out;
    if (held.isEmpty() || period.isEmpty())
        return out;
    std::vector<QVariant> values;
    const QString where = bookingsWhere(typeId, held, period, values);
    Query q(db,
            QStringLiteral("SELECT %1 FROM 考勤机数据匹配信息 r WHERE %2%3 ORDER BY r.考勤日期, r.ID")
                .arg(kResultColumns, where,
                     matchedOnly ? QStringLiteral(" AND r.考勤项目代号 IS NULL") : QString()),
            values);
    while (q.next()) {
        // The SQL checks the period only; the exact days are checked here. For an employee held
        // from 10 to 25 March, a result of 5 March is read but dropped.
        const auto ranges = held.constFind(q.str(1));
        if (ranges == held.constEnd() || !holdsDay(*ranges, q.date(2)))
            continue;
        out.push_back(resultAt(q));
    }
    return out;
}

namespace {

// An item read from its columns 工号, 考勤日期, 考勤项目代号, 数量, 单位, 情况说明 at `first` on;
// none when no line of `held` holds its day.
std::optional<BookedItem> heldItemAt(const Query& q, int first, const HeldDays& held)
{
    // Sets neither id nor resultId, because the two callers take them from different columns.
    const auto ranges = held.constFind(q.str(first));
    const QDate day = q.date(first + 1);
    if (ranges == held.constEnd() || !holdsDay(*ranges, day))
        return std::nullopt;
    BookedItem i;
    i.staffNo = q.str(first);
    i.day = day;
    i.code = q.str(first + 2);
    i.quantity = quantityAt(q, first + 3);
    i.unit = q.str(first + 4);
    i.remark = q.str(first + 5);
    return i;
}

} // namespace

// Covers items written on the result row itself; itemsBooked covers those in the detail table. An
// entry made by bookTypedItem exists in both, so adding the two lists together would count it
// twice.
std::vector<BookedItem> rowItemsBooked(Db& db, qint64 typeId, const HeldDays& held, const DayRange& period)
{
    std::vector<BookedItem> out;
    if (held.isEmpty() || period.isEmpty())
        return out;
    std::vector<QVariant> values;
    const QString where = bookingsWhere(typeId, held, period, values);
    Query q(db,
            QStringLiteral("SELECT r.ID, r.工号, r.考勤日期, r.考勤项目代号, r.数量, r.单位, r.情况说明 FROM "
                           "考勤机数据匹配信息 r "
                           "WHERE %1 AND r.考勤项目代号 IS NOT NULL ORDER BY r.考勤日期, r.ID")
                .arg(where),
            values);
    while (q.next()) {
        std::optional<BookedItem> i = heldItemAt(q, 1, held);
        if (!i)
            continue;
        // The item is the result row, so both IDs are the same.
        i->id = i->resultId = q.value(0).toLongLong();
        out.push_back(std::move(*i));
    }
    return out;
}

// An empty `itemCode` asks for items of any code. Employee and day come from the parent result, as
// the detail row has neither.
std::vector<BookedItem> itemsBooked(Db& db, qint64 typeId, const HeldDays& held, const DayRange& period,
                                    const QString& itemCode)
{
    std::vector<BookedItem> out;
    if (held.isEmpty() || period.isEmpty())
        return out;
    std::vector<QVariant> values;
    const QString where = bookingsWhere(typeId, held, period, values);
    // Pushed last, because the code's placeholder stands behind the whole condition of
    // bookingsWhere.
    if (!itemCode.isEmpty())
        values.push_back(itemCode);
    Query q(db,
            QStringLiteral(
                "SELECT d.ID, d.匹配ID, r.工号, r.考勤日期, d.考勤项目代号, d.数量, d.单位, d.情况说明, "
                "d.调休单编号, d.抵充调休单编号, d.签发调休单 FROM 考勤机数据匹配信息详细 d "
                "JOIN 考勤机数据匹配信息 r ON d.匹配ID = r.ID WHERE %1%2 "
                "ORDER BY r.考勤日期, d.ID")
                .arg(where, itemCode.isEmpty() ? QString() : QStringLiteral(" AND d.考勤项目代号 = ?")),
            values);
    while (q.next()) {
        std::optional<BookedItem> i = heldItemAt(q, 2, held);
        if (!i)
            continue;
        i->id = q.value(0).toLongLong();
        i->resultId = q.value(1).toLongLong();
        i->voucher = q.str(8);
        i->offsetVouchers = q.str(9);
        i->issued = q.integer(10) != 0;
        out.push_back(std::move(*i));
    }
    return out;
}

// The post decides which days count, but bookings are kept by employee and day. Two lines holding
// the same day would therefore both show its bookings.
LineBookings lineBookings(Db& db, qint64 typeId, const QString& staffNo, const QString& postCode,
                          const DayRange& period)
{
    LineBookings b;
    b.days = daysLineHolds(db, typeId, staffNo, postCode, period);
    if (b.days.empty())
        return b;
    // Rekeyed by staff number alone, which is what the two reads below look up.
    HeldDays held;
    held.insert(staffNo, b.days);
    b.results = resultsBooked(db, typeId, held, period, false);
    b.items = itemsBooked(db, typeId, held, period);
    return b;
}

qint64 bookedResultId(Db& db, qint64 typeId, const QString& staffNo, const QDate& day)
{
    // Rows with an item code are passed over, so an item entered through bookRowItem is not taken
    // for the day's matched result.
    return db
        .scalar(
            QStringLiteral("SELECT r.ID FROM 考勤机数据匹配信息 r WHERE %1 AND r.工号 = ? AND r.考勤日期 = ? "
                           "AND r.考勤项目代号 IS NULL")
                .arg(bookedByCondition()),
            {typeId, staffNo, day})
        .toLongLong();
}

// Type 0 accepts a result of any type, and `anyRow` also admits rows carrying an item code. Of
// several matches the lowest ID is returned.
std::optional<BookedResult> resultOfDay(Db& db, qint64 typeId, const QString& staffNo, const QDate& day,
                                        bool anyRow)
{
    std::vector<QVariant> values{staffNo, day};
    if (typeId != 0)
        values.push_back(typeId);
    // This part has no placeholder, so the type's value stays third whether or not it is present.
    const QString matched = anyRow ? QString() : QStringLiteral(" AND r.考勤项目代号 IS NULL");
    Query q(db,
            QStringLiteral(
                "SELECT %1 FROM 考勤机数据匹配信息 r WHERE r.工号 = ? AND r.考勤日期 = ?%2 ORDER BY r.ID")
                .arg(kResultColumns,
                     typeId != 0 ? matched + QStringLiteral(" AND ") + bookedByCondition() : QString()),
            values);
    if (!q.next())
        return std::nullopt;
    return resultAt(q);
}

// Takes the employee's attachments of any type. The day belongs to the result row, so moving an
// attachment to another result can also change the day it is listed under.
std::vector<ResultAttachment> attachmentsOfDays(Db& db, const QString& staffNo, const DayRange& period)
{
    std::vector<ResultAttachment> out;
    Query q(
        db,
        QStringLiteral(
            "SELECT f.ID, m.考勤日期, f.文件名, m.ID FROM 考勤机数据匹配信息附件 f "
            "JOIN 考勤机数据匹配信息 m ON f.匹配ID = m.ID WHERE m.工号 = ? AND m.考勤日期 BETWEEN ? AND ? "
            "ORDER BY m.考勤日期, f.ID"),
        {staffNo, period.first, period.last});
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(3).toLongLong(), q.date(1), q.str(2)});
    return out;
}

// ---------------------------------------------------------------- items held on the row

std::optional<RowItem> firstRowItemOfDay(Db& db, const QString& staffNo, const QDate& day, qint64 typeId)
{
    std::vector<QVariant> values{staffNo, day};
    if (typeId != 0)
        values.push_back(typeId);
    // Rows without a type count as well when a type is given. There is no test for an item code,
    // so the first row of the day may be one that carries no item.
    Query q(db,
            QStringLiteral("SELECT ID, 考勤项目代号, 数量, 单位, 情况说明 FROM 考勤机数据匹配信息 "
                           "WHERE 工号 = ? AND 考勤日期 = ?%1 ORDER BY ID")
                .arg(typeId != 0 ? QStringLiteral(" AND (考勤ID = ? OR 考勤ID IS NULL)") : QString()),
            values);
    if (!q.next())
        return std::nullopt;
    RowItem i;
    i.resultId = q.value(0).toLongLong();
    i.code = q.str(1);
    i.quantity = quantityAt(q, 2);
    i.unit = q.str(3);
    i.remark = q.str(4);
    i.stamp = stampRow(db, QStringLiteral("考勤机数据匹配信息"), {QStringLiteral("ID")}, {i.resultId});
    return i;
}

// Reaches the same rows as firstRowItemOfDay with a type given, but returns them all.
std::vector<qint64> resultsOfDayForType(Db& db, qint64 typeId, const QString& staffNo, const QDate& day)
{
    std::vector<qint64> out;
    Query q(db,
            QStringLiteral("SELECT ID FROM 考勤机数据匹配信息 WHERE 工号 = ? AND 考勤日期 = ? "
                           "AND (考勤ID = ? OR 考勤ID IS NULL) ORDER BY ID"),
            {staffNo, day, typeId});
    while (q.next())
        out.push_back(q.value(0).toLongLong());
    return out;
}

// Books an item as a new result row and removes the rows it replaces. The steps only make sense
// together, so the caller should have a transaction open.
qint64 bookRowItem(Db& db, const RowItemBooking& b, const std::vector<qint64>& replaced)
{
    // The new row comes first because the attachments of the replaced rows need its ID to move to.
    const qint64 id = db.insertReturningId(
        QStringLiteral(
            "INSERT INTO 考勤机数据匹配信息 (考勤ID, 工号, 考勤年月, 考勤日期, 考勤项目代号, 数量, 单位, "
            "签发调休单, 情况说明) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)"),
        {b.typeId, b.staffNo, b.day.toString(QStringLiteral("yyyyMM")), b.day, b.code,
         QVariant::fromValue(b.quantity), b.unit, nullIfEmpty(b.remark)});
    for (qint64 old : replaced) {
        // A replaced row with this remark and an item code came from a typed entry. Its employee
        // and code are needed to find that entry, so they are read before the row is deleted.
        Query typed(
            db,
            QStringLiteral("SELECT 工号, 考勤项目代号 FROM 考勤机数据匹配信息 WHERE ID = ? AND 情况说明 = ? "
                           "AND 考勤项目代号 IS NOT NULL"),
            {old, kTypedItemRemark});
        // Marks the day's entries that are still unread, so that they no longer count as waiting.
        // The time range is half open: for 5 March it runs from 00:00 up to but not including
        // 00:00 on 6 March, which takes in the last second of the day.
        if (typed.next())
            db.exec(QStringLiteral(
                        "UPDATE 考勤机数据 SET 读取 = ? WHERE CodeNo = ? AND 考勤项目编号 = ? AND 时间 >= ? "
                        "AND 时间 < ? AND 读取 = 0 AND (考勤ID IS NULL OR 考勤ID = ?)"),
                    {kEntryReplacedByClerk, typed.str(0), typed.str(1), QDateTime(b.day, QTime(0, 0)),
                     QDateTime(b.day.addDays(1), QTime(0, 0)), b.typeId});
        // Attachments move and details go before the row itself, so nothing is left pointing at a
        // deleted ID.
        db.exec(QStringLiteral("UPDATE 考勤机数据匹配信息附件 SET 匹配ID = ? WHERE 匹配ID = ?"), {id, old});
        db.exec(QStringLiteral("DELETE FROM 考勤机数据匹配信息详细 WHERE 匹配ID = ?"), {old});
        db.exec(QStringLiteral("DELETE FROM 考勤机数据匹配信息 WHERE ID = ?"), {old});
    }
    return id;
}

// Looks at the employee alone, whatever the post; postDayHeldByAnotherType is the narrower
// question for one post.
bool dayHeldByAnotherType(Db& db, qint64 typeId, const QString& staffNo, const QDate& day)
{
    std::vector<QVariant> values{staffNo, typeId};
    for (QVariant& v : membershipHoldsValues({day, day}))
        values.push_back(std::move(v));
    return db.scalar(QStringLiteral(
                         "SELECT COUNT(*) FROM 员工考勤部门设置 m WHERE m.员工编号 = ? AND m.考勤ID <> ? "
                         "AND %1")
                         .arg(membershipHoldsCondition()),
                     values)
               .toInt() > 0;
}

// Follows the membership's end and the employee's leaving day as well, so an open membership of
// someone who has left answers false for later days.
bool typeHoldsDay(Db& db, qint64 typeId, const QString& staffNo, const QDate& day)
{
    std::vector<QVariant> values{staffNo, typeId};
    for (QVariant& v : membershipHoldsValues({day, day}))
        values.push_back(std::move(v));
    return db.exists(
        QStringLiteral("SELECT 1 FROM 员工考勤部门设置 m WHERE m.员工编号 = ? AND m.考勤ID = ? AND %1")
            .arg(membershipHoldsCondition()),
        values);
}

bool keptOnTypesPost(Db& db, qint64 typeId, const QString& staffNo, const QDate& day, const QString& postCode)
{
    // An entry typed for a post names the type's post itself: the membership that kept it may be
    // gone since (a leaving removes the memberships it would begin after). One typed for the type
    // alone is kept by the posts a membership of the type keeps of his.
    std::vector<QVariant> values{staffNo};
    // Either value fills the second placeholder of the text chosen below. With a post given, the
    // type is not part of the question at all.
    if (postCode.isEmpty())
        values.push_back(typeId);
    else
        values.push_back(postCode);
    // The holding days come third and the handed-on values last, matching the order in which the
    // three conditions are joined in the final statement.
    for (QVariant& v : q::organisation::heldInValues(day, day))
        values.push_back(std::move(v));
    const QString posts =
        postCode.isEmpty()
            ? QStringLiteral("%1 h WHERE h.员工代号 = ? AND EXISTS (SELECT 1 FROM 员工考勤部门设置 m WHERE "
                             "m.员工编号 = h.员工代号 AND m.岗位编号 = h.岗位代号 AND m.考勤ID = ?)")
                  .arg(q::organisation::postHoldings())
            : QStringLiteral("%1 h WHERE h.员工代号 = ? AND h.岗位代号 = ?")
                  .arg(q::organisation::postHoldings());
    // A holding a move handed on keeps no entry of the type: the day went with the move.
    for (QVariant& v : q::organisation::notHandedOnValues())
        values.push_back(std::move(v));
    return db.exists(QStringLiteral("SELECT 1 FROM %1 AND %2 AND %3")
                         .arg(posts, q::organisation::heldInCondition(QStringLiteral("h")),
                              q::organisation::notHandedOnCondition(QStringLiteral("h"))),
                     values);
}

// Two types may hold one employee on different posts on the same day; only a membership on this
// very post counts here.
bool postDayHeldByAnotherType(Db& db, qint64 typeId, const QString& staffNo, const QString& postCode,
                              const QDate& day)
{
    std::vector<QVariant> values{staffNo, postCode, typeId};
    for (QVariant& v : membershipHoldsValues({day, day}))
        values.push_back(std::move(v));
    return db.exists(
        QStringLiteral("SELECT 1 FROM 员工考勤部门设置 m WHERE m.员工编号 = ? AND m.岗位编号 = ? "
                       "AND m.考勤ID <> ? AND %1")
            .arg(membershipHoldsCondition()),
        values);
}

// Several results on one day give one entry, in date order. With a type given, rows without a type
// count too; with 0 the type is not asked.
std::set<QDate> daysWithResults(Db& db, const QString& staffNo, const DayRange& period, qint64 typeId)
{
    std::set<QDate> out;
    std::vector<QVariant> values{staffNo, period.first, period.last};
    if (typeId != 0)
        values.push_back(typeId);
    Query q(db,
            QStringLiteral(
                "SELECT 考勤日期 FROM 考勤机数据匹配信息 WHERE 工号 = ? AND 考勤日期 BETWEEN ? AND ?") +
                (typeId != 0 ? QStringLiteral(" AND (考勤ID = ? OR 考勤ID IS NULL)") : QString()),
            values);
    while (q.next())
        out.insert(q.value(0).toDate());
    return out;
}

// Clears whole employee days, not single items. It must therefore run for a batch before
// bookTypedItem writes it; called between two bookings of one day, it would delete the first.
void removeTypedItems(Db& db, qint64 typeId, const std::vector<TypedItem>& items, const QString& remark)
{
    QSet<QString> cleared;
    for (const TypedItem& x : items) {
        const QString k = x.staffNo + QLatin1Char('|') + x.day.toString(Qt::ISODate);
        // One pass removes every row of the day with this remark, so a second item of the same
        // employee and day needs no further delete.
        if (cleared.contains(k))
            continue;
        cleared.insert(k);
        // The details must go first: they are found through the result rows, which the next
        // statement deletes.
        db.exec(QStringLiteral("DELETE FROM 考勤机数据匹配信息详细 WHERE ") +
                    db.dialect().isOneOf(
                        QStringLiteral("匹配ID"),
                        QStringLiteral("SELECT r.ID FROM 考勤机数据匹配信息 r WHERE %1 AND r.工号 = ? "
                                       "AND r.考勤日期 = ? AND r.情况说明 = ?")
                            .arg(bookedByCondition())),
                {typeId, x.staffNo, x.day, remark});
        db.exec(QStringLiteral(
                    "DELETE FROM 考勤机数据匹配信息 WHERE 考勤ID = ? AND 工号 = ? AND 考勤日期 = ? AND "
                    "情况说明 = ?"),
                {typeId, x.staffNo, x.day, remark});
    }
}

// Writes the item twice, on the result row and as its detail, so that readers of either place find
// it. leaveBookedByOtherTypes skips the row when details exist and so counts it once.
void bookTypedItem(Db& db, qint64 typeId, const TypedItem& x, const QString& remark)
{
    const qint64 id = db.insertReturningId(
        QStringLiteral(
            "INSERT INTO 考勤机数据匹配信息 (考勤ID, 工号, 考勤年月, 考勤日期, 考勤项目代号, 数量, "
            "情况说明) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {typeId, x.staffNo, monthKey(x.day), x.day, x.code, QVariant::fromValue(x.quantity), remark});
    db.exec(QStringLiteral(
                "INSERT INTO 考勤机数据匹配信息详细 (匹配ID, 考勤项目代号, 数量, 签发调休单, 情况说明) "
                "VALUES (?, ?, ?, 0, ?)"),
            {id, x.code, QVariant::fromValue(x.quantity), remark});
}

// Asks across all types and looks in both places an item can stand, the result row and its
// details.
bool itemBookedByAnySheet(Db& db, const QString& staffNo, const QDate& day, const QString& itemCode)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 考勤机数据匹配信息 WHERE 工号 = ? AND 考勤日期 = ? AND "
                                    "考勤项目代号 = ?"),
                     {staffNo, day, itemCode}) ||
           db.exists(
               QStringLiteral("SELECT 1 FROM 考勤机数据匹配信息详细 d JOIN 考勤机数据匹配信息 r ON "
                              "d.匹配ID = r.ID WHERE r.工号 = ? AND r.考勤日期 = ? AND d.考勤项目代号 = ?"),
               {staffNo, day, itemCode});
}

// Takes the locks of lockSubmittedSheetsOnDays, so the answer stays valid for the caller's
// transaction. Ranges are clipped to `days` and keyed by staff number; a day kept by two sheets
// appears twice.
HeldDays daysSubmittedSheetsKeep(Db& db, qint64 typeId, const DayRange& days)
{
    HeldDays out;
    for (const StoredSheet& sheet : lockSubmittedSheetsOnDays(db, typeId, days)) {
        const HeldDays kept = daysStoredLinesHold(db, sheet);
        for (auto it = kept.constBegin(); it != kept.constEnd(); ++it)
            for (const DayRange& r : *it)
                if (const DayRange d = r.meet(days); !d.isEmpty())
                    out[it.key()].push_back(d);
    }
    return out;
}

std::vector<OtherSheetLeave> leaveBookedByOtherTypes(Db& db, qint64 typeId, const DayRange& days,
                                                     const QString& staffNo)
{
    std::vector<OtherSheetLeave> out;
    if (days.isEmpty())
        return out;
    const QString one = staffNo.isEmpty() ? QString() : QStringLiteral(" AND r.工号 = ?");
    // The two halves of the UNION have the same placeholders in the same order, so this part is
    // bound twice.
    std::vector<QVariant> part{typeId, days.first, days.last};
    if (!staffNo.isEmpty())
        part.push_back(staffNo);
    std::vector<QVariant> values = part;
    values.insert(values.end(), part.begin(), part.end());
    // Shared by both halves, with the column holding the item code filled in. Only categories
    // marked with 扣减 = 1 pass, and a result without a type is not matched by the <> comparison.
    const QString deducting =
        QStringLiteral("JOIN 考勤项目 i ON i.考勤项目编号 = %1 JOIN 考勤类别 c ON c.考勤类别编号 = "
                       "i.考勤类别 WHERE r.考勤ID <> ? AND r.考勤日期 BETWEEN ? AND ? AND c.扣减 = 1");
    // The second half takes a row's own item only if the row has no details, otherwise an item
    // written in both places would come back twice. A missing unit is filled from 考勤方式. The sort
    // goes by position: day, employee, item code.
    Query q(
        db,
        QStringLiteral(
            "SELECT r.工号, r.考勤日期, d.考勤项目代号, i.考勤项目, d.数量, COALESCE(d.单位, i.考勤方式) "
            "FROM 考勤机数据匹配信息详细 d JOIN 考勤机数据匹配信息 r ON d.匹配ID = r.ID ") +
            deducting.arg(QStringLiteral("d.考勤项目代号")) + one +
            QStringLiteral(" UNION ALL SELECT r.工号, r.考勤日期, r.考勤项目代号, i.考勤项目, r.数量, "
                           "COALESCE(r.单位, i.考勤方式) FROM 考勤机数据匹配信息 r ") +
            deducting.arg(QStringLiteral("r.考勤项目代号")) + one +
            QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM 考勤机数据匹配信息详细 x WHERE x.匹配ID = r.ID) "
                           "ORDER BY 2, 1, 3"),
        values);
    while (q.next())
        out.push_back({q.str(0), q.date(1), q.str(2), q.str(3), q.str(5), quantityAt(q, 4)});
    return out;
}

// ---------------------------------------------------------------- writing on a day result

bool lockBookedResult(Db& db, qint64 resultId)
{
    // Assigning the column to itself changes nothing; it takes the row's write lock for the rest
    // of the caller's transaction. A count of 0 rows is reported as false.
    return db.exec(QStringLiteral("UPDATE 考勤机数据匹配信息 SET 已处理 = 已处理 WHERE ID = ?"),
                   {resultId}) != 0;
}

void markResultProcessed(Db& db, qint64 resultId)
{
    db.exec(QStringLiteral("UPDATE 考勤机数据匹配信息 SET 已处理 = 1 WHERE ID = ?"), {resultId});
}

// Employee and day are left at their defaults, since the caller already has the result they belong
// to.
std::vector<BookedItem> itemsOfResult(Db& db, qint64 resultId)
{
    std::vector<BookedItem> out;
    Query q(db,
            QStringLiteral(
                "SELECT ID, 考勤项目代号, 数量, 单位, 签发调休单, 情况说明, 调休单编号, 抵充调休单编号 "
                "FROM 考勤机数据匹配信息详细 WHERE 匹配ID = ? ORDER BY ID"),
            {resultId});
    while (q.next()) {
        BookedItem i;
        i.id = q.value(0).toLongLong();
        i.resultId = resultId;
        i.code = q.str(1);
        i.quantity = quantityAt(q, 2);
        i.unit = q.str(3);
        i.issued = q.integer(4) != 0;
        i.remark = q.str(5);
        i.voucher = q.str(6);
        i.offsetVouchers = q.str(7);
        out.push_back(std::move(i));
    }
    return out;
}

// An empty code asks whether the result has any detail item at all.
bool resultHoldsItem(Db& db, qint64 resultId, const QString& itemCode)
{
    if (itemCode.isEmpty())
        return db.exists(QStringLiteral("SELECT 1 FROM 考勤机数据匹配信息详细 WHERE 匹配ID = ?"), {resultId});
    return db.exists(
        QStringLiteral("SELECT 1 FROM 考勤机数据匹配信息详细 WHERE 匹配ID = ? AND 考勤项目代号 = ?"),
        {resultId, itemCode});
}

// For the voucher and the offsets, an invalid QVariant means none and is stored as NULL; an empty
// unit or remark becomes NULL too.
void bookItem(Db& db, const NewBookedItem& i)
{
    db.exec(QStringLiteral(
                "INSERT INTO 考勤机数据匹配信息详细 (匹配ID, 考勤项目代号, 数量, 单位, 签发调休单, 情况说明, "
                "调休单编号, 抵充调休单编号) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {i.resultId, i.code, QVariant::fromValue(i.quantity), nullIfEmpty(i.unit), i.issued ? 1 : 0,
             nullIfEmpty(i.remark), i.voucher.isValid() ? i.voucher : Null(),
             i.offsets.isValid() ? i.offsets : Null()});
}

// Quantity, unit and remark are overwritten on each call, while the voucher and offset columns
// change only when given.
void changeBookedItem(Db& db, const BookedItemChange& c)
{
    // Text and values grow side by side. With both options the order is quantity, unit, voucher,
    // offsets, remark, item ID, result ID; a value pushed out of turn would land in another
    // column.
    std::vector<QVariant> values{QVariant::fromValue(c.quantity), nullIfEmpty(c.unit)};
    QString set = QStringLiteral("数量 = ?, 单位 = ?");
    // Giving a voucher also marks the item as issued; without one the present mark and number
    // stay.
    if (c.voucher) {
        set += QStringLiteral(", 签发调休单 = 1, 调休单编号 = ?");
        values.push_back(*c.voucher);
    }
    if (c.offsets) {
        set += QStringLiteral(", 抵充调休单编号 = ?");
        // An offset text that is given but empty clears the column, unlike one that is not given.
        values.push_back(nullIfEmpty(*c.offsets));
    }
    values.push_back(nullIfEmpty(c.remark));
    values.push_back(c.itemId);
    values.push_back(c.resultId);
    db.exec(QStringLiteral("UPDATE 考勤机数据匹配信息详细 SET %1, 情况说明 = ? WHERE ID = ? AND 匹配ID = ?")
                .arg(set),
            values);
}

// With a result ID, the item is deleted only if it belongs to that result, so a mismatched pair
// removes nothing. 0 means the item ID alone decides.
void removeBookedItem(Db& db, qint64 itemId, qint64 resultId)
{
    if (resultId != 0)
        db.exec(QStringLiteral("DELETE FROM 考勤机数据匹配信息详细 WHERE ID = ? AND 匹配ID = ?"),
                {itemId, resultId});
    else
        db.exec(QStringLiteral("DELETE FROM 考勤机数据匹配信息详细 WHERE ID = ?"), {itemId});
}

// Deletes the details only; the result row and an item written on it stay.
void removeItemsOfResult(Db& db, qint64 resultId)
{
    db.exec(QStringLiteral("DELETE FROM 考勤机数据匹配信息详细 WHERE 匹配ID = ?"), {resultId});
}

} // namespace q::attendance
