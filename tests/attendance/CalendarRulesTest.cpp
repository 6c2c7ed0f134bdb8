/*
 * Checks the holiday calendar in two layers: pure functions that lay out a month, mark its
 * weekends and step through years, and the saving and reading of a month's rows in the test
 * database. A month goes from layoutMonth or monthView into a grid of weeks, and saveHolidayMonth
 * stores that grid. The save also takes the rows the caller read before, which is how it notices
 * that someone else changed the month in between.
 */
#include "AttendanceFixture.h"

#include "attendance/items/HolidayRules.h"
#include "core/RowCheck.h"

using namespace q;
using namespace q::attendance;
using namespace qt_test;

namespace {

// Counts the weeks that hold at least one real day. Cells with day 0 are padding, and the break
// keeps a week from being counted once per day.
int weekRows(const MonthCalendar& c)
{
    int n = 0;
    for (const auto& week : c)
        for (const CalendarCell& cell : week)
            if (cell.day != 0) {
                ++n;
                break;
            }
    return n;
}

class HolidayRulesTest : public AttendanceTest
{
};

} // namespace

TEST(HolidayCalendar, MonthLengthsAndWeekRows)
{
    struct Case
    {
        int year, month, days, rows;
    } cases[] = {
        {2024, 2, 29, 5},  {2000, 2, 29, 5}, {2023, 2, 28, 5},
        {2100, 2, 28, 5},  {2015, 2, 28, 4}, // begins on a Sunday
        {2021, 1, 31, 6},                    // 31 days from a Friday
        {2022, 10, 31, 6},                   // 31 days from a Saturday
        {2020, 8, 31, 6},                    // from a Saturday
        {2019, 6, 30, 6},                    // 30 days from a Saturday
        {2018, 4, 30, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
        // Rows follow from leading blanks plus days: January 2021 starts on a Friday, so 5 blanks
        // and 31 days make 36 cells, one more than five weeks hold.
        EXPECT_EQ(weekRows(layoutMonth(c.year, c.month)), c.rows) << c.year << "-" << c.month;
    }
}

TEST(HolidayCalendar, WeekendsArePreMarkedAndTheFirstRowEndsOnSaturday)
{
    const MonthCalendar may = layoutMonth(2018, 5); // 1 May 2018 was a Tuesday
    // Weeks run from Sunday at index 0 to Saturday at index 6, so a Tuesday lands at index 2 and
    // the cells before it hold day 0.
    EXPECT_EQ(may[0][2].day, 1);
    EXPECT_EQ(may[0][6].day, 5);
    EXPECT_EQ(may[0][6].kind, DayKind::Weekend);
    EXPECT_EQ(may[1][0].day, 6);
    EXPECT_EQ(may[1][0].kind, DayKind::Weekend);
    EXPECT_EQ(may[1][1].kind, DayKind::Working);
    EXPECT_EQ(may[0][0].day, 0);
}

TEST(HolidayCalendar, YearButtons)
{
    EXPECT_EQ(previousYear("2010"), 2009);
    // 2009 is the lowest year that can be reached backwards; going forward has no such check, as
    // the lines below show.
    EXPECT_EQ(previousYear("2009"), std::nullopt);
    EXPECT_EQ(previousYear("abc"), std::nullopt);
    EXPECT_EQ(nextYear("2009"), 2010);
    // Leading digits are read and the rest is dropped, 12 + 1 = 13; an empty text counts as 0 and
    // gives 1.
    EXPECT_EQ(nextYear("12ab"), 13);
    EXPECT_EQ(nextYear(""), 1);
    EXPECT_EQ(monthItems("2018").front(), "201801");
    EXPECT_EQ(monthItems("2018").back(), "201812");
    EXPECT_EQ(monthNumber("201805"), 201805);
    EXPECT_EQ(monthNumber("1301"), std::nullopt);
}

TEST(HolidayCalendar, StoredRowsReplaceThePreMarking)
{
    // Once a month has stored rows, they alone decide: the weekend marks are not merged in.
    const MonthCalendar c = monthView(2018, 5, {{1, kHolidayType}, {7, QStringLiteral("其他")}});
    EXPECT_EQ(c[0][2].kind, DayKind::Holiday);
    EXPECT_EQ(c[0][6].kind, DayKind::Working) << "Saturday 5 has no row";
    EXPECT_EQ(c[1][1].kind, DayKind::Working) << "a row of another type is a working day";
}

TEST_F(HolidayRulesTest, SavingAnUnchangedNewMonthStoresItsWeekendsAndAgainTheSameRows)
{
    const MonthCalendar c = monthView(2018, 5, {});
    ASSERT_EQ(saveHolidayMonth(db(), 201805, c, {}), QString());
    const std::vector<HolidayRow> once = readHolidayMonth(db(), 201805);
    // The Saturdays 5, 12, 19, 26 and the Sundays 6, 13, 20, 27.
    EXPECT_EQ(once.size(), 8u);
    EXPECT_EQ(once.front(), (HolidayRow{5, kWeekendType}));
    // The second save must pass the rows now stored; the empty list of the first would no longer
    // match them.
    ASSERT_EQ(saveHolidayMonth(db(), 201805, c, once), QString());
    EXPECT_EQ(readHolidayMonth(db(), 201805), once);
}

TEST_F(HolidayRulesTest, AllWorkingDaysDeleteTheMonthsRows)
{
    MonthCalendar c = layoutMonth(2018, 5);
    ASSERT_EQ(saveHolidayMonth(db(), 201805, c, {}), QString());
    for (auto& week : c)
        for (CalendarCell& cell : week)
            cell.kind = DayKind::Working;
    ASSERT_EQ(saveHolidayMonth(db(), 201805, c, readHolidayMonth(db(), 201805)), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 年度假期设置"), 0);
}

TEST_F(HolidayRulesTest, AFailedSaveLeavesTheMonthAsItWas)
{
    MonthCalendar c = layoutMonth(2018, 5);
    ASSERT_EQ(saveHolidayMonth(db(), 201805, c, {}), QString());
    // Row 3 starts on Sunday 20, so index 3 is the 23rd.
    c[3][3].kind = DayKind::Holiday; // Wednesday 23
    failWritesOf("年度假期设置", "类型", "国定假日");
    // The failure strikes while the new rows are written, so the old ones survive only if the
    // whole save is undone together.
    EXPECT_THROW(saveHolidayMonth(db(), 201805, c, readHolidayMonth(db(), 201805)), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 年度假期设置 WHERE 年月 = 201805"), 8);
}

TEST_F(HolidayRulesTest, AMonthSavedByAnotherUserMeanwhileIsNotOverwritten)
{
    // Read while the month is still empty, so it is out of date once the other save has run.
    const std::vector<HolidayRow> mine = readHolidayMonth(db(), 201805);
    ASSERT_EQ(saveHolidayMonth(db(), 201805, layoutMonth(2018, 5), {}), QString()); // another user
    MonthCalendar c = layoutMonth(2018, 5);
    c[0][2].kind = DayKind::Holiday;
    EXPECT_EQ(saveHolidayMonth(db(), 201805, c, mine), kRowChangedByOtherUser);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 年度假期设置 WHERE 类型 = '国定假日'"), 0);
}
