// The per-person roster's pure rules: time checks, the following-days count, shifts chosen
// and compared, day colours and the continuation cycle.

#include "scheduling/calendar/ContinuationRules.h"
#include "scheduling/calendar/DepartmentShifts.h"
#include "scheduling/calendar/PersonRosterRules.h"
#include "scheduling/calendar/RosterDays.h"

#include <gtest/gtest.h>

using namespace q;
using namespace q::scheduling;

namespace {

// Builds a day as typed, cutting each time at the colon. A missing part becomes an empty text
// through value(), so "" and ":" can be passed without an index running out of range.
DaySetting working(const QString& onDate, const QString& on, const QString& offDate, const QString& off)
{
    DaySetting s;
    s.onDate = onDate;
    s.offDate = offDate;
    const QStringList a = on.split(QLatin1Char(':')), b = off.split(QLatin1Char(':'));
    s.onHour = a.value(0);
    s.onMinute = a.value(1);
    s.offHour = b.value(0);
    s.offMinute = b.value(1);
    return s;
}

// A typed day passes when both ends are real dates and times and the off moment is later than the
// on moment, date first and clock second. An empty refusal means it passes.
TEST(PersonRosterEngines, TypedTimesAreCheckedBeforeAnythingIsWritten)
{
    // The cases go from order to form. "9:5" and "09:05" are the same time and so are refused as
    // not later, while 20150230, a seven-digit date and a date with a blank after it are no dates
    // at all. The message names the end that is wrong.
    struct Case
    {
        const char *onDate, *on, *offDate, *off;
        QString refusal;
    } cases[] = {
        {"20150808", "08:00", "20150808", "17:00", {}},
        {"20150808", "22:00", "20150809", "06:00", {}}, // a night shift
        {"20150808", "08:00", "20150808", "08:00", kOnNotBeforeOff},
        {"20150808", "8:30", "20150808", "17:30", {}}, // compared as times, not as texts
        {"20150808", "17:00", "20150808", "8:0", kOnNotBeforeOff},
        {"20150808", "9:5", "20150808", "09:05", kOnNotBeforeOff},
        // a duty that ends on an earlier date than it begins, whatever its times
        {"20150808", "17:00", "20150807", "18:00", kOnNotBeforeOff},
        {"20240605", "08:00", "20240604", "17:00", kOnNotBeforeOff},
        {"20240605", "08:00", "20240604", "07:00", kOnNotBeforeOff},
        {"20240605", "08:00", "20240606", "07:00", {}}, // ends on a later date: passes
        {"20150808", "25:00", "20150808", "17:00", kOnTimeInvalid},
        {"20150808", "08:x0", "20150808", "17:00", kOnTimeInvalid},
        {"20150808", "08:00'); DELETE", "20150808", "17:00", kOnTimeInvalid},
        {"20150808", ":", "20150808", "17:00", kOnTimeInvalid},
        {"20150808", "08:00", "2015089", "17:00", kOffTimeInvalid},
        {"20150808", "08:00", "20150230", "17:00", kOffTimeInvalid},
        {"20150808", "08:00", "20150808", "17:60", kOffTimeInvalid},
        {"20150808", "08:00", "20150808 ", "17:00", kOffTimeInvalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkDayTimes(working(c.onDate, c.on, c.offDate, c.off)), c.refusal)
            << c.on << " " << c.offDate << " " << c.off;
    // A rest day has neither dates nor times; its flag alone lets the empty fields through.
    DaySetting rest = working("", "", "", "");
    rest.rest = true;
    EXPECT_EQ(checkDayTimes(rest), QString());
}

TEST(PersonRosterEngines, TimesAreHandedOnPaddedAsTheyAreStored)
{
    // Single digits are filled up to two, so "8:5" becomes 08:05 and "17:0" becomes 17:00. Stored
    // times are compared as texts elsewhere, which makes the padding matter.
    const DaySetting s = working("20150808", "8:5", "20150808", "17:0");
    EXPECT_EQ(s.onTime(), QStringLiteral("08:05"));
    EXPECT_EQ(s.offTime(), QStringLiteral("17:00"));
    EXPECT_EQ(working("20150808", "08:x0", "20150808", "17:00").onTime(), QStringLiteral("08:x0")); // refused
}

// Blanks in front and text behind the number are passed over, so " 7天" gives 7. A half goes to the
// even neighbour: 2.5 gives 2 and 3.5 gives 4. Text without a number counts as 0, and a negative
// number is handed on as it is.
TEST(PersonRosterEngines, FollowingDaysCountReadsTheLeadingNumberRoundedHalfToEven)
{
    const std::pair<const char*, int> cases[] = {{"0", 0}, {"3", 3}, {" 7天", 7}, {"2.5", 2}, {"3.5", 4},
                                                 {"", 0},  {"x", 0}, {"-2", -2},  {"00", 0}};
    for (const auto& [typed, n] : cases)
        EXPECT_EQ(followingDaysCount(QString::fromUtf8(typed)), n) << typed;
}

// The interval says only whether the shift ends on a later date: 1 and 2 both give the next day.
// The step crosses month and year ends, and an empty date stays empty.
TEST(PersonRosterEngines, AShiftChoiceMovesTheOffDateOneDayForAnyPositiveInterval)
{
    const std::tuple<const char*, int, const char*> cases[] = {
        {"20150808", 0, "20150808"}, {"20150808", 1, "20150809"}, {"20150808", 2, "20150809"},
        {"20151231", 1, "20160101"}, {"20150228", 1, "20150301"}, {"", 1, ""}};
    for (const auto& [on, days, off] : cases)
        EXPECT_EQ(offDateForShift(QString::fromLatin1(on), days), QString::fromLatin1(off))
            << on << " " << days;
}

TEST(PersonRosterEngines, ShiftLookupsTakeTheFirstShiftOfACodeAndCompareTimesAsTexts)
{
    // The first and third shifts share the code A but differ in name, times and colour, so each
    // lookup below shows which of the two it took.
    ShiftCatalogue c(3);
    c[0] = {0,
            QStringLiteral("A"),
            QStringLiteral("早班"),
            QStringLiteral("08:30"),
            QStringLiteral("17:00"),
            0,
            true,
            0xFF};
    c[1] = {7,
            QStringLiteral("N"),
            QStringLiteral("夜班"),
            QStringLiteral("22:00"),
            QStringLiteral("06:00"),
            1,
            false,
            0};
    c[2] = {0,
            QStringLiteral("A"),
            QStringLiteral("旧早班"),
            QStringLiteral("07:00"),
            QStringLiteral("15:00"),
            0,
            true,
            0xFF00};
    EXPECT_EQ(shiftText(c, QStringLiteral("A")), QStringLiteral("A 早班"));
    EXPECT_EQ(shiftText(c, QStringLiteral("X")), QString());
    EXPECT_EQ(shiftColour(c, QStringLiteral("A")), 0xFFu);
    EXPECT_FALSE(
        timesDifferFromShift(c, QStringLiteral("A 早班"), QStringLiteral("08:30"), QStringLiteral("17:00")));
    // "8:30" is the same clock time as the shift's 08:30 but another text, and so counts as
    // different.
    EXPECT_TRUE(
        timesDifferFromShift(c, QStringLiteral("A 早班"), QStringLiteral("8:30"), QStringLiteral("17:00")));
    EXPECT_TRUE(
        timesDifferFromShift(c, QStringLiteral("A 早班"), QStringLiteral("08:30"), QStringLiteral("17:30")));
    // A code that is not in the catalogue has no times to differ from, so the answer is false.
    EXPECT_FALSE(timesDifferFromShift(c, QStringLiteral("X 无此班"), QStringLiteral("01:00"),
                                      QStringLiteral("02:00")));
    // Code and name are each filled with blanks to six characters: N gets five and 夜班 four.
    EXPECT_EQ(c[1].pickEntry(), QStringLiteral("N     夜班    22:00-06:00"));
    // This code fills the six characters by itself, yet a blank must still follow it.
    c[1].code = QStringLiteral("NIGHT1");
    EXPECT_TRUE(c[1].pickEntry().startsWith(QStringLiteral("NIGHT1 "))); // the code stays apart
}

// A day without a row has colour 0. Otherwise byShift chooses between the shift's colour, with the
// plain one standing in for 0, and a colour taken from the dates, where a rest day gets 0.
TEST(PersonRosterEngines, DaysArePaintedByTheirDatesShiftColourAndRestFlag)
{
    auto day = [](qint64 id, const char* on, const char* off, int rest, quint32 colour) {
        RosterDay d;
        d.rowId = id;
        d.onTime = QString::fromLatin1(on);
        d.offTime = QString::fromLatin1(off);
        d.rest = rest;
        d.shiftColour = colour;
        return d;
    };
    // With full texts it is the date that decides: 08:00 to 17:00 on one date is plain, 22:00 to
    // 06:00 on the next date gets the later-end colour. Bare times have no date in front, which
    // turns the result round in the two cases that use them.
    struct Case
    {
        RosterDay d;
        bool byShift;
        quint32 colour;
    } cases[] = {
        {day(0, "", "", 0, 0), false, 0},
        {day(1, "20150808 08:00", "20150808 17:00", 0, 0), false, kPlainDayColour},
        {day(1, "20150808 22:00", "20150809 06:00", 0, 0), false, kLaterEndDayColour},
        {day(1, "08:00", "17:00", 0, 0), false, kLaterEndDayColour}, // bare times compare their clocks
        {day(1, "22:00", "06:00", 0, 0), false, kPlainDayColour},
        {day(1, "", "", 1, 0), false, 0},
        {day(1, "", "", 1, 0), true, kPlainDayColour},
        {day(1, "20150808 08:00", "20150808 17:00", 0, 0xFF), true, 0xFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dayColour(c.d, c.byShift), c.colour) << c.d.onTime.toStdString() << " rest " << c.d.rest;
}

// Seven days from 2015-08-28: a day shift on the 1st slot, a night shift on the 2nd, nothing on
// the 3rd; a colleague with a rest row on the 1st.
EmployeeRosterDays entry(const QString& staff)
{
    // The index in days is the distance from first, so 0 is 28 August and 6 is 3 September. Slots
    // not filled by a test keep row ID 0, which means the day has no row.
    EmployeeRosterDays e;
    e.staffNo = staff;
    e.first = QDate(2015, 8, 28);
    e.postStart = QDate(2015, 1, 1);
    e.days.resize(7);
    return e;
}

// Days after the stretch take their sources in turn from its start. Times move by the distance
// between source and target, so a shift over midnight keeps its length.
TEST(PersonRosterEngines, AContinuationRepeatsTheStretchCyclicallyToTheEndOfTheRange)
{
    EmployeeRosterDays e = entry(QStringLiteral("E1"));
    e.days[0] = {11,
                 QStringLiteral("20150828 08:00"),
                 QStringLiteral("20150828 17:00"),
                 QStringLiteral("A"),
                 0,
                 0,
                 QStringLiteral("T1"),
                 {}};
    e.days[1] = {
        12, QStringLiteral("20150829 22:00"), QStringLiteral("20150830 06:00"), QStringLiteral("N"), 0, 0, {},
        {}};
    // The target day 1 September already has a row. The write for it must therefore carry this ID,
    // while the days without a row are inserted with ID 0.
    e.days[4] = {15, QStringLiteral("20150901 09:00"), QStringLiteral("20150901 10:00"), {}, 0, 0, {}, {}};
    const std::vector<RosterWrite> w = continuationWrites(e, {}, 0, 2);
    ASSERT_EQ(w.size(), 4u); // days 3..6 take sources 0, 1, 2, 0
    EXPECT_EQ(w[0].day, QStringLiteral("20150831"));
    EXPECT_EQ(w[0].on->toString(), QStringLiteral("20150831 08:00"));
    EXPECT_EQ(w[0].team->toString(), QStringLiteral("T1"));
    EXPECT_EQ(w[0].rowId, 0);
    EXPECT_TRUE(w[0].mustBeAbsent);
    EXPECT_EQ(w[1].day, QStringLiteral("20150901"));
    EXPECT_EQ(w[1].rowId, 15);                                         // updated by its ID
    EXPECT_EQ(w[1].off->toString(), QStringLiteral("20150902 06:00")); // the night shift ends a day later
    // The source has no team, so the field is present and holds Null, which clears the column. A
    // field without a value means that the column is left alone.
    EXPECT_TRUE(w[1].team->isNull());
    EXPECT_EQ(w[2].rest, 1); // a day without a row repeats as a rest day
    EXPECT_TRUE(w[2].on->isNull());
    EXPECT_TRUE(w[2].shift.has_value() && w[2].shift->isNull());
    // Day 6 takes source 0 again, six days on: 28 August becomes 3 September.
    EXPECT_EQ(w[3].on->toString(), QStringLiteral("20150903 08:00"));
    EXPECT_TRUE(continuationWrites(e, {}, 5, 6).empty()); // the selected day is the last one
    // A stretch from day 5 to day 5 writes nothing either, though day 6 lies behind it.
    EXPECT_EQ(continuationWrites(e, {}, 5, 5).size(), 0u);
}

// Tells two kinds of rest apart: a source day with a rest row writes the rest flag and leaves the
// other columns out, a source day with no row writes them as Null.
TEST(PersonRosterEngines, ColleaguesRepeatTheirOwnDaysAndTheirRestRowsKeepTheirCodes)
{
    EmployeeRosterDays e = entry(QStringLiteral("E1")), c = entry(QStringLiteral("E2"));
    e.days[0] = {11, QStringLiteral("20150828 08:00"), QStringLiteral("20150828 17:00"), {}, 0, 0, {}, {}};
    c.days[0] = {21, {}, {}, {}, 0, 1, {}, {}};
    // A target with codes of its own: the rest copied onto it must leave A and T9 in place.
    c.days[2] = {23,
                 QStringLiteral("20150830 07:00"),
                 QStringLiteral("20150830 15:00"),
                 QStringLiteral("A"),
                 0,
                 1,
                 QStringLiteral("T9"),
                 {}};
    // The writes go day by day, E1 before E2, so day d of E2 is at 2 * (d - 2) + 1: day 2 is w[1]
    // and day 4 is w[5]. With a stretch of two days, even days repeat day 0 and odd days repeat
    // day 1.
    const std::vector<RosterWrite> w = continuationWrites(e, {&c}, 0, 1);
    ASSERT_EQ(w.size(), 10u);             // days 2..6, each for both
    const RosterWrite& restUpdate = w[1]; // day 2 of E2 from his rest day 0
    EXPECT_EQ(restUpdate.staffNo, QStringLiteral("E2"));
    EXPECT_EQ(restUpdate.rowId, 23);
    EXPECT_EQ(restUpdate.rest, 1);
    EXPECT_FALSE(restUpdate.shift.has_value()); // codes of the row stay
    EXPECT_FALSE(restUpdate.team.has_value());
    const RosterWrite& restInsert = w[5]; // day 4 of E2 from day 0
    EXPECT_EQ(restInsert.rowId, 0);
    EXPECT_FALSE(restInsert.on.has_value()); // only 工号, 日期 and 休假
    const RosterWrite& continuedRest = w[2]; // day 3 of E1 from his empty day 1
    EXPECT_EQ(continuedRest.rest, 1);
    EXPECT_TRUE(continuedRest.on.has_value() && continuedRest.on->isNull());
    EXPECT_TRUE(continuedRest.team.has_value());
}

// One typed setting is written to its own day and to the days following, both dates moving on by
// one each time, so a night shift goes on ending the morning after.
TEST(PersonRosterEngines, AFollowingDaysSaveMovesTheTimesAcrossTheMonthEnd)
{
    EmployeeRosterDays e = entry(QStringLiteral("E1")); // 28 Aug .. 3 Sep
    DaySetting s = working(QStringLiteral("20150830"), QStringLiteral("22:00"), QStringLiteral("20150831"),
                           QStringLiteral("06:00"));
    // A single blank is what stands for no team, and it must be stored as Null and not as a blank.
    s.teamText = QStringLiteral(" ");
    // Ten following days are asked for, but from 30 August the range has room for only four, which
    // makes five writes with the day itself.
    const std::vector<RosterWrite> w = daySaveWrites(e, 2, s, 10);
    ASSERT_EQ(w.size(), 5u); // stops at the last day of the range
    EXPECT_EQ(w[1].on->toString(), QStringLiteral("20150831 22:00"));
    EXPECT_EQ(w[1].off->toString(), QStringLiteral("20150901 06:00"));
    EXPECT_EQ(w[2].off->toString(), QStringLiteral("20150902 06:00"));
    EXPECT_TRUE(w[0].team->isNull()); // a day without a team writes Null
    EXPECT_TRUE(w[0].shift->isNull());
    // A negative count still saves the chosen day and nothing after it.
    EXPECT_EQ(daySaveWrites(e, 2, s, -3).size(), 1u);
}

} // namespace
