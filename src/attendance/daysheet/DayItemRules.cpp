/*
 * Turns decisions about an employee-day's attendance items into database writes, for one day, a
 * batch of marked days or a whole sheet. Each writing function opens a transaction, asks
 * lockSheetForChange whether the sheet may still change, and commits only at the end, so a refusal
 * returns before anything is written. Saving one item goes through checkDayItem first, while the
 * automatic run takes its items from planAutomaticProcessing. Both reach the database through
 * insertItem, and items with code 99 may carry a voucher issued in the same transaction.
 */
#include "attendance/daysheet/DayItemRules.h"
#include "attendance/setup/SheetDays.h"

#include "attendance/daysheet/AutoProcessingPlan.h"
#include "attendance/vouchers/VoucherRules.h"
#include "core/Codes.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace q::attendance {

namespace {

void insertItem(Db& db, qint64 resultId, const QString& code, Decimal quantity, const QString& unit,
                bool issued, const QString& remark, const QVariant& voucherNo, const QVariant& offsets)
{
    q::attendance::bookItem(db, {resultId, code, quantity, unit, remark, issued, voucherNo, offsets});
}

bool dayHolds(Db& db, qint64 resultId, const QString& code)
{
    return q::attendance::resultHoldsItem(db, resultId, code);
}

bool dayHasItems(Db& db, qint64 resultId)
{
    return q::attendance::resultHoldsItem(db, resultId);
}

// Reduces both stored time forms to one so they compare as plain text: "2024-03-05 22:00" and
// "20240305 22:00" both give "20240305". Empty text stays empty.
QString dateOf(const QString& text)
{
    // "YYYYMMDD HH:MM" or "YYYY-MM-DD HH:MM" → "YYYYMMDD"
    QString d = text.section(QLatin1Char(' '), 0, 0);
    d.remove(QLatin1Char('-'));
    return d;
}

} // namespace

std::vector<DayItem> loadDayItems(Db& db, qint64 resultId)
{
    std::vector<DayItem> out;
    // A booked item without a quantity is given a default Decimal, so callers never have to handle
    // a missing value.
    for (const BookedItem& i : q::attendance::itemsOfResult(db, resultId))
        out.push_back({i.id, i.code, i.quantity.value_or(Decimal()), i.unit, i.issued, i.remark, i.voucher,
                       i.offsetVouchers});
    return out;
}

// Checks run in a fixed order and the first failure is returned, so the user sees one refusal at a
// time; empty text means the request passes. It needs no database, which lets saveDayItem call it
// before opening a transaction.
QString checkDayItem(const SaveItemRequest& r)
{
    if (r.entry.isEmpty())
        return kChooseItem;
    if (r.resultId == 0)
        return kNoDayResultYet;
    const QString code = codeOf(r.entry);
    const auto qty = parseQuantity(r.quantityText);
    if (!qty)
        return kBadQuantity;
    if (r.remark.size() > 255)
        return kRemarkTooLong;
    // Zero is accepted for code 00 alone. Even then a remark is required when the match text holds
    // one of the two phrases that matchDescription writes for a scheduled day with one punch or
    // none.
    if (qty->isZero()) {
        if (code != QLatin1String("00"))
            return kEnterQuantity;
        if ((r.matchText.contains(QStringLiteral("当天考勤记录不正常")) ||
             r.matchText.contains(QStringLiteral("当天没有考勤记录"))) &&
            r.remark.trimmed().isEmpty())
            return kEnterRemark;
    }
    if (!r.batch.empty()) {
        if (code == QLatin1String("DD"))
            return kNoBatchOffset;
        if (code == QLatin1String("GX"))
            return kNoBatchLeave;
    }
    return {};
}

QString saveDayItem(Db& db, const SaveItemRequest& r)
{
    if (QString refusal = checkDayItem(r); !refusal.isEmpty())
        return refusal;
    const QString code = codeOf(r.entry);
    // Dereferencing is valid here because checkDayItem has already refused text that does not
    // parse.
    const Decimal qty = *parseQuantity(r.quantityText);
    Transaction t(db);
    if (QString refused = lockSheetForChange(db, r.sheet, kDayLocked); !refused.isEmpty())
        return refused;
    for (const BatchDay& b : r.batch) {
        if (b.resultId == 0 || b.resultId == r.resultId)
            continue; // no stored day, or the panel's own day: that one is saved below
        // A day that already has this code is skipped, so repeating a batch does not book the item
        // twice.
        if (dayHolds(db, b.resultId, code))
            continue;
        // Code 00 stands for a normal day and excludes other items, so a batch does not add it to
        // a day that already holds something. The replaceOthers answer applies to the panel's day
        // only.
        if (code == QLatin1String("00") && dayHasItems(db, b.resultId))
            continue;
        // Each batch day gets its own voucher for its own overtime, and the quantity typed in the
        // panel is not used: days with 2 and 3.5 hours get items of 2 and 3.5.
        if (code == QLatin1String("99")) {
            const QString no =
                issueVoucherInTransaction(db, {b.staffNo, b.dayText, b.overtimeHours, kAutoVoucherReason,
                                               r.issuer, r.voucherPrefix, r.now});
            insertItem(db, b.resultId, code, b.overtimeHours, r.unit, true, r.remark, no, Null());
        } else {
            insertItem(db, b.resultId, code, qty, r.unit, false, r.remark, Null(), Null());
        }
    }
    qint64 itemId = r.itemId;
    if (r.removeNormalRowId != 0) {
        q::attendance::removeBookedItem(db, r.removeNormalRowId, r.resultId);
        // The row being edited may be the one just removed. Clearing the id sends the save to the
        // insert branch instead of updating a row that is gone.
        if (itemId == r.removeNormalRowId)
            itemId = 0;
    }
    // Vouchers must be handled before the items go, because the item rows hold the only voucher
    // numbers used here. A voucher issued by an item is deleted, while one that an item offset has
    // its leave date cleared. An offset list "A1, A2" is split and trimmed into two updates.
    if (code == QLatin1String("00") && r.replaceOthers) {
        for (const DayItem& it : loadDayItems(db, r.resultId)) {
            if (it.voucherIssued && !it.voucherNo.isEmpty())
                db.exec(QStringLiteral("DELETE FROM 员工调休单 WHERE 调休单编号 = ?"), {it.voucherNo});
            for (const QString& n : it.offsetVouchers.split(QLatin1Char(','), Qt::SkipEmptyParts))
                db.exec(QStringLiteral("UPDATE 员工调休单 SET 调休日期 = NULL WHERE 调休单编号 = ?"),
                        {n.trimmed()});
        }
        q::attendance::removeItemsOfResult(db, r.resultId);
        itemId = 0;
    }
    if (itemId != 0)
        q::attendance::changeBookedItem(db, {itemId, r.resultId, qty, r.unit, r.remark, std::nullopt, std::nullopt});
    else
        insertItem(db, r.resultId, code, qty, r.unit, false, r.remark, Null(), Null());
    t.commit();
    return {};
}

QString removeDayItem(Db& db, qint64 itemId, const SheetRef& sheet)
{
    Transaction t(db);
    if (QString refused = lockSheetForChange(db, sheet, kDayLocked); !refused.isEmpty())
        return refused;
    q::attendance::removeBookedItem(db, itemId);
    t.commit();
    return {};
}

// Problems accumulate over the items, except that a code 99 item on a day whose match text
// mentions no overtime ends the check at once, keeping any refusals gathered before it.
QStringList confirmRefusals(const std::vector<DayItem>& items, const QString& matchText)
{
    if (items.empty())
        return {kConfirmNoItems};
    QStringList out;
    for (const DayItem& it : items) {
        if (it.code == QLatin1String("99")) {
            if (!matchText.contains(QStringLiteral("加班"))) {
                out << QStringLiteral("当天无加班，不能签发调休单");
                return out;
            }
            if (it.voucherNo.isEmpty())
                out << QStringLiteral("调休单未签发，请核对");
        } else if (it.code == QLatin1String("DD") && it.offsetVouchers.isEmpty()) {
            out << QStringLiteral("未冲抵调休单，请核对");
        }
    }
    return out;
}

bool needsNightConfirmation(const std::vector<DayItem>& items, const QString& actualOn,
                            const QString& actualOff, const QString& scheduledOn, const QString& scheduledOff)
{
    // Actual times count only as a pair. With a single punch, both dates come from the schedule,
    // so an actual date is never compared with a scheduled one.
    const bool actual = !actualOn.isEmpty() && !actualOff.isEmpty();
    const QString a = actual ? dateOf(actualOn) : dateOf(scheduledOn);
    const QString b = actual ? dateOf(actualOff) : dateOf(scheduledOff);
    if (a == b)
        return false;
    for (const DayItem& it : items)
        if (it.code == QLatin1String("YB"))
            return false;
    return true;
}

std::vector<qint64> confirmDays(Db& db, const SheetRef& sheet, qint64 resultId,
                                const std::vector<qint64>& batchResultIds, QString* refusal)
{
    std::vector<qint64> done;
    Transaction t(db);
    if (QString refused = lockSheetForChange(db, sheet, kDayLocked); !refused.isEmpty()) {
        if (refusal)
            *refusal = refused;
        return done;
    }
    for (qint64 id : batchResultIds) {
        // Batch days without items are passed over silently, and the panel's day is left for the
        // end so it is marked once. That day is marked without an item check here; callers use
        // confirmRefusals for that.
        if (id == 0 || id == resultId || !dayHasItems(db, id))
            continue;
        q::attendance::markResultProcessed(db, id);
        done.push_back(id);
    }
    q::attendance::markResultProcessed(db, resultId);
    done.push_back(resultId);
    t.commit();
    return done;
}

int autoProcessDays(Db& db, SheetModel& m, const AutoRunContext& ctx, QString* refusal)
{
    if (!m.editable()) {
        if (refusal)
            *refusal = kDayLocked;
        return 0;
    }
    // Keyed as "code name", the form in which the settings store their counted item.
    QHash<QString, QString> unitOf;
    for (const ItemColumn& it : m.items)
        unitOf.insert(it.code + QLatin1Char(' ') + it.name, it.unit);
    // Codes already booked, by day, read in one query for the whole sheet rather than one per day.
    // The loop adds what it inserts, so a later row showing the same day plans with those items
    // known.
    QHash<qint64, QSet<QString>> stored;
    {
        // What the type's sheet booked on the days of its people (SheetDays.h).
        const DayRange period{m.period.start, m.period.end};
        HeldDays people;
        for (const SheetRow& row : m.rows)
            people.insert(row.staffNo, {period});
        for (const BookedItem& i : itemsBooked(db, m.groupId, people, period))
            stored[i.resultId].insert(i.code);
    }
    QSet<qint64> done, waiting;
    Transaction t(db);
    if (QString refused = lockSheetForChange(db, sheetRefOf(m), kDayLocked); !refused.isEmpty()) {
        if (refusal)
            *refusal = refused;
        return 0;
    }
    for (SheetRow& row : m.rows) {
        for (attendance::DayRecord& day : row.days) {
            // Days without a stored result cannot take items, and a day shared by two rows must
            // not be processed again.
            if (day.resultId == 0 || done.contains(day.resultId))
                continue;
            // Collected as a set of ids, so a shared day counts once in the message about days
            // left alone.
            if (awaitsAutomaticProcessing(day, ctx.today))
                waiting.insert(day.resultId);
            const DayPlan plan =
                planAutomaticProcessing(day, ctx.settings, unitOf, stored.value(day.resultId), ctx.today);
            for (const PlannedItem& it : plan.items) {
                QVariant number;
                if (it.voucher)
                    number = issueVoucherInTransaction(db, {row.staffNo, day.dayText, it.quantity,
                                                            kAutoVoucherReason, ctx.issuer, ctx.voucherPrefix,
                                                            ctx.now});
                insertItem(db, day.resultId, it.code, it.quantity, it.unit, it.voucher, kAutoProcessingRemark,
                           number, Null());
                stored[day.resultId].insert(it.code);
            }
            if (plan.markProcessed) {
                q::attendance::markResultProcessed(db, day.resultId);
                done.insert(day.resultId);
            }
        }
    }
    // The model's processed flags are set only after the commit, so a database error during the
    // run leaves the window's days as they were.
    t.commit();
    // An explanation is given only when nothing was processed although days were waiting; a sheet
    // with nothing to do returns 0 without a message.
    if (done.isEmpty() && !waiting.isEmpty() && refusal)
        *refusal = autoProcessingLeftAll(int(waiting.size()));
    // A day shared by two rows of one employee is processed on both.
    for (SheetRow& row : m.rows)
        for (attendance::DayRecord& day : row.days)
            if (done.contains(day.resultId))
                day.processed = true;
    return int(done.size());
}

} // namespace q::attendance
