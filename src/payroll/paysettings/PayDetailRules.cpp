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

// The membership's pay-sheet type, with the membership locked; empty when it is gone.
QString lockMembershipType(Db& db, qint64 membershipId)
{
    Query q(db,
            QStringLiteral("SELECT 工资单类型编号 FROM 工资单类型对应员工 WHERE 对应ID = ?") + db.dialect().forUpdate(),
            {membershipId});
    return q.next() ? q.str(0).trimmed() : QString();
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
    Query q(
        db,
        QStringLiteral("SELECT 卡号, 入卡金额, 去年平均工资, 划账金额, 对方账号, 单位名称, 计税, 全部入卡 "
                       "FROM 工资单类型对应员工 WHERE 对应ID = ?"),
        {membershipId});
    if (!q.next())
        return std::nullopt;
    return MembershipBank{q.str(0),   q.str(4),   q.str(5),     q.money(1),
                          q.money(2), q.money(3), q.boolean(6), q.boolean(7)};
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

QString saveMembershipBank(Db& db, const PayOperator& op, qint64 membershipId, const BankInput& in,
                           bool moveTax)
{
    if (QString r = checkBankInput(in); !r.isEmpty())
        return r;
    const auto amount = [](const QString& t) {
        return QVariant::fromValue(Money::parse(t.trimmed()).value_or(Money()));
    };
    Transaction t(db);
    const QString staffNo =
        db.scalar(QStringLiteral("SELECT 员工编号 FROM 工资单类型对应员工 WHERE 对应ID = ?"), {membershipId})
            .toString()
            .trimmed();
    // Every membership of the employee, in one order for every writer: two users moving his
    // tax flag at once wait for each other instead of each holding one row the other needs.
    for (Query all(
             db,
             QStringLiteral("SELECT 对应ID FROM 工资单类型对应员工 WHERE 员工编号 = ? ORDER BY 对应ID") +
                 db.dialect().forUpdate(),
             {staffNo});
         all.next();) {
    }
    const QString type = lockMembershipType(db, membershipId);
    if (type.isEmpty())
        return kRowDeletedByOtherUser;
    if (!handlesPayType(db, op.dept, op.post, op.staffNo, op.allTypes, type))
        return kNotYourType;
    if (in.tax) {
        // Another membership computes his tax only while it runs beside this one: the membership
        // a post move ended and carried into this one keeps its own flag for the days it paid.
        const QString besides = QStringLiteral(
            "员工编号 = ? AND 对应ID <> ? AND 计税 = 1 AND EXISTS (SELECT 1 FROM 工资单类型对应员工 T WHERE "
            "T.对应ID = ? AND (工资单类型对应员工.终止日期 IS NULL OR T.开始日期 IS NULL OR "
            "工资单类型对应员工.终止日期 >= T.开始日期) AND (T.终止日期 IS NULL OR 工资单类型对应员工.开始日期 IS NULL "
            "OR 工资单类型对应员工.开始日期 <= T.终止日期))");
        const std::vector<QVariant> params{staffNo, membershipId, membershipId};
        const bool elsewhere =
            db.exists(QStringLiteral("SELECT 1 FROM 工资单类型对应员工 WHERE ") + besides, params);
        if (elsewhere && !moveTax)
            return kTaxElsewhereQuestion;
        if (elsewhere)
            db.exec(QStringLiteral("UPDATE 工资单类型对应员工 SET 计税 = 0 WHERE ") + besides, params);
    }
    db.exec(
        QStringLiteral(
            "UPDATE 工资单类型对应员工 SET 卡号 = ?, 入卡金额 = ?, 去年平均工资 = ?, 计税 = ?, 全部入卡 = ?, "
            "划账金额 = ?, 对方账号 = ?, 单位名称 = ? WHERE 对应ID = ?"),
        {textOrNull(in.card), amount(in.toCard), amount(in.lastYearAverage), in.tax ? 1 : 0,
         in.allToCard ? 1 : 0, amount(in.transfer), textOrNull(in.account), textOrNull(in.unit),
         membershipId});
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
    if (!whole || day <= 0 || day > 28)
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
    const QString type = seen ? lockMembershipType(db, seen->membershipId) : QString();
    const std::optional<PayStandard> locked = standardById(db, change.standardId, true);
    if (!locked || type.isEmpty())
        return kRowDeletedByOtherUser;
    // A post move since the read ended the membership or carried it on with the standards it
    // had then: the change would be paid nowhere, or only until the move.
    if (QString r = checkMembershipAsSeen(db, change.membership); !r.isEmpty())
        return r;
    if (locked->end.isValid())
        return kRowChangedByOtherUser; // replaced by another user since the detail was read
    // Changed in place by another user since the editor read it: refused as a replacement is.
    if (QString r = checkEditedRowUnchanged(db, change.read); !r.isEmpty())
        return r;
    if (!handlesPayType(db, op.dept, op.post, op.staffNo, op.allTypes, type))
        return kNotYourType;
    if (QString r = checkPayStandardEntry(change.entry, locked->month); !r.isEmpty())
        return r;
    // From a month after the membership's end the change would be paid in no month.
    if (QString r = changeAfterMembershipEnd(db, locked->membershipId, change.entry.month.trimmed()); !r.isEmpty())
        return r;

    const Money amount = *Money::parse(change.entry.amount.trimmed());
    const QString month = change.entry.month.trimmed();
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
            correctStandard(db, from.id, value, at, payDay, note, QDate::currentDate());
        } else {
            PayStandard next = from;
            next.amount = value;
            next.month = month;
            next.setDate = QDate::currentDate();
            next.payDay = payDay;
            next.remark = note.isNull() ? QString() : note.toString();
            now = setStandardFrom(db, next);
        }
        out.push_back({from.id, readStandard(db, now)});
    };
    write(*locked, amount, remark);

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
            if (r.itemName == kPostPay)
                write(r, shareAmount(a.postPay), change.inPlace ? remark : QVariant(kRelatedRemarkPost));
            else if (r.itemName == kBonusPay)
                write(r, shareAmount(a.bonus), change.inPlace ? remark : QVariant(kRelatedRemarkBonus));
            else if (r.itemName == kTotalPay)
                write(r, a.total, change.inPlace ? remark : QVariant(kRelatedRemarkTotal));
        }
    }
    t.commit();
    if (written)
        *written = std::move(out);
    return {};
}

} // namespace q::payroll
