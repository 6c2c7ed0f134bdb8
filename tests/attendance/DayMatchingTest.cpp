/*
 * Feeds roster days built in memory to the day matching functions, with no database behind them.
 * The first test completes roster times and hands the completed pair to the night shift check; the
 * second asks which days past the period a set of shifts reaches into; the third expects
 * evaluateDay to throw on a malformed time. Each test builds its own data, so they can run in any
 * order.
 */
#include "attendance/daysheet/DayMatching.h"

#include <gtest/gtest.h>

using namespace q;
using namespace q::attendance;

TEST(DayMatching, BareRosterTimesTakeTheRosterDayAndANightEndTheNextDay)
{
    // A bare off time earlier than a bare on time moves to the next day, across month and year
    // ends too: 22:00 to 06:00 on 20181231 ends on 20190101. After a dated on time it stays on the
    // roster day, so 20180605 20:00 with 08:00 ends at 20180605 08:00 and is no night shift.
    struct Case
    {
        const char *day, *on, *off, *wantOn, *wantOff;
        bool night;
    } cases[] = {
        {"20180605", "08:00", "17:00", "20180605 08:00", "20180605 17:00", false},
        {"20180605", "20:00", "08:00", "20180605 20:00", "20180606 08:00", true},
        {"20180630", "22:00", "06:00", "20180630 22:00", "20180701 06:00", true},
        {"20181231", " 22:00 ", "06:00", "20181231 22:00", "20190101 06:00", true},
        {"20180605", "20180605 20:00", "20180606 08:00", "20180605 20:00", "20180606 08:00", true},
        {"20180605", "20180605 20:00", "08:00", "20180605 20:00", "20180605 08:00", false},
        {"20180605", "", "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.day) + " " + c.on + "-" + c.off);
        const ScheduledTimes t = completeScheduledTimes(c.day, c.on, c.off);
        EXPECT_EQ(t.on.toStdString(), c.wantOn);
        EXPECT_EQ(t.off.toStdString(), c.wantOff);
        EXPECT_EQ(isNightShift(t.on, t.off), c.night);
    }
}

TEST(DayMatching, ARunAsksForTheDaysAfterThePeriodOnWhichItsNightShiftsEnd)
{
    EmployeeDays days(3);
    const char* schedules[][3] = {{"20180628", "22:00", "06:00"},
                                  {"20180629", "20180629 22:00", "20180630 06:00"},
                                  {"20180630", "20180630 22:00", "20180701 06:00"}};
    for (size_t i = 0; i < days.size(); ++i) {
        days[i].dayText = schedules[i][0];
        days[i].scheduledOn = schedules[i][1];
        days[i].scheduledOff = schedules[i][2];
    }
    // The first two nights end on 20180629 and 20180630, which are days of the list itself, so
    // only the third reaches past it.
    EXPECT_EQ(daysNeededAfterPeriod(days), std::vector<QString>{QStringLiteral("20180701")});
    days[2].scheduledOff = QStringLiteral("20180630 23:59");
    EXPECT_TRUE(daysNeededAfterPeriod(days).empty());
}

TEST(DayMatching, TimesThatAreNoDateAndTimeAreRefusedNamingTheValue)
{
    struct Case
    {
        // Each row spoils one value: a seven-digit date, hour 25, an unpadded actual time, 30
        // February.
        const char *on, *off, *actualOn;
    } cases[] = {
        {"2018060 08:00", "20180605 17:00", "2018-06-05 08:00"},
        {"20180605 25:00", "20180605 17:00", "2018-06-05 08:00"},
        {"20180605 08:00", "20180605 17:00", "2018-6-5 8:00"},
        {"20180605 08:00", "20180605 17:00", "2018-02-30 08:00"},
    };
    for (const Case& c : cases) {
        EmployeeDay d;
        d.dayText = QStringLiteral("20180605");
        d.scheduledOn = c.on;
        d.scheduledOff = c.off;
        d.actualOn = c.actualOn;
        try {
            evaluateDay(d, {}, QDate(2018, 6, 20));
            ADD_FAILURE() << "accepted " << c.on << " / " << c.actualOn;
        } catch (const DayDataError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.on)) ||
                        e.text().contains(QString::fromUtf8(c.actualOn)))
                << e.text().toStdString();
        }
    }
}
