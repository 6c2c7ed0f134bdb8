#pragma once
// Which sheet holds a membership on a day: the one answer the day sheet, the hour sheet, the
// register, the roster viewer and the post moves all take, so that every day of an employee
// in a chain of memberships (one post after another) stands on exactly one sheet.
//
// - A type's sheet of a month covers the days of its period: the calendar month, or with the
//   type's cut-off day D the days after day D of the month before up to day D of the month.
//   Consecutive periods of one type tile the calendar.
// - A membership (员工考勤部门设置) holds the days from its 设置日期 to its 终止日期, both
//   included (an open one every day from its start), and none after the leaving day (员工档案.
//   离职日期) of an employee who left while it ran: a leaver is never scheduled after he left,
//   nor a member before his start.
// - The sheet of the membership's type whose period holds day d holds the membership on d when
//   the membership holds d, and on no other day. A sheet therefore takes a membership when the
//   membership holds at least one day of its period, and only those days are its line's.
//
// A post move ends one membership and starts the next on consecutive days chosen on the
// periods of the two types (PostMoveRules), so that the two lines tile the mover's days
// whatever the two cut-off days.

#include "core/Db.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace q::att {

// Days from `first` to `last`, both included; empty when last < first or either is invalid.
struct DayRange
{
    QDate first, last;

    bool isEmpty() const { return !first.isValid() || !last.isValid() || last < first; }
    bool contains(const QDate& d) const { return !isEmpty() && d >= first && d <= last; }
    // The days both ranges hold.
    DayRange meet(const DayRange& other) const;
    bool operator==(const DayRange&) const = default;
};

// The end of a range without end (an open membership).
inline const QDate kNoEnd{9999, 12, 31};

// The period of `month`'s sheet with the cut-off day d (the type's for a day sheet, the global
// one for an hour sheet): the calendar month when d is 0, else the day after day d of the month
// before up to day d of the month, where a d past a month's last day stands for that last day.
// Consecutive months thus tile the calendar: with d = 31 February runs from 1 to 28 February
// and March from 1 to 31 March.
DayRange sheetPeriod(const QDate& month, int cutOffDay);
// The month (its first day) of the sheet whose period, with the cut-off day, holds `day`.
QDate sheetMonthOf(const QDate& day, int cutOffDay);
// The period that holds `day`.
DayRange periodHolding(const QDate& day, int cutOffDay);

// The cut-off day of an attendance type's day sheet (考勤部门设置.考勤截止日期); 0 for the
// calendar month, also for a type that is not there.
int typeCutOffDay(Db& db, qint64 typeId);

// The days a membership holds, from its start, its end (invalid: open) and the leaving day of
// its employee (invalid: none).
DayRange membershipDays(const QDate& start, const QDate& end, const QDate& leaving);

// The columns membershipDaysAt reads, of the membership under `alias`: its start, its end and
// its employee's leaving day.
QString membershipDaysColumns(const QString& alias = QStringLiteral("m"));
// The days of the membership whose membershipDaysColumns stand from column `first` on.
DayRange membershipDaysAt(const Query& q, int first);

// The condition that the membership under `alias` holds at least one of the days; it binds
// membershipHoldsValues(days), in order.
QString membershipHoldsCondition(const QString& alias = QStringLiteral("m"));
std::vector<QVariant> membershipHoldsValues(const DayRange& days);

// The days among `days` that the line of an attendance type's sheet for a person on a post
// holds: those its memberships (the type, the post, the person) hold, one range each.
std::vector<DayRange> lineDays(Db& db, qint64 typeId, const QString& staffNo, const QString& postCode,
                               const DayRange& days);

} // namespace q::att
