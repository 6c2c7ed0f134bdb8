#include "attendance/daysheet/AttendanceSheetRules.h"

#include "attendance/daysheet/AutoProcessingPlan.h"
#include "attendance/daysheet/DayResultStore.h"
#include "attendance/daysheet/MatchRunRules.h"
#include "attendance/punches/PunchOwners.h"
#include "attendance/setup/MembershipRules.h"
#include "attendance/setup/SheetDays.h"
#include "core/NewRowIds.h"

#include "approval/ApprovalFlows.h"
#include "approval/ApprovalStepEngine.h"
#include "core/Codes.h"
#include "core/ColumnBatch.h"
#include "core/Dates.h"
#include "core/RowUpdates.h"
#include "organisation/PostHoldings.h"

#include <QHash>
#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace q::attendance {

namespace {

QString key(const QDate& d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// "YYYYMMDD HH:MM" → seconds from the start of the day count (plain arithmetic, no time zone
// to consult); -1 when it is no such text.
qint64 momentSeconds(const QString& scheduled)
{
    if (scheduled.size() != 14 || scheduled.at(8) != QLatin1Char(' ') || scheduled.at(11) != QLatin1Char(':'))
        return -1;
    const QDate d = dateOfDayKey(QStringView(scheduled).left(8));
    const int h = digitsAt(scheduled, 9, 2), mi = digitsAt(scheduled, 12, 2);
    if (!d.isValid() || h < 0 || h > 23 || mi < 0 || mi > 59)
        return -1;
    return d.toJulianDay() * 86400 + h * 3600 + mi * 60;
}

// A roster day with what the sheet's build asks of it worked out once, as it is read: its day
// (Julian day number) and its times in seconds (-1 where a time is no such text).
struct RosterDay
{
    QString dayText, on, off;
    qint64 julian = 0;
    qint64 onSeconds = -1, offSeconds = -1;
    bool night = false;
};

// Working roster days (休假 = 0) of the staff numbers between two day keys, times completed,
// in day order: one per employee and day, which is what the roster holds (of rows doubled
// before it held that, the newest counts, as the roster windows show it).
QHash<QString, std::vector<RosterDay>> readRoster(Db& db, const QString& fromKey, const QString& toKey,
                                                  const QSet<QString>& staff)
{
    // A month's roster of a large type is tens of thousands of days: read in bulk and in no
    // order (a server sorts them at a cost), each employee's days put in order here.
    ColumnBatch rows({{QStringLiteral("工号"), ColumnBatch::Text},
                      {QStringLiteral("日期"), ColumnBatch::Text},
                      {QStringLiteral("上班时间"), ColumnBatch::Text},
                      {QStringLiteral("下班时间"), ColumnBatch::Text},
                      {QStringLiteral("ID"), ColumnBatch::Integer}});
    db.readBatch(QStringLiteral("SELECT 工号, 日期, 上班时间, 下班时间, ID FROM 员工工作时间表 "
                                "WHERE 休假 = 0 AND 日期 BETWEEN ? AND ?"),
                 {fromKey, toKey}, rows);
    QHash<QString, std::vector<size_t>> rowsOf;
    // An employee's days come one after the other, his number one shared text: he is looked
    // up once for the run of them.
    const QChar* runOf = nullptr;
    std::vector<size_t>* run = nullptr;
    for (size_t r = 0; r < rows.rows(); ++r) {
        const QString& no = rows.text(0, r);
        if (!runOf || no.constData() != runOf) {
            runOf = no.constData();
            run = staff.contains(no) ? &rowsOf[no] : nullptr;
        }
        if (run)
            run->push_back(r);
    }
    // The month's rows repeat a few days and times (texts read once, shared by the rows that
    // hold them): each day with its times is worked out once.
    struct Worked
    {
        QString on, off;
        qint64 julian = 0, onSeconds = -1, offSeconds = -1;
        bool night = false;
    };
    using TextKey = std::pair<const QChar*, qsizetype>;
    const auto textKey = [](const QString& t) { return TextKey{t.constData(), t.size()}; };
    std::map<std::array<TextKey, 3>, Worked> worked;
    QHash<QString, std::vector<RosterDay>> out;
    out.reserve(rowsOf.size());
    for (auto it = rowsOf.begin(); it != rowsOf.end(); ++it) {
        std::vector<size_t>& own = it.value();
        std::sort(own.begin(), own.end(), [&](size_t a, size_t b) {
            const int byDay = rows.text(1, a).compare(rows.text(1, b));
            return byDay != 0 ? byDay < 0 : rows.number(4, a) < rows.number(4, b);
        });
        std::vector<RosterDay>& days = out[it.key()];
        days.reserve(own.size());
        for (const size_t r : own) {
            const QString& day = rows.text(1, r);
            if (worked.size() >= 4096) // texts not shared: each row its own
                worked.clear();
            const auto [at, fresh] = worked.try_emplace(
                {textKey(day), textKey(rows.text(2, r)), textKey(rows.text(3, r))});
            Worked& w = at->second;
            if (fresh) {
                const QString on = rows.text(2, r).trimmed(), off = rows.text(3, r).trimmed();
                // Times stored complete ("YYYYMMDD HH:MM", as the roster windows write them)
                // stay as they are.
                qint64 a = momentSeconds(on), b = momentSeconds(off);
                ScheduledTimes t{on, off};
                if (a < 0 || b < 0) {
                    t = completeScheduledTimes(day, on, off);
                    a = momentSeconds(t.on);
                    b = momentSeconds(t.off);
                }
                const QDate date = dateOfDayKey(day);
                w = {t.on, t.off, date.isValid() ? date.toJulianDay() : 0, a, b, isNightShift(t.on, t.off)};
            }
            RosterDay rd{day, w.on, w.off, w.julian, w.onSeconds, w.offSeconds, w.night};
            if (!days.empty() && days.back().dayText == day)
                days.back() = std::move(rd);
            else
                days.push_back(std::move(rd));
        }
    }
    return out;
}

// The roster day's place in the period, -1 outside it.
int rosterIndex(const Period& p, const RosterDay& d)
{
    if (!p.start.isValid() || d.julian == 0)
        return -1;
    const qint64 i = d.julian - p.start.toJulianDay();
    return i < 0 || i >= p.days() ? -1 : int(i);
}

QSet<QString> staffOf(const SheetModel& m)
{
    QSet<QString> s;
    for (const auto& r : m.rows)
        s.insert(r.staffNo);
    return s;
}

struct Calendar
{
    std::map<QString, int> kind; // day key → 1 public holiday, 2 other rest day
};

Calendar readCalendar(Db& db, const Period& p)
{
    Calendar c;
    const int from = p.start.year() * 100 + p.start.month();
    const int to = p.end.year() * 100 + p.end.month();
    Query q(db, QStringLiteral("SELECT 年月, 日期, 类型 FROM 年度假期设置 WHERE 年月 BETWEEN ? AND ?"),
            {from, to});
    while (q.next()) {
        const QString day =
            QStringLiteral("%1%2").arg(q.integer(0)).arg(q.integer(1), 2, 10, QLatin1Char('0'));
        if (p.indexOf(dateOfDayKey(day)) < 0)
            continue;
        c.kind[day] = q.str(2) == QStringLiteral("国定假日") ? 1 : 2;
    }
    return c;
}

// The days each line of the type's sheet holds in the period (SheetDays.h).
HeldDays readHeldDays(Db& db, qint64 groupId, const Period& p)
{
    return daysLinesHold(db, groupId, {p.start, p.end});
}

// Gives every row the period's days, each marked with the line holding it or not
// (readHeldDays), without schedules.
void layDays(SheetModel& m, const Calendar& cal, const HeldDays& held)
{
    const Period& p = m.period;
    // The period's days as every row starts them, made once.
    std::vector<attendance::DayRecord> period(size_t(p.days()), DayRecord{});
    for (int i = 0; i < p.days(); ++i) {
        DayRecord& d = period[size_t(i)];
        d.dayText = key(p.day(i));
        const auto it = cal.kind.find(d.dayText);
        d.holidayKind = it == cal.kind.end() ? kWorkingDay : it->second;
    }
    for (auto& row : m.rows) {
        row.days = period;
        const auto ranges = held.constFind(sheetLineKey(row.staffNo, row.postCode));
        for (int i = 0; i < p.days(); ++i) {
            const QDate day = p.day(i);
            row.days[size_t(i)].held =
                ranges != held.constEnd() && std::any_of(ranges->begin(), ranges->end(),
                                                         [&](const DayRange& r) { return r.contains(day); });
        }
    }
}

// Schedules the held days of the rows (layDays): the regular day shift for rows without roster
// (or of the regular day shift), the roster (of the rows' staff in the period, as readRoster
// reads it) otherwise. A day the line does not hold stays without schedule.
void planDays(Db& db, SheetModel& m, const QHash<QString, std::vector<RosterDay>>& roster)
{
    const Period& p = m.period;
    const RegularShift normal = readRegularShift(db);
    for (auto& row : m.rows) {
        if (row.regularDayShift || !row.hasRoster) {
            for (auto& d : row.days)
                if (d.held && d.holidayKind == kWorkingDay && !normal.on.isEmpty() && !normal.off.isEmpty()) {
                    const ScheduledTimes t = completeScheduledTimes(d.dayText, normal.on, normal.off);
                    d.scheduledOn = t.on;
                    d.scheduledOff = t.off;
                }
            continue;
        }
        const auto r = roster.constFind(row.staffNo);
        if (r == roster.constEnd())
            continue;
        for (const RosterDay& rd : *r) {
            const int i = rosterIndex(p, rd);
            if (i < 0 || !row.days[size_t(i)].held)
                continue;
            attendance::DayRecord& d = row.days[size_t(i)];
            d.scheduledOn = rd.on;
            d.scheduledOff = rd.off;
            d.nightShift = rd.night;
        }
    }
}

// A person on several rows (several posts of the type) has each of his days on one of them, so
// that his rows add up to his month once: the row that keeps it (DayKeepers) holds it, the others
// leave it, without schedule, to that row. The rows so changed, in order.
std::vector<int> keepEachDayOnce(SheetModel& m)
{
    const DayKeepers keepers(m);
    std::vector<int> changed;
    for (int r = 0; r < m.rowCount(); ++r) {
        if (!keepers.shared(r))
            continue;
        changed.push_back(r);
        auto& days = m.rows[size_t(r)].days;
        for (size_t d = 0; d < days.size(); ++d)
            if (days[d].held && !keepers.keeps(r, int(d))) {
                attendance::DayRecord& day = days[d];
                day.held = false;
                day.scheduledOn.clear();
                day.scheduledOff.clear();
                day.nightShift = false;
            }
    }
    return changed;
}

// The rows' days with their schedules, for a stored sheet: each row on the days its line counts
// (daysStoredLinesCount, by 详细ID).
void fillSchedules(Db& db, SheetModel& m, const QHash<qint64, std::vector<DayRange>>& counted)
{
    const Period& p = m.period;
    HeldDays held;
    for (const SheetRow& r : m.rows) {
        const auto days = counted.constFind(r.detailId);
        if (days == counted.constEnd())
            continue;
        auto& ranges = held[sheetLineKey(r.staffNo, r.postCode)];
        ranges.insert(ranges.end(), days->begin(), days->end());
    }
    layDays(m, readCalendar(db, p), held);
    planDays(db, m, readRoster(db, key(p.start), key(p.end), staffOf(m)));
    keepEachDayOnce(m);
}

// The day-item totals of the rows, each of the days its line holds only: what the type's sheet
// booked (SheetDays.h), so that a day another sheet holds (a post moved, the employee gone, a
// second post on another type) is counted there alone.
void applyHeldTotals(Db& db, SheetModel& m, const std::vector<int>& rows)
{
    const DayRange period{m.period.start, m.period.end};
    HeldDays people;
    for (const int r : rows)
        people.insert(m.rows[size_t(r)].staffNo, {period});
    QHash<QString, std::vector<const BookedItem*>> itemsOf;
    const std::vector<BookedItem> items = itemsBooked(db, m.groupId, people, period);
    for (const BookedItem& i : items)
        itemsOf[i.staffNo].push_back(&i);
    for (const int r : rows) {
        SheetRow& row = m.rows[size_t(r)];
        ItemTotals totals;
        for (const BookedItem* i : itemsOf.value(row.staffNo)) {
            const int day = m.period.indexOf(i->day);
            if (day >= 0 && size_t(day) < row.days.size() && row.days[size_t(day)].held)
                totals[i->code] += i->quantity.value_or(Decimal());
        }
        applyTotals(row, m.items, totals);
    }
}

void countInOrder(Db& db, SheetModel& m, const Calendar& cal);

// Lays the rows' days (the days each line holds now, with their schedules) and works out of them
// alone each row's scheduled days and hours and its day-item totals: a row without roster (or of
// the regular day shift) has the working days it holds, public holidays left out; a row with a
// roster the roster days it holds. A row has a roster when the roster gives its person a working
// day anywhere in the period: the standard month stands in only for a person it gives none, so a
// line that holds only his rest days schedules none of them. Counted again for a person on
// several rows once each of his days is on one of them, whether a row has a roster standing as
// decided the first time.
void countOnHeldDays(Db& db, SheetModel& m, const Calendar& cal)
{
    // A person's days go to the first of his rows that takes them (DayKeepers): a stored sheet's
    // rows, shown in another order, are counted in the order their lines were made, as when built.
    std::vector<size_t> made(m.rows.size());
    for (size_t i = 0; i < made.size(); ++i)
        made[i] = i;
    std::stable_sort(made.begin(), made.end(), [&](size_t a, size_t b) {
        const qint64 x = m.rows[a].detailId, y = m.rows[b].detailId;
        return x != 0 && y != 0 && x < y;
    });
    const bool reordered = !std::is_sorted(made.begin(), made.end());
    std::vector<SheetRow> shown;
    if (reordered) {
        shown = std::move(m.rows);
        m.rows.clear();
        for (const size_t i : made)
            m.rows.push_back(std::move(shown[i]));
    }
    countInOrder(db, m, cal);
    if (reordered) {
        for (size_t k = 0; k < made.size(); ++k)
            shown[made[k]] = std::move(m.rows[k]);
        m.rows = std::move(shown);
    }
}

// countOnHeldDays on the rows in the order given.
void countInOrder(Db& db, SheetModel& m, const Calendar& cal)
{
    const Period& p = m.period;
    layDays(m, cal, readHeldDays(db, m.groupId, p));
    const auto roster = readRoster(db, key(p.start), key(p.end), staffOf(m));
    const auto rostered = [&](const QString& staffNo) {
        const auto it = roster.constFind(staffNo);
        return it != roster.constEnd() && std::any_of(it->begin(), it->end(), [&](const RosterDay& d) {
                   return rosterIndex(p, d) >= 0;
               });
    };
    const Decimal mealBreak = m.mealBreak;
    const auto schedule = [&](SheetRow& r, bool again) {
        if (!again)
            r.hasRoster = rostered(r.staffNo);
        // The working days the line holds.
        qint64 workingDays = 0;
        for (const attendance::DayRecord& d : r.days)
            workingDays += d.held && d.holidayKind == kWorkingDay ? 1 : 0;
        qint64 days = 0, timedDays = 0, seconds = 0;
        if (!r.regularDayShift && r.hasRoster) {
            const auto it = roster.constFind(r.staffNo);
            if (it != roster.constEnd())
                for (const RosterDay& d : *it) {
                    const int i = rosterIndex(p, d);
                    if (i < 0 || !r.days[size_t(i)].held)
                        continue;
                    // A public holiday (laid on the row's days from the calendar) is no working day.
                    if (r.days[size_t(i)].holidayKind == kPublicHoliday)
                        continue;
                    days += 1;
                    const qint64 a = d.onSeconds, b = d.offSeconds;
                    if (a >= 0 && b >= 0) {
                        seconds += b - a;
                        ++timedDays;
                    }
                }
        }
        // The month's hours in one division, so that days of 7 h 50 min add up exactly.
        Decimal hours = Decimal::whole(seconds) / Decimal::whole(3600) - mealBreak * timedDays;
        if (r.byHours) {
            // Roster days that carry no times give no hours: the standard day stands in for them.
            if (r.regularDayShift || !r.hasRoster || (!again && days > 0 && hours.isZero())) {
                hours = Decimal::whole(workingDays * 8) - mealBreak * workingDays;
                r.hasRoster = false;
            }
            r.scheduledAmount = hours;
            r.scheduledDays = r.hasRoster ? days : workingDays;
        } else {
            if (r.regularDayShift || !r.hasRoster) {
                days = workingDays;
                r.hasRoster = false;
            }
            r.scheduled = Decimal::whole(days);
            r.scheduledAmount = Decimal::whole(days);
        }
    };
    for (auto& r : m.rows)
        schedule(r, false);
    planDays(db, m, roster);
    for (const int r : keepEachDayOnce(m))
        schedule(m.rows[size_t(r)], true);
    std::vector<int> all(m.rows.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    applyHeldTotals(db, m, all);
}

// The totals of `rows` worked out again from the days their lines hold now (countOnHeldDays), the
// other rows of their people counted alongside so that each of a person's days is on one of his
// rows. The rows' days as the model shows them (their loaded results) stay as they are.
void recountRows(Db& db, SheetModel& m, const std::vector<int>& rows)
{
    if (rows.empty())
        return;
    QSet<QString> people;
    for (const int r : rows)
        people.insert(m.rows[size_t(r)].staffNo);
    SheetModel counted;
    counted.groupId = m.groupId;
    counted.period = m.period;
    counted.items = m.items;
    counted.mealBreak = m.mealBreak;
    std::vector<int> placeOf(m.rows.size(), -1);
    for (size_t r = 0; r < m.rows.size(); ++r) {
        if (!people.contains(m.rows[r].staffNo))
            continue;
        placeOf[r] = int(counted.rows.size());
        SheetRow copy = m.rows[r];
        copy.days.clear();
        counted.rows.push_back(std::move(copy));
    }
    countOnHeldDays(db, counted, readCalendar(db, m.period));
    for (const int r : rows) {
        const SheetRow& from = counted.rows[size_t(placeOf[size_t(r)])];
        SheetRow& to = m.rows[size_t(r)];
        to.hasRoster = from.hasRoster;
        to.scheduled = from.scheduled;
        to.scheduledAmount = from.scheduledAmount;
        to.scheduledDays = from.scheduledDays;
        to.attended = from.attended;
        to.nightShifts = from.nightShifts;
        to.items = from.items;
    }
}

// Writes the rows' totals over the stored lines and their item records, within the caller's
// transaction (the sheet row locked).
void storeRowTotals(Db& db, const SheetModel& m)
{
    // The item rows of the employees shown, found by employee and item code.
    QHash<qint64, QHash<QString, std::vector<qint64>>> itemRowsOf;
    {
        Query q(db,
                QStringLiteral("SELECT r.ID, r.详细ID, r.考勤项目编号 FROM 考勤记录 r "
                               "JOIN 考勤表详细 t ON t.详细ID = r.详细ID "
                               "JOIN 考勤表 s ON s.考勤表编号 = t.考勤表编号 WHERE s.考勤表ID = ?"),
                {m.sheetId});
        while (q.next())
            itemRowsOf[q.value(1).toLongLong()][q.str(2)].push_back(q.value(0).toLongLong());
    }
    std::vector<std::vector<QVariant>> details;
    std::vector<std::vector<QVariant>> quantities;
    QHash<qint64, size_t> quantityOf; // an item row written twice keeps the later value
    for (const SheetRow& r : m.rows) {
        if (r.detailId == 0)
            continue;
        details.push_back({r.detailId, QVariant::fromValue(r.attended), QVariant::fromValue(r.scheduled),
                           QVariant::fromValue(r.nightShifts), r.hasRoster ? 1 : 0,
                           QVariant::fromValue(r.scheduledAmount),
                           r.byHours && r.scheduledDays > 0 ? QVariant::fromValue(Decimal::whole(r.scheduledDays))
                                                            : Null()});
        const auto rowItems = itemRowsOf.constFind(r.detailId);
        if (rowItems == itemRowsOf.constEnd())
            continue;
        for (size_t c = 0; c < m.items.size(); ++c) {
            const auto ids = rowItems->constFind(m.items[c].code);
            if (ids == rowItems->constEnd())
                continue;
            const QVariant value = QVariant::fromValue(r.items.size() > c ? r.items[c] : Decimal());
            for (qint64 id : *ids) {
                const auto seen = quantityOf.constFind(id);
                if (seen != quantityOf.constEnd()) {
                    quantities[*seen][1] = value;
                } else {
                    quantityOf.insert(id, quantities.size());
                    quantities.push_back({id, value});
                }
            }
        }
    }
    updateRowsByKey(db, QStringLiteral("考勤表详细"), QStringLiteral("详细ID"),
                    {QStringLiteral("出勤天数"), QStringLiteral("工作日天数"), QStringLiteral("夜班天数"),
                     QStringLiteral("有排班"), QStringLiteral("实际出勤小时"), QStringLiteral("排班天数")},
                    details);
    updateRowsByKey(db, QStringLiteral("考勤记录"), QStringLiteral("ID"), {QStringLiteral("数量")},
                    quantities);
}

QString sheetNumberOf(Db& db, qint64 sheetId)
{
    return db.scalar(QStringLiteral("SELECT 考勤表编号 FROM 考勤表 WHERE 考勤表ID = ?"), {sheetId})
        .toString();
}

} // namespace

// ---------------------------------------------------------------- settings

DeptTolerances readTolerances(Db& db, const QString& deptCode)
{
    double late = 0, early = 0, arrival = 0, leave = 0, rest = 0;
    Query q(db,
            QStringLiteral("SELECT 项目, 值 FROM 考勤上下班时间区间设置 WHERE 考勤部门编号 = ? ORDER BY ID"),
            {deptCode});
    while (q.next()) {
        const QString item = q.str(0);
        const double v = q.isNull(1) ? 0.0 : leadingNumber(q.str(1));
        if (item == QStringLiteral("迟到"))
            late = v;
        else if (item == QStringLiteral("早退"))
            early = v;
        else if (item == QStringLiteral("休息"))
            rest = v;
        else if (item == QStringLiteral("早到"))
            arrival = v;
        else if (item == QStringLiteral("晚退"))
            leave = v;
    }
    return {PunchTolerances::fromStored(late, early, arrival, leave), rest};
}

std::optional<TypeSettings> readTypeSettings(Db& db, qint64 groupId)
{
    Query q(db, QStringLiteral("SELECT 部门主管审批, 考勤截止日期 FROM 考勤部门设置 WHERE 考勤ID = ?"),
            {groupId});
    if (!q.next())
        return std::nullopt;
    return TypeSettings{groupId, q.isNull(1) ? 0 : q.integer(1), q.boolean(0)};
}

QString voucherPrefix(Db& db)
{
    return db.scalar(QStringLiteral("SELECT Value FROM SystemSetup WHERE Code = '调休单字'")).toString();
}

std::vector<SheetEntry> sheetsOfYear(Db& db, qint64 groupId, int year)
{
    std::vector<SheetEntry> out;
    Query q(db,
            QStringLiteral("SELECT 考勤表ID, 考勤表编号, 考勤年月, 提交日期, 审批日期, 审批通过, 按小时 "
                           "FROM 考勤表 WHERE 考勤ID = ? AND 考勤年月 BETWEEN ? AND ? ORDER BY 考勤表ID"),
            {groupId, QString::number(year) + QStringLiteral("01"),
             QString::number(year) + QStringLiteral("12")});
    while (q.next()) {
        std::optional<bool> approved;
        if (!q.isNull(5))
            approved = q.integer(5) != 0;
        out.push_back({q.value(0).toLongLong(), q.str(1), q.str(2),
                       sheetStateText(!q.isNull(3), !q.isNull(4), approved), q.integer(6) != 0});
    }
    return out;
}

SheetRef sheetRefOf(const SheetModel& m)
{
    return {m.sheetId, m.groupId, m.period.monthKey()};
}

// ---------------------------------------------------------------- building

std::vector<ItemColumn> readItemColumns(Db& db)
{
    std::vector<ItemColumn> out;
    Query q(db,
            QStringLiteral("SELECT c.考勤类别编号, c.类别, i.考勤项目编号, i.考勤项目, c.扣减, i.考勤方式 "
                           "FROM 考勤项目 i JOIN 考勤类别 c ON i.考勤类别 = c.考勤类别编号 "
                           "ORDER BY c.考勤类别编号, i.考勤项目编号"));
    while (q.next())
        out.push_back({q.str(0), q.str(1), q.str(2), q.str(3), q.str(5), q.integer(4) != 0});
    return out;
}

void refreshRowTotals(Db& db, SheetModel& m, int row)
{
    recountRows(db, m, {row});
}

void refreshRowsTotals(Db& db, SheetModel& m, const std::vector<int>& rows)
{
    recountRows(db, m, rows);
}

RegularShift readRegularShift(Db& db)
{
    Query q(db, QStringLiteral("SELECT 上班时间, 下班时间 FROM 常日班上下班时间设置 "
                               "ORDER BY CASE WHEN 终止日期 IS NULL THEN 0 ELSE 1 END, 终止日期 DESC, ID"));
    if (q.next())
        return {q.str(0).trimmed(), q.str(1).trimmed()};
    return {};
}

Period periodOf(const StoredSheet& sheet)
{
    Period p = Period::of(sheet.month, sheet.cutOffDay);
    p.start = sheet.period.first;
    p.end = sheet.period.last;
    return p;
}

Period newSheetPeriodOf(Db& db, qint64 groupId, const QDate& month, int cutOffDay)
{
    Period p = Period::of(month, cutOffDay);
    const DayRange r = newSheetPeriod(db, groupId, p.month, false, cutOffDay);
    p.start = r.first;
    p.end = r.last;
    return p;
}

BuildResult buildSheet(Db& db, const BuildInput& in)
{
    BuildResult res;
    SheetModel& m = res.model;
    m.groupId = in.groupId;
    m.period = newSheetPeriodOf(db, in.groupId, in.month, in.cutOffDay);
    m.state = kStateNew;
    const Period& p = m.period;

    const Calendar cal = readCalendar(db, p);
    const int nonWorking = int(cal.kind.size());
    const bool calendarMonth = p.start == p.month && p.end == p.month.addMonths(1).addDays(-1);
    if (nonWorking == 0)
        res.holidaysMissing =
            !calendarMonth
                ? QStringLiteral("未设置从%1到%2的节假日，请设置").arg(isoDate(p.start), isoDate(p.end))
                : QStringLiteral("未设置%1的节假日，请设置")
                      .arg(p.month.toString(QStringLiteral("yyyy年MM月")));

    m.items = readItemColumns(db);

    // One line per post of an employee whose membership of the type holds a day of the period
    // (SheetDays.h): a post moved off keeps its line for the days before the move, the new one
    // has its line from its first day, and a leaver's line ends on his leaving day. Memberships
    // of one post (left and taken again) share the line.
    QHash<QString, size_t> lineOf;
    for (q::attendance::SheetMember& s :
         q::attendance::sheetMembers(db, in.groupId, {p.start, p.end}, false)) {
        SheetRow r;
        r.deptCode = s.deptCode;
        r.deptName = s.deptName.remove(QStringLiteral("\r\n"));
        r.postCode = s.postCode;
        r.postName = s.postName.trimmed();
        r.staffNo = s.staffNo;
        r.name = s.name.trimmed();
        r.cardNo = s.cardNo;
        r.regularDayShift = s.dayShift;
        r.byHours = s.hourScheme;
        if (r.byHours)
            r.scheduled = s.hourStandard;
        // The later membership's settings hold.
        const QString k = sheetLineKey(r.staffNo, r.postCode);
        if (const auto seen = lineOf.constFind(k); seen != lineOf.constEnd()) {
            m.rows[*seen] = std::move(r);
            continue;
        }
        lineOf.insert(k, m.rows.size());
        m.rows.push_back(std::move(r));
    }

    m.mealBreak = Decimal::fromDouble(in.mealBreakHours).value_or(Decimal());
    countOnHeldDays(db, m, cal);
    return res;
}

MonthCheck checkMonthForNewSheet(Db& db, qint64 groupId, const QString& monthKey, bool byHours)
{
    MonthCheck c;
    if (auto s = currentSheetOfMonth(db, groupId, monthKey, byHours)) {
        if (s->state == kStateUnsubmitted)
            c.replaceable = std::move(s);
        else
            c.blocking = std::move(s);
    }
    return c;
}

QString monthQuestion(const MonthCheck& c)
{
    if (c.blocking)
        return c.blocking->state == kStateInApproval ? kInApprovalQuestion : kApprovedQuestion;
    return c.replaceable ? kReplaceQuestion : QString();
}

int importTypedItems(Db& db, qint64 groupId, const Period& p)
{
    // The days each line of the type's day sheet holds.
    return importTypedItemsOnDays(db, groupId, {p.start, p.end}, readHeldDays(db, groupId, p));
}

int importTypedItemsOnDays(Db& db, qint64 groupId, const DayRange& period, const HeldDays& held)
{
    using Typed = q::attendance::TypedItem;
    // The days any line of each member holds, for an entry typed for no post.
    HeldDays heldOf;
    for (auto it = held.constBegin(); it != held.constEnd(); ++it) {
        auto& ranges = heldOf[it.key().section(QChar(0x1F), 0, 0)];
        ranges.insert(ranges.end(), it->begin(), it->end());
    }
    std::vector<Typed> typed;
    // Only the days the sheet's lines hold: a day typed for another sheet's day (a post moved,
    // the employee gone) is taken there.
    std::vector<QVariant> values{QDateTime(period.first, QTime(0, 0)),
                                 QDateTime(period.last.addDays(1), QTime(0, 0))};
    for (QVariant& v : q::attendance::sheetStaffValues(groupId, period))
        values.push_back(std::move(v));
    Query q(db,
            QStringLiteral(
                "SELECT k.CodeNo, k.时间, k.考勤项目编号, k.数量, k.考勤ID, k.岗位编号 FROM 考勤机数据 k "
                "WHERE k.考勤项目编号 IS NOT NULL AND k.考勤项目编号 <> '' "
                "AND k.读取 = 0 AND k.时间 >= ? AND k.时间 < ? AND %1 ORDER BY k.ID")
                .arg(q::attendance::sheetStaffCondition(QStringLiteral("k.CodeNo"))),
            values);
    while (q.next()) {
        const QDate day = q.dateTime(1).date();
        if (!holdsDay(heldOf.value(q.str(0)), day))
            continue;
        // What a register typed for a type and post is that line's: booked on it while it holds the
        // day. A day the line no longer holds goes with the employee where a move took him off the
        // post (a move handing the day on hands the entry on with it, to whatever type holds that
        // day of the post he moved onto); a
        // membership ended while he stood on the post that day, and stays on it or left it only by
        // leaving the company, keeps the entry with its type: the line of the type that holds his
        // day takes it (his leave is his, on whichever of its lines), no other type's sheet does.
        // An entry typed for a type alone goes the same way, over the posts the type keeps of his.
        // Handed on by a move, an entry stays with its type while the type holds his day on the
        // post he moved to: another type's sheet made first would take his leave from its own.
        const qint64 typedFor = q.isNull(4) ? 0 : q.value(4).toLongLong();
        const QString typedPost = q.str(5);
        if (typedFor != 0 && !typedPost.isEmpty()) {
            const bool ownLine = typedFor == groupId &&
                                 holdsDay(held.value(q::attendance::sheetLineKey(q.str(0), typedPost)), day);
            if (!ownLine &&
                (!q::attendance::daysLineHolds(db, typedFor, q.str(0), typedPost, {day, day}).empty() ||
                 (typedFor != groupId &&
                  (q::attendance::keptOnTypesPost(db, typedFor, q.str(0), day, typedPost) ||
                   q::attendance::typeHoldsDay(db, typedFor, q.str(0), day)))))
                continue;
            // Another type's entry comes with the day a move handed on: only on the line of a post
            // the move took him onto, never on a post of his that held the day all along.
            if (typedFor != groupId) {
                const QStringList onto = q::organisation::postsMovedOnto(db, q.str(0), typedPost, day);
                if (std::none_of(onto.begin(), onto.end(), [&](const QString& post) {
                        return holdsDay(held.value(q::attendance::sheetLineKey(q.str(0), post)), day);
                    }))
                    continue;
            }
        } else if (typedFor != 0 && typedFor != groupId &&
                   (q::attendance::typeHoldsDay(db, typedFor, q.str(0), day) ||
                    q::attendance::keptOnTypesPost(db, typedFor, q.str(0), day))) {
            continue;
        }
        typed.push_back({q.str(0), day, q.str(2),
                         Decimal::fromDouble(q.isNull(3) ? 0.0 : q.number(3)).value_or(Decimal())});
    }

    Transaction t(db);
    // A day a submitted or approved sheet of the type keeps stays as it was submitted: the
    // register's entries of it are booked by none of the type's sheets any more.
    const HeldDays kept = q::attendance::daysSubmittedSheetsKeep(db, groupId, period);
    std::erase_if(typed, [&](const Typed& x) { return holdsDay(kept.value(x.staffNo), x.day); });
    // What an earlier run of this type wrote for these employee-days goes first, items and all.
    q::attendance::removeTypedItems(db, groupId, typed, kTypedItemRemark);
    int taken = 0;
    for (const Typed& x : typed) {
        // An employee-day that already holds the item, from whatever source and on whichever
        // sheet, keeps it: an item typed once is counted once over all the employee's lines.
        if (q::attendance::itemBookedByAnySheet(db, x.staffNo, x.day, x.code))
            continue;
        q::attendance::bookTypedItem(db, groupId, x, kTypedItemRemark);
        ++taken;
    }
    t.commit();
    return taken;
}

void loadDayResults(Db& db, SheetModel& m)
{
    QHash<QString, std::vector<int>> rowsOf;
    HeldDays people;
    const DayRange period{m.period.start, m.period.end};
    for (int i = 0; i < m.rowCount(); ++i) {
        rowsOf[m.rows[size_t(i)].staffNo].push_back(i);
        people.insert(m.rows[size_t(i)].staffNo, {period});
    }
    // The leave his other post's sheet booked on a day shows on this line's day, which is taken as
    // processed: the leave is his once over all his lines (DayResultStore.h).
    const QHash<QString, QString> otherLeave = leaveNotesOfOtherSheets(db, m.groupId, period);
    for (const BookedResult& b : resultsBooked(db, m.groupId, people, period)) {
        const int day = m.period.indexOf(b.day);
        if (day < 0)
            continue;
        const auto note =
            otherLeave.constFind(leaveNoteKey(b.staffNo, b.day.toString(QStringLiteral("yyyyMMdd"))));
        for (int r : rowsOf.value(b.staffNo)) {
            attendance::DayRecord& d = m.rows[size_t(r)].days[size_t(day)];
            // Another line's day: its result is shown and processed there.
            if (!d.held)
                continue;
            d.resultId = b.id;
            d.dayState = b.state;
            d.matchText = b.matchText;
            d.actualOn = b.actualOn;
            d.actualOff = b.actualOff;
            d.processed = b.processed;
            d.nightShift = b.nightShift;
            d.overtimeType = b.overtimeType;
            d.overtimeHours = b.overtimeHours;
            d.punchCount = b.punchCount;
            if (note != otherLeave.constEnd())
                noteLeaveOfOtherSheet(d, *note);
        }
    }
}

// ---------------------------------------------------------------- storing

RowStamp stampSheet(Db& db, qint64 sheetId)
{
    return stampRow(db, QStringLiteral("考勤表"), {QStringLiteral("考勤表ID")}, {sheetId});
}

NewSheetHeader insertSheetHeader(Db& db, qint64 groupId, const QString& deptCode, const QString& monthKey,
                                 const QString& clerk, bool byHours, std::optional<int> cutOffDay,
                                 std::optional<DayRange> period)
{
    // The sheet keeps the period it is made with, whatever the setting says later.
    const int cutOffNow = cutOffDay ? *cutOffDay
                          : byHours ? hourSheetCutOffDay(db)
                                    : typeCutOffDay(db, groupId);
    const QDate month = fromMonthKey(monthKey);
    const int cutOff = monthCutOffDay(db, groupId, month, byHours, cutOffNow);
    lockTableForNewCodes(db, QStringLiteral("考勤表"));
    // Read under the table's lock, which a neighbour's save takes too.
    const DayRange days = newSheetPeriod(db, groupId, month, byHours, cutOffNow);
    if (period && *period != days)
        return {kPeriodMoved};
    qint64 n = db.scalar(QStringLiteral("SELECT MAX(流水号) FROM 考勤表")).toLongLong() + 1;
    while (db.exists(QStringLiteral("SELECT 1 FROM 考勤表 WHERE 考勤表编号 = ?"), {zeroPad(n, 8)}))
        ++n;
    const QString number = zeroPad(n, 8);
    const qint64 id = db.insertReturningId(
        QStringLiteral("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤部门编号, 考勤年月, 考勤员, 流水号, "
                       "按小时, 截止日, 开始日期, "
                       "结束日期) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {number, groupId, deptCode, monthKey, clerk, n, byHours ? 1 : 0, cutOff, days.first, days.last},
        QStringLiteral("考勤表ID"));
    return {QString(), id, number};
}

SaveResult saveSheet(Db& db, SheetModel& m, const SaveContext& ctx, const RowStamp& loaded)
{
    SaveResult res;
    if (m.sheetId == 0) {
        if (m.rows.empty()) {
            res.refusal = kNothingToSave;
            return res;
        }
        Transaction t(db);
        // Another clerk may have saved the month's sheet since this one was built: checked again
        // under the table's lock, which the next save of a new sheet waits for.
        lockTableForNewCodes(db, QStringLiteral("考勤表"));
        if (MonthCheck c = checkMonthForNewSheet(db, m.groupId, m.period.monthKey());
            c.blocking || c.replaceable) {
            res.refusal = monthQuestion(c);
            res.month = std::move(c);
            return res;
        }
        // The rows were counted on the period as built: a neighbouring month's sheet saved since
        // may have moved it.
        const NewSheetHeader header =
            insertSheetHeader(db, m.groupId, ctx.operatorDeptCode, m.period.monthKey(), ctx.operatorName,
                              false, m.period.cutOffDay, DayRange{m.period.start, m.period.end});
        if (!header.refusal.isEmpty()) {
            res.refusal = header.refusal;
            return res;
        }
        const qint64 id = header.id;
        const QString& number = header.number;
        std::vector<std::vector<QVariant>> details;
        details.reserve(m.rows.size());
        for (const SheetRow& r : m.rows)
            details.push_back({number, r.staffNo, r.deptCode, r.postCode, QVariant::fromValue(r.attended),
                               r.regularDayShift ? 1 : 0, QVariant::fromValue(r.scheduled),
                               QVariant::fromValue(r.scheduledAmount), QVariant::fromValue(r.nightShifts),
                               r.byHours ? 1 : 0, r.hasRoster ? 1 : 0,
                               r.byHours && r.scheduledDays > 0
                                   ? QVariant::fromValue(Decimal::whole(r.scheduledDays))
                                   : Null()});
        const std::vector<qint64> detailIds = insertRowsReturningIds(
            db, QStringLiteral("考勤表详细"), QStringLiteral("详细ID"),
            {QStringLiteral("考勤表编号"), QStringLiteral("员工编号"), QStringLiteral("部门编号"),
             QStringLiteral("岗位编号"), QStringLiteral("出勤天数"), QStringLiteral("常日班"),
             QStringLiteral("工作日天数"), QStringLiteral("实际出勤小时"), QStringLiteral("夜班天数"),
             QStringLiteral("按工时"), QStringLiteral("有排班"), QStringLiteral("排班天数")},
            details);
        std::vector<std::vector<QVariant>> items;
        items.reserve(m.rows.size() * m.items.size());
        for (size_t i = 0; i < m.rows.size(); ++i) {
            SheetRow& r = m.rows[i];
            r.detailId = detailIds[i];
            for (size_t c = 0; c < m.items.size(); ++c)
                items.push_back({r.detailId, m.items[c].code, m.items[c].name,
                                 QVariant::fromValue(r.items.size() > c ? r.items[c] : Decimal())});
        }
        if (!items.empty())
            db.insertRows(QStringLiteral("考勤记录"),
                          {QStringLiteral("详细ID"), QStringLiteral("考勤项目编号"),
                           QStringLiteral("考勤项目"), QStringLiteral("数量")},
                          items);
        // Read before the commit: nobody's save can come between this save and its stamp.
        res.stamp = stampSheet(db, id);
        t.commit();
        m.sheetId = id;
        m.sheetNumber = number;
        m.state = kStateUnsubmitted;
        return res;
    }

    Transaction t(db);
    if (QString r = checkRowUnchanged(db, loaded); !r.isEmpty()) {
        res.refusal = r;
        return res;
    }
    if (QString r = lockSheetForChange(db, sheetRefOf(m), kSheetNotEditable); !r.isEmpty()) {
        res.refusal = r;
        return res;
    }
    storeRowTotals(db, m);
    db.exec(QStringLiteral("UPDATE 考勤表 SET 修改次数 = 修改次数 + 1 WHERE 考勤表ID = ?"), {m.sheetId});
    res.stamp = stampSheet(db, m.sheetId); // before the commit, as above
    t.commit();
    return res;
}

void deleteSheetLines(Db& db, const QString& sheetNumber)
{
    // The records are found through the sheet's lines in one pass, however few lines the
    // server's statistics expect: a sheet just built is newer than they are.
    db.exec(QStringLiteral("DELETE FROM 考勤记录 WHERE ") +
                db.dialect().isOneOf(QStringLiteral("详细ID"),
                                     QStringLiteral("SELECT 详细ID FROM 考勤表详细 WHERE 考勤表编号 = ?")),
            {sheetNumber});
    db.exec(QStringLiteral("DELETE FROM 考勤表详细 WHERE 考勤表编号 = ?"), {sheetNumber});
}

QString deleteSheet(Db& db, qint64 sheetId)
{
    Transaction t(db);
    // A submission at the same moment waits for the deletion, or the deletion for it.
    if (const QString r = lockSheetForChange(db, {sheetId, 0, {}}, kSheetNotEditable); !r.isEmpty())
        return r == kRowDeletedByOtherUser ? QString() : r;
    const QString number = sheetNumberOf(db, sheetId);
    deleteSheetLines(db, number);
    db.exec(QStringLiteral("DELETE FROM 考勤表 WHERE 考勤表ID = ?"), {sheetId});
    t.commit();
    return {};
}

std::optional<ReadResult> readSheet(Db& db, qint64 sheetId)
{
    ReadResult res;
    SheetModel& m = res.model;
    const auto stored = storedSheet(db, sheetId);
    {
        Query h(db,
                QStringLiteral("SELECT 考勤表编号, 考勤ID, 考勤年月, 提交日期, 审批日期, 审批通过, 考勤部门编号 "
                               "FROM 考勤表 WHERE 考勤表ID = ?"),
                {sheetId});
        if (!stored || !h.next())
            return std::nullopt;
        m.sheetId = sheetId;
        m.sheetNumber = h.str(0);
        m.groupId = h.value(1).toLongLong();
        // The period the sheet was made with.
        m.period = periodOf(*stored);
        std::optional<bool> approved;
        if (!h.isNull(5))
            approved = h.integer(5) != 0;
        m.state = sheetStateText(!h.isNull(3), !h.isNull(4), approved);
        m.mealBreak = Decimal::fromDouble(readTolerances(db, h.str(6)).mealBreakHours).value_or(Decimal());
    }
    res.stamp = stampSheet(db, sheetId);
    m.items = readItemColumns(db);
    // Every stored line, as its approver sees it and as pay reads it: also one without item
    // totals (saved while no attendance item was set) or whose department, post or employee
    // record is gone.
    Query q(
        db,
        QStringLiteral("SELECT t.详细ID, t.部门编号, d.职能部门名称, t.岗位编号, p.岗位名称, t.员工编号, "
                       "e.姓名, e.员工卡号, "
                       "t.常日班, t.按工时, t.有排班, t.工作日天数, t.出勤天数, t.夜班天数, t.实际出勤小时, "
                       "r.考勤项目编号, r.数量 FROM 考勤表详细 t "
                       "LEFT JOIN 考勤记录 r ON r.详细ID = t.详细ID "
                       "LEFT JOIN 职能部门new d ON t.部门编号 = d.职能部门编号 "
                       "LEFT JOIN 岗位信息new p ON t.岗位编号 = p.岗位代号 "
                       "LEFT JOIN 员工档案 e ON t.员工编号 = e.工号 "
                       "WHERE t.考勤表编号 = ? ORDER BY t.部门编号, %1, t.员工编号, t.详细ID, r.ID")
            .arg(db.dialect().length(QStringLiteral("t.员工编号"))),
        {m.sheetNumber});
    qint64 last = 0;
    while (q.next()) {
        const qint64 detail = q.value(0).toLongLong();
        if (detail != last) {
            last = detail;
            SheetRow r;
            r.detailId = detail;
            r.deptCode = q.str(1);
            r.deptName = q.str(2).remove(QStringLiteral("\r\n"));
            r.postCode = q.str(3);
            r.postName = q.str(4).trimmed();
            r.staffNo = q.str(5);
            r.name = q.str(6).trimmed();
            r.cardNo = q.str(7);
            r.regularDayShift = q.integer(8) != 0;
            r.byHours = q.integer(9) != 0;
            r.hasRoster = q.integer(10) != 0;
            r.scheduled = q.decimal(11);
            r.attended = q.decimal(12);
            r.nightShifts = q.decimal(13);
            r.scheduledAmount = q.decimal(14);
            r.items.assign(m.items.size(), Decimal());
            m.rows.push_back(std::move(r));
        }
        const int c = q.isNull(15) ? -1 : m.itemIndex(q.str(15));
        if (c >= 0)
            m.rows.back().items[size_t(c)] = q.decimal(16);
    }
    // Until it is submitted, a sheet's lines hold what their memberships hold now: a leaving or a
    // membership's dates changed since its last save has changed the days a line counts, so its
    // totals are worked out from them, not taken from that save. Submitted, it shows what it
    // carried on: the days its lines stored at the submission, whatever the memberships say now.
    if (m.editable())
        countOnHeldDays(db, m, readCalendar(db, m.period));
    else
        fillSchedules(db, m, daysStoredLinesCount(db, *stored));
    return res;
}

// ---------------------------------------------------------------- submitting

bool hasUnprocessedAbnormalDays(const SheetModel& m)
{
    for (const auto& r : m.rows)
        for (const auto& d : r.days)
            if (blocksSubmission(d))
                return true;
    return false;
}

bool isSubmitted(Db& db, qint64 sheetId)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 考勤表 WHERE 考勤表ID = ? AND 提交日期 IS NOT NULL"),
                     {sheetId});
}

namespace {

// Whether a day the type's sheet booked for someone on the stored sheet, on a day one of his
// lines holds in the sheet's period, keeps it from being submitted (blocksSubmission): the days
// the sheet's grid shows (loadDayResults), and no other.
bool storedDaysBlockSubmission(Db& db, const StoredSheet& sheet)
{
    // A day his other post's sheet booked leave on is processed there, whichever was first.
    const QHash<QString, QString> otherLeave = leaveNotesOfOtherSheets(db, sheet.typeId, sheet.period);
    for (const BookedResult& r :
         resultsBooked(db, sheet.typeId, daysStoredLinesHold(db, sheet), sheet.period)) {
        if (r.processed ||
            otherLeave.contains(leaveNoteKey(r.staffNo, r.day.toString(QStringLiteral("yyyyMMdd")))))
            continue;
        attendance::DayRecord d;
        d.resultId = r.id;
        d.dayState = r.state;
        d.nightShift = r.nightShift;
        if (blocksSubmission(d))
            return true;
    }
    return false;
}

} // namespace

QString submitSheet(Db& db, qint64 sheetId, const SubmitContext& ctx, const QDateTime& now)
{
    Transaction t(db);
    // Two clerks submitting at once, or one deleting, wait for each other here; the second sees
    // what the first did.
    if (const QString r = lockSheetForChange(db, {sheetId, 0, {}}, kAlreadySubmitted); !r.isEmpty())
        return r;
    // Whoever submits: a day still abnormal and unprocessed keeps the sheet back. Day items are
    // written under the same lock, so none changes between this check and the submission.
    const auto sheet = storedSheet(db, sheetId);
    if (!sheet)
        return kRowDeletedByOtherUser;
    if (storedDaysBlockSubmission(db, *sheet))
        return kUnprocessedDays;
    // What is submitted (and approved, and paid) is what the lines hold now: their totals are
    // worked out again from those days, whatever the last save counted, before the days are kept.
    if (const auto read = readSheet(db, sheetId); read && read->model.editable())
        storeRowTotals(db, read->model);
    approval::ApprovalFlowSpec flow = approval::monthlySheetFlow();
    // Submitted, the roster days its lines hold are locked for approval, and a rejection
    // releases exactly these (what another sheet holds stays locked). Members who had left the
    // type before the sheet's month are on no line of it and keep their days.
    flow.afterSubmit = [&sheet](Db& db, const approval::RequestRef&) { lockRosterDaysOfSheet(db, *sheet); };
    approval::AgreeingAsker asker;
    approval::ApprovalStepEngine engine(db, std::move(flow), {{}, ctx.operatorDeptCode, {}, {}}, asker, now);
    if (const auto r = engine.submit({sheetId, ctx.deptHeadFirst, {}}); !r.done())
        return r.message;
    t.commit();
    return {};
}

std::vector<TrailRow> approvalTrail(Db& db, const QString& sheetNumber, const QDate& day)
{
    std::vector<TrailRow> out;
    std::vector<QVariant> values = q::organisation::heldInValues(day, day);
    values.push_back(sheetNumber);
    Query q(db,
            QStringLiteral("SELECT a.审批环节序号, a.部门代号, d.职能部门名称, a.审批人, e.姓名, a.审批日期, "
                           "a.同意, a.审批意见 "
                           "FROM 考勤表审批 a JOIN 职能部门new d ON a.部门代号 = d.职能部门编号 "
                           "JOIN 岗位信息new p ON a.岗位代号 = p.岗位代号 "
                           "LEFT JOIN %1 ph ON ph.岗位代号 = p.岗位代号 AND %2 "
                           "LEFT JOIN 员工档案 e ON ph.员工代号 = e.工号 "
                           "WHERE a.考勤表编号 = ? ORDER BY a.审批环节序号, a.ID")
                .arg(q::organisation::postHoldings(), q::organisation::heldInCondition(QStringLiteral("ph"))),
            values);
    while (q.next()) {
        TrailRow r;
        r.step = q.integer(0);
        r.dept = q.str(1) + QLatin1Char(' ') + q.str(2).remove(QStringLiteral("\r\n"));
        r.approver = q.isNull(3) || q.str(3).isEmpty() ? q.str(4) : q.str(3);
        if (!q.isNull(5)) {
            r.date = isoDate(q.date(5));
            r.result = q.integer(6) != 0 ? QStringLiteral("同意") : QStringLiteral("不同意");
        }
        r.opinion = q.str(7);
        out.push_back(r);
    }
    return out;
}

// ---------------------------------------------------------------- matching

int runMatching(Db& db, SheetModel& m, MatchScope scope, const PunchTolerances& tol, const QDate& today,
                QString* refusal)
{
    if (m.rows.empty())
        return 0;
    // A sheet submitted before the run starts is not matched at all; one submitted while it
    // runs is caught again before anything is stored.
    if (isSubmitted(db, m.sheetId) ||
        (m.sheetId == 0 && checkMonthForNewSheet(db, m.groupId, m.period.monthKey()).blocking)) {
        if (refusal)
            *refusal = kResultsLocked;
        return 0;
    }
    const Period& p = m.period;

    // One matching per employee: further rows of the same employee (other posts) take the days
    // of his first row afterwards, so each day is stored once. A day his first row does not hold
    // is matched on a row that does: the employee's days then come together in one copy.
    QHash<QString, int> jobOf;
    std::vector<std::vector<int>> rowsOfJob; // the rows of each job's employee, first row first
    for (int i = 0; i < m.rowCount(); ++i) {
        const auto seen = jobOf.constFind(m.rows[size_t(i)].staffNo);
        if (seen != jobOf.constEnd()) {
            rowsOfJob[size_t(*seen)].push_back(i);
            continue;
        }
        jobOf.insert(m.rows[size_t(i)].staffNo, int(rowsOfJob.size()));
        rowsOfJob.push_back({i});
    }
    const QSet<QString> staff = staffOf(m);

    std::vector<MatchJob> jobs(rowsOfJob.size());
    std::vector<EmployeeDays> together; // the days of employees with several rows
    together.reserve(size_t(std::count_if(rowsOfJob.begin(), rowsOfJob.end(),
                                          [](const std::vector<int>& rows) { return rows.size() > 1; })));
    for (size_t j = 0; j < jobs.size(); ++j) {
        const std::vector<int>& rows = rowsOfJob[j];
        EmployeeDays& first = m.rows[size_t(rows.front())].days;
        if (rows.size() == 1) {
            jobs[j].days = &first;
            continue;
        }
        EmployeeDays& days = together.emplace_back(first);
        for (const int r : rows) {
            const EmployeeDays& own = m.rows[size_t(r)].days;
            for (size_t d = 0; d < days.size() && d < own.size(); ++d)
                if (!days[d].held && own[d].held)
                    days[d] = own[d];
        }
        jobs[j].days = &days;
    }
    {
        auto punches = readPunches(db, p.start, p.end.addDays(1), jobOf);
        for (size_t j = 0; j < jobs.size(); ++j)
            jobs[j].input.punches = std::move(punches[j]);
    }
    // Shifts of the day before the period that end on its first day.
    {
        const QString before = key(p.start.addDays(-1));
        const auto roster = readRoster(db, before, before, staff);
        for (auto it = roster.constBegin(); it != roster.constEnd(); ++it)
            for (const RosterDay& d : it.value())
                if (d.off.left(8) == key(p.start))
                    jobs[size_t(jobOf.value(it.key()))].input.offCarriedIntoPeriod = d.off;
    }
    // Days after the period into which night shifts of its last days run: their punches and
    // roster starts, read once for all employees.
    {
        std::vector<std::vector<QString>> needed(jobs.size());
        QString first, last;
        for (size_t j = 0; j < jobs.size(); ++j) {
            needed[j] = daysNeededAfterPeriod(*jobs[j].days);
            for (const QString& d : needed[j]) {
                first = first.isEmpty() ? d : std::min(first, d);
                last = std::max(last, d);
            }
        }
        if (!first.isEmpty()) {
            const QDate from = dateOfDayKey(first);
            const QDate to = dateOfDayKey(last).addDays(1);
            const auto punches = readPunches(db, from, to, jobOf);
            const auto roster = readRoster(db, first, last, staff);
            for (size_t j = 0; j < jobs.size(); ++j) {
                const QString& staffNo = m.rows[size_t(rowsOfJob[j].front())].staffNo;
                const auto days = roster.constFind(staffNo);
                for (const QString& after : needed[j]) {
                    DayAfterPeriod a;
                    a.dayText = after;
                    const QDate d = dateOfDayKey(after);
                    for (const QDateTime& t : punches[j])
                        if (t.date() == d)
                            a.punches.push_back(t);
                    if (days != roster.constEnd())
                        for (const RosterDay& r : *days)
                            if (r.dayText == after) {
                                a.scheduledOn = r.on;
                                break;
                            }
                    jobs[j].input.daysAfterPeriod.push_back(a);
                }
            }
        }
    }

    matchAll(jobs, scope, tol, today);

    std::vector<DayToStore> results;
    for (size_t j = 0; j < jobs.size(); ++j)
        for (int i : jobs[j].matched)
            results.push_back({&m.rows[size_t(rowsOfJob[j].front())].staffNo, &(*jobs[j].days)[size_t(i)]});
    Transaction t(db);
    if (QString r = lockSheetForChange(db, sheetRefOf(m), kResultsLocked); !r.isEmpty()) {
        if (refusal)
            *refusal = r;
        return 0;
    }
    storeDays(db, m.groupId, results);
    t.commit();

    // Two rows of one employee (two posts) share the stored days, each on the days it holds.
    for (int i = 0; i < m.rowCount(); ++i) {
        const int j = jobOf.value(m.rows[size_t(i)].staffNo);
        auto& days = m.rows[size_t(i)].days;
        const auto& src = *jobs[size_t(j)].days;
        if (&src == &days)
            continue;
        for (size_t d = 0; d < days.size() && d < src.size(); ++d)
            if (src[d].resultId != 0 && days[d].held)
                days[d] = src[d];
    }
    return int(results.size());
}

QString specifyTimes(Db& db, SheetModel& m, int row, int day, TimeChoice choice, const QString& punch,
                     const QString& nextOff, const PunchTolerances& tol, const QDate& today)
{
    if (!m.editable())
        return kResultsLocked;
    SheetRow& r = m.rows[size_t(row)];
    if (r.days[size_t(day)].resultId == 0)
        return kNotMatchedYet;
    int target = day;
    switch (choice) {
    case TimeChoice::Off:
        r.days[size_t(day)].actualOff = punch;
        break;
    case TimeChoice::NoOn:
        r.days[size_t(day)].actualOn.clear();
        break;
    case TimeChoice::NoOff:
        r.days[size_t(day)].actualOff.clear();
        break;
    case TimeChoice::NightOn: {
        target = m.period.indexOf(parseDate(punch.left(10)));
        if (target < 0)
            return {};
        r.days[size_t(target)].actualOn = punch;
        if (!nextOff.isEmpty())
            r.days[size_t(target)].actualOff = nextOff;
        break;
    }
    }
    attendance::DayRecord& d = r.days[size_t(target)];
    if (!evaluateDay(d, tol, today))
        return {};
    Transaction t(db);
    if (QString refused = lockSheetForChange(db, sheetRefOf(m), kResultsLocked); !refused.isEmpty())
        return refused;
    storeDays(db, m.groupId, {{&r.staffNo, &d}});
    t.commit();
    return {};
}

QStringList punchesOnDays(Db& db, const QString& staffNo, const QList<QDate>& days)
{
    QSet<QString> seen;
    QStringList out;
    for (const QDate& d : days) {
        for (const QDateTime& at :
             clockPunchesOf(db, staffNo, QDateTime(d, QTime(0, 0)), QDateTime(d.addDays(1), QTime(0, 0)))) {
            const QString t = at.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
            if (!seen.contains(t)) {
                seen.insert(t);
                out << t;
            }
        }
    }
    out.sort();
    return out;
}

} // namespace q::attendance
