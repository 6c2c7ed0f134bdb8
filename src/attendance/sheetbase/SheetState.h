#pragma once
// The state of a stored attendance sheet (day or hour sheet) and the lock every write on a sheet
// takes: the day sheet, its day items, vouchers, public leave, approval and the hour sheet all
// decide from what this reads inside their transaction, never from a window's memory.

#include "core/Db.h"

#include <QString>
#include <optional>

namespace q::attendance {

// Sheet states, derived from the header.
inline const QString kStateNew = QStringLiteral("新增");
inline const QString kStateUnsubmitted = QStringLiteral("未提交");
inline const QString kStateInApproval = QStringLiteral("审批中");
inline const QString kStateApproved = QStringLiteral("审批结束（审批通过）");
inline const QString kStateRejected = QStringLiteral("审批结束（审批未通过）");
QString sheetStateText(bool submitted, bool decided, std::optional<bool> approved);

// One sheet of the tree.
struct SheetEntry
{
    qint64 id = 0;
    QString number;
    QString monthKey; // "YYYYMM"
    QString state;
    bool byHours = false; // the hour sheet of the month (按小时)
    QString text() const { return number + QLatin1Char(' ') + state; }
};

// The month's sheet of the type and kind (byHours: the hour sheet, else the day sheet): every
// sheet but a rejected one, which a new sheet may stand beside. The database holds at most one
// (the unique index ux_考勤表_当前月表); a new-sheet save calls this inside its transaction,
// after lockTableForNewCodes(db, "考勤表"), and refuses when there is one.
std::optional<SheetEntry> currentSheetOfMonth(Db& db, qint64 groupId, const QString& monthKey, bool byHours);

// The sheet a write belongs to: the stored sheet (sheetId), or, for a sheet built and not yet
// saved, its type, month and kind, whose sheet another clerk may have saved and submitted since.
struct SheetRef
{
    qint64 sheetId = 0;
    qint64 groupId = 0;
    QString monthKey;     // "YYYYMM"
    bool byHours = false; // the hour sheet of the month, else the day sheet
};
// Call inside the writing transaction, before writing. Locks the stored sheet's header row
// against other writers (a submission, a deletion) until the transaction ends and reads its
// state: empty when it may still be changed, `submittedRefusal` when it was submitted (in
// approval or decided), kRowDeletedByOtherUser when it is gone. For a sheet not yet saved,
// the month's sheet of its kind is checked the same way under the table's lock.
QString lockSheetForChange(Db& db, const SheetRef& sheet, const QString& submittedRefusal);

inline const QString kResultsLocked = QStringLiteral("考勤表已提交审批，不能修改考勤结果！");
// A day item or voucher asked for on a day that has no matching result yet.
inline const QString kNoDayResultYet = QStringLiteral("还没有匹配处理，请先进行匹配处理");

} // namespace q::attendance
