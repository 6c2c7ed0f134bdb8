/*
 * Reads and issues compensatory-leave vouchers in 员工调休单. The readers are plain queries on the
 * caller's connection. The issue runs its checks, table lock, serial draw and insert inside one
 * transaction, and the order of those steps is what keeps serials and day vouchers single.
 */
#include "attendance/hoursheet/HourVoucherRules.h"

#include "attendance/hoursheet/HourSheetRules.h"
#include "core/Dates.h"
#include "core/RowCheck.h"

#include <algorithm>

namespace q::attendance {

// A voucher is void once it carries the void flag or the date it was voided.
static const QString kNotVoid = QStringLiteral("作废 = 0 AND 作废日期 IS NULL");

std::optional<HourVoucher> hourVoucherOfDay(Db& db, const QString& staffNo, const QString& dayKey)
{
    // With several vouchers that are not void, the one with the lowest ID is returned.
    Query q(db,
            QStringLiteral(
                "SELECT ID, 调休单编号, 工号, 日期, 上班时间, 下班时间, 双倍, 加班原因, 签发日期, 签发人 "
                "FROM 员工调休单 WHERE 日期 = ? AND 工号 = ? AND %1 ORDER BY ID")
                .arg(kNotVoid),
            {dayKey, staffNo});
    if (!q.next())
        return std::nullopt;
    HourVoucher v;
    v.id = q.value(0).toLongLong();
    v.number = q.str(1);
    v.staffNo = q.str(2);
    v.dayKey = q.str(3);
    v.on = q.str(4);
    v.off = q.str(5);
    v.doubled = q.integer(6) != 0;
    v.reason = q.str(7);
    v.issued = q.dateTime(8);
    v.issuer = q.str(9);
    return v;
}

QSet<QString> itemsIssuingVouchers(Db& db)
{
    QSet<QString> out;
    Query q(db, QStringLiteral("SELECT 考勤项目.考勤项目编号 FROM 考勤项目 INNER JOIN 考勤类别 "
                               "ON 考勤项目.考勤类别 = 考勤类别.考勤类别编号 WHERE 考勤类别.调休单 = 1"));
    while (q.next())
        out.insert(q.str(0));
    return out;
}

bool isPublicHoliday(Db& db, const QString& dayKey)
{
    // The settings keep month and day apart, so "20181001" is looked up as 201810 and 1.
    const QDate day = dateOfDayKey(dayKey);
    if (!day.isValid())
        return false;
    return db.exists(
        QStringLiteral("SELECT 1 FROM 年度假期设置 WHERE 年月 = ? AND 日期 = ? AND 类型 = '国定假日'"),
        {day.year() * 100 + day.month(), day.day()});
}

int hourVoucherHours(const QString& on, const QString& off)
{
    // An unreadable time counts as hour 0, as an empty one does.
    const auto hour = [](const QString& t) { return std::max(0, minuteOfDay(t)) / 60; };
    // Each time is cut to its hour before subtracting: 08:59 to 09:01 gives 1, 08:00 to 08:59
    // gives 0.
    return hour(off) - hour(on);
}

QString hourVoucherNumber(int year, qint64 serial)
{
    // The serial is not padded, so text order is not issue order: "2018-100" sorts before
    // "2018-57".
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(serial);
}

HourVoucherResult issueHourVoucher(Db& db, const HourVoucherIssue& v)
{
    if (v.on.trimmed().isEmpty() || v.off.trimmed().isEmpty())
        return {kNoPunchesForVoucher};
    Transaction t(db);
    if (QString refused = lockOpenHourSheet(db, v.sheetId, v.typeId, v.monthKey); !refused.isEmpty())
        return {refused};
    // The lock must come before the duplicate test and the MAX below; otherwise two clerks could
    // both pass the test or draw one serial.
    lockTableForNewCodes(db, QStringLiteral("员工调休单"));
    if (db.exists(QStringLiteral("SELECT 1 FROM 员工调休单 WHERE 日期 = ? AND 工号 = ? AND %1").arg(kNotVoid),
                  {v.dayKey, v.staffNo}))
        return {kVoucherAlreadyIssued};
    // Void vouchers count too and the serial does not restart with the year; an empty table starts
    // at 1.
    qint64 n = db.scalar(QStringLiteral("SELECT MAX(流水号) FROM 员工调休单")).toLongLong() + 1;
    const int year = v.now.date().year();
    while (db.exists(QStringLiteral("SELECT 1 FROM 员工调休单 WHERE 调休单编号 = ?"),
                     {hourVoucherNumber(year, n)}))
        ++n;
    // Settled at issue and stored, so later changes to the holiday settings leave the voucher as
    // it is.
    const bool doubled = isPublicHoliday(db, v.dayKey);
    const QString number = hourVoucherNumber(year, n);
    db.exec(QStringLiteral(
                "INSERT INTO 员工调休单 (调休单编号, 工号, 日期, 上班时间, 下班时间, 加班原因, 签发日期, "
                "签发人, 双倍, 流水号) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {number, v.staffNo, v.dayKey, v.on, v.off, v.reason, v.now, v.issuer, doubled ? 1 : 0, n});
    t.commit();
    return {{}, number, n, doubled};
}

} // namespace q::attendance
