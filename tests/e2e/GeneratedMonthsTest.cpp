// Generated months: every month rapidcheck makes (people, posts, cards, moves, leavings, booked
// items, punches, day and hour sheets, and in about one month of two on SQLite, one of four on PostgreSQL, their
// pay) must keep what GeneratedMonths and GeneratedPay check. The ctest run takes a fixed seed, 200
// months on SQLite and 50 on PostgreSQL; RC_PARAMS (for example RC_PARAMS="max_success=2000") runs
// as many as asked with a random seed unless one is given. Either way the seed is printed, and a
// failure shrinks to the smallest month that still fails.

#include "GeneratedMonths.h"
#include "GeneratedRun.h"

namespace qt_test::generated {

namespace {

constexpr uint64_t kFixedSeed = 20240601;

rc::Gen<PersonSpec> anyPerson()
{
    return rc::gen::build<PersonSpec>(
        rc::gen::set(&PersonSpec::posts,
                     rc::gen::mapcat(rc::gen::inRange(1, 4),
                                     [](int n) { return rc::gen::container<std::vector<int>>(size_t(n), rc::gen::inRange(0, 2)); })),
        rc::gen::set(&PersonSpec::startDay,
                     rc::gen::weightedOneOf<int>({{3, rc::gen::just(0)}, {1, rc::gen::inRange(1, 31)}})),
        rc::gen::set(&PersonSpec::card, rc::gen::arbitrary<bool>()),
        rc::gen::set(&PersonSpec::byHours, rc::gen::weightedElement<bool>({{3, false}, {1, true}})));
}

// The days a move falls on: the 1st, mid-month, the cut-off day and after it.
rc::Gen<int> anyDay()
{
    return rc::gen::weightedOneOf<int>({{1, rc::gen::just(1)},
                                        {1, rc::gen::just(25)},
                                        {1, rc::gen::just(26)},
                                        {3, rc::gen::inRange(1, 31)}});
}

rc::Gen<Event> anyEvent(int people)
{
    return rc::gen::build<Event>(
        rc::gen::set(&Event::kind, rc::gen::weightedElement<EventKind>({{4, EventKind::Transfer},
                                                                        {2, EventKind::PartTimeExit},
                                                                        {1, EventKind::Leaving},
                                                                        {2, EventKind::PartTimeEntry},
                                                                        {1, EventKind::NumberRetyped},
                                                                        {1, EventKind::NumberRetypedFullWidth},
                                                                        {1, EventKind::CardReplaced},
                                                                        {2, EventKind::CardHandedOver},
                                                                        {3, EventKind::ItemBooked},
                                                                        {2, EventKind::RegisterEntry},
                                                                        {6, EventKind::HourEntry}})),
        rc::gen::set(&Event::person, rc::gen::inRange(0, people)), rc::gen::set(&Event::holding, rc::gen::inRange(0, 3)),
        rc::gen::set(&Event::dept, rc::gen::inRange(0, 2)), rc::gen::set(&Event::day, anyDay()),
        rc::gen::set(&Event::stayOnOldPost, rc::gen::arbitrary<bool>()),
        rc::gen::set(&Event::other, rc::gen::inRange(0, people)),
        rc::gen::set(&Event::payOnOldPost, rc::gen::weightedElement<bool>({{3, true}, {1, false}})));
}

rc::Gen<PayEvent> anyPayEvent(int people)
{
    return rc::gen::build<PayEvent>(
        rc::gen::set(&PayEvent::kind, rc::gen::weightedElement<PayEventKind>({{3, PayEventKind::Raise},
                                                                              {2, PayEventKind::BulkAdjustment},
                                                                              {2, PayEventKind::SingleItemChange},
                                                                              {1, PayEventKind::DetailInPlace},
                                                                              {2, PayEventKind::OverviewEdit},
                                                                              {2, PayEventKind::KeptCorrection},
                                                                              {2, PayEventKind::TransferAccounts},
                                                                              {1, PayEventKind::CostSplit}})),
        rc::gen::set(&PayEvent::person, rc::gen::inRange(0, people)), rc::gen::set(&PayEvent::row, rc::gen::inRange(0, 3)),
        rc::gen::set(&PayEvent::month, rc::gen::inRange(0, 3)), rc::gen::set(&PayEvent::day, rc::gen::inRange(1, 31)),
        rc::gen::set(&PayEvent::history, rc::gen::arbitrary<bool>()),
        rc::gen::set(&PayEvent::amount, rc::gen::inRange(1, 10)), rc::gen::set(&PayEvent::item, rc::gen::inRange(0, 2)));
}

// The month's pay: paid in about one month of two on SQLite and one of four on PostgreSQL (where
// every statement of the pay sheets' path costs a round trip), with up to about six changes.
PayMonth anyPay(int people)
{
    PayMonth p;
    p.on = *rc::gen::weightedElement<bool>({{usingPostgres() ? 3 : 1, false}, {1, true}});
    if (!p.on)
        return p;
    p.types = *rc::gen::inRange(1, 3);
    p.cards = *rc::gen::arbitrary<bool>();
    p.events = *rc::gen::scale(0.07, rc::gen::container<std::vector<PayEvent>>(anyPayEvent(people)));
    return p;
}

// The hour type in about one month of two: a department on it from January or from a day of
// June, and the hour sheets' cut-off day.
HourSetup anyHours()
{
    HourSetup h;
    if (!*rc::gen::arbitrary<bool>())
        return h;
    h.dept = *rc::gen::inRange(0, 2);
    h.from = *rc::gen::weightedOneOf<int>({{1, rc::gen::just(0)}, {2, anyDay()}});
    h.cutOff = *rc::gen::element(0, 25);
    return h;
}

Month anyMonth()
{
    Month m;
    m.types = *rc::gen::inRange(1, 3);
    const int people = *rc::gen::inRange(1, 7);
    m.people = *rc::gen::container<std::vector<PersonSpec>>(size_t(people), anyPerson());
    // Up to about ten events; shrinking drops them one by one.
    m.events = *rc::gen::scale(0.11, rc::gen::container<std::vector<Event>>(anyEvent(people)));
    m.hours = anyHours();
    const auto rejected = *rc::gen::container<std::vector<int>>(rc::gen::inRange(0, 5));
    m.rejected = std::set<int>(rejected.begin(), rejected.end());
    m.pay = anyPay(people);
    return m;
}

} // namespace

TEST(GeneratedMonths, EveryGeneratedMonthKeepsItsInvariants)
{
    const rc::detail::TestParams params = runParameters(kFixedSeed, 200, 50);
    announceRun("generated months", params);
    const SharedMonthDatabase database;
    checkGenerated("GeneratedMonths/EveryGeneratedMonthKeepsItsInvariants",
                   "every generated month keeps its invariants", params, [] {
                       const Month m = anyMonth();
                       const std::vector<std::string> failures = liveThrough(m, true);
                       if (!failures.empty())
                           RC_FAIL("month:\n" + describe(m) + "failures:\n" + failureLines(failures));
                   });
}

} // namespace qt_test::generated
