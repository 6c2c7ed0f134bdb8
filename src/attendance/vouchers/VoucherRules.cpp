/*
 * Issues rows of 员工调休单 under fresh numbers and later spends them by writing a day into 调休日期. The
 * functions that open their own transaction call lockSheetForChange before writing anything, and a
 * refusal returns without reaching commit. Issuing and offsetting also store the day's item in
 * that same transaction, so voucher and item are committed together. vouchersForOffset supplies
 * the vouchers to choose from, but offsetDay tests each chosen one again as it claims it, because
 * the row may have changed since it was read.
 */
#include "attendance/vouchers/VoucherRules.h"

#include "attendance/setup/SheetDays.h"
#include "core/RowCheck.h"

namespace q::attendance {

// The widths are minimums: prefix "T", year 2024 and serial 37 give "T2024-000037", while serial
// 1234567 keeps its seven digits.
QString voucherNumber(const QString& prefix, int year, qint64 serial)
{
    return QStringLiteral("%1%2-%3")
        .arg(prefix)
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(serial, 6, 10, QLatin1Char('0'));
}

QString issueVoucherInTransaction(Db& db, const VoucherIssue& v)
{
    // Comes before the MAX is read: two issuers working from the same maximum would arrive at the
    // same number.
    lockTableForNewCodes(db, QStringLiteral("员工调休单"));
    // The maximum spans the whole table, so the serial runs on across years and prefixes. An empty
    // table yields Null, which converts to 0 and makes the first serial 1.
    qint64 n = db.scalar(QStringLiteral("SELECT MAX(流水号) FROM 员工调休单")).toLongLong() + 1;
    const int year = v.now.date().year();
    // A number can be in use although no 流水号 reaches its serial. With a maximum of 41 and
    // "T2024-000042" already stored, n moves on to 43; that n is what the insert stores, so the
    // next issue starts from 44.
    while (db.exists(QStringLiteral("SELECT 1 FROM 员工调休单 WHERE 调休单编号 = ?"),
                     {voucherNumber(v.prefix, year, n)}))
        ++n;
    const QString number = voucherNumber(v.prefix, year, n);
    db.exec(
        QStringLiteral(
            "INSERT INTO 员工调休单 (调休单编号, 工号, 日期, 加班数量, 加班原因, 签发日期, 签发人, 流水号) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {number, v.staffNo, v.dayText, QVariant::fromValue(v.hours), nullIfEmpty(v.reason), v.now, v.issuer,
         n});
    return number;
}

// Either overtime in the text or an offset item lets the day issue, and overtime decides the
// wording for zero hours: a day with only an offset item is asked for balance hours.
QString voucherIssueRefusal(const QString& matchText, bool dayHasOffsetItem, Decimal quantity)
{
    const bool overtime = matchText.contains(QStringLiteral("加班"));
    if (!overtime && !dayHasOffsetItem)
        return kNoOvertimeForVoucher;
    if (quantity.isZero())
        return overtime ? kEnterOvertimeHours : kEnterBalanceHours;
    return {};
}

IssueResult issueVoucherForDay(Db& db, const IssueForDay& r)
{
    if (r.resultId == 0)
        return {kNoDayResultYet, {}};
    Transaction t(db);
    if (QString refused = lockSheetForChange(db, r.sheet, kResultsLocked); !refused.isEmpty())
        return {refused, {}};
    // Issued before the item is written, since the item stores the number.
    const QString number = issueVoucherInTransaction(db, r.voucher);
    if (r.itemId != 0)
        q::attendance::changeBookedItem(db, {r.itemId, r.resultId, r.voucher.hours, QStringLiteral("小时"), r.remark,
                                      number, std::nullopt});
    else
        q::attendance::bookItem(db, {r.resultId, QStringLiteral("99"), r.voucher.hours, QStringLiteral("小时"), r.remark,
                              true, number, Null()});
    t.commit();
    return {{}, number};
}

static Voucher voucherFrom(Query& q)
{
    Voucher v;
    v.id = q.value(0).toLongLong();
    v.number = q.str(1);
    v.staffNo = q.str(2);
    v.dayText = q.str(3);
    v.hours = q.decimal(4);
    v.reason = q.str(5);
    v.issued = q.dateTime(6);
    v.issuer = q.str(7);
    v.offsetDay = q.str(8);
    return v;
}

// voucherFrom reads these columns by position, so a change of order here needs the same change
// there.
static const QString kVoucherColumns =
    QStringLiteral("ID, 调休单编号, 工号, 日期, 加班数量, 加班原因, 签发日期, 签发人, 调休日期");

std::optional<Voucher> readVoucher(Db& db, const QString& number)
{
    Query q(db,
            QStringLiteral("SELECT %1 FROM 员工调休单 WHERE 调休单编号 = ? ORDER BY ID").arg(kVoucherColumns),
            {number});
    if (!q.next())
        return std::nullopt;
    return voucherFrom(q);
}

QString changeVoucherReason(Db& db, const SheetRef& sheet, const QString& number, const QString& reason,
                            const QString& issuer, const QDateTime& now)
{
    Transaction t(db);
    if (QString refused = lockSheetForChange(db, sheet, kResultsLocked); !refused.isEmpty())
        return refused;
    // The row count doubles as the existence test: no row updated means the number is no longer
    // stored.
    const int n = db.exec(
        QStringLiteral("UPDATE 员工调休单 SET 加班原因 = ?, 签发日期 = ?, 签发人 = ? WHERE 调休单编号 = ?"),
        {reason, now, issuer, number});
    if (n == 0)
        return kVoucherGone;
    t.commit();
    return {};
}

// The query finds only unspent vouchers, so those the day already uses are fetched by number
// through readVoucher, which doesn't filter on 调休日期.
std::vector<Voucher> vouchersForOffset(Db& db, const QString& staffNo, const QStringList& listed)
{
    std::vector<Voucher> out;
    QSet<QString> seen;
    Query q(
        db,
        QStringLiteral(
            "SELECT %1 FROM 员工调休单 WHERE 工号 = ? AND 调休日期 IS NULL AND 核销时间 IS NULL AND 作废 = 0 "
            "ORDER BY 加班数量, 日期, ID")
            .arg(kVoucherColumns),
        {staffNo});
    while (q.next()) {
        out.push_back(voucherFrom(q));
        seen.insert(out.back().number);
    }
    // A list names voucher numbers only; another employee's voucher under one of them is not offered.
    for (const QString& n : listed)
        if (!seen.contains(n))
            if (auto v = readVoucher(db, n); v && v->staffNo == staffNo) {
                out.push_back(*v);
                // Keeps a number that is listed twice from being offered twice.
                seen.insert(n);
            }
    // The listed vouchers were appended behind the sorted rows: open ones of 4 and 8 hours plus a
    // listed one of 2 must come out as 2, 4, 8. Days compare correctly as text because they are
    // "YYYYMMDD".
    std::stable_sort(out.begin(), out.end(), [](const Voucher& a, const Voucher& b) {
        return a.hours != b.hours ? a.hours < b.hours : a.dayText < b.dayText;
    });
    return out;
}

QString offsetDay(Db& db, const OffsetRequest& r)
{
    if (r.resultId == 0)
        return kNoDayResultYet;
    Transaction t(db);
    if (QString refused = lockSheetForChange(db, r.sheet, kResultsLocked); !refused.isEmpty())
        return refused;
    // Only the employee's own vouchers still spent on this day are released: the earlier list may
    // be stale, or name a number of another employee's voucher.
    for (const QString& n : r.previouslyListed)
        if (!r.chosen.contains(n))
            db.exec(QStringLiteral("UPDATE 员工调休单 SET 调休日期 = NULL "
                                   "WHERE 调休单编号 = ? AND 工号 = ? AND 调休日期 = ?"),
                    {n, r.staffNo, r.dayText});
    for (const QString& n : r.chosen) {
        // Test and claim are one statement. A voucher already on this day matches again and stays
        // chosen; one spent on another day, written off, voided or belonging to someone else
        // updates no row.
        const int done = db.exec(
            QStringLiteral(
                "UPDATE 员工调休单 SET 调休日期 = ? WHERE 调休单编号 = ? AND 工号 = ? AND 核销时间 IS NULL "
                "AND 作废 = 0 AND (调休日期 IS NULL OR 调休日期 = ?)"),
            {r.dayText, n, r.staffNo, r.dayText});
        // One failed claim abandons the whole request, before the releases and claims made so far
        // are committed.
        if (done == 0)
            return kVoucherTaken.arg(n);
    }
    const QString list = r.chosen.join(QLatin1Char(','));
    if (r.itemId != 0)
        q::attendance::changeBookedItem(db, {r.itemId, r.resultId, r.hours, QStringLiteral("小时"), r.remark, std::nullopt,
                                      list});
    else
        q::attendance::bookItem(db, {r.resultId, QStringLiteral("DD"), r.hours, QStringLiteral("小时"), r.remark, false,
                              Null(), nullIfEmpty(list)});
    t.commit();
    return {};
}

} // namespace q::attendance
