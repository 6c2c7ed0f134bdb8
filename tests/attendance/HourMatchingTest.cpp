/*
 * Checks the hour-sheet matching arithmetic on values built in memory, without a database. Punches
 * are first dealt out to the days of each line by assignHourPunches, matchHourLine then turns a
 * line's days into attended days, hours, nights and one mark per day, applyHourMatch writes those
 * counts into HourFigures, and mappedItemCells copies figures into item cells. Mostly each stage
 * gets hand-made input of its own, so a failure points at one stage; the test with an employee on
 * two lines runs dealing out and matching in sequence. Days are identified throughout by
 * "yyyyMMdd" keys.
 */
#include "attendance/hoursheet/HourMatching.h"

#include <gtest/gtest.h>

using namespace q;
using namespace q::attendance;

namespace {

// The key must be eight digits such as "20240310"; text that does not parse gives a null QDate,
// which would make the comparisons built on it meaningless.
QDate day(const char* key)
{
    return QDate::fromString(QString::fromLatin1(key), QStringLiteral("yyyyMMdd"));
}

// The planned times are kept as the text given, so a case can use "08:00", "08:00:00" or an empty
// string. The day counts as scheduled even when both times are empty.
HourDay scheduled(const char* key, const char* on, const char* off)
{
    HourDay d;
    d.dayKey = QString::fromLatin1(key);
    d.scheduled = true;
    d.planOn = QString::fromLatin1(on);
    d.planOff = QString::fromLatin1(off);
    return d;
}

// Only the key is set; a case for a day off relies on the defaults of HourDay for the schedule and
// the punches.
HourDay free(const char* key)
{
    HourDay d;
    d.dayKey = QString::fromLatin1(key);
    return d;
}

// Takes the day by value and returns the changed copy, so it can wrap scheduled() or free(). The
// count is independent of the two times: three punches still carry only the first and the last,
// and a single punch is passed with an empty last time.
HourDay punched(HourDay d, int count, const char* first, const char* last)
{
    d.punchCount = count;
    d.firstPunch = QString::fromLatin1(first);
    d.lastPunch = QString::fromLatin1(last);
    return d;
}

// The moment must read "yyyyMMdd HH:mm", without seconds; any other form gives an invalid
// QDateTime.
HourPunch punch(const char* staff, const char* when)
{
    return {QString::fromLatin1(staff),
            QDateTime::fromString(QString::fromLatin1(when), QStringLiteral("yyyyMMdd HH:mm"))};
}

} // namespace

// Cut-off 0 means the calendar month. Otherwise the period starts the day after the previous
// month's cut-off and ends on this month's: cut-off 25 for March 2024 gives 26 February to 25
// March, 4 + 25 = 29 days. With cut-off 30, February 2023 ends on the 28th, so March starts on the
// 1st. Which day of the month is passed in makes no difference.
TEST(HourMatching, ThePeriodRunsFromTheGlobalCutOffDayWithoutGapsOrOverlaps)
{
    struct Case
    {
        int cutoff;
        const char *month, *first, *last;
        int days;
    } cases[] = {
        {0, "20230215", "20230201", "20230228", 28},
        {0, "20240201", "20240201", "20240229", 29},
        {25, "20240310", "20240226", "20240325", 29},
        {25, "20230301", "20230226", "20230325", 28},
        {25, "20240115", "20231226", "20240125", 31},
        // A cut-off beyond a month's end stands for that month's last day.
        {30, "20230201", "20230131", "20230228", 29},
        {30, "20230301", "20230301", "20230330", 30},
        {31, "20240101", "20240101", "20240131", 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cutoff) + " " + c.month);
        const HourSheetPeriod p = hourSheetPeriod(c.cutoff, day(c.month));
        EXPECT_EQ(p.first, day(c.first));
        EXPECT_EQ(p.last, day(c.last));
        EXPECT_EQ(p.days(), c.days);
        // The keys must cover the period with both ends included, since the days of a line are
        // built from them.
        const QStringList keys = p.dayKeys();
        ASSERT_EQ(keys.size(), c.days);
        EXPECT_EQ(keys.front().toStdString(), c.first);
        EXPECT_EQ(keys.back().toStdString(), c.last);
    }
}

// The result is the off hour less the on hour, minutes ignored, plus 24 when the shift ends the
// next day. 08:30 to 17:00 passes 9, 10 and so on up to 17, which is 9 hours, and 20:00 to 08:00
// gives 8 - 20 + 24 = 12.
TEST(HourMatching, AShiftCountsTheHourBoundariesItPasses)
{
    struct Case
    {
        const char *on, *off;
        int hours;
    } cases[] = {
        {"08:00", "17:00", 9},
        {"08:30", "17:00", 9},
        {"08:00", "17:30", 9},
        {"20:00", "08:00", 12},
        {"22:00", "06:00", 8},
        {"", "", 0},
        // An end equal to the start is the same day's, not the next day's: no hour passes.
        {"08:00", "08:00", 0},
        {"20:00:00", "20:00", 0},
        // The setting windows' "HH:MM:SS" means the same as "HH:MM".
        {"08:00:00", "17:30:00", 9},
        {"20:00:00", "08:00:00", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.on) + "-" + c.off);
        EXPECT_EQ(wholeShiftHours(QString::fromLatin1(c.on), QString::fromLatin1(c.off)), c.hours);
    }
}

// Two or more punches make a day attended, but hours and a night are credited only when the first
// punch is not after the planned start and the last not before the planned end. A day at 08:01 on
// an 08:00 plan is thus attended with 0 hours. A single punch attends nothing, and a third punch
// marks the day irregular without costing its 9 hours.
TEST(HourMatching, EachKindOfDayCountsAndIsMarked)
{
    using M = HourDayMark;
    struct Case
    {
        const char* what;
        HourDay day;
        int attended, hours, nights;
        HourDayMark mark;
    } cases[] = {
        {"punctual", punched(scheduled("20240305", "08:00", "17:00"), 2, "07:55", "17:05"), 1, 9, 0, M::None},
        // Punches on the planned minutes themselves are punctual; one minute off is not.
        {"on the dot", punched(scheduled("20240305", "08:00", "17:00"), 2, "08:00", "17:00"), 1, 9, 0,
         M::None},
        {"a minute late", punched(scheduled("20240305", "08:00", "17:00"), 2, "08:01", "17:00"), 1, 0, 0,
         M::LateOrEarly},
        {"a minute early", punched(scheduled("20240305", "08:00", "17:00"), 2, "08:00", "16:59"), 1, 0, 0,
         M::LateOrEarly},
        {"night on the dot", punched(scheduled("20240305", "20:00", "08:00"), 2, "20:00", "08:00"), 1, 12, 1,
         M::None},
        {"late", punched(scheduled("20240305", "08:00", "17:00"), 2, "08:05", "17:10"), 1, 0, 0,
         M::LateOrEarly},
        {"early", punched(scheduled("20240305", "08:00", "17:00"), 2, "07:50", "16:59"), 1, 0, 0,
         M::LateOrEarly},
        {"one punch", punched(scheduled("20240305", "08:00", "17:00"), 1, "07:50", ""), 0, 0, 0,
         M::LateOrEarly},
        {"no punch", scheduled("20240305", "08:00", "17:00"), 0, 0, 0, M::Absent},
        {"three punches", punched(scheduled("20240305", "08:00", "17:00"), 3, "07:55", "17:05"), 1, 9, 0,
         M::Irregular},
        {"unscheduled punch", punched(free("20240305"), 2, "09:00", "18:00"), 0, 0, 0, M::Overtime},
        {"unscheduled, none", free("20240305"), 0, 0, 0, M::None},
        {"night", punched(scheduled("20240305", "20:00", "08:00"), 2, "19:50", "08:05"), 1, 12, 1, M::None},
        {"short night", punched(scheduled("20240305", "22:00", "06:00"), 2, "21:40", "06:10"), 1, 8, 1,
         M::None},
        {"late night", punched(scheduled("20240305", "20:00", "08:00"), 2, "20:10", "08:05"), 1, 0, 0,
         M::LateOrEarly},
        // A plan whose off time equals its on time is a day: punctual, no hour, no night.
        {"off equal to on", punched(scheduled("20240305", "08:00:00", "08:00"), 2, "07:50", "08:10"), 1, 0, 0,
         M::None},
        {"off equal to on, left early", punched(scheduled("20240305", "20:00", "20:00"), 2, "19:50", "19:59"),
         1, 0, 0, M::LateOrEarly},
        {"times with seconds", punched(scheduled("20240305", "08:00:00", "17:00:00"), 2, "08:00", "17:00"), 1,
         9, 0, M::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The line has one day and no processed days, so the totals are that day's own and the
        // mark comes from its punches alone.
        const HourLineMatch m = matchHourLine({c.day}, {});
        EXPECT_EQ(m.attendedDays, c.attended);
        EXPECT_EQ(m.hours, c.hours);
        EXPECT_EQ(m.nights, c.nights);
        EXPECT_EQ(m.marks.at(0), c.mark);
        // A line is listed as soon as one of its days carries a mark; with a single day the two
        // must agree.
        EXPECT_EQ(m.listed(), c.mark != M::None);
    }
}

// 22 punctual days of 9 hours give 198 hours, and 198 - 174 statutory hours leave 24 of overtime.
// With no nights, all 22 days are lunch days.
TEST(HourMatching, ARegularMonthGivesItsFiguresAndNoDayRow)
{
    std::vector<HourDay> days;
    const HourSheetPeriod p = hourSheetPeriod(0, day("20240301"));
    int working = 0;
    for (const QString& key : p.dayKeys()) {
        const QByteArray k = key.toLatin1();
        if (working < 22 && QDate::fromString(key, QStringLiteral("yyyyMMdd")).dayOfWeek() <= 5) {
            days.push_back(punched(scheduled(k.constData(), "08:00", "17:00"), 2, "07:55", "17:05"));
            ++working;
        } else {
            days.push_back(free(k.constData()));
        }
    }
    ASSERT_EQ(working, 21); // March 2024 has 21 weekdays: add a worked Saturday
    // The period starts on the 1st, so index 1 is 2 March, a Saturday that the loop entered as
    // free. Replacing it brings the worked days from 21 to 22.
    days[1] = punched(scheduled("20240302", "08:00", "17:00"), 2, "07:55", "17:05");

    const HourLineMatch m = matchHourLine(days, {});
    EXPECT_FALSE(m.listed());
    HourFigures f;
    f.statutory = QStringLiteral("174");
    applyHourMatch(f, m);
    EXPECT_EQ(f.attendedDays, QStringLiteral("22"));
    EXPECT_EQ(f.actualHours, QStringLiteral("198"));
    // A count of zero shows as empty text, not as "0".
    EXPECT_EQ(f.nights, QString());
    EXPECT_EQ(f.overtime, QStringLiteral("24"));
    EXPECT_EQ(f.lunchDays, QStringLiteral("22"));
}

// Overtime is written when the hours exceed the statutory 174, as in 180 - 174 = 6; with 160 hours
// the earlier "7" stays. Lunch days are attended days less nights, 10 - 4 = 6, and the earlier "5"
// stays when nothing was attended. A value already in these two cells therefore survives a match
// that has nothing to put there.
TEST(HourMatching, OvertimeAndLunchDaysKeepTheirTextWhenTheirConditionFails)
{
    struct Case
    {
        const char* what;
        int attended, hours, nights;
        const char *overtime, *lunch;
    } cases[] = {
        {"hours below statutory", 20, 160, 0, "7", "20"},
        {"nothing attended", 0, 0, 0, "7", "5"},
        {"nights are no lunch days", 10, 180, 4, "6", "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HourFigures f;
        f.statutory = QStringLiteral("174");
        f.overtime = QStringLiteral("7");
        f.lunchDays = QStringLiteral("5");
        // The match is filled by hand so that days, hours and nights can be varied independently
        // of any shift.
        HourLineMatch m;
        m.attendedDays = c.attended;
        m.hours = c.hours;
        m.nights = c.nights;
        applyHourMatch(f, m);
        EXPECT_EQ(f.overtime.toStdString(), c.overtime);
        EXPECT_EQ(f.lunchDays.toStdString(), c.lunch);
        EXPECT_EQ(f.attendedDays, c.attended ? QString::number(c.attended) : QString());
    }
}

// The days are judged in order. The first is punctual and comes before any trouble, so it stays
// unmarked although it is processed. The second is late, which lists the line, and shows as
// processed instead of late. The third is punctual but follows a listed day, so it shows as
// processed too. Changing the order of the days would change the marks.
TEST(HourMatching, AStoredDayResultShowsAsProcessedOnceTheLineIsListed)
{
    const std::vector<HourDay> days = {
        punched(scheduled("20240301", "08:00", "17:00"), 2, "07:55", "17:05"), // fine, processed
        punched(scheduled("20240302", "08:00", "17:00"), 2, "08:20", "17:05"), // late, processed
        punched(scheduled("20240303", "08:00", "17:00"), 2, "07:55", "17:05"), // fine, processed
    };
    const HourLineMatch m = matchHourLine(days, {"20240301", "20240302", "20240303"});
    using M = HourDayMark;
    EXPECT_EQ(m.marks, (std::vector<HourDayMark>{M::None, M::Processed, M::Processed}));
}

// A plan whose off time is earlier than its on time runs into the next morning, so the punch of 11
// March 08:03 closes the night of 10 March and leaves the 11th without it. Between two nights in a
// row, 08:03 goes to the earlier one and 19:52 opens the later. First and last follow the time of
// the punches, not their order in the list: the first case gives the morning punch first.
TEST(HourMatching, PunchesGoToTheirDaysAndANightsMorningPunchToTheDayBefore)
{
    struct Case
    {
        const char* what;
        std::vector<HourDay> days;
        std::vector<HourPunch> punches;
        // per day: count, first, last
        std::vector<std::tuple<int, const char*, const char*>> want;
    } cases[] = {
        {"night joined",
         {scheduled("20240310", "20:00", "08:00"), scheduled("20240311", "", "")},
         {punch("A1", "20240311 08:03"), punch("A1", "20240310 19:55")},
         {{2, "19:55", "08:03"}, {0, "", ""}}},
        {"night over the month's end",
         {scheduled("20240131", "20:00", "08:00"), free("20240201")},
         {punch("A1", "20240131 19:58"), punch("A1", "20240201 08:01")},
         {{2, "19:58", "08:01"}, {0, "", ""}}},
        {"two nights in a row",
         {scheduled("20240310", "20:00", "08:00"), scheduled("20240311", "20:00", "08:00"), free("20240312")},
         {punch("A1", "20240310 19:55"), punch("A1", "20240311 08:03"), punch("A1", "20240311 19:52"),
          punch("A1", "20240312 08:05")},
         {{2, "19:55", "08:03"}, {2, "19:52", "08:05"}, {0, "", ""}}},
        {"day shift after a day off is not joined",
         {free("20240310"), scheduled("20240311", "08:00", "17:00")},
         {punch("A1", "20240310 09:00"), punch("A1", "20240310 17:00"), punch("A1", "20240311 07:58")},
         {{2, "09:00", "17:00"}, {1, "07:58", ""}}},
        {"off equal to on is a day: the next morning's punch opens its own day",
         {scheduled("20240310", "08:00", "08:00"), free("20240311")},
         {punch("A1", "20240310 07:50"), punch("A1", "20240310 08:10"), punch("A1", "20240311 07:00")},
         {{2, "07:50", "08:10"}, {1, "07:00", ""}}},
        {"three punches",
         {scheduled("20240310", "08:00", "17:00")},
         {punch("A1", "20240310 07:58"), punch("A1", "20240310 12:01"), punch("A1", "20240310 17:32")},
         {{3, "07:58", "17:32"}}},
        {"others and days outside dropped",
         {scheduled("20240310", "08:00", "17:00")},
         {punch("C900", "20240310 07:58"), punch("A1", "20240309 07:58"), punch("A1", "20240310 07:59")},
         {{1, "07:59", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The punches are written into the lines in place, so each case starts from a fresh line
        // for A1; punches of C900 find no line and are dropped.
        std::vector<HourLineDays> lines = {{QStringLiteral("A1"), c.days}};
        assignHourPunches(lines, c.punches);
        // Must stop the test on a mismatch, because the loop below indexes both vectors by the
        // expected size.
        ASSERT_EQ(lines[0].days.size(), c.want.size());
        for (size_t k = 0; k < c.want.size(); ++k) {
            SCOPED_TRACE(k);
            const HourDay& d = lines[0].days[k];
            EXPECT_EQ(d.punchCount, std::get<0>(c.want[k]));
            EXPECT_EQ(d.firstPunch.toStdString(), std::get<1>(c.want[k]));
            EXPECT_EQ(d.lastPunch.toStdString(), std::get<2>(c.want[k]));
        }
    }
}

// A1 has two lines. The 10th goes to the first and the night of the 11th to the third, because
// those schedule them. On 12 March the 08:02 punch still belongs to that night, while 18:00 falls
// on a day neither schedules and goes to A1's first line. B2's punch stays on his own line.
TEST(HourMatching, AnEmployeeOnTwoLinesGetsEachDayOnTheLineThatSchedulesIt)
{
    std::vector<HourLineDays> lines = {
        {QStringLiteral("A1"), {scheduled("20240310", "08:00", "17:00"), free("20240311"), free("20240312")}},
        {QStringLiteral("B2"), {scheduled("20240310", "08:00", "17:00"), free("20240311"), free("20240312")}},
        {QStringLiteral("A1"), {free("20240310"), scheduled("20240311", "20:00", "08:00"), free("20240312")}},
    };
    assignHourPunches(lines, {punch("A1", "20240310 07:55"), punch("A1", "20240310 17:05"),
                              punch("A1", "20240311 19:55"), punch("A1", "20240312 08:02"),
                              punch("B2", "20240310 07:50"), punch("A1", "20240312 18:00")});
    auto counts = [](const HourLineDays& l) {
        std::vector<int> n;
        for (const HourDay& d : l.days)
            n.push_back(d.punchCount);
        return n;
    };
    EXPECT_EQ(counts(lines[0]), (std::vector<int>{2, 0, 1})); // a day neither schedules: first line
    EXPECT_EQ(counts(lines[1]), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(counts(lines[2]), (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(lines[2].days[1].lastPunch, QStringLiteral("08:02"));

    // Matched, each line shows only its own posts' days.
    EXPECT_FALSE(matchHourLine(lines[2].days, {}).listed());
    // The night 19:55 to 08:02 is punctual on a 20:00 to 08:00 plan, and the other two days of
    // this line received no punches, so nothing is marked and one night counts.
    EXPECT_EQ(matchHourLine(lines[2].days, {}).nights, 1);
}

// Of two lines of one employee, a day the first does not hold is kept by the second, which holds
// it, though neither schedules it; a day both hold and neither schedules, by the first.
TEST(HourMatching, ADayIsKeptOnlyByALineThatHoldsIt)
{
    // The result is indexed by line, then by day. The second line is copied before any day is
    // marked held, so the flags set below are the only difference between the two.
    HourLineDays first{QStringLiteral("E1"), {free("20240601"), free("20240602")}};
    HourLineDays second = first;
    first.days[0].held = true;
    second.days[0].held = true;
    second.days[1].held = true;
    const std::vector<std::vector<bool>> keeps = hourDayKeepers({first, second});
    ASSERT_EQ(keeps.size(), 2u);
    EXPECT_EQ(keeps[0], (std::vector<bool>{true, false}));
    // The second line also holds 1 June but does not keep it: a day has one keeper, so it cannot
    // be counted on both lines.
    EXPECT_EQ(keeps[1], (std::vector<bool>{false, true}));
}

// The mapping leads from the name of a figure to the code of an item. A name that matches no
// figure, here the one mapped to "09", yields no entry at all, unlike an empty figure; comparing
// the whole map proves that absence.
TEST(HourMatching, MappedFiguresFillTheirItemCells)
{
    HourFigures f;
    f.attendedDays = QStringLiteral("20");
    f.overtime = QString();
    f.lunchDays = QStringLiteral("18");
    const std::map<QString, QString> mapping = {
        {QStringLiteral("实际出勤天数"), QStringLiteral("01")},
        {QStringLiteral("平时加班小时"), QStringLiteral("05")},
        {QStringLiteral("午餐补贴天数"), QStringLiteral("07")},
        {QStringLiteral("不存在的项目"), QStringLiteral("09")},
    };
    const std::map<QString, QString> want = {
        {QStringLiteral("01"), QStringLiteral("20")},
        {QStringLiteral("05"), QString()}, // an empty figure empties its cell
        {QStringLiteral("07"), QStringLiteral("18")},
    };
    EXPECT_EQ(mappedItemCells(f, mapping), want);
}
