#include "GeneratedOrderPay.h"

#include "GeneratedCompany.h"
#include "GeneratedOrder.h"
#include "GeneratedPay.h"

#include "core/RowCheck.h"
#include "payroll/disbursement/DisbursementRules.h"
#include "payroll/finance/PaymentRules.h"
#include "payroll/items/PayMemberships.h"
#include "payroll/paysettings/AdjustmentRules.h"
#include "payroll/paysettings/MemberTableRules.h"
#include "payroll/paysettings/PayDetailRules.h"
#include "payroll/paysettings/PayOverviewRules.h"
#include "payroll/paysettings/SingleItemRules.h"
#include "payroll/paysheet/PayApprovalRules.h"
#include "payroll/paysheet/PaySheetRules.h"
#include "payroll/structures/RelatedPay.h"
#include "payroll/structures/StructureRules.h"
#include "reports/statistics/CostRules.h"
#include "workflow/postmoves/PostMoveRules.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace qt_test::generated {

namespace {

using namespace q;

const QString kBaseItem = QStringLiteral("A01");
const QString kAllowanceItem = QStringLiteral("A02");
const QString kDaysItem = QStringLiteral("A03");
const QString kTaxItem = QStringLiteral("T01");
const QString kPostPayItem = QStringLiteral("A05");
const QString kTransferUnit = QStringLiteral("劳务公司");
const Money kToCard = Money::whole(1000);
const Money kAdoptedPostPay = Money::whole(600);
const QString kJuneMonth = QStringLiteral("202406");
// KeptCard's variants (cardTyping).
constexpr int kCardVariants = 9;
constexpr int kPayDay = 10;
const payroll::PayOperator kPayClerk{QStringLiteral("D1"), QString(), QStringLiteral("OP1"), true};

const char* windowName(int window)
{
    switch (window) {
    case 0:
        return "the overview";
    case 1:
        return "the single-item adjustment";
    case 3:
        return "the structure adoption";
    case 4:
        return "the pay detail's bank frame";
    default:
        return "the pay detail";
    }
}

QString payTypeCode(const OrderModel& m, int person, int holding)
{
    return QStringLiteral("T%1").arg(
        m.payTypeOfDept(m.people[size_t(person)].holdings[size_t(holding)].dept) + 1);
}

// Whether the handler ended the holding's membership before the month (a change from it is
// refused with kChangeAfterMembershipEnd, which the adoptions of the drawn months do not meet).
bool endedBefore(const OrderModel& m, const Action& a, const QString& month)
{
    if (a.person < 0 || a.person >= int(m.people.size()) || a.holding < 0 ||
        a.holding >= int(m.people[size_t(a.person)].holdings.size()))
        return false;
    const std::vector<PayStanding>& all = standingsOf(m, a.person, a.holding);
    return !all.empty() && all.back().endDay.isValid() && all.back().last < month;
}

// The holding's pay may still be changed for June: he is employed, the holding never moved, its
// pay type's June sheet is not built yet, and June's overview lists its membership (one the
// handler ended is listed in the months before the month of its end only).
bool payOpenForChange(const OrderModel& m, const Action& a)
{
    if (m.pay.empty() || a.person < 0 || a.person >= int(m.people.size()))
        return false;
    const OrderModel::Person& p = m.people[size_t(a.person)];
    if (p.left.isValid() || a.holding < 0 || a.holding >= int(p.holdings.size()))
        return false;
    const OrderModel::Holding& h = p.holdings[size_t(a.holding)];
    return h.moves == 0 && !m.pay[size_t(m.payTypeOfDept(h.dept))].built &&
           !endedBefore(m, a, QStringLiteral("202407"));
}


QString monthKeyOf(int month)
{
    return month == 7 ? QStringLiteral("202407") : kJuneMonth;
}

// The days the month's approved sheets pay the person, at the day rate.
Money daysPaid(const OrderModel& m, int person, int month)
{
    Decimal days;
    for (const OrderModel::Sheet& s : month == 7 ? m.july : m.sheets)
        if (const auto it = s.approvedDays.find(person); it != s.approvedDays.end())
            days += it->second;
    return Money::whole(100) * days;
}


// The model's row of the holding on its June sheet, once built.
const PayOrders::Row* juneRow(const OrderModel& m, int person, int holding)
{
    const PayStanding* s = payingIn(m, person, holding, kJuneMonth);
    if (!s)
        return nullptr;
    const auto it = m.payOrders.rows.find({6, s->payType, 0});
    if (it == m.payOrders.rows.end())
        return nullptr;
    for (const PayOrders::Row& r : it->second)
        if (r.person == person && r.holding == holding)
            return &r;
    return nullptr;
}

// Whether June's attendance allows the type's first June sheet to be built: every type's June
// sheet holding somebody is approved or submitted.
bool juneAttendanceBuilt(const OrderModel& m)
{
    for (int t = 0; t < int(m.sheets.size()); ++t) {
        const OrderModel::State s = m.sheets[size_t(t)].state;
        if (s != OrderModel::State::Approved && s != OrderModel::State::Submitted &&
            !(s == OrderModel::State::None && !m.holdsAnyNow(t)))
            return false;
    }
    return true;
}

// Whether the type's first June sheet is stored and unsubmitted (the model approves a sheet as
// it submits it).
bool juneSheetOpen(const OrderModel& m, int type)
{
    return type >= 0 && type < int(m.pay.size()) && m.pay[size_t(type)].built && !m.pay[size_t(type)].approved;
}

const QString kTypedItem = QStringLiteral("A01");

Money typedAmount(const Action& a)
{
    return Money::whole(1000 + 100 * a.amount) + Money::fromUnits(5000);
}

// What the disbursement's clerk types into the holding's June row for KeptCard's variant, cell
// by cell after the bank texts, and what comes of it. The window shows the row's net, or
// (variants 7, 8) the net it had before its final tax, having been opened before that tax was
// saved: its typing then fits the window's net and only the save, which reads the stored net,
// refuses what is above it. Each variant first clears both amounts.
struct CardTyping
{
    Money shown;
    std::vector<std::pair<payroll::paysheet::CardField, Money>> typed;
    PayOrders::Payout kept; // what the row is saved with
    QString refusal;        // empty: taken
    bool atTyping = false;  // the window refused a cell (else the save refused)
};

CardTyping cardTyping(const OrderModel& m, const Action& a)
{
    using payroll::paysheet::CardField;
    const PayOrders::Row* row = juneRow(m, a.person, a.holding);
    // Near the net the model knows it; variant 0 is small beside any net.
    const Money net = row->days ? row->taxable() + *row->days - row->deduction - row->tax : Money::whole(1000000);
    const Money cent = Money::fromUnits(100), hundred = Money::whole(100);
    const bool stale = a.type == 7 || a.type == 8;
    CardTyping out;
    out.shown = stale ? net + row->tax : net;
    const Money n = out.shown;
    const std::pair<CardField, Money> clear[] = {{CardField::TransferAmount, Money()}, {CardField::CardAmount, Money()}};
    out.typed.assign(std::begin(clear), std::end(clear));
    // What the cells are given, in order (the card part after the transfer unless typed first).
    Money transfer, card;
    bool cardFirst = false;
    switch (a.type) {
    case 0: transfer = hundred, card = Money::whole(1000); break;
    case 1: case 7: transfer = n; break;
    case 2: transfer = n + cent; break;
    case 3: case 8: transfer = hundred, card = n - hundred; break;
    case 4: transfer = hundred, card = n - hundred + cent; break;
    // The card typed first: the transfer then lowers it to what the net leaves.
    case 5: card = n, transfer = hundred, cardFirst = true; break;
    case 6: card = n, transfer = n, cardFirst = true; break;
    default: break;
    }
    const std::pair<CardField, Money> cardCell{CardField::CardAmount, card}, transferCell{CardField::TransferAmount, transfer};
    if (cardFirst)
        out.typed.push_back(cardCell);
    out.typed.push_back(transferCell);
    if (!cardFirst && !card.isZero())
        out.typed.push_back(cardCell);
    // The window refuses a transfer above its net, then a card part above what the transfer
    // leaves; a card typed first gives way to the transfer.
    if (transfer > n)
        out.refusal = payroll::disbursement::kTransferAboveNet;
    else if (!cardFirst && card + transfer > n)
        out.refusal = payroll::disbursement::kCardAboveNetLessTransfer + (n - transfer).toString(2);
    out.kept = {transfer, cardFirst ? std::min(card, n - transfer) : card};
    out.atTyping = !out.refusal.isEmpty();
    // The save reads the stored net: a window opened before the final tax shows more.
    if (out.refusal.isEmpty() && net < out.shown)
        out.refusal = out.kept.transfer > net ? payroll::disbursement::kTransferAboveNet
                                              : payroll::disbursement::kCardAboveNetLessTransfer +
                                                    (net - out.kept.transfer).toString(2);
    return out;
}

// Whether June's row of the holding is known to the model in full before the pay sheet is built:
// all the person's days on it, and its type's June attendance approved.
bool juneNetKnown(const OrderModel& m, int person, int holding)
{
    if (!daysOnOneRow(m, person) || m.people[size_t(person)].left.isValid())
        return false;
    const int t = m.typeOfDept(m.people[size_t(person)].holdings[size_t(holding)].dept);
    return m.sheets[size_t(t)].state == OrderModel::State::Approved;
}

// What June's row of the holding pays before tax, less its 扣款; and its taxable pay.
Money juneRowTaxable(const OrderModel& m, int person, int holding)
{
    const PayStanding* s = payingIn(m, person, holding, kJuneMonth);
    if (!s)
        return Money();
    return m.base(person, holding) + allowanceOf(person, holding) + s->inForce(kPostPayItem, kJuneMonth);
}
Money juneRowPays(const OrderModel& m, int person, int holding)
{
    const auto d = m.payOrders.deductions.find({person, holding});
    return juneRowTaxable(m, person, holding) + daysPaid(m, person, 6) -
           (d == m.payOrders.deductions.end() ? Money() : d->second);
}

// The pay detail's bank frame as it shows the membership's settings, to be typed into.
payroll::BankInput bankFrameAsShown(const payroll::MembershipBank& shown)
{
    payroll::BankInput in;
    in.card = shown.card;
    in.toCard = shown.toCard.toString(2);
    in.lastYearAverage = shown.lastYearAverage.toString(2);
    in.transfer = shown.transfer.isZero() ? QString() : shown.transfer.toString(2);
    in.account = shown.account;
    in.unit = shown.unit;
    in.tax = shown.tax;
    in.allToCard = shown.allToCard;
    return in;
}

Action asMove(const Action& a)
{
    Action mv = a;
    mv.kind = ActionKind::Move;
    return mv;
}

// What a clerk read of the holding's 基本工资 in one of the pay windows, and his save of an
// amount from that read, as the window saves it.
class PayWindowRead
{
public:
    PayWindowRead(PayActionHost& host, Db& on, int window, qint64 membership, const QString& typeCode)
        : host_(host), on_(on), window_(window), membership_(membership), typeCode_(typeCode)
    {
    }

    // Reads what the window shows; false (with the failure told) when it does not show the cell.
    bool read()
    {
        payroll::MemberTables tables;
        if (const QString r = payroll::loadMemberTables(on_, typeCode_, kJuneMonth, &tables); !r.isEmpty()) {
            host_.failAfter(std::string(windowName(window_)) + "'s member list refused: " + text(r));
            return false;
        }
        const payroll::MemberRow* listed = nullptr;
        for (const payroll::MemberRow& r : tables.members)
            if (r.membershipId == membership_)
                listed = &r;
        if (!listed) {
            host_.failAfter("the member list of " + text(typeCode_) + " does not show membership " +
                            std::to_string(membership_));
            return false;
        }
        seen_ = {listed->membershipId, listed->end};
        if (window_ == 0)
            return readOverview(listed->structureText);
        if (window_ == 4) {
            bank_ = payroll::readMembershipBank(on_, membership_);
            if (!bank_)
                host_.failAfter("the pay detail shows no bank frame of membership " + std::to_string(membership_));
            return bank_.has_value();
        }
        if (window_ == 2) {
            for (const payroll::PayStandardRow& r : payroll::openStandards(on_, membership_))
                if (r.itemCode == kBaseItem)
                    detail_ = r;
            if (!detail_)
                host_.failAfter("the pay detail shows no open 基本工资 of membership " +
                                std::to_string(membership_));
            return detail_.has_value();
        }
        return true;
    }

    // Saves the amount from June on, with history or (`inPlace`) correcting June's standard, on
    // the clerk's connection (his read carried in).
    QString save(Db& on, const Money& amount, bool inPlace)
    {
        switch (window_) {
        case 3: {
            // S03 adopted from June with its own amounts, for the membership the list showed.
            payroll::AdoptionInput in;
            in.payTypeCode = typeCode_;
            for (const payroll::PayStructure& st : payroll::payStructures(on, false))
                if (st.code == kAdoptedStructureCode)
                    in.structureId = st.id;
            in.structureText = payroll::structureText(kAdoptedStructureCode, kAdoptedStructureName);
            in.month = kJuneMonth;
            in.memberships = {seen_};
            in.today = kToday;
            in.endLaterChanges = true;
            std::vector<qint64> treated;
            return payroll::adoptNewStructure(on, in, &treated);
        }
        case 4: {
            // A new card number typed in the bank frame as it was read.
            payroll::BankInput in = bankFrameAsShown(*bank_);
            in.card = QStringLiteral("6222NEW%1").arg(membership_);
            return payroll::saveMembershipBank(on, kPayClerk, seen_, in, false);
        }
        case 0: {
            payroll::OverviewCellSave cell;
            cell.membershipId = membership_;
            cell.item = overviewItem_;
            cell.amountText = amount.toString();
            cell.keepHistory = !inPlace;
            cell.from = QDate(2024, 6, 1);
            cell.op = {kPayClerk.dept, kPayClerk.post, kPayClerk.staffNo, true};
            cell.today = kToday;
            cell.month = kJuneMonth;
            cell.read = cellRead_;
            cell.membership = overviewSeen_;
            return payroll::saveOverviewCell(on, cell);
        }
        case 1: {
            payroll::SingleItemInput in;
            in.payTypeCode = typeCode_;
            in.itemCode = kBaseItem;
            in.month = kJuneMonth;
            in.settings.direct = true;
            in.settings.directAmount = amount;
            in.keepHistory = !inPlace;
            in.memberships = {seen_};
            in.today = kToday;
            int changed = 0;
            const QString r = payroll::adjustSingleItem(on, in, &changed);
            if (r.isEmpty() && changed != 1)
                host_.failAfter("the single-item adjustment changed " + std::to_string(changed) +
                                " standards of one membership");
            return r;
        }
        default: {
            payroll::PayStandardChange change;
            change.standardId = detail_->id;
            change.read = detail_->read;
            change.membership = detail_->membership;
            change.inPlace = inPlace;
            change.entry = {
                amount.toString(), inPlace ? detail_->month : kJuneMonth, QString::number(kPayDay), {}};
            std::vector<payroll::WrittenStandard> written;
            return payroll::savePayStandard(on, kPayClerk, change, &written);
        }
        }
    }

private:
    bool readOverview(const QString& structureText)
    {
        qint64 structure = 0;
        for (const payroll::PayStructure& s : payroll::payStructures(on_, false))
            if (payroll::structureText(s.code, s.name) == structureText)
                structure = s.id;
        payroll::PayOverview sheet = payroll::overviewColumns(on_, structure);
        const payroll::OverviewOperator op{kPayClerk.dept, kPayClerk.post, kPayClerk.staffNo, true};
        if (const QString r = payroll::readPayOverview(on_, structureText, kJuneMonth, op, sheet, kToday);
            !r.isEmpty()) {
            host_.failAfter("the overview of " + text(structureText) + " refused: " + text(r));
            return false;
        }
        for (const payroll::OverviewMember& r : sheet.members)
            if (r.membershipId == membership_)
                for (size_t k = 0; k < sheet.items.size() && k < r.read.size(); ++k)
                    if (sheet.items[k].code == kBaseItem) {
                        overviewItem_ = sheet.items[k];
                        cellRead_ = r.read[k];
                        overviewSeen_ = r.membership;
                        return true;
                    }
        host_.failAfter("the overview of " + text(structureText) + " shows no 基本工资 of membership " +
                        std::to_string(membership_));
        return false;
    }

    PayActionHost& host_;
    Db& on_;
    int window_;
    qint64 membership_;
    QString typeCode_;
    payroll::MembershipSeen seen_;
    payroll::OverviewItem overviewItem_;
    std::optional<payroll::OverviewCellRead> cellRead_;
    payroll::MembershipSeen overviewSeen_;
    std::optional<payroll::PayStandardRow> detail_;
    std::optional<payroll::MembershipBank> bank_;
};

// Two clerks read the overview; the second saves while the first saves from his stale read, at
// once on two connections: refused, and the second's amount stands.
void staleOverviewEdit(PayActionHost& host, const Action& a, const OrderModel& after)
{
    const qint64 id = host.payMembershipOf(a.person, a.holding);
    if (id == 0)
        return;
    const QString code = payTypeCode(after, a.person, a.holding);
    PayWindowRead first(host, host.firstClerk(), 0, id, code), second(host, host.firstClerk(), 0, id, code);
    if (!first.read() || !second.read())
        return;
    const Money wanted = standardBase(after, a.person, a.holding);
    const bool inPlace = a.type == 1;
    QString taken, stale;
    const QString failed = host.twoClerks([&](Db& on) { taken = second.save(on, wanted, inPlace); },
                                          [&](Db& on) { stale = first.save(on, wanted + Money::whole(50), inPlace); });
    if (!failed.isEmpty()) {
        host.failAfter("the first clerk's overview edit failed: " + text(failed));
        return;
    }
    if (!taken.isEmpty()) {
        host.failAfter("the second clerk's overview edit refused: " + text(taken));
        return;
    }
    if (!host.checkedHere(OrderInvariant::StaleSaves))
        return;
    if (stale.isEmpty())
        host.failAfter(
            "the first clerk's overview edit from what he read before the second clerk's save was taken");
    else if (!payroll::refusedAsStale(stale))
        host.failAfter("the first clerk's stale overview edit refused with \"" + text(stale) + "\"");
    const std::optional<payroll::PayStandard> inForce =
        payroll::standardInForce(host.firstClerk(), id, kBaseItem, QDate(2024, 6, 1));
    const Money got = inForce && inForce->amount ? *inForce->amount : Money();
    if (got != wanted)
        host.failAfter("基本工资 of membership " + std::to_string(id) + " in June is " +
                       text(got.toString(2)) + " after the stale edit, the second clerk saved " +
                       text(wanted.toString(2)));
}

// The first clerk reads, the second moves the holding while the first saves a raise, at once on
// two connections: refused naming the move when the move went in, taken when it was refused.
void saveDuringMove(PayActionHost& host, const Action& a, const OrderModel& after)
{
    const qint64 id = host.payMembershipOf(a.person, a.holding);
    if (id == 0)
        return;
    PayWindowRead first(host, host.firstClerk(), a.type, id, payTypeCode(after, a.person, a.holding));
    if (!first.read())
        return;
    const bool moved = !after.refusedLast;
    const Money typed = moved ? standardBase(after, a.person, a.holding) + Money::whole(100 * a.amount)
                              : standardBase(after, a.person, a.holding);
    QString r;
    const QString failed = host.twoClerks([&](Db& on) { host.postMove(on, asMove(a), after); },
                                          [&](Db& on) { r = first.save(on, typed, false); });
    const std::string what = std::string("the raise saved in ") + windowName(a.type);
    if (!failed.isEmpty()) {
        host.failAfter(what + " failed: " + text(failed));
        return;
    }
    if (!moved) {
        if (!r.isEmpty())
            host.failAfter(what + ", no move having been made, refused: " + text(r));
        return;
    }
    if (!host.checkedHere(OrderInvariant::StaleSaves))
        return;
    if (r.isEmpty())
        host.failAfter(what + " from what was read before the other clerk's post move was taken");
    else if (!payroll::refusedAsStale(r))
        host.failAfter(what + " after the other clerk's post move refused with \"" + text(r) + "\"");
}

// Whether the pay type has a holding to pay (the pay sheet of a type without one is never built).
bool typePays(const OrderModel& m, int type)
{
    return m.typePaysAHolding(type);
}

// Whether a membership of the pay type pays July, its holder employed (a leaver's are stopped).
bool typePaysInJuly(const OrderModel& m, int type)
{
    for (int p = 0; p < int(m.people.size()); ++p)
        for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h)
            if (const PayStanding* st = payingIn(m, p, h, QStringLiteral("202407"));
                st && st->payType == type && (!m.people[size_t(p)].left.isValid() || julyDaysKept(m, p, h)))
                return true;
    return false;
}

bool worded(const QString& refusal, const QString& format);

// The membership (an index into the holding's standings) the disbursement's card and transfer,
// kept for the months after June, land on: the June row's own, or the copy a move made of it,
// whichever pays July.
int keptCardStanding(const OrderModel& m, const Action& a)
{
    const int own = juneRow(m, a.person, a.holding)->standing;
    const std::vector<PayStanding>& all = standingsOf(m, a.person, a.holding);
    const QString july = QStringLiteral("202407");
    if (!all[size_t(own)].pays(july) && size_t(own) + 1 < all.size() && all[size_t(own) + 1].pays(july))
        return own + 1;
    return own;
}

// Why they are refused (nullptr: they are kept): July's sheet of the type paying the membership
// they are kept on is built, so that no month it pays may be changed any more, or only after July.
const QString* keptCardHeld(const OrderModel& m, const Action& a)
{
    const QString july = QStringLiteral("202407");
    const PayStanding* keptOn = &standingsOf(m, a.person, a.holding)[size_t(keptCardStanding(m, a))];
    const auto sheet = m.payOrders.july.find(keptOn->payType);
    if (!keptOn->pays(july) || sheet == m.payOrders.july.end() || !sheet->second.built)
        return nullptr;
    return keptOn->last == july ? &payroll::kEveryPayMonthHeld : &payroll::kPayMonthHeld;
}

void keptCard(PayActionHost& host, const Action& a, const OrderModel& after)
{
    Db& db = host.firstClerk();
    const int t = payingIn(after, a.person, a.holding, kJuneMonth)->payType;
    const QString number = host.paySheet(6, t, false);
    std::optional<payroll::disbursement::PayRecord> row;
    for (const payroll::disbursement::PayRecord& r : payroll::disbursement::loadSheetRecords(db, number).records)
        if (host.holdingAt(r.staffNo, r.postCode) == std::pair(a.person, a.holding))
            row = r;
    if (!row) {
        host.failAfter("the disbursement shows no June row of " + staffText(a.person) + "'s holding " +
                       std::to_string(a.holding));
        return;
    }
    // Typed into the row's cells as the window takes each cell, then saved as its save button
    // saves: the row starts from what it stores.
    using payroll::paysheet::CardField;
    const CardTyping typing = cardTyping(after, a);
    payroll::disbursement::CardEntry e{row->rowId, row->membershipId, row->card,  row->transfer,
                                       row->cardNo, row->payee,       row->account};
    std::vector<std::pair<CardField, QString>> cells{
        {CardField::CardNo, QStringLiteral("6222%1%2").arg(host.staffNo(a.person)).arg(a.holding)},
        {CardField::Payee, kTransferUnit},
        {CardField::Account, QStringLiteral("9558%1%2").arg(host.staffNo(a.person)).arg(a.holding)}};
    for (const auto& [field, amount] : typing.typed)
        cells.push_back({field, amount.toString(2)});
    QString r;
    bool atTyping = false;
    for (const auto& [field, typed] : cells)
        if (r.isEmpty()) {
            r = payroll::disbursement::enterCardValue(e, typing.shown, field, typed).refusal;
            atTyping = !r.isEmpty();
        }
    if (r.isEmpty())
        r = payroll::disbursement::saveCardEntries(db, number, {e}, true);
    const auto said = [](const QString& refusal, bool typed) {
        return refusal.isEmpty() ? std::string("taken") : "refused " + std::string(typed ? "as typed" : "by the save") +
                                                               " with \"" + text(refusal) + "\"";
    };
    if (const QString* held = keptCardHeld(after, a); typing.refusal.isEmpty() && held) {
        if (r.isEmpty() || atTyping || !worded(r, *held))
            host.failAfter("the card and transfer kept at the disbursement for the months after June were " +
                           said(r, atTyping) + ", the model refuses them as \"" + text(*held) + "\"");
        return;
    }
    if (r != typing.refusal || atTyping != typing.atTyping)
        host.failAfter("the card and transfer typed at the disbursement (its net " + text(typing.shown.toString(2)) +
                       " in the window) were " + said(r, atTyping) + ", the model " +
                       said(typing.refusal, typing.atTyping));
    else if (r.isEmpty() && host.checkedHere(OrderInvariant::PaidOnce))
        checkPaymentLists(host, after, 6, t, false);
}

// The pay detail's bank frame of the holding's membership saved with 计税 ticked.
void taxFlagMoved(PayActionHost& host, const Action& a, const OrderModel& after)
{
    Db& db = host.firstClerk();
    // The holding's membership as the member lists show it on its post: June's, else July's (a copy).
    qint64 id = 0;
    const QString code = QStringLiteral("T%1").arg(standingsOf(after, a.person, a.holding).back().payType + 1);
    for (const QString& month : {kJuneMonth, QStringLiteral("202407")}) {
        payroll::MemberTables tables;
        payroll::loadMemberTables(db, code, month, &tables);
        for (const payroll::MemberRow& r : tables.members)
            if (id == 0 && r.staffNo == host.staffNo(a.person) && r.postCode == host.postOf(a.person, a.holding))
                id = r.membershipId;
    }
    if (id == 0) {
        host.failAfter("no membership of " + staffText(a.person) + "'s holding " + std::to_string(a.holding) +
                       " on its post");
        return;
    }
    const std::optional<payroll::MembershipBank> shown = payroll::readMembershipBank(db, id);
    if (!shown) {
        host.failAfter("the pay detail shows no bank frame of membership " + std::to_string(id));
        return;
    }
    payroll::BankInput in = bankFrameAsShown(*shown);
    in.tax = true;
    // The clerk answers yes when asked whether the tax moves here from his other membership.
    if (const QString r = payroll::saveMembershipBank(db, kPayClerk, payroll::seeMembership(db, id), in, true); !r.isEmpty())
        host.failAfter("计税 moved refused: " + text(r));
}

// The 扣款 kept for the holding's June row, as the pay-sheet window keeps a corrected amount.
void deductionKept(PayActionHost& host, const Action& a, const OrderModel& after)
{
    const qint64 id = host.payMembershipOf(a.person, a.holding);
    if (id == 0)
        return;
    const QString code = payTypeCode(after, a.person, a.holding);
    payroll::paysheet::keepItemCorrection(host.firstClerk(), {code, kJuneMonth, kPayDay},
                                          {id, host.staffNo(a.person)}, kDeductionItem,
                                          after.payOrders.deductions.at({a.person, a.holding}), QStringLiteral("OP1"),
                                          QDateTime(kToday, QTime(9, 0)));
}

// July's pay sheet: the handler first stops the memberships July's departed list shows (the
// leavers') with the last day of June, then builds it.
void julyPayBuild(PayActionHost& host, const OrderModel& after, const Action& a)
{
    Db& db = host.firstClerk();
    const QString code = QStringLiteral("T%1").arg(a.type + 1);
    payroll::MemberTables tables;
    if (const QString r = payroll::loadMemberTables(db, code, QStringLiteral("202407"), &tables); !r.isEmpty()) {
        host.failAfter("July's member lists refused: " + text(r));
        return;
    }
    // With June's last day, or July's where a July sheet keeps days of the holding's.
    std::vector<qint64> june, july;
    for (const payroll::MemberRow& r : tables.departed) {
        const auto [p, h] = host.holdingAt(r.staffNo, r.postCode);
        (p >= 0 && julyDaysKept(after, p, h) ? july : june).push_back(r.membershipId);
    }
    for (const auto& [ids, day] : {std::pair{june, QDate(2024, 6, 30)}, std::pair{july, QDate(2024, 7, 31)}})
        if (!ids.empty())
            if (const QString r = payroll::endMemberships(db, kPayClerk, code, ids, day, false);
                !r.isEmpty()) {
                host.failAfter("the stop of July's departed refused: " + text(r));
                return;
            }
    buildPaySheet(host, after, 7, a.type, false);
}

const char* const kAdoptionMonths[] = {"202405", "202406", "202408"};

QDate payEndDay(const Action& a)
{
    return QDate(2024, 6, 1).addDays(a.day - 1);
}

// The handler's end of a current member, as the pay settings window ends the member it lists.
void payEnd(PayActionHost& host, const Action& a, const OrderModel& after)
{
    const qint64 id = host.payMembershipOf(a.person, a.holding);
    if (id == 0)
        return;
    int changed = 0;
    if (const QString r = payroll::endMemberships(host.firstClerk(), kPayClerk,
                                                  payTypeCode(after, a.person, a.holding), {id}, payEndDay(a), true,
                                                  &changed);
        !r.isEmpty() || changed != 1)
        host.failAfter("ending " + staffText(a.person) + "'s pay on holding " + std::to_string(a.holding) +
                       " changed " + std::to_string(changed) + ": " + text(r));
    else
        host.payEnded(id, payEndDay(a));
}

// The holding's membership adopts S03 as the adjustment panel adopts a structure for the members
// it lists; what June then pays of 基本工资 and 夜班补贴 is read back against the model.
// A holding that moved once, in SaveDuringMove, while no pay sheet was built: its move's copy
// may adopt a structure too.
bool movedAndAdoptable(const OrderModel& m, const Action& a)
{
    if (m.pay.empty() || a.person < 0 || a.person >= int(m.people.size()) ||
        m.people[size_t(a.person)].left.isValid() || a.holding < 0 ||
        a.holding >= int(m.people[size_t(a.person)].holdings.size()))
        return false;
    return m.people[size_t(a.person)].holdings[size_t(a.holding)].moves == 1 &&
           m.payOrders.movedBySave.count({a.person, a.holding}) &&
           std::none_of(m.pay.begin(), m.pay.end(), [](const OrderModel::Pay& p) { return p.built; });
}

// The move's copy of a moved holding, as the member list of its pay type shows it: in June when
// it pays June, else in July.
qint64 copyOf(PayActionHost& host, const OrderModel& m, const Action& a, bool paidOnOld)
{
    const OrderModel::Holding& h = m.people[size_t(a.person)].holdings[size_t(a.holding)];
    payroll::MemberTables tables;
    payroll::loadMemberTables(host.firstClerk(), QStringLiteral("T%1").arg(m.payTypeOfDept(h.deptNow) + 1),
                              paidOnOld ? QStringLiteral("202407") : kJuneMonth, &tables);
    for (const payroll::MemberRow& r : tables.members)
        if (r.staffNo == host.staffNo(a.person) && r.postCode == host.postOf(a.person, a.holding))
            return r.membershipId;
    host.failAfter("the member list shows no copy of " + staffText(a.person) + "'s moved holding " +
                   std::to_string(a.holding));
    return 0;
}

void adoptStructure(PayActionHost& host, const Action& a, const OrderModel& after)
{
    Db& db = host.firstClerk();
    const OrderModel::Holding& holding = after.people[size_t(a.person)].holdings[size_t(a.holding)];
    const auto moved = after.payOrders.movedBySave.find({a.person, a.holding});
    const bool isCopy = holding.moves > 0 && moved != after.payOrders.movedBySave.end();
    const qint64 id =
        isCopy ? copyOf(host, after, a, moved->second) : host.payMembershipOf(a.person, a.holding);
    if (id == 0)
        return;
    payroll::AdoptionInput in;
    in.payTypeCode = QStringLiteral("T%1").arg(after.payTypeOfDept(holding.deptNow) + 1);
    for (const payroll::PayStructure& st : payroll::payStructures(db, false))
        if (st.code == kAdoptedStructureCode)
            in.structureId = st.id;
    in.structureText = payroll::structureText(kAdoptedStructureCode, kAdoptedStructureName);
    in.month = QString::fromLatin1(kAdoptionMonths[a.amount]);
    in.keepSameItems = a.type == 1;
    in.memberships = {payroll::seeMembership(db, id)};
    in.today = kToday;
    in.endLaterChanges = true;
    std::vector<qint64> treated;
    if (const QString r = payroll::adoptNewStructure(db, in, &treated); !r.isEmpty()) {
        host.failAfter("the adoption refused: " + text(r));
        return;
    }
    if (treated != std::vector<qint64>{id}) {
        host.failAfter("the adoption moved " + std::to_string(treated.size()) +
                       " memberships, asked for one");
        return;
    }
    if (!host.checkedHere(OrderInvariant::PayStandards))
        return;
    // What the adopting membership has in force in June, a copy begun in July too (the standards
    // it carried keep their months).
    const QDate june(2024, 6, 1);
    const PayStanding& model = standingsOf(after, a.person, a.holding).back();
    for (const QString& item : {kBaseItem, kPostPayItem, kSecondDayItem}) {
        const std::optional<payroll::PayStandard> got = payroll::standardInForce(db, id, item, june);
        const Money amount = got && got->amount ? *got->amount : Money();
        const Money want = model.inForce(item, kJuneMonth);
        if (amount != want)
            host.failAfter(text(item) + " of membership " + std::to_string(id) + " in force in June is " +
                           text(amount.toString(2)) + ", expected " + text(want.toString(2)));
    }
}

// 奖金 and 岗位（职务）工资 as the related option splits 小计工资 − 基本工资 (3 and 7 tenths, to 分).
Money relatedShare(int amount, int tenths)
{
    return Money::whole(100 * tenths * amount) + Money::fromUnits(100 * tenths);
}

std::optional<payroll::PayStandardRow> openRow(Db& db, qint64 membership, const QString& item)
{
    for (const payroll::PayStandardRow& r : payroll::openStandards(db, membership))
        if (r.itemCode == item)
            return r;
    return std::nullopt;
}

// The pay detail's item editor: 奖金 raised with history from June, then 小计工资 corrected in
// place with its related items; the open 奖金 and 岗位（职务）工资 take its split, the closed
// 奖金 of May stays.
void subtotalInPlace(PayActionHost& host, const Action& a, const OrderModel& after)
{
    Db& db = host.firstClerk();
    const qint64 id = host.payMembershipOf(a.person, a.holding);
    if (id == 0)
        return;
    const std::optional<payroll::PayStandardRow> bonus = openRow(db, id, kBonusItem);
    if (!bonus || !bonus->amount) {
        host.failAfter("the pay detail shows no open 奖金 of membership " + std::to_string(id));
        return;
    }
    payroll::PayStandardChange raise;
    raise.standardId = bonus->id;
    raise.read = bonus->read;
    raise.membership = bonus->membership;
    raise.entry = {
        (*bonus->amount + Money::whole(100 * a.amount)).toString(), kJuneMonth, QString::number(kPayDay), {}};
    std::vector<payroll::WrittenStandard> written;
    if (const QString r = payroll::savePayStandard(db, kPayClerk, raise, &written); !r.isEmpty()) {
        host.failAfter("the raise of 奖金 refused: " + text(r));
        return;
    }
    const std::optional<payroll::PayStandardRow> subtotal = openRow(db, id, kSubtotalItem);
    if (!subtotal) {
        host.failAfter("the pay detail shows no open 小计工资 of membership " + std::to_string(id));
        return;
    }
    payroll::PayStandardChange fix;
    fix.standardId = subtotal->id;
    fix.read = subtotal->read;
    fix.membership = subtotal->membership;
    fix.inPlace = true;
    fix.related = true;
    const Money base = standardBase(after, a.person, a.holding);
    fix.entry = {(base + Money::whole(1000 * a.amount) + Money::fromUnits(1000)).toString(),
                 subtotal->month,
                 QString::number(kPayDay),
                 {}};
    if (const QString r = payroll::savePayStandard(db, kPayClerk, fix, &written); !r.isEmpty()) {
        host.failAfter("the correction of 小计工资 in place refused: " + text(r));
        return;
    }
    if (!host.checkedHere(OrderInvariant::PayStandards))
        return;
    const struct
    {
        QString item;
        QDate day;
        Money want;
    } wanted[] = {{kBonusItem, QDate(2024, 6, 1), relatedShare(a.amount, 3)},
                  {kPostDutyItem, QDate(2024, 6, 1), relatedShare(a.amount, 7)},
                  {kBonusItem, QDate(2024, 5, 1), *bonus->amount}};
    for (const auto& w : wanted) {
        const std::optional<payroll::PayStandard> got = payroll::standardInForce(db, id, w.item, w.day);
        const Money amount = got && got->amount ? *got->amount : Money();
        if (amount != w.want)
            host.failAfter(text(w.item) + " of membership " + std::to_string(id) + " in force on " +
                           text(w.day.toString(Qt::ISODate)) + " is " + text(amount.toString(2)) +
                           ", expected " + text(w.want.toString(2)));
    }
}

// The splits a clerk gives, by the number of posts the person holds: shares in percent, in the
// order of his holdings.
std::vector<int> sharesOf(int variant, size_t holdings)
{
    static const std::vector<std::vector<int>> two = {{60, 40}, {80, 20}, {50, 50}, {100, 0}, {10, 90}};
    if (holdings == 1)
        return {100};
    if (holdings == 2)
        return two[size_t(variant) % two.size()];
    return {};
}

bool movedAny(const OrderModel& m, int person)
{
    for (const OrderModel::Holding& h : m.people[size_t(person)].holdings)
        if (h.moves > 0)
            return true;
    return false;
}

// The person's split saved in the cost split window: a share for each of his posts.
void costSplit(PayActionHost& host, const Action& a, const OrderModel& after)
{
    Db& db = host.firstClerk();
    const QString staff = host.staffNo(a.person);
    const std::vector<workflow::CostShareRow> rows = workflow::loadCostSplit(db, staff, kToday);
    const std::vector<int>& shares = after.payOrders.costShares.at(a.person);
    std::vector<QString> typed;
    for (const workflow::CostShareRow& r : rows) {
        int share = -1;
        for (int h = 0; h < int(shares.size()); ++h)
            if (host.postOf(a.person, h) == r.postCode)
                share = shares[size_t(h)];
        if (share < 0) {
            host.failAfter("the cost split of " + text(staff) + " lists post " + text(r.postCode) +
                           ", which none of his holdings stands on");
            return;
        }
        typed.push_back(QString::number(share));
    }
    if (rows.size() != shares.size()) {
        host.failAfter("the cost split of " + text(staff) + " lists " + std::to_string(rows.size()) +
                       " posts, he holds " + std::to_string(shares.size()));
        return;
    }
    if (const QString r = workflow::saveCostSplit(db, staff, rows, typed, kToday); !r.isEmpty())
        host.failAfter("the cost split refused: " + text(r));
}

// The pay type's first sheet confirmed paid; the personnel cost report of the month then shows, for
// each employed person who never moved, on each of his posts what the model posted there.
void payConfirm(PayActionHost& host, const Action& a, const OrderModel& after)
{
    Db& db = host.firstClerk();
    if (host.checkedHere(OrderInvariant::PaidOnce))
        checkPaymentLists(host, after, 6, a.type, false);
    const payroll::disbursement::PaymentConfirmation done = payroll::disbursement::confirmPayment(
        db, host.paySheet(6, a.type, false), QDateTime(kToday, QTime(16, 0)));
    if (!done.refusal.isEmpty()) {
        host.failAfter("the payment confirmation refused: " + text(done.refusal));
        return;
    }
    if (!host.checkedHere(OrderInvariant::PayKept))
        return;
    // The report takes the postings by the month they were posted in, the confirmation's.
    const reports::CostResult cost = reports::personnelCost(db, {{QStringLiteral("D1"), QStringLiteral("D2")},
                                                                 kToday.toString(QStringLiteral("yyyyMM")),
                                                                 false,
                                                                 {},
                                                                 false,
                                                                 {}});
    if (!cost.refusal.isEmpty()) {
        host.failAfter("the personnel cost report refused: " + text(cost.refusal));
        return;
    }
    int column = -1;
    for (int i = 0; i < int(cost.items.size()); ++i)
        if (cost.items[size_t(i)].code == kBaseItem)
            column = i;
    for (int p = 0; p < int(after.people.size()); ++p) {
        if (after.people[size_t(p)].left.isValid() || movedAny(after, p))
            continue;
        const QString staff = host.staffNo(p);
        std::map<QString, QString> nameOf; // post code -> name, as the cost split window lists them
        for (const workflow::CostShareRow& r : workflow::loadCostSplit(db, staff, kToday))
            nameOf[r.postCode] = r.postName;
        for (int h = 0; h < int(after.people[size_t(p)].holdings.size()); ++h) {
            const QString post = nameOf[host.postOf(p, h)];
            const auto wantIt = after.payOrders.posted.find({p, h});
            const Money want = wantIt == after.payOrders.posted.end() ? Money() : wantIt->second;
            Money got;
            for (const reports::CostDetailRow& r : cost.detail)
                if (r.staffNo == staff && r.post == post && column >= 0)
                    got += r.amounts[size_t(column)];
            if (got != want)
                host.failAfter("the cost of 基本工资 posted for " + text(staff) + " to " + text(post) +
                               " is " + text(got.toString(2)) + ", his split of the rows confirmed makes " +
                               text(want.toString(2)));
        }
    }
}

// The agency account a holding's transfer goes to, and the card its type-1 split pays to.
QString transferAccount(PayActionHost& host, const Action& a)
{
    return QStringLiteral("9558%1%2").arg(host.staffNo(a.person)).arg(a.holding);
}

// The pay detail's bank frame: what it shows of the membership, with 划账金额 and its account typed
// (and a card with 入卡金额), saved as its 保存 saves it.
void payoutSplit(PayActionHost& host, const Action& a, const OrderModel& after)
{
    Db& db = host.firstClerk();
    const qint64 id = host.payMembershipOf(a.person, a.holding);
    if (id == 0)
        return;
    const std::optional<payroll::MembershipBank> shown = payroll::readMembershipBank(db, id);
    if (!shown) {
        host.failAfter("the pay detail shows no bank settings of membership " + std::to_string(id));
        return;
    }
    const PayOrders::Payout& want = after.payOrders.payouts.at({a.person, a.holding});
    payroll::BankInput in = bankFrameAsShown(*shown);
    if (a.type == 1) {
        in.card = QStringLiteral("6222%1%2").arg(host.staffNo(a.person)).arg(a.holding);
        in.toCard = want.toCard.toString(2);
    }
    in.transfer = want.transfer.toString(2);
    in.account = transferAccount(host, a);
    in.unit = kTransferUnit;
    if (const QString r = payroll::saveMembershipBank(db, kPayClerk, payroll::seeMembership(db, id), in, false); !r.isEmpty())
        host.failAfter("the bank settings refused: " + text(r));
}

} // namespace

namespace {

std::string sheetName(int month, int type, bool second)
{
    return "T" + std::to_string(type + 1) + (month == 7 ? "'s July sheet" : second ? "'s second June sheet" : "'s June sheet");
}

} // namespace

Money itemAmount(const payroll::disbursement::PayRecord& r, const QString& code)
{
    Money sum;
    for (const payroll::disbursement::PayItemLine& i : r.items)
        if (i.code == code)
            sum += i.amount;
    return sum;
}

namespace {

// The model's row of the sheet that the stored row pays: the holding that stood on its post.
const PayOrders::Row* modelRowOf(PayActionHost& host, const OrderModel& m, int month, int type, bool second,
                                 const payroll::disbursement::PayRecord& r)
{
    const auto it = m.payOrders.rows.find({month, type, second ? 1 : 0});
    if (it == m.payOrders.rows.end())
        return nullptr;
    const auto [p, h] = host.holdingAt(r.staffNo, r.postCode);
    for (const PayOrders::Row& row : it->second)
        if (row.person == p && row.holding == h)
            return &row;
    return nullptr;
}

// What the row pays before tax and 扣款, as the model has it: its 出勤 the stored row's where the
// model does not know it row by row (its sum over the person's rows is checked as PayDays).
Money modelGross(const PayOrders::Row& row, const payroll::disbursement::PayRecord& r)
{
    return row.taxable() + (row.days ? *row.days : itemAmount(r, kDaysItem));
}

} // namespace

// The cashier's payment lists of the sheet: each row pays its transfer first, then its card part
// (each as its sheet's saves held it, never below nothing), the rest in cash, of the net the model
// makes (never below nothing), to the accounts the clerks typed.
void checkPaymentLists(PayActionHost& host, const OrderModel& m, int month, int type, bool second)
{
    Db& db = host.firstClerk();
    const QString number = host.paySheet(month, type, second);
    const payroll::PaymentLists lists = payroll::buildPaymentLists(db, {number});
    std::map<QString, Money> card, cash, transfer, wantCard, wantCash, wantTransfer;
    for (const payroll::disbursement::PayRecord& r : payroll::disbursement::loadSheetRecords(db, number).records) {
        const PayOrders::Row* row = modelRowOf(host, m, month, type, second, r);
        if (!row) {
            host.failAfter(sheetName(month, type, second) + " pays " + text(r.staffNo) + " on " + text(r.postCode) +
                           ", no row the model built");
            continue;
        }
        const PayOrders::Payout split = row->payout;
        const Money net = modelGross(*row, r) - row->deduction - row->tax;
        const Money pays = net.isNegative() ? Money() : net;
        const Money toAgency = split.transfer.isNegative() ? Money() : std::min(split.transfer, pays);
        const Money toCard = split.toCard.isNegative() ? Money() : std::min(split.toCard, pays - toAgency);
        wantTransfer[r.staffNo] += toAgency;
        wantCard[r.staffNo] += toCard;
        wantCash[r.staffNo] += pays - toAgency - toCard;
    }
    for (const payroll::CardRow& c : lists.cards)
        card[c.staffNo] += c.amount;
    for (const payroll::CashRow& c : lists.cash)
        cash[c.staffNo] += c.amount;
    for (const payroll::TransferRow& t : lists.transfers) {
        transfer[t.staffNo] += t.amount;
        if (t.unit != kTransferUnit || !t.account.startsWith(QStringLiteral("9558") + t.staffNo))
            host.failAfter("the transfer of " + text(t.staffNo) + " goes to " + text(t.unit) + " " +
                           text(t.account) + ", not the account typed for him");
    }
    for (const auto& [staff, want] : wantCash)
        if (card[staff] != wantCard[staff] || cash[staff] != want || transfer[staff] != wantTransfer[staff])
            host.failAfter("the payment lists of " + text(number) + " pay " + text(staff) + " card " +
                           text(card[staff].toString(2)) + ", cash " + text(cash[staff].toString(2)) +
                           ", transfer " + text(transfer[staff].toString(2)) + "; the model's nets and splits make " +
                           text(wantCard[staff].toString(2)) + ", " + text(want.toString(2)) + ", " +
                           text(wantTransfer[staff].toString(2)));
}

namespace {

const char* kRefetchBatches[] = {"its own batch", "rows of the other pay type", "rows of July",
                                 "rows of the second pay day"};

// The batch a refetch of the type's June sheet builds rows for (PayRefetch's `amount`).
payroll::paysheet::PaySheetKey refetchedBatch(int type, int variant)
{
    return {QStringLiteral("T%1").arg((variant == 1 ? 1 - type : type) + 1),
            variant == 2 ? QStringLiteral("202407") : kJuneMonth, variant == 3 ? kSecondPayDay : kPayDay};
}

// A sheet as the pay-sheet window builds it for the batch: its kept corrections applied (the
// handler answers yes when asked whether to keep them), computed.
payroll::paysheet::PaySheet builtWithKeptCorrections(Db& db, const payroll::paysheet::PaySheetKey& key)
{
    namespace paysheet = payroll::paysheet;
    paysheet::PaySheet sheet = paysheet::buildPaySheet(db, key);
    const paysheet::KeptCorrections kept = paysheet::readKeptCorrections(db, key.typeCode, key.batchDate());
    paysheet::applyItemCorrections(sheet, kept.items);
    paysheet::applyCardCorrections(sheet, kept.cards);
    paysheet::computeSheet(sheet);
    return sheet;
}

} // namespace

void buildPaySheet(PayActionHost& host, const OrderModel& m, int month, int type, bool second, bool again)
{
    namespace paysheet = payroll::paysheet;
    Db& db = host.firstClerk();
    const QString code = QStringLiteral("T%1").arg(type + 1);
    const paysheet::PaySheetKey key{code, monthKeyOf(month), second ? kSecondPayDay : kPayDay};
    paysheet::PaySheet sheet = builtWithKeptCorrections(db, key);
    const QString remark = month == 7 ? QStringLiteral("七月工资") : second ? QStringLiteral("六月夜班补贴")
                                                                            : QStringLiteral("六月工资");
    // Fetched again (重新获取数据): saved under the stored sheet's number, from its stamp as loaded.
    paysheet::SaveRequest request{paysheet::SaveMode::AddNew, {}, remark, {}};
    if (again) {
        const std::optional<paysheet::StoredPaySheet> stored =
            paysheet::loadPaySheet(db, host.paySheet(month, type, second));
        if (!stored) {
            host.failAfter(sheetName(month, type, second) + " cannot be loaded to be fetched again");
            return;
        }
        request = {paysheet::SaveMode::Refresh, stored->number, remark, {}, stored->stamp};
    }
    const paysheet::SaveResult saved = paysheet::savePaySheet(db, sheet, request);
    if (!saved.refusal.isEmpty()) {
        host.failAfter(sheetName(month, type, second) + (again ? " fetched again" : "") + " refused: " +
                       text(saved.refusal));
        return;
    }
    host.paySheet(month, type, second) = saved.number;
    checkStoredRows(host, m, month, type, second);
}

void checkStoredRows(PayActionHost& host, const OrderModel& m, int month, int type, bool second)
{
    Db& db = host.firstClerk();
    const QString number = host.paySheet(month, type, second);
    // Each holding the model pays on the sheet has one row of it, paying what its membership's
    // standards in force in the month, its kept corrections and its approved days make.
    const std::string name = sheetName(month, type, second);
    std::map<std::pair<int, int>, int> got;
    for (const payroll::disbursement::PayRecord& r : payroll::disbursement::loadSheetRecords(db, number).records) {
        const auto holding = host.holdingAt(r.staffNo, r.postCode);
        ++got[holding];
        const PayOrders::Row* row = modelRowOf(host, m, month, type, second, r);
        if (!row || !host.checkedHere(OrderInvariant::PayStandards))
            continue;
        const std::pair<QString, Money> items[] = {{kBaseItem, row->base},         {kAllowanceItem, row->allowance},
                                                   {kPostPayItem, row->postPay},   {kSecondDayItem, row->nightPay},
                                                   {kDeductionItem, row->deduction}};
        for (const auto& [item, want] : items)
            if (itemAmount(r, item) != want)
                host.failAfter("the row of " + text(r.staffNo) + " " + text(r.postCode) + " on " + name + " pays " +
                               text(item) + " " + text(itemAmount(r, item).toString(2)) + ", the model " +
                               text(want.toString(2)));
        if (row->days && itemAmount(r, kDaysItem) != *row->days && host.checkedHere(OrderInvariant::PayDays))
            host.failAfter("the row of " + text(r.staffNo) + " " + text(r.postCode) + " on " + name + " pays 出勤 " +
                           text(itemAmount(r, kDaysItem).toString(2)) + ", his approved days make " +
                           text(row->days->toString(2)));
    }
    if (!host.checkedHere(OrderInvariant::PayRows))
        return;
    std::map<std::pair<int, int>, int> want;
    for (const PayOrders::Row& row : m.payOrders.rows.at({month, type, second ? 1 : 0}))
        ++want[{row.person, row.holding}];
    for (const auto& [holding, n] : got)
        if (want[holding] != n)
            host.failAfter(name + " has " + std::to_string(n) + " rows of " +
                           (holding.first < 0 ? std::string("a post no holding stood on")
                                              : host.staffNo(holding.first).toStdString() + "'s holding " +
                                                    std::to_string(holding.second)) +
                           ", the model " + std::to_string(want[holding]));
    for (const auto& [holding, n] : want)
        if (!got.count(holding))
            host.failAfter(name + " has no row of " + host.staffNo(holding.first).toStdString() + "'s holding " +
                           std::to_string(holding.second) + ", the model pays it there");
}

namespace {

// Whether the refusal is worded as the format says: each of its texts between the arguments in
// their order.
bool worded(const QString& refusal, const QString& format)
{
    qsizetype at = 0;
    for (const QString& piece : format.split(QRegularExpression(QStringLiteral("%\\d")))) {
        at = refusal.indexOf(piece, at);
        if (at < 0)
            return false;
        at += piece.size();
    }
    return true;
}

} // namespace

void approvePaySheet(PayActionHost& host, const OrderModel& m, int month, int type, bool second)
{
    const QString number = host.paySheet(month, type, second);
    const QString r = host.approvePay(number);
    const std::string name = sheetName(month, type, second);
    if (m.refusedLast) {
        // (Only the first sheets of June and July are refused: the model approves every other.)
        const QString* format = month == 7 ? julyAttendanceRefusal(m, type) : juneApprovalRefusal(m, type);
        if (r.isEmpty())
            host.failAfter(name + " approved, though the model refuses it as \"" + text(*format) + "\"");
        else if (!worded(r, *format))
            host.failAfter(name + "'s approval refused \"" + text(r) + "\", the model refuses it as \"" +
                           text(*format) + "\"");
        return;
    }
    if (!r.isEmpty()) {
        host.failAfter(name + "'s approval refused: " + text(r));
        return;
    }
    // What each row pays before tax, as the model makes it: what no later change may alter.
    for (const payroll::disbursement::PayRecord& rec :
         payroll::disbursement::loadSheetRecords(host.firstClerk(), number).records)
        if (const PayOrders::Row* row = modelRowOf(host, m, month, type, second, rec))
            host.approvedGross()[rec.rowId] = modelGross(*row, rec);
}

void taxPaySheet(PayActionHost& host, const OrderModel& m, int month, int type, bool second)
{
    const QString number = host.paySheet(month, type, second);
    const payroll::disbursement::FinalTax tax = payroll::disbursement::saveFinalTax(host.firstClerk(), number, kToday);
    const std::string name = sheetName(month, type, second);
    if (!tax.refusal.isEmpty()) {
        host.failAfter(name + "'s final tax refused: " + text(tax.refusal));
        return;
    }
    std::map<QString, Money> waitingNow;
    for (const payroll::disbursement::FinalTaxLine& l : tax.lines) {
        host.withheldTax()[{l.staffNo, month}] += l.tax;
        waitingNow[l.staffNo] += l.waiting;
    }
    for (const auto& [staff, w] : waitingNow)
        host.waitingTax()[{staff, month}] = w;
    if (host.checkedHere(OrderInvariant::PayTax)) {
        // Each row withholds what the model's final tax does, and each person's month what it
        // withheld in all and left waiting.
        for (const payroll::disbursement::PayRecord& r :
             payroll::disbursement::loadSheetRecords(host.firstClerk(), number).records)
            if (const PayOrders::Row* row = modelRowOf(host, m, month, type, second, r);
                row && itemAmount(r, kTaxItem) != row->tax)
                host.failAfter("the row of " + text(r.staffNo) + " " + text(r.postCode) + " on " + name +
                               " withholds " + text(itemAmount(r, kTaxItem).toString(2)) + ", the model " +
                               text(row->tax.toString(2)));
        for (int p = 0; p < int(m.people.size()); ++p) {
            const auto withheld = m.payOrders.withheld.find({p, month});
            const auto waiting = m.payOrders.waiting.find({p, month});
            const Money want = withheld == m.payOrders.withheld.end() ? Money() : withheld->second;
            const Money wantWaiting = waiting == m.payOrders.waiting.end() ? Money() : waiting->second;
            const QString staff = host.staffNo(p);
            if (host.withheldTax()[{staff, month}] != want || host.waitingTax()[{staff, month}] != wantWaiting)
                host.failAfter(text(staff) + "'s month " + std::to_string(month) + " withheld " +
                               text(host.withheldTax()[{staff, month}].toString(2)) + " and left " +
                               text(host.waitingTax()[{staff, month}].toString(2)) + " waiting; the model " +
                               text(want.toString(2)) + " and " + text(wantWaiting.toString(2)));
        }
    }
    if (host.checkedHere(OrderInvariant::PaidOnce))
        checkPaymentLists(host, m, month, type, second);
}

namespace {

// Whether the model's sheet (month 6 or 7, June's second) had its final tax.
bool paySheetTaxed(const OrderModel& m, int month, int type, bool second)
{
    const std::map<int, PayOrders::Sheet>& sheets = month == 7 ? m.payOrders.july : m.payOrders.second;
    if (month == 6 && !second)
        return m.pay[size_t(type)].taxed;
    const auto it = sheets.find(type);
    return it != sheets.end() && it->second.taxed;
}

// After every action, from the model's own rows: what the stored rows of a month's taxed sheets
// withhold, with what its last final tax left waiting, is the tax on the pay its final taxes
// counted, each person and month.
void checkMonthTax(PayActionHost& host, const OrderModel& m)
{
    std::map<std::pair<int, int>, Money> counted; // (person, month)
    for (const auto& [key, rows] : m.payOrders.rows)
        for (const PayOrders::Row& r : rows)
            if (r.taxedIn != 0)
                counted[{r.person, r.taxedIn}] += r.taxable();
    std::map<std::pair<QString, int>, Money> withheld;
    for (const auto& [key, rows] : m.payOrders.rows) {
        const auto [month, type, second] = key;
        if (rows.empty() || !paySheetTaxed(m, month, type, second == 1))
            continue;
        for (const payroll::disbursement::PayRecord& r :
             payroll::disbursement::loadSheetRecords(host.firstClerk(), host.paySheet(month, type, second == 1)).records)
            withheld[{r.staffNo, month}] += itemAmount(r, kTaxItem);
    }
    for (int p = 0; p < int(m.people.size()); ++p)
        for (const int month : {6, 7}) {
            const QString staff = host.staffNo(p);
            const Money due = monthTax(counted[{p, month}]);
            const Money got = withheld[{staff, month}] + host.waitingTax()[{staff, month}];
            if (got != due)
                host.failAfter(text(staff) + "'s taxed rows of month " + std::to_string(month) + " withhold " +
                               text(withheld[{staff, month}].toString(2)) + " and leave " +
                               text(host.waitingTax()[{staff, month}].toString(2)) +
                               " waiting; the tax on the pay the model's final taxes counted, " +
                               text(counted[{p, month}].toString(2)) + ", is " + text(due.toString(2)));
        }
}

} // namespace

void checkPaySheets(PayActionHost& host, const OrderModel& m)
{
    Db& db = host.firstClerk();
    std::map<std::pair<int, int>, Money> daysPaidOn; // (person, month)
    std::map<int, bool> monthBuilt{{6, true}, {7, true}};
    for (int month : {6, 7})
        for (int t = 0; t < int(m.pay.size()); ++t)
            for (const bool second : {false, true}) {
                if (month == 7 && second)
                    continue;
                const bool built = m.payOrders.rows.count({month, t, second ? 1 : 0}) > 0;
                if (!second && !built && (month == 6 ? typePays(m, t) : typePaysInJuly(m, t)))
                    monthBuilt[month] = false;
                // A June sheet built before some of the month's attendance was approved is built
                // again before it goes on, whatever its nets: its days are not the month's yet.
                if (month == 6 && !second && built && !m.pay[size_t(t)].approved &&
                    juneAttendanceRefusal(m, t) != nullptr)
                    monthBuilt[month] = false;
                if (month == 7 && built && julyAttendanceRefusal(m, t) != nullptr)
                    monthBuilt[month] = false;
                if (!built)
                    continue;
                const QString number = host.paySheet(month, t, second);
                for (const payroll::disbursement::PayRecord& r : payroll::disbursement::loadSheetRecords(db, number).records) {
                    daysPaidOn[{host.holdingAt(r.staffNo, r.postCode).first, month}] += itemAmount(r, kDaysItem);
                    const auto kept = host.approvedGross().find(r.rowId);
                    if (kept != host.approvedGross().end() && kept->second != r.gross &&
                        host.checkedHere(OrderInvariant::PayKept))
                        host.failAfter("the row of " + text(r.staffNo) + " " + text(r.postCode) + " on " +
                                       sheetName(month, t, second) + " pays " + text(r.gross.toString(2)) +
                                       ", approved to pay " + text(kept->second.toString(2)));
                }
            }
    if (host.checkedHere(OrderInvariant::PayTax))
        checkMonthTax(host, m);
    // Once the month's sheets are built: every approved day of the month is paid once.
    if (!host.checkedHere(OrderInvariant::PayDays))
        return;
    for (const int month : {6, 7}) {
        if (!monthBuilt[month] || (month == 7 && m.payOrders.july.empty()))
            continue;
        // Those with a row of the month: a leaver's memberships were stopped before July's sheet.
        std::set<int> paid;
        for (const auto& [key, rows] : m.payOrders.rows)
            if (std::get<0>(key) == month)
                for (const PayOrders::Row& r : rows)
                    paid.insert(r.person);
        for (int p = -1; p < int(m.people.size()); ++p) {
            const Money wanted = paid.count(p) ? daysPaid(m, p, month) : Money();
            if (daysPaidOn[{p, month}] != wanted)
                host.failAfter((p < 0 ? std::string("nobody") : text(host.staffNo(p))) + "'s rows of month " +
                               std::to_string(month) + " pay " + text(daysPaidOn[{p, month}].toString(2)) +
                               " for attendance, his approved days make " + text(wanted.toString(2)));
        }
    }
}

Money PayStanding::inForce(const QString& item, const QString& month) const
{
    const auto it = items.find(item);
    Money found;
    if (it != items.end())
        for (const auto& [from, amount] : it->second)
            if (from <= month)
                found = amount;
    return found;
}

void PayStanding::setFrom(const QString& item, const QString& month, const Money& amount)
{
    std::vector<std::pair<QString, Money>>& s = items[item];
    std::erase_if(s, [&](const auto& x) { return x.first >= month; });
    s.push_back({month, amount});
}

void PayStanding::correctInForce(const QString& item, const QString& month, const Money& amount)
{
    std::vector<std::pair<QString, Money>>& s = items[item];
    std::pair<QString, Money>* found = nullptr;
    for (auto& x : s)
        if (x.first <= month)
            found = &x;
    if (found)
        found->second = amount;
}

bool PayStanding::changedAfter(const QString& item, const QString& month) const
{
    const auto it = items.find(item);
    return it != items.end() &&
           std::any_of(it->second.begin(), it->second.end(), [&](const auto& x) { return x.first > month; });
}

namespace {

QString monthBefore(const QString& month)
{
    return QDate::fromString(month + QStringLiteral("01"), QStringLiteral("yyyyMMdd"))
        .addMonths(-1)
        .toString(QStringLiteral("yyyyMM"));
}

QString monthAfter(const QString& month)
{
    return QDate::fromString(month + QStringLiteral("01"), QStringLiteral("yyyyMMdd"))
        .addMonths(1)
        .toString(QStringLiteral("yyyyMM"));
}

} // namespace

PayStanding PayStanding::carried(const QString& moveMonth) const
{
    // A standard goes with the copy when it is open or ends after the move's month (and after its
    // own first month): it ends the month before the next one begins.
    PayStanding copy = *this;
    for (auto& [item, segments] : copy.items) {
        std::vector<std::pair<QString, Money>> kept;
        for (size_t k = 0; k < segments.size(); ++k) {
            if (k + 1 == segments.size()) {
                kept.push_back(segments[k]);
                continue;
            }
            const QString endMonth = monthBefore(segments[k + 1].first);
            if (endMonth > moveMonth && endMonth > segments[k].first)
                kept.push_back(segments[k]);
        }
        segments = kept;
    }
    return copy;
}

PayStanding firstStanding(int dept, int payType)
{
    PayStanding s;
    s.payType = payType;
    s.dept = dept;
    const QString from = QStringLiteral("202401");
    // GeneratedPay's structures: S01 (D1) and S02 (D2).
    s.items[kBaseItem] = {{from, Money::whole(dept == 0 ? 3000 : 2000)}};
    s.items[kPostPayItem] = {{from, Money::whole(dept == 0 ? 500 : 300)}};
    s.items[kSecondDayItem] = {{from, secondDayAmount(dept)}};
    return s;
}

const std::vector<PayStanding>& standingsOf(const OrderModel& m, int person, int holding)
{
    static const std::vector<PayStanding> none;
    const auto it = m.payOrders.standings.find({person, holding});
    return it == m.payOrders.standings.end() ? none : it->second;
}

const PayStanding* payingIn(const OrderModel& m, int person, int holding, const QString& month)
{
    for (const PayStanding& s : standingsOf(m, person, holding))
        if (s.pays(month))
            return &s;
    return nullptr;
}

bool movedOff(const OrderModel& m, int person, int holding, int k)
{
    const QDate left = m.people[size_t(person)].left;
    int made = 0;
    for (const QDate& d : m.people[size_t(person)].holdings[size_t(holding)].moveDays)
        if (!left.isValid() || d <= left)
            ++made;
    return made > k;
}

std::vector<std::tuple<int, int, int>> departedOf(const OrderModel& m, int type, const QString& month)
{
    std::vector<std::tuple<int, int, int>> out;
    // The list is about the month's last day: one leaving on it still holds his posts.
    const QDate lastDay =
        QDate::fromString(month + QStringLiteral("01"), QStringLiteral("yyyyMMdd")).addMonths(1).addDays(-1);
    for (const auto& [key, all] : m.payOrders.standings)
        for (int k = 0; k < int(all.size()); ++k) {
            const PayStanding& s = all[size_t(k)];
            const QDate left = m.people[size_t(key.first)].left;
            const bool holdingEnded = k + 1 < int(all.size()) || movedOff(m, key.first, key.second, k) ||
                                      (left.isValid() && left < lastDay);
            // One ending in a month before its first (a copy of a membership the handler ended, a
            // later move ending it before it began) takes part in no month.
            if (s.payType == type && holdingEnded && (s.last.isEmpty() || (s.last >= month && s.first <= s.last)))
                out.push_back({key.first, key.second, k});
        }
    return out;
}

void stopDeparted(OrderModel& m, int type, const QString& listMonth, const QString& stopMonth, int person)
{
    for (const auto& [p, h, k] : departedOf(m, type, listMonth))
        if (person < 0 || p == person)
            m.payOrders.standings[{p, h}][size_t(k)].stopWith(stopMonth);
}

QDate lastDayKeptOn(const OrderModel& m, int person, int holding, int k)
{
    const OrderModel::Holding& h = m.people[size_t(person)].holdings[size_t(holding)];
    QDate out;
    for (int t = 0; t < int(m.sheets.size()); ++t)
        for (const OrderModel::Sheet* s : {&m.sheets[size_t(t)], &m.july[size_t(t)]})
            if (s->state == OrderModel::State::Submitted || s->state == OrderModel::State::Approved)
                for (const auto& [p, d] : s->locked) {
                    // The line of the post the k-th membership pays: the days the holding stood
                    // on it (from its k-th move's first day to the next's) on this sheet's type.
                    const auto onIt = std::count_if(h.copies.begin(), h.copies.end(),
                                                    [&](const auto& c) { return c.first <= d; });
                    // July's sheet is paid in July, also for the end of June it holds.
                    const QDate paid = s == &m.july[size_t(t)] ? std::max(d, QDate(2024, 7, 1)) : d;
                    if (p == person && onIt == k && m.holdingTypeOn(h, d) == t && !(paid <= out))
                        out = paid;
                }
    return out;
}

std::vector<std::pair<int, QDate>> stopRefusals(const OrderModel& m, int type, int person, const QString& stopMonth)
{
    const QDate end = QDate::fromString(stopMonth + QStringLiteral("01"), QStringLiteral("yyyyMMdd"))
                          .addMonths(1)
                          .addDays(-1);
    std::vector<std::pair<int, QDate>> out;
    for (const auto& [p, h, k] : departedOf(m, type, QStringLiteral("202406"))) {
        const PayStanding& s = m.payOrders.standings.at({p, h})[size_t(k)];
        // One ended with the stop's month or before is left as it is.
        if (p != person || (!s.last.isEmpty() && s.last <= stopMonth))
            continue;
        if (const QDate kept = lastDayKeptOn(m, p, h, k); kept.isValid() && kept > end)
            out.push_back({h, kept});
    }
    return out;
}

bool julyDaysKept(const OrderModel& m, int person, int holding)
{
    const OrderModel::Holding& h = m.people[size_t(person)].holdings[size_t(holding)];
    const OrderModel::Sheet& s = m.july[size_t(m.typeOfDept(h.deptNow))];
    if (s.state != OrderModel::State::Submitted && s.state != OrderModel::State::Approved)
        return false;
    return std::any_of(s.held.begin(), s.held.end(), [&](const std::pair<int, QDate>& d) {
        return d.first == person && d.second >= h.start && (!h.end.isValid() || d.second <= h.end);
    });
}

void movePay(OrderModel& m, int person, int holding, const QDate& day, bool payOnOldPost, int newPayType,
             int newDept)
{
    std::vector<PayStanding>& all = m.payOrders.standings[{person, holding}];
    if (all.empty())
        return;
    const QString month = day.toString(QStringLiteral("yyyyMM"));
    PayStanding& from = all.back();
    // Ended by the handler on the move day or before: no longer in force, nothing moves.
    if (from.endDay.isValid() && day >= from.endDay)
        return;
    const bool paidElsewhere = from.first > month;
    PayStanding copy = from.carried(month);
    from.last = paidElsewhere || !payOnOldPost ? monthBefore(month) : month;
    copy.payType = newPayType;
    copy.dept = newDept;
    copy.first = paidElsewhere || payOnOldPost ? monthAfter(month) : month;
    // The end the handler set after the move day goes with the post (none: open).
    copy.endDay = from.endDay;
    copy.last = copy.endDay.isValid() ? copy.endDay.toString(QStringLiteral("yyyyMM")) : QString();
    all.push_back(copy);
}

Money averageOf(int person, int holding)
{
    return Money::whole((person + holding) % 2 == 0 ? 2000 : 1000);
}

Money allowanceOf(int person, int holding)
{
    // 津贴's formula: 200 above 1500, else 100.
    return Money::whole(averageOf(person, holding) > Money::whole(1500) ? 200 : 100);
}

int taxedHolding(const OrderModel& m, int person, int month)
{
    if (const auto held = m.payOrders.taxedInMonth.find({person, month}); held != m.payOrders.taxedInMonth.end())
        return held->second;
    if (const auto moved = m.payOrders.taxed.find(person); moved != m.payOrders.taxed.end())
        return moved->second;
    const std::vector<OrderModel::Holding>& hs = m.people[size_t(person)].holdings;
    for (int h = 0; h < int(hs.size()); ++h)
        if (m.payTypeOfDept(hs[size_t(h)].dept) == 0)
            return h;
    return 0;
}

bool daysOnOneRow(const OrderModel& m, int person)
{
    const std::vector<OrderModel::Holding>& hs = m.people[size_t(person)].holdings;
    return hs.size() == 1 && hs.front().moves == 0;
}

bool paySheetApproved(const OrderModel& m, int month, int type, bool second)
{
    if (month == 7) {
        const auto it = m.payOrders.july.find(type);
        return it != m.payOrders.july.end() && it->second.approved;
    }
    if (second) {
        const auto it = m.payOrders.second.find(type);
        return it != m.payOrders.second.end() && it->second.approved;
    }
    return type < int(m.pay.size()) && m.pay[size_t(type)].approved;
}

bool negativeNet(const OrderModel& m, int month, int type, bool second)
{
    const auto it = m.payOrders.rows.find({month, type, second ? 1 : 0});
    if (it == m.payOrders.rows.end())
        return false;
    // A row whose 出勤 is not known on its own (a moved holding's) pays at most all the person's
    // days: below nothing when even those leave it so, as a 扣款 kept before the move leaves it.
    return std::any_of(it->second.begin(), it->second.end(), [&](const PayOrders::Row& r) {
        return r.taxable() + (r.days ? *r.days : daysPaid(m, r.person, month)) < r.deduction;
    });
}

const QString* juneApprovalRefusal(const OrderModel& m, int type)
{
    if (negativeNet(m, 6, type, false))
        return &payroll::paysheet::kNegativeNets;
    return juneAttendanceRefusal(m, type);
}

const QString* juneAttendanceRefusal(const OrderModel& m, int type)
{
    std::set<int> people;
    if (const auto it = m.payOrders.rows.find({6, type, 0}); it != m.payOrders.rows.end())
        for (const PayOrders::Row& r : it->second)
            people.insert(r.person);
    // The people a type's June sheet holds: its stored lines once submitted, else its members'.
    const auto holdsOne = [&](int t) {
        const OrderModel::Sheet& s = m.sheets[size_t(t)];
        const bool stored = s.state == OrderModel::State::Submitted || s.state == OrderModel::State::Approved;
        for (const auto& [p, d] : stored ? s.held : m.heldNow(t))
            if (people.count(p))
                return true;
        return false;
    };
    for (int t = 0; t < int(m.sheets.size()); ++t)
        if (m.sheets[size_t(t)].state != OrderModel::State::Approved && holdsOne(t))
            return &payroll::paysheet::kAttendancePending;
    for (int t = 0; t < int(m.sheets.size()); ++t)
        if (!m.pay[size_t(type)].builtFrom.count(t) && holdsOne(t))
            return &payroll::paysheet::kAttendanceApprovedSince;
    return nullptr;
}

// July's sheet is built once July's attendance is approved, but a submitted sheet keeps a leaver's
// days after his leaving: once one holding a person of the sheet is approved after the build, the
// sheet is not approved until it is fetched again.
const QString* julyAttendanceRefusal(const OrderModel& m, int type)
{
    const auto it = m.payOrders.july.find(type);
    const auto rows = m.payOrders.rows.find({7, type, 0});
    if (it == m.payOrders.july.end() || rows == m.payOrders.rows.end())
        return nullptr;
    const auto holdsOne = [&](const OrderModel::Sheet& s) {
        return std::any_of(rows->second.begin(), rows->second.end(), [&](const PayOrders::Row& r) {
            return std::any_of(s.held.begin(), s.held.end(), [&](const auto& d) { return d.first == r.person; });
        });
    };
    // A submitted sheet keeping a day of one of its people waits for its approval, even where his
    // leaving dated back ended every membership that would list him today.
    for (int t = 0; t < int(m.july.size()); ++t)
        if (m.july[size_t(t)].state == OrderModel::State::Submitted && holdsOne(m.july[size_t(t)]))
            return &payroll::paysheet::kAttendancePending;
    for (int t = 0; t < int(m.july.size()); ++t)
        if (m.july[size_t(t)].state == OrderModel::State::Approved && !it->second.builtFrom.count(t) &&
            holdsOne(m.july[size_t(t)]))
            return &payroll::paysheet::kAttendanceApprovedSince;
    return nullptr;
}

namespace {

// What a save of the sheet leaves each row paying besides cash. The save estimates each person's
// income tax on his taxable pay on this sheet (on his taxed row first, each row at most what it
// pays) and holds the row's transfer, then its card part, to the net that leaves (nothing from a
// net not above 0, never below 0); the row keeps what it was held to, so a net that rises later
// (a typed correction, a smaller final tax) pays the rest in cash. A row whose 出勤 the model does
// not know on its own is taken to pay more than its split and any tax.
void holdPayoutsToNets(std::vector<PayOrders::Row>& rows, bool second)
{
    std::map<int, Money> due;
    if (!second) // the second pay day's structure has no tax item to hold an estimate
        for (const PayOrders::Row& r : rows)
            due[r.person] += r.taxable();
    for (auto& [person, rest] : due)
        rest = monthTax(rest);
    const auto between = [](Money v, Money high) { return v.isNegative() ? Money() : std::min(v, high); };
    for (const bool taxedRows : {true, false})
        for (PayOrders::Row& r : rows) {
            if (r.taxed != taxedRows)
                continue;
            Money& rest = due[r.person];
            if (!r.days) {
                rest = Money();
                continue;
            }
            const Money pays = r.taxable() + *r.days - r.deduction;
            const Money tax = std::min(rest, std::max(Money(), pays));
            rest -= tax;
            const Money net = std::max(Money(), pays - tax);
            r.payout.transfer = between(r.payout.transfer, net);
            r.payout.toCard = between(r.payout.toCard, net - r.payout.transfer);
        }
}

} // namespace

void buildPayRows(OrderModel& m, int month, int type, bool second)
{
    const QString key = monthKeyOf(month);
    std::vector<PayOrders::Row>& rows = m.payOrders.rows[{month, type, second ? 1 : 0}];
    rows.clear();
    for (int p = 0; p < int(m.people.size()); ++p) {
        for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h) {
            // A leaver's memberships are stopped with his last month before July's sheet is built,
            // or with July where its sheet keeps his days.
            if (month == 7 && m.people[size_t(p)].left.isValid() && !julyDaysKept(m, p, h))
                continue;
            const PayStanding* s = payingIn(m, p, h, key);
            if (!s || s->payType != type)
                continue;
            PayOrders::Row r;
            r.person = p;
            r.holding = h;
            r.standing = int(s - standingsOf(m, p, h).data());
            if (const auto n = m.cards.renamed.find(p); n != m.cards.renamed.end())
                r.renamed = n->second;
            // The month keeps the flag its first sheet holding him was built with.
            r.taxed = h == taxedHolding(m, p, month);
            if (const auto typed = m.payOrders.payouts.find({p, h}); typed != m.payOrders.payouts.end())
                r.payout = typed->second;
            if (const auto kept = m.payOrders.kept.find({p, h}); kept != m.payOrders.kept.end() &&
                                                                 kept->second.first == r.standing)
                r.payout = kept->second.second;
            if (second) {
                r.nightPay = s->inForce(kSecondDayItem, key);
                r.days = Money();
            } else {
                const auto kept = m.corrected.find({p, h});
                r.base = month == 6 && kept != m.corrected.end() ? kept->second : s->inForce(kBaseItem, key);
                r.allowance = allowanceOf(p, h);
                r.postPay = s->inForce(kPostPayItem, key);
                if (month == 6)
                    if (const auto d = m.payOrders.deductions.find({p, h}); d != m.payOrders.deductions.end())
                        r.deduction = d->second;
                if (daysOnOneRow(m, p))
                    r.days = daysPaid(m, p, month);
            }
            rows.push_back(r);
        }
    }
    // Each person the sheet holds keeps for the month the flag he had when a sheet first held him.
    for (const PayOrders::Row& r : rows)
        m.payOrders.taxedInMonth.emplace(std::pair(r.person, month), taxedHolding(m, r.person, month));
    holdPayoutsToNets(rows, second);
}

void taxPayRows(OrderModel& m, int month, int type, bool second)
{
    std::vector<PayOrders::Row>& here = m.payOrders.rows[{month, type, second ? 1 : 0}];
    std::set<int> people;
    for (const PayOrders::Row& r : here)
        people.insert(r.person);
    for (const int p : people) {
        // Taxed when a row of his taxed holding is on this sheet or another approved one of the
        // month.
        bool taxedHere = false;
        for (const auto& [key, rows] : m.payOrders.rows) {
            const auto [month2, type2, second2] = key;
            const bool mine = type2 == type && second2 == (second ? 1 : 0) && month2 == month;
            if (month2 == month && (mine || paySheetApproved(m, month2, type2, second2 == 1)))
                for (const PayOrders::Row& r : rows)
                    taxedHere = taxedHere || (r.person == p && r.taxed);
        }
        if (!taxedHere)
            continue;
        // What no final tax counted yet of the approved sheets of this month or before (this one's
        // too) is counted in this month.
        for (auto& [key, rows] : m.payOrders.rows) {
            const auto [month2, type2, second2] = key;
            const bool mine = type2 == type && second2 == (second ? 1 : 0) && month2 == month;
            if (month2 > month || !(mine || paySheetApproved(m, month2, type2, second2 == 1)))
                continue;
            for (PayOrders::Row& r : rows)
                if (r.person == p && r.taxedIn == 0) {
                    r.taxedIn = month;
                    m.payOrders.income[{p, month}] += r.taxable();
                }
        }
        Money& withheld = m.payOrders.withheld[{p, month}];
        const Money due = monthTax(m.payOrders.income[{p, month}]);
        Money rest = due > withheld ? due - withheld : Money();
        // His taxed holding's row first, then the others in the order of his holdings; each at
        // most what it pays (a row whose 出勤 is not known on its own pays more than any tax).
        std::vector<PayOrders::Row*> order;
        for (PayOrders::Row& r : here)
            if (r.person == p && r.taxed)
                order.push_back(&r);
        for (PayOrders::Row& r : here)
            if (r.person == p && !r.taxed)
                order.push_back(&r);
        for (PayOrders::Row* r : order) {
            // The tax item is paid on the 10th: a second sheet's rows hold none, and withhold nothing.
            const Money pays = second ? Money() : r->days ? r->taxable() + *r->days - r->deduction : rest;
            const Money take = std::min(rest, std::max(Money(), pays));
            r->tax = take;
            rest -= take;
            withheld += take;
        }
        m.payOrders.waiting[{p, month}] = rest;
    }
}

bool changedAfterJune(const OrderModel& m, int person, int holding)
{
    const std::vector<PayStanding>& all = standingsOf(m, person, holding);
    return !all.empty() && all.back().changedAfter(kBaseItem, kJuneMonth);
}

Money nightPay(const OrderModel& m, int person, int holding)
{
    const PayStanding* s = payingIn(m, person, holding, kJuneMonth);
    return s ? s->inForce(kSecondDayItem, kJuneMonth) : Money();
}

bool secondSheetsTaxed(const OrderModel& m)
{
    for (const auto& [t, s] : m.payOrders.second)
        if (s.built && !s.taxed)
            return false;
    return true;
}

Money standardBase(const OrderModel& m, int person, int holding)
{
    const PayStanding* s = payingIn(m, person, holding, kJuneMonth);
    return s ? s->inForce(kBaseItem, kJuneMonth) : Money();
}

const char* payOrderKindName(ActionKind k)
{
    switch (k) {
    case ActionKind::StaleOverviewEdit:
        return "two clerks edit 基本工资 in the overview";
    case ActionKind::PayEnd:
        return "a member's pay ended";
    case ActionKind::SaveDuringMove:
        return "a raise saved while the other clerk moves the post";
    case ActionKind::SecondPayBuild:
        return "build the second pay sheet";
    case ActionKind::SecondPayApprove:
        return "approve the second pay sheet";
    case ActionKind::SecondPayTax:
        return "final tax of the second pay sheet";
    case ActionKind::AdoptStructure:
        return "S03 adopted";
    case ActionKind::SubtotalInPlace:
        return "小计工资 corrected in place with its related items";
    case ActionKind::CostSplit:
        return "personnel cost split";
    case ActionKind::PayConfirm:
        return "payment confirmed";
    case ActionKind::PayoutSplit:
        return "transfer typed in the bank frame";
    case ActionKind::JulyPayBuild:
        return "build July's pay sheet";
    case ActionKind::JulyPayApprove:
        return "approve July's pay sheet";
    case ActionKind::JulyPayTax:
        return "final tax of July's pay sheet";
    case ActionKind::DeductionKept:
        return "扣款 kept for June's row";
    case ActionKind::KeptCard:
        return "card and transfer kept at the disbursement";
    case ActionKind::TaxFlagMoved:
        return "计税 moved";
    case ActionKind::PayRefetch:
        return "June's pay sheet fetched again";
    case ActionKind::TypedCorrection:
        return "基本工资 typed into June's pay sheet";
    case ActionKind::PayReject:
        return "June's pay sheet rejected";
    default:
        return "?";
    }
}

void showPayOrder(const Action& a, std::ostream& os)
{
    switch (a.kind) {
    case ActionKind::PayEnd:
        os << " of " << staffText(a.person) << " holding " << a.holding << " on "
           << payEndDay(a).toString(Qt::ISODate).toStdString();
        break;
    case ActionKind::StaleOverviewEdit:
        os << " of " << staffText(a.person) << " holding " << a.holding << " by " << 100 * a.amount
           << (a.type == 1 ? " in place" : " with history");
        return;
    case ActionKind::SaveDuringMove:
        os << ": " << staffText(a.person) << " holding " << a.holding << " raised by " << 100 * a.amount
           << " in " << windowName(a.type) << ", moved to D" << a.dept + 1 << " June " << a.day
           << (a.payOnOldPost ? " (June paid on the old post)" : " (June paid on the new post)");
        return;
    case ActionKind::SecondPayBuild:
    case ActionKind::SecondPayApprove:
    case ActionKind::SecondPayTax:
        os << " T" << a.type + 1;
        return;
    case ActionKind::AdoptStructure:
        os << " by " << staffText(a.person) << " holding " << a.holding << " from "
           << kAdoptionMonths[a.amount >= 0 && a.amount <= 2 ? a.amount : 0]
           << (a.type == 1 ? " keeping the same items" : " with its own amounts");
        return;
    case ActionKind::SubtotalInPlace:
        os << " of " << staffText(a.person) << " holding " << a.holding << " after 奖金 raised by "
           << 100 * a.amount << " from June";
        return;
    case ActionKind::CostSplit:
        os << " of " << staffText(a.person) << ", variant " << a.type;
        return;
    case ActionKind::PayConfirm:
        os << " T" << a.type + 1;
        return;
    case ActionKind::PayoutSplit:
        os << " of " << staffText(a.person) << " holding " << a.holding << ": ";
        if (a.amount <= 3)
            os << 100 * a.amount;
        else
            os << (a.amount == 4 ? "his June net but 0.01" : a.amount == 5 ? "his June net" : "his June net and 100");
        os << (a.type == 1 ? ", 1000 to a card" : "");
        return;
    case ActionKind::JulyPayBuild:
    case ActionKind::JulyPayApprove:
    case ActionKind::JulyPayTax:
        os << " T" << a.type + 1;
        return;
    case ActionKind::DeductionKept:
        os << " of " << staffText(a.person) << " holding " << a.holding
           << (a.amount == 0 ? ": all it pays but 0.01" : ": all it pays and 100");
        return;
    case ActionKind::KeptCard: {
        static const char* const variants[] = {"transfer 100, card 1000",
                                               "transfer all its net",
                                               "transfer its net and 0.01",
                                               "transfer 100, card the rest",
                                               "transfer 100, card the rest and 0.01",
                                               "card all its net, then transfer 100",
                                               "card all its net, then transfer all of it",
                                               "transfer all the net shown before its final tax",
                                               "transfer 100, card the rest of the net shown before its final tax"};
        os << " of " << staffText(a.person) << " holding " << a.holding << "'s June row: "
           << variants[a.type >= 0 && a.type < kCardVariants ? a.type : 0];
        return;
    }
    case ActionKind::TaxFlagMoved:
        os << " to " << staffText(a.person) << " holding " << a.holding;
        return;
    case ActionKind::PayRefetch:
        os << " T" << a.type + 1 << ": " << kRefetchBatches[a.amount >= 0 && a.amount <= 3 ? a.amount : 0];
        return;
    case ActionKind::TypedCorrection:
        os << " of " << staffText(a.person) << " holding " << a.holding << ": " << 1000 + 100 * a.amount << ".50"
           << (a.type == 0 ? ", saved" : ", left unsaved");
        return;
    case ActionKind::PayReject:
        os << " T" << a.type + 1;
        return;
    default:
        return;
    }
}

bool payOrderAllowed(const OrderModel& m, const Action& a)
{
    switch (a.kind) {
    case ActionKind::StaleOverviewEdit:
        return (a.type == 0 || a.type == 1) && a.amount >= 1 && payOpenForChange(m, a) &&
               !changedAfterJune(m, a.person, a.holding);
    case ActionKind::SaveDuringMove:
        return a.type >= 0 && a.type <= 4 && a.amount >= 1 && payOpenForChange(m, a) &&
               m.allowed(asMove(a)) && !changedAfterJune(m, a.person, a.holding);
    case ActionKind::AdoptStructure:
        return (a.type == 0 || a.type == 1) && a.amount >= 0 && a.amount <= 2 &&
               (payOpenForChange(m, a) || movedAndAdoptable(m, a)) &&
               !endedBefore(m, a, QString::fromLatin1(kAdoptionMonths[a.amount]));
    case ActionKind::PayEnd: {
        // A current member on a post he holds, while no sheet of July holds a month after June
        // (an end in June would take it).
        if (m.pay.empty() || a.person < 0 || a.person >= int(m.people.size()) || a.day < 1 || a.day > 61 ||
            m.people[size_t(a.person)].left.isValid() || a.holding < 0 ||
            a.holding >= int(m.people[size_t(a.person)].holdings.size()) ||
            std::any_of(m.payOrders.july.begin(), m.payOrders.july.end(),
                        [](const auto& j) { return j.second.built; }))
            return false;
        const std::vector<PayStanding>& all = standingsOf(m, a.person, a.holding);
        // (A holding that never moved: its June member is the one ended.)
        return !all.empty() && all.back().last.isEmpty() &&
               m.people[size_t(a.person)].holdings[size_t(a.holding)].moves == 0 &&
               !m.people[size_t(a.person)].holdings[size_t(a.holding)].moveAhead;
    }
    case ActionKind::SubtotalInPlace:
        return a.amount >= 1 && payOpenForChange(m, a) && !changedAfterJune(m, a.person, a.holding) &&
               !m.payOrders.subtotalled.count({a.person, a.holding});
    case ActionKind::CostSplit:
        return !m.pay.empty() && a.person >= 0 && a.person < int(m.people.size()) && a.type >= 0 &&
               !m.people[size_t(a.person)].left.isValid() && !movedAny(m, a.person) &&
               !sharesOf(a.type, m.people[size_t(a.person)].holdings.size()).empty();
    case ActionKind::PayConfirm:
        return a.type >= 0 && a.type < int(m.pay.size()) && m.pay[size_t(a.type)].taxed &&
               !m.payOrders.confirmed.count(a.type);
    case ActionKind::PayoutSplit:
        // Near the net and above it once the month's days, and so its net, are known.
        return (a.type == 0 || a.type == 1) && a.amount >= 1 && a.amount <= 6 && payOpenForChange(m, a) &&
               (a.amount <= 3 || juneNetKnown(m, a.person, a.holding));
    case ActionKind::KeptCard: {
        // Once the row's sheet is taxed, before it is handed over; near the net only where the model
        // knows the row's net.
        const PayOrders::Row* row = juneRow(m, a.person, a.holding);
        if (!row || a.type < 0 || a.type >= kCardVariants)
            return false;
        const int t = payingIn(m, a.person, a.holding, kJuneMonth)->payType;
        // (Kept for the months after June, which a membership ended with June refuses, whether the
        // handler ended it or a departed stop did.)
        const PayStanding& last = standingsOf(m, a.person, a.holding).back();
        return m.pay[size_t(t)].taxed && !m.payOrders.confirmed.count(t) && (a.type == 0 || row->days) &&
               (last.last.isEmpty() || last.last >= QStringLiteral("202407"));
    }
    case ActionKind::TaxFlagMoved: {
        // To another holding's membership, or to his taxed holding's copy a move made.
        if (m.pay.empty() || a.person < 0 || a.person >= int(m.people.size()) ||
            m.people[size_t(a.person)].left.isValid() || a.holding < 0 ||
            a.holding >= int(m.people[size_t(a.person)].holdings.size()))
            return false;
        // (The flag is a membership's: moved onto a holding of a person none of whose posts moved,
        // so that each holding is one membership in June.)
        const std::vector<OrderModel::Holding>& hs = m.people[size_t(a.person)].holdings;
        return a.holding != taxedHolding(m, a.person) &&
               std::none_of(hs.begin(), hs.end(), [](const OrderModel::Holding& h) { return h.moves > 0 || h.moveAhead; });
    }
    case ActionKind::PayRefetch:
        return juneSheetOpen(m, a.type) && a.amount >= 0 && a.amount <= 3 &&
               (a.amount != 1 || m.pay.size() == 2) && (a.amount != 0 || juneAttendanceBuilt(m));
    case ActionKind::PayReject: {
        // (Before the type's second sheet of June, which holds the month for its memberships too.)
        const auto second = m.payOrders.second.find(a.type);
        return juneSheetOpen(m, a.type) && juneApprovalRefusal(m, a.type) == nullptr &&
               (second == m.payOrders.second.end() || !second->second.built);
    }
    case ActionKind::TypedCorrection: {
        if (m.pay.empty() || a.person < 0 || a.person >= int(m.people.size()) || (a.type != 0 && a.type != 1) ||
            a.amount < 1 || m.people[size_t(a.person)].left.isValid() || a.holding < 0 ||
            a.holding >= int(m.people[size_t(a.person)].holdings.size()) ||
            m.people[size_t(a.person)].holdings[size_t(a.holding)].moves > 0)
            return false;
        // Into a sheet built from the month's approved attendance: the row typed into is computed
        // again from the attendance approved today, which a sheet built before it did not read
        // (and whose approval is refused until it is fetched again).
        const PayStanding* s = payingIn(m, a.person, a.holding, kJuneMonth);
        if (!s || !juneSheetOpen(m, s->payType) || !juneRow(m, a.person, a.holding))
            return false;
        const QString* refusal = juneApprovalRefusal(m, s->payType);
        return refusal == nullptr || refusal == &payroll::paysheet::kNegativeNets;
    }
    case ActionKind::DeductionKept:
        return (a.amount == 0 || a.amount == 1) && payOpenForChange(m, a) &&
               juneNetKnown(m, a.person, a.holding) && !m.payOrders.deductions.count({a.person, a.holding});
    case ActionKind::JulyPayBuild: {
        // Once every June sheet is taxed and July's attendance approved.
        if (a.type < 0 || a.type >= int(m.pay.size()) || m.payOrders.july.count(a.type) ||
            std::any_of(m.pay.begin(), m.pay.end(), [](const OrderModel::Pay& p) { return !p.taxed; }) ||
            !secondSheetsTaxed(m))
            return false;
        for (int t = 0; t < int(m.july.size()); ++t)
            if (m.july[size_t(t)].state != OrderModel::State::Approved &&
                m.holdsAnyIn(t, m.julyFirst(t), m.julyLast(t)))
                return false;
        return typePaysInJuly(m, a.type);
    }
    case ActionKind::JulyPayApprove:
    case ActionKind::JulyPayTax: {
        const auto it = m.payOrders.july.find(a.type);
        if (it == m.payOrders.july.end())
            return false;
        return a.kind == ActionKind::JulyPayApprove ? it->second.built && !it->second.approved
                                                    : it->second.approved && !it->second.taxed;
    }
    case ActionKind::SecondPayBuild: {
        if (a.type < 0 || a.type >= int(m.pay.size()) || !m.pay[size_t(a.type)].built ||
            (m.payOrders.second.count(a.type) && m.payOrders.second.at(a.type).built))
            return false;
        // Once June's attendance is approved: the model approves a second sheet as built.
        for (int t = 0; t < int(m.sheets.size()); ++t)
            if (m.sheets[size_t(t)].state != OrderModel::State::Approved && m.holdsAnyNow(t))
                return false;
        for (int t = 0; t < int(m.pay.size()); ++t)
            if (!m.pay[size_t(t)].built && typePays(m, t))
                return false;
        return true;
    }
    case ActionKind::SecondPayApprove:
    case ActionKind::SecondPayTax: {
        const auto it = m.payOrders.second.find(a.type);
        if (it == m.payOrders.second.end())
            return false;
        return a.kind == ActionKind::SecondPayApprove ? it->second.built && !it->second.approved
                                                      : it->second.approved && !it->second.taxed;
    }
    default:
        return false;
    }
}

void applyPayOrder(OrderModel& m, const Action& a)
{
    switch (a.kind) {
    case ActionKind::PayEnd: {
        m.refusedLast = false;
        PayStanding& s = m.payOrders.standings[{a.person, a.holding}].back();
        s.endDay = payEndDay(a);
        s.last = s.endDay.toString(QStringLiteral("yyyyMM"));
        return;
    }
    case ActionKind::StaleOverviewEdit: {
        // The second clerk's save stands: with history from June, or June's standard corrected
        // in place (a standard begun before June then pays the amount in May too).
        m.refusedLast = false;
        const Money typed = standardBase(m, a.person, a.holding) + Money::whole(100 * a.amount);
        PayStanding& s = m.payOrders.standings[{a.person, a.holding}].back();
        if (a.type == 1)
            s.correctInForce(kBaseItem, kJuneMonth, typed);
        else
            s.setFrom(kBaseItem, kJuneMonth, typed);
        return;
    }
    case ActionKind::SaveDuringMove: {
        const Money typed = standardBase(m, a.person, a.holding) + Money::whole(100 * a.amount);
        m.apply(asMove(a));
        // The move carried the holding's standards to its copy, and the raise read before it is
        // refused; a refused move leaves the membership as read, and the raise goes in.
        if (!m.refusedLast) {
            m.payOrders.movedBySave[{a.person, a.holding}] = a.payOnOldPost;
            return;
        }
        if (a.type == 3) // S03 from June with its own amounts
            for (const auto& [item, own] : {std::pair(kBaseItem, kAdoptedBase), std::pair(kPostPayItem, kAdoptedPostPay),
                                            std::pair(kSecondDayItem, kAdoptedNightPay)})
                m.payOrders.standings[{a.person, a.holding}].back().setFrom(item, kJuneMonth, own);
        else if (a.type != 4) // (a card number pays nothing more)
            m.payOrders.standings[{a.person, a.holding}].back().setFrom(kBaseItem, kJuneMonth, typed);
        return;
    }
    case ActionKind::SecondPayBuild:
        m.payOrders.second[a.type].built = true;
        buildPayRows(m, 6, a.type, true);
        return;
    case ActionKind::SecondPayApprove:
        m.payOrders.second[a.type].approved = true;
        return;
    case ActionKind::SecondPayTax:
        m.payOrders.second[a.type].taxed = true;
        taxPayRows(m, 6, a.type, true);
        return;
    case ActionKind::JulyPayBuild:
        // The handler stops the memberships July's departed list shows with the last day of June,
        // or of July where a July sheet keeps days of the holding's.
        m.refusedLast = false;
        for (const auto& [p, h, k] : departedOf(m, a.type, QStringLiteral("202407")))
            m.payOrders.standings[{p, h}][size_t(k)].stopWith(julyDaysKept(m, p, h) ? QStringLiteral("202407")
                                                                                    : kJuneMonth);
        m.payOrders.july[a.type].built = true;
        for (int t = 0; t < int(m.july.size()); ++t)
            if (m.july[size_t(t)].state == OrderModel::State::Approved)
                m.payOrders.july[a.type].builtFrom.insert(t);
        buildPayRows(m, 7, a.type, false);
        return;
    case ActionKind::JulyPayApprove:
        m.refusedLast = julyAttendanceRefusal(m, a.type) != nullptr;
        m.payOrders.july[a.type].approved = !m.refusedLast;
        return;
    case ActionKind::JulyPayTax:
        m.refusedLast = false;
        m.payOrders.july[a.type].taxed = true;
        taxPayRows(m, 7, a.type, false);
        return;
    case ActionKind::KeptCard: {
        const CardTyping typing = cardTyping(m, a);
        m.refusedLast = !typing.refusal.isEmpty() || keptCardHeld(m, a);
        if (!m.refusedLast) {
            // On the row typed, and on the membership that pays July for the sheets built after it.
            m.payOrders.kept[{a.person, a.holding}] = {keptCardStanding(m, a), typing.kept};
            const_cast<PayOrders::Row*>(juneRow(m, a.person, a.holding))->payout = typing.kept;
        }
        return;
    }
    case ActionKind::TaxFlagMoved:
        m.refusedLast = false;
        m.payOrders.taxed[a.person] = a.holding;
        return;
    case ActionKind::PayRefetch:
        // Its own batch is built again as PayBuild builds it; another batch's rows are refused.
        m.refusedLast = a.amount != 0;
        if (!m.refusedLast) {
            OrderModel::Pay& pay = m.pay[size_t(a.type)];
            pay.builtFrom.clear();
            for (int t = 0; t < int(m.sheets.size()); ++t)
                if (m.sheets[size_t(t)].state == OrderModel::State::Approved)
                    pay.builtFrom.insert(t);
            buildPayRows(m, 6, a.type, false);
        }
        return;
    case ActionKind::TypedCorrection: {
        // Kept for every later build of the batch; the stored row pays it once the sheet is saved.
        m.refusedLast = false;
        m.corrected[{a.person, a.holding}] = typedAmount(a);
        if (a.type == 0) {
            std::vector<PayOrders::Row>& rows =
                m.payOrders.rows[{6, payingIn(m, a.person, a.holding, kJuneMonth)->payType, 0}];
            for (PayOrders::Row& r : rows)
                if (r.person == a.person && r.holding == a.holding)
                    r.base = typedAmount(a);
            holdPayoutsToNets(rows, false);
        }
        return;
    }
    case ActionKind::PayReject: {
        // The rejected sheet holds the month no more (its rows stay, paying nothing).
        m.refusedLast = false;
        OrderModel::Pay& pay = m.pay[size_t(a.type)];
        pay.built = false;
        pay.builtFrom.clear();
        m.payOrders.rows.erase({6, a.type, 0});
        return;
    }
    case ActionKind::DeductionKept: {
        m.refusedLast = false;
        const Money pays = juneRowPays(m, a.person, a.holding);
        m.payOrders.deductions[{a.person, a.holding}] =
            a.amount == 0 ? pays - Money::fromUnits(100) : pays + Money::whole(100);
        return;
    }
    case ActionKind::SubtotalInPlace:
        m.refusedLast = false;
        m.payOrders.subtotalled.insert({a.person, a.holding});
        return;
    case ActionKind::PayoutSplit: {
        m.refusedLast = false;
        PayOrders::Payout& split = m.payOrders.payouts[{a.person, a.holding}];
        if (a.amount <= 3) {
            split.transfer = Money::whole(100 * a.amount);
        } else {
            // What June's row will pay, as far as its first sheet alone tells.
            const Money pays = juneRowPays(m, a.person, a.holding);
            const Money net = pays - monthTax(juneRowTaxable(m, a.person, a.holding));
            split.transfer = a.amount == 4 ? net - Money::fromUnits(100)
                                           : a.amount == 5 ? net : net + Money::whole(100);
        }
        if (a.type == 1)
            split.toCard = kToCard;
        return;
    }
    case ActionKind::CostSplit:
        m.refusedLast = false;
        m.payOrders.costShares[a.person] = sharesOf(a.type, m.people[size_t(a.person)].holdings.size());
        return;
    case ActionKind::PayConfirm:
        // Each row of the sheet posts its 基本工资 over the person's split (on his own post
        // without one); a person who moved is not modelled here.
        m.refusedLast = false;
        m.payOrders.confirmed.insert(a.type);
        for (int p = 0; p < int(m.people.size()); ++p) {
            if (movedAny(m, p))
                continue;
            const auto split = m.payOrders.costShares.find(p);
            for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h) {
                if (m.payTypeOfDept(m.people[size_t(p)].holdings[size_t(h)].dept) != a.type)
                    continue;
                // What the confirmed row pays (a correction typed and left unsaved is not on it).
                const PayOrders::Row* row = juneRow(m, p, h);
                const Money cost = row ? row->base : m.base(p, h);
                if (split == m.payOrders.costShares.end()) {
                    m.payOrders.posted[{p, h}] += cost;
                    continue;
                }
                for (int k = 0; k < int(split->second.size()); ++k)
                    m.payOrders.posted[{p, k}] +=
                        cost * Decimal::fromUnits(qint64(split->second[size_t(k)]) * 100);
            }
        }
        return;
    case ActionKind::AdoptStructure: {
        // Every standard in force in the adoption's month or later ends. Keeping the same items,
        // each new one keeps the amount in force in that month (for an item with none from then or
        // before, its first one dated after it, as a copy's first standards of a later month),
        // else it takes S03's. A move's copy carried its standards with their own months, so an
        // adoption from a month before the move finds them in force there.
        m.refusedLast = false;
        const bool keep = a.type == 1;
        const QString month = QString::fromLatin1(kAdoptionMonths[a.amount]);
        PayStanding& s = m.payOrders.standings[{a.person, a.holding}].back();
        for (const auto& [item, own] : {std::pair(kBaseItem, kAdoptedBase), std::pair(kPostPayItem, kAdoptedPostPay),
                                        std::pair(kSecondDayItem, kAdoptedNightPay)}) {
            Money amount = own;
            if (keep) {
                const std::vector<std::pair<QString, Money>>& segments = s.items[item];
                const auto inForce = std::find_if(segments.rbegin(), segments.rend(),
                                                  [&](const auto& x) { return x.first <= month; });
                if (inForce != segments.rend())
                    amount = inForce->second;
                else if (!segments.empty())
                    amount = segments.front().second;
            }
            s.setFrom(item, month, amount);
        }
        return;
    }
    default:
        return;
    }
}

namespace {

// 重新获取数据 of the stored June sheet: its own batch built again with its kept corrections and
// saved under its number; rows of another batch refused, the stored rows left as they were.
void payRefetch(PayActionHost& host, const Action& a, const OrderModel& after)
{
    namespace paysheet = payroll::paysheet;
    if (a.amount == 0) {
        buildPaySheet(host, after, 6, a.type, false, true);
        return;
    }
    Db& db = host.firstClerk();
    const QString number = host.paySheet(6, a.type, false);
    const std::optional<paysheet::StoredPaySheet> stored = paysheet::loadPaySheet(db, number);
    if (!stored) {
        host.failAfter(sheetName(6, a.type, false) + " cannot be loaded to be fetched again");
        return;
    }
    paysheet::PaySheet other = builtWithKeptCorrections(db, refetchedBatch(a.type, a.amount));
    const paysheet::SaveResult r = paysheet::savePaySheet(
        db, other, {paysheet::SaveMode::Refresh, number, QStringLiteral("六月工资"), {}, stored->stamp});
    if (r.refusal != paysheet::kSheetOfAnotherBatch)
        host.failAfter(std::string("the ") + kRefetchBatches[a.amount] + " saved under " + text(number) + " was " +
                       (r.refusal.isEmpty() ? std::string("taken") : "refused with \"" + text(r.refusal) + "\"") +
                       ", the model refuses it as \"" + text(paysheet::kSheetOfAnotherBatch) + "\"");
    checkStoredRows(host, after, 6, a.type, false);
}

// 基本工资 typed into the holding's row of the stored June sheet, kept as the grid keeps it, and
// the sheet saved in place (or the window closed unsaved).
void typedCorrection(PayActionHost& host, const Action& a, const OrderModel& after)
{
    namespace paysheet = payroll::paysheet;
    Db& db = host.firstClerk();
    const int t = payingIn(after, a.person, a.holding, kJuneMonth)->payType;
    const QString number = host.paySheet(6, t, false);
    std::optional<paysheet::StoredPaySheet> stored = paysheet::loadPaySheet(db, number);
    if (!stored) {
        host.failAfter(sheetName(6, t, false) + " cannot be loaded to type into");
        return;
    }
    paysheet::PaySheet& sheet = stored->sheet;
    const qint64 id = host.payMembershipOf(a.person, a.holding);
    for (int r = 0; r < sheet.size(); ++r) {
        const paysheet::Member& member = sheet.members[size_t(r)];
        if (member.membershipId != id)
            continue;
        const std::vector<payroll::formula::PayItemEntry>& items = sheet.record(r).items;
        const auto slot = std::find_if(items.begin(), items.end(),
                                       [](const payroll::formula::PayItemEntry& e) { return e.code == kTypedItem; });
        if (slot == items.end())
            break;
        Money value;
        if (const QString refused =
                paysheet::correctItem(sheet, r, int(slot - items.begin()), typedAmount(a).toString(2), &value);
            !refused.isEmpty()) {
            host.failAfter("基本工资 typed on " + sheetName(6, t, false) + " refused: " + text(refused));
            return;
        }
        paysheet::keepItemCorrection(db, {sheet.typeCode, sheet.period, sheet.payDay}, {id, member.staffNo},
                                     kTypedItem, value, QStringLiteral("OP1"), QDateTime(kToday, QTime(10, 0)));
        if (a.type == 0) {
            const paysheet::SaveResult saved = paysheet::savePaySheet(
                db, sheet, {paysheet::SaveMode::Update, number, stored->remark, {}, stored->stamp});
            if (!saved.refusal.isEmpty())
                host.failAfter(sheetName(6, t, false) + " saved with 基本工资 typed refused: " + text(saved.refusal));
        }
        checkStoredRows(host, after, 6, t, false);
        return;
    }
    host.failAfter(sheetName(6, t, false) + " shows no 基本工资 of membership " + std::to_string(id));
}

void payReject(PayActionHost& host, const Action& a)
{
    if (const QString r = host.rejectPay(host.paySheet(6, a.type, false)); !r.isEmpty())
        host.failAfter(sheetName(6, a.type, false) + "'s rejection refused: " + text(r));
}

} // namespace

void performPayOrder(PayActionHost& host, const Action& a, const OrderModel& after)
{
    switch (a.kind) {
    case ActionKind::PayEnd:
        payEnd(host, a, after);
        return;
    case ActionKind::StaleOverviewEdit:
        staleOverviewEdit(host, a, after);
        return;
    case ActionKind::SaveDuringMove:
        saveDuringMove(host, a, after);
        return;
    case ActionKind::SecondPayBuild:
        buildPaySheet(host, after, 6, a.type, true);
        return;
    case ActionKind::SecondPayApprove:
        approvePaySheet(host, after, 6, a.type, true);
        return;
    case ActionKind::SecondPayTax:
        taxPaySheet(host, after, 6, a.type, true);
        return;
    case ActionKind::AdoptStructure:
        adoptStructure(host, a, after);
        return;
    case ActionKind::SubtotalInPlace:
        subtotalInPlace(host, a, after);
        return;
    case ActionKind::CostSplit:
        costSplit(host, a, after);
        return;
    case ActionKind::PayConfirm:
        payConfirm(host, a, after);
        return;
    case ActionKind::PayoutSplit:
        payoutSplit(host, a, after);
        return;
    case ActionKind::JulyPayBuild:
        julyPayBuild(host, after, a);
        return;
    case ActionKind::JulyPayApprove:
        approvePaySheet(host, after, 7, a.type, false);
        return;
    case ActionKind::JulyPayTax:
        taxPaySheet(host, after, 7, a.type, false);
        return;
    case ActionKind::DeductionKept:
        deductionKept(host, a, after);
        return;
    case ActionKind::KeptCard:
        keptCard(host, a, after);
        return;
    case ActionKind::TaxFlagMoved:
        taxFlagMoved(host, a, after);
        return;
    case ActionKind::PayRefetch:
        payRefetch(host, a, after);
        return;
    case ActionKind::TypedCorrection:
        typedCorrection(host, a, after);
        return;
    case ActionKind::PayReject:
        payReject(host, a);
        return;
    default:
        return;
    }
}

void offerPayOrders(const OrderModel& m, const std::function<void(const Action&)>& offer)
{
    if (m.pay.empty())
        return;
    for (int t = 0; t < int(m.pay.size()); ++t)
        for (const ActionKind k : {ActionKind::SecondPayBuild, ActionKind::SecondPayApprove,
                                   ActionKind::SecondPayTax, ActionKind::PayConfirm, ActionKind::JulyPayBuild,
                                   ActionKind::JulyPayApprove, ActionKind::JulyPayTax})
            offer({k, t});
    for (int t = 0; t < int(m.pay.size()); ++t) {
        for (int batch = 0; batch <= 3; ++batch)
            offer({ActionKind::PayRefetch, t, 0, 0, 1, batch});
        offer({ActionKind::PayReject, t});
    }
    for (int p = 0; p < int(m.people.size()); ++p)
        for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h)
            for (const int unsaved : {0, 1})
                for (int amount = 1; amount <= 3; ++amount)
                    offer({ActionKind::TypedCorrection, unsaved, p, h, 1, amount});
    for (int p = 0; p < int(m.people.size()); ++p)
        for (int variant = 0; variant < 5; ++variant)
            offer({ActionKind::CostSplit, variant, p});
    // The handler's end on a period's first or last day of June, a day within it, or July's last;
    // once ended, a move of the holding on the end day, the day before or after.
    for (int p = 0; p < int(m.people.size()); ++p)
        for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h) {
            for (const int day : {1, 14, 25, 26, 30, 61})
                offer({ActionKind::PayEnd, 0, p, h, day});
            for (const PayStanding& s : standingsOf(m, p, h))
                if (s.endDay.isValid() && s.endDay.month() == 6)
                    for (const int day : {s.endDay.day() - 1, s.endDay.day(), s.endDay.day(), s.endDay.day() + 1})
                        for (const int dept : {0, 1})
                            offer({ActionKind::Move, 0, p, h, day, 1, dept, day % 2 == 0, day != 25});
        }
    for (int p = 0; p < int(m.people.size()); ++p)
        for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h) {
            for (const int inPlace : {0, 1})
                offer({ActionKind::StaleOverviewEdit, inPlace, p, h, 1, 2});
            // A move's copy is offered its adoptions thrice over: begun within June, it is where an
            // adoption from an earlier month finds none of its own standards in force.
            const int offers = m.people[size_t(p)].holdings[size_t(h)].moves > 0 ? 3 : 1;
            for (int k = 0; k < offers; ++k)
                for (const int keep : {0, 1})
                    for (int month = 0; month <= 2; ++month)
                        offer({ActionKind::AdoptStructure, keep, p, h, 1, month});
            for (int amount = 1; amount <= 2; ++amount)
                offer({ActionKind::SubtotalInPlace, 0, p, h, 1, amount});
            for (const int card : {0, 1})
                for (int amount = 1; amount <= 6; ++amount)
                    offer({ActionKind::PayoutSplit, card, p, h, 1, amount});
            for (const int beyond : {0, 1})
                offer({ActionKind::DeductionKept, 0, p, h, 1, beyond});
            for (int variant = 0; variant < kCardVariants; ++variant)
                offer({ActionKind::KeptCard, variant, p, h});
            offer({ActionKind::TaxFlagMoved, 0, p, h});
            for (int window = 0; window <= 4; ++window)
                for (int day = 2; day <= 30; day += 7)
                    for (const int dept : {0, 1})
                        for (const bool paidOnOld : {true, false})
                            offer({ActionKind::SaveDuringMove, window, p, h, day, 3, dept, paidOnOld});
        }
}

int payPathWeight(const OrderModel& m, ActionKind k)
{
    if (m.pay.empty())
        return 0;
    // The hunt walks June's attendance to its approval and its pay sheets through their final
    // taxes, with corrections, fetches and rejections on the way.
    const bool hunting = huntingTaxOrders();
    switch (k) {
    case ActionKind::TypedCorrection:
    case ActionKind::PayRefetch:
    case ActionKind::PayReject:
        return hunting ? 10 : 0;
    case ActionKind::KeptCorrection:
        return hunting ? 4 : 0;
    case ActionKind::Make:
    case ActionKind::Match:
    case ActionKind::Submit:
    case ActionKind::Approve:
    case ActionKind::PayBuild:
    case ActionKind::PayApprove:
    case ActionKind::PayTax:
        return hunting ? 24 : 8;
    case ActionKind::JulyMake:
    case ActionKind::JulySubmit:
    case ActionKind::JulyApprove:
    case ActionKind::JulyPayBuild:
    case ActionKind::JulyPayApprove:
    case ActionKind::JulyPayTax:
        return 8;
    case ActionKind::AdoptStructure:
        // A move's copy whose standards begin within June, while it may still adopt a structure.
        for (int p = 0; p < int(m.people.size()); ++p)
            for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h)
                if (movedAndAdoptable(m, {ActionKind::AdoptStructure, 0, p, h}))
                    return 8;
        return 0;
    default:
        return 0;
    }
}

int payOrderWeight(ActionKind k)
{
    // The clerks' changes of pay settings are allowed from the start and are drawn seldom, so
    // that the months still reach their pay sheets; what is allowed only once the month is
    // approved or its sheets are built is drawn as soon as it may be.
    switch (k) {
    case ActionKind::SaveDuringMove:
        return 12;
    case ActionKind::SecondPayBuild:
    case ActionKind::SecondPayApprove:
    case ActionKind::SecondPayTax:
    case ActionKind::PayConfirm:
        return 8;
    case ActionKind::PayRefetch:
    case ActionKind::TypedCorrection:
        return 2;
    default:
        return 1;
    }
}

bool huntingTaxOrders()
{
    static const bool hunting = qEnvironmentVariable("QUILLON_ORDER_HUNT") == QStringLiteral("tax");
    return hunting;
}

} // namespace qt_test::generated
