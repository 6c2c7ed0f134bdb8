#include "GeneratedOrderPay.h"

#include "GeneratedCompany.h"
#include "GeneratedOrder.h"
#include "GeneratedPay.h"

#include "core/RowCheck.h"
#include "payroll/disbursement/DisbursementRules.h"
#include "payroll/finance/PaymentRules.h"
#include "payroll/paysettings/AdjustmentRules.h"
#include "payroll/paysettings/MemberTableRules.h"
#include "payroll/paysettings/PayDetailRules.h"
#include "payroll/paysettings/PayOverviewRules.h"
#include "payroll/paysettings/SingleItemRules.h"
#include "payroll/paysheet/PaySheetRules.h"
#include "payroll/structures/RelatedPay.h"
#include "payroll/structures/StructureRules.h"
#include "reports/statistics/CostRules.h"
#include "workflow/postmoves/PostMoveRules.h"

#include <algorithm>
#include <optional>

namespace qt_test::generated {

namespace {

using namespace q;

const QString kBaseItem = QStringLiteral("A01");
const QString kJuneMonth = QStringLiteral("202406");
constexpr int kPayDay = 10;
const payroll::PayOperator kPayClerk{QStringLiteral("D1"), QString(), QStringLiteral("OP1"), true};

const char* windowName(int window)
{
    switch (window) {
    case 0:
        return "the overview";
    case 1:
        return "the single-item adjustment";
    default:
        return "the pay detail";
    }
}

QString payTypeCode(const OrderModel& m, int person, int holding)
{
    return QStringLiteral("T%1").arg(
        m.payTypeOfDept(m.people[size_t(person)].holdings[size_t(holding)].dept) + 1);
}

// The holding's pay may still be changed for June: he is employed, the holding never moved, and
// its pay type's June sheet is not built yet.
bool payOpenForChange(const OrderModel& m, const Action& a)
{
    if (m.pay.empty() || a.person < 0 || a.person >= int(m.people.size()))
        return false;
    const OrderModel::Person& p = m.people[size_t(a.person)];
    if (p.left.isValid() || a.holding < 0 || a.holding >= int(p.holdings.size()))
        return false;
    const OrderModel::Holding& h = p.holdings[size_t(a.holding)];
    return h.moves == 0 && !m.pay[size_t(m.payTypeOfDept(h.dept))].built;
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

    // Saves the amount from June on, with history or (`inPlace`) correcting June's standard.
    QString save(const Money& amount, bool inPlace)
    {
        switch (window_) {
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
            return payroll::saveOverviewCell(on_, cell);
        }
        case 1: {
            payroll::SingleItemInput in;
            in.payTypeCode = typeCode_;
            in.itemCode = kBaseItem;
            in.month = kJuneMonth;
            in.settings.direct = true;
            in.settings.directAmount = amount;
            in.keepHistory = !inPlace;
            in.memberships = {membership_};
            in.today = kToday;
            in.seen = {seen_};
            int changed = 0;
            const QString r = payroll::adjustSingleItem(on_, in, &changed);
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
            return payroll::savePayStandard(on_, kPayClerk, change, &written);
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
};

// Two clerks read the overview on two connections; the second saves, then the first saves from
// his stale read: refused, and the second's amount stands.
void staleOverviewEdit(PayActionHost& host, const Action& a, const OrderModel& after)
{
    const qint64 id = host.payMembershipOf(a.person, a.holding);
    if (id == 0)
        return;
    const QString code = payTypeCode(after, a.person, a.holding);
    PayWindowRead first(host, host.firstClerk(), 0, id, code), second(host, host.secondClerk(), 0, id, code);
    if (!first.read() || !second.read())
        return;
    const Money wanted = after.raised.at({a.person, a.holding});
    const bool inPlace = a.type == 1;
    if (const QString r = second.save(wanted, inPlace); !r.isEmpty()) {
        host.failAfter("the second clerk's overview edit refused: " + text(r));
        return;
    }
    const QString stale = first.save(wanted + Money::whole(50), inPlace);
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

// The first clerk reads, the second moves the holding, the first saves a raise: refused naming
// the move when the move went in, taken when it was refused.
void saveDuringMove(PayActionHost& host, const Action& a, const OrderModel& after)
{
    const qint64 id = host.payMembershipOf(a.person, a.holding);
    if (id == 0)
        return;
    PayWindowRead first(host, host.firstClerk(), a.type, id, payTypeCode(after, a.person, a.holding));
    if (!first.read())
        return;
    host.postMove(host.secondClerk(), asMove(a), after);
    const bool moved = !after.refusedLast;
    const Money typed = moved ? standardBase(after, a.person, a.holding) + Money::whole(100 * a.amount)
                              : after.raised.at({a.person, a.holding});
    const QString r = first.save(typed, false);
    const std::string what = std::string("the raise saved in ") + windowName(a.type);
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

QString secondKeyType(int type)
{
    return QStringLiteral("T%1").arg(type + 1);
}

// The second sheet of June built as the pay-sheet window builds it on the second pay day: kept
// corrections applied, computed and saved as a new sheet.
void secondPayBuild(PayActionHost& host, const Action& a, const OrderModel& after)
{
    namespace paysheet = payroll::paysheet;
    Db& db = host.firstClerk();
    const QString code = secondKeyType(a.type);
    const paysheet::PaySheetKey key{code, kJuneMonth, kSecondPayDay};
    paysheet::PaySheet sheet = paysheet::buildPaySheet(db, key);
    const paysheet::KeptCorrections kept = paysheet::readKeptCorrections(db, code, key.batchDate());
    paysheet::applyItemCorrections(sheet, kept.items);
    paysheet::applyCardCorrections(sheet, kept.cards);
    paysheet::computeSheet(sheet);
    const paysheet::SaveResult saved = paysheet::savePaySheet(
        db, sheet, {paysheet::SaveMode::AddNew, {}, QStringLiteral("六月夜班补贴"), {}});
    if (!saved.refusal.isEmpty()) {
        host.failAfter("the second pay sheet refused: " + text(saved.refusal));
        return;
    }
    host.secondPaySheets()[a.type] = saved.number;
    // Once every type's second sheet is built: each holding has one row of it over all types,
    // paying the 夜班补贴 of the structure it was set up with.
    for (int t = 0; t < int(after.pay.size()); ++t)
        if (typePays(after, t) && !(after.payOrders.second.count(t) && after.payOrders.second.at(t).built))
            return;
    if (!host.checkedHere(OrderInvariant::PayRows))
        return;
    std::map<int, int> rows;
    std::map<int, Money> paid;
    for (const auto& [t, number] : host.secondPaySheets())
        for (const payroll::disbursement::PayRecord& r :
             payroll::disbursement::loadSheetRecords(db, number).records) {
            int person = -1;
            for (int p = 0; p < int(after.people.size()); ++p)
                if (host.staffNo(p) == r.staffNo)
                    person = p;
            ++rows[person];
            for (const payroll::disbursement::PayItemLine& i : r.items)
                if (i.code == kSecondDayItem)
                    paid[person] += i.amount;
        }
    for (int p = -1; p < int(after.people.size()); ++p) {
        const int holdings = p < 0 ? 0 : int(after.people[size_t(p)].holdings.size());
        Money want;
        for (int h = 0; h < holdings; ++h)
            want += nightPay(after, p, h);
        const std::string who = p < 0 ? std::string("nobody") : staffText(p);
        if (rows[p] != holdings)
            host.failAfter(who + " has " + std::to_string(rows[p]) +
                           " rows on June's second sheets, holdings " + std::to_string(holdings));
        else if (paid[p] != want)
            host.failAfter(who + "'s rows on June's second sheets pay 夜班补贴 " + text(paid[p].toString(2)) +
                           ", his structures " + text(want.toString(2)));
    }
}

void secondPayApprove(PayActionHost& host, const Action& a)
{
    const QString number = host.secondPaySheets()[a.type];
    if (const QString r = host.approvePay(number); !r.isEmpty()) {
        host.failAfter("the second pay sheet's approval refused: " + text(r));
        return;
    }
    for (const payroll::disbursement::PayRecord& r :
         payroll::disbursement::loadSheetRecords(host.firstClerk(), number).records)
        host.approvedGross()[r.rowId] = r.gross;
}

void secondPayTax(PayActionHost& host, const Action& a)
{
    const payroll::disbursement::FinalTax tax =
        payroll::disbursement::saveFinalTax(host.firstClerk(), host.secondPaySheets()[a.type], kToday);
    if (!tax.refusal.isEmpty()) {
        host.failAfter("the second pay sheet's final tax refused: " + text(tax.refusal));
        return;
    }
    std::map<QString, Money> waitingNow;
    for (const payroll::disbursement::FinalTaxLine& l : tax.lines) {
        host.withheldTax()[l.staffNo] += l.tax;
        waitingNow[l.staffNo] += l.waiting;
    }
    for (const auto& [staff, w] : waitingNow)
        host.waitingTax()[staff] = w;
}

const char* const kAdoptionMonths[] = {"202405", "202406", "202408"};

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
    in.memberships = {id};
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
    // A copy begun in July pays nothing of June: what June pays is checked on its pay sheet.
    if (!host.checkedHere(OrderInvariant::PayStandards) || (isCopy && moved->second))
        return;
    const QDate june(2024, 6, 1);
    const std::pair<QString, Money> wanted[] = {{kBaseItem, standardBase(after, a.person, a.holding)},
                                                {kSecondDayItem, nightPay(after, a.person, a.holding)}};
    for (const auto& [item, want] : wanted) {
        const std::optional<payroll::PayStandard> got = payroll::standardInForce(db, id, item, june);
        const Money amount = got && got->amount ? *got->amount : Money();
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
        checkPaymentLists(host, after, host.paySheetNumber(a.type));
    const payroll::disbursement::PaymentConfirmation done = payroll::disbursement::confirmPayment(
        db, host.paySheetNumber(a.type), QDateTime(kToday, QTime(16, 0)));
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
const QString kTransferUnit = QStringLiteral("劳务公司");
const Money kToCard = Money::whole(1000);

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
    payroll::BankInput in;
    in.card = a.type == 1 ? QStringLiteral("6222%1%2").arg(host.staffNo(a.person)).arg(a.holding) : shown->card;
    in.toCard = a.type == 1 ? want.toCard.toString(2) : shown->toCard.toString(2);
    in.lastYearAverage = shown->lastYearAverage.toString(2);
    in.transfer = want.transfer.toString(2);
    in.account = transferAccount(host, a);
    in.unit = kTransferUnit;
    in.tax = shown->tax;
    in.allToCard = shown->allToCard;
    if (const QString r = payroll::saveMembershipBank(db, kPayClerk, id, in, false); !r.isEmpty())
        host.failAfter("the bank settings refused: " + text(r));
}

} // namespace

// The cashier's payment lists of the sheet: each row pays its transfer first, then its card part,
// the rest in cash, to the accounts the clerks typed.
void checkPaymentLists(PayActionHost& host, const OrderModel& m, const QString& number)
{
    Db& db = host.firstClerk();
    const payroll::PaymentLists lists = payroll::buildPaymentLists(db, {number});
    std::map<QString, Money> card, cash, transfer, wantCard, wantCash, wantTransfer;
    for (const payroll::disbursement::PayRecord& r : payroll::disbursement::loadSheetRecords(db, number).records) {
        const auto holding = host.holdingAt(r.staffNo, r.postCode);
        const auto typed = m.payOrders.payouts.find(holding);
        const PayOrders::Payout split = typed == m.payOrders.payouts.end() ? PayOrders::Payout{} : typed->second;
        const Money pays = r.net.isNegative() ? Money() : r.net;
        const Money toAgency = std::min(split.transfer, pays);
        const Money toCard = std::min(split.toCard, pays - toAgency);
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
                           ", transfer " + text(transfer[staff].toString(2)) + "; his rows' nets and splits make " +
                           text(wantCard[staff].toString(2)) + ", " + text(want.toString(2)) + ", " +
                           text(wantTransfer[staff].toString(2)));
}

namespace {

// 基本工资 in force in May, and whether June's is a standard of its own dated from June (else the
// one in force in May goes on in June, and a correction of June's in place corrects May's too).
Money mayAmount(const OrderModel& m, const std::pair<int, int>& key)
{
    if (const auto it = m.payOrders.mayBase.find(key); it != m.payOrders.mayBase.end())
        return it->second;
    return Money::whole(m.people[size_t(key.first)].holdings[size_t(key.second)].dept == 0 ? 3000 : 2000);
}
bool juneDated(const OrderModel& m, const std::pair<int, int>& key)
{
    const auto raised = m.raised.find(key);
    return m.payOrders.juneDated.count(key) > 0 ||
           (raised != m.raised.end() && raised->second != mayAmount(m, key));
}

} // namespace

bool changedAfterJune(const OrderModel& m, int person, int holding)
{
    return m.payOrders.adoptedLater.count({person, holding}) > 0;
}

Money nightPay(const OrderModel& m, int person, int holding)
{
    if (const auto it = m.payOrders.nightPay.find({person, holding}); it != m.payOrders.nightPay.end())
        return it->second;
    return secondDayAmount(m.people[size_t(person)].holdings[size_t(holding)].dept);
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
    if (const auto it = m.raised.find({person, holding}); it != m.raised.end())
        return it->second;
    // GeneratedPay's structures: S01 (D1) 3000, S02 (D2) 2000.
    return Money::whole(m.people[size_t(person)].holdings[size_t(holding)].dept == 0 ? 3000 : 2000);
}

const char* payOrderKindName(ActionKind k)
{
    switch (k) {
    case ActionKind::StaleOverviewEdit:
        return "two clerks edit 基本工资 in the overview";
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
    default:
        return "?";
    }
}

void showPayOrder(const Action& a, std::ostream& os)
{
    switch (a.kind) {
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
        os << " of " << staffText(a.person) << " holding " << a.holding << ": " << 100 * a.amount
           << (a.type == 1 ? ", 1000 to a card" : "");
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
        return a.type >= 0 && a.type <= 2 && a.amount >= 1 && payOpenForChange(m, a) &&
               m.allowed(asMove(a)) && !changedAfterJune(m, a.person, a.holding);
    case ActionKind::AdoptStructure:
        return (a.type == 0 || a.type == 1) && a.amount >= 0 && a.amount <= 2 &&
               (payOpenForChange(m, a) || movedAndAdoptable(m, a));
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
        return (a.type == 0 || a.type == 1) && a.amount >= 1 && payOpenForChange(m, a);
    case ActionKind::SecondPayBuild: {
        if (a.type < 0 || a.type >= int(m.pay.size()) || !m.pay[size_t(a.type)].built ||
            (m.payOrders.second.count(a.type) && m.payOrders.second.at(a.type).built))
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
    case ActionKind::StaleOverviewEdit: {
        const std::pair<int, int> key{a.person, a.holding};
        const bool onMaysStandard = !juneDated(m, key);
        m.refusedLast = false;
        m.raised[key] = standardBase(m, a.person, a.holding) + Money::whole(100 * a.amount);
        if (a.type == 1 && onMaysStandard)
            m.payOrders.mayBase[key] = m.raised[key];
        else if (a.type == 0)
            m.payOrders.juneDated.insert(key);
        return;
    }
    case ActionKind::SaveDuringMove: {
        const Money typed = standardBase(m, a.person, a.holding) + Money::whole(100 * a.amount);
        m.apply(asMove(a));
        // The move carried the holding's standards to its copy, and the raise read before it is
        // refused; a refused move leaves the membership as read, and the raise goes in.
        if (m.refusedLast) {
            m.raised[{a.person, a.holding}] = typed;
            m.payOrders.juneDated.insert({a.person, a.holding});
        } else {
            m.payOrders.movedBySave[{a.person, a.holding}] = a.payOnOldPost;
        }
        return;
    }
    case ActionKind::SecondPayBuild:
        m.payOrders.second[a.type].built = true;
        return;
    case ActionKind::SecondPayApprove:
        m.payOrders.second[a.type].approved = true;
        return;
    case ActionKind::SecondPayTax:
        m.payOrders.second[a.type].taxed = true;
        return;
    case ActionKind::SubtotalInPlace:
        m.refusedLast = false;
        m.payOrders.subtotalled.insert({a.person, a.holding});
        return;
    case ActionKind::PayoutSplit: {
        m.refusedLast = false;
        PayOrders::Payout& split = m.payOrders.payouts[{a.person, a.holding}];
        split.transfer = Money::whole(100 * a.amount);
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
                const Money cost = m.base(p, h);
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
        // Every standard in force in the adoption's month or later ends; keeping the same items,
        // each new one keeps the amount in force in that month, else it takes S03's.
        const std::pair<int, int> key{a.person, a.holding};
        const bool keep = a.type == 1;
        m.refusedLast = false;
        if (m.people[size_t(a.person)].holdings[size_t(a.holding)].moves > 0) {
            // The move's copy: its standards begin with it, so keeping the same items keeps what
            // it carried from whatever month; S03's own amounts pay June only when the copy does.
            if (!keep && a.amount < 2 && !m.payOrders.movedBySave.at(key)) {
                m.raised[key] = kAdoptedBase;
                m.payOrders.nightPay[key] = kAdoptedNightPay;
            }
            return;
        }
        m.payOrders.adoptedLater.erase(key);
        if (a.amount == 2) {
            m.payOrders.adoptedLater.insert(key);
            return;
        }
        const Money may = mayAmount(m, key);
        const Money june = a.amount == 0 ? may : standardBase(m, a.person, a.holding);
        const Money base = keep ? june : kAdoptedBase;
        m.raised[key] = base;
        if (a.amount == 0) {
            m.payOrders.mayBase[key] = base;
            m.payOrders.juneDated.erase(key);
        } else {
            m.payOrders.juneDated.insert(key);
        }
        const int dept = m.people[size_t(a.person)].holdings[size_t(a.holding)].dept;
        const auto mayNight = m.payOrders.mayNightPay.find(key);
        const Money night =
            keep ? (a.amount == 0 ? (mayNight != m.payOrders.mayNightPay.end() ? mayNight->second
                                                                               : secondDayAmount(dept))
                                  : nightPay(m, a.person, a.holding))
                 : kAdoptedNightPay;
        m.payOrders.nightPay[key] = night;
        if (a.amount == 0)
            m.payOrders.mayNightPay[key] = night;
        return;
    }
    default:
        return;
    }
}

void performPayOrder(PayActionHost& host, const Action& a, const OrderModel& after)
{
    switch (a.kind) {
    case ActionKind::StaleOverviewEdit:
        staleOverviewEdit(host, a, after);
        return;
    case ActionKind::SaveDuringMove:
        saveDuringMove(host, a, after);
        return;
    case ActionKind::SecondPayBuild:
        secondPayBuild(host, a, after);
        return;
    case ActionKind::SecondPayApprove:
        secondPayApprove(host, a);
        return;
    case ActionKind::SecondPayTax:
        secondPayTax(host, a);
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
                                   ActionKind::SecondPayTax, ActionKind::PayConfirm})
            offer({k, t});
    for (int p = 0; p < int(m.people.size()); ++p)
        for (int variant = 0; variant < 5; ++variant)
            offer({ActionKind::CostSplit, variant, p});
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
                for (int amount = 1; amount <= 3; ++amount)
                    offer({ActionKind::PayoutSplit, card, p, h, 1, amount});
            for (int window = 0; window <= 2; ++window)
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
    switch (k) {
    case ActionKind::Make:
    case ActionKind::Match:
    case ActionKind::Submit:
    case ActionKind::Approve:
    case ActionKind::PayBuild:
    case ActionKind::PayApprove:
    case ActionKind::PayTax:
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
    default:
        return 1;
    }
}

} // namespace qt_test::generated
