#pragma once
// The daily punch matching and evaluation engine: pure code over plain data, no database and
// no widgets. The attendance sheet window keeps one EmployeeDays per sheet row (one
// EmployeeDay per day of the attendance period, consecutive, index 0 = the period's first
// day), fills the schedules from the roster and the holidays, and hands the employee's
// punches to the engine; the engine chooses the actual on and off times of each day,
// evaluates lateness, early leave, overtime and the day state, and composes the day's match
// text. What it leaves in the EmployeeDay is what the window stores in 考勤机数据匹配信息
// (with bound values).
//
// Time texts:
//   scheduled   "YYYYMMDD HH:MM"   (a night shift's end carries the next date)
//   actual      "YYYY-MM-DD HH:MM" or empty
//   day         "YYYYMMDD"
// Rosters written by older tools hold a bare "HH:MM", and the regular day shift is stored as its
// window writes it, "HH:MM:SS": the engine dates such times in place with
// completeScheduledTimes() (the roster day; an end earlier than the start the next day) and
// writes every time of day "HH:MM" (core minuteOfDay reads both forms), so the stored result
// carries the completed texts.
//
// A scheduled or actual text that is not a valid date and time is refused with
// DayDataError, whose text names the value.

#include "core/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <stdexcept>
#include <vector>

namespace q::attendance {

// 考勤情况, the day state.
enum DayStateValue : int {
    kDayNormal = 0,          // nothing to report (also a day without schedule and without overtime)
    kDayLateOrEarly = 1,     // late arrival or early leave beyond the tolerance
    kDayOvertime = 2,        // overtime of more than zero hours
    kDayNoPunch = 3,         // scheduled, no actual time at all
    kDayOnePunchMissing = 4, // scheduled, exactly one of the two actual times
};

// Whether the day is listed among the non-working days of the month (年度假期设置).
enum HolidayKindValue : int {
    kWorkingDay = 0,
    kPublicHoliday = 1, // 类型 "国定假日"
    kOtherRestDay = 2,  // any other type ("双休日")
};

inline const QString kOvertimeWeekday = QStringLiteral("平时加班");
inline const QString kOvertimeRestDay = QStringLiteral("双休日加班");
inline const QString kOvertimePublicHoliday = QStringLiteral("国定假加班");

// The department's tolerances (考勤上下班时间区间设置), all held in minutes.
struct PunchTolerances
{
    double lateGraceMinutes = 0;       // 迟到 (minutes)
    double earlyLeaveGraceMinutes = 0; // 早退 (minutes)
    double earlyArrivalMinutes = 0;    // 早到 (stored in hours)
    double lateLeaveMinutes = 0;       // 晚退 (stored in hours)

    // From the stored values: 迟到 and 早退 in minutes, 早到 and 晚退 in hours.
    static PunchTolerances fromStored(double late, double earlyLeave, double earlyArrivalHours,
                                      double lateLeaveHours)
    {
        return {late, earlyLeave, earlyArrivalHours * 60.0, lateLeaveHours * 60.0};
    }
};

// One employee-day of the working set. The schedule fields come from the roster and the
// holidays; the others are the day's result, loaded from 考勤机数据匹配信息 or written by the
// engine.
struct EmployeeDay
{
    // Schedule.
    QString dayText;      // "YYYYMMDD"
    QString scheduledOn;  // "YYYYMMDD HH:MM", empty when the day has no scheduled work
    QString scheduledOff; // likewise
    int holidayKind = kWorkingDay;
    // The sheet's line holds the day (its membership runs then and the employee had not left);
    // a day it does not hold belongs to another sheet or to none: it is neither scheduled nor
    // matched here.
    bool held = true;

    // Result.
    QString actualOn;  // "YYYY-MM-DD HH:MM" or empty
    QString actualOff; // likewise
    bool nightShift = false;
    int punchCount = 0;           // 考勤次数
    double lateMinutes = 0;       // beyond the tolerance; not stored, 0 after a reload
    double earlyLeaveMinutes = 0; // likewise
    Decimal overtimeHours;        // 加班时数, two decimals
    QString overtimeType;         // 加班类型: one of the kOvertime* texts or empty
    int dayState = kDayNormal;    // 考勤情况
    QString matchText;            // 匹配情况

    // Stored row.
    qint64 resultId = 0;    // ID of the day's row in 考勤机数据匹配信息; 0 while it has none
    bool processed = false; // 已处理

    bool scheduled() const { return !scheduledOn.isEmpty() && !scheduledOff.isEmpty(); }
};

using EmployeeDays = std::vector<EmployeeDay>;

// A scheduled or actual time the engine cannot read.
class DayDataError : public std::runtime_error
{
public:
    explicit DayDataError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }

private:
    QString text_;
};

// ---- Schedules --------------------------------------------------------------------------

struct ScheduledTimes
{
    QString on, off;
};

// Completes a roster row's times for the roster day `dayText`: "YYYYMMDD HH:MM" stays as it
// is; a bare "HH:MM" takes the roster day's date, and a bare end earlier than the start the
// next day's. A time of day stored with seconds ("08:00:00", bare or dated) is written
// "HH:MM". Empty stays empty (a day without scheduled work).
ScheduledTimes completeScheduledTimes(const QString& dayText, const QString& on, const QString& off);

// The shift ends on a later date than it starts (夜班): both times present and the end's date
// part greater than the start's.
bool isNightShift(const QString& scheduledOn, const QString& scheduledOff);

// ---- Matching run ----------------------------------------------------------------------

// Which days a matching run takes (the run's options, by their order on the panel).
enum class MatchScope : int {
    All = 0,         // every day up to yesterday, also days already matched or processed
    Unmatched = 1,   // only days without a stored result
    Unprocessed = 2, // only days not yet processed, matched or not
};

// A day after the period into which a night shift of the period's last days runs.
struct DayAfterPeriod
{
    QString dayText;                // "YYYYMMDD"
    std::vector<QDateTime> punches; // the employee's punches of that day (each minute counts once)
    QString scheduledOn;            // that day's roster start ("YYYYMMDD HH:MM"), empty when none
};

// What the matching needs besides the working set, for one employee.
struct EmployeeMatchInput
{
    // The employee's punches of the period, in any order; seconds are cut and punches in the
    // same minute count once. Punches outside the period's days are ignored.
    std::vector<QDateTime> punches;
    // The scheduled end ("YYYYMMDD HH:MM") of a shift that began before the period and ends on
    // its first day; empty when there is none.
    QString offCarriedIntoPeriod;
    // The days after the period named by daysNeededAfterPeriod(), with their punches and
    // roster start.
    std::vector<DayAfterPeriod> daysAfterPeriod;
};

// The days after the period ("YYYYMMDD", ascending, each once) on which night shifts of
// `days` end: the caller reads their punches and roster start into daysAfterPeriod.
std::vector<QString> daysNeededAfterPeriod(const EmployeeDays& days);

// Matches and evaluates the employee's held days that the scope takes, from the period's first
// day up to the day before `today`, in place; returns the indexes of the days it evaluated, in
// ascending order: each is to be stored (an update of its row when resultId is set, else an
// insert).
std::vector<int> matchEmployeeDays(EmployeeDays& days, const EmployeeMatchInput& input, MatchScope scope,
                                   const PunchTolerances& tolerances, const QDate& today);

// Chooses the actual on and off times, the night flag and the punch count of day `index` from
// the employee's punches (the first step of matching one day; matchEmployeeDays calls it).
// `carriedOff` is the scheduled end of an earlier shift that ends on this day, or empty.
// A shift followed by no shift on the day it ends is closed by its punches up to the scheduled
// end and after it within the late-leave tolerance (or, when there is none, by the first punch
// of that day); the later punches of that day are the day's own.
void chooseActualTimes(EmployeeDays& days, int index, const QString& carriedOff,
                       const EmployeeMatchInput& input, const PunchTolerances& tolerances);

// ---- Evaluation ------------------------------------------------------------------------

// Evaluates one day from its schedule and actual times (after the matching, or after the
// clerk specified the times by hand): lateness, early leave, overtime hours and type, day
// state and match text. Returns false, with the day evaluated all the same, when the day lies
// after `today`: such a day is not stored.
bool evaluateDay(EmployeeDay& day, const PunchTolerances& tolerances, const QDate& today);

// 匹配情况: the day's match description from its evaluated fields ("正常" when nothing to say).
QString matchDescription(const EmployeeDay& day);

} // namespace q::attendance
