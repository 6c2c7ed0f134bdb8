#include "SheetFixture.h"

#include "attendance/hoursheet/HourDayItemRules.h"
#include "attendance/hoursheet/HourSheetRules.h"
#include "scheduling/shifts/ShiftRules.h"

using namespace q;
using namespace q::attendance;

namespace qt_test {

// E1 alone on a regular day shift kept by hours (P1) in June's 19 working days; his punches show
// every working day but 4 June, which he missed entirely (10 June is a holiday).
class HourEntryAfterMatchTest : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        sql("INSERT INTO 工时考勤设置 (职能部门编号, 岗位类别编号) VALUES ('D1', 'C1')");
        memberFrom("E1", "P1", QDate(2024, 1, 1), {}, true);
        juneCalendar();
        scheduling::saveDayShift(db(), {QTime(8, 0), QTime(17, 0)});
        for (int d = 1; d <= 30; ++d) {
            const QDate day(2024, 6, d);
            if (day.dayOfWeek() >= 6 || d == 10 || d == 4)
                continue;
            sql("INSERT INTO 考勤机数据 (CodeNo, 时间) VALUES ('E1', ?)", {QDateTime(day, QTime(7, 55))});
            sql("INSERT INTO 考勤机数据 (CodeNo, 时间) VALUES ('E1', ?)", {QDateTime(day, QTime(17, 5))});
        }
    }
    // The stored sheet matched on its punches and stored again.
    void match(HourSheet& s)
    {
        const HourSheetPeriod p = hourSheetPeriodOf(db(), group, june, 0);
        std::vector<HourLineDays> days = hourScheduleDays(db(), s.lines, p);
        assignHourPunches(days, hourPunches(db(), {QStringLiteral("E1")}, p));
        matchHourSheet(db(), s, days, p);
        EXPECT_EQ(saveHourSheet(db(), s, saveCtx(), readHourSheet(db(), s.sheetId)->stamp).refusal, QString());
    }
    HourSaveContext saveCtx() const { return {QStringLiteral("D1"), QStringLiteral("王考勤")}; }
    // 4 hours of 事假 on 3 June, as the day panel enters them: stored, then on the line's cell.
    void enterHalfADay(HourSheet& s)
    {
        const HourDayItemResult r = saveHourDayItem(
            db(), hourEntry(s.sheetId, QStringLiteral("E1"), QStringLiteral("P1"), QDate(2024, 6, 3),
                            QStringLiteral("01"), QStringLiteral("4")));
        ASSERT_EQ(r.refusal, QString());
        s.lines[0].items[0] = plainNumber(leadingDecimal(s.lines[0].items[0]) + r.quantity);
    }
};

// A day entry after the match takes its own half day off the 18 days the punches showed: 4
// June, which the match left out, stays out, also once the sheet is read back from the store.
// Before the match the line counts from its 19 working days, as it always did.
TEST_F(HourEntryAfterMatchTest, ADayEntryTakesItsLeaveOffTheDaysTheMatchCounted)
{
    HourSheet s = newHourSheet(db(), group, june, 0);
    ASSERT_EQ(saveHourSheet(db(), s, saveCtx(), {}).refusal, QString());
    ASSERT_EQ(s.lines.size(), 1u);
    HourSheetLine unmatched = s.lines[0];
    unmatched.items[0] = QStringLiteral("4");
    EXPECT_EQ(plainNumber(attendedDaysAfterDeductions(unmatched, s.items)), QStringLiteral("18.5"));

    match(s);
    ASSERT_EQ(s.lines[0].figures.attendedDays, QStringLiteral("18"));
    enterHalfADay(s);
    s.lines[0].figures.attendedDays = plainNumber(attendedDaysAfterDeductions(s.lines[0], s.items));
    EXPECT_EQ(s.lines[0].figures.attendedDays, QStringLiteral("17.5"));
    ASSERT_EQ(saveHourSheet(db(), s, saveCtx(), readHourSheet(db(), s.sheetId)->stamp).refusal, QString());

    // The clerk opens the stored sheet again and changes the entry to a whole day.
    HourSheet again = readHourSheet(db(), s.sheetId)->sheet;
    EXPECT_EQ(again.lines[0].figures.attendedDays, QStringLiteral("17.5"));
    again.lines[0].items[0] = QStringLiteral("8");
    EXPECT_EQ(plainNumber(attendedDaysAfterDeductions(again.lines[0], again.items)), QStringLiteral("17"));
}

} // namespace qt_test
