#pragma once
// The attendance items of one employee-day (考勤机数据匹配信息详细): reading them, the checks
// before a day is confirmed, saving one item (also onto batch-marked days), removing one, and
// confirming days. Compensatory-leave vouchers and public leave: VoucherRules.h and
// PublicLeaveRules.h. No widgets; refusals come back as text, DbError for the database.

#include "attendance/daysheet/AttendanceSheetModel.h"
#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/daysheet/AutoProcessingSettings.h"
#include "attendance/sheetbase/DayEntry.h"
#include "core/Db.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace q::attendance {

struct DayItem
{
    qint64 id = 0;
    QString code;
    Decimal quantity;
    QString unit;
    bool voucherIssued = false; // 签发调休单
    QString remark;
    QString voucherNo;      // 调休单编号 (item 99)
    QString offsetVouchers; // 抵充调休单编号 (item DD), joined by ","
    // What the item list shows as the row's reference: the voucher, else the offset list.
    QString reference() const { return voucherNo.isEmpty() ? offsetVouchers : voucherNo; }
};
std::vector<DayItem> loadDayItems(Db& db, qint64 resultId);

inline const QString kNoBatchOffset = QStringLiteral("调休单冲抵不能采用批处理");
inline const QString kNoBatchLeave = QStringLiteral("公休假不能采用批处理");
// Every write on a day's items is refused with it once the sheet was submitted (checked in the
// writing transaction, lockSheetForChange).
inline const QString kDayLocked = kResultsLocked;
inline const QString kNormalFirstQuestion =
    QStringLiteral("正常情况下，不应该有其他的考勤项目，是否要删除此项目以添加其他考勤项目？");
inline const QString kNormalOthersQuestion =
    QStringLiteral("正常情况下，不应该有其他的考勤项目，是否要删除其他考勤项目?");
inline const QString kNormalNightQuestion =
    QStringLiteral("安排是夜班，如果是正常的话，应该选择[YB "
                   "是夜班]这个考勤项目，否则就不会计算进夜班天数里。\r\n是否要继续？");
inline const QString kNightConfirmQuestion =
    QStringLiteral("安排是夜班，但您没有夜班确认标志，是否继续保存？");
inline const QString kConfirmNoItems = QStringLiteral("请确定考勤项目");


// Another marked day of a batch.
struct BatchDay
{
    qint64 resultId = 0;
    QString staffNo;
    QString dayText; // "YYYYMMDD"
    Decimal overtimeHours;
};

struct SaveItemRequest
{
    qint64 resultId = 0; // the panel's day
    QString entry;       // the chosen item, "code name"
    QString quantityText;
    QString unit;
    QString remark;
    qint64 itemId = 0; // the stored row being changed, 0 for a new one
    QString matchText; // the day's match description
    SheetRef sheet;
    // Answers of the window's questions: remove the "00 正常" row the day starts with; when
    // saving "00 正常", remove the day's other items (with their vouchers).
    qint64 removeNormalRowId = 0;
    bool replaceOthers = false;
    std::vector<BatchDay> batch;
    // For the vouchers of a batch "99 签发调休单".
    QString voucherPrefix;
    QString issuer;
    QDateTime now;
};
// Saves the item onto the panel's day and onto the batch days that may take it, in one
// transaction. A batch day that is the panel's own day is not given the item twice.
QString saveDayItem(Db& db, const SaveItemRequest& r);
// Validation alone (what saveDayItem refuses before writing anything).
QString checkDayItem(const SaveItemRequest& r);

// Removes one stored item.
QString removeDayItem(Db& db, qint64 itemId, const SheetRef& sheet);

// The refusals of a day's confirmation, in the order they are shown; empty when it may be
// confirmed. The night-shift question is asked apart (needsNightConfirmation).
QStringList confirmRefusals(const std::vector<DayItem>& items, const QString& matchText);
// The day's work crosses midnight and no item confirms the night shift.
bool needsNightConfirmation(const std::vector<DayItem>& items, const QString& actualOn,
                            const QString& actualOff, const QString& scheduledOn,
                            const QString& scheduledOff);

// Marks the panel's day processed, and each batch day that holds at least one item; returns
// the result ids marked, none once the sheet was submitted (`refusal`, when given, then says
// why).
std::vector<qint64> confirmDays(Db& db, const SheetRef& sheet, qint64 resultId,
                                const std::vector<qint64>& batchResultIds, QString* refusal = nullptr);

// The automatic processing of the sheet's unprocessed days by the settings: each day's items
// (vouchers issued for them), the days marked processed, all in one transaction. Returns the
// number of days processed. When it is 0, `refusal` (when given) says why if there is reason to:
// a sheet that can no longer be changed (checked in the transaction), or settings that leave
// every day awaiting processing alone (autoProcessingLeftAll), which would otherwise pass
// without a word and keep the sheet from being submitted.
inline QString autoProcessingLeftAll(int days)
{
    return QStringLiteral("按当前的自动处理设置，%1 天未处理的考勤一天也没有处理：它们的情况都设为“不处理”"
                          "（或“计数”而没有选定考勤项目）。请先在自动处理设置中选择处理方式。")
        .arg(days);
}
struct AutoRunContext
{
    AutoProcessingSettings settings;
    QString issuer;
    QString voucherPrefix;
    QDateTime now;
    QDate today;
};
int autoProcessDays(Db& db, SheetModel& m, const AutoRunContext& ctx, QString* refusal = nullptr);

} // namespace q::attendance
