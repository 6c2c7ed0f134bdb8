/*
 * Books public leave for an employee-day against the yearly allowance. The balance is summed
 * afresh from the stored records inside the writing transaction, after the sheet is locked, and
 * the leave record and its day item are committed together. An empty string means booked; other
 * returns are refusals.
 */
#include "attendance/vouchers/PublicLeaveRules.h"

#include "attendance/setup/SheetDays.h"
#include "attendance/sheetbase/DayEntry.h"

namespace q::attendance {

LeaveSummary publicLeaveOf(Db& db, int year, const QString& staffNo)
{
    LeaveSummary s;
    {
        Query q(db, QStringLiteral("SELECT 公休天数 FROM 员工公休假设置 WHERE 年度 = ? AND 工号 = ?"),
                {year, staffNo});
        if (q.next()) {
            s.hasAllowance = true;
            s.allowance = Decimal::whole(q.integer(0));
        }
    }
    // Without an allowance row the bookings are not read, so the list stays empty even if records
    // exist.
    if (!s.hasAllowance)
        return s;
    Query q(db,
            QStringLiteral(
                "SELECT ID, 日期, 天数 FROM 员工公休记录 WHERE 年度 = ? AND 工号 = ? ORDER BY 日期, ID"),
            {year, staffNo});
    while (q.next()) {
        s.bookings.push_back({q.value(0).toLongLong(), q.date(1), q.decimal(2)});
        s.used += s.bookings.back().days;
    }
    return s;
}

QString bookingRefusal(const LeaveSummary& s)
{
    // The allowance is read as whole days, so 0 is refused here and 1 passes.
    if (!s.hasAllowance || s.allowance < Decimal::fromUnits(fixed::kScale / 2))
        return kNoLeaveAllowance;
    if (s.remaining() <= Decimal())
        return kLeaveUsedUp;
    return {};
}

QString bookPublicLeave(Db& db, const BookLeave& b)
{
    if (b.resultId == 0)
        return kNoDayResultYet;
    const auto days = parseQuantity(b.daysText);
    if (!days)
        return kBadQuantity;
    // Empty text parses as 0 and is refused here, like a typed "0"; "-1" already failed above.
    if (days->isZero())
        return kEnterQuantity;
    Transaction t(db);
    // Needs the open transaction: lockSheetForChange throws at depth 0.
    if (QString r = lockSheetForChange(db, b.sheet, kResultsLocked); !r.isEmpty())
        return r;
    if (QString r = bookingRefusal(publicLeaveOf(db, b.year, b.staffNo)); !r.isEmpty())
        return r;
    db.exec(QStringLiteral("INSERT INTO 员工公休记录 (年度, 工号, 日期, 天数) VALUES (?, ?, ?, ?)"),
            {b.year, b.staffNo, b.day, QVariant::fromValue(*days)});
    if (b.itemId != 0)
        q::attendance::changeBookedItem(db, {b.itemId, b.resultId, *days, QStringLiteral("天"), b.remark, std::nullopt,
                                      std::nullopt});
    else
        q::attendance::bookItem(db, {b.resultId, QStringLiteral("GX"), *days, QStringLiteral("天"), b.remark, false, Null(),
                              b.day.toString(QStringLiteral("yyyy-MM-dd"))});
    t.commit();
    return {};
}

} // namespace q::attendance
