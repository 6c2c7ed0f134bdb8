/*
 * Works a pay sheet out row by row and arranges its items for showing. addMember fills
 * sheet.members and context.payRecords side by side, so one index means the same row in both and
 * one slot the same item. placeAttendance ties attendance records to rows, which computeMember
 * then reads; computeSheet runs computeMember on every row, and estimateTax writes the tax items
 * and calls computeSheet again. Saved corrections land by membership or staff number, and typed
 * amounts are checked before they are stored. The layout functions turn the members' item lists
 * into common columns and subtotals.
 */
#include "payroll/paysheet/PayCalc.h"

#include "core/Parallel.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace q::payroll::paysheet {

using formula::Exact;

namespace {

// Raises std::overflow_error when the rounded value does not fit into Money. computeMember catches
// that and stores 0; bracketTax lets it pass to its caller.
Money roundedTo(const Exact& value, int places)
{
    return value.rounded(places).toMoney();
}

// The amount of a typed text: a plain decimal number (blanks around allowed), to four places.
std::optional<Money> typedAmount(const QString& typed)
{
    // Text that is no number and a number too large for Money both end as an empty result, so
    // callers report them alike. 12.34567 becomes 12.3457.
    const auto e = Exact::parse(typed);
    if (!e)
        return std::nullopt;
    try {
        return e->rounded(4).toMoney();
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

} // namespace

// Takes characters five and six, so a yyyyMM period ending in 03 gives 3; a text without digits
// there gives 0.
int PaySheet::monthOf(const QString& period)
{
    return period.mid(4, 2).toInt();
}

// Adds one entry to each of the two lists, which is what keeps their indexes equal; a row must not
// be added to one alone. Items beyond kMaxItems are dropped, and m.items is brought to the same
// length as the entries.
void PaySheet::addMember(Member m, std::vector<formula::PayItemEntry> entries)
{
    if (entries.size() > static_cast<size_t>(kMaxItems))
        entries.resize(static_cast<size_t>(kMaxItems));
    m.items.resize(entries.size());
    formula::PayRecord r;
    // These copies are taken while m still holds its values; it is moved into members at the end.
    r.staffNo = m.staffNo;
    r.membershipId = m.membershipId;
    r.structure = m.structure;
    r.structureCode = structureCodeOf(m.structure);
    r.items = std::move(entries);
    context.payRecords.push_back(std::move(r));
    members.push_back(std::move(m));
}

// Reworks one row in a fixed order: attendance amounts, formula items, gross and net, then the
// split between card and transfer. Each stage builds on the one before, so changing the order
// would leave formulas or sums with old amounts.
void computeMember(PaySheet& sheet, formula::PaySheetEvaluator& evaluator, int m)
{
    Member& member = sheet.members[static_cast<size_t>(m)];
    std::vector<formula::PayItemEntry>& entries = sheet.record(m).items;
    // Attendance first, so that formulas read the mapped amounts; an amount of 0 (or a mapping
    // that cannot be computed) leaves the item as it is. Only items that a record paid on this
    // row maps into within his structure are asked for.
    if (const std::vector<int>* records = sheet.context.attendanceOf(m)) {
        const QString& structureCode = sheet.record(m).structureCode;
        QSet<QString> mappedCodes;
        for (const int r : *records) {
            const formula::AttendanceQuantity& a = sheet.context.attendance[static_cast<size_t>(r)];
            if (!a.payItemCode.isEmpty() && a.structureCode == structureCode)
                mappedCodes.insert(a.payItemCode);
        }
        for (int i = 0; !mappedCodes.isEmpty() && i < static_cast<int>(entries.size()); ++i) {
            formula::PayItemEntry& e = entries[static_cast<size_t>(i)];
            if (!mappedCodes.contains(e.code))
                continue;
            const formula::Outcome mapped = evaluator.attendanceMappedValue(m, e.code);
            if (mapped.failed || mapped.value.isZero())
                continue;
            try {
                e.amount = roundedTo(mapped.value, formula::precisionPlaces(e.precision));
            } catch (const std::overflow_error&) {
                // A mapped value too large for Money puts 0 into the item, unlike a failed or zero
                // mapping, which leaves the amount alone.
                e.amount = Money();
            }
        }
    }
    evaluator.computeFormulaItems(m);

    // A gross item of 5000, a deduction of 300 and a gross item of 200 marked as parameter give
    // gross 5200 and net 4700. The sums stay in locals until complete, so an overflow on the way
    // leaves the member's earlier gross and net.
    Money gross, net;
    for (size_t i = 0; i < entries.size(); ++i) {
        const ItemInfo& info = member.items[i];
        const Money amount = entries[i].amount;
        if (info.gross)
            gross += amount;
        if ((info.gross || info.deduction) && !info.parameter)
            net += info.deduction ? -amount : amount;
    }
    member.gross = gross;
    member.net = net;
    // payoutOf would give 0 to the card here anyway; this also clears the stored amount, so it
    // stays 0 if a later computation finds a positive net.
    if (net.isNegative())
        member.cardAmount = Money();
    const Payout out = payoutOf(net, member.cardAmount, member.transferSet, member.allToCard);
    member.actualCard = out.card;
    member.transferAmount = out.transfer;
}

// The transfer is served first and the card gets at most the rest: net 3000, transfer 1000 and
// card 2500 give 1000 and 2000. With allToCard the card takes the whole rest whatever its amount.
// A negative net or wish counts as 0, so the two never add up to more than the net.
Payout payoutOf(Money net, Money card, Money transfer, bool allToCard)
{
    const auto between = [](Money v, Money high) { return v.isNegative() ? Money() : v > high ? high : v; };
    const Money pays = net.isNegative() ? Money() : net;
    Payout out;
    out.transfer = between(transfer, pays);
    const Money rest = pays - out.transfer;
    out.card = allToCard ? rest : between(card, rest);
    return out;
}

void computeSheet(PaySheet& sheet)
{
    // Rows are worked out each on its own: a few threads share them, each with an evaluator of
    // its own. The evaluators are made before the threads start (the first one indexes the
    // shared context; the threads only read it). A row that fails does not keep the others from
    // being worked out; the failure of the first such row is thrown.
    const size_t rows = static_cast<size_t>(sheet.size());
    const size_t threads = threadsFor(rows, 256);
    std::vector<std::unique_ptr<formula::PaySheetEvaluator>> evaluators;
    for (size_t t = 0; t < threads; ++t)
        evaluators.push_back(std::make_unique<formula::PaySheetEvaluator>(sheet.context));
    // The evaluator is picked by thread and the row by index. No lock protects the sheet, so
    // computeMember must go on writing to its own row alone.
    runEach(threads, rows,
            [&](size_t thread, size_t m) { computeMember(sheet, *evaluators[thread], static_cast<int>(m)); });
}

// Gives each attendance record the index of the row that is paid for it, or -1. A row here with
// the record's post comes first; a post held on another sheet leaves -1; a post found on none of
// his rows goes to his home row, which may itself lie on another sheet and so give -1 too.
void placeAttendance(PaySheet& sheet, const std::vector<PayRowElsewhere>& elsewhere)
{
    // A pay row of the month of someone on this sheet: its key for "the lower 对应ID" (a row not
    // stored under a membership counts by its place), whether it takes the tax, and where it is
    // (a member here, -1 on another sheet).
    struct PayRow
    {
        qint64 membershipId = 0;
        bool taxed = false;
        int member = -1;
    };
    // A taxed row comes before an untaxed one, then the lower membership, then the lower place:
    // taxed membership 9 is ahead of untaxed 4. At equal memberships a row elsewhere, with place
    // -1, goes ahead of one here.
    const auto before = [](const PayRow& a, const PayRow& b) {
        if (a.taxed != b.taxed)
            return a.taxed;
        return a.membershipId != b.membershipId ? a.membershipId < b.membershipId : a.member < b.member;
    };
    const auto keepFirst = [&](QHash<QString, PayRow>& rows, const QString& key, const PayRow& row) {
        const auto at = rows.find(key);
        if (at == rows.end() || before(row, *at))
            rows.insert(key, row);
    };
    QHash<QString, QHash<QString, PayRow>> postsHere; // staff → post → his row of it here
    QHash<QString, QSet<QString>> postsElsewhere;     // staff → posts of his rows on other sheets
    QHash<QString, PayRow> home;                      // staff → the row of lines of no post of his
    QSet<qint64> here;
    for (int m = 0; m < sheet.size(); ++m) {
        const Member& member = sheet.members[static_cast<size_t>(m)];
        const PayRow row{member.membershipId, member.taxed, m};
        keepFirst(postsHere[member.staffNo], member.postCode, row);
        keepFirst(home, member.staffNo, row);
        here.insert(member.membershipId);
    }
    for (const PayRowElsewhere& r : elsewhere) {
        // Rows of people who are not on this sheet play no part, and a membership already here is
        // not counted twice. An id of 0 is excepted, since it identifies no membership.
        if (!postsHere.contains(r.staffNo) || (r.membershipId != 0 && here.contains(r.membershipId)))
            continue;
        postsElsewhere[r.staffNo].insert(r.postCode);
        keepFirst(home, r.staffNo, {r.membershipId, r.taxed, -1});
    }

    for (formula::AttendanceQuantity& a : sheet.context.attendance) {
        a.row = -1;
        const auto posts = postsHere.constFind(a.staffNo);
        if (posts == postsHere.cend())
            continue;
        if (const auto own = posts->constFind(a.postCode); own != posts->cend())
            a.row = own->member;
        else if (!postsElsewhere.value(a.staffNo).contains(a.postCode))
            a.row = home.value(a.staffNo).member;
    }
    // The rows were changed in place, so the context is indexed again before computeMember asks
    // for attendance by row.
    sheet.context.reindex();
}

// The lower bound belongs to a bracket, the upper one does not: with brackets 0 to 3000 and 3000
// to 12000, an excess of 3000 falls in the second. The result points into brackets and lasts only
// as long as that vector is unchanged; no match gives null.
const TaxBracket* taxBracketFor(Money excess, const std::vector<TaxBracket>& brackets)
{
    for (const TaxBracket& b : brackets)
        if (b.from <= excess && excess < b.to)
            return &b;
    return nullptr;
}

// The rate is a percentage, hence the division by 100: 5000 at rate 10 with deduction 210 gives
// 500 - 210 = 290. The arithmetic stays in Exact and is rounded once, at the end.
Money bracketTax(Money excess, const TaxBracket& b, int places)
{
    return roundedTo(Exact::fromMoney(excess) * Exact::fromDecimal(b.rate) / Exact::whole(100) -
                         Exact::fromMoney(b.deduction),
                     places);
}

// Income 10000 less an allowance of 5000 leaves 5000 to look up in the brackets. Income up to the
// allowance returns with nothing taxable, while an excess outside all brackets is reported as
// taxable but without rate or tax.
TaxFigures monthTaxFigures(Money income, bool foreign, const TaxSettings& settings)
{
    TaxFigures f;
    f.income = income;
    const Money allowance = foreign ? settings.foreignAllowance : settings.allowance;
    const Money x = income - allowance;
    if (!(x > Money()))
        return f;
    f.taxable = x;
    const TaxBracket* b = taxBracketFor(x, foreign ? settings.foreigners : settings.residents);
    if (!b)
        return f;
    f.rate = b->rate;
    f.deduction = b->deduction;
    const Money tax = bracketTax(x, *b, 4);
    // A tax of 1 or less is dropped: 1.00 becomes 0, while 1.01 stays as it is.
    f.tax = tax > Money::whole(1) ? tax : Money();
    return f;
}

// Each row in turn takes as much of the tax as it can pay, cut down to two decimals: 120 due on
// rows paying 100.059 and 50 gives 100.05 and 19.95. A row with a negative pay takes nothing. What
// is left after the last row is not reported, so the results can add up to less than due.
std::vector<Money> withholdOnRows(Money due, const std::vector<Money>& pays)
{
    const auto wholeFen = [](Money m) { return Money::fromUnits(m.units() - m.units() % 100); };
    std::vector<Money> out;
    out.reserve(pays.size());
    for (const Money pay : pays) {
        const Money take = std::min(due, pay.isNegative() ? Money() : wholeFen(pay));
        out.push_back(take);
        due -= take;
    }
    return out;
}

// Tax is reckoned per employee over his rows on this sheet plus his bonus, then spread over those
// of his rows that have a tax item: 290 due on rows paying 200 and 5000 becomes 200 and 90.
// Without a tax item code it returns kNoTaxItem before touching the sheet; an empty result means
// the estimate is in place.
QString estimateTax(PaySheet& sheet, const TaxSettings& settings, const QHash<QString, Money>& bonuses)
{
    if (settings.itemCode.isEmpty())
        return kNoTaxItem;
    // Each row without any tax: its first tax item, its taxable income and what it pays.
    const size_t rows = sheet.members.size();
    std::vector<int> taxSlot(rows, -1);
    std::vector<Money> pays(rows);
    QHash<QString, Money> income;
    for (size_t m = 0; m < rows; ++m) {
        const Member& member = sheet.members[m];
        std::vector<formula::PayItemEntry>& entries = sheet.record(static_cast<int>(m)).items;
        for (size_t i = 0; i < entries.size(); ++i) {
            const ItemInfo& info = member.items[i];
            if (entries[i].code == settings.itemCode) {
                // The first tax item of a row will hold the tax; further ones with the same code
                // are only set to 0.
                if (taxSlot[m] < 0)
                    taxSlot[m] = static_cast<int>(i);
                entries[i].amount = Money(); // an earlier estimate is neither income nor deduction
                continue;
            }
            const Money amount = entries[i].amount;
            if (info.taxable)
                income[member.staffNo] += info.deduction ? -amount : amount;
            if ((info.gross || info.deduction) && !info.parameter)
                pays[m] += info.deduction ? -amount : amount;
        }
    }
    // The employees, in the order of their first taxed row (else their first row), and the rows
    // that withhold their tax.
    std::vector<QString> taxedStaff;
    QHash<QString, size_t> firstTaxedRow;
    QHash<QString, std::vector<size_t>> withholding;
    // Taxed rows are visited first, so they lead the withholding order and supply the foreign flag
    // that picks allowance and brackets.
    for (const bool taxedRows : {true, false})
        for (size_t m = 0; m < rows; ++m) {
            const Member& member = sheet.members[m];
            if (member.taxed != taxedRows)
                continue;
            if (!firstTaxedRow.contains(member.staffNo)) {
                firstTaxedRow.insert(member.staffNo, m);
                taxedStaff.push_back(member.staffNo);
            }
            // A row without a tax item has no place for a withheld amount and is left out; an
            // employee with no other rows has nothing withheld.
            if (taxSlot[m] >= 0)
                withholding[member.staffNo].push_back(m);
        }
    std::vector<Money> tax(rows);
    for (const QString& staffNo : taxedStaff) {
        const bool foreign = sheet.members[firstTaxedRow.value(staffNo)].foreign;
        const Money due =
            monthTaxFigures(income.value(staffNo) + bonuses.value(staffNo), foreign, settings).tax.rounded(2);
        const std::vector<size_t>& on = withholding.value(staffNo);
        std::vector<Money> rowPays;
        for (const size_t m : on)
            rowPays.push_back(pays[m]);
        const std::vector<Money> taken = withholdOnRows(due, rowPays);
        for (size_t k = 0; k < on.size(); ++k)
            tax[on[k]] = taken[k];
    }
    for (size_t m = 0; m < rows; ++m) {
        // computeSheet below works the net out again; this one is what a row keeps when its
        // recomputation there fails (its sums overflow): its net then still agrees with the tax
        // just put into its tax item.
        const Money net = pays[m] - tax[m];
        sheet.members[m].net = net.isNegative() ? Money() : net.rounded(2);
        if (taxSlot[m] >= 0)
            sheet.record(static_cast<int>(m)).items[static_cast<size_t>(taxSlot[m])].amount = tax[m];
    }
    // Formula items that read the tax item, and the gross, net and card amount of every row.
    computeSheet(sheet);
    return {};
}

namespace {

// The row each correction lands on, in the order to apply them: those taken over first (kept
// without a membership, by staff number; kept for a membership the sheet no longer holds, by the
// membership that replaced it), so that a row's own correction is the one that stays.
// Corrections that find no row of their staff number go to `lost`.
template <typename Correction>
std::vector<std::pair<int, const Correction*>>
landings(const PaySheet& sheet, const std::vector<Correction>& corrections, std::vector<Correction>& lost)
{
    QHash<QString, int> firstOf;
    QHash<qint64, int> rowOf;
    // Runs backwards because a later insert replaces an earlier one, which leaves the lowest row
    // for each staff number and membership.
    for (int m = sheet.size() - 1; m >= 0; --m) {
        const Member& member = sheet.members[static_cast<size_t>(m)];
        firstOf.insert(member.staffNo, m);
        if (member.membershipId != 0)
            rowOf.insert(member.membershipId, m);
    }
    // A membership's row counts only while it is the staff number's.
    const auto rowOfMembership = [&](qint64 membership, const QString& staffNo) {
        const int m = membership != 0 ? rowOf.value(membership, -1) : -1;
        return m >= 0 && sheet.members[static_cast<size_t>(m)].staffNo == staffNo ? m : -1;
    };
    std::vector<std::pair<int, const Correction*>> out;
    // With membership 12 replaced by 15 on row 3, a correction for 12 lands there in this loop and
    // one for 15 in the loop below, so the second write wins. A correction with membership 0 goes
    // to the staff number's first row.
    for (const Correction& c : corrections) {
        if (rowOfMembership(c.membershipId, c.staffNo) >= 0)
            continue;
        const int m = c.membershipId == 0 ? firstOf.value(c.staffNo, -1)
                                          : rowOfMembership(c.successorId, c.staffNo);
        if (m >= 0)
            out.emplace_back(m, &c);
        else
            lost.push_back(c);
    }
    for (const Correction& c : corrections)
        if (const int m = rowOfMembership(c.membershipId, c.staffNo); m >= 0)
            out.emplace_back(m, &c);
    // The pointers lead into corrections, which therefore has to outlive the result.
    return out;
}

} // namespace

// A correction whose row lacks the item is handed back as lost, like one that found no row. Only
// the item's amount is written: gross, net and payout keep their old values until the row is
// computed again.
std::vector<ItemCorrection> applyItemCorrections(PaySheet& sheet,
                                                 const std::vector<ItemCorrection>& corrections)
{
    std::vector<ItemCorrection> lost;
    for (const auto& [m, c] : landings(sheet, corrections, lost)) {
        auto& items = sheet.record(m).items;
        const auto item = std::find_if(items.begin(), items.end(),
                                       [&](const formula::PayItemEntry& e) { return e.code == c->itemCode; });
        if (item != items.end())
            item->amount = c->value;
        else
            lost.push_back(*c);
    }
    return lost;
}

std::vector<CardCorrection> applyCardCorrections(PaySheet& sheet,
                                                 const std::vector<CardCorrection>& corrections)
{
    std::vector<CardCorrection> lost;
    for (const auto& [m, c] : landings(sheet, corrections, lost)) {
        Member& member = sheet.members[static_cast<size_t>(m)];
        if (c->payee)
            member.payee = *c->payee;
        if (c->account)
            member.account = *c->account;
        // computeMember starts from transferSet, so setting both carries the corrected amount
        // through a later computation, where it is limited to the net.
        if (c->transferAmount)
            member.transferSet = member.transferAmount = *c->transferAmount;
        if (c->cardNo)
            member.cardNo = *c->cardNo;
        // computeMember works actualCard out anew from cardAmount, so this value lasts only until
        // the row is next computed and has to be applied after that.
        if (c->cardAmount)
            member.actualCard = *c->cardAmount;
    }
    return lost;
}

QString lostCorrectionsNotice(const std::vector<ItemCorrection>& items,
                              const std::vector<CardCorrection>& cards)
{
    QStringList lines;
    // The three-argument arg fills its places in one pass, so a percent sign in a staff number or
    // code is not taken for a place.
    for (const ItemCorrection& c : items)
        lines << QStringLiteral("%1 %2 %3").arg(c.staffNo, c.itemCode, c.value.toString(-1));
    for (const CardCorrection& c : cards)
        lines << c.staffNo + QStringLiteral(" 银行卡及划账数据");
    return lines.isEmpty()
               ? QString()
               : kLostCorrectionsHeading + QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n"));
}

bool mayCorrectItem(const PaySheet& sheet, int m, int slot, const QSet<QString>& correctable)
{
    if (m < 0 || m >= sheet.size())
        return false;
    const auto& entries = sheet.record(m).items;
    if (slot < 0 || slot >= static_cast<int>(entries.size()))
        return false;
    const formula::PayItemEntry& e = entries[static_cast<size_t>(slot)];
    // Formula items are refused because the next computation works their amount out again and
    // would replace a typed one.
    return e.formula.isEmpty() && correctable.contains(e.code);
}

// The text is checked first, so kNotANumber leaves the sheet as it was. A good amount is stored
// and this one row computed again; slot must be valid, as at() throws otherwise.
QString correctItem(PaySheet& sheet, int m, int slot, const QString& typed, Money* value)
{
    const auto amount = typedAmount(typed);
    if (!amount)
        return kNotANumber;
    sheet.record(m).items.at(static_cast<size_t>(slot)).amount = *amount;
    formula::PaySheetEvaluator evaluator(sheet.context);
    computeMember(sheet, evaluator, m);
    if (value)
        *value = *amount;
    return {};
}

// The card may take what the transfer leaves of the rounded net: with net 3000 and transfer 1000,
// 2000 is accepted and 2000.01 refused. A refusal changes nothing, and the transfer is not
// adjusted to make room.
QString correctCardAmount(PaySheet& sheet, int m, const QString& typed, Money* value)
{
    const auto amount = typedAmount(typed);
    if (!amount)
        return kNotANumber;
    Member& member = sheet.members.at(static_cast<size_t>(m));
    if (*amount > (member.net.rounded(2) - member.transferAmount).rounded(2))
        return kCardAboveNet;
    member.actualCard = *amount;
    if (value)
        *value = *amount;
    return {};
}

// Transfer and card together may reach the rounded net but not pass it: with net 3000 and 1800 on
// the card, 1200 is the most. The amount also goes into transferSet, so computing the row again
// starts from it.
QString correctTransferAmount(PaySheet& sheet, int m, const QString& typed, Money* value)
{
    const auto amount = typedAmount(typed);
    if (!amount)
        return kNotANumber;
    Member& member = sheet.members.at(static_cast<size_t>(m));
    if (member.net.rounded(2) < *amount + member.actualCard)
        return kCardAndTransferAboveNet;
    member.transferSet = member.transferAmount = *amount;
    if (value)
        *value = *amount;
    return {};
}

// The position in this list is the t that trailingCardField takes, so the two have to be changed
// together. Positions 0 and 1 are computed sums and belong to no card field.
const QStringList& trailingHeadings()
{
    static const QStringList h{QStringLiteral("应发"),         QStringLiteral("实发"),
                               QStringLiteral("入卡金额"),     QStringLiteral("卡号"),
                               QStringLiteral("劳务代理公司"), QStringLiteral("银行账号"),
                               QStringLiteral("划账金额")};
    return h;
}

std::optional<CardField> trailingCardField(int t)
{
    switch (t) {
    case 2:
        return CardField::CardAmount;
    case 3:
        return CardField::CardNo;
    case 4:
        return CardField::Payee;
    case 5:
        return CardField::Account;
    case 6:
        return CardField::TransferAmount;
    default:
        return std::nullopt;
    }
}

// Searches trailingCardField instead of keeping a second table: CardAmount gives 2, TransferAmount
// 6. The loop has no upper end, so a field that trailingCardField does not return would keep it
// running forever.
int trailingColumn(CardField field)
{
    for (int t = 0;; ++t)
        if (trailingCardField(t) == field)
            return t;
}

// These differ from the headings in two places: payee and account are headed 劳务代理公司 and 银行账号, so
// one list cannot stand in for the other.
QString cardFieldColumn(CardField field)
{
    switch (field) {
    case CardField::CardAmount:
        return QStringLiteral("入卡金额");
    case CardField::CardNo:
        return QStringLiteral("卡号");
    case CardField::Payee:
        return QStringLiteral("单位名称");
    case CardField::Account:
        return QStringLiteral("对方账号");
    case CardField::TransferAmount:
        return QStringLiteral("划账金额");
    }
    return {};
}

void correctBankText(PaySheet& sheet, int m, CardField which, const QString& typed)
{
    Member& member = sheet.members.at(static_cast<size_t>(m));
    switch (which) {
    case CardField::CardNo:
        member.cardNo = typed;
        break;
    case CardField::Payee:
        member.payee = typed;
        break;
    case CardField::Account:
        member.account = typed;
        break;
    case CardField::CardAmount:
    case CardField::TransferAmount:
        throw std::logic_error("an amount is corrected through its check");
    }
}

// With item columns 5 to 8 and last row 20, going across leads from row 3, column 8 to row 4,
// column 5, and going down from row 3, column 6 to row 4, column 6. Past the last cell the result
// is an empty Cell.
Cell nextEntryCell(Cell at, int firstItemColumn, int lastItemColumn, int lastMemberRow, bool across)
{
    if (across) {
        if (at.column < lastItemColumn)
            return {at.row, at.column + 1};
        if (at.row < lastMemberRow)
            return {at.row + 1, firstItemColumn};
        return {};
    }
    if (at.row < lastMemberRow)
        return {at.row + 1, at.column};
    return {};
}

// Merges the members' item lists into one column order. Lists A, B, C and A, D, C give columns A,
// D, B, C, because the unknown D goes right behind the item before it. The positions are then 0,
// -1, 1, 2 for the first member and 0, 1, -1, 2 for the second, -1 meaning that he lacks the item.
// An empty shown means no filter.
ItemLayout itemLayout(const std::vector<QStringList>& codes, const std::vector<std::vector<bool>>& shown)
{
    // A column is a code with the number of times the member carried it before (the code alone
    // the first time). Lookups go through a hash: a sheet has thousands of members, who mostly
    // carry the same items.
    const auto keysOf = [](const QStringList& list) {
        QHash<QString, int> seen;
        QStringList keys;
        for (const QString& code : list) {
            const int n = seen[code]++;
            // A second A becomes A, newline, 1. The part from the newline on is cut off again for
            // out.codes, so a code must not contain a newline itself.
            keys << (n == 0 ? code : code + QLatin1Char('\n') + QString::number(n));
        }
        return keys;
    };
    QStringList columns; // keys
    QHash<QString, int> columnOf;
    std::vector<QStringList> keys;
    for (const QStringList& list : codes) {
        keys.push_back(keysOf(list));
        int after = -1; // the column of the member's item before
        for (const QString& key : keys.back()) {
            int at = columnOf.value(key, -1);
            if (at < 0) {
                at = after + 1;
                columns.insert(at, key);
                // The insertion moves the later columns one to the right, so their indexes are
                // stored anew.
                for (int c = at; c < columns.size(); ++c)
                    columnOf.insert(columns[c], c);
            }
            // Taking the larger keeps the place from moving back when a member's items come in
            // another order than the columns; his next new item still goes behind the furthest
            // one.
            after = std::max(after, at);
        }
    }
    // Each member's cells; with `shown`, only those of his shown items, and the columns holding any.
    std::vector<std::vector<int>> cells(keys.size(),
                                        std::vector<int>(static_cast<size_t>(columns.size()), -1));
    std::vector<bool> used(static_cast<size_t>(columns.size()), false);
    for (size_t k = 0; k < keys.size(); ++k)
        for (int i = 0; i < keys[k].size(); ++i) {
            if (!shown.empty() && !shown[k][static_cast<size_t>(i)])
                continue;
            const auto c = static_cast<size_t>(columnOf.value(keys[k][i]));
            cells[k][c] = i;
            used[c] = true;
        }
    ItemLayout out;
    out.position.resize(keys.size());
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (!used[static_cast<size_t>(c)])
            continue;
        out.codes << columns[c].section(QLatin1Char('\n'), 0, 0);
        for (size_t k = 0; k < keys.size(); ++k)
            out.position[k].push_back(cells[k][static_cast<size_t>(c)]);
    }
    return out;
}

ItemColumns itemColumnsOf(const PaySheet& sheet, const std::vector<int>& members, bool shownOnly)
{
    std::vector<QStringList> codes;
    std::vector<std::vector<bool>> shown;
    for (const int m : members) {
        codes.emplace_back();
        for (const formula::PayItemEntry& e : sheet.record(m).items)
            codes.back() << e.code;
        if (shownOnly) {
            shown.emplace_back();
            for (const ItemInfo& i : sheet.members[static_cast<size_t>(m)].items)
                shown.back().push_back(i.shown);
        }
    }
    // A member's codes are his items in slot order, so a position is his slot.
    ItemLayout layout = itemLayout(codes, shown);
    ItemColumns out;
    out.codes = layout.codes;
    // The first member holding a column supplies its name. itemLayout drops columns that nobody
    // holds, so names ends up as long as codes.
    for (int c = 0; c < layout.columns(); ++c)
        for (size_t k = 0; k < members.size(); ++k)
            if (const int slot = layout.position[k][static_cast<size_t>(c)]; slot >= 0) {
                out.names << sheet.record(members[k]).items[static_cast<size_t>(slot)].name;
                break;
            }
    out.slots = std::move(layout.position);
    return out;
}

// A block is a run of neighbouring members with the same structure, both ends included: structures
// X, X, Y, X give 0 to 1, 2 to 2 and 3 to 3. The loop goes one past the last member to close the
// last block; an empty sheet gives none.
std::vector<std::pair<int, int>> structureBlocks(const PaySheet& sheet)
{
    std::vector<std::pair<int, int>> out;
    int first = 0;
    for (int m = 1; m <= sheet.size(); ++m)
        if (m == sheet.size() || sheet.members[static_cast<size_t>(m)].structure !=
                                     sheet.members[static_cast<size_t>(first)].structure) {
            out.emplace_back(first, m - 1);
            first = m;
        }
    return out;
}

namespace {

std::vector<int> membersOf(std::pair<int, int> block)
{
    std::vector<int> out;
    for (int m = block.first; m <= block.second; ++m)
        out.push_back(m);
    return out;
}

} // namespace

int itemColumns(const PaySheet& sheet)
{
    int widest = 0;
    for (const auto& block : structureBlocks(sheet))
        widest = std::max(widest, itemColumnsOf(sheet, membersOf(block), false).columns());
    return widest;
}

// Adds one member to running sums, where slots[c] is his item for column c and -1 adds nothing.
// Calls on the same sums have to use slots of the same column layout. An empty Sums grows to the
// needed length by itself.
void addAmounts(Sums& sums, const PaySheet& sheet, int m, const std::vector<int>& slots)
{
    const auto& entries = sheet.record(m).items;
    if (sums.items.size() < slots.size())
        sums.items.resize(slots.size());
    for (size_t c = 0; c < slots.size(); ++c)
        if (slots[c] >= 0)
            sums.items[c] += entries[static_cast<size_t>(slots[c])].amount;
    sums.gross += sheet.members[static_cast<size_t>(m)].gross;
    sums.net += sheet.members[static_cast<size_t>(m)].net;
}

std::vector<Subtotal> structureSubtotals(const PaySheet& sheet)
{
    std::vector<Subtotal> out;
    for (const auto& block : structureBlocks(sheet)) {
        Subtotal s{block.first, block.second, itemColumnsOf(sheet, membersOf(block), false), {}};
        s.sums.items.assign(static_cast<size_t>(s.columns.columns()), Money());
        // slots counts from the start of the block, not of the sheet: in the block 4 to 6, member
        // 5 uses entry 1.
        for (int m = block.first; m <= block.second; ++m)
            addAmounts(s.sums, sheet, m, s.columns.slots[static_cast<size_t>(m - block.first)]);
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<int> negativeNetMembers(const PaySheet& sheet)
{
    std::vector<int> out;
    for (int m = 0; m < sheet.size(); ++m)
        if (sheet.members[static_cast<size_t>(m)].net.isNegative())
            out.push_back(m);
    return out;
}

QString precisionText(Money amount, const QString& precision)
{
    return formula::formatByPrecision(Exact::fromMoney(amount), precision);
}

QString plainText(Money amount)
{
    return amount.toString(-1);
}

} // namespace q::payroll::paysheet
