#include "attendance/setup/SheetDays.h"

#include "scheduling/shifts/RosterLocks.h"

#include <algorithm>

namespace q::attendance {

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

// ---------------------------------------------------------------- the days of a sheet line

QString sheetLineKey(const QString& staffNo, const QString& postCode)
{
    return staffNo + QChar(0x1F) + postCode;
}

bool holdsDay(const std::vector<DayRange>& ranges, const QDate& day)
{
    return std::any_of(ranges.begin(), ranges.end(), [&](const DayRange& r) { return r.contains(day); });
}

namespace {

HeldDays readLineDays(Db& db, qint64 typeId, const DayRange& period, bool oneLine = false,
                      const QString& staffNo = {}, const QString& postCode = {})
{
    HeldDays out;
    if (period.isEmpty())
        return out;
    std::vector<QVariant> values{typeId};
    QString one;
    if (oneLine) {
        one = QStringLiteral(" AND m.员工编号 = ? AND m.岗位编号 = ?");
        values.push_back(staffNo);
        values.push_back(postCode);
    }
    for (QVariant& v : membershipHoldsValues(period))
        values.push_back(std::move(v));
    for (Query q(db,
                 QStringLiteral("SELECT m.员工编号, m.岗位编号, %1 FROM 员工考勤部门设置 m WHERE m.考勤ID = ?%2 "
                                "AND %3 ORDER BY m.设置日期, m.ID")
                     .arg(membershipDaysColumns(), one, membershipHoldsCondition()),
                 values);
         q.next();) {
        const DayRange d = membershipDaysAt(q, 2).meet(period);
        if (!d.isEmpty())
            out[sheetLineKey(q.str(0), q.str(1))].push_back(d);
    }
    return out;
}

} // namespace

HeldDays daysLinesHold(Db& db, qint64 typeId, const DayRange& period)
{
    return readLineDays(db, typeId, period);
}

std::vector<DayRange> daysLineHolds(Db& db, qint64 typeId, const QString& staffNo, const QString& postCode,
                                    const DayRange& period)
{
    return readLineDays(db, typeId, period, true, staffNo, postCode).value(sheetLineKey(staffNo, postCode));
}

int hourSheetCutOffDay(Db& db)
{
    Query q(db, QStringLiteral("SELECT 日期 FROM 考勤截止日期设置 ORDER BY ID"));
    return q.next() ? q.integer(0) : 0;
}

std::optional<StoredSheet> storedSheet(Db& db, qint64 sheetId)
{
    Query q(db,
            QStringLiteral("SELECT t.考勤表编号, t.考勤ID, t.按小时, t.考勤年月, t.截止日, s.考勤截止日期 FROM 考勤表 t "
                           "LEFT JOIN 考勤部门设置 s ON s.考勤ID = t.考勤ID WHERE t.考勤表ID = ?"),
            {sheetId});
    if (!q.next())
        return std::nullopt;
    StoredSheet s;
    s.id = sheetId;
    s.number = q.str(0);
    s.typeId = q.value(1).toLongLong();
    s.byHours = q.integer(2) != 0;
    const QString month = q.str(3);
    s.month = QDate(month.left(4).toInt(), month.mid(4, 2).toInt(), 1);
    // Kept on the sheet since it was made; a sheet without it takes the setting it was made under
    // as far as it is known: today's.
    s.cutOffDay = !q.isNull(4) ? q.integer(4) : s.byHours ? hourSheetCutOffDay(db) : q.integer(5);
    s.period = sheetPeriod(s.month, s.cutOffDay);
    return s;
}

HeldDays daysStoredLinesHold(Db& db, const StoredSheet& sheet)
{
    const HeldDays lines = daysLinesHold(db, sheet.typeId, sheet.period);
    HeldDays out;
    Query q(db, QStringLiteral("SELECT DISTINCT 员工编号, 岗位编号 FROM 考勤表详细 WHERE 考勤表编号 = ?"),
            {sheet.number});
    while (q.next()) {
        const auto it = lines.constFind(sheetLineKey(q.str(0), q.str(1)));
        if (it == lines.constEnd())
            continue;
        auto& ranges = out[q.str(0)];
        ranges.insert(ranges.end(), it->begin(), it->end());
    }
    return out;
}

namespace {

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

void lockRosterDaysOfSheet(Db& db, const StoredSheet& sheet)
{
    if (sheet.byHours)
        return;
    scheduling::setRosterDaysLocked(db, spansOf(daysStoredLinesHold(db, sheet)), true);
}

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
        Query q(db,
                QStringLiteral("SELECT DISTINCT s.考勤表ID FROM 考勤表 s JOIN 考勤表详细 x ON x.考勤表编号 = s.考勤表编号 "
                               "WHERE s.按小时 = 0 AND s.提交日期 IS NOT NULL AND (s.审批日期 IS NULL OR s.审批通过 = 1) "
                               "AND s.考勤表ID <> ? AND s.考勤年月 IN (?, ?, ?) AND x.员工编号 IN "
                               "(SELECT y.员工编号 FROM 考勤表详细 y WHERE y.考勤表编号 = ?)"),
                {sheet.id, sheet.month.addMonths(-1).toString(QStringLiteral("yyyyMM")),
                 sheet.month.toString(QStringLiteral("yyyyMM")),
                 sheet.month.addMonths(1).toString(QStringLiteral("yyyyMM")), sheet.number});
        while (q.next())
            others.push_back(q.value(0).toLongLong());
    }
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
    scheduling::setRosterDaysLocked(db, spansOf(kept), true);
}

namespace {

std::optional<Decimal> quantityAt(const Query& q, int i)
{
    if (q.isNull(i))
        return std::nullopt;
    return q.decimal(i);
}

} // namespace

QString bookedByCondition(const QString& alias)
{
    return QStringLiteral("%1.考勤ID = ?").arg(alias);
}

std::vector<BookedResult> resultsBooked(Db& db, qint64 typeId, const HeldDays& held, const DayRange& period,
                                        bool matchedOnly)
{
    std::vector<BookedResult> out;
    if (held.isEmpty() || period.isEmpty())
        return out;
    Query q(db,
            QStringLiteral("SELECT r.ID, r.工号, r.考勤日期, r.考勤情况, r.已处理, r.夜班, r.考勤次数, r.匹配情况, "
                           "r.上班时间, r.下班时间, r.实际上班, r.实际下班, r.加班类型, r.加班时数 "
                           "FROM 考勤机数据匹配信息 r WHERE %1 AND r.考勤日期 BETWEEN ? AND ?%2 "
                           "ORDER BY r.考勤日期, r.ID")
                .arg(bookedByCondition(), matchedOnly ? QStringLiteral(" AND r.考勤项目代号 IS NULL") : QString()),
            {typeId, period.first, period.last});
    while (q.next()) {
        const auto ranges = held.constFind(q.str(1));
        const QDate day = q.date(2);
        if (ranges == held.constEnd() || !holdsDay(*ranges, day))
            continue;
        BookedResult r;
        r.id = q.value(0).toLongLong();
        r.staffNo = q.str(1);
        r.day = day;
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
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<BookedItem> itemsBooked(Db& db, qint64 typeId, const HeldDays& held, const DayRange& period,
                                    const QString& itemCode)
{
    std::vector<BookedItem> out;
    if (held.isEmpty() || period.isEmpty())
        return out;
    std::vector<QVariant> values{typeId, period.first, period.last};
    if (!itemCode.isEmpty())
        values.push_back(itemCode);
    Query q(db,
            QStringLiteral("SELECT d.ID, d.匹配ID, r.工号, r.考勤日期, d.考勤项目代号, d.数量, d.单位, d.情况说明, "
                           "d.调休单编号, d.抵充调休单编号, d.签发调休单 FROM 考勤机数据匹配信息详细 d "
                           "JOIN 考勤机数据匹配信息 r ON d.匹配ID = r.ID WHERE %1 AND r.考勤日期 BETWEEN ? AND ?%2 "
                           "ORDER BY r.考勤日期, d.ID")
                .arg(bookedByCondition(),
                     itemCode.isEmpty() ? QString() : QStringLiteral(" AND d.考勤项目代号 = ?")),
            values);
    while (q.next()) {
        const auto ranges = held.constFind(q.str(2));
        const QDate day = q.date(3);
        if (ranges == held.constEnd() || !holdsDay(*ranges, day))
            continue;
        BookedItem i;
        i.id = q.value(0).toLongLong();
        i.resultId = q.value(1).toLongLong();
        i.staffNo = q.str(2);
        i.day = day;
        i.code = q.str(4);
        i.quantity = quantityAt(q, 5);
        i.unit = q.str(6);
        i.remark = q.str(7);
        i.voucher = q.str(8);
        i.offsetVouchers = q.str(9);
        i.issued = q.integer(10) != 0;
        out.push_back(std::move(i));
    }
    return out;
}

LineBookings lineBookings(Db& db, qint64 typeId, const QString& staffNo, const QString& postCode,
                          const DayRange& period)
{
    LineBookings b;
    b.days = daysLineHolds(db, typeId, staffNo, postCode, period);
    if (b.days.empty())
        return b;
    HeldDays held;
    held.insert(staffNo, b.days);
    b.results = resultsBooked(db, typeId, held, period, false);
    b.items = itemsBooked(db, typeId, held, period);
    return b;
}

qint64 bookedResultId(Db& db, qint64 typeId, const QString& staffNo, const QDate& day)
{
    return db
        .scalar(QStringLiteral("SELECT r.ID FROM 考勤机数据匹配信息 r WHERE %1 AND r.工号 = ? AND r.考勤日期 = ? "
                               "AND r.考勤项目代号 IS NULL")
                    .arg(bookedByCondition()),
                {typeId, staffNo, day})
        .toLongLong();
}

bool itemBookedByAnySheet(Db& db, const QString& staffNo, const QDate& day, const QString& itemCode)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 考勤机数据匹配信息 WHERE 工号 = ? AND 考勤日期 = ? AND "
                                    "考勤项目代号 = ?"),
                     {staffNo, day, itemCode}) ||
           db.exists(QStringLiteral("SELECT 1 FROM 考勤机数据匹配信息详细 d JOIN 考勤机数据匹配信息 r ON "
                                    "d.匹配ID = r.ID WHERE r.工号 = ? AND r.考勤日期 = ? AND d.考勤项目代号 = ?"),
                     {staffNo, day, itemCode});
}

} // namespace q::attendance
