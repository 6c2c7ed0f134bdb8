/*
 * Turns raw clock punches into the attendance figures of the hour sheet. The punches are first
 * grouped into days on the lines, then each line's days are compared with their planned shifts,
 * and the resulting counts and marks are written as texts that the item mapping can copy into
 * cells. The steps share the HourDay entries: the schedules must be filled in before the punches
 * are placed, because they decide which line and which day a punch goes to, and matching reads the
 * punch fields left there.
 */
#include "attendance/hoursheet/HourMatching.h"

#include "attendance/daysheet/AttendanceSheetModel.h"
#include "attendance/items/PeriodRules.h"
#include "core/Dates.h"

#include <algorithm>

namespace q::attendance {

namespace {

// Punch dates are looked up among the lines' days by this text, so it must give the same form as
// HourDay::dayKey; with another form no punch would find its day.
const QString kDayKeyFormat = QStringLiteral("yyyyMMdd");

// Minutes after midnight of a stored time of day ("HH:MM" or "HH:MM:SS"); -1 when it is none.
int minutesOf(const QString& time)
{
    return minuteOfDay(time);
}

// The employee's day being collected while the sorted punches are walked; nothing reaches the
// lines until it is closed.
struct OpenDay
{
    QDate date;
    int line = -1;
    int index = -1; // the day's entry on that line, -1 when the line has none
    QString first, last;
    int count = 0;
};

} // namespace

QStringList HourSheetPeriod::dayKeys() const
{
    QStringList keys;
    // An invalid first day gives an empty list instead of a loop over invalid dates.
    for (QDate d = first; d.isValid() && d <= last; d = d.addDays(1))
        keys << d.toString(kDayKeyFormat);
    return keys;
}

HourSheetPeriod hourSheetPeriod(int cutoffDay, const QDate& month)
{
    const DayRange r = sheetPeriod(month, cutoffDay);
    return {r.first, r.last};
}

int hhmmValue(const QString& time)
{
    const int minutes = minutesOf(time);
    // 08:30 is 510 minutes, so 8 * 100 + 30 = 830. Midnight and an unreadable text both give 0 and
    // cannot be told apart afterwards.
    return minutes < 0 ? 0 : (minutes / 60) * 100 + minutes % 60;
}

int wholeShiftHours(const QString& on, const QString& off)
{
    const int start = hhmmValue(on) / 100;
    const int end = hhmmValue(off) / 100;
    // The next-day test compares the full HHMM values, not the hours: 08:30 to 08:00 gives 8 + 24
    // - 8 = 24. Equal times give 0, not a full day.
    return hhmmValue(off) < hhmmValue(on) ? end + 24 - start : end - start;
}

bool HourLineMatch::listed() const
{
    return std::any_of(marks.begin(), marks.end(), [](HourDayMark m) { return m != HourDayMark::None; });
}

std::vector<std::vector<bool>> hourDayKeepers(const std::vector<HourLineDays>& lines)
{
    std::vector<std::vector<bool>> out(lines.size());
    std::map<QString, std::vector<size_t>> linesOf;
    for (size_t l = 0; l < lines.size(); ++l) {
        out[l].assign(lines[l].days.size(), false);
        // Line numbers are added in ascending order, so "first line" below means first in the
        // order of the sheet.
        linesOf[lines[l].staffNo].push_back(l);
    }
    for (const auto& [staff, own] : linesOf) {
        std::map<QString, std::pair<size_t, size_t>> keeper; // day key -> line, day index
        for (const size_t l : own)
            for (size_t k = 0; k < lines[l].days.size(); ++k) {
                const HourDay& d = lines[l].days[k];
                // A scheduled day that the line does not hold is passed over too, so it can end up
                // with no keeper.
                if (!d.held)
                    continue;
                const auto it = keeper.find(d.dayKey);
                // A later line takes the day over only when it schedules it and the keeper so far
                // does not; between two scheduling lines the earlier one stays.
                if (it == keeper.end())
                    keeper.emplace(d.dayKey, std::pair(l, k));
                else if (d.scheduled && !lines[it->second.first].days[it->second.second].scheduled)
                    it->second = {l, k};
            }
        for (const auto& [key, at] : keeper)
            out[at.first][at.second] = true;
    }
    return out;
}

void assignHourPunches(std::vector<HourLineDays>& lines, std::vector<HourPunch> punches)
{
    std::map<QString, std::vector<int>> linesOf;
    std::vector<std::map<QString, int>> dayIndex(lines.size());
    for (size_t l = 0; l < lines.size(); ++l) {
        linesOf[lines[l].staffNo].push_back(int(l));
        for (size_t k = 0; k < lines[l].days.size(); ++k) {
            HourDay& d = lines[l].days[k];
            // Cleared on every day, so that matching again does not leave old punches on days that
            // have none now.
            d.punchCount = 0;
            d.firstPunch.clear();
            d.lastPunch.clear();
            dayIndex[l].emplace(d.dayKey, int(k));
        }
    }
    // Puts each employee's punches together and in time order; the loop below keeps a single open
    // day and relies on both.
    std::stable_sort(punches.begin(), punches.end(), [](const HourPunch& a, const HourPunch& b) {
        return a.staffNo != b.staffNo ? a.staffNo < b.staffNo : a.time < b.time;
    });

    auto entry = [&](int line, const QDate& date) {
        const auto it = dayIndex[line].find(date.toString(kDayKeyFormat));
        return it == dayIndex[line].end() ? -1 : it->second;
    };
    // The day belongs to the first of the employee's lines that schedules it, else to his first.
    auto owner = [&](const std::vector<int>& own, const QDate& date) {
        for (int l : own) {
            const int k = entry(l, date);
            if (k >= 0 && lines[l].days[k].scheduled)
                return l;
        }
        // This line may have no entry for the date; the open day then has index -1 and its punches
        // are dropped when it is closed.
        return own.front();
    };
    auto close = [&](const OpenDay& open) {
        if (open.index < 0)
            return;
        HourDay& d = lines[open.line].days[open.index];
        d.firstPunch = open.first;
        d.lastPunch = open.last;
        d.punchCount = open.count;
    };
    // A punch on the day after a night shift joins it while it is nearer the shift's end than
    // the start of that day's own shift (midnight when the day has none), so that the evening
    // punch of a second night in a row opens its own day.
    auto joinsNight = [&](const OpenDay& open, const QDateTime& t) {
        if (open.index < 0 || t.date() != open.date.addDays(1))
            return false;
        const HourDay& night = lines[open.line].days[open.index];
        if (!night.scheduled || !night.nightShift())
            return false;
        // An unreadable planned end counts as midnight.
        const int end = std::max(0, minutesOf(night.planOff));
        int nextStart = 24 * 60;
        const int k = entry(open.line, t.date());
        if (k >= 0 && lines[open.line].days[k].scheduled) {
            const int on = minutesOf(lines[open.line].days[k].planOn);
            // A shift starting at or before the night's end gives no usable midpoint, so midnight
            // stays the limit.
            if (on > end)
                nextStart = on;
        }
        const int at = t.time().hour() * 60 + t.time().minute();
        // After a night ending 08:00 with the next shift at 20:00, the limit is (480 + 1200) / 2 =
        // 840, or 14:00: a punch at 13:59 joins the night, one at 14:00 opens its own day. With no
        // shift that day the limit is 16:00.
        return at < (end + nextStart) / 2;
    };

    OpenDay open;
    QString current;
    const std::vector<int>* own = nullptr;
    for (const HourPunch& p : punches) {
        // Seconds are cut, so a punch at 08:30:40 is still on time for a shift at 08:30.
        const QString hhmm = p.time.toString(QStringLiteral("HH:mm"));
        if (p.staffNo != current) {
            // The previous employee's last day has to be written before the open day is reset.
            if (own)
                close(open);
            current = p.staffNo;
            const auto it = linesOf.find(current);
            own = it == linesOf.end() ? nullptr : &it->second;
            open = {};
            if (!own)
                continue;
        } else if (!own) {
            continue;
        } else if (p.time.date() == open.date || joinsNight(open, p.time)) {
            // The open date stays that of the night, so further morning punches are tested against
            // the same shift.
            open.last = hhmm;
            ++open.count;
            continue;
        } else {
            close(open);
        }
        open.date = p.time.date();
        open.line = owner(*own, open.date);
        open.index = entry(open.line, open.date);
        open.first = hhmm;
        // Stays empty until a second punch comes.
        open.last.clear();
        open.count = 1;
    }
    // No later punch closes the last day, so it is written here.
    if (own)
        close(open);
}

HourLineMatch matchHourLine(const std::vector<HourDay>& days, const std::set<QString>& processedDays)
{
    HourLineMatch m;
    m.marks.assign(days.size(), HourDayMark::None);
    m.attended.assign(days.size(), false);
    m.otherSheetLeave.assign(days.size(), QString());
    bool listed = false;
    for (size_t k = 0; k < days.size(); ++k) {
        const HourDay& d = days[k];
        HourDayMark& mark = m.marks[k];
        if (!d.scheduled) {
            if (!d.firstPunch.isEmpty())
                mark = HourDayMark::Overtime;
        } else {
            const int on = hhmmValue(d.planOn), off = hhmmValue(d.planOff);
            const int first = hhmmValue(d.firstPunch), last = hhmmValue(d.lastPunch);
            // One punch does not count as attendance, though it keeps the day from being marked
            // absent.
            if (d.punchCount > 1) {
                ++m.attendedDays;
                m.attended[k] = true;
                // Hours are all or nothing: a late or early day adds none, though it is attended.
                // For 20:00-08:00, punches at 19:55 and 08:05 pass as 1955 <= 2000 and 805 >= 800,
                // adding 12 hours and one night.
                if (first <= on && last >= off) {
                    m.hours += wholeShiftHours(d.planOn, d.planOff);
                    if (off < on)
                        ++m.nights;
                }
            }
            if (!d.firstPunch.isEmpty()) {
                // A single punch has no last one, which reads as 0 and so falls before any planned
                // end later than 00:00.
                if (first > on || last < off)
                    mark = HourDayMark::LateOrEarly;
            } else {
                mark = HourDayMark::Absent;
            }
            // Comes last so that it replaces a late or early mark; the attended day and its hours
            // stay counted.
            if (d.punchCount > 2)
                mark = HourDayMark::Irregular;
        }
        // Updated before the mark is replaced, and never reset within the line: with the first
        // mark on the 5th, a processed 3rd stays unmarked while a processed 6th is shown as
        // processed.
        listed = listed || mark != HourDayMark::None;
        if (listed && processedDays.count(d.dayKey))
            mark = HourDayMark::Processed;
    }
    return m;
}

namespace {
QString countText(int n)
{
    return n == 0 ? QString() : QString::number(n);
}
// Figures are added exactly: 7.3 less 7.2 hours is 0.1.
Decimal numberOf(const QString& text)
{
    return attendance::leadingDecimal(text);
}
} // namespace

void applyHourMatch(HourFigures& f, const HourLineMatch& m, const Decimal& leaveDays)
{
    // With 22 matched days and 1.5 days of leave this gives 20.5; leave beyond the matched days
    // stops at zero.
    f.attendedDays =
        m.attendedDays == 0
            ? QString()
            : attendance::plainNumber(std::max(Decimal(), Decimal::whole(m.attendedDays) - leaveDays));
    f.actualHours = countText(m.hours);
    f.nights = countText(m.nights);
    if (!f.actualHours.isEmpty() && numberOf(f.actualHours) > numberOf(f.statutory))
        f.overtime = (numberOf(f.actualHours) - numberOf(f.statutory)).toString();
    // Reads the nights just written above, so it must follow them. 22 matched days with 2 nights
    // give 20, whatever the leave.
    if (m.attendedDays != 0)
        f.lunchDays = (Decimal::whole(m.attendedDays) - numberOf(f.nights)).toString();
}

const QStringList& hourItemNames()
{
    // The order is fixed by the pointer table in hourFigure and also decides which figure wins in
    // mappedItemCells; change them together.
    static const QStringList names = {
        QStringLiteral("出勤天数"),     QStringLiteral("法定工作小时"), QStringLiteral("实际出勤小时"),
        QStringLiteral("夜班天数"),     QStringLiteral("平时加班小时"), QStringLiteral("节日加班小时"),
        QStringLiteral("午餐补贴天数"),
    };
    return names;
}

const QString* hourFigure(const HourFigures& f, const QString& name)
{
    if (name == QStringLiteral("出勤天数") || name == QStringLiteral("实际出勤天数"))
        return &f.attendedDays;
    // Indexed by position in hourItemNames. The first slot is null because the attended days were
    // answered above.
    const QString* figures[] = {nullptr,     &f.statutory,    &f.actualHours, &f.nights,
                                &f.overtime, &f.holidayHours, &f.lunchDays};
    const int i = int(hourItemNames().indexOf(name));
    // An unknown name has index -1 and gets nullptr.
    return i > 0 ? figures[i] : nullptr;
}

std::map<QString, QString> mappedItemCells(const HourFigures& f, const std::map<QString, QString>& mapping)
{
    std::map<QString, QString> cells;
    // In the order of the sheet's hour columns, so that a later column wins.
    QStringList order = hourItemNames();
    // Changes a copy, not the shared list. hourFigure knows this name as well, so the lookup below
    // never yields null.
    order.insert(1, QStringLiteral("实际出勤天数"));
    for (const QString& name : order) {
        const auto it = mapping.find(name);
        // The later figure wins even when it is empty: with nights and ordinary overtime on one
        // item, an empty overtime clears the nights.
        if (it != mapping.end())
            cells[it->second] = *hourFigure(f, name);
    }
    return cells;
}

} // namespace q::attendance
