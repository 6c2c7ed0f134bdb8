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
#include "core/Money.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace q::attendance {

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

// ---- The days a sheet line holds, and what was booked on them
//
// A line of a type's sheet is an employee on one post (type, post, employee); it holds the days
// of its memberships (above) in the sheet's period. A day result (考勤机数据匹配信息) and its
// items (考勤机数据匹配信息详细) belong to the type whose sheet booked them (考勤ID): the sheet of
// that type whose period holds the day, on the line of the employee that holds it. Another
// type's sheet that holds the same employee-day (a second post at once) shows the day as
// another sheet's and counts nothing of it. Within one type's sheet a person on two posts has
// each day on one of his lines (the day sheet's DayKeepers); the bookings are his in the type.
//
// Every reader of the day results and items asks here: the day sheet's totals, its day grid and
// its submission check, the roster days a submission locks and a rejection releases, the
// approval's drill-down, attachments and voucher views, the register and the summaries.

// The key of a line: the employee on one post.
QString sheetLineKey(const QString& staffNo, const QString& postCode);
// Day ranges by line (sheetLineKey) or by employee.
using HeldDays = QHash<QString, std::vector<DayRange>>;
bool holdsDay(const std::vector<DayRange>& ranges, const QDate& day);

// The days each line of the type's sheet holds in `period`, by sheetLineKey: the days of the
// type's memberships of that post, usually one range.
HeldDays daysLinesHold(Db& db, qint64 typeId, const DayRange& period);
// The days one line holds in `period`.
std::vector<DayRange> daysLineHolds(Db& db, qint64 typeId, const QString& staffNo, const QString& postCode,
                                    const DayRange& period);

// A stored sheet (考勤表) with the period it was made with: the cut-off day stored on it, or,
// for a sheet stored without one, the type's (day sheet) or the hour sheets' setting.
struct StoredSheet
{
    qint64 id = 0;
    QString number;
    qint64 typeId = 0;
    bool byHours = false;
    QDate month; // its first day
    int cutOffDay = 0;
    DayRange period;
};
std::optional<StoredSheet> storedSheet(Db& db, qint64 sheetId);
// The cut-off day of the hour sheets (考勤截止日期设置); 0 for the calendar month.
int hourSheetCutOffDay(Db& db);

// The days each employee holds on the stored lines (考勤表详细) of a sheet, by staff number: for
// each stored line, the days its memberships of the sheet's type hold in the sheet's period.
HeldDays daysStoredLinesHold(Db& db, const StoredSheet& sheet);

// The roster days a submitted day sheet locks: the days each of its stored lines holds, no
// other. Runs in the caller's transaction; an hour sheet locks none.
void lockRosterDaysOfSheet(Db& db, const StoredSheet& sheet);
// A rejected day sheet releases the days its submission locked, all but those another
// submitted or approved day sheet holds for the same employee (a second post on another type,
// or a neighbouring period of another type).
void releaseRosterDaysOfSheet(Db& db, const StoredSheet& sheet);

// A day result booked by a type's sheet.
struct BookedResult
{
    qint64 id = 0;
    QString staffNo;
    QDate day;
    int state = 0;        // 考勤情况
    bool processed = false;
    bool nightShift = false;
    int punchCount = 0;
    QString matchText, plannedOn, plannedOff, actualOn, actualOff, overtimeType;
    Decimal overtimeHours;
};
// An item booked on a day result.
struct BookedItem
{
    qint64 id = 0;
    qint64 resultId = 0;
    QString staffNo;
    QDate day;
    QString code;
    std::optional<Decimal> quantity; // none when stored empty
    QString unit, remark, voucher, offsetVouchers;
    bool issued = false; // 签发调休单
};

// The results the type's sheet booked for the employees in `held` on the days they hold there
// (dayKeys of `held` by staff number), in day order; matched results only when matchedOnly
// (typed-item rows left aside, as the day grid shows them).
std::vector<BookedResult> resultsBooked(Db& db, qint64 typeId, const HeldDays& held, const DayRange& period,
                                        bool matchedOnly = true);
// The items the type's sheet booked for the employees in `held` on the days they hold there, in
// day order; only those of `itemCode` when it is given.
std::vector<BookedItem> itemsBooked(Db& db, qint64 typeId, const HeldDays& held, const DayRange& period,
                                    const QString& itemCode = {});
// The day results and items one line booked: what the type's sheet booked for the employee on
// the days that line holds in the period.
struct LineBookings
{
    std::vector<DayRange> days;
    std::vector<BookedResult> results;
    std::vector<BookedItem> items;
};
LineBookings lineBookings(Db& db, qint64 typeId, const QString& staffNo, const QString& postCode,
                          const DayRange& period);

// The result one type's sheet booked for an employee on a day (matched, not a typed-item row);
// 0 when there is none.
qint64 bookedResultId(Db& db, qint64 typeId, const QString& staffNo, const QDate& day);

// Whether any type's sheet booked item `itemCode` for the employee on the day: an item booked
// once is counted once over all his lines, so an import of typed items takes it for one sheet.
bool itemBookedByAnySheet(Db& db, const QString& staffNo, const QDate& day, const QString& itemCode);

// The condition that the day result under `alias` was booked by a type's sheet; it binds the
// type's ID.
QString bookedByCondition(const QString& alias = QStringLiteral("r"));

} // namespace q::attendance
