// Months whose order is drawn: for every company rapidcheck makes, a sequence of the clerks'
// actions, each drawn from those the state reached allows (GeneratedOrder.h), must keep after
// every action what the model says. The ctest run takes a fixed seed, 300 months on SQLite and 75
// on PostgreSQL; RC_PARAMS (for example RC_PARAMS="max_success=1000") runs as many as asked with
// a random seed unless one is given. Either way the seed is printed, and a failure shrinks to the
// shortest list of actions that still fails.

#include "GeneratedOrder.h"
#include "GeneratedRun.h"

#include <rapidcheck/state.h>

namespace qt_test::generated {

namespace {

constexpr uint64_t kFixedSeed = 20240602;

rc::Gen<OrderCompany> anyCompany()
{
    return rc::gen::exec([] {
        OrderCompany c;
        c.people.clear();
        c.types = *rc::gen::inRange(1, 3);
        const int people = *rc::gen::inRange(1, 5);
        for (int p = 0; p < people; ++p) {
            const int posts = *rc::gen::weightedElement<int>({{3, 1}, {2, 2}});
            c.people.push_back(*rc::gen::container<std::vector<int>>(size_t(posts), rc::gen::inRange(0, 2)));
        }
        // Paid in about one month of two on SQLite and one of three on PostgreSQL, where every
        // statement of the pay sheets' path costs a round trip.
        c.paid = *rc::gen::weightedElement<bool>({{usingPostgres() ? 2 : 1, false}, {1, true}});
        c.payTypes = *rc::gen::inRange(1, 3);
        // With two pay types, in about one month of two the first person holds a post paid on each,
        // so that his month's tax is worked out over both in whichever order they are taxed.
        if (c.paid && c.payTypes == 2 && *rc::gen::arbitrary<bool>())
            c.people.front() = {0, 1};
        if (huntingTaxOrders()) {
            c.paid = true;
            c.types = c.payTypes = 2;
            c.people.front() = {0, 1};
        }
        // Days somebody punched otherwise than the roster asks: none in about three months of five.
        const int odd = *rc::gen::weightedElement<int>({{3, 0}, {1, 1}, {1, 2}});
        for (int i = 0; i < odd; ++i)
            c.oddDays.push_back(
                {*rc::gen::inRange(0, people), *rc::gen::inRange(1, 31),
                 *rc::gen::element(OddDay::Kind::PunchMissing, OddDay::Kind::Late, OddDay::Kind::Early)});
        // Posts kept by hours, in about two unpaid months of three: part-time beside a person's day
        // posts, or his only posts.
        if (!c.paid && *rc::gen::weightedElement<bool>({{1, false}, {2, true}}))
            for (int p = 0; p < people; ++p) {
                c.hourPosts.push_back(
                    *rc::gen::weightedElement<std::vector<int>>({{1, {}}, {1, {0}}, {1, {1}}}));
                if (!c.hourPosts.back().empty() && *rc::gen::weightedElement<bool>({{3, false}, {1, true}}))
                    c.people[size_t(p)].clear();
            }
        // With two types, in about one unpaid month of two the first person holds two posts of D1
        // and one of D2 (beside any hour post): an entry typed for K1 alone beside his K2 line,
        // which the posts his ended K1 memberships kept must keep on his leaving day.
        if (!c.paid && c.types == 2 && *rc::gen::weightedElement<bool>({{1, false}, {1, true}}))
            c.people.front() = {0, 0, 1};
        // In a paid month, people whose day memberships are kept by hours: one in three.
        if (c.paid)
            for (int p = 0; p < people; ++p)
                if (*rc::gen::weightedElement<bool>({{2, false}, {1, true}}))
                    c.keptByHours.insert(p);
        // Rosters with rest days: Sundays off, or part-time, for about one person in three without
        // an hour post, so that a line's scheduled, held and attended days differ.
        for (int p = 0; p < people; ++p)
            if (p >= int(c.hourPosts.size()) || c.hourPosts[size_t(p)].empty())
                if (const int kind = *rc::gen::weightedElement<int>({{4, 0}, {1, 1}, {1, 2}}); kind != 0)
                    c.rosters[p] = kind;
        return c;
    });
}

// How often a kind is drawn among those the state allows.
int weightOf(ActionKind k)
{
    if (familyOf(k) == ActionFamily::Pay)
        return payOrderWeight(k);
    switch (k) {
    case ActionKind::Book:
        return 4;
    case ActionKind::Register:
    case ActionKind::Make:
    case ActionKind::Match:
    case ActionKind::Submit:
    case ActionKind::Approve:
    case ActionKind::PayBuild:
    case ActionKind::PayApprove:
    case ActionKind::PayTax:
    case ActionKind::Move:
    case ActionKind::MoveOnto:
    case ActionKind::MoveOtherPost:
    case ActionKind::Confirm:
    case ActionKind::HourMatch:
    case ActionKind::HourEntry:
    case ActionKind::JulyMake:
    case ActionKind::JulySubmit:
    case ActionKind::JulyApprove:
        return 3;
    // The hour sheet's way to its approval, drawn often enough that about one hour month in three
    // reaches it.
    case ActionKind::HourMake:
    case ActionKind::HourSubmit:
    case ActionKind::HourApprove:
        return 5;
    // The hour register, typed only before the hour sheet is made, as often as the making, so
    // that the sheet takes entries the clerk then replaces.
    case ActionKind::HourRegister:
        return 5;
    // The attendance clerk's days (GeneratedOrderAttendance.cpp).
    case ActionKind::HourEntryOverRegister:
        return 5;
    case ActionKind::DayPostToHours:
    // The hour sheet made again, so that what the clerk entered meets the register once more.
    case ActionKind::HourRebuild:
    case ActionKind::HourReject:
        return 2;
    case ActionKind::Import:
        return 2;
    default:
        return 1;
    }
}

// What walks a type's period chain gains once its cut-off changed while June's sheet waits for its
// approver: July's sheet made then, and June's rejected and made again after it.
int chainWeight(const OrderModel& m, ActionKind k)
{
    if (k != ActionKind::JulyMake && k != ActionKind::Reject && k != ActionKind::CutOff)
        return 0;
    for (int t = 0; t < int(m.sheets.size()); ++t) {
        const bool submitted = m.sheets[size_t(t)].state == OrderModel::State::Submitted;
        const bool changed = m.cutOff[size_t(t)] != (t == 1 ? 25 : 0);
        if (submitted && (k == ActionKind::CutOff || changed))
            return 4;
    }
    return 0;
}

// What an entry typed for a type alone gains on its way to its leaving day, for a person holding
// two posts of the type and a line of another type: the entry, his memberships of the type ended
// before its day, his leaving on it, then the other type's sheet made and the register imported.
// The posts his ended memberships kept still hold that day, so no other type's line takes it.
int typeAloneWeight(const OrderModel& m, ActionKind k)
{
    constexpr int kWeight = 16;
    for (int p = 0; p < int(m.people.size()); ++p)
        for (int type = 0; type < int(m.sheets.size()); ++type) {
            const OrderModel::Person& person = m.people[size_t(p)];
            int ofType = 0;
            bool otherType = false;
            for (const OrderModel::Holding& h : person.holdings) {
                ofType += m.typeOfDept(h.deptNow) == type ? 1 : 0;
                otherType = otherType || m.typeOfDept(h.deptNow) != type;
            }
            if (ofType < 2 || !otherType)
                continue;
            const auto entry = m.registered.lower_bound({type, p, QDate()});
            if (entry == m.registered.end() || std::get<0>(entry->first) != type ||
                std::get<1>(entry->first) != p) {
                if (k == ActionKind::Register && !person.left.isValid())
                    return kWeight;
                continue;
            }
            const QDate day = std::get<2>(entry->first);
            const bool open = std::any_of(person.holdings.begin(), person.holdings.end(), [&](const auto& h) {
                return m.typeOfDept(h.deptNow) == type && (!h.end.isValid() || h.end >= day);
            });
            if (person.left.isValid() ? person.left == day && (k == ActionKind::Make || k == ActionKind::Import)
                                      : k == (open ? ActionKind::EndMembership : ActionKind::Leave))
                return kWeight;
        }
    return 0;
}

bool leaveOutAwaiting()
{
    return std::getenv("QUILLON_ORDER_EVERYTHING") == nullptr;
}

// The actions the state allows, by kind; and among them those drawn more often than their share
// of the kind, with their kind drawn more often too (offerFavoured).
struct Offered
{
    std::map<ActionKind, std::vector<Action>> all, favoured;
};

// How much a kind with favoured actions gains, and how often (in four) its action is then one of
// them.
constexpr int kFavouredKindWeight = 4;
constexpr int kFavouredInFour = 3;

// The states that reach a last day held, which a draw over every day of the month seldom meets:
// - the handler's end of a June pay: the post moved on that day, the day before or after, the
//   month paid and attended on either post, to either department (the end on the move day stays
//   with the old post, and a post of another department is then no new member's);
// - a register entry of a type typed for the type alone (its person holds two posts of the
//   department there) beside a line of his of another type; then his memberships of that type
//   ended before its day, and his leaving on that day (the posts his ended memberships kept still
//   hold it, so the entry stays with its type and no other type's line takes it).
void offerFavoured(const OrderModel& m, const std::function<void(const Action&)>& favour)
{
    for (int p = 0; p < int(m.people.size()); ++p) {
        const std::vector<OrderModel::Holding>& hs = m.people[size_t(p)].holdings;
        const bool hourLine = p < int(m.company.hourPosts.size()) && !m.company.hourPosts[size_t(p)].empty();
        for (int h = 0; h < int(hs.size()); ++h) {
            const int type = m.typeOfDept(hs[size_t(h)].deptNow);
            bool twoPosts = false, otherType = hourLine;
            for (int g = 0; g < int(hs.size()); ++g) {
                twoPosts = twoPosts || (g != h && hs[size_t(g)].deptNow == hs[size_t(h)].deptNow);
                otherType = otherType || m.typeOfDept(hs[size_t(g)].deptNow) != type;
            }
            if (twoPosts && otherType)
                for (const int day : {8, 15, 22, 29})
                    favour({ActionKind::Register, type, p, h, day});
        }
    }
    for (int p = 0; p < int(m.people.size()); ++p)
        for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h)
            for (const PayStanding& s : standingsOf(m, p, h))
                if (s.endDay.isValid() && s.endDay.month() == 6)
                    for (const int day : {s.endDay.day() - 1, s.endDay.day(), s.endDay.day() + 1})
                        for (const int dept : {0, 1})
                            for (const bool paidOnOld : {true, false})
                                for (const bool attendOnOld : {true, false})
                                    favour({ActionKind::Move, 0, p, h, day, 1, dept, paidOnOld, attendOnOld});
    for (const auto& [key, hours] : m.registered) {
        const auto& [type, p, day] = key;
        favour({ActionKind::Leave, 0, p, 0, day.day()});
        for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h)
            if (m.typeOfDept(m.people[size_t(p)].holdings[size_t(h)].dept) == type)
                for (const int before : {1, 4})
                    favour({ActionKind::EndMembership, 0, p, h, day.day() - before});
    }
}

// Every action the state allows, by kind.
Offered allowedActions(const OrderModel& m)
{
    Offered offered;
    std::map<ActionKind, std::vector<Action>>& out = offered.all;
    const auto offer = [&](const Action& a) {
        if (m.allowed(a) && !(leaveOutAwaiting() && awaitingMend(m, a)))
            out[a.kind].push_back(a);
    };
    offerFavoured(m, [&](const Action& a) {
        if (m.allowed(a) && !(leaveOutAwaiting() && awaitingMend(m, a))) {
            out[a.kind].push_back(a);
            offered.favoured[a.kind].push_back(a);
        }
    });
    for (int t = 0; t < int(m.sheets.size()); ++t)
        for (const ActionKind k :
             {ActionKind::Make, ActionKind::Remake, ActionKind::Import, ActionKind::Match, ActionKind::Submit,
              ActionKind::Approve, ActionKind::Reject, ActionKind::JulyMake, ActionKind::JulySubmit,
              ActionKind::JulyApprove, ActionKind::JulyReject})
            offer({k, t});
    for (const ActionKind k : {ActionKind::HourMake, ActionKind::HourRebuild, ActionKind::HourMatch,
                               ActionKind::HourSubmit, ActionKind::HourApprove, ActionKind::HourReject})
        offer({k});
    for (int t = 0; t < int(m.sheets.size()); ++t)
        for (const int cutOff : {0, 25})
            offer({ActionKind::CutOff, t, 0, 0, 1, cutOff});
    for (int t = 0; t < int(m.pay.size()); ++t) {
        for (const ActionKind k : {ActionKind::PayBuild, ActionKind::PayApprove, ActionKind::PayTax})
            offer({k, t});
        for (int p = 0; p < int(m.people.size()); ++p)
            for (const int last : {0, 1, 2})
                offer({ActionKind::DepartedStop, t, p, 0, 1, last});
    }
    // The days that begin and end a period (K1's month, K2's cut-off on the 25th) are offered
    // thrice as often as the others to the changes of days.
    const auto boundary = [](int day) { return day == 1 || day == 25 || day == 26 || day == 30; };
    for (int p = 0; p < int(m.people.size()); ++p)
        for (int day = 1; day <= 30; ++day)
            for (int again = boundary(day) ? 2 : 0; again > 0; --again) {
                offer({ActionKind::Leave, 0, p, 0, day});
                for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h) {
                    offer({ActionKind::MoveStart, 0, p, h, day});
                    offer({ActionKind::EndMembership, 0, p, h, day});
                    for (const int dept : {0, 1})
                        offer({ActionKind::Move, 0, p, h, day, 1, dept, day % 2 == 0, day != 25});
                }
                for (int t = 0; t < int(m.sheets.size()); ++t)
                    offer({ActionKind::Book, t, p, 0, day});
            }
    // A leaving on the first day of a membership (a start moved, a move's copy of the attendance
    // membership or of the pay): the leaver keeps that day, and what begins on it stays for it.
    for (int p = 0; p < int(m.people.size()); ++p)
        for (const OrderModel::Holding& h : m.people[size_t(p)].holdings) {
            std::vector<QDate> firsts = h.moveDays;
            firsts.push_back(h.start);
            for (const auto& [from, dept] : h.copies)
                firsts.push_back(from);
            for (const QDate& first : firsts)
                if (first.year() == 2024 && first.month() == 6)
                    for (int again = 6; again > 0; --again)
                        offer({ActionKind::Leave, 0, p, 0, first.day()});
        }
    // A register entry on a holding's last held day (the leaving day, the day before a move),
    // typed for its type and post while his other post's type holds the day too: the leaving or
    // the move drawn onto an entry's day, and an entry onto the leaving day.
    for (const auto& [key, hours] : m.registered) {
        const auto& [type, p, day] = key;
        for (int again = 4; again > 0; --again) {
            offer({ActionKind::Leave, 0, p, 0, day.day()});
            for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h)
                for (const int dept : {0, 1})
                    offer({ActionKind::Move, 0, p, h, day.day() + 1, 1, dept, day.day() % 2 == 0, again % 2 == 0});
        }
    }
    for (int p = 0; p < int(m.people.size()); ++p)
        if (const QDate left = m.people[size_t(p)].left; left.isValid())
            for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h)
                for (int again = 4; again > 0; --again)
                    offer({ActionKind::Register, m.typeOfDept(m.people[size_t(p)].holdings[size_t(h)].dept), p, h,
                           left.day()});
    for (int p = 0; p < int(m.people.size()); ++p)
        for (int day = 1; day <= 30; ++day) {
            offer({ActionKind::Leave, 0, p, 0, day});
            for (int t = 0; t < int(m.sheets.size()); ++t)
                offer({ActionKind::Book, t, p, 0, day});
            for (int t = 0; t < int(m.sheets.size()); ++t)
                offer({ActionKind::Confirm, t, p, 0, day});
            for (const int item : {1, 2})
                offer({ActionKind::HourEntry, 0, p, 0, day, item});
            offer({ActionKind::HourEndMembership, 0, p, 0, day});
            if (day == 1)
                offer({ActionKind::HourPostToDays, 0, p});
            for (int h = 0;
                 h < int(p < int(m.company.hourPosts.size()) ? m.company.hourPosts[size_t(p)].size() : 0);
                 ++h)
                offer({ActionKind::HourRegister, 0, p, h, day});
            for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h) {
                offer({ActionKind::Register, m.typeOfDept(m.people[size_t(p)].holdings[size_t(h)].dept), p, h,
                       day});
                offer({ActionKind::MoveStart, 0, p, h, day});
                for (const int dept : {0, 1})
                    for (const bool paidOnOld : {true, false})
                        for (const bool attendOnOld : {true, false})
                            for (const ActionKind k : {ActionKind::Move, ActionKind::MoveOtherPost})
                                offer({k, 0, p, h, day, 1, dept, paidOnOld, attendOnOld});
                // Onto a post another person's holding left with its last move.
                for (const auto& [left, post] : m.leftPosts)
                    for (const bool paidOnOld : {true, false})
                        for (const bool attendOnOld : {true, false})
                            offer({ActionKind::MoveOnto, left.first, p, h, day, left.second,
                                   m.ontoDept({ActionKind::MoveOnto, left.first, p, h, day, left.second}),
                                   paidOnOld, attendOnOld});
                if (day == 1)
                    for (int amount = 1; amount <= 3; ++amount)
                        for (const ActionKind k : {ActionKind::StaleRaise, ActionKind::KeptCorrection})
                            offer({k, 0, p, h, 1, amount});
                offer({ActionKind::EndMembership, 0, p, h, day});
            }
        }
    // Events dated ahead, and a post's category changed by its editor alone.
    for (int p = 0; p < int(m.people.size()); ++p)
        for (const int ahead : {0, 1, 12, 30}) {
            // A leaving dated today (0): today's readers are asked on his leaving day.
            offer({ActionKind::LeaveAhead, 0, p, 0, ahead});
            if (ahead == 0)
                continue;
            for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h)
                for (const int dept : {0, 1})
                    offer({ActionKind::MoveAhead, 0, p, h, ahead, 1, dept});
        }
    for (int p = 0; p < int(m.people.size()); ++p)
        for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h)
            offer({ActionKind::PostCategoryChange, 0, p, h});
    // The attendance clerk's days (GeneratedOrderAttendance.cpp).
    for (int p = 0; p < int(m.people.size()); ++p)
        for (int day = 1; day <= 30; ++day) {
            offer({ActionKind::HourEntryOverRegister, 0, p, 0, day});
            for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h)
                offer({ActionKind::DayPostToHours, 0, p, h, day});
        }
    offerPeopleActions(m, offer);
    offerPayOrders(m, offer);
    return offered;
}

struct Step : rc::state::Command<OrderModel, OrderRun>
{
    Action action;

    explicit Step(const OrderModel& m)
    {
        const Offered offered = allowedActions(m);
        const std::map<ActionKind, std::vector<Action>>& allowed = offered.all;
        RC_PRE(!allowed.empty());
        std::vector<ActionKind> kinds, people;
        for (const auto& [k, actions] : allowed)
            if (familyOf(k) == ActionFamily::People)
                for (int w = peopleKindWeight(m, k); w > 0; --w)
                    people.push_back(k);
            else
                for (int w = weightOf(k) + payPathWeight(m, k) + chainWeight(m, k) + typeAloneWeight(m, k) +
                             (offered.favoured.count(k) ? kFavouredKindWeight : 0);
                     w > 0; --w)
                    kinds.push_back(k);
        // People, numbers and cards are drawn together as often as one kind of weight 1 (2 once
        // they began something to finish), so that their many kinds do not crowd the month's own
        // actions out.
        if (!people.empty())
            for (int w = peopleFamilyWeight(m); w > 0; --w)
                kinds.push_back(people.front());
        ActionKind kind = *rc::gen::elementOf(kinds);
        if (familyOf(kind) == ActionFamily::People)
            kind = *rc::gen::elementOf(people);
        const auto favoured = offered.favoured.find(kind);
        if (favoured != offered.favoured.end() && *rc::gen::inRange(0, 4) < kFavouredInFour)
            action = *rc::gen::elementOf(favoured->second);
        else
            action = *rc::gen::elementOf(allowed.at(kind));
    }

    void checkPreconditions(const OrderModel& m) const override
    {
        RC_PRE(m.allowed(action) && !(leaveOutAwaiting() && awaitingMend(m, action)));
    }
    void apply(OrderModel& m) const override { m.apply(action); }
    void run(const OrderModel& m, OrderRun& sut) const override
    {
        const OrderModel after = nextState(m);
        const std::vector<std::string> failures = sut.perform(action, m, after);
        if (!failures.empty())
            RC_FAIL("failures:\n" + failureLines(failures));
    }
    void show(std::ostream& os) const override { showValue(action, os); }
};

// The orders of a month's tax over two pay types a drawn month holds, named for the hunt's tally.
template <typename Steps> std::vector<std::string> taxOrdersOf(const Steps& steps)
{
    std::vector<Action> actions;
    for (const auto& s : steps)
        if (const auto* step = dynamic_cast<const Step*>(s.get()))
            actions.push_back(step->action);
    std::vector<std::string> out;
    std::set<int> approved, taxed;
    bool corrected = false;
    for (const Action& a : actions) {
        switch (a.kind) {
        case ActionKind::KeptCorrection:
        case ActionKind::TypedCorrection:
            corrected = true;
            out.push_back(a.kind == ActionKind::KeptCorrection ? "a .50 correction kept before a build"
                                                               : a.type == 0 ? "a .50 correction typed and saved"
                                                                             : "a .50 correction typed, unsaved");
            break;
        case ActionKind::PayRefetch:
            out.push_back(a.amount == 0 ? "fetched again" : "fetched again with another batch's rows");
            break;
        case ActionKind::PayReject:
            if (!taxed.empty())
                out.push_back("a sheet rejected after another type's final tax");
            break;
        case ActionKind::PayApprove:
            approved.insert(a.type);
            break;
        case ActionKind::PayTax:
            taxed.insert(a.type);
            if (corrected)
                out.push_back(approved.count(1 - a.type) ? "taxed, the other type approved, after a correction"
                                                         : "taxed before the other type's approval, after a correction");
            break;
        default:
            break;
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace

TEST(GeneratedOrder, EveryActionInAnyOrderKeepsWhatTheModelSays)
{
    const rc::detail::TestParams params = runParameters(kFixedSeed, 300, 75);
    announceRun("drawn months", params);
    checkGenerated("GeneratedOrder/EveryActionInAnyOrderKeepsWhatTheModelSays",
                   "every action in any order keeps what the model says", params, [] {
                       const OrderCompany c = *anyCompany();
                       RC_TAG(c.paid ? "paid" : "unpaid");
                       const OrderModel initial(c);
                       // Up to about thirty actions at the largest size, fifty in a paid month (whose
                       // way runs on through its pay sheets).
                       const auto steps = *rc::gen::scale(
                           huntingTaxOrders() ? 1.0 : c.paid ? 0.5 : 0.3,
                           rc::state::gen::commands(initial, rc::state::gen::execOneOfWithArgs<Step>()));
                       OrderRun sut(c, leaveOutAwaiting());
                       const std::vector<std::string> made = sut.madeCompany();
                       if (!made.empty())
                           RC_FAIL("the company:\n" + describe(c) + made.front());
                       RC_CLASSIFY(steps.size() >= 20, "20 actions or more");
                       if (huntingTaxOrders())
                           for (const std::string& order : taxOrdersOf(steps))
                               RC_TAG(order);
                       try {
                           rc::state::runAll(steps, initial, sut);
                       } catch (const rc::detail::CaseResult& r) {
                           throw rc::detail::CaseResult(r.type, "company: " + describe(c) + r.description);
                       }
                   });
}

} // namespace qt_test::generated
