#include "attendance/daysheet/DayMatching.h"

#include "core/Dates.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace q::attendance {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

[[noreturn]] void refuse(const QString& what, const QString& value)
{
    throw DayDataError(QStringLiteral("%1格式不正确：%2").arg(what, value));
}

// A stored time of day ("HH:MM" or "HH:MM:SS") → minutes of the day, -1 when the text is not
// such a time.
int minuteOf(QStringView s)
{
    return minuteOfDay(s);
}

// Texts are composed by hand: a matching run writes tens of thousands of them.
void putDigits(char* out, int value, int count)
{
    for (int i = count - 1; i >= 0; --i, value /= 10)
        out[i] = char('0' + value % 10);
}

QString dayText(const QDate& d)
{
    char buf[8];
    putDigits(buf, d.year(), 4);
    putDigits(buf + 4, d.month(), 2);
    putDigits(buf + 6, d.day(), 2);
    return QString::fromLatin1(buf, 8);
}

// An actual time "YYYY-MM-DD HH:MM".
QString actualText(const QDate& d, int minute)
{
    char buf[16] = {0, 0, 0, 0, '-', 0, 0, '-', 0, 0, ' ', 0, 0, ':', 0, 0};
    putDigits(buf, d.year(), 4);
    putDigits(buf + 5, d.month(), 2);
    putDigits(buf + 8, d.day(), 2);
    putDigits(buf + 11, minute / 60, 2);
    putDigits(buf + 14, minute % 60, 2);
    return QString::fromLatin1(buf, 16);
}

qint64 absoluteMinute(const QDate& d, int minute)
{
    return d.toJulianDay() * 1440 + minute;
}

// A scheduled text split into its date and its time.
struct Moment
{
    QDate date;
    int minute = 0;
    QString datePart; // the text before the blank
    qint64 absolute() const { return absoluteMinute(date, minute); }
};

Moment scheduledMoment(const QString& s)
{
    const int blank = s.indexOf(u' ');
    Moment m;
    if (blank == 8) {
        m.datePart = s.left(8);
        m.date = dateOfDayKey(m.datePart);
        m.minute = minuteOf(QStringView(s).mid(9));
    }
    if (!m.date.isValid() || m.minute < 0)
        refuse(QStringLiteral("排班时间"), s);
    return m;
}

qint64 actualMinute(const QString& s)
{
    if (s.size() >= 16 && s.at(4) == u'-' && s.at(7) == u'-' && s.at(10) == u' ') {
        const int y = digitsAt(s, 0, 4), mo = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
        const QDate date = y < 0 || mo < 0 || d < 0 ? QDate() : QDate(y, mo, d);
        const int minute = minuteOf(QStringView(s).mid(11));
        if (date.isValid() && minute >= 0)
            return absoluteMinute(date, minute);
    }
    refuse(QStringLiteral("实际上下班时间"), s);
}

bool isBareTime(const QString& s)
{
    return !s.isEmpty() && !s.contains(u' ');
}

// Already "YYYYMMDD HH:MM" (or empty): nothing to complete. Most days of a run are.
bool isCompleted(const QString& s)
{
    return s.isEmpty() || (s.size() == 14 && s.at(8) == u' ' && s.at(11) == u':');
}

// Dates a roster day's bare times and writes every time as "HH:MM", in place.
void completeSchedule(EmployeeDay& d)
{
    if (!isCompleted(d.scheduledOn) || !isCompleted(d.scheduledOff)) {
        const ScheduledTimes t = completeScheduledTimes(d.dayText, d.scheduledOn, d.scheduledOff);
        d.scheduledOn = t.on;
        d.scheduledOff = t.off;
    }
}

// The employee's punches laid out by day of the period: minutes of the day, ascending, each
// minute once.
struct PunchGrid
{
    QDate first;
    std::vector<std::vector<int>> days;
    bool any = false; // a punch anywhere in the period

    PunchGrid(const EmployeeDays& period, const std::vector<QDateTime>& punches) : days(period.size())
    {
        if (period.empty())
            return;
        first = dateOfDayKey(period.front().dayText);
        if (!first.isValid())
            refuse(QStringLiteral("日期"), period.front().dayText);
        for (const QDateTime& p : punches) {
            const qint64 k = first.daysTo(p.date());
            if (k < 0 || k >= qint64(days.size()))
                continue;
            days[size_t(k)].push_back(p.time().hour() * 60 + p.time().minute());
        }
        for (auto& d : days) {
            std::sort(d.begin(), d.end());
            d.erase(std::unique(d.begin(), d.end()), d.end());
            any = any || !d.empty();
        }
    }
};

std::vector<int> minutesOfDay(const std::vector<QDateTime>& punches)
{
    std::vector<int> out;
    out.reserve(punches.size());
    for (const QDateTime& p : punches)
        out.push_back(p.time().hour() * 60 + p.time().minute());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

int timePartMinute(const QString& scheduled)
{
    const int blank = scheduled.indexOf(u' ');
    const int m = minuteOf(blank < 0 ? scheduled : scheduled.mid(blank + 1));
    if (m < 0)
        refuse(QStringLiteral("排班时间"), scheduled);
    return m;
}

// How many of the punches (minutes of the day, ascending) of the day on which a shift ends,
// with no shift following on that day, close it: every punch up to the scheduled end and after
// it within the late-leave tolerance; when there is none, the first punch (the shift ran on past
// the tolerance). The punches after those are the day's own. The shift's off choice and the
// next day's on choice both count with this, so no punch counts for both days.
int punchesClosingShift(const std::vector<int>& punches, int end, const PunchTolerances& tol)
{
    int n = 0;
    while (n < int(punches.size()) && punches[size_t(n)] <= end + tol.lateLeaveMinutes)
        ++n;
    return n == 0 && !punches.empty() ? 1 : n;
}

void choose(EmployeeDays& days, int index, QString carriedOff, const PunchGrid& grid,
            const std::vector<DayAfterPeriod>& after, const PunchTolerances& tol)
{
    EmployeeDay& d = days[size_t(index)];
    const QDate date = dateOfDayKey(d.dayText);
    if (!date.isValid())
        refuse(QStringLiteral("日期"), d.dayText);
    if (!carriedOff.isEmpty() && carriedOff.section(u' ', 0, 0) != d.dayText)
        carriedOff.clear(); // the earlier shift does not end on this day
    const bool hasCarried = !carriedOff.isEmpty();
    const int carried = hasCarried ? timePartMinute(carriedOff) : 0;

    const bool scheduled = d.scheduled();
    Moment on, off;
    if (scheduled) {
        on = scheduledMoment(d.scheduledOn);
        off = scheduledMoment(d.scheduledOff);
    }
    const bool sameDates = on.datePart == off.datePart; // also on an unscheduled day

    const std::vector<int> none;
    std::vector<int> afterPeriod; // the punches of a day after the period
    const std::vector<int>& today = grid.days[size_t(index)];
    int a = 0, b = 0; // rows (1-based) of the punches taken as on and off; 0 = none
    bool night = false;
    std::optional<int> onPunch;  // minute of the day of the actual on
    std::optional<int> offPunch; // minute of the off-date of the actual off
    QDate offDate = scheduled ? off.date : date;

    if (!grid.any) {
        // No punch in the whole period: nothing to choose.
    } else if (scheduled) {
        // The actual on.
        if (!today.empty()) {
            if (!hasCarried) {
                onPunch = today.front();
                a = 1;
            } else if (carried == on.minute) {
                // A shift that begins when the previous one ends: the punch nearest the
                // change-over, the earlier of two equally near.
                int best = today.front();
                for (int p : today)
                    if (std::abs(p - carried) < std::abs(best - carried))
                        best = p;
                onPunch = best;
            } else {
                for (size_t r = 0; r < today.size(); ++r) {
                    const int p = today[r];
                    if (p < carried)
                        continue; // closes the ending shift
                    if (p >= on.minute || std::abs(p - on.minute) <= std::abs(carried - p)) {
                        onPunch = p;
                        a = int(r) + 1;
                        break;
                    }
                }
            }
        }
        // The off candidates and the next start.
        const std::vector<int>* candidates = &none;
        QString nextStart;
        if (sameDates) {
            // Punches the on-choice gave to a shift that ends this day are not this shift's:
            // when all of them went there, the day has no off either.
            const bool allClosedEarlierShift = hasCarried && carried != on.minute && !onPunch;
            candidates = allClosedEarlierShift ? &none : &today;
        } else {
            night = true;
            if (off.datePart > days.back().dayText) {
                for (const DayAfterPeriod& x : after)
                    if (x.dayText == off.datePart) {
                        afterPeriod = minutesOfDay(x.punches);
                        nextStart = x.scheduledOn;
                        break;
                    }
                candidates = &afterPeriod;
            } else {
                // The off-date among the days from this one on; an end before the start has
                // no candidates.
                for (size_t c = size_t(index); c < days.size(); ++c)
                    if (days[c].dayText == off.datePart) {
                        candidates = &grid.days[c];
                        nextStart = days[c].scheduledOn;
                        break;
                    }
            }
        }
        // The actual off.
        const int n = int(candidates->size());
        if (!nextStart.isEmpty()) {
            const int nextOn = timePartMinute(nextStart);
            for (int k = 0; k < n; ++k) {
                const int p = (*candidates)[size_t(k)];
                if (p <= off.minute || std::abs(p - nextOn) > std::abs(p - off.minute))
                    b = k + 1;
                else
                    break; // as near or nearer to the next start: it belongs to that shift
            }
        } else if (night) {
            // No shift follows on the off-date: the punch that closes the night shift ends it;
            // the later ones belong to that day.
            b = punchesClosingShift(*candidates, off.minute, tol);
        } else {
            b = n; // a day shift ends with the day's last punch
        }
        if (b > 0)
            offPunch = (*candidates)[size_t(b - 1)];
    } else {
        // A day without schedule.
        offDate = date;
        if (hasCarried) {
            // The punches that closed the shift ending this day are not this day's.
            const size_t r = size_t(punchesClosingShift(today, carried, tol));
            if (r < today.size()) {
                onPunch = today[r];
                a = int(r) + 1;
            }
        } else if (!today.empty()) {
            onPunch = today.front();
        }
        if (onPunch) {
            offPunch = today.back();
            b = int(today.size());
            if (*offPunch == *onPunch) {
                onPunch.reset();
                offPunch.reset();
            }
        }
    }

    d.actualOn = onPunch ? actualText(date, *onPunch) : QString();
    d.actualOff = offPunch ? actualText(offDate, *offPunch) : QString();

    // One punch taken for both ends.
    if (!d.actualOn.isEmpty() && d.actualOn == d.actualOff) {
        if (scheduled) {
            const qint64 actual = absoluteMinute(date, *onPunch);
            if (std::abs(actual - on.absolute()) < std::abs(actual - off.absolute()))
                d.actualOff.clear();
            else
                d.actualOn.clear();
        } else {
            d.actualOff.clear();
        }
    }

    if (sameDates) {
        if (a != 0 && b != 0)
            d.punchCount = b - a + 1;
    } else {
        const int k = (a == 0 || !grid.any) ? 0 : int(today.size()) - a + 1;
        d.punchCount = k + b;
    }
    d.nightShift = night;
}

double twoDecimals(double v)
{
    return std::round(v * 100.0 + (v >= 0 ? 1e-9 : -1e-9)) / 100.0;
}

QString plainNumber(double v)
{
    QString s = QString::number(v, 'f', 6);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

} // namespace

namespace {

// A dated time "YYYYMMDD <time of day>" with its time written "HH:MM"; unchanged when its time
// cannot be read, so that the engine refuses it by its stored text.
QString withClockTime(const QString& dated)
{
    const int blank = dated.indexOf(u' ');
    if (blank < 0)
        return dated;
    const QString clock = q::clockText(QStringView(dated).mid(blank + 1));
    return clock.isEmpty() ? dated : dated.left(blank + 1) + clock;
}

} // namespace

ScheduledTimes completeScheduledTimes(const QString& day, const QString& on, const QString& off)
{
    ScheduledTimes t{on.trimmed(), off.trimmed()};
    const QDate date = dateOfDayKey(day);
    if (!date.isValid())
        return t;
    const bool bareOn = isBareTime(t.on), bareOff = isBareTime(t.off);
    // Times of day are read in every form they are stored in ("HH:MM", the setting windows'
    // "HH:MM:SS") and written "HH:MM"; one that cannot be read stays as it is.
    const auto clock = [](const QString& time) {
        const QString c = q::clockText(time);
        return c.isEmpty() ? time : c;
    };
    if (bareOn)
        t.on = day + u' ' + clock(t.on);
    else
        t.on = withClockTime(t.on);
    if (bareOff) {
        // A bare end earlier than a bare start ends the next morning.
        const int onMinute = minuteOf(t.on.mid(9)), offMinute = minuteOf(t.off);
        const bool nextDay = bareOn && onMinute >= 0 && offMinute >= 0 && offMinute < onMinute;
        t.off = dayText(nextDay ? date.addDays(1) : date) + u' ' + clock(t.off);
    } else {
        t.off = withClockTime(t.off);
    }
    return t;
}

bool isNightShift(const QString& scheduledOn, const QString& scheduledOff)
{
    if (scheduledOn.isEmpty() || scheduledOff.isEmpty())
        return false;
    // The day parts ("YYYYMMDD" before the blank), compared in place: a month's roster asks this
    // of every scheduled day.
    const auto dayPart = [](const QString& s) {
        const qsizetype blank = s.indexOf(u' ');
        return QStringView(s).left(blank < 0 ? s.size() : blank);
    };
    return dayPart(scheduledOff) > dayPart(scheduledOn);
}

std::vector<QString> daysNeededAfterPeriod(const EmployeeDays& days)
{
    std::vector<QString> out;
    if (days.empty())
        return out;
    const QString last = days.back().dayText;
    // The date part of a completed time ("yyyyMMdd HH:mm"), or all of it.
    const auto dateOf = [](const QString& t) { return QStringView(t).left(t.indexOf(u' ')); };
    for (const EmployeeDay& d : days) {
        ScheduledTimes t{d.scheduledOn, d.scheduledOff};
        if (!isCompleted(t.on) || !isCompleted(t.off))
            t = completeScheduledTimes(d.dayText, t.on, t.off);
        if (t.on.isEmpty() || t.off.isEmpty())
            continue;
        const QStringView offDate = dateOf(t.off);
        if (offDate != dateOf(t.on) && offDate > QStringView(last))
            out.push_back(offDate.toString());
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void chooseActualTimes(EmployeeDays& days, int index, const QString& carriedOff,
                       const EmployeeMatchInput& input, const PunchTolerances& tolerances)
{
    for (EmployeeDay& d : days)
        completeSchedule(d);
    choose(days, index, carriedOff, PunchGrid(days, input.punches), input.daysAfterPeriod, tolerances);
}

std::vector<int> matchEmployeeDays(EmployeeDays& days, const EmployeeMatchInput& input, MatchScope scope,
                                   const PunchTolerances& tolerances, const QDate& today)
{
    std::vector<int> matched;
    for (EmployeeDay& d : days)
        completeSchedule(d);
    const PunchGrid grid(days, input.punches);
    const QString yesterday = dayText(today.addDays(-1));
    for (int i = 0; i < int(days.size()); ++i) {
        EmployeeDay& d = days[size_t(i)];
        if (d.dayText > yesterday)
            break;
        if (!d.held || (scope == MatchScope::Unmatched && d.resultId != 0) ||
            (scope == MatchScope::Unprocessed && d.processed))
            continue;
        const QString carried = i == 0 ? input.offCarriedIntoPeriod : days[size_t(i - 1)].scheduledOff;
        choose(days, i, carried, grid, input.daysAfterPeriod, tolerances);
        evaluateDay(d, tolerances, today);
        matched.push_back(i);
    }
    return matched;
}

bool evaluateDay(EmployeeDay& d, const PunchTolerances& tol, const QDate& today)
{
    completeSchedule(d);
    // Every value the evaluation speaks of starts afresh, so that nothing of an earlier
    // evaluation of the day survives in the stored row or the match text.
    d.lateMinutes = 0;
    d.earlyLeaveMinutes = 0;
    d.overtimeHours = Decimal();
    d.overtimeType.clear();

    int state = kDayNormal;
    double overtime = 0; // minutes
    const bool scheduled = d.scheduled();
    if (d.actualOn.isEmpty() && d.actualOff.isEmpty()) {
        state = scheduled ? kDayNoPunch : kDayNormal;
    } else {
        std::optional<qint64> on, off;
        if (!d.actualOn.isEmpty())
            on = actualMinute(d.actualOn);
        if (!d.actualOff.isEmpty())
            off = actualMinute(d.actualOff);
        if (scheduled) {
            const qint64 start = scheduledMoment(d.scheduledOn).absolute();
            const qint64 end = scheduledMoment(d.scheduledOff).absolute();
            if (on) {
                const double x = double(*on - start) - tol.lateGraceMinutes;
                if (x > 0) {
                    state = kDayLateOrEarly;
                    d.lateMinutes = x;
                }
            }
            if (off) {
                const double x = double(end - *off) - tol.earlyLeaveGraceMinutes;
                if (x > 0) {
                    state = kDayLateOrEarly;
                    d.earlyLeaveMinutes = x;
                }
            }
            if (d.holidayKind == kPublicHoliday) {
                // Every minute of a public holiday counts, the scheduled time standing in for a
                // missing punch.
                d.overtimeType = kOvertimePublicHoliday;
                overtime = double(off.value_or(end) - on.value_or(start));
            } else {
                if (on) {
                    const double x = double(start - *on) - tol.earlyArrivalMinutes;
                    if (x > 0)
                        overtime = x;
                }
                if (off) {
                    const double x = double(*off - end) - tol.lateLeaveMinutes;
                    if (x > 0)
                        overtime += x;
                }
                if (overtime > 0)
                    d.overtimeType = kOvertimeWeekday;
            }
        } else {
            if (on && off)
                overtime = double(*off - *on);
            d.overtimeType = d.holidayKind == kPublicHoliday ? kOvertimePublicHoliday : kOvertimeRestDay;
        }
        if (overtime > 0) {
            state = kDayOvertime;
            d.overtimeHours = Decimal::fromDouble(twoDecimals(overtime / 60.0)).value_or(Decimal());
        }
        if (!(on && off) && scheduled)
            state = kDayOnePunchMissing;
    }
    d.dayState = state;
    d.matchText = matchDescription(d);
    return d.dayText <= dayText(today);
}

QString matchDescription(const EmployeeDay& d)
{
    QString t;
    if (!d.overtimeHours.isZero())
        t = d.overtimeType + QStringLiteral(" 加班时间：") + d.overtimeHours.toString(2) +
            QStringLiteral(" 小时 ") + kCrLf;
    if (d.lateMinutes != 0)
        t += QStringLiteral("迟到：") + plainNumber(d.lateMinutes) + QStringLiteral(" 分钟 ") + kCrLf;
    if (d.earlyLeaveMinutes != 0)
        t += QStringLiteral("早退：") + plainNumber(d.earlyLeaveMinutes) + QStringLiteral(" 分钟 ") + kCrLf;
    const bool scheduled = d.scheduled();
    if (d.actualOn.isEmpty() && d.actualOff.isEmpty() && scheduled)
        t += QStringLiteral("当天没有考勤记录") + kCrLf;
    else if (scheduled && (d.actualOn.isEmpty() != d.actualOff.isEmpty()))
        t += QStringLiteral("当天考勤记录不正常") + kCrLf;
    if (d.nightShift)
        t += QStringLiteral("是夜班");
    return t.isEmpty() ? QStringLiteral("正常") : t;
}

} // namespace q::attendance
