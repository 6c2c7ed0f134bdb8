#include "Punches.h"
#include "SheetFixture.h"

#include "attendance/hoursheet/HourDayItemRules.h"
#include "attendance/hoursheet/HourSheetRules.h"
#include "scheduling/shifts/ShiftRules.h"

using namespace q;
using namespace q::attendance;

namespace qt_test {

// E1 (P1) and E2 (P2) on regular day shifts kept by hours in June's 19 working days; the punches
// of each show every working day but 4 June, which both missed entirely (10 June is a holiday).
class HourEntryAfterMatchTest : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        keptByHours("D1", "C1");
        memberFrom("E1", "P1", QDate(2024, 1, 1), {}, true);
        memberFrom("E2", "P2", QDate(2024, 1, 1), {}, true);
        juneCalendar();
        scheduling::saveDayShift(db(), {QTime(8, 0), QTime(17, 0)});
        for (int d = 1; d <= 30; ++d) {
            const QDate day(2024, 6, d);
            if (day.dayOfWeek() >= 6 || d == 10 || d == 4)
                continue;
            for (const char* staff : {"E1", "E2"}) {
                qt_test::importedPunches(db(), staff, {QDateTime(day, QTime(7, 55))});
                qt_test::importedPunches(db(), staff, {QDateTime(day, QTime(17, 5))});
            }
        }
    }
    // The stored sheet matched on its punches and stored again.
    void match(HourSheet& s)
    {
        const HourSheetPeriod p = hourSheetPeriodOf(db(), group, june, 0);
        std::vector<HourLineDays> days = hourScheduleDays(db(), s.lines, p);
        assignHourPunches(days, hourPunches(db(), {QStringLiteral("E1"), QStringLiteral("E2")}, p));
        matchHourSheet(db(), s, days, p);
        EXPECT_EQ(saveHourSheet(db(), s, saveCtx(), readHourSheet(db(), s.sheetId)->stamp).refusal, QString());
    }
    HourSaveContext saveCtx() const { return {QStringLiteral("D1"), QStringLiteral("王考勤")}; }
    // `hours` of 事假 on the day on line i, as the day panel enters them: stored, then on the
    // line's cell (a day the match left out kept out), and the line's days attended worked out
    // again.
    void enter(HourSheet& s, size_t i, const QDate& day, const char* hours)
    {
        HourSheetLine& l = s.lines[i];
        const HourDayItemResult r = saveHourDayItem(
            db(), hourEntry(s.sheetId, l.staffNo, l.postCode, day, QStringLiteral("01"), QString::fromLatin1(hours)));
        ASSERT_EQ(r.refusal, QString());
        keepDayLeftOut(l, s.items, day, {}, {}, QStringLiteral("01"), r.quantity);
        l.items[0] = plainNumber(leadingDecimal(l.items[0]) + r.quantity);
        l.figures.attendedDays = plainNumber(attendedDaysAfterDeductions(l, s.items));
    }
};

// A day entry after the match takes its own half day off the 18 days the punches showed: 4 June,
// which the match left out, stays out, also once the sheet is read back from the store. A whole
// day of 事假 on 4 June, entered before the match (E2) or after it (E1), is not taken off a
// second time. Before the match a line counts from its 19 working days, as it always did.
TEST_F(HourEntryAfterMatchTest, ADayEntryTakesItsLeaveOffTheDaysTheMatchCounted)
{
    const QDate third(2024, 6, 3), fourth(2024, 6, 4);
    HourSheet s = newHourSheet(db(), group, june, 0);
    ASSERT_EQ(saveHourSheet(db(), s, saveCtx(), {}).refusal, QString());
    ASSERT_EQ(s.lines.size(), 2u);
    ASSERT_EQ(s.lines[1].staffNo, QStringLiteral("E2"));
    HourSheetLine unmatched = s.lines[0];
    unmatched.items[0] = QStringLiteral("4");
    EXPECT_EQ(plainNumber(attendedDaysAfterDeductions(unmatched, s.items)), QStringLiteral("18.5"));
    enter(s, 1, fourth, "8");

    match(s);
    enter(s, 0, fourth, "8");
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.lines[i].figures.attendedDays, QStringLiteral("18"));
        enter(s, i, third, "4");
        EXPECT_EQ(s.lines[i].figures.attendedDays, QStringLiteral("17.5"));
    }
    ASSERT_EQ(saveHourSheet(db(), s, saveCtx(), readHourSheet(db(), s.sheetId)->stamp).refusal, QString());

    // The clerk opens the stored sheet again and makes E1's 3 June a whole day: 8 hours on 4
    // June and 8 on 3 June.
    HourSheet again = readHourSheet(db(), s.sheetId)->sheet;
    EXPECT_EQ(again.lines[0].figures.attendedDays, QStringLiteral("17.5"));
    again.lines[0].items[0] = QStringLiteral("16");
    EXPECT_EQ(plainNumber(attendedDaysAfterDeductions(again.lines[0], again.items)), QStringLiteral("17"));
}

} // namespace qt_test
