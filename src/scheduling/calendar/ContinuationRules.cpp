#include "scheduling/calendar/ContinuationRules.h"

#include "core/Dates.h"

namespace q {

namespace {

QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// The new on and off texts of a working source day moved to the target day.
std::pair<QString, QString> moved(const RosterDay& source, const QDate& target)
{
    const QString onDate = datePart(source.onTime), offDate = datePart(source.offTime);
    const QString onClock = timePart(source.onTime), offClock = timePart(source.offTime);
    qint64 span = 0;
    const QDate on = QDate::fromString(onDate, QStringLiteral("yyyyMMdd"));
    const QDate off = QDate::fromString(offDate, QStringLiteral("yyyyMMdd"));
    if (on.isValid() && off.isValid())
        span = on.daysTo(off);
    else if (onDate == source.onTime && offClock < onClock)
        span = 1; // bare clock times of a shift that ends after midnight
    return {dayKey(target) + QLatin1Char(' ') + onClock,
            dayKey(target.addDays(span)) + QLatin1Char(' ') + offClock};
}

RosterWrite continued(const EmployeeRosterDays& e, int s, int t, bool listed)
{
    const RosterDay& source = e.days[static_cast<size_t>(s)];
    const RosterDay& shown = e.days[static_cast<size_t>(t)];
    RosterWrite w;
    w.staffNo = e.staffNo;
    w.day = e.dayDate(t);
    w.rowId = shown.rowId;
    w.loaded = shown;
    w.mustBeAbsent = shown.rowId == 0 && e.covers(t);
    if (source.onTime.isEmpty()) {
        w.rest = 1;
        if (!listed || w.rowId != 0) {
            w.on = QVariant();
            w.off = QVariant();
        }
        if (!listed) {
            w.shift = textOrNull(source.shiftCode);
            w.team = textOrNull(source.teamCode);
        }
    } else {
        const auto [on, off] = moved(source, e.date(t));
        w.rest = 0;
        w.on = QVariant(on);
        w.off = QVariant(off);
        w.shift = textOrNull(source.shiftCode);
        w.team = textOrNull(source.teamCode);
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
    out.reserve(static_cast<size_t>(n - selected - 1) * (1 + listed.size()));
    for (int t = selected + 1, k = 0; t < n; ++t, ++k) {
        const int s = point + k % length;
        out.push_back(continued(continuedEntry, s, t, false));
        for (const EmployeeRosterDays* e : listed)
            out.push_back(continued(*e, s, t, true));
    }
    return out;
}

} // namespace q
