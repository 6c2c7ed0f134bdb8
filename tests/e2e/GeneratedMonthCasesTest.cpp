// Months the generator found failing, shrunk to the smallest that still failed, each kept as a
// plain test through the same code (GeneratedMonths).

#include "GeneratedMonths.h"

#include <gtest/gtest.h>

namespace qt_test::generated {

namespace {

std::string failuresOf(const Month& m)
{
    std::string all;
    for (const std::string& f : liveThrough(m))
        all += f + "\n";
    return all;
}

} // namespace

// The smallest month: one person on one post all month, on one type.
TEST(GeneratedMonthCases, OnePersonOnOnePostStandsOnEveryDayOfHisSheet)
{
    Month m;
    m.people = {PersonSpec{}};
    EXPECT_EQ(failuresOf(m), "") << describe(m);
}

// The smallest paid month: one person on one post all month, paid on one pay type.
TEST(GeneratedMonthCases, OnePersonOnOnePostIsPaidHisStandardsHisDaysAndHisTax)
{
    Month m;
    m.people = {PersonSpec{}};
    m.pay.on = true;
    EXPECT_EQ(failuresOf(m), "") << describe(m);
}

// E01 has 4 hours of 事假 booked on 1 June on his sheet (kept by hours), or 2 hours taken by the
// register (kept by days): his rows pay the days the approved sheet says he attended, the leave
// taken off as the sheet took it, not every day his line holds.
TEST(GeneratedMonthCases, LeaveOnHisSheetIsTakenOffTheDaysHisRowsPay)
{
    for (const bool viaRegister : {false, true}) {
        Month m;
        m.people = {PersonSpec{{0}, 0, false, !viaRegister}};
        m.events = {{viaRegister ? EventKind::RegisterEntry : EventKind::ItemBooked, 0, 0, 0, 1}};
        m.pay.on = true;
        EXPECT_EQ(failuresOf(m), "") << describe(m);
    }
}

// E01 holds a post of D1, where his tax is taken, and one of D2; on 1 June his D1 post moves, paid
// on the new post this month, so its membership, ended in May, is carried into one from June that
// takes the tax with it. Saving the accounts of his two memberships asked whether to move the tax
// from another membership: the ended one, which no longer runs beside the copy.
TEST(GeneratedMonthCases, AMembershipAMoveCarriedTakesItsTaxWithoutAskingAboutTheOneItEnded)
{
    Month m;
    m.people = {PersonSpec{{0, 1}, 0}};
    m.events = {{EventKind::Transfer, 0, 0, 0, 1, false, false}};
    m.pay.on = true;
    m.pay.events = {{PayEventKind::TransferAccounts, 0, 0, 1, 2, false, 3, 0}};
    EXPECT_EQ(failuresOf(m), "") << describe(m);
}

// E01 on one post of D1 has 基本工资 and his card number corrected on the June sheet and kept (5 June); on 10 June he
// enters a further post, of D2, paid on the same pay type; on 20 June he moves from his first post
// to another of D1, paid on the new post this month, so his first membership ends in May. The kept
// correction belongs on the row of the membership the move made; it landed on the further post's
// row, the first membership of his begun since the first one ended.
TEST(GeneratedMonthCases, AKeptCorrectionFollowsTheMoveOfItsRowNotTheNextMembershipBegun)
{
    Month m;
    m.people = {PersonSpec{}};
    m.events = {{EventKind::PartTimeEntry, 0, 0, 1, 10, false}, {EventKind::Transfer, 0, 0, 0, 20, false, false}};
    m.pay.on = true;
    m.pay.events = {{PayEventKind::KeptCorrection, 0, 0, 1, 5, true, 3, 0}};
    EXPECT_EQ(failuresOf(m), "") << describe(m);
}

// E01's 基本工资 and card number corrected and kept on the June sheet (1 June); on 25 June he moves, paid on the new
// post this month, and on 26 June moves again, June still paid on that post. The correction
// belongs on the row of the first move's copy, which pays June; it was followed on to the second
// copy, paid from July, and found no row.
TEST(GeneratedMonthCases, AKeptCorrectionStaysWithTheCopyThatPaysTheMonthThroughASecondMove)
{
    Month m;
    m.people = {PersonSpec{}};
    m.events = {{EventKind::Transfer, 0, 0, 0, 25, false, false}, {EventKind::Transfer, 0, 0, 0, 26, false, true}};
    m.pay.on = true;
    m.pay.events = {{PayEventKind::KeptCorrection, 0, 0, 0, 1, true, 1, 0}};
    EXPECT_EQ(failuresOf(m), "") << describe(m);
}

// Paid months at the seams where a fact of pay was read keyed coarser than what it belongs to:
// each must keep every invariant of the generated months.
TEST(GeneratedMonthCases, PaidMonthsAtTheSeamsOfStandardsRowsAndAccounts)
{
    using K = PayEventKind;
    const PersonSpec twoPosts{{0, 1}, 0};
    const struct
    {
        const char* name;
        std::vector<PersonSpec> people;
        std::vector<Event> events;
        int payTypes;
        std::vector<PayEvent> pay;
    } cases[] = {
        // A raise dated August, then June's 基本工资 typed without history, in the overview and
        // as a single-item change: June takes the typed amount, August keeps the raise.
        {"change after a raise dated ahead", {PersonSpec{}}, {}, 1,
         {{K::Raise, 0, 0, 2, 10, true, 10, 0}, {K::SingleItemChange, 0, 0, 1, 11, false, 5, 0},
          {K::OverviewEdit, 0, 0, 1, 12, false, 2, 0}}},
        // The same raise, then a single-item change from August with history: it ends the raise.
        {"change with history over a raise dated ahead", {PersonSpec{}}, {}, 1,
         {{K::Raise, 0, 0, 2, 10, true, 10, 0}, {K::SingleItemChange, 0, 0, 2, 11, true, 5, 0}}},
        // A raise dated in May, after the June standard: the editor refuses a month before the
        // open standard's; a bulk raise from May is taken.
        {"raises dated in a past month", {PersonSpec{}}, {}, 1,
         {{K::BulkAdjustment, 0, 0, 0, 3, true, 2, 1}, {K::Raise, 0, 0, 2, 4, true, 3, 1},
          {K::Raise, 0, 0, 0, 5, true, 1, 1}}},
        // A raise dated August, then a transfer on 20 June: the new membership pays the old
        // amount in July and the raise from August.
        {"move after a raise dated ahead", {PersonSpec{}}, {{EventKind::Transfer, 0, 0, 0, 20, true}}, 1,
         {{K::Raise, 0, 0, 2, 5, true, 10, 0}}},
        // Two posts on one pay type: each row reads its own 去年平均工资, the tax is worked over
        // both rows, and each row transfers to its own account at one agency.
        {"two rows of one person, two accounts at one agency", {twoPosts}, {}, 1,
         {{K::TransferAccounts, 0, 0, 1, 3, false, 4, 0}, {K::KeptCorrection, 0, 1, 1, 4, true, 9, 1}}},
        // Two posts on two pay types: each attendance line is paid once, on its own post's
        // sheet; the accounts are at two agencies; his cost is split over both posts.
        {"two rows on two pay types", {twoPosts}, {}, 2,
         {{K::TransferAccounts, 0, 0, 1, 3, true, 4, 0}, {K::CostSplit, 0, 0, 1, 4, true, 1, 0}}},
    };
    for (const auto& c : cases) {
        Month m;
        m.people = c.people;
        m.events = c.events;
        m.pay.on = true;
        m.pay.types = c.payTypes;
        m.pay.events = c.pay;
        EXPECT_EQ(failuresOf(m), "") << c.name << "\n" << describe(m);
    }
}

// "Ｅ０１" typed for a newcomer while E01 is employed: the same number, so refused; it was
// stored, and the records browser listed two people under one number.
TEST(GeneratedMonthCases, ANumberTypedAgainInFullWidthIsRefusedAsTheNumberItIs)
{
    Month m;
    m.people = {PersonSpec{}};
    m.events = {{EventKind::NumberRetypedFullWidth, 0, 0, 0, 26, false}};
    EXPECT_EQ(failuresOf(m), "") << describe(m);
}

// E02 on D2 (cut off on the 25th) moves to D1 (calendar month) on 1 June, staying on D2's
// sheet to 25 June; he leaves on 2 June. Nothing holds him after the 2nd: D1's June sheet held
// him from 26 to 30 June.
TEST(GeneratedMonthCases, AMoverWhoLeavesBeforeHisNewSheetBeginsStandsOnNoSheetAfterHisLeaving)
{
    Month m;
    m.types = 2;
    m.people = {PersonSpec{{1}, 0}};
    m.events = {{EventKind::Transfer, 0, 0, 0, 1, true}, {EventKind::Leaving, 0, 0, 0, 2, false}};
    EXPECT_EQ(failuresOf(m), "") << describe(m);
}

// E01 leaves on 1 June; the June sheet, holding him on the 1st alone, locked his roster for
// every day of June.
TEST(GeneratedMonthCases, ASubmittedSheetLocksNoRosterDayAfterALeaving)
{
    Month m;
    m.people = {PersonSpec{}};
    m.events = {{EventKind::Leaving, 0, 0, 0, 1, false}};
    EXPECT_EQ(failuresOf(m), "") << describe(m);
}

// E01 on D2 (cut off on the 25th) moves to D1 (calendar month) on 1 June, staying on D2's sheet
// to 25 June. D1's June sheet holds him from 26 June and is approved; D2's June sheet is
// rejected: his roster days 1 to 25 June, which no submitted sheet holds now, were still locked.
TEST(GeneratedMonthCases, ARejectedSheetReleasesTheDaysOfItsLinesThatNoOtherSheetHolds)
{
    Month m;
    m.types = 2;
    m.people = {PersonSpec{{1}, 0}};
    m.events = {{EventKind::Transfer, 0, 0, 0, 1, true}};
    m.rejected = {1};
    EXPECT_EQ(failuresOf(m), "") << describe(m);
}

// E01 on D2 (cut off on the 25th) moves to D1 (calendar month) on 1 June, staying on D2's sheet
// to 25 June, so his D1 membership starts on 26 June; the same day he enters a further post of
// D1. The membership window did not list that post as new (he has a row of D1's type), so D1's
// June sheet held nobody of his from 1 to 25 June.
TEST(GeneratedMonthCases, AFurtherPostInATypeWhereThePersonHasARowIsListedAsANewMember)
{
    Month m;
    m.types = 2;
    m.people = {PersonSpec{{1}, 0}};
    m.events = {{EventKind::Transfer, 0, 0, 0, 1, true}, {EventKind::PartTimeEntry, 0, 0, 0, 1, false}};
    EXPECT_EQ(failuresOf(m), "") << describe(m);
}

} // namespace qt_test::generated

namespace qt_test::generated {

// E01's one post, in D2, moves from the day type onto the hour type on 15 June. The day type's
// clerk books 4 hours of 事假 on 5 June; the hour type's clerk's entry on 5 June is refused (the
// day sheet's day) and taken on 20 June: each day on one sheet, each booking counted once, and
// each approved day paid once.
TEST(GeneratedMonthCases, AMoverOntoTheHourTypeStandsOnEachSheetForHisOwnDays)
{
    for (const int cutOff : {0, 25}) {
        Month m;
        m.people = {PersonSpec{{1}}};
        m.hours = {1, 15, cutOff};
        m.events = {{EventKind::ItemBooked, 0, 0, 0, 5}, {EventKind::HourEntry, 0, 0, 0, 5}, {EventKind::HourEntry, 0, 0, 0, 20}};
        m.pay.on = true;
        EXPECT_EQ(failuresOf(m), "") << describe(m);
    }
}

// E01 holds a post of D1 on the day type and one of D2 on the hour type all month: the hour
// entry on his day is taken on his hour line; the day sheet of his other post, which holds the
// day too and may have locked his roster day, keeps its own results as they were.
TEST(GeneratedMonthCases, APersonOnBothKindsOfSheetHasHisDaysOnEach)
{
    Month m;
    m.types = 2;
    m.people = {PersonSpec{{0, 1}}};
    m.hours = {1, 0, 25};
    m.events = {{EventKind::HourEntry, 0, 1, 0, 10}};
    m.pay.on = true;
    EXPECT_EQ(failuresOf(m), "") << describe(m);
}

// E01 holds two posts of D1, which is kept on the hour sheet: each of his days is kept by one of
// his two lines, the first. 4 hours of 事假 entered on 10 June on it leave him 29.5 days attended
// over both; on the second line the entry is refused. Each line counted every day as a working
// day: the entry on the second line made that line's days attended all its working days, the
// days his first line attended, and his month was paid 59.5 days.
TEST(GeneratedMonthCases, AnHourEntryOnAPersonsSecondLineCountsNoDayOfHisFirst)
{
    for (const int holding : {0, 1}) {
        Month m;
        m.people = {PersonSpec{{0, 0}}};
        m.hours = {0, 0, 0};
        m.events = {{EventKind::HourEntry, 0, holding, 0, 10}};
        m.pay.on = true;
        EXPECT_EQ(failuresOf(m), "") << describe(m);
    }
}

// D1 is kept on the hour sheet (cut off on the 25th) from 1 June. E01 has 4 hours of 事假
// entered on 1 and 25 June; the June hour sheet is rejected, and the sheet made again in its
// place counts both entries once, as the clerk enters them again over the stored ones. The new
// sheet counted none of the stored entries, so entering them again took each one's earlier
// quantity off a total that never held it: 4 hours counted of 8.
TEST(GeneratedMonthCases, AnHourSheetMadeAgainAfterARejectionCountsTheEntriesStoredForItsDays)
{
    Month m;
    m.people = {PersonSpec{}};
    m.hours = {0, 1, 25};
    m.events = {{EventKind::HourEntry, 0, 0, 0, 25}, {EventKind::HourEntry, 0, 0, 0, 1}};
    m.rejected = {1};
    m.pay.on = true;
    m.pay.cards = false;
    EXPECT_EQ(failuresOf(m), "") << describe(m);
}

// D1 is kept on the hour sheet (cut off on the 25th) from 1 June. E01, kept by hours on D2's day
// sheet, has 2 hours of 事假 taken by the register on 1 June; on 2 June he moves to a post of D1
// without staying on his old sheet, so his days from 26 May stand on the hour sheet. His day sheet
// no longer holds the day: the hour sheet takes the register's entry of it when it is made, as the
// day sheet would have, and counts it once.
TEST(GeneratedMonthCases, AMoveOntoTheHourTypeKeepsTheRegisterEntriesOfTheDaysItTakesOver)
{
    Month m;
    m.people = {PersonSpec{{1}, 0, false, true}};
    m.hours = {0, 1, 25};
    m.events = {{EventKind::Transfer, 0, 0, 0, 2, false}, {EventKind::RegisterEntry, 0, 0, 0, 1}};
    m.pay.on = true;
    m.pay.cards = false;
    EXPECT_EQ(failuresOf(m), "") << describe(m);
}

// E01's main post in D1 passes to the hour type on 25 June, his part-time post in D2 stays on
// the day type, whose sheet holds 25 June too. The hour entry on 25 June is taken on his hour
// line; the hour sheet, rejected and made again, counts it once, as the clerk enters it again
// over the hour type's stored entry, not over the day type's result of the day.
TEST(GeneratedMonthCases, AnHourEntryOnADayHisOtherPostsSheetHoldsIsCountedOnce)
{
    Month m;
    m.types = 1;
    m.people = {PersonSpec{{0, 1}}};
    m.hours = {0, 25, 25};
    m.events = {{EventKind::HourEntry, 0, 0, 0, 25}};
    m.rejected = {1};
    m.pay.on = true;
    EXPECT_EQ(failuresOf(m), "") << describe(m);
}

// E01 on a post of D2 (paid by T2) has his 基本工资 of June (and, the second time, his card number)
// corrected on T2's sheet and kept; on 3 June his post moves to D1 (the hour type's, paid by T1)
// with June paid on the new post. The correction follows the move's copy to T1's row, as it does
// in the drawn months; the model looked for it on T2's sheet alone.
TEST(GeneratedMonthCases, AKeptCorrectionFollowsTheMovesCopyToAnotherPayType)
{
    for (const bool withCard : {false, true}) {
        Month m;
        m.people = {PersonSpec{{1}}};
        m.hours = {0, 0, 0};
        m.events = {{EventKind::Transfer, 0, 0, 0, 3, true, 0, false}};
        m.pay.on = true;
        m.pay.types = 2;
        m.pay.cards = false;
        m.pay.events = {{PayEventKind::KeptCorrection, 0, 0, 0, 1, withCard, 1, 0}};
        EXPECT_EQ(failuresOf(m), "") << describe(m);
    }
}

// E01 holds two posts of D2 (K2, cut off on the 25th); the register of K2 takes 2 hours of 事假
// for him on 25 June, then his main post moves to D1 on 26 June, attended on the new post, so K1's
// June sheet, made first, holds his 25 June there and its clerk books an item on it. K2's June
// sheet, which takes the entry on his other post, leaves it where the day holds 事假 already (the
// clerk's 4 hours on K1), and takes it beside the clerk's 加班.
TEST(GeneratedMonthCases, ARegisterEntryIsLeftWhereAnotherSheetBookedItsItemOnTheDay)
{
    for (const int item : {0, 1}) {
        Month m;
        m.types = 2;
        m.people = {PersonSpec{{1, 1}}};
        m.events = {{EventKind::Transfer, 0, 0, 0, 26, false},
                    {EventKind::ItemBooked, 0, 0, item, 25},
                    {EventKind::RegisterEntry, 0, 0, 0, 25}};
        EXPECT_EQ(failuresOf(m), "") << describe(m);
    }
}

} // namespace qt_test::generated
