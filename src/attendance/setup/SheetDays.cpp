#include "attendance/setup/SheetDays.h"

#include <algorithm>

namespace q::att {

namespace {

// Day `day` of the month, or the month's last day when it has fewer.
QDate dayOrLast(const QDate& inMonth, int day)
{
    return QDate(inMonth.year(), inMonth.month(), std::min(day, inMonth.daysInMonth()));
}

} // namespace

DayRange DayRange::meet(const DayRange& other) const
{
    if (isEmpty() || other.isEmpty())
        return {};
    return {std::max(first, other.first), std::min(last, other.last)};
}

DayRange sheetPeriod(const QDate& month, int cutOffDay)
{
    const QDate first(month.year(), month.month(), 1);
    if (cutOffDay <= 0)
        return {first, dayOrLast(first, 31)};
    return {dayOrLast(first.addMonths(-1), cutOffDay).addDays(1), dayOrLast(first, cutOffDay)};
}

QDate sheetMonthOf(const QDate& day, int cutOffDay)
{
    const QDate month(day.year(), day.month(), 1);
    if (cutOffDay <= 0 || day <= dayOrLast(month, cutOffDay))
        return month;
    return month.addMonths(1);
}

DayRange periodHolding(const QDate& day, int cutOffDay)
{
    return sheetPeriod(sheetMonthOf(day, cutOffDay), cutOffDay);
}

int typeCutOffDay(Db& db, qint64 typeId)
{
    return db.scalar(QStringLiteral("SELECT 考勤截止日期 FROM 考勤部门设置 WHERE 考勤ID = ?"), {typeId})
        .toInt();
}

DayRange membershipDays(const QDate& start, const QDate& end, const QDate& leaving)
{
    DayRange d{start, end.isValid() ? end : kNoEnd};
    // A leaving day before the start belongs to an earlier stay: the employee came back.
    if (leaving.isValid() && start.isValid() && leaving >= start && leaving < d.last)
        d.last = leaving;
    return d;
}

QString membershipDaysColumns(const QString& alias)
{
    return QStringLiteral("%1.设置日期, %1.终止日期, (SELECT lv.离职日期 FROM 员工档案 lv WHERE lv.工号 = "
                          "%1.员工编号)")
        .arg(alias);
}

DayRange membershipDaysAt(const Query& q, int first)
{
    return membershipDays(q.date(first), q.date(first + 1), q.date(first + 2));
}

QString membershipHoldsCondition(const QString& alias)
{
    // Begun by the last day, not ended before the first, and its employee not gone before the
    // first while it ran (membershipDays).
    return QStringLiteral("%1.设置日期 <= ? AND (%1.终止日期 IS NULL OR %1.终止日期 >= ?) AND NOT EXISTS "
                          "(SELECT 1 FROM 员工档案 lv WHERE lv.工号 = %1.员工编号 AND lv.离职日期 >= "
                          "%1.设置日期 AND lv.离职日期 < ?)")
        .arg(alias);
}

std::vector<QVariant> membershipHoldsValues(const DayRange& days)
{
    return {days.last, days.first, days.first};
}

std::vector<DayRange> lineDays(Db& db, qint64 typeId, const QString& staffNo, const QString& postCode,
                               const DayRange& days)
{
    std::vector<DayRange> out;
    if (days.isEmpty())
        return out;
    std::vector<QVariant> values{typeId, staffNo, postCode};
    for (QVariant& v : membershipHoldsValues(days))
        values.push_back(std::move(v));
    for (Query q(db,
                 QStringLiteral("SELECT %1 FROM 员工考勤部门设置 m WHERE m.考勤ID = ? AND m.员工编号 = ? AND "
                                "m.岗位编号 = ? AND %2 ORDER BY m.设置日期")
                     .arg(membershipDaysColumns(), membershipHoldsCondition()),
                 values);
         q.next();)
        if (const DayRange held = membershipDaysAt(q, 0).meet(days); !held.isEmpty())
            out.push_back(held);
    return out;
}

} // namespace q::att
