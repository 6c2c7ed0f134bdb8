#include "scheduling/calendar/ContinuationRules.h"

#include "core/Dates.h"

#include <unordered_map>
#include <vector>

namespace q::scheduling {

namespace {

QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// The "YYYYMMDD" texts of the days written, and their "YYYYMMDD hh:mm" times, each made once:
// a year's continuation of fifty employees names every day fifty times or more, mostly at the
// same few clock times.
class DayKeys
{
public:
    const QString& of(const QDate& d)
    {
        auto it = keys_.find(d.toJulianDay());
        if (it == keys_.end())
            it = keys_.emplace(d.toJulianDay(), dayKey(d)).first;
        return it->second;
    }
    // The time `clock` on day d; valid until the next call.
    const QString& at(const QDate& d, const QString& clock)
    {
        std::vector<std::pair<QString, QString>>& times = times_[d.toJulianDay()];
        for (const auto& [c, t] : times)
            if (c == clock)
                return t;
        return times.emplace_back(clock, of(d) + QLatin1Char(' ') + clock).second;
    }

private:
    std::unordered_map<qint64, QString> keys_;
    std::unordered_map<qint64, std::vector<std::pair<QString, QString>>> times_; // day -> clock, time
};

// A day of the stretch as every later day takes it over, worked out once per employee: a
// working day's clock times and the whole days from its on date to its off date.
struct Source
{
    bool working;
    QString onClock, offClock;
    qint64 span = 0;
    QVariant shift, team;
};

Source sourceOf(const RosterDay& day)
{
    Source s{!day.onTime.isEmpty(), {}, {}, 0, textOrNull(day.shiftCode), textOrNull(day.teamCode)};
    if (!s.working)
        return s;
    const QString onDate = datePart(day.onTime), offDate = datePart(day.offTime);
    s.onClock = timePart(day.onTime);
    s.offClock = timePart(day.offTime);
    const QDate on = dateOfDayKey(onDate);
    const QDate off = dateOfDayKey(offDate);
    if (on.isValid() && off.isValid())
        s.span = on.daysTo(off);
    else if (onDate == day.onTime && s.offClock < s.onClock)
        s.span = 1; // bare clock times of a shift that ends after midnight
    return s;
}

RosterWrite continued(const EmployeeRosterDays& e, const Source& source, int t, bool listed, DayKeys& keys)
{
    const RosterDay& shown = e.days[static_cast<size_t>(t)];
    const QDate target = e.date(t);
    RosterWrite w;
    w.staffNo = e.staffNo;
    w.day = keys.of(target);
    w.rowId = shown.rowId;
    w.loaded = shown;
    w.mustBeAbsent = shown.rowId == 0 && e.covers(t);
    if (!source.working) {
        w.rest = 1;
        if (!listed || w.rowId != 0) {
            w.on = QVariant();
            w.off = QVariant();
        }
        if (!listed) {
            w.shift = source.shift;
            w.team = source.team;
        }
    } else {
        w.rest = 0;
        w.on = QVariant(keys.at(target, source.onClock));
        w.off = QVariant(keys.at(target.addDays(source.span), source.offClock));
        w.shift = source.shift;
        w.team = source.team;
    }
    return w;
}

} // namespace

std::vector<RosterWrite> continuationWrites(const EmployeeRosterDays& continuedEntry,
                                            const std::vector<const EmployeeRosterDays*>& listed, int point,
                                            int selected)
{
    std::vector<RosterWrite> out;
    const int n = static_cast<int>(continuedEntry.days.size());
    if (point < 0 || point >= selected || selected >= n)
        return out;
    const int length = selected - point + 1;
    // The stretch of each employee: the continued one first, then the others in their order.
    std::vector<const EmployeeRosterDays*> entries{&continuedEntry};
    entries.insert(entries.end(), listed.begin(), listed.end());
    std::vector<std::vector<Source>> stretches;
    stretches.reserve(entries.size());
    for (const EmployeeRosterDays* e : entries) {
        std::vector<Source>& stretch = stretches.emplace_back();
        for (int s = point; s <= selected; ++s)
            stretch.push_back(sourceOf(e->days[static_cast<size_t>(s)]));
    }
    DayKeys keys;
    out.reserve(static_cast<size_t>(n - selected - 1) * entries.size());
    for (int t = selected + 1, k = 0; t < n; ++t, ++k)
        for (size_t i = 0; i < entries.size(); ++i)
            out.push_back(
                continued(*entries[i], stretches[i][static_cast<size_t>(k % length)], t, i > 0, keys));
    return out;
}

} // namespace q::scheduling
