#pragma once
// The hour-based attendance sheet: building a new sheet from the hour-attended members of the
// clerk's attendance type, rebuilding a stored one, reading, saving and submitting it, and the
// day table of its period (schedules and punches) that the hour matching works on. No widgets:
// the window hands over plain values and shows the refusal texts.
//
// Refusals come back as the text to show (empty = done); database failures are thrown as
// DbError. Every action that writes runs in one transaction.

#include "attendance/daysheet/AttendanceSheetModel.h"
#include "attendance/hoursheet/HourMatching.h"
#include "attendance/setup/SheetDays.h"
#include "core/Db.h"
#include "core/RowCheck.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <map>
#include <set>
#include <optional>
#include <set>
#include <vector>

namespace q::attendance {

inline const QString kStatutoryHours = QStringLiteral("174");

// The attendance type the logged-in clerk keeps (the first current one of his department and
// post), with whether its sheets go to the department head first.
struct HourClerk
{
    qint64 groupId = 0;
    bool deptHeadFirst = false;
};
std::optional<HourClerk> hourClerk(Db& db, const QString& deptCode, const QString& postCode);

// One line of the hour sheet: one member post of the type in the sheet's month.
struct HourSheetLine
{
    QString deptCode, deptName;
    QString postCode, postName;
    QString staffNo, name;
    bool regularDayShift = false; // 常日班
    QString workingDays;          // 工作天数
    HourFigures figures;          // 出勤天数 to 午餐补贴天数
    // The days the matching counted attended, with the leave the cells held then on days it did
    // not count added back (the cells' deductions off them leave what the match left); empty
    // until the line is matched. A day entry made afterwards takes its leave off these, so a day
    // the punches left out stays out (attendedDaysAfterDeductions).
    QString matchedDays;
    // The days the line keeps that the last match of this sheet did not count (not stored: the
    // day panel opens on a day of the match's day table).
    std::set<QDate> daysLeftOut;
    std::vector<QString> items;   // one quantity text per item column, empty = nothing
    QString cardNo;
    qint64 detailId = 0; // 0 until stored
    qint64 typeId = 0;   // the attendance type of the line's sheet
    // The days of the sheet's period the line's figures were counted on: those it held when it was
    // made, or counted again (a post on two lines counts them on the first).
    std::vector<DayRange> countedDays;
};

struct HourSheet
{
    qint64 sheetId = 0; // 0 for a new sheet not stored yet
    QString number;
    QString monthKey; // "YYYYMM"
    QString state;    // the state text; "未提交" for a new sheet
    qint64 groupId = 0;
    std::vector<ItemColumn> items;
    std::vector<HourSheetLine> lines;
    DayRange period;   // the period its lines were counted on: a stored sheet's own
    int cutOffDay = 0; // the hour sheets' cut-off day it was made with
    bool isNew() const { return sheetId == 0; }
};

// The period of the type's hour sheet of the month: the stored sheet's, else a new one's, which
// begins the day after the hour sheet of the month before ended (SheetDays.h: monthSheetPeriod).
HourSheetPeriod hourSheetPeriodOf(Db& db, qint64 groupId, const QDate& month, int cutOffDay);
// The number of days of the period less the non-working days stored for the period's days
// (with a cut-off day those of the month before's end too).
int workingDaysOfMonth(Db& db, const QDate& month, int cutOffDay);
// The distinct working roster days (休假 = 0) of a staff number in the period.
int rosterDays(Db& db, const QString& staffNo, const HourSheetPeriod& period);

// The lines of a new (or rebuilt) sheet: every membership of the type that holds a day of the
// sheet's period (attendance/setup/SheetDays.h) whose department and post category are attended
// by hours, by department then post; an employee with two such posts gets two lines, and each
// of his days is kept by one of them (hourDayKeepers). Working and attended days are the working
// days the line keeps for a regular day shift, else its working roster days among them (the
// working days it keeps when it has no working roster day at all).
std::vector<HourSheetLine> hourSheetLines(Db& db, qint64 groupId, const QDate& month, int cutOffDay);
// A new sheet of the month, not stored. The register's entries (typed day items) of the days its
// lines hold are taken first, as for the day sheet (importTypedItemsOnDays: each item once over
// all sheets), in their own transaction. Its lines' item cells hold the day entries and register
// entries stored for the days each keeps (those of a sheet of the month rejected before it too),
// and their days attended what those entries leave (attendedDaysAfterDeductions).
HourSheet newHourSheet(Db& db, qint64 groupId, const QDate& month, int cutOffDay);

// The hour sheets of the type whose month lies in the year (those that ended rejected included).
struct HourSheetEntry
{
    qint64 id = 0;
    QString number;
    QString state;
    QString monthKey; // "YYYYMM"
};
std::vector<HourSheetEntry> hourSheetsOfYear(Db& db, qint64 groupId, int year);

struct HourSheetRead
{
    HourSheet sheet;
    RowStamp stamp;
};
// A stored sheet. One not submitted counts its lines again, as the day sheet does, where the days
// they hold (daysStoredLinesCount) are no longer those they were counted on (a leaving, a
// membership's dates changed since): those people's lines are counted as a new sheet counts them
// on the days they hold now, and matched again where they had been matched; the other lines keep
// what was matched, entered and typed. A submitted sheet shows what it carried on.
std::optional<HourSheetRead> readHourSheet(Db& db, qint64 sheetId);

// 出勤天数 as a day entry leaves it: the days the matching counted (the working days while the
// line is not matched) less every deducting item, in days (dayEquivalent), never below none
// once matched, as the matching counts it.
Decimal attendedDaysAfterDeductions(const HourSheetLine& line, const std::vector<ItemColumn>& items);

// A day entry replaced the day's earlier item (code and quantity; empty for none) by `code` and
// `quantity` on a day the match left out of the line's days attended: the day stays out, and
// its leave is not taken off the days again (the line's matched days take it back). Nothing on a
// day the match counted, or on a line not matched.
void keepDayLeftOut(HourSheetLine& line, const std::vector<ItemColumn>& items, const QDate& day,
                    const QString& earlierCode, const QString& earlierQuantity, const QString& code,
                    const Decimal& quantity);

struct HourSaveContext
{
    QString operatorDeptCode;
    QString operatorName;
};
struct HourSaveResult
{
    QString refusal;
    RowStamp stamp; // of the stored sheet as this save wrote it (read before its commit)
};
inline const QString kNothingToSaveAsNew = QStringLiteral("没有任何数据，不能保存为新的考勤表");
inline const QString kHourSheetSubmitted = QStringLiteral("考勤表已提交审批，不能修改！");
inline const QString kMonthHasHourSheet = QStringLiteral("该月已有考勤表，不能再保存为新的考勤表！");
// Inside the caller's transaction, before any write on an hour sheet (its lines, day items,
// vouchers): lockSheetForChange with the hour sheet's refusal, kHourSheetSubmitted. Empty while
// the sheet is open; for a new sheet not stored yet (sheet 0), while the month's hour sheet of the
// type, if another clerk stored one meanwhile, is open.
QString lockOpenHourSheet(Db& db, qint64 sheetId, qint64 groupId, const QString& monthKey);
// The same for a stored sheet.
QString lockOpenHourSheet(Db& db, qint64 sheetId);
// Stores the sheet: a new one under a new number drawn inside the transaction (refused with
// kMonthHasHourSheet when the month has a current hour sheet, currentSheetOfMonth, also one
// another clerk saved meanwhile, and with kPeriodMoved when a neighbouring month's hour sheet
// saved since it was made has moved its period: insertSheetHeader), or the lines of the stored
// one (refused once submitted, and when another user saved, rebuilt or deleted it since
// `loaded`). 出勤天数 is stored as the line holds it (the matching's attended days, a day entry's
// deductions, or what the clerk typed), with the days each line was counted on: the save
// recomputes nothing.
HourSaveResult saveHourSheet(Db& db, HourSheet& sheet, const HourSaveContext& ctx, const RowStamp& loaded);

// Replaces the lines and item records of a stored, unsubmitted sheet by fresh lines of today's
// membership, in one transaction; `sheet` then holds the rebuilt sheet.
HourSaveResult rebuildHourSheet(Db& db, HourSheet& sheet, const QDate& month, int cutOffDay,
                                const RowStamp& loaded);

inline const QString kSubmittedNoDelete = QStringLiteral("已提交,不能进行删除操作!");
// Deletes an unsubmitted sheet with its lines and item records, in one transaction (refused
// once submitted, or when another user changed the sheet since `loaded`).
QString deleteHourSheet(Db& db, qint64 sheetId, const RowStamp& loaded);

struct HourSubmitContext
{
    qint64 groupId = 0;
    bool deptHeadFirst = false;
    QString operatorDeptCode;
};
// Writes the first approval step and stamps the submission, in one transaction; the lines whose
// days moved since they were counted are counted again first (readHourSheet) and stored so, and
// the days each line holds are kept (lockRosterDaysOfSheet): what is approved and paid.
QString submitHourSheet(Db& db, qint64 sheetId, const HourSubmitContext& ctx, const QDateTime& now);

// ---- the day table of the period

// The days of every line with their schedules: a regular day-shift line is scheduled on every
// day that is no stored non-working day, at the regular times; any other line on its working
// roster days (休假 = 0), at the roster's times. Times are "HH:MM" however they are stored.
// Only the days the line holds are scheduled: its employee's memberships on its post in its
// sheet's type hold them (attendance/setup/SheetDays.h, lineDays), none after he left.
std::vector<HourLineDays> hourScheduleDays(Db& db, const std::vector<HourSheetLine>& lines,
                                           const HourSheetPeriod& period);
// The clock punches of the staff numbers (PunchOwners.h: their own and their cards') in the
// period, and on the morning after it for a night shift of the last day.
std::vector<HourPunch> hourPunches(Db& db, const QStringList& staffNos, const HourSheetPeriod& period);
// The days of the period with a stored day result for the staff number, of whatever sheet.
std::set<QString> processedDays(Db& db, const QString& staffNo, const HourSheetPeriod& period);
// The days of the period the type's hour sheet has processed for the staff number: those with a
// day entry of its own (a result of the type, or of no type), and those on which another type's
// sheet booked leave for him (`otherSheetLeave`, keyed by leaveNoteKey, as the day sheet's
// matching reads it: DayResultStore.h leaveNotesOfOtherSheets). Another type's result without
// leave is his other post's and processes nothing of this line's day.
std::set<QString> processedDays(Db& db, qint64 typeId, const QString& staffNo, const HourSheetPeriod& period,
                                const QHash<QString, QString>& otherSheetLeave);
// Matches every line of the sheet on its day table (`days`, one per line, punches assigned) and
// writes the figures and the mapped item cells into the lines (applyHourMatch, mappedItemCells).
// A day on which another type's sheet booked leave for the employee shows processed, with that
// leave's note (HourLineMatch::otherSheetLeave), as the day sheet shows the hour sheet's: his
// leave counts once over all his lines, on the sheet that booked it.
//
// a line's days attended are its matched days less the leave stored for the days it keeps that
// the matching counted as attended (the day entries and register entries its cells show, each
// deducting item in days as attendedDaysAfterDeductions counts it). Returns the lines' matches,
// for the day grid; none when the day table is not the lines'.
std::vector<HourLineMatch> matchHourSheet(Db& db, HourSheet& sheet, const std::vector<HourLineDays>& days,
                                          const HourSheetPeriod& period);
// The pairing of one hour column and one attendance item, one small lookup each time a cell of
// the sheet changes: the item code paired with an hour name, or the hour name paired with an
// item code (the first pairing when an item has several); empty when there is none.
QString itemPairedWithHour(Db& db, const QString& hourName);
QString hourPairedWithItem(Db& db, const QString& itemCode);
// Hour item name -> attendance item code, from the mapping settings.
std::map<QString, QString> hourItemMapping(Db& db);

} // namespace q::attendance
