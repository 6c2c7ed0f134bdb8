#include "GeneratedOrderReaders.h"

#include "GeneratedCompany.h"
#include "GeneratedOrder.h"

#include "attendance/punches/CardListRules.h"
#include "attendance/setup/MembershipRules.h"
#include "core/Dates.h"
#include "organisation/PostHoldings.h"
#include "payroll/disbursement/DisbursementRules.h"
#include "payroll/paysettings/MemberTableRules.h"
#include "reports/paycompare/PayCompareRules.h"
#include "reports/payroll/AgencyListRules.h"
#include "reports/payroll/PayReportRules.h"
#include "reports/summaries/SummaryRules.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace qt_test::generated {

using namespace q;

namespace {

using Holding = std::pair<int, int>; // (person, holding)

const QString kJuneKey = QStringLiteral("202406"), kJulyKey = QStringLiteral("202407");

std::string who(const ReaderRun& run, const Holding& h)
{
    return h.first < 0 ? std::string("a post no holding stood on")
                       : text(run.staffNo(h.first)) + "'s holding " + std::to_string(h.second);
}

// Compares two counts of holdings, naming each one that differs.
void compareHoldings(const ReaderRun& run, const std::string& list, const std::map<Holding, int>& got,
                     const std::map<Holding, int>& want)
{
    std::set<Holding> all;
    for (const auto& [h, n] : got)
        all.insert(h);
    for (const auto& [h, n] : want)
        all.insert(h);
    for (const Holding& h : all) {
        const int g = got.count(h) ? got.at(h) : 0, w = want.count(h) ? want.at(h) : 0;
        if (g != w)
            run.fail(list + " shows " + who(run, h) + " " + std::to_string(g) + " times, the model " +
                     std::to_string(w));
    }
}

bool hasHours(const OrderModel& m)
{
    return std::any_of(m.company.hourPosts.begin(), m.company.hourPosts.end(),
                       [](const std::vector<int>& posts) { return !posts.empty(); });
}

// ---- the pay settings' lists of June and July

bool endedByHandler(const OrderModel& m, int person, int holding)
{
    const std::vector<PayStanding>& all = standingsOf(m, person, holding);
    return std::any_of(all.begin(), all.end(), [](const PayStanding& s) { return s.endDay.isValid(); });
}

// Whether the pay type's list of new employees of the month offers the post a holding whose pay
// the handler ended stands on (no other holding is new: every post has its membership). He is new
// there while he holds the post on the month's last day and no membership pays him in the month or
// after, neither one of the type in the post's department nor the one on the post a move took
// him off onto it, where that was still in force on the move day (a membership the handler ended
// on the move day pays the new post that month). None where the model leaves the list to the
// system: a holding moved more than once, or on the day another post of his moved, or a person
// with a move dated ahead (its copy, open from its day, is a membership of the new department).
std::optional<bool> offeredAsNew(const OrderModel& m, int p, int h, int type, const QString& month,
                                 const QDate& lastDay)
{
    const OrderModel::Person& person = m.people[size_t(p)];
    const OrderModel::Holding& holding = person.holdings[size_t(h)];
    std::vector<QDate> moves;
    for (const QDate& d : holding.moveDays)
        if (!person.left.isValid() || d <= person.left)
            moves.push_back(d);
    if (moves.size() > 1)
        return std::nullopt;
    for (const OrderModel::Holding& other : person.holdings)
        if (other.moveAhead || (&other != &holding && !moves.empty() &&
                                std::count(other.moveDays.begin(), other.moveDays.end(), moves.front())))
            return std::nullopt;
    if (person.left.isValid() && person.left < lastDay)
        return false;
    const int dept = moves.empty() ? holding.dept : holding.deptNow;
    if (m.payTypeOfDept(dept) != type)
        return false;
    for (int g = 0; g < int(person.holdings.size()); ++g)
        for (const PayStanding& s : standingsOf(m, p, g))
            if (s.payType == type && s.dept == dept && (s.last.isEmpty() || s.last >= month))
                return false;
    if (!moves.empty()) {
        const std::vector<PayStanding>& all = standingsOf(m, p, h);
        const PayStanding& left = all.front();
        // Carried by the move, it ended with the move's month or the month before; not carried
        // (the handler ended it on the move day or before), on the day he gave.
        const bool inForceOnMoveDay = all.size() == 1 && left.endDay.isValid()
                                          ? left.endDay >= moves.front()
                                          : left.last >= moves.front().toString(QStringLiteral("yyyyMM"));
        if (left.last.isEmpty() || (inForceOnMoveDay && left.last >= month))
            return false;
    }
    return true;
}

void paySettingsLists(ReaderRun& run, const OrderModel& m)
{
    for (int t = 0; t < int(m.pay.size()); ++t)
        for (const QString& month : {kJuneKey, kJulyKey}) {
            payroll::MemberTables tables;
            const QString code = QStringLiteral("T%1").arg(t + 1);
            if (const QString r = payroll::loadMemberTables(run.db, code, month, &tables); !r.isEmpty()) {
                run.fail("the member lists of " + text(code) + " refused: " + text(r));
                continue;
            }
            // Members: a holding's membership of the type taking part in the month, on the post he
            // holds. Departed: one taking part in the month or after whose holding ended.
            // Both are about the month's last day, which a leaver's leaving day still holds.
            const QDate lastDay = QDate::fromString(month + QStringLiteral("01"), QStringLiteral("yyyyMMdd"))
                                      .addMonths(1)
                                      .addDays(-1);
            std::map<Holding, int> members, departed, gotMembers, gotDeparted;
            for (int p = 0; p < int(m.people.size()); ++p)
                for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h) {
                    const std::vector<PayStanding>& all = standingsOf(m, p, h);
                    const QDate left = m.people[size_t(p)].left;
                    if (!all.empty() && (!left.isValid() || left >= lastDay) &&
                        !movedOff(m, p, h, int(all.size()) - 1) && all.back().payType == t &&
                        all.back().pays(month))
                        ++members[{p, h}];
                }
            for (const auto& [p, h, k] : departedOf(m, t, month))
                ++departed[{p, h}];
            for (const payroll::MemberRow& r : tables.members)
                if (run.personOf(r.staffNo) >= 0)
                    ++gotMembers[run.holdingAt(r.staffNo, r.postCode)];
            for (const payroll::MemberRow& r : tables.departed)
                if (run.personOf(r.staffNo) >= 0)
                    ++gotDeparted[run.holdingAt(r.staffNo, r.postCode)];
            const std::string name = text(code) + "'s " + (month == kJuneKey ? "June" : "July");
            compareHoldings(run, name + " member list", gotMembers, members);
            compareHoldings(run, name + " departed list", gotDeparted, departed);
            // Every post a person holds has its membership: nobody is new but one whose pay the
            // handler ended, where the model says so.
            std::map<Holding, int> offered, gotOffered;
            for (int p = 0; p < int(m.people.size()); ++p)
                for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h)
                    if (endedByHandler(m, p, h)) {
                        const std::optional<bool> isNew = offeredAsNew(m, p, h, t, month, lastDay);
                        offered[{p, h}] = !isNew ? -1 : *isNew ? 1 : 0; // -1: left to the system
                    }
            for (const payroll::NewEmployeeRow& r : tables.newEmployees) {
                if (run.personOf(r.staffNo) < 0)
                    continue;
                const Holding h = run.holdingAt(r.staffNo, r.postCode);
                if (h.first < 0 || !offered.count(h))
                    run.fail(name + " list of new employees shows " + text(r.staffNo) + " on " + text(r.postCode));
                else if (offered.at(h) >= 0)
                    ++gotOffered[h];
            }
            std::erase_if(offered, [](const auto& k) { return k.second < 0; });
            compareHoldings(run, name + " list of new employees", gotOffered, offered);
        }
}

// ---- the attendance types' lists

// The membership a holding runs on now: its last, while neither ended nor removed by a leaving
// before it began; its type.
std::optional<int> currentType(const OrderModel& m, int person, const OrderModel::Holding& h)
{
    if (h.end.isValid())
        return std::nullopt;
    const QDate start = h.copies.empty() ? h.start : h.copies.back().first;
    const QDate left = m.people[size_t(person)].left;
    if (left.isValid() && start > left)
        return std::nullopt;
    return m.typeOfDept(h.copies.empty() ? h.dept : h.copies.back().second);
}

void attendanceLists(ReaderRun& run, const OrderModel& m)
{
    for (int t = 0; t < int(m.sheets.size()); ++t) {
        std::map<Holding, int> members, leavers, newcomers, gotMembers, gotLeavers, gotNew;
        for (int p = 0; p < int(m.people.size()); ++p) {
            const OrderModel::Person& person = m.people[size_t(p)];
            for (int h = 0; h < int(person.holdings.size()); ++h) {
                const OrderModel::Holding& holding = person.holdings[size_t(h)];
                if (currentType(m, p, holding) == t)
                    ++(person.left.isValid() ? leavers : members)[{p, h}];
                // New: a post he holds in a department of the type with no row of the type on it
                // (its membership ended while he stays on the post), of a category the type covers:
                // a post given a category no type covers is offered to no type.
                else if (!person.left.isValid() && m.typeOfDept(holding.deptNow) == t &&
                         !holding.categoryFrom.isValid())
                    ++newcomers[{p, h}];
            }
        }
        const qint64 id = run.types[size_t(t)];
        for (const attendance::MemberRow& r : attendance::loadMembers(run.db, id))
            if (run.personOf(r.staffNo) >= 0)
                ++gotMembers[run.holdingAt(r.staffNo, r.postCode)];
        for (const attendance::MemberRow& r : attendance::loadLeavers(run.db, id))
            if (run.personOf(r.staffNo) >= 0)
                ++gotLeavers[run.holdingAt(r.staffNo, r.postCode)];
        for (const attendance::NewMemberRow& r : attendance::loadNewMembers(run.db, id))
            if (run.personOf(r.staffNo) >= 0)
                ++gotNew[run.holdingAt(r.staffNo, r.postCode)];
        const std::string name = "K" + std::to_string(t + 1) + "'s ";
        compareHoldings(run, name + "member list", gotMembers, members);
        compareHoldings(run, name + "leaver list", gotLeavers, leavers);
        compareHoldings(run, name + "list of new employees", gotNew, newcomers);
    }
}

// ---- the card list of the clocks and the login's posts

void cardList(ReaderRun& run, const OrderModel& m)
{
    // The card each holds today: one handed on from a day ahead is still his who leaves then.
    std::map<std::pair<QString, QString>, QString> want, got; // (staff, post) -> card
    for (int p = 0; p < int(m.people.size()); ++p) {
        int card = -1;
        for (const PeopleModel::Holding& h : m.cards.holdings)
            if (h.who == p && h.holds(QDate::currentDate()))
                card = h.card;
        if (card < 0 || m.people[size_t(p)].left.isValid())
            continue;
        for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h)
            want[{run.staffNo(p), run.postOf(p, h)}] = cardCode(card);
    }
    for (const attendance::CardListRow& r : attendance::readCardHolders(run.db, {QStringLiteral("D1"), QStringLiteral("D2")}))
        if (run.personOf(r.staffNo.trimmed()) >= 0)
            got[{r.staffNo.trimmed(), r.post.section(QLatin1Char(' '), 0, 0)}] = r.card.toUpper();
    if (got != want)
        for (const auto& [key, card] : want)
            if (!got.count(key) || got.at(key) != card)
                run.fail("the clocks' card list gives " + text(key.first) + " on " + text(key.second) + " the card '" +
                         (got.count(key) ? text(got.at(key)) : std::string()) + "', he holds '" + text(card) + "'");
    for (const auto& [key, card] : got)
        if (!want.count(key))
            run.fail("the clocks' card list gives " + text(key.first) + " on " + text(key.second) + " the card '" +
                     text(card) + "', he holds no card or no such post");
}

void loginPosts(ReaderRun& run, const OrderModel& m)
{
    for (int p = 0; p < int(m.people.size()); ++p) {
        std::set<QString> want, got;
        if (!m.people[size_t(p)].left.isValid())
            for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h)
                want.insert(run.postOf(p, h));
        for (const shell::PostEntry& e : organisation::openPostChoices(run.db, run.staffNo(p)))
            got.insert(e.choice.岗位代号.trimmed());
        if (got != want)
            run.fail("the login offers " + text(run.staffNo(p)) + " " + std::to_string(got.size()) +
                     " posts, he holds " + std::to_string(want.size()));
    }
}

// ---- the pay readers

// The model's rows of the sheet, by the post each was paid on.
std::map<std::pair<int, QString>, const PayOrders::Row*> rowsByPost(ReaderRun& run, const OrderModel& m, int month,
                                                                    int type)
{
    std::map<std::pair<int, QString>, const PayOrders::Row*> out;
    const auto it = m.payOrders.rows.find({month, type, 0});
    if (it != m.payOrders.rows.end())
        for (const PayOrders::Row& r : it->second)
            out[{r.person, run.postOfStanding(r.person, r.holding, r.standing)}] = &r;
    return out;
}

// July's sheet compared with June's of the type: a row of a post the person had no June row on
// is new, a June row with no July row of its post is removed, and 基本工资 is marked changed
// exactly where the two months' rows differ.
void payComparison(ReaderRun& run, const OrderModel& m, int type)
{
    const QString june = run.paySheet(6, type, false), july = run.paySheet(7, type, false);
    if (june.isEmpty() || july.isEmpty())
        return;
    reports::paycompare::ComparisonRequest request;
    request.typeText = QStringLiteral("T%1").arg(type + 1);
    request.current = {july, kJulyKey};
    request.earlier = {june, kJuneKey};
    const reports::paycompare::ComparisonRun done = reports::paycompare::runComparison(run.db, request);
    // A sheet of nobody has no items to compare: the comparison says which.
    const auto empty = [&](int month) {
        const auto rows = m.payOrders.rows.find({month, type, 0});
        return rows == m.payOrders.rows.end() || rows->second.empty();
    };
    const QString refusal = empty(7)   ? reports::paycompare::noCurrentItemsText(july)
                            : empty(6) ? reports::paycompare::noEarlierItemsText(june)
                                       : QString();
    if (done.refusal != refusal) {
        run.fail("the pay comparison of T" + std::to_string(type + 1) + " answers \"" + text(done.refusal) +
                 "\", expected \"" + text(refusal) + "\"");
        return;
    }
    if (!refusal.isEmpty() || !done.grid)
        return;
    // A July row is compared with the June row of its holding (of the same post, or of the
    // membership a move carried it from) where the person keeps the name the June row shows: the
    // comparison takes a person by his staff number and name.
    const auto before = rowsByPost(run, m, 6, type), now = rowsByPost(run, m, 7, type);
    const auto earlierOf = [&](const PayOrders::Row& row) {
        for (auto it = before.begin(); it != before.end(); ++it)
            if (it->second->person == row.person && it->second->holding == row.holding &&
                it->second->renamed == row.renamed)
                return it;
        return before.end();
    };
    int baseColumn = -1;
    for (int c = 0; c < done.grid->columnCount(); ++c)
        if (const reports::paycompare::PayItem* item = done.grid->itemOfColumn(c); item && item->code == QStringLiteral("A01"))
            baseColumn = c;
    std::set<std::pair<int, QString>> shownNew, shownRemoved, wantNew, wantRemoved;
    for (const auto& [key, row] : now) {
        const auto earlier = earlierOf(*row);
        if (earlier == before.end()) {
            wantNew.insert(key);
            continue;
        }
        for (const reports::paycompare::CompareRow& r : done.grid->rows)
            if (r.kind == reports::paycompare::RowKind::Pay && run.personOf(r.staffNo) == key.first && r.postCode == key.second &&
                baseColumn >= 0) {
                const bool marked = r.marks[size_t(baseColumn)] == reports::paycompare::Mark::Changed;
                if (marked != (earlier->second->base != row->base))
                    run.fail("the pay comparison of T" + std::to_string(type + 1) + (marked ? " marks " : " leaves ") +
                             text(r.staffNo) + "'s 基本工资 on " + text(r.postCode) +
                             (marked ? " changed, " : " unmarked, ") + "June " +
                             text(earlier->second->base.toString(2)) + ", July " + text(row->base.toString(2)));
            }
    }
    for (const auto& [key, row] : before)
        if (std::none_of(now.begin(), now.end(), [&](const auto& n) {
                return n.second->person == row->person && n.second->holding == row->holding &&
                       n.second->renamed == row->renamed;
            }))
            wantRemoved.insert(key);
    for (const reports::paycompare::CompareRow& r : done.grid->rows) {
        const std::pair<int, QString> key{run.personOf(r.staffNo), r.postCode};
        if (r.kind == reports::paycompare::RowKind::Pay &&
            std::find(r.marks.begin(), r.marks.end(), reports::paycompare::Mark::NewEmployee) != r.marks.end())
            shownNew.insert(key);
        if (r.kind == reports::paycompare::RowKind::Removed)
            shownRemoved.insert(key);
    }
    const auto named = [&](const std::set<std::pair<int, QString>>& rows) {
        std::string out;
        for (const auto& [p, post] : rows)
            out += " " + (p < 0 ? std::string("?") : text(run.staffNo(p))) + "/" + text(post);
        return out.empty() ? std::string(" none") : out;
    };
    if (shownNew != wantNew || shownRemoved != wantRemoved)
        run.fail("the pay comparison of T" + std::to_string(type + 1) + " shows new" + named(shownNew) + ", removed" +
                 named(shownRemoved) + "; the model new" + named(wantNew) + ", removed" + named(wantRemoved));
}

// The pay report by employee and month, of the approved sheets: each person's 基本工资, 出勤 and
// gross over his rows of the month, and his net once each of those sheets is taxed.
void payReport(ReaderRun& run, const OrderModel& m)
{
    reports::PayPivotRequest request;
    request.departments = {QStringLiteral("D1"), QStringLiteral("D2")};
    request.items = {{QStringLiteral("A01"), QStringLiteral("基本工资")}, {QStringLiteral("A03"), QStringLiteral("出勤")}};
    request.firstMonth = QDate(2024, 6, 1);
    request.lastMonth = QDate(2024, 7, 1);
    const reports::PayPivot pivot = reports::employeeMonthPay(run.db, request);
    if (!pivot.refusal.isEmpty()) {
        run.fail("the pay report by employee and month refused: " + text(pivot.refusal));
        return;
    }
    struct Sums
    {
        Money base, days, gross, net;
        bool daysKnown = true, netKnown = true;
    };
    std::map<std::pair<int, QString>, Sums> want, got;
    std::set<std::pair<int, QString>> paidDays; // a first sheet of the month pays him
    for (const auto& [key, rows] : m.payOrders.rows) {
        const auto [month, type, second] = key;
        const bool approved = paySheetApproved(m, month, type, second == 1);
        const bool taxed = month == 7 ? m.payOrders.july.at(type).taxed
                                      : second ? m.payOrders.second.at(type).taxed : m.pay[size_t(type)].taxed;
        const QString monthKey = month == 7 ? kJulyKey : kJuneKey;
        for (const PayOrders::Row& r : rows) {
            Sums& s = want[{r.person, monthKey}];
            // His 出勤 is known once every first sheet of the month paying him is approved.
            if (second == 0) {
                paidDays.insert({r.person, monthKey});
                s.daysKnown = s.daysKnown && approved;
            }
            if (!approved)
                continue;
            s.base += r.base;
            s.gross += r.taxable();
            s.net += r.taxable() - r.deduction - r.tax;
            s.netKnown = s.netKnown && taxed;
        }
    }
    for (auto& [key, s] : want) {
        // Every first sheet that pays him in the month must be approved for his 出勤 to be known.
        const int month = key.second == kJulyKey ? 7 : 6;
        for (int h = 0; h < int(m.people[size_t(key.first)].holdings.size()); ++h)
            if (const PayStanding* st = payingIn(m, key.first, h, key.second))
                s.daysKnown = s.daysKnown && paySheetApproved(m, month, st->payType, false);
        Decimal days;
        for (const OrderModel::Sheet& sheet : key.second == kJulyKey ? m.july : m.sheets)
            if (const auto d = sheet.approvedDays.find(key.first); d != sheet.approvedDays.end())
                days += d->second;
        s.days = paidDays.count(key) ? Money::whole(100) * days : Money();
        s.gross += s.days;
        s.net += s.days;
    }
    std::erase_if(want, [](const auto& k) { return k.second.base.isZero() && k.second.gross.isZero(); });
    for (const reports::PayPivotRow& r : pivot.rows) {
        if (r.texts.size() < 4 || r.amounts.size() < 4)
            continue;
        const int p = run.personOf(r.texts[1].trimmed());
        if (p < 0)
            continue;
        Sums& s = got[{p, r.texts[3].trimmed().remove(QLatin1Char('-'))}];
        s.base += r.amounts[0].value_or(Money());
        s.days += r.amounts[1].value_or(Money());
        s.gross += r.amounts[2].value_or(Money());
        s.net += r.amounts[3].value_or(Money());
    }
    for (const auto& [key, w] : want) {
        const Sums g = got.count(key) ? got.at(key) : Sums{};
        const std::string name = text(run.staffNo(key.first)) + "'s " + text(key.second);
        if (g.base != w.base ||
            (w.daysKnown && (g.days != w.days || g.gross != w.gross || (w.netKnown && g.net != w.net))))
            run.fail("the pay report shows " + name + " 基本工资 " + text(g.base.toString(2)) + ", 出勤 " +
                     text(g.days.toString(2)) + ", gross " + text(g.gross.toString(2)) + ", net " +
                     text(g.net.toString(2)) + "; the model " + text(w.base.toString(2)) + ", " +
                     text(w.days.toString(2)) + ", " + text(w.gross.toString(2)) + ", " +
                     (w.netKnown ? text(w.net.toString(2)) : std::string("(not taxed)")));
    }
    for (const auto& [key, g] : got)
        if (!want.count(key))
            run.fail("the pay report shows " + text(run.staffNo(key.first)) + "'s " + text(key.second) +
                     ", which no approved sheet of the model pays");
}

// The agency transfer list of June: each person whose membership transfers to the agency, with
// the 基本工资 his approved June rows of such memberships pay.
void agencyList(ReaderRun& run, const OrderModel& m)
{
    std::map<int, Money> want, got;
    for (int t = 0; t < int(m.pay.size()); ++t) {
        if (!paySheetApproved(m, 6, t, false))
            continue;
        for (const PayOrders::Row& r : m.payOrders.rows.at({6, t, 0}))
            if (m.payOrders.payouts.count({r.person, r.holding}) || m.payOrders.kept.count({r.person, r.holding}))
                want[r.person] += r.base;
    }
    reports::AgencyListRequest request;
    request.departments = {QStringLiteral("D1"), QStringLiteral("D2")};
    request.units = {QStringLiteral("劳务公司")};
    request.items = {{QStringLiteral("A01"), QStringLiteral("基本工资")}};
    request.month = kJuneKey;
    request.dropZeroRows = true;
    const reports::AgencyList list = reports::agencyTransferList(run.db, request);
    if (!list.refusal.isEmpty()) {
        run.fail("the agency transfer list refused: " + text(list.refusal));
        return;
    }
    for (const reports::AgencyRow& r : list.rows)
        if (r.kind == reports::AgencyRow::Detail && !r.amounts.empty() && run.personOf(r.staffNo.trimmed()) >= 0)
            got[run.personOf(r.staffNo.trimmed())] += r.amounts.front();
    if (got != want)
        for (int p = 0; p < int(m.people.size()); ++p)
            if ((got.count(p) ? got[p] : Money()) != (want.count(p) ? want[p] : Money()))
                run.fail("the agency transfer list of June shows " + text(run.staffNo(p)) + " with 基本工资 " +
                         text(got[p].toString(2)) + ", the model " + text(want[p].toString(2)));
}

// The leavers' summary of June: each person who left in June, on his leaving day.
void leaverSummary(ReaderRun& run, const OrderModel& m)
{
    reports::LeaverRequest request;
    request.departments = {QStringLiteral("D1"), QStringLiteral("D2")};
    request.byLeaving = true;
    request.leaveFrom = QDate(2024, 6, 1);
    request.leaveTo = QDate(2024, 6, 30);
    const reports::SummaryRows rows = reports::leaverSummary(run.db, request);
    if (!rows.refusal.isEmpty()) {
        run.fail("the leavers' summary refused: " + text(rows.refusal));
        return;
    }
    std::map<int, QString> want, got;
    for (int p = 0; p < int(m.people.size()); ++p)
        if (m.people[size_t(p)].left.isValid())
            want[p] = isoDate(m.people[size_t(p)].left);
    for (const QStringList& r : rows.rows)
        if (r.size() > 5 && run.personOf(r[2].trimmed()) >= 0)
            got[run.personOf(r[2].trimmed())] = r[5].trimmed();
    if (got != want)
        run.fail("the leavers' summary of June lists " + std::to_string(got.size()) + " leavers, the model " +
                 std::to_string(want.size()) + " (on their leaving days)");
}

// The new-hire summary by pay start, over every start: each person once, under the main post
// whose membership pays him, while it is in force today: a leaving leaves it to the pay
// handler's stop, which ends it with June, July or today (in force on its last day); one a move
// carried onto a post the leaving undid pays the old post again, which lists him there. A main
// post moved ahead is left out: its copy begins on a day no month worked reaches.
void newHireSummary(ReaderRun& run, const OrderModel& m)
{
    reports::NewHireRequest request;
    request.departments = {QStringLiteral("D1"), QStringLiteral("D2")};
    request.byPayStart = true;
    request.payFrom = QDate(2000, 1, 1);
    request.payTo = QDate(2099, 12, 31);
    request.items = {{QStringLiteral("A01"), QStringLiteral("基本工资")}};
    const reports::SummaryRows rows = reports::newHireSummary(run.db, request);
    if (!rows.refusal.isEmpty()) {
        run.fail("the new-hire summary by pay start refused: " + text(rows.refusal));
        return;
    }
    const QString thisMonth = QDate::currentDate().toString(QStringLiteral("yyyyMM"));
    std::map<int, int> want, got;
    std::set<int> unknown;
    for (int p = 0; p < int(m.people.size()); ++p) {
        const OrderModel::Person& person = m.people[size_t(p)];
        if (person.holdings.empty() || person.holdings.front().moveAhead) {
            unknown.insert(p);
            continue;
        }
        const std::vector<PayStanding>& all = standingsOf(m, p, 0);
        if (!all.empty() && (all.back().last.isEmpty() || all.back().last >= thisMonth) && !all.back().items.empty())
            ++want[p];
    }
    for (const QStringList& r : rows.rows)
        if (const int p = r.size() > 2 ? run.personOf(r[2].trimmed()) : -1; p >= 0 && !unknown.count(p))
            ++got[p];
    if (got != want)
        for (int p = 0; p < int(m.people.size()); ++p)
            if ((got.count(p) ? got[p] : 0) != (want.count(p) ? want[p] : 0))
                run.fail("the new-hire summary by pay start lists " + text(run.staffNo(p)) + " " +
                         std::to_string(got[p]) + " times, the model " + std::to_string(want[p]));
}

} // namespace

void checkReaders(ReaderRun run, const Action& a, const OrderModel& m)
{
    const bool paid = !m.pay.empty();
    switch (a.kind) {
    case ActionKind::Leave:
    case ActionKind::LeaveAhead:
        if (run.checked(OrderInvariant::Summaries))
            leaverSummary(run, m);
        [[fallthrough]];
    case ActionKind::MoveAhead:
    case ActionKind::Move:
    case ActionKind::MoveOnto:
    case ActionKind::MoveOtherPost:
    case ActionKind::SaveDuringMove:
    case ActionKind::CardIssue:
    case ActionKind::CardDuringRecordSave:
        // (The hour posts are the hour type's own: these readers are read in months without them.)
        if (!hasHours(m) && run.checked(OrderInvariant::CardList))
            cardList(run, m);
        if (!hasHours(m) && run.checked(OrderInvariant::LoginPosts))
            loginPosts(run, m);
        [[fallthrough]];
    case ActionKind::MoveStart:
    case ActionKind::EndMembership:
    case ActionKind::PostCategoryChange:
    case ActionKind::DepartedStop:
    case ActionKind::PayEnd:
    case ActionKind::JulyPayBuild:
        if (paid && run.checked(OrderInvariant::PaySettingsLists))
            paySettingsLists(run, m);
        if (paid && run.checked(OrderInvariant::Summaries))
            newHireSummary(run, m);
        if (!hasHours(m) && run.checked(OrderInvariant::AttendanceLists))
            attendanceLists(run, m);
        break;
    default:
        break;
    }
    if (!paid)
        return;
    if (a.kind == ActionKind::JulyPayBuild && run.checked(OrderInvariant::PayComparison))
        payComparison(run, m, a.type);
    switch (a.kind) {
    case ActionKind::PayApprove:
    case ActionKind::PayTax:
    case ActionKind::SecondPayApprove:
    case ActionKind::SecondPayTax:
    case ActionKind::JulyPayApprove:
    case ActionKind::JulyPayTax:
        if (run.checked(OrderInvariant::PayReports)) {
            payReport(run, m);
            agencyList(run, m);
        }
        break;
    default:
        break;
    }
}

} // namespace qt_test::generated
