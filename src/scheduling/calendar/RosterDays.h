#pragma once
// The roster of the employees shown by the per-person roster calendar: one entry per post
// holding in the chosen department (an employee who held two of its posts during the range
// has two entries), and in each entry one slot per day of the range, read from
// 员工工作时间表. No widgets.
//
// Invariants of a load:
// - a slot is filled only for the days the holding covers (from 入岗日期 up to the day before
//   离岗日期); rows outside it are never shown, even when they exist;
// - of two rows on one day the later one (by 日期, then ID) fills the slot;
// - holdings are read by one query and the roster rows of all of them by a second one.
// Database failures are thrown as DbError.

#include "core/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace q::scheduling {

// The calendar's colours, stored as 0x00BBGGRR; 0 is the grid's own background.
inline constexpr quint32 kPlainDayColour = 0xFFFFC0;    // a working day
inline constexpr quint32 kLaterEndDayColour = 0xDDE3FF; // a working day that ends on a later date

struct RosterDay
{
    qint64 rowId = 0;        // 0: the day has no stored row
    QString onTime, offTime; // as stored: "YYYYMMDD HH:MM", or a bare "HH:MM" of team planning
    QString shiftCode;
    quint32 shiftColour = 0; // 班次设置.颜色 of the shift, 0 when none
    int rest = 0;            // 休假
    QString teamCode, teamName;

    bool stored() const { return rowId != 0; }
};

struct EmployeeRosterDays
{
    QString staffNo, staffName;
    QString postCode, postName, postCategoryCode, postCategoryName;
    QDate postStart, postEnd; // postEnd invalid while the post is held
    QDate first;              // the range's first day: slot d is first + d
    std::vector<RosterDay> days;

    QDate date(int d) const { return first.addDays(d); }
    QString dayDate(int d) const; // "YYYYMMDD"
    // Whether the holding covers slot d: days outside it cannot be edited.
    bool covers(int d) const;
};

struct RosterRange
{
    QString department;     // 职能部门编号
    QStringList categories; // 岗位类别编号 chosen
    QDate first, last;
    bool byCategory = false; // order by post category first
};

// The holdings of posts of the department and categories that began on or before the last
// day and were not left by the first day, ordered by staff number (shorter first), within
// post category when byCategory; each with its days filled.
std::vector<EmployeeRosterDays> loadRosterDays(Db& db, const RosterRange& range);

// The stored days of one employee from one day to another, keyed by "YYYYMMDD" (the later
// row of a day wins), to refresh an entry after a save.
std::vector<std::pair<QString, RosterDay>> readRosterDays(Db& db, const QString& staffNo,
                                                          const QString& fromDay, const QString& toDay);

// What the calendar offers to choose, as (code, name) pairs:
using CodeNames = std::vector<std::pair<QString, QString>>;
// every post category, by code length and code;
CodeNames allPostCategories(Db& db);
// the categories of the department's current posts, by code;
CodeNames departmentPostCategories(Db& db, const QString& department);
// the departments of an attendance type's current coverage rows, in the database's order.
CodeNames attendanceGroupDepartments(Db& db, qint64 attendanceId);

// The text before the first blank (the whole text without one).
QString datePart(const QString& moment);
// The last blank-separated part of a moment: its "HH:MM".
QString timePart(const QString& moment);

// The colour a day is painted in: a day without data 0; with byShiftColour the shift's
// colour, or kPlainDayColour when it has none; a rest day 0; otherwise kLaterEndDayColour when
// the date part of the on time sorts before that of the off time (a night shift), else
// kPlainDayColour. Times compared as texts, so bare "HH:MM" rows compare their times.
quint32 dayColour(const RosterDay& day, bool byShiftColour);

} // namespace q::scheduling
