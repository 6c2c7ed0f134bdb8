#pragma once
// The compensatory-leave voucher of one overtime day of the hour sheet: the day's voucher that
// is not void, the kind of overtime, the hours shown, and the issue of a new voucher under the
// common serial 流水号 of 员工调休单. Its number is the year, "-" and the serial as a plain number
// ("2018-57"). No widgets; refusals come back as text, DbError for the database.

#include "core/Db.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>

namespace q::attendance {

struct HourVoucher
{
    qint64 id = 0;
    QString number;
    QString staffNo;
    QString dayKey;       // 日期, "YYYYMMDD"
    QString on, off;      // 上班时间, 下班时间, "HH:MM" (empty on a voucher issued elsewhere)
    bool doubled = false; // 双倍: overtime on a public holiday
    QString reason;
    QDateTime issued;
    QString issuer;
};
// The employee's voucher of the day that is not void, nullopt when there is none.
std::optional<HourVoucher> hourVoucherOfDay(Db& db, const QString& staffNo, const QString& dayKey);
// The codes of the items whose category may issue vouchers (考勤类别.调休单).
QSet<QString> itemsIssuingVouchers(Db& db);
// Whether the day ("YYYYMMDD") is a public holiday (国定假日) of the holiday settings.
bool isPublicHoliday(Db& db, const QString& dayKey);
// The hours shown on a voucher: the hour boundaries crossed from `on` to `off` ("HH:MM"),
// minutes ignored (08:50 to 17:10 gives 9); an end before the start gives a negative number.
int hourVoucherHours(const QString& on, const QString& off);
QString hourVoucherNumber(int year, qint64 serial);

inline const QString kNoPunchesForVoucher = QStringLiteral("未有考勤记录，不能生成调休单");
inline const QString kViewIssuedVoucher = QStringLiteral("已经生成了调休单，是否要查看？");
inline const QString kVoucherAlreadyIssued = QStringLiteral("该员工当天已经生成了调休单，不能重复签发。");

struct HourVoucherIssue
{
    QString staffNo;
    QString dayKey;  // "YYYYMMDD"
    QString on, off; // the day's first and last punch, "HH:MM"
    QString reason;  // stored as typed
    QString issuer;
    QDateTime now; // the issue time; its year numbers the voucher
    qint64 sheetId = 0; // the stored sheet it is issued from; 0 for a new sheet not stored yet
    // The sheet's type and month ("YYYYMM"): a new sheet's is another clerk's once he stores it.
    qint64 typeId = 0;
    QString monthKey;
};
struct HourVoucherResult
{
    QString refusal;
    QString number;
    qint64 serial = 0;
    bool doubled = false;
};
// Issues the day's voucher in one transaction: the next free serial is drawn under the table
// lock, so two clerks never get the same number; a number already taken is skipped. Refused
// when the day lacks a first or last punch, or already has a voucher that is not void, and
// once the sheet is submitted or deleted (a new sheet's once the type's hour sheet of its month
// is submitted by another clerk).
HourVoucherResult issueHourVoucher(Db& db, const HourVoucherIssue& v);

} // namespace q::attendance
