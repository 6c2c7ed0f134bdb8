#pragma once
// Writing the per-person roster: the day save with its following days, the uniform roster of
// several employees and (ContinuationRules.h) the continuation all become a list of
// RosterWrite, one per employee and day, written by writeRosterDays in one transaction.
// No widgets; refusals come back as the text to show, database failures as DbError.
//
// The columns each action writes:
// - day save and following days: working day 上班时间, 下班时间, 班组编号 (the day's team or
//   Null), 班次代号 (or Null), 休假 0; rest day: an existing row gets Null times and shift and
//   休假 1 and keeps its team, a new row only 工号, 日期 and 休假 1;
// - uniform roster: as the day save, except that 班组编号 is never written;
// - continuation: see ContinuationRules.h.

#include "core/Db.h"
#include "scheduling/calendar/RosterDays.h"

#include <QString>
#include <optional>
#include <vector>

namespace q::scheduling {

inline const QString kOnTimeInvalid = QStringLiteral("上班时间非法");
inline const QString kOffTimeInvalid = QStringLiteral("下班时间非法");
inline const QString kOnNotBeforeOff = QStringLiteral("一天里上班时间不能大于或等于下班时间，请核对");
// The question asked when the typed times differ from the chosen shift's times.
QString specialTimesQuestion(const QString& shiftText);

// What a day panel holds.
struct DaySetting
{
    bool rest = false;
    QString onDate, onHour, onMinute;    // on date "YYYYMMDD"
    QString offDate, offHour, offMinute; // off date "YYYYMMDD"
    QString shiftText;                   // "code name"; empty: no shift
    QString teamText;                    // "code name"; blank: no team

    // The times as stored: "HH:MM", padded whatever was typed ("8:5" is "08:05"); a time that
    // is no time of day stays as typed (checkDayTimes refuses it).
    QString onTime() const;
    QString offTime() const;
};

// The checks of a working day before anything is written (none for a rest day): the on time
// and the off date and time must be real, as typed (hours and minutes of one or two digits;
// the dates "YYYYMMDD"), and the duty must end after it begins: an off date before the on date
// is refused, and on one date an on time that is not earlier than the off time, compared as
// times of day (8:00 is before 17:00).
QString checkDayTimes(const DaySetting& s);

// The following-days count as typed: the number it starts with (0 when none), rounded to
// the nearest whole number (halves to the even one).
int followingDaysCount(const QString& typed);

// One employee's day to write.
struct RosterWrite
{
    QString staffNo;
    QString day;               // "YYYYMMDD"
    qint64 rowId = 0;          // the row shown for the day; 0: insert a new row
    RosterDay loaded;          // what the calendar showed of that row
    bool mustBeAbsent = false; // the calendar showed the day without a row
    int rest = 0;
    // The columns written; an absent one is left alone by an update and to its default by an
    // insert. A null QVariant writes Null.
    std::optional<QVariant> on, off, shift, team;
};

// Writes all of them in one transaction. Before anything is written it checks that every row
// shown is still as shown and that no row has appeared on a day shown without one; when
// another user changed the roster meanwhile nothing is written and the refusal
// (kRowChangedByOtherUser or kRowDeletedByOtherUser) is returned; a write on a day whose row a
// submitted attendance sheet locks (审批 = 1) refuses the whole action with the roster
// writers' one message (RosterLocks.h). A day is never doubled (the database holds one row
// per employee and day): a write without a row of its own (a day outside the holding its grid
// row shows) updates the row the person holds on that day, and one day written twice by the
// action gets a single new row.
QString writeRosterDays(Db& db, const std::vector<RosterWrite>& writes);

// The day save of slot d0 with the panel's dates as they are, then the `following` days
// after it up to the end of the range, each with the panel's times moved to its own date
// (the off date as many days after the on date as in the panel).
std::vector<RosterWrite> daySaveWrites(const EmployeeRosterDays& e, int d0, const DaySetting& s,
                                       int following);

// The uniform roster: slot d0 and the `following` days after it (up to the end of the range)
// for each of the employees (the clicked one first), each day with its own date.
std::vector<RosterWrite> uniformWrites(const std::vector<const EmployeeRosterDays*>& employees, int d0,
                                       const DaySetting& s, int following);

} // namespace q::scheduling
