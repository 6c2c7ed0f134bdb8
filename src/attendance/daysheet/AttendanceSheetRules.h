#pragma once
// The monthly attendance sheet: the settings of the chosen type, the sheet list of a year,
// building a new sheet, reading, saving, deleting and submitting a stored one, importing typed
// day items, loading the day results and running the punch matching. No widgets: the window
// hands over plain values and shows the refusal texts.
//
// Refusals come back as the text to show (empty = done); database failures are thrown as
// DbError. Every action that writes runs in one transaction.

#include "approval/ApprovalFlows.h"
#include "attendance/daysheet/AttendanceSheetModel.h"
#include "attendance/daysheet/DayMatching.h"
#include "attendance/setup/SheetDays.h"
#include "core/Db.h"
#include "core/RowCheck.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace q::attendance {

// ---- settings of the window and the type

// The tolerances of a department (考勤上下班时间区间设置) and its break hours per working day.
struct DeptTolerances
{
    PunchTolerances punch;
    double mealBreakHours = 0;
};
DeptTolerances readTolerances(Db& db, const QString& deptCode);

struct TypeSettings
{
    qint64 groupId = 0;
    int cutOffDay = 0;
    bool deptHeadFirst = false;
};
inline const QString kNotAClerk = QStringLiteral("您不是考勤人员，不能处理考勤事务。");
std::optional<TypeSettings> readTypeSettings(Db& db, qint64 groupId);

// The voucher number prefix ('调休单字' of SystemSetup), empty when unset.
QString voucherPrefix(Db& db);

// The type's sheets whose month lies in `year`, day-based and hour-based alike.
std::vector<SheetEntry> sheetsOfYear(Db& db, qint64 groupId, int year);

// ---- periods

// The period of a stored sheet, as it was made (StoredSheet).
Period periodOf(const StoredSheet& sheet);
// The period of the type's new day sheet of the month: it begins the day after the sheet of the
// month before ended (newSheetPeriod), whatever the cut-off day is now.
Period newSheetPeriodOf(Db& db, qint64 groupId, const QDate& month, int cutOffDay);
inline const QString kPeriodMoved =
    QStringLiteral("相邻月份的考勤表已经保存，本月考勤期间已改变，请重新建立考勤表！");

// ---- building

// The regular day shift in force (常日班上下班时间设置), by which the day sheet and the hour
// sheet both plan their regular day-shift members: the first row without an end date; when
// every row has one, the row that ended last, so that a member is never left without a shift
// while a row is there. The times as stored ("HH:MM" or "HH:MM:SS"), trimmed; both empty when
// the table is.
struct RegularShift
{
    QString on, off;
};
RegularShift readRegularShift(Db& db);

// The attendance items with their categories, as the sheet's columns.
std::vector<ItemColumn> readItemColumns(Db& db);

struct BuildInput
{
    qint64 groupId = 0;
    QDate month;
    int cutOffDay = 0;
    double mealBreakHours = 0;
};
struct BuildResult
{
    SheetModel model;
    // The not-set text of the period's non-working days, empty when they are set.
    QString holidaysMissing;
};
// The new sheet of the type and month, in its period (newSheetPeriodOf): one row per post of
// an employee whose membership holds a day of the period (attendance/setup/SheetDays.h), the
// scheduled days (or hours) from the roster, the item totals of the day results, and the
// employees' days with their schedules, each of them on the days the row holds alone. Nothing
// is written.
BuildResult buildSheet(Db& db, const BuildInput& in);

// What stops a new sheet of the month and kind: a sheet in approval or approved. A rejected
// sheet does not; an unsubmitted one is offered for replacement (replaceable). A sheet of the
// other kind plays no part.
struct MonthCheck
{
    std::optional<SheetEntry> blocking;    // in approval or approved
    std::optional<SheetEntry> replaceable; // unsubmitted
};
MonthCheck checkMonthForNewSheet(Db& db, qint64 groupId, const QString& monthKey, bool byHours = false);
inline const QString kReplaceQuestion = QStringLiteral("考勤表已经建立，是否要删除已有考勤表？");
inline const QString kInApprovalQuestion = QStringLiteral("考勤表审批中，不能新建！，是否要查看考勤表？");
inline const QString kApprovedQuestion =
    QStringLiteral("考勤表已经审批结束（审批通过），不能新建！，是否要查看考勤表？");
// The question the check asks: replace the unsubmitted sheet, or look at the blocking one;
// empty when nothing stands in the way.
QString monthQuestion(const MonthCheck& c);

// ---- the state of a stored sheet, for every write on it (sheetbase/SheetState.h)

SheetRef sheetRefOf(const SheetModel& m);

// Copies the typed day items (考勤机数据 rows with an item code) of the type's members in the
// period into day results marked "考勤输入数据", each with its item row so that the sheet's
// totals include it. A new run replaces what an earlier run wrote for the same employee-days.
// Returns the number of items taken.
int importTypedItems(Db& db, qint64 groupId, const Period& period);
// The rule under it, for any sheet of the type: the typed items of the type's members on the days
// `held` (by line, sheetLineKey) gives them in `period`, each booked once over all sheets (one the
// employee-day already holds, from whatever source, is left). A register entry typed for a type
// and post (考勤机数据.考勤ID, 岗位编号) is taken by that type's line of that post while its
// membership holds the day; once it no longer does, by the sheet of whatever type whose line of a
// post a move took the employee onto from it holds the day (a move handing the day on hands its
// entry on, to the post it hands the day to, never to a post of his that held the day all along;
// organisation::postsMovedOnto), else by the type's own line holding the day: a membership ended while he stood on the post
// hands the entry to no other type, nor does his leaving after the day (keptOnTypesPost). One
// typed for a type alone goes the same way over the posts the type keeps of his: another type's
// sheet takes it only when no membership of the type holds the day and no post of the type kept
// him that day. One typed for none is taken by the sheet of any line holding it. An entry of an
// employee-day that already holds its item code (what the clerk entered, or another sheet booked)
// is left, and so is one the clerk's own entry replaced (bookRowItem); the register's other
// entries of a day the clerk entered something on are taken. A day a submitted or approved sheet
// of the type keeps (daysSubmittedSheetsKeep) is never touched: the register's entries of it
// change nothing of what that sheet was submitted with. The hour sheet takes them for the days its
// lines hold (newHourSheet).
int importTypedItemsOnDays(Db& db, qint64 groupId, const DayRange& period, const HeldDays& held);

// Recomputes the row's totals from the database: its scheduled days (or hours) and the day items
// of the days its line holds now (a leaving or a membership's dates changed since the sheet was
// made counts), not of the days it held when made. The row's days as shown stay as they are.
void refreshRowTotals(Db& db, SheetModel& m, int row);
// The same for several rows at once (one reading of the held days and the roster).
void refreshRowsTotals(Db& db, SheetModel& m, const std::vector<int>& rows);

// Loads the stored day results of the days every row holds (actual times, state, processed ...).
void loadDayResults(Db& db, SheetModel& m);

// ---- storing

struct SaveContext
{
    QString operatorDeptCode;
    QString operatorName;
};
struct SaveResult
{
    QString refusal;
    RowStamp stamp; // of the header as this save wrote it (read before its commit), for the next save
    // A new sheet refused because the month's sheet was saved meanwhile: that sheet, and the
    // refusal is the question to ask about it (monthQuestion).
    std::optional<MonthCheck> month;
};
inline const QString kNothingToSave = QStringLiteral("没有任何数据，不能保存为新的考勤表");
inline const QString kSheetNotEditable = QStringLiteral("考勤表已提交审批，不能修改！");
// Stores the sheet: a new one (header, rows, item totals under a new number drawn inside the
// transaction) or the rows of the stored one, refused when another user saved, submitted or
// deleted it since `loaded` was taken.
SaveResult saveSheet(Db& db, SheetModel& m, const SaveContext& ctx, const RowStamp& loaded);
RowStamp stampSheet(Db& db, qint64 sheetId);

// Removes a sheet's lines and their item records, within the caller's transaction.
void deleteSheetLines(Db& db, const QString& sheetNumber);

// Deletes an unsubmitted sheet with its rows and item totals; refused (kSheetNotEditable) once
// it was submitted, also by another clerk at the same moment.
QString deleteSheet(Db& db, qint64 sheetId);

// Reads a stored sheet: one grid row per stored row, its days with their schedules (on the
// days its line holds, as buildSheet), in the period the sheet was made with (storedSheet). An
// unsubmitted sheet's totals are worked out from the days its lines hold now (as buildSheet, with
// the break hours of the department it is stored under); a submitted one's are as stored.
struct ReadResult
{
    SheetModel model;
    RowStamp stamp;
};
std::optional<ReadResult> readSheet(Db& db, qint64 sheetId);

// ---- submitting

inline const QString kUnprocessedDays = QStringLiteral("存在还没有处理的异常数据匹配情况，暂时无法提交！\r\n"
                                                       "请把所有异常匹配数据均处理完成后再提交");
inline const QString kAlreadySubmitted = approval::kAlreadySubmitted;
inline const QString kNoDeptHead = approval::kSheetNoHead;
inline const QString kNoApprovalPath = approval::kSheetNoPath;
inline const QString kSubmitted = QStringLiteral("提交审批成功！");

// Whether some day keeps the sheet from being submitted (after loadDayResults).
bool hasUnprocessedAbnormalDays(const SheetModel& m);
bool isSubmitted(Db& db, qint64 sheetId);

struct SubmitContext
{
    qint64 groupId = 0;
    bool deptHeadFirst = false;
    QString operatorDeptCode;
    Period period; // as the window shows it; the submission takes the period stored on the sheet
};
// Inside the caller's transaction: a new sheet's row under the next free sheet number, drawn
// under the table's lock; its id and number. The sheet keeps the period its lines were counted on
// (`period`; when not given, a new sheet's with the cut-off day: newSheetPeriod) and the cut-off
// day its month has (monthCutOffDay, from cutOffDay; when not given, the type's for a day sheet,
// the hour sheets' setting for an hour sheet), so that a setting changed later moves no sheet
// already made. Refused with kPeriodMoved, nothing written, when `period` is no longer the new
// sheet's: a neighbouring month's sheet stored since the lines were counted has moved it, and
// they were counted on days it no longer holds. The one period rule of day and hour sheets.
struct NewSheetHeader
{
    QString refusal;
    qint64 id = 0;
    QString number;
};
NewSheetHeader insertSheetHeader(Db& db, qint64 groupId, const QString& deptCode, const QString& monthKey,
                                 const QString& clerk, bool byHours,
                                 std::optional<int> cutOffDay = std::nullopt,
                                 std::optional<DayRange> period = std::nullopt);
// Submits the sheet through the approval step engine: writes its first approval step,
// addressed to the operator's department head or to the first step of the type's path, stamps
// the submission and locks the roster days its lines hold (lockRosterDaysOfSheet), in one
// transaction; the lines' totals are stored again first, worked out from the days they hold at
// that moment (readSheet). A refusal text when it is submitted already, gone, a day its lines
// hold is still abnormal and unprocessed (kUnprocessedDays), or there is nobody to address it to.
QString submitSheet(Db& db, qint64 sheetId, const SubmitContext& ctx, const QDateTime& now);

struct TrailRow
{
    int step = 0;
    QString dept;     // "code name"
    QString approver; // the recorded one, else the post's holder on the day read
    QString date;     // "YYYY-MM-DD", empty while pending
    QString result;   // "同意", "不同意" or empty
    QString opinion;
};
std::vector<TrailRow> approvalTrail(Db& db, const QString& sheetNumber, const QDate& day = QDate::currentDate());

// ---- matching

// Matches the punches of the period against the rows' schedules for the days the scope takes
// (up to yesterday) and stores each evaluated day, in one transaction. Returns the number of
// days stored. Nothing is stored once the sheet was submitted (checked in the transaction,
// lockSheetForChange): 0 is returned and `refusal`, when given, is set to kResultsLocked; the
// model's days may then hold results that were not stored, and the window reads them again.
int runMatching(Db& db, SheetModel& m, MatchScope scope, const PunchTolerances& tol, const QDate& today,
                QString* refusal = nullptr);

// Manual times of one day (the punch the clerk clicked, and its meaning).
enum class TimeChoice { Off, NightOn, NoOn, NoOff };
inline const QString kNotMatchedYet = kNoDayResultYet;
// Applies the choice for day `day` of row `row` (punch "YYYY-MM-DD HH:MM"; nextOff the chosen
// next-day punch for NightOn, may be empty), evaluates and stores the day changed.
QString specifyTimes(Db& db, SheetModel& m, int row, int day, TimeChoice choice, const QString& punch,
                     const QString& nextOff, const PunchTolerances& tol, const QDate& today);

// The distinct clock punch minutes ("YYYY-MM-DD HH:MM") of an employee (his own and his
// cards') on the given days.
QStringList punchesOnDays(Db& db, const QString& staffNo, const QList<QDate>& days);

} // namespace q::attendance
