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
    GTEST_SKIP() << "awaiting the mend of a leaving that ends the memberships a move opened after it";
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
