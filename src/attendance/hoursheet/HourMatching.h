#pragma once
// The hour sheet's matching engine: pure code over plain data, no database and no widgets.
// The hour-sheet window keeps one HourLineDays per sheet line (one HourDay per day of the
// sheet period, in date order), fills the schedules from the roster or the regular day
// shift, hands the punches of the period to assignHourPunches() and turns each line's days
// into the sheet's hour figures with matchHourLine() and applyHourMatch().
//
// Time texts are "HH:MM" (24-hour; "HH:MM:SS" as the setting windows store it means the same,
// core minuteOfDay) and are compared by their HHMM value (08:30 -> 830, an empty text -> 0);
// day keys are "YYYYMMDD".

#include "core/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <vector>

namespace q::attendance {

// The period of the hour sheet of the month that `month` lies in, from the global cut-off
// day D: the calendar month when D is 0, else from the day after day D of the previous month
// to day D of the month. A D beyond a month's last day stands for that last day, so that the
// periods of consecutive months neither overlap nor leave a gap.
struct HourSheetPeriod
{
    QDate first, last;
    int days() const { return int(first.daysTo(last)) + 1; }
    QStringList dayKeys() const; // "YYYYMMDD" of every day, in order
};
HourSheetPeriod hourSheetPeriod(int cutoffDay, const QDate& month);

// "HH:MM" (or "HH:MM:SS") read as the number HHMM, seconds cut; 0 for an empty or unreadable
// text.
int hhmmValue(const QString& time);
// The hour boundaries passed by a shift from `on` to `off` (minutes ignored; an end earlier
// than the start lies on the next day): 08:30-17:00 -> 9, 20:00-08:00 -> 12.
int wholeShiftHours(const QString& on, const QString& off);

// One day of one sheet line.
struct HourDay
{
    QString dayKey; // "YYYYMMDD"
    bool held = false; // the line's memberships hold the day (attendance/setup/SheetDays.h)
    bool scheduled = false;
    QString planOn; // "HH:MM" as stored, empty when not scheduled
    QString planOff;
    int punchCount = 0;
    QString firstPunch; // "HH:MM"
    QString lastPunch;  // "HH:MM", empty when the day has one punch
    bool nightShift() const { return hhmmValue(planOff) < hhmmValue(planOn); }
};

struct HourLineDays
{
    QString staffNo;
    std::vector<HourDay> days; // the period's days, in order
    // Whether the line has a schedule in the period: the regular day shift, or a roster that gives
    // its employee a working day somewhere in the period, on the line's days or not.
    bool rostered = false;
};

struct HourPunch
{
    QString staffNo;
    QDateTime time;
};

// Places every punch on a day of a line of its employee. Punches are taken per employee in
// time order: the punches of one day make one day's first and last punch and count; a punch
// on the morning after a night shift (planned end earlier than planned start) joins the day
// before. An employee on several lines gets each day on the first of his lines on which the
// day is scheduled, or on his first line when none schedules it. Punches of a staff number
// without a line and days outside the lines' period are dropped. Earlier punch figures of the
// lines are cleared first.
void assignHourPunches(std::vector<HourLineDays>& lines, std::vector<HourPunch> punches);

// Which line keeps each day of an employee on several lines (two posts of the type at once): the
// first of his lines that schedules it, else the first of them that holds it, as the punches of
// the day go (assignHourPunches). Per line, per day: whether the line keeps the day. A line
// counts among its working days and takes the day entries of the days it keeps only, so that an
// employee's lines add up to his month once. A line alone keeps every day it holds.
std::vector<std::vector<bool>> hourDayKeepers(const std::vector<HourLineDays>& lines);

// The mark of a day of the day grid.
enum class HourDayMark {
    None,
    LateOrEarly, // "迟到或早退："
    Absent,      // "未进："
    Overtime,    // "加班(顶班、调班)："  a punch on a day that is not scheduled
    Irregular,   // "不正常考勤："        more than two punches on a scheduled day
    Processed,   // "已处理："            a day result is stored for the day
};

struct HourLineMatch
{
    int attendedDays = 0;           // scheduled days with at least two punches
    int hours = 0;                  // whole scheduled hours of the punctual days
    int nights = 0;                 // punctual night shifts
    std::vector<HourDayMark> marks; // one per day
    std::vector<bool> attended;     // one per day: counted among attendedDays
    // One per day: the note of the leave another type's sheet booked for the employee that day
    // (his other post was absent then), empty when none. Such a day is processed there: this
    // line shows it and books it no second time.
    std::vector<QString> otherSheetLeave;
    bool listed() const;            // some day is marked: the line gets a row in the day grid
};

// Matches one line. `processedDays` holds the day keys with a stored day result; such a day is
// marked processed once the line has a mark on it or on an earlier day.
HourLineMatch matchHourLine(const std::vector<HourDay>& days, const std::set<QString>& processedDays);

// The hour figures of a sheet line as the sheet grid shows them (texts, empty = nothing).
struct HourFigures
{
    QString attendedDays; // 出勤天数
    QString statutory;    // 法定工作小时
    QString actualHours;  // 实际出勤小时
    QString nights;       // 夜班天数
    QString overtime;     // 平时加班小时
    QString holidayHours; // 节日加班小时
    QString lunchDays;    // 午餐补贴天数
};

// Writes a match into the figures: the attended days, hours and nights (empty when 0); the
// ordinary overtime when the hours exceed the statutory hours; the lunch-allowance days (the
// attended days less the nights) when some day was attended. Otherwise the overtime and
// lunch-allowance figures keep what they held.
//
// `leaveDays` is the leave stored for the attended days, in days (the deducting items entered
// on them, as the sheet counts them): the days attended are the matched days less it, so that a
// match never drops the leave the line's cells still show. Leave of a day the matching did not
// count is not taken off again. The lunch-allowance days are the matched days (he was there).
void applyHourMatch(HourFigures& figures, const HourLineMatch& match, const Decimal& leaveDays = Decimal());

// The hour item names of the figures, in order, as the mapping settings name them.
const QStringList& hourItemNames();
// The figure of an hour item name ("实际出勤天数" and the heading "出勤天数" both name the
// attended days); nullptr for an unknown name.
const QString* hourFigure(const HourFigures& figures, const QString& hourItemName);
// The item cells the mapped figures fill: attendance item code -> the figure's text, from the
// mapping hour item name -> item code. A figure mapped twice fills each item; when two hour
// items map to one item the later one wins.
std::map<QString, QString> mappedItemCells(const HourFigures& figures,
                                           const std::map<QString, QString>& hourItemToItemCode);

} // namespace q::attendance
