#include "payroll/paysettings/PayDetailRules.h"

#include "core/Dates.h"
#include "core/RowCheck.h"
#include "payroll/structures/PayAssignmentRules.h"
#include "payroll/structures/RelatedPay.h"

#include <QRegularExpression>

namespace q::payroll {

namespace {

PayStandardRow detailRowOf(const PayStandard& s)
{
    PayStandardRow r;
    r.id = s.id;
    r.itemCode = s.itemCode;
    r.itemName = s.itemName;
    r.amount = s.amount;
    r.setDate = s.setDate;
    r.month = s.month;
    r.payDay = s.payDay;
    r.shown = s.shown;
    r.gross = s.gross;
    r.taxable = s.taxable;
    r.deduction = s.deduction;
    r.parameter = s.parameter;
    r.formula = s.formula;
    r.precision = s.precision.isEmpty() ? QStringLiteral("分") : s.precision;
    r.remark = s.remark;
    return r;
}

PayStandardRow readStandard(Db& db, qint64 id)
{
    const PayStandard s = standardById(db, id).value_or(PayStandard{});
    PayStandardRow r = detailRowOf(s);
    r.read = stampStandard(db, id);
    r.membership = seeMembership(db, s.membershipId);
    return r;
}

QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// A share of (S − B) in hundred-thousandths, as the amount column keeps it (four places).
Money shareAmount(const PayShare& s)
{
    const qint64 away = s.hundredThousandths < 0 ? -5 : 5;
    return Money::fromUnits((s.hundredThousandths + away) / 10);
}

bool plainMonth(const QString& t)
{
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    if (!sixDigits.match(t).hasMatch())
        return false;
    return fromMonthKey(t).isValid();
}

} // namespace

std::optional<MembershipBank> readMembershipBank(Db& db, qint64 membershipId)
{
    const std::optional<PayMembershipRow> m = payMembership(db, membershipId);
    if (!m)
        return std::nullopt;
    return MembershipBank{m->card,
                          m->account,
                          m->unit,
                          m->toCard.value_or(Money()),
                          m->lastYearAverage.value_or(Money()),
                          m->transfer.value_or(Money()),
                          m->tax,
                          m->allToCard,
                          {m->id, m->end}};
}

QString checkBankInput(const BankInput& in)
{
    Money amounts[3];
    const QString* texts[3] = {&in.toCard, &in.lastYearAverage, &in.transfer};
    for (int i = 0; i < 3; ++i) {
        const QString t = texts[i]->trimmed();
        if (t.isEmpty())
            continue;
        const auto m = Money::parse(t);
        if (!m)
            return kAmountInvalid;
        amounts[i] = *m;
    }
    const bool noCard = in.card.trimmed().isEmpty();
    if (in.allToCard && noCard)
        return kCardMissing;
    if (amounts[0] > Money() && noCard)
        return kCardMissing;
    if (amounts[2] > Money() && in.account.trimmed().isEmpty())
        return kAccountMissing;
    if (amounts[2] > Money() && in.unit.trimmed().isEmpty())
        return kUnitMissing;
    return {};
}

QString saveMembershipBank(Db& db, const PayOperator& op, const MembershipSeen& membership, const BankInput& in,
                           bool moveTax)
{
    if (QString r = checkBankInput(in); !r.isEmpty())
        return r;
    const auto amount = [](const QString& t) { return Money::parse(t.trimmed()).value_or(Money()); };
    Transaction t(db);
    lockPayOfPerson(db, membership.id);
    // A setting the sheets take when they are built: from the first month no sheet holds.
    std::optional<PayChange> change;
    if (QString r = openPayChange(db, {membership, {}, true}, &change); !r.isEmpty())
        return r;
    if (!handlesPayType(db, op.dept, op.post, op.staffNo, op.allTypes, change->membership().typeCode))
        return kNotYourType;
    if (in.tax && !moveTax && taxedBeside(db, *change))
        return kTaxElsewhereQuestion;
    setCardAndTransfer(db, *change,
                       {in.card, amount(in.toCard), in.unit, in.account, amount(in.transfer)});
    setCardExtras(db, *change, amount(in.lastYearAverage), in.allToCard);
    setIncomeTax(db, *change, in.tax);
    t.commit();
    return {};
}

std::vector<PayStandardRow> openStandards(Db& db, qint64 membershipId)
{
    std::vector<PayStandardRow> out;
    const MembershipSeen membership = seeMembership(db, membershipId);
    for (const PayStandard& s : openStandardsOf(db, membershipId)) {
        out.push_back(detailRowOf(s));
        out.back().read = stampStandard(db, s.id);
        out.back().membership = membership;
    }
    return out;
}

QString HistoryLine::text() const
{
    const QString money = (amount ? *amount : Money()).toString(2).rightJustified(10, QLatin1Char(' '));
    QString line = isoDate(setDate) + money.right(10);
    if (remark)
        line += QStringLiteral(" 备注:") + *remark;
    return line;
}

std::vector<HistoryLine> itemHistory(Db& db, qint64 membershipId, const QString& itemCode)
{
    std::vector<HistoryLine> out;
    for (const PayStandard& s : standardHistory(db, membershipId, itemCode)) {
        HistoryLine l;
        l.amount = s.amount;
        l.setDate = s.setDate;
        if (!s.remark.isNull())
            l.remark = s.remark;
        out.push_back(l);
    }
    return out;
}

QString checkPayStandardEntry(const PayStandardEntry& e, const QString& currentMonth, EntryBox* box)
{
    const auto refuse = [box](EntryBox b, const QString& text) {
        if (box)
            *box = b;
        return text;
    };
    if (e.payDay.trimmed().isEmpty())
        return refuse(EntryBox::PayDay, kPayDayEmpty);
    if (!Money::parse(e.amount.trimmed()))
        return refuse(EntryBox::Amount, kAmountIllegal);
    const QString month = e.month.trimmed();
    if (!plainMonth(month))
        return refuse(EntryBox::Month, kMonthIllegal);
    if (currentMonth > month)
        return refuse(EntryBox::Month, kMonthTooEarly + currentMonth);
    bool whole = false;
    const int day = e.payDay.trimmed().toInt(&whole);
    if (!whole || !validPayDay(day)) // the standards' one rule of a pay day
        return refuse(EntryBox::PayDay, kPayDayIllegal);
    return refuse(EntryBox::None, {});
}

QString savePayStandard(Db& db, const PayOperator& op, const PayStandardChange& change,
                        std::vector<WrittenStandard>* written)
{
    if (QString r = checkPayStandardEntry(change.entry, {}); !r.isEmpty())
        return r;
    Transaction t(db);
    // The membership first, then its standard: every writer of a membership's standards (the
    // related items write several) takes the membership before any of them, so two never wait
    // for each other.
    const std::optional<PayStandard> seen = standardById(db, change.standardId);
    if (!seen)
        return kRowDeletedByOtherUser;
    if (QString r = checkPayStandardEntry(change.entry, seen->month); !r.isEmpty())
        return r;
    const QString month = change.entry.month.trimmed();
    // What the detail read of the membership; a save from a read of none is checked against it
    // as it stands.
    const MembershipSeen membership =
        change.membership.id != 0 ? change.membership : seeMembership(db, seen->membershipId);
    // The change is opened for the first month it touches: with history its month; in place also
    // the months the corrected rows have been in force from. A move since the read, a month after
    // the membership's end or a month a pay sheet holds refuses it (PayMemberships.h).
    std::optional<PayChange> opened;
    const auto openFrom = [&](const QString& first) {
        return openPayChange(db, {membership, first, false}, &opened);
    };
    if (QString r = openFrom(change.inPlace ? std::min(month, seen->month) : month); !r.isEmpty())
        return r;
    const std::optional<PayStandard> locked = standardById(db, change.standardId, true);
    if (!locked)
        return kRowDeletedByOtherUser;
    if (locked->end.isValid())
        return kRowChangedByOtherUser; // replaced by another user since the detail was read
    // Changed in place by another user since the editor read it: refused as a replacement is.
    if (QString r = checkEditedRowUnchanged(db, change.read); !r.isEmpty())
        return r;
    if (!handlesPayType(db, op.dept, op.post, op.staffNo, op.allTypes, opened->membership().typeCode))
        return kNotYourType;
    if (QString r = checkPayStandardEntry(change.entry, locked->month); !r.isEmpty())
        return r;

    const Money amount = *Money::parse(change.entry.amount.trimmed());
    const QDate start = fromMonthKey(month);
    const int payDay = change.entry.payDay.trimmed().toInt();
    const bool related = change.related && locked->itemName == kSubtotalPay;
    // The related items: with history, those in force in the month the change takes effect; in
    // place, the open rows the detail lists, whatever month the subtotal's own row began in: a
    // row a later change closed is history, never read or corrected again.
    std::vector<PayStandard> inForce;
    if (related)
        inForce = change.inPlace ? openStandardsOf(db, locked->membershipId)
                                 : standardsInForce(db, locked->membershipId, start);
    // In place, a related row keeps its own month where an earlier row of its item runs on: the
    // change touches the months from the earliest of them.
    if (change.inPlace) {
        QString first = opened->firstMonth();
        for (const PayStandard& r : inForce)
            first = std::min(first, r.month);
        if (first < opened->firstMonth())
            if (QString r = openFrom(first); !r.isEmpty())
                return r;
    }
    if (!change.inPlace && !change.endLaterChanges) {
        QStringList items{locked->itemCode};
        for (const PayStandard& r : inForce)
            if (r.itemName == kPostPay || r.itemName == kBonusPay || r.itemName == kTotalPay)
                items << r.itemCode;
        if (const auto later = laterChanges(db, locked->membershipId, items, month); !later.empty())
            return laterChangesQuestion(later);
    }
    // With history the remark is kept as typed; a change in place trims it.
    const QVariant remark =
        change.inPlace ? textOrNull(change.entry.remark.trimmed()) : textOrNull(change.entry.remark);
    std::vector<WrittenStandard> out;
    const auto write = [&](const PayStandard& from, const Money& value, const QVariant& note) {
        qint64 now = from.id;
        if (change.inPlace) {
            // A related row takes the subtotal's month, unless an earlier row of its item still
            // runs then: moved back over it, two rows of the item would be in force in one month.
            QString at = month;
            if (from.id != locked->id)
                if (const auto running = standardInForce(db, from.membershipId, from.itemCode, start);
                    running && running->id != from.id)
                    at = from.month;
            if (QString r = correctStandard(db, *opened, from.id, value, at, payDay, note, QDate::currentDate());
                !r.isEmpty())
                return r;
        } else {
            PayStandard next = from;
            next.amount = value;
            next.month = month;
            next.setDate = QDate::currentDate();
            next.payDay = payDay;
            next.remark = note.isNull() ? QString() : note.toString();
            if (QString r = setStandardFrom(db, *opened, next, {}, &now); !r.isEmpty())
                return r;
        }
        out.push_back({from.id, readStandard(db, now)});
        return QString();
    };
    if (QString r = write(*locked, amount, remark); !r.isEmpty())
        return r;

    if (related) {
        // S: the typed amount; in place, the stored amount as the grid shows it (two places).
        const Money subtotal = change.inPlace ? amount.rounded(2) : amount;
        std::vector<RelatedPayEntry> entries;
        for (const PayStandard& r : inForce)
            entries.push_back({r.itemCode + QLatin1Char(' ') + r.itemName,
                               r.amount ? r.amount->toString() : QStringLiteral("0")});
        const RelatedPayAmounts a = computeRelatedPayAmounts(entries, subtotal);
        for (const PayStandard& r : inForce) {
            if (r.id == locked->id)
                continue;
            QString refused;
            if (r.itemName == kPostPay)
                refused = write(r, shareAmount(a.postPay), change.inPlace ? remark : QVariant(kRelatedRemarkPost));
            else if (r.itemName == kBonusPay)
                refused = write(r, shareAmount(a.bonus), change.inPlace ? remark : QVariant(kRelatedRemarkBonus));
            else if (r.itemName == kTotalPay)
                refused = write(r, a.total, change.inPlace ? remark : QVariant(kRelatedRemarkTotal));
            if (!refused.isEmpty())
                return refused;
        }
    }
    t.commit();
    if (written)
        *written = std::move(out);
    return {};
}

} // namespace q::payroll
