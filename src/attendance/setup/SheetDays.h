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
#include "core/RowCheck.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <set>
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

// ---- The memberships a type's sheet lists

// A membership that holds a day of a sheet's period, with what the sheet's line shows of it.
struct SheetMember
{
    QString deptCode, deptName, postCode, postName, staffNo, name, cardNo;
    bool dayShift = false;   // 常日班
    bool hourScheme = false; // 综合工时
    Decimal hourStandard;    // 工时标准
    DayRange days;           // the hour sheet's: the membership's days (membershipDays), not cut to the
                             // period; the day sheet reads its lines' days with daysLinesHold
};
// The memberships of the type that hold a day of `period`, each with its department, post and
// employee (one whose department, post or record is gone is left out). For the day sheet by
// department code, staff number (the shorter first) and as made; for the hour sheet (hourSheet)
// only those whose department and post category have an hour setting (工时考勤设置) in force on
// a day of the period (begun by its last day, not ended before its first), by department, post
// and as made; the category is the one the membership is kept by on the period's first day: a
// change of its post's category counts from the next sheet (keepPostCategoryFrom of
// MembershipRules.h), and an ended membership keeps the category its post had while it ran.
std::vector<SheetMember> sheetMembers(Db& db, qint64 typeId, const DayRange& period, bool hourSheet);
// The types (by ID) of which one of the people (staff numbers trimmed) has a membership that holds
// a day of `days`.
std::vector<qint64> typesHoldingPeople(Db& db, const QSet<QString>& staffNos, const DayRange& days);
// The condition that the staff number in `staffColumn` is of a membership of a type that holds a
// day of a period; it binds sheetStaffValues(typeId, period), in order.
QString sheetStaffCondition(const QString& staffColumn);
std::vector<QVariant> sheetStaffValues(qint64 typeId, const DayRange& period);

// A membership of a type in a department that holds a day of a range (the register's members),
// with its employee's name and its post's category.
struct DeptMember
{
    qint64 id = 0;
    QString staffNo, name, postCode, postCategory;
    bool categoryKnown = false; // the post's category is one of 岗位类别
    DayRange days;              // the membership's days (membershipDays)
};
// The memberships of the type in the department that hold a day of `days`, by staff number, then
// as made; one whose post or record is gone is left out.
std::vector<DeptMember> deptMembers(Db& db, qint64 typeId, const QString& deptCode, const DayRange& days);
// The condition that the staff number in `staffColumn` is of one of deptMembers; it binds
// deptStaffValues, in order.
QString deptStaffCondition(const QString& staffColumn);
std::vector<QVariant> deptStaffValues(qint64 typeId, const QString& deptCode, const DayRange& days);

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

// A stored sheet (考勤表) with the period it was made with (开始日期, 结束日期) and the cut-off day
// stored on it; for a sheet stored without them, the period of its month with that cut-off day,
// or with the type's (day sheet) or the hour sheets' setting.
struct StoredSheet
{
    qint64 id = 0;
    QString number;
    qint64 typeId = 0;
    bool byHours = false;
    QDate month; // its first day
    int cutOffDay = 0;
    DayRange period;
    bool submitted = false; // in approval or decided
    bool approved = false;  // approved (审批通过)
};
std::optional<StoredSheet> storedSheet(Db& db, qint64 sheetId);
// The cut-off day of the hour sheets (考勤截止日期设置); 0 for the calendar month.
int hourSheetCutOffDay(Db& db);

// ---- The periods of a type's sheets
//
// A stored sheet keeps its period. The periods of one type's sheets of one kind (day sheets, hour
// sheets) chain: a new sheet begins the day after the sheet of the month before ended and ends
// the day before the sheet of the month after begins, where those are stored (not rejected);
// otherwise the month before ends, and its own month ends, on the cut-off day each month has
// (monthCutOffDay). A cut-off day changed takes effect from the period holding the day of the
// change, or from the month after the type's last stored sheet where that is later
// (keepCutOffDaysBeforeChange): a period that ended before, made into a sheet or not, keeps its
// days, so that two periods never overlap and no day is left on none, however the sheets and the
// cut-off days fall.

// The cut-off day of the type's sheets of the kind for `month`: the one its period had where a
// change of the cut-off day took effect after it, else `cutOffNow` (the type's or the hour
// sheets' cut-off day as the caller read it today).
int monthCutOffDay(Db& db, qint64 typeId, const QDate& month, bool byHours, int cutOffNow);
// In the caller's transaction, before the cut-off day of the types' day sheets (byHours false)
// or of the hour sheets (byHours true) is set to `cutOffDay` on `today`: for each type whose
// cut-off day changes, the months before the change keep the cut-off day they have now. The
// change takes effect from the month of the period holding `today` (sheetHolding), or from the
// month after the type's last stored sheet of the kind where that is later.
void keepCutOffDaysBeforeChange(Db& db, const std::vector<qint64>& typeIds, bool byHours, int cutOffDay,
                                const QDate& today);

// The period of a new sheet of the type, month and kind, with the cut-off day of today.
DayRange newSheetPeriod(Db& db, qint64 typeId, const QDate& month, bool byHours, int cutOffDay);
// The period of the type's sheet of the month and kind: the stored current sheet's, else a new
// one's (newSheetPeriod).
DayRange monthSheetPeriod(Db& db, qint64 typeId, const QDate& month, bool byHours, int cutOffDay);
// The sheet of the type and kind whose period holds `day`: the stored one, else the month whose
// new sheet's period (newSheetPeriod, chained on to the stored sheets around it and on the
// cut-off days of the months) would hold it. A day after a stored sheet thus falls to the next
// period, whatever the cut-off day says now. Every rule that asks which period holds a day asks
// here.
struct SheetSlot
{
    QDate month; // its first day
    DayRange period;
};
SheetSlot sheetHolding(Db& db, qint64 typeId, const QDate& day, bool byHours = false);

// ---- The days a submitted sheet keeps
//
// A sheet's submission stores the days each of its lines holds (考勤表行天数): the roster days
// a day sheet locks, which a rejection releases, and the days an approved line is paid for.
// Memberships ended or moved, starts changed and leavings recorded afterwards change none of them.
// Until then a line counts the days its memberships hold now.

// The days each stored line (考勤表详细) of a sheet counts, by its 详细ID: for a submitted sheet
// those its submission stored, whatever the memberships say now; for one not submitted (or
// submitted by an older version that stored none), the days its memberships of the sheet's type
// on the line's post hold in the sheet's period now, a post stored on two lines (saved twice
// over) counting them on the first. What the day sheet and the hour sheet count their stored
// lines on, as they are read, refreshed and submitted.
QHash<qint64, std::vector<DayRange>> daysStoredLinesCount(Db& db, const StoredSheet& sheet);
// The days each employee holds on the stored lines of a sheet, by staff number: those of his
// lines (daysStoredLinesCount) together.
HeldDays daysStoredLinesHold(Db& db, const StoredSheet& sheet);
// The days stored for each line of a submitted sheet, by its 详细ID.
QHash<qint64, std::vector<DayRange>> daysKeptByLines(Db& db, const QString& sheetNumber);
// What the submitted and approved sheets (day or hour sheets, in approval or approved) keep on the
// lines of the employee on the post: the days their submissions stored, which a later leaving,
// end or move leaves to them, and pay pays in each sheet's own month.
struct KeptOnLines
{
    QDate lastDay;    // the last day such a line holds; invalid when none holds a day
    QString lastMonth; // the latest 考勤年月 of a sheet whose line holds a day; empty when none
};
KeptOnLines keptOnSubmittedLines(Db& db, const QString& staffNo, const QString& postCode);
// Whether the ranges hold the same days, whatever their order or split.
bool sameDays(std::vector<DayRange> a, std::vector<DayRange> b);

// At a submission, in the caller's transaction: stores the days each stored line holds
// (daysStoredLinesHold before the submission), and for a day sheet locks those roster days, no
// other. An hour sheet locks none.
void lockRosterDaysOfSheet(Db& db, const StoredSheet& sheet);
// A rejected day sheet releases the days its submission locked, all but those another
// submitted or approved day sheet holds for the same employee (a second post on another type,
// or a neighbouring period of another type).
void releaseRosterDaysOfSheet(Db& db, const StoredSheet& sheet);

// A membership's line as a change of its days asks about it: the type, the employee, the post
// and the department it keeps the post in; the membership itself once stored (0 for one being
// added).
struct MembershipLine
{
    qint64 typeId = 0;
    qint64 membershipId = 0;
    QString staffNo, postCode, deptCode;
};
// Inside a write transaction: the submitted or approved sheets of the type (either kind) whose
// period holds a day of `days`, in the order they were made. The type's current sheets on those
// days are locked until the transaction ends, so that a submission at the same moment either
// waits for the change and stores the days as changed, or is seen here.
std::vector<StoredSheet> lockSubmittedSheetsOnDays(Db& db, qint64 typeId, const DayRange& days);
// Whether the sheet holds the membership's line, so that a change of the membership's days in its
// period is that sheet's business: a day sheet lists every membership of its type; an hour sheet
// the lines it stored and, as a sheet made now would, every membership kept by hours in its
// period (sheetMembers). A membership a sheet neither holds nor would hold changes freely.
bool sheetHoldsLine(Db& db, const StoredSheet& sheet, const MembershipLine& line);
// The first of lockSubmittedSheetsOnDays that holds the line: what keeps the membership from
// changing those days; none when there is none.
std::optional<StoredSheet> lockSubmittedSheetOnDays(Db& db, const MembershipLine& line, const DayRange& days);
// The first day of `days` on which the type's sheet booked an item for the employee (leave or
// another day item, a typed item, an hour entry) that no membership of the type but
// `membershipId` holds: a day a change of that membership would leave with its booking counted
// on no sheet. Invalid when there is none.
QDate firstBookedDayLeftBare(Db& db, qint64 typeId, const QString& staffNo, const DayRange& days,
                             qint64 membershipId);
// The first day of `days` on which the type's sheet booked an item for the employee, whatever
// holds the day now: a day a leaving before it would leave with its booking counted on no sheet.
// Invalid when there is none.
QDate firstBookedDay(Db& db, qint64 typeId, const QString& staffNo, const DayRange& days);
// The text naming a sheet and its state, e.g. "考勤类型[一车间]2026年06月的考勤表（00000012）已提交审批"
// (已审批通过 once approved, 已保存 while not submitted).
QString sheetHoldingDaysText(Db& db, const StoredSheet& sheet);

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
    // The item a row holds itself (a typed item, the hour sheet's day entry); empty on a matched
    // result.
    QString rowItemCode, rowItemUnit, rowItemRemark;
    std::optional<Decimal> rowItemQuantity;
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
// (typed-item rows left aside, as the day grid shows them). A typeId of 0 takes what any type's
// sheet booked (the hour sheets, which show every result of their employees' days).
std::vector<BookedResult> resultsBooked(Db& db, qint64 typeId, const HeldDays& held, const DayRange& period,
                                        bool matchedOnly = true);
// The items the type's sheet booked for the employees in `held` on the days they hold there, in
// day order; only those of `itemCode` when it is given. A typeId of 0 as for resultsBooked.
std::vector<BookedItem> itemsBooked(Db& db, qint64 typeId, const HeldDays& held, const DayRange& period,
                                    const QString& itemCode = {});
// The items held on their own result rows (typed items, the hour sheet's day entries) that the
// type's sheet booked for the employees in `held` on the days they hold there, in day order; the
// item's id is its result's.
std::vector<BookedItem> rowItemsBooked(Db& db, qint64 typeId, const HeldDays& held, const DayRange& period);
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

// The result booked for an employee on a day, with the lowest ID: the type's matched result (with
// anyRow its first row, one holding an item of its own too), or with a typeId of 0 any type's
// result (a typed-item row too); none when there is none.
std::optional<BookedResult> resultOfDay(Db& db, qint64 typeId, const QString& staffNo, const QDate& day,
                                        bool anyRow = false);

// A file attached to a day result.
struct ResultAttachment
{
    qint64 id = 0, resultId = 0;
    QDate day;
    QString fileName;
};
// The files attached to the employee's day results in `period`, in day order.
std::vector<ResultAttachment> attachmentsOfDays(Db& db, const QString& staffNo, const DayRange& period);

// Whether any type's sheet booked item `itemCode` for the employee on the day: an item booked
// once is counted once over all his lines, so an import of typed items takes it for one sheet.
bool itemBookedByAnySheet(Db& db, const QString& staffNo, const QDate& day, const QString& itemCode);
// Inside a write transaction: the days the type's submitted or approved sheets (day and hour
// sheets) whose periods meet `days` keep for their employees (daysStoredLinesHold), by staff
// number. What such a sheet holds is what it was submitted with: nothing is booked on those days
// for the type any more. The type's current sheets on those days are locked until the transaction
// ends, so that a submission at the same moment waits for the writer, or is seen here.
HeldDays daysSubmittedSheetsKeep(Db& db, qint64 typeId, const DayRange& days);

// A deducting item (leave, absence: its category deducts, 考勤类别.扣减) that another type's
// sheet booked for an employee on a day: his other post's line on that sheet was absent then.
struct OtherSheetLeave
{
    QString staffNo;
    QDate day;
    QString code, name, unit;
    std::optional<Decimal> quantity; // none when stored empty
};
// The deducting items that sheets of types other than typeId booked in `days`: items on their day
// results, and items held on result rows without items of their own (the hour sheet's day
// entries); of the one employee when staffNo is given; in day order. A leave of a person is one
// over all his lines: the sheet of another type shows it on its own line's day and books it no
// second time (DayResultStore, the day sheet's submission check).
std::vector<OtherSheetLeave> leaveBookedByOtherTypes(Db& db, qint64 typeId, const DayRange& days,
                                                     const QString& staffNo = {});

// ---- Writing on a day result
//
// A clerk books, changes and removes items on the day result his line's day shows (its ID, as
// resultsBooked and bookedResultId give it); these write the result and its items and nothing
// else, in the caller's transaction.

// Takes the day result's row lock (a write that changes nothing), so that two clerks writing on
// one day result follow each other; false when the result is gone.
bool lockBookedResult(Db& db, qint64 resultId);
// The result is processed (已处理 = 1).
void markResultProcessed(Db& db, qint64 resultId);
// The items booked on one day result, in the order they were booked. Their staff number and day
// are left empty.
std::vector<BookedItem> itemsOfResult(Db& db, qint64 resultId);
// Whether the day result holds an item; only item `itemCode` when it is given.
bool resultHoldsItem(Db& db, qint64 resultId, const QString& itemCode = {});

// An item booked on a day result: empty texts are stored empty (NULL), as is a Null voucher.
struct NewBookedItem
{
    qint64 resultId = 0;
    QString code;
    Decimal quantity;
    QString unit, remark;
    bool issued = false;        // 签发调休单: the voucher was issued for it
    QVariant voucher, offsets;  // 调休单编号, 抵充调休单编号
};
void bookItem(Db& db, const NewBookedItem& item);
// A change of an item booked on a day result: its quantity, unit and remark, and when given the
// voucher issued for it (签发调休单 then set) or the vouchers it offsets. Nothing is changed when
// the item is not on that result.
struct BookedItemChange
{
    qint64 itemId = 0, resultId = 0;
    Decimal quantity;
    QString unit, remark;
    std::optional<QString> voucher, offsets;
};
void changeBookedItem(Db& db, const BookedItemChange& change);
// Removes an item; only when it lies on `resultId` when that is given.
void removeBookedItem(Db& db, qint64 itemId, qint64 resultId = 0);
// Removes every item of a day result.
void removeItemsOfResult(Db& db, qint64 resultId);

// ---- Day results that hold their one item on the row itself: typed items and the hour sheet's
// day entry

// The item a day result holds on its own row.
struct RowItem
{
    qint64 resultId = 0;
    QString code;
    std::optional<Decimal> quantity; // none when stored empty
    QString unit, remark;
    RowStamp stamp; // of the result's row as read
};
// The employee's first day result (by ID) of the day that the type's sheet booked, or that no
// type did; with a typeId of 0 whatever sheet booked it.
std::optional<RowItem> firstRowItemOfDay(Db& db, const QString& staffNo, const QDate& day, qint64 typeId = 0);
// The results of the employee's day that the type's sheet booked, or that no type did, by ID.
std::vector<qint64> resultsOfDayForType(Db& db, qint64 typeId, const QString& staffNo, const QDate& day);
// The remark of the day results the import of typed items (the register's entries) books.
inline const QString kTypedItemRemark = QStringLiteral("考勤输入数据");
// 考勤机数据.读取 of a register entry whose booking the clerk's own entry replaced: no sheet books
// it again, and a rejection, which gives back what a sheet read (读取 = 1), leaves it so.
inline constexpr int kEntryReplacedByClerk = 2;
// Books the item on a new result row of the type's sheet for the employee's day, moves the
// attachments of the `replaced` results to it and removes those with their items; returns the
// new row's ID. Runs in the caller's transaction. A replaced row the import booked from the
// register (kTypedItemRemark) leaves the register's entries of its item that day replaced
// (kEntryReplacedByClerk): the clerk's entry took their place; an entry the register types later
// is new, and is booked.
struct RowItemBooking
{
    qint64 typeId = 0;
    QString staffNo;
    QDate day;
    QString code;
    Decimal quantity;
    QString unit, remark;
};
qint64 bookRowItem(Db& db, const RowItemBooking& b, const std::vector<qint64>& replaced);
// Whether a membership of a type other than typeId holds the employee on the day (SheetDays'
// membership days).
bool dayHeldByAnotherType(Db& db, qint64 typeId, const QString& staffNo, const QDate& day);
// Whether a membership of the type holds the employee on the day.
bool typeHoldsDay(Db& db, qint64 typeId, const QString& staffNo, const QDate& day);
// Whether the employee stood on the day on a post (with a post code, on that post, whatever
// became of its membership) that a membership of the type keeps, whatever that membership's
// dates, and no move took him off it
// since: he stands on it still, or left it only by leaving the company. A membership ended, or
// begun later, while he stayed on the post leaves the day's register entry with the type, and a
// leaving after the day takes nothing of it; a move off the post hands the day and its entry on
// with the memberships it chained, also where it handed on days before its own date.
bool keptOnTypesPost(Db& db, qint64 typeId, const QString& staffNo, const QDate& day,
                     const QString& postCode = {});
// Whether a membership of a type other than typeId holds the employee on the post on the day:
// another sheet's line holds that post-day. Another post of his on another type is that
// type's line, with its own day results (考勤ID), and keeps nothing of this one's.
bool postDayHeldByAnotherType(Db& db, qint64 typeId, const QString& staffNo, const QString& postCode,
                              const QDate& day);
// The days of `period` on which any type's sheet booked a result for the employee; with a typeId,
// only results that type's sheet booked (or that no type did): another type's result is his other
// post's, processed or not on that sheet.
std::set<QDate> daysWithResults(Db& db, const QString& staffNo, const DayRange& period, qint64 typeId = 0);

// Typed day items (an item typed at the time clock, taken into the type's sheet): each is one
// result row marked by `remark` holding the item on the row and as its one item.
struct TypedItem
{
    QString staffNo;
    QDate day;
    QString code;
    Decimal quantity;
};
// Removes what an earlier take of typed items by the type's sheet (rows marked `remark`) booked
// on the employee-days of `items`, items and all.
void removeTypedItems(Db& db, qint64 typeId, const std::vector<TypedItem>& items, const QString& remark);
// Books one typed item for the type's sheet.
void bookTypedItem(Db& db, qint64 typeId, const TypedItem& item, const QString& remark);

// The condition that the day result under `alias` was booked by a type's sheet; it binds the
// type's ID.
QString bookedByCondition(const QString& alias = QStringLiteral("r"));

} // namespace q::attendance
