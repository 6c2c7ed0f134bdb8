// The phase at which a month ended under a personal shift rule, the continuation into the
// next month, and a rule laid over a month from its first day.

#include "scheduling/rulerosters/RuleEngine.h"

#include <gtest/gtest.h>

using namespace q::scheduling;

using q::scheduling::ContinueShiftRule;
using q::scheduling::RulePhase;

namespace {

// Empty parts between or after commas are kept, so "序,X,A,B," gives five entries, the last one an
// empty day.
QStringList codes(const char* commaSeparated)
{
    const QString t = QString::fromUtf8(commaSeparated);
    // Splitting an empty text would give a list holding one empty string, not an empty list.
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char(','));
}

struct PhaseCase
{
    const char* name;
    const char* rule;
    const char* monthEnd; // the row from column 0 ("序") to the last day
    bool found;
    // How many leading rule elements the row's end matched, 0 when nothing did. It is also the
    // index from which the next month goes on, wrapping at the rule's length: 3 of "A,B,C" starts
    // again at A, 1 starts at B.
    int matched;
    const char* nextStart; // the next month's first days
};

// Column 0 of the row is the grid's "序" heading cell, as the window hands it over.
const PhaseCase kCases[] = {
    {"whole cycle at the end", "A,B,C", "序,X,X,A,B,C", true, 3, "A,B,C,A"},
    {"last day matches the first element", "A,B,C", "序,X,X,B,C,A", true, 1, "B,C,A,B"},
    {"two of three matched", "A,A,B", "序,X,X,B,A,A", true, 2, "B,A,A,B"},
    {"a failed start then a shorter tail", "A,B", "序,X,X,A,A", true, 1, "B,A,B,A"},
    {"no tail matches", "A,B", "序,X,X,B,C", false, 0, ""},
    {"one element on the last day", "A", "序,X,X,B,A", true, 1, "A,A,A,A"},
    {"one element missing on the last day", "A", "序,X,X,A,B", false, 0, ""},
    {"rest is an ordinary code", "01,A", "序,X,A,A,01", true, 1, "A,01,A,01"},
    {"an empty day matches nothing", "A,B", "序,X,A,B,", false, 0, ""},
    {"codes compare exactly", "a1", "序,X,A1", false, 0, ""},
    {"a rule longer than the row compares the heading cells too", "序,A,B,C", "序,A,B", true, 3, "C,序,A,B"},
    {"cells before column 0 read as empty", "Z,Z,Z,Z,Z", "序,Z,Z", true, 2, "Z,Z,Z,Z"},
};

class PhaseTable : public ::testing::TestWithParam<PhaseCase>
{
};

} // namespace

// The longest matching tail wins. For "A,A,B" against a row ending B,A,A, three elements fail, two
// match (A,A), and the single A that would match too is not used, so the next month starts with B.
TEST_P(PhaseTable, FindsThePhaseAndContinuesFromIt)
{
    const PhaseCase& c = GetParam();
    const QStringList rule = codes(c.rule);
    const QStringList row = codes(c.monthEnd);
    // With the heading in column 0, the last index is the size less one.
    const RulePhase p = ContinueShiftRule(rule, row, static_cast<int>(row.size()) - 1);
    EXPECT_EQ(p.found, c.found) << c.name;
    EXPECT_EQ(p.matched, c.matched) << c.name;
    // Without a match there is no phase to go on from, so nextStart is left empty in those cases
    // and not compared.
    if (p.found) {
        EXPECT_EQ(q::scheduling::continueRule(rule, p.matched, 4), codes(c.nextStart)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PhaseTable, ::testing::ValuesIn(kCases));

TEST(PhaseContinuation, FillsALongMonthFromTheRemainingElementsAndThenCycles)
{
    const QStringList rule = codes("A,B,C,D,E");
    const QStringList next = q::scheduling::continueRule(rule, 2, 31);
    // Stops the test here on a short list, before next[30] would read past its end.
    ASSERT_EQ(next.size(), 31);
    EXPECT_EQ(next.mid(0, 6), codes("C,D,E,A,B,C"));
    EXPECT_EQ(next[30], QStringLiteral("C")); // (2 + 30) mod 5 = 2
}

TEST(PhaseRuleOverMonth, StartsWithTheFirstElementOnDayOneAndCutsAtTheLastDay)
{
    const QStringList month = q::scheduling::layRule(codes("A,A,01"), 31);
    EXPECT_EQ(month.mid(0, 4), codes("A,A,01,A"));
    // Day 31 has index 30, and 30 mod 3 = 0 gives the first element again.
    EXPECT_EQ(month[30], QStringLiteral("A"));
    QStringList long31;
    for (int i = 1; i <= 31; ++i)
        long31 << QString::number(i);
    // A rule of 31 elements loses its last one in a month of 30 days.
    EXPECT_FALSE(q::scheduling::layRule(long31, 30).contains(QStringLiteral("31")));
    // The list passed in has four entries, two of them empty. Empty elements are dropped and don't
    // count as days of the cycle.
    EXPECT_EQ(q::scheduling::ruleElements(codes("A,,B,")), codes("A,B"));
}

TEST(PhasePeriods, MonthsRollOverTheYearAndHeadTheirWeekdays)
{
    // The day within the month doesn't matter: the 20th still leads to the 1st of the next month.
    EXPECT_EQ(q::scheduling::nextPeriod(QDate(2018, 12, 20)), QDate(2019, 1, 1));
    EXPECT_EQ(q::scheduling::periodLastDay(QDate(2020, 2, 10)), QDate(2020, 2, 29));
    EXPECT_EQ(q::scheduling::periodLastDay(QDate(2019, 2, 10)), QDate(2019, 2, 28));
    EXPECT_EQ(q::scheduling::weekdayHeading(QDate(2018, 6, 1)), QStringLiteral("周五"));
    EXPECT_EQ(q::scheduling::weekdayHeading(QDate(2018, 7, 1)), QStringLiteral("周日"));
    EXPECT_EQ(q::scheduling::periodLabel(QDate(2018, 6, 1), QDate(2018, 6, 30)),
              QStringLiteral("2018-06-01至2018-06-30"));
}
