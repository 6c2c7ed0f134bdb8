#pragma once
// The pay sheet and the database: building a sheet of a type, month and pay day from the pay
// settings, the personnel records and the month's approved attendance; loading a stored sheet;
// saving it (new, re-fetched or edited) and deleting it; keeping hand corrections. Every write is
// one transaction that reads the sheet's state in the database with its row locked: a sheet
// submitted for approval (or decided) is never overwritten or deleted, whatever a window shows.
// Refusals come back as the message to show; database failures are thrown as DbError.

#include "core/Db.h"
#include "core/RowCheck.h"
#include "payroll/paysheet/PayCalc.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace q::payroll::paysheet {

// States of a stored sheet, as the sheet tree shows them.
inline const QString kUnsubmitted = QStringLiteral("未提交");
inline const QString kInApproval = QStringLiteral("审批中");
inline const QString kApproved = QStringLiteral("审批通过");
inline const QString kRejected = QStringLiteral("审批未通过");

// A new sheet beside a live one of the same type, month and pay day.
inline const QString kUnsubmittedExists = QStringLiteral("已经有一份未提交的工资单，不能新建新的工资单");
inline const QString kInApprovalExists = QStringLiteral("已经有一份正在审批中的工资单，不能新建新的工资单");
inline const QString kApprovedExists = QStringLiteral("已经有一份审批通过的工资单，不能新建新的工资单");
inline const QString kChooseSheetType = QStringLiteral("请确认工资单类别");
// Saving or deleting a sheet that was submitted meanwhile.
inline const QString kSheetSubmitted = QStringLiteral("该工资单已经提交审批，不能再修改或删除。");
// A sheet in hand built for another type, month or pay day than the stored sheet it would be
// saved under: its rows are not that sheet's.
inline const QString kSheetOfAnotherBatch =
    QStringLiteral("要保存的数据不是该工资单的类别、年月和发放日期的数据，工资单没有保存！");

// The batch a sheet belongs to.
struct PaySheetKey
{
    QString typeCode; // 工资单类型.类型编号
    QString period;   // "YYYYMM"
    int payDay = 1;   // 发放日期
    // The date kept corrections are filed under: "YYYYMMDD" of the period and the pay day.
    QString batchDate() const;
};

// The state of a stored sheet from its header columns.
QString sheetState(bool submitted, bool decided, bool approved);
// The stored sheet's state, or an empty text when there is no such sheet.
QString storedSheetState(Db& db, const QString& number);

// The refusal of a new sheet for the batch: the message of the live sheet already there (not
// rejected, not voided), empty when there is none.
QString newSheetRefusal(Db& db, const PaySheetKey& key);

// The personnel parameters of the type's members for the month and the month's approved
// attendance of those members, into sheet.context, each attendance line placed on the member row
// it is paid on (placeAttendance: load the members first); payMonth is the sheet's month, and
// becomes payroll::formula::lastPayMonth(). 工龄, 年龄 and 司龄 count to the sheet's month, whenever
// it is built, and are 0 for a record without the date they count from.
void loadParamsAndAttendance(Db& db, PaySheet& sheet);

// A new sheet of the batch, not computed: the memberships of the type in the month (with a pay
// structure; started by the month's end, open or ended in the month or later), ordered by
// structure, department and post, each with the standards of the pay day in force in the month,
// in their order; parameters and attendance loaded. Apply kept corrections, then computeSheet().
PaySheet buildPaySheet(Db& db, const PaySheetKey& key);

// The income-tax settings, and the untaxed bonuses up to the period's month by staff number.
TaxSettings readTaxSettings(Db& db);
QHash<QString, Money> untaxedBonuses(Db& db, const QString& period);

// Kept corrections of the batch.
struct KeptCorrections
{
    std::vector<ItemCorrection> items;
    std::vector<CardCorrection> cards;
    // Kept on this type's sheet, following a copy onto a type that has no sheet of the batch's
    // pay day (no structure of its memberships pays an item on that day): nobody's sheet takes
    // them, so this sheet's handler is told of them with those that found no row.
    std::vector<ItemCorrection> unplacedItems;
    std::vector<CardCorrection> unplacedCards;
};
// Each correction carries the membership that replaced its own (payroll::replacingMembership). A
// correction follows its membership's copy across types: one whose copy paid in the batch's month
// is of another type is that type's (read with the other type's batch of the same date), not
// this one's; when that type has no sheet of the pay day, it is unplaced.
KeptCorrections readKeptCorrections(Db& db, const QString& typeCode, const QString& batchDate);
// The sheet row a correction was typed on: its membership (对应ID) and staff number.
struct KeptRow
{
    qint64 membershipId = 0;
    QString staffNo;
};
// Keeps a corrected item amount: one row per type, batch date, membership and item, the last
// value with its operator and time.
void keepItemCorrection(Db& db, const PaySheetKey& key, const KeptRow& row, const QString& itemCode,
                        Money value, const QString& operatorNo, const QDateTime& now);
// Keeps one corrected card or transfer value; the membership's row keeps the operator and time of
// its first correction.
void keepCardCorrection(Db& db, const PaySheetKey& key, const KeptRow& row, CardField field,
                        const QString& text, Money amount, const QString& operatorNo, const QDateTime& now);

// The stamp of a stored sheet's header. Every save of the sheet changes it (修改次数 counts the
// saves), so a handler's save is refused once another handler has saved the sheet since he loaded it.
RowStamp stampPaySheet(Db& db, const QString& number);

// A stored sheet as it was saved, with the parameters and attendance of its month loaded for
// computing it again.
struct StoredPaySheet
{
    QString number;
    QString state;
    QString remark;
    PaySheet sheet;
    RowStamp stamp; // of the header, taken before the rows were read
};
std::optional<StoredPaySheet> loadPaySheet(Db& db, const QString& number);
// The same as stored, without the month's parameters and attendance: for showing it.
std::optional<StoredPaySheet> readStoredPaySheet(Db& db, const QString& number);

enum class SaveMode {
    AddNew,  // a new sheet: a new number, header, rows and items
    Refresh, // a stored sheet built anew: its rows and items replaced under its number
    Update,  // a stored sheet edited: header, rows and item amounts written in place
};
struct SaveRequest
{
    SaveMode mode = SaveMode::AddNew;
    QString number; // the stored sheet (Refresh, Update)
    QString remark; // 说明; empty is Null
    // Update mode writes its statements for reading to this file ("SQL.TXT" in the user's data
    // directory), readable by the owner only; empty: no file.
    QString scriptFile;
    // Refresh, Update: the stored sheet's stamp as it was loaded (StoredPaySheet::stamp) or as the
    // last save left it (SaveResult::stamp). Without one the save is refused.
    RowStamp loaded;
};
struct SaveResult
{
    QString refusal;    // empty: saved
    QString number;     // the sheet's number
    QString taxMessage; // kNoTaxItem when the estimate could not run; the sheet is saved anyway
    RowStamp stamp;     // the saved sheet's stamp, for its next save
};
// Runs the income-tax estimate on the sheet, then stores it in one transaction; a new or re-fetched
// sheet keeps the approved attendance sheets it was built from (PaySheet::attendanceSheets), an
// edited one those it had. A re-fetched or
// in-place save of a sheet that another handler saved, re-fetched or changed since it was loaded
// is refused with kRowChangedByOtherUser and writes nothing: another handler's corrections are
// never overwritten unseen. Afterwards every member holds his stored row's key, so the next save
// can be an Update, with the stamp this save returned; an Update reads the stored items' keys
// and is refused in the same way, writing nothing, when a member row or item of the sheet is not
// stored under it (a save never reports success for what it did not write). A re-fetched or
// in-place save of a sheet of another type, month or pay day than the stored one (PaySheet's
// typeCode, period, payDay) is refused with kSheetOfAnotherBatch and writes nothing.
SaveResult savePaySheet(Db& db, PaySheet& sheet, const SaveRequest& request);

// Deletes an unsubmitted sheet with its rows and items; refused once submitted.
QString deletePaySheet(Db& db, const QString& number);

// The file the Update mode writes its statements to: "SQL.TXT" in the user's data directory.
QString defaultScriptFile();

} // namespace q::payroll::paysheet
