/*
 * Checks the calculations behind the attendance sheet on hand-built values, without a database.
 * They cover the days a month's sheet spans, the attendance left after a row's item totals are
 * deducted, how a day is painted and whether it blocks submission, which cells may be processed
 * together, and how numbers are read from and written as text. The sheet model is plain data here,
 * so a test fills just the fields its rule needs.
 */
#include "attendance/daysheet/AttendanceSheetModel.h"

#include <gtest/gtest.h>

using namespace q;
using namespace q::attendance;

namespace {

// The text must be a valid number, since the parse result is used unchecked. Text keeps expected
// values exact where a double might not.
Decimal d(const char* text)
{
    return *Decimal::parse(QString::fromUtf8(text));
}

} // namespace

TEST(SheetPeriod, MonthAndCutOffDay)
{
    // With a cut-off day the period runs from the day after it in the month before to that day in
    // the month itself; 0 means the calendar month. In the last case, cut-off 30 gives 31 January
    // to 28 February, 1 + 28 = 29 days.
    struct Case
    {
        QDate month;
        int cutOff;
        QDate start, end;
        int days;
    };
    const Case cases[] = {
        {{2018, 6, 1}, 25, {2018, 5, 26}, {2018, 6, 25}, 31},
        {{2018, 1, 1}, 25, {2017, 12, 26}, {2018, 1, 25}, 31},
        {{2018, 1, 1}, 10, {2017, 12, 11}, {2018, 1, 10}, 31},
        {{2016, 2, 1}, 0, {2016, 2, 1}, {2016, 2, 29}, 29},
        {{2018, 2, 1}, 0, {2018, 2, 1}, {2018, 2, 28}, 28},
        {{2100, 2, 1}, 0, {2100, 2, 1}, {2100, 2, 28}, 28},   // no leap day in a century year
        {{2018, 2, 1}, 30, {2018, 1, 31}, {2018, 2, 28}, 29}, // the cut-off day ends on the month's last day
    };
    for (const Case& c : cases) {
        const Period p = Period::of(c.month, c.cutOff);
        EXPECT_EQ(p.start, c.start) << c.month.toString().toStdString() << " " << c.cutOff;
        EXPECT_EQ(p.end, c.end) << c.month.toString().toStdString() << " " << c.cutOff;
        EXPECT_EQ(p.days(), c.days);
    }
}

TEST(SheetTotals, DeductionsByUnitAndRowKind)
{
    // The last value of a column says whether the item is deducted from attendance; 补卡 is not.
    const std::vector<ItemColumn> items{{"A", "缺勤", "01", "事假", "小时", true},
                                        {"A", "缺勤", "02", "旷工", "分钟", true},
                                        {"B", "其他", "11", "补卡", "次数", false},
                                        {"A", "缺勤", "03", "病假", "半天", true},
                                        {"A", "缺勤", "04", "迟到", "次数", true}};
    struct Case
    {
        const char* what;
        bool byHours;
        ItemTotals totals;
        const char* attended;
        const char* night;
    };
    // In the first case 12 hours are 1.5 days of 8 hours and GX takes one day: 22 - 1.5 - 1 =
    // 19.5. 90 minutes are 0.1875 days, taken as 0.2, and three half days are 1.5. On an hours row
    // two GX days take 16 hours, 176 - 16 = 160, and the minutes item already holds hours: 176 -
    // 1.26 gives 174.7.
    const Case cases[] = {
        {"hours item, count item, public leave",
         false,
         {{"01", d("12")}, {"11", d("3")}, {"GX", d("1")}},
         "19.5",
         "0"},
        {"90 minutes round to 0.2 days", false, {{"02", d("90")}}, "21.8", "0"},
        {"half days", false, {{"03", d("3")}}, "20.5", "0"},
        {"a count deducts itself", false, {{"04", d("2")}}, "20", "0"},
        {"night shifts and codes of no column",
         false,
         {{"YB", d("4")}, {"ZZ", d("9")}, {"99", d("2")}, {"DD", d("3")}, {"00", d("1")}},
         "22",
         "4"},
        {"hours row: public leave in 8-hour days", true, {{"GX", d("2")}}, "160", "0"},
        {"hours row: minutes deduct as hours", true, {{"02", d("1.26")}}, "174.7", "0"},
    };
    for (const Case& c : cases) {
        SheetRow r;
        r.byHours = c.byHours;
        // On an hours row the two amounts differ on purpose: the expected 160 and 174.7 follow
        // from 176, not from 170.
        r.scheduled = d(c.byHours ? "170" : "22");
        r.scheduledAmount = d(c.byHours ? "176" : "22");
        r.nightShifts = d("7"); // left from before: rebuilt
        applyTotals(r, items, c.totals);
        EXPECT_EQ(r.attended, d(c.attended)) << c.what;
        EXPECT_EQ(r.nightShifts, d(c.night)) << c.what;
    }
    SheetRow r;
    r.scheduled = r.scheduledAmount = d("22");
    applyTotals(r, items, {{"01", d("12")}, {"11", d("3")}});
    // One entry per column in the columns' order, with zero where the totals name no such item.
    EXPECT_EQ(r.items, (std::vector<Decimal>{d("12"), {}, d("3"), {}, {}}));
}

// A record as if read from a stored result; an id of 0 makes it one that was never stored.
static DayRecord day(int state, bool night, bool processed, qint64 id = 7)
{
    DayRecord d;
    d.dayState = state;
    d.nightShift = night;
    d.processed = processed;
    d.resultId = id;
    d.dayText = QStringLiteral("20240603");
    return d;
}

TEST(DayPaintRule, PaintAndSubmissionReadTheSameState)
{
    struct Case
    {
        DayRecord d;
        bool matchOnly;
        DayPaint paint;
        bool blocks;
    };
    // A state other than 0 wins over the night shift, which is painted only on an otherwise normal
    // day. Processing hides both, unless matchOnly asks for the state underneath. That changes the
    // paint alone: a processed day blocks no submission in either view.
    const Case cases[] = {
        {day(0, false, false), false, DayPaint::None, false},
        {day(0, true, false), false, DayPaint::NightShift, true},
        {day(0, true, true), false, DayPaint::Processed, false},
        {day(1, false, false), false, DayPaint::LateOrEarly, true},
        {day(1, false, true), false, DayPaint::Processed, false},
        {day(1, false, true), true, DayPaint::LateOrEarly, false},
        {day(2, true, false), false, DayPaint::Overtime, true},
        {day(3, false, false), false, DayPaint::NoPunch, true},
        {day(4, false, false), false, DayPaint::OnePunchMissing, true},
        {day(3, false, true, 0), false, DayPaint::NoPunch, false}, // never stored: painted by state, no block
    };
    for (const Case& c : cases) {
        EXPECT_EQ(paintOf(c.d, c.matchOnly), c.paint) << c.d.dayState << c.d.nightShift << c.d.processed;
        EXPECT_EQ(blocksSubmission(c.d), c.blocks) << c.d.dayState << c.d.nightShift << c.d.processed;
    }
}

TEST(BatchSelection, SameStateUnprocessedNotAfterTodayAndNotTheStartCell)
{
    SheetModel m;
    m.period = Period::of(QDate(2024, 6, 1), 0);
    for (int r = 0; r < 2; ++r) {
        SheetRow row;
        for (int d = 0; d < 4; ++d) {
            DayRecord x = day(1, false, false);
            // day() dates each record 3 June, so every cell gets the date of its own column; index
            // 0 is 1 June.
            x.dayText = m.period.day(d).toString(QStringLiteral("yyyyMMdd"));
            row.days.push_back(x);
        }
        m.rows.push_back(row);
    }
    // Row 1 now has one processed day and one day in another state; its first day still matches
    // the start cell.
    m.rows[1].days[1].processed = true;
    m.rows[1].days[2].dayState = 3;
    const QDate today(2024, 6, 3); // day index 2
    // Today itself still counts, so row 0 gives columns 1 and 2 but not 4 June. Row 1 gives only
    // column 0. The cells come row by row.
    EXPECT_EQ(sameStateCells(m, {0, 0}, today), (std::vector<CellRef>{{0, 1}, {0, 2}, {1, 0}}));
    EXPECT_FALSE(mayJoinBatch(m, {0, 0}, {0, 0}, today)); // the start cell itself
    EXPECT_FALSE(mayJoinBatch(m, {0, 0}, {0, 3}, today)); // after today
    EXPECT_FALSE(mayJoinBatch(m, {0, 0}, {1, 2}, today)); // another state
    EXPECT_TRUE(mayJoinBatch(m, {0, 0}, {1, 0}, today));
}

TEST(SheetNumbers, LeadingNumberAndPlainText)
{
    EXPECT_EQ(leadingNumber(QStringLiteral("21.5天")), 21.5);
    EXPECT_EQ(leadingNumber(QStringLiteral("")), 0);
    EXPECT_EQ(leadingNumber(QStringLiteral("是")), 0);
    EXPECT_EQ(plainNumber(19.5), QStringLiteral("19.5"));
    EXPECT_EQ(plainNumber(22), QStringLiteral("22"));
    // As doubles the sum is slightly more than 0.3; the text must not show that remainder.
    EXPECT_EQ(plainNumber(0.1 + 0.2), QStringLiteral("0.3"));
}

TEST(SheetNumbers, ALeadingNumberIsReadExactlyToFourPlaces)
{
    // The fifth decimal rounds: 0.33335 goes up to 0.3334, 0.33334 down to 0.3333. A double cannot
    // hold 0.33335 exactly, so reading through one could tip the result either way. Digits may be
    // missing on one side of the point, and text without a leading number gives 0.
    const struct
    {
        const char* text;
        const char* value;
    } cases[] = {
        {"7.5", "7.5"},        {"0.1", "0.1"},        {" 12 小时", "12"}, {".5", "0.5"}, {"-2.25", "-2.25"},
        {"0.33335", "0.3334"}, {"0.33334", "0.3333"}, {"", "0"},          {"abc", "0"},  {"3.", "3"}};
    for (const auto& c : cases)
        EXPECT_EQ(leadingDecimal(QString::fromUtf8(c.text)), d(c.value)) << c.text;
}
