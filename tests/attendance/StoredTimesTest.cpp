// Times of day as the setting windows and the roster calendar store them, read by the sheets:
// each time is written through its writer's own rules (the regular day shift's, the shift
// definitions', the per-person calendar's), then a sheet is built and matched.

#include "SheetFixture.h"

#include "attendance/hoursheet/HourSheetRules.h"
#include "core/Dates.h"
#include "scheduling/calendar/DepartmentShifts.h"
#include "scheduling/calendar/PersonRosterRules.h"
#include "scheduling/calendar/RosterDays.h"
#include "scheduling/shifts/ShiftRules.h"

using namespace q;
using namespace q::attendance;
using namespace q::scheduling;

namespace qt_test {

namespace {

const PunchTolerances kNoTolerance = PunchTolerances::fromStored(0, 0, 0, 0);
const QDate kToday(2024, 7, 1); // "today": every day of June is matched

class StoredTimesTest : public SheetTest
{
protected:
    QString text(const QString& statement, const std::vector<QVariant>& params = {})
    {
        return db().scalar(statement, params).toString();
    }
    void punches(const QString& staff, const QDate& day, std::initializer_list<QTime> times)
    {
        for (const QTime& t : times)
            sql("INSERT INTO 考勤机数据 (CodeNo, 时间, 是否工号) VALUES (?, ?, 1)",
                {staff, QDateTime(day, t)});
    }
    // What the per-person calendar saves for a day of `staff` with the panel filled from the
    // shift `code` as the calendar offers it (a working day), or a rest day when code is empty.
    void calendarDay(const QString& staff, const QDate& day, const QString& code)
    {
        if (count("SELECT COUNT(*) FROM 岗位类别 WHERE 岗位类别编号 = 'C1'") == 0)
            postCategory("C1", "生产");
        const auto entries =
            loadRosterDays(db(), {QStringLiteral("D1"), {QStringLiteral("C1")}, june, QDate(2024, 6, 30)});
        const auto e = std::find_if(entries.begin(), entries.end(),
                                    [&](const EmployeeRosterDays& x) { return x.staffNo == staff; });
        ASSERT_NE(e, entries.end());
        DaySetting s;
        if (code.isEmpty()) {
            s.rest = true;
        } else {
            const ShiftCatalogue offered = loadDepartmentShifts(db(), QStringLiteral("D1"));
            const OfferedShift* shift = findShift(offered, code);
            ASSERT_NE(shift, nullptr);
            s.onDate = dayKey(day);
            s.offDate = offDateForShift(s.onDate, shift->days);
            s.onHour = shift->on.section(u':', 0, 0);
            s.onMinute = shift->on.section(u':', 1, 1);
            s.offHour = shift->off.section(u':', 0, 0);
            s.offMinute = shift->off.section(u':', 1, 1);
            s.shiftText = shiftText(offered, code);
            ASSERT_EQ(checkDayTimes(s), QString());
        }
        ASSERT_EQ(writeRosterDays(db(), daySaveWrites(*e, int(june.daysTo(day)), s, 0)), QString());
    }
    // A shift as the 班次设置 window hands it to its rules.
    ShiftForm shift(const QString& code, const QString& name, const QTime& on, const QTime& off,
                    const QString& dayOffset)
    {
        return {code,
                name,
                on,
                off,
                dayOffset,
                QStringLiteral("1"),
                kButtonFaceColour,
                QDateTime(june, QTime(0, 0))};
    }
    const DayRecord& dayOf(const SheetModel& m, const QString& staff, int dayOfJune)
    {
        for (const SheetRow& r : m.rows)
            if (r.staffNo == staff)
                return r.days.at(size_t(dayOfJune - 1));
        ADD_FAILURE() << "no row of " << staff.toStdString();
        return m.rows.front().days.front();
    }
};

} // namespace

// The regular day shift as its window stores it ("08:30:00"), for a regular day-shift member
// and for a member without roster; a night shift saved in 班次设置 ("20:00:00" to "08:00:00")
// and put on a day by the per-person calendar. 全部匹配 matches them all against those times.
TEST_F(StoredTimesTest, TimesSavedByTheSettingWindowsAreMatchedByTheDaySheet)
{
    juneCalendar();
    saveDayShift(db(), {QTime(8, 30), QTime(17, 0)});
    ASSERT_EQ(text("SELECT 上班时间 FROM 常日班上下班时间设置"), QStringLiteral("08:30:00"));
    ShiftForm night = shift("N1", "夜班", QTime(20, 0), QTime(8, 0), "1");
    ASSERT_EQ(saveShift(db(), night, std::nullopt).refusal, QString());
    ASSERT_EQ(text("SELECT 下班时间 FROM 班次设置"), QStringLiteral("08:00:00"));
    holds("P2", "E2", true);
    calendarDay("E2", QDate(2024, 6, 4), QStringLiteral("N1"));
    memberFrom("E1", "P1", QDate(2024, 1, 1), {}, true); // regular day shift
    memberFrom("E0", "P0", QDate(2024, 1, 1));           // no roster: the regular day shift too
    memberFrom("E2", "P2", QDate(2024, 1, 1));           // rostered

    const QDate monday(2024, 6, 3), tuesday(2024, 6, 4), saturday(2024, 6, 1);
    punches("E1", monday, {QTime(8, 20), QTime(17, 10)});
    punches("E0", monday, {QTime(8, 31), QTime(17, 0)});
    punches("E1", saturday, {QTime(9, 0), QTime(12, 0)});
    punches("E2", tuesday, {QTime(19, 50)});
    punches("E2", tuesday.addDays(1), {QTime(8, 10)});

    SheetModel m = build().model;
    ASSERT_TRUE(saveSheet(db(), m, ctx(), {}).refusal.isEmpty());
    int matched = 0;
    ASSERT_NO_THROW(matched = runMatching(db(), m, MatchScope::All, kNoTolerance, kToday));
    EXPECT_EQ(matched, 3 * 30);

    const DayRecord& e1 = dayOf(m, "E1", 3);
    EXPECT_EQ(e1.scheduledOn, QStringLiteral("20240603 08:30"));
    EXPECT_EQ(e1.scheduledOff, QStringLiteral("20240603 17:00"));
    EXPECT_EQ(e1.dayState, kDayOvertime);
    EXPECT_EQ(e1.overtimeType, kOvertimeWeekday);
    EXPECT_EQ(e1.overtimeHours, dec(0.33)); // 10 minutes early, 10 minutes late
    EXPECT_EQ(text("SELECT 上班时间 FROM 考勤机数据匹配信息 WHERE ID = ?", {e1.resultId}),
              QStringLiteral("20240603 08:30"))
        << "the stored result carries the completed time";
    EXPECT_EQ(dayOf(m, "E1", 1).overtimeType, kOvertimeRestDay) << "Saturday is a rest day";
    EXPECT_EQ(dayOf(m, "E1", 4).dayState, kDayNoPunch);

    const DayRecord& e0 = dayOf(m, "E0", 3);
    EXPECT_EQ(e0.scheduledOn, QStringLiteral("20240603 08:30"));
    EXPECT_EQ(e0.dayState, kDayLateOrEarly) << "one minute late against 08:30";

    const DayRecord& e2 = dayOf(m, "E2", 4);
    EXPECT_EQ(e2.scheduledOn, QStringLiteral("20240604 20:00"));
    EXPECT_EQ(e2.scheduledOff, QStringLiteral("20240605 08:00"));
    EXPECT_TRUE(e2.nightShift);
    EXPECT_EQ(e2.actualOn, QStringLiteral("2024-06-04 19:50"));
    EXPECT_EQ(e2.actualOff, QStringLiteral("2024-06-05 08:10"));
    EXPECT_EQ(e2.overtimeHours, dec(0.33));
    EXPECT_TRUE(dayOf(m, "E2", 3).scheduledOn.isEmpty()) << "a rostered member's day without roster";
}

// A new database: nothing saved in 常日班上下班时间设置, whose window shows 08:00 to 17:00. A
// regular day-shift member's weekday is matched against those times, never taken for a day
// without schedule (rest-day overtime of the whole day).
TEST_F(StoredTimesTest, ANewDatabaseMatchesARegularWeekdayAgainstTheTimesTheWindowShows)
{
    const auto shown = readDayShift(db());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->start, QTime(8, 0));
    EXPECT_EQ(shown->end, QTime(17, 0));
    memberFrom("E1", "P1", QDate(2024, 1, 1), {}, true);
    punches("E1", QDate(2024, 6, 3), {QTime(7, 55), QTime(17, 35)});
    SheetModel m = build().model;
    ASSERT_TRUE(saveSheet(db(), m, ctx(), {}).refusal.isEmpty());
    runMatching(db(), m, MatchScope::All, kNoTolerance, kToday);
    const DayRecord& d = dayOf(m, "E1", 3);
    EXPECT_EQ(d.scheduledOn, QStringLiteral("20240603 08:00"));
    EXPECT_EQ(d.overtimeType, kOvertimeWeekday);
    EXPECT_EQ(d.overtimeHours, dec(0.67));
}

// The hour sheet reads the same stored times: the regular day shift as its window stores it and
// a calendar roster of working and rest days. Only working days are counted and planned.
TEST_F(StoredTimesTest, TheHourSheetPlansTheSavedTimesOnWorkingDaysOnly)
{
    juneCalendar(); // 19 working days
    keptByHours("D1", "C1");
    saveDayShift(db(), {QTime(8, 0), QTime(17, 0)});
    ShiftForm day = shift("D8", "白班", QTime(8, 0), QTime(17, 30), "0");
    ASSERT_EQ(saveShift(db(), day, std::nullopt).refusal, QString());
    holds("P2", "E2", true);
    for (int d : {3, 4})
        calendarDay("E2", QDate(2024, 6, d), QStringLiteral("D8"));
    for (int d : {5, 8})
        calendarDay("E2", QDate(2024, 6, d), QString()); // rest days: 休假 = 1, no times
    ASSERT_EQ(count("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E2' AND 休假 = 1"), 2);
    memberFrom("E1", "P1", QDate(2024, 1, 1), {}, true);
    memberFrom("E2", "P2", QDate(2024, 1, 1));

    const HourSheet s = newHourSheet(db(), group, june, 0);
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.lines[0].staffNo, QStringLiteral("E1"));
    EXPECT_EQ(s.lines[0].workingDays, QStringLiteral("19"));
    EXPECT_EQ(s.lines[1].staffNo, QStringLiteral("E2"));
    EXPECT_EQ(s.lines[1].workingDays, QStringLiteral("2")) << "two working days, the rest days left out";

    const HourSheetPeriod p = hourSheetPeriod(0, june);
    std::vector<HourLineDays> days = hourScheduleDays(db(), s.lines, p);
    const HourDay& regular = days[0].days[2]; // 3 June
    EXPECT_TRUE(regular.scheduled);
    EXPECT_EQ(regular.planOn, QStringLiteral("08:00"));
    EXPECT_EQ(regular.planOff, QStringLiteral("17:00"));
    const HourDay& rostered = days[1].days[2];
    EXPECT_TRUE(rostered.scheduled);
    EXPECT_EQ(rostered.planOn, QStringLiteral("08:00"));
    EXPECT_EQ(rostered.planOff, QStringLiteral("17:30"));
    EXPECT_FALSE(days[1].days[4].scheduled) << "a weekday kept as a rest day";
    EXPECT_EQ(
        std::count_if(days[1].days.begin(), days[1].days.end(), [](const HourDay& d) { return d.scheduled; }),
        2);

    punches("E1", QDate(2024, 6, 3), {QTime(7, 55), QTime(17, 5)});
    punches("E2", QDate(2024, 6, 3), {QTime(7, 58), QTime(17, 31)});
    punches("E2", QDate(2024, 6, 5), {QTime(9, 0), QTime(12, 0)});
    assignHourPunches(days, hourPunches(db(), {QStringLiteral("E1"), QStringLiteral("E2")}, p));
    const HourLineMatch e1 = matchHourLine(days[0].days, {});
    EXPECT_EQ(e1.attendedDays, 1);
    EXPECT_EQ(e1.hours, 9);
    const HourLineMatch e2 = matchHourLine(days[1].days, {});
    EXPECT_EQ(e2.attendedDays, 1);
    EXPECT_EQ(e2.hours, 9);
    EXPECT_EQ(e2.marks[3], HourDayMark::Absent) << "4 June is planned and was not punched";
    EXPECT_EQ(e2.marks[4], HourDayMark::Overtime) << "a punched rest day is no absent working day";
}

// The day sheet and the hour sheet plan a regular day-shift member by the same row of
// 常日班上下班时间设置: the one in force, though a row that has ended comes first; when every row
// has ended, the one that ended last.
TEST_F(StoredTimesTest, BothSheetsPlanTheRegularShiftInForce)
{
    juneCalendar();
    keptByHours("D1", "C1");
    memberFrom("E1", "P1", QDate(2024, 1, 1), {}, true);
    const auto plannedOn3June = [&](const QString& on, const QString& off) {
        const SheetModel m = build().model;
        EXPECT_EQ(dayOf(m, "E1", 3).scheduledOn, "20240603 " + on);
        EXPECT_EQ(dayOf(m, "E1", 3).scheduledOff, "20240603 " + off);
        const HourSheet s = newHourSheet(db(), group, june, 0);
        const std::vector<HourLineDays> days = hourScheduleDays(db(), s.lines, hourSheetPeriod(0, june));
        ASSERT_EQ(days.size(), 1u);
        EXPECT_EQ(days[0].days[2].planOn, on);
        EXPECT_EQ(days[0].days[2].planOff, off);
    };
    // An older database: the window's row ended in March, a later row holds the times in force.
    saveDayShift(db(), {QTime(7, 0), QTime(16, 0)});
    sql("UPDATE 常日班上下班时间设置 SET 终止日期 = ?", {QDate(2024, 3, 31)});
    sql("INSERT INTO 常日班上下班时间设置 (上班时间, 下班时间) VALUES ('8:30', '17:30:00')");
    {
        SCOPED_TRACE("one row in force");
        plannedOn3June("08:30", "17:30");
    }
    sql("UPDATE 常日班上下班时间设置 SET 终止日期 = ? WHERE 终止日期 IS NULL", {QDate(2024, 5, 31)});
    sql("INSERT INTO 常日班上下班时间设置 (上班时间, 下班时间, 终止日期) VALUES ('06:00:00', '15:00:00', ?)",
        {QDate(2023, 12, 31)});
    {
        SCOPED_TRACE("every row ended");
        plannedOn3June("08:30", "17:30");
    }
}

} // namespace qt_test
