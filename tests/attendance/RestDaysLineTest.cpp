// A line's scheduled days on a roster: the standard month stands in for the roster only for a
// person the roster gives no working day in the period; a line that holds only rest days of its
// person's roster schedules none of them. Day and hour sheets count alike.

#include "SheetFixture.h"

#include "attendance/hoursheet/HourSheetRules.h"
#include "attendance/items/HourBasedRules.h"
#include "scheduling/calendar/PersonRosterRules.h"

using namespace q;
using namespace q::attendance;

namespace qt_test {

// June with its weekends and the holiday on the 10th (19 working days). E1 is rostered on the
// Mondays, Wednesdays and Fridays of June, resting on the other days, and his membership holds
// Tuesday 25 June alone (a working day of the calendar, a rest day of his roster); E2, on the
// type all June, has no roster. The parameter: the hour sheet (C1 posts kept by hours) or the
// day sheet.
class RestDaysLineTest : public SheetTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        juneCalendar();
        if (GetParam())
            ASSERT_EQ(saveHourPairs(db(), {{"D1", "C1"}}, QDate(2024, 1, 1), "0001"), QString());
        memberFrom("E1", "P1", QDate(2024, 6, 25), QDate(2024, 6, 25));
        memberFrom("E2", "P2", QDate(2024, 1, 1));
        std::vector<scheduling::RosterWrite> writes;
        for (QDate d = june; d.month() == 6; d = d.addDays(1)) {
            scheduling::RosterWrite w;
            w.staffNo = QStringLiteral("E1");
            w.day = d.toString(QStringLiteral("yyyyMMdd"));
            const bool works = d.dayOfWeek() == 1 || d.dayOfWeek() == 3 || d.dayOfWeek() == 5;
            w.rest = works ? 0 : 1;
            w.on = works ? QVariant(w.day + QStringLiteral(" 08:00")) : QVariant();
            w.off = works ? QVariant(w.day + QStringLiteral(" 17:00")) : QVariant();
            writes.push_back(w);
        }
        ASSERT_EQ(scheduling::writeRosterDays(db(), writes), QString());
    }
    // Each line's scheduled days by staff number, as the sheet made now counts them.
    std::map<QString, QString> scheduledDays()
    {
        std::map<QString, QString> out;
        if (GetParam()) {
            for (const HourSheetLine& l : newHourSheet(db(), group, june, 0).lines)
                out[l.staffNo] = l.workingDays;
        } else {
            for (const SheetRow& r : buildSheet(db(), {group, june, 0}).model.rows)
                out[r.staffNo] = r.scheduled.toString();
        }
        return out;
    }
};

TEST_P(RestDaysLineTest, ALineOfRestDaysOnlySchedulesNoneAndTheStandardMonthStandsInOnlyWithoutARoster)
{
    const std::map<QString, QString> days = scheduledDays();
    ASSERT_EQ(days.count("E1"), 1u);
    ASSERT_EQ(days.count("E2"), 1u);
    EXPECT_EQ(days.at("E1").toStdString(), "0");
    EXPECT_EQ(days.at("E2").toStdString(), "19");
}

INSTANTIATE_TEST_SUITE_P(DayAndHourSheets, RestDaysLineTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "HourSheet" : "DaySheet";
                         });

} // namespace qt_test
