#pragma once
// Compensatory-leave vouchers (员工调休单): numbering and issue, the issue of a day's voucher
// together with its day item, changing a voucher's reason, and offsetting a day against open
// vouchers. A voucher never exists without the day item that issued it: both are written in
// one transaction.

#include "attendance/sheetbase/SheetState.h"
#include "core/Db.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace q::attendance {

struct VoucherIssue
{
    QString staffNo;
    QString dayText; // the overtime day, "YYYYMMDD"
    Decimal hours;
    QString reason; // empty is stored as Null
    QString issuer;
    QString prefix;
    QDateTime now;
};
inline const QString kAutoVoucherReason = QStringLiteral("自动生成调休单");

// The next free number: prefix, the year of issue, "-" and the serial in six digits.
QString voucherNumber(const QString& prefix, int year, qint64 serial);
// Adds the voucher in the caller's transaction and returns its number.
QString issueVoucherInTransaction(Db& db, const VoucherIssue& v);

inline const QString kNoOvertimeForVoucher = QStringLiteral("当天无加班记录，不能签发调休单");
inline const QString kEnterOvertimeHours = QStringLiteral("请输入加班时间");
inline const QString kEnterBalanceHours = QStringLiteral("请输补差时间数");
// Whether the day may issue a voucher for `quantity` hours.
QString voucherIssueRefusal(const QString& matchText, bool dayHasOffsetItem, Decimal quantity);

struct IssueForDay
{
    qint64 resultId = 0;
    qint64 itemId = 0; // the day's stored "99" row, 0 for a new one
    QString remark;
    SheetRef sheet;
    VoucherIssue voucher;
};
struct IssueResult
{
    QString refusal;
    QString number;
};
IssueResult issueVoucherForDay(Db& db, const IssueForDay& r);

struct Voucher
{
    qint64 id = 0;
    QString number, staffNo, dayText;
    Decimal hours;
    QString reason;
    QDateTime issued;
    QString issuer;
    QString offsetDay; // 调休日期, empty while open
};
std::optional<Voucher> readVoucher(Db& db, const QString& number);

inline const QString kVoucherGone = QStringLiteral("该调休单已被删除，不能修改。");
// Rewrites the reason, the issue time and the issuer of a stored voucher.
// Refused once the sheet of the voucher's day was submitted.
QString changeVoucherReason(Db& db, const SheetRef& sheet, const QString& number, const QString& reason,
                            const QString& issuer, const QDateTime& now);

// The employee's open vouchers, with the listed ones (a day's earlier offset) among them;
// fewest hours first, then the earliest overtime day.
std::vector<Voucher> vouchersForOffset(Db& db, const QString& staffNo, const QStringList& listed);

struct OffsetRequest
{
    qint64 resultId = 0;
    qint64 itemId = 0; // the day's stored "DD" row, 0 for a new one
    QString staffNo;
    QString dayText; // the day offset, "YYYYMMDD"
    Decimal hours;
    QString remark;
    QStringList chosen;           // voucher numbers ticked
    QStringList previouslyListed; // the day's earlier list
    SheetRef sheet;
};
inline const QString kVoucherTaken = QStringLiteral("调休单%1已被使用，请重新选择。");
// Spends the chosen vouchers on the day, releases the earlier ones no longer chosen, and
// stores the day's "DD 调休单冲抵" item with the list, in one transaction.
QString offsetDay(Db& db, const OffsetRequest& r);

} // namespace q::attendance
