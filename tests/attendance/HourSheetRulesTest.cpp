#include "Punches.h"
#include "SheetFixture.h"

#include "attendance/approval/SheetApprovalRules.h"
#include "attendance/hoursheet/HourDayItemRules.h"
#include "attendance/hoursheet/HourSheetRules.h"
#include "attendance/hoursheet/HourVoucherRules.h"
#include "attendance/register/RegisterRules.h"
#include "core/LoginContext.h"
#include "personnel/browser/RecordsBrowserRules.h"
#include "scheduling/shifts/ShiftRules.h"


using namespace q;
using namespace q::attendance;
using namespace q::scheduling;

namespace qt_test {

// Type 1 of department D1: E1 on a regular day shift (P1), E2 rostered on P2 and on a regular
// day shift on P1,
// E10 on a post of a category not attended by hours, E9 whose membership ended.
class HourSheetTest : public SheetTest
{
protected:
    qint64 e2 = 0; // E2 on P1, kept by hours
    void SetUp() override
    {
        SheetTest::SetUp();
        catPost("P3", "D1", "C2", "E10");
        keptByHours("D1", "C1");
        memberFrom("E1", "P1", QDate(2024, 1, 1), {}, true);
        memberFrom("E2", "P2", QDate(2024, 1, 1));
        e2 = memberFrom("E2", "P1", QDate(2024, 1, 1), {}, true);
        memberFrom("E10", "P3", QDate(2024, 1, 1), {}, true);
        memberFrom("E9", "P1", QDate(2024, 1, 1), QDate(2024, 3, 1), true);
        juneCalendar();                                  // 11 non-working days: 19 working days
        saveDayShift(db(), {QTime(8, 0), QTime(17, 0)}); // stored as its window stores it
    }
    HourSheet fresh() { return newHourSheet(db(), group, june, 0); }
    HourSaveContext saveCtx() const { return {QStringLiteral("D1"), QStringLiteral("王考勤")}; }
    QVariant detail(const QString& column, const QString& staff, const QString& post)
    {
        return db().scalar("SELECT " + column + " FROM 考勤表详细 WHERE 员工编号 = ? AND 岗位编号 = ?",
                           {staff, post});
    }
    // A figure of a stored line, read exactly as its text; Null stays Null.
    QVariant figure(const QString& column, const QString& staff, const QString& post)
    {
        Query q(db(), "SELECT " + column + " FROM 考勤表详细 WHERE 员工编号 = ? AND 岗位编号 = ?",
                {staff, post});
        return q.next() && !q.isNull(0) ? QVariant(q.decimal(0).toString()) : QVariant();
    }
    // An entry of `hours` hours of 事假 (01) on `day` in `staff`'s line on `post` of the sheet.
    HourDayItemSave leaveEntry(qint64 sheetId, const QDate& day, const QString& hours,
                               const QString& staff = QStringLiteral("E1"), const QString& post = QStringLiteral("P1"))
    {
        return hourEntry(sheetId, staff, post, day, QStringLiteral("01"), hours);
    }
    HourSheet saved()
    {
        HourSheet s = fresh();
        EXPECT_EQ(saveHourSheet(db(), s, saveCtx(), {}).refusal, QString());
        return s;
    }
    void firstPathStep()
    {
        sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D1', 'P2')",
            {group});
    }
    QString submit(Db& on, qint64 sheetId)
    {
        return submitHourSheet(on, sheetId, {group, false, QStringLiteral("D1")},
                               QDateTime(june, QTime(9, 0)));
    }
    // Two clerks at once, through the harness (DbTest::oneAfterTheOther): `first` runs on the
    // test's connection in a transaction that stays open until `second`, on a connection of its
    // own, is seen waiting for the first one's locks; then the first commits.
    template <typename First, typename Second> void oneAfterTheOther(First first, Second second)
    {
        EXPECT_EQ(DbTest::oneAfterTheOther(first, second), QString());
    }
};

// E2's days are each kept by one of his two lines: his day-shift line on P1 keeps its working
// days, so his rostered line on P2 counts only the roster day it alone schedules (Sunday 9 June),
// not 3 and 4 June a second time.
TEST_F(HourSheetTest, ANewSheetListsEveryOpenHourMembershipWithItsWorkingDays)
{
    roster("E2", "20240603", "08:00", "17:00");
    roster("E2", "20240604", "08:00", "17:00");
    roster("E2", "20240609", "08:00", "17:00");
    roster("E2", "20240608", "", "", 1); // a rest-day row is no working day
    roster("E2", "20240701", "08:00", "17:00");
    const HourSheet s = fresh();
    struct Want
    {
        const char *post, *staff, *working;
        bool regular;
    } want[] = {{"P1", "E1", "19", true}, {"P1", "E2", "19", true}, {"P2", "E2", "1", false}};
    ASSERT_EQ(s.lines.size(), std::size(want));
    for (size_t i = 0; i < s.lines.size(); ++i) {
        SCOPED_TRACE(i);
        const HourSheetLine& l = s.lines[i];
        EXPECT_EQ(l.postCode.toStdString(), want[i].post);
        EXPECT_EQ(l.staffNo.toStdString(), want[i].staff);
        EXPECT_EQ(l.workingDays.toStdString(), want[i].working);
        EXPECT_EQ(l.figures.attendedDays, l.workingDays);
        EXPECT_EQ(l.figures.statutory, QStringLiteral("174"));
        EXPECT_EQ(l.regularDayShift, want[i].regular);
        EXPECT_EQ(l.items.size(), 3u);
    }
    EXPECT_EQ(s.state, QStringLiteral("未提交"));
}

// A leaver's lines hold his days up to his leaving day: no later day counts among the working
// days or stands on the day table's schedule, for a regular day shift and a roster alike.
TEST_F(HourSheetTest, ALeaversLinesScheduleNoDayAfterHisLeavingDay)
{
    for (const char* day : {"20240603", "20240604", "20240612"})
        roster("E2", day, "08:00", "17:00");
    ASSERT_EQ(personnel::departEmployee(db(), {"E1", QDate(2024, 6, 10), "辞职", ""}), "");
    ASSERT_EQ(personnel::departEmployee(db(), {"E2", QDate(2024, 6, 5), "", ""}), "");

    const HourSheet s = fresh();
    const std::vector<HourLineDays> days = hourScheduleDays(db(), s.lines, hourSheetPeriod(0, june));
    ASSERT_EQ(days.size(), 3u);
    const std::vector<std::tuple<const char*, const char*, const char*, QStringList>> want = {
        // post, staff, working days, scheduled days
        {"P1", "E1", "5", {"20240603", "20240604", "20240605", "20240606", "20240607"}},
        {"P1", "E2", "3", {"20240603", "20240604", "20240605"}},
        {"P2", "E2", "0", {"20240603", "20240604"}}, // both kept by his P1 line
    };
    for (size_t i = 0; i < want.size(); ++i) {
        const auto& [post, staff, working, scheduled] = want[i];
        SCOPED_TRACE(post + std::string(" ") + staff);
        EXPECT_EQ(s.lines[i].postCode.toStdString(), post);
        EXPECT_EQ(s.lines[i].staffNo.toStdString(), staff);
        EXPECT_EQ(s.lines[i].workingDays.toStdString(), working);
        QStringList on;
        for (const HourDay& d : days[i].days)
            if (d.scheduled)
                on << d.dayKey;
        EXPECT_EQ(on, scheduled);
    }
}

// A mover from a day type onto this hour type on one post, on 15 June: his hour line holds the
// days from the 15th (10 working days) and schedules only those; the days before stand on the
// day type's sheet.
TEST_F(HourSheetTest, AMoversHourLineSchedulesOnlyTheDaysOfItsOwnType)
{
    person("E5", "正式工");
    const qint64 hourType = group;
    group = type("T9", "D1");
    memberFrom("E5", "P1", QDate(2024, 1, 1), QDate(2024, 6, 14), true);
    group = hourType;
    memberFrom("E5", "P1", QDate(2024, 6, 15), {}, true);

    const HourSheet s = fresh();
    const std::vector<HourLineDays> days = hourScheduleDays(db(), s.lines, hourSheetPeriod(0, june));
    ASSERT_EQ(days.size(), s.lines.size());
    int found = 0;
    for (size_t i = 0; i < s.lines.size(); ++i) {
        if (s.lines[i].staffNo != "E5")
            continue;
        ++found;
        EXPECT_EQ(s.lines[i].workingDays, "10");
        QStringList on;
        for (const HourDay& d : days[i].days)
            if (d.scheduled)
                on << d.dayKey;
        EXPECT_EQ(on.size(), 10);
        EXPECT_EQ(on.value(0), "20240617");
    }
    EXPECT_EQ(found, 1);
}

// With a cut-off day the period reaches into the month before: its working days leave out the
// non-working days of the period's own days, of both months, and none outside it.
TEST_F(HourSheetTest, TheWorkingDaysLeaveOutTheNonWorkingDaysOfThePeriod)
{
    person("E7", "正式工");
    memberFrom("E7", "P2", QDate(2024, 1, 1));
    holiday(202412, 25, "国定假日"); // before the period 26 Dec - 25 Jan
    holiday(202412, 28, "双休日");
    holiday(202412, 29, "双休日");
    holiday(202501, 1, "国定假日");
    holiday(202501, 4, "双休日");
    holiday(202501, 5, "双休日");
    holiday(202501, 26, "双休日"); // after it
    const QDate january(2025, 1, 1);
    struct Case
    {
        int cutOff;
        int working;
    } cases[] = {{25, 31 - 5}, {0, 31 - 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cutOff);
        EXPECT_EQ(workingDaysOfMonth(db(), january, c.cutOff), c.working);
        const HourSheet s = newHourSheet(db(), group, january, c.cutOff);
        ASSERT_EQ(s.lines.size(), 4u);
        // Two regular lines and E7's without roster; E2's line without roster keeps none of the
        // days his regular line keeps.
        for (const HourSheetLine& l : s.lines)
            EXPECT_EQ(l.workingDays, l.postCode == "P2" && l.staffNo == "E2" ? QStringLiteral("0") : QString::number(c.working))
                << l.staffNo.toStdString();
    }
}

TEST_F(HourSheetTest, SavingDrawsTheNextFreeNumberAndStoresEveryLineAndItem)
{
    sql("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤年月, 流水号) VALUES ('00000041', ?, '202401', 41)",
        {group});
    sql("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤年月, 流水号) VALUES ('00000042', ?, '202402', 7)",
        {group});
    HourSheet s = fresh();
    s.lines[0].figures.actualHours = QStringLiteral("180");
    ASSERT_EQ(saveHourSheet(db(), s, saveCtx(), {}).refusal, QString());
    EXPECT_EQ(s.number, QStringLiteral("00000043"));
    EXPECT_EQ(db().scalar("SELECT 按小时 FROM 考勤表 WHERE 考勤表ID = ?", {s.sheetId}).toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 考勤记录").toInt(), 9);
    EXPECT_EQ(figure("实际出勤小时", "E1", "P1").toDouble(), 180.0);
    EXPECT_TRUE(figure("夜班天数", "E1", "P1").isNull()); // an empty hour cell stays empty

    const auto read = readHourSheet(db(), s.sheetId);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->sheet.lines.size(), 3u);
    EXPECT_EQ(read->sheet.lines[0].figures.actualHours, QStringLiteral("180"));
    EXPECT_EQ(read->sheet.lines[0].figures.nights, QString());
    EXPECT_EQ(read->sheet.lines[1].workingDays, QStringLiteral("19"));
    EXPECT_EQ(read->sheet.lines[2].workingDays, QStringLiteral("0")); // kept by E2's first line

    HourSheet empty = fresh();
    empty.lines.clear();
    EXPECT_EQ(saveHourSheet(db(), empty, saveCtx(), {}).refusal, kNothingToSaveAsNew);
}

TEST_F(HourSheetTest, ADayEntryLeavesTheWorkingDaysLessEveryDeductingItem)
{
    struct Case
    {
        const char *leave, *absentMinutes, *corrections, *attended;
    } cases[] = {
        {"", "", "", "19"},         {"16", "", "", "17"}, // 16 hours = 2 days
        {"4", "240", "", "18"},                           // half a day and half a day
        {"", "", "3", "19"},                              // a category that does not deduct
        {"12", "120", "2", "17.2"},                       // 120 minutes = 0.25, rounded 0.3
        {"3", "90", "", "18.4"},                          // 0.375 -> 0.4, 0.1875 -> 0.2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.leave) + "/" + c.absentMinutes + "/" + c.corrections);
        HourSheet s = fresh();
        s.lines[0].figures.attendedDays = QStringLiteral("25"); // what the matching left
        s.lines[0].items = {QString::fromLatin1(c.leave), QString::fromLatin1(c.absentMinutes),
                            QString::fromLatin1(c.corrections)};
        EXPECT_EQ(plainNumber(attendedDaysAfterDeductions(s.lines[0], s.items)).toStdString(), c.attended);
    }
}

// E2's day is entered on the line that keeps it: 3 June, a working day, is his day-shift line's
// (P1), Sunday 9 June, on his roster only, his rostered line's (P2). On the other line each entry
// is refused and writes nothing.
TEST_F(HourSheetTest, ADayEntryIsTakenOnlyOnTheLineThatKeepsTheDay)
{
    roster("E2", "20240603", "08:00", "17:00");
    roster("E2", "20240609", "08:00", "17:00");
    const HourSheet s = saved();
    struct Case
    {
        const char *day, *post;
        QString refusal;
    } cases[] = {{"20240603", "P2", kHourDayOnOtherLine},
                 {"20240609", "P1", kHourDayOnOtherLine},
                 {"20240603", "P1", QString()},
                 {"20240609", "P2", QString()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.day) + " " + c.post);
        const HourDayItemSave e =
            leaveEntry(s.sheetId, QDate::fromString(QString::fromLatin1(c.day), QStringLiteral("yyyyMMdd")),
                       QStringLiteral("4"), QStringLiteral("E2"), QString::fromLatin1(c.post));
        EXPECT_EQ(saveHourDayItem(db(), e).refusal, c.refusal);
        EXPECT_EQ(readHourDayItem(db(), e.staffNo, e.day).has_value(), c.refusal.isEmpty());
    }
}

// A sheet made again (after its month's sheet was rejected) counts the day entries stored for its
// lines' days: E1's 16 hours of leave on 3 June stand in his line's cell, and his days attended
// are what they leave; nobody else's line takes them.
TEST_F(HourSheetTest, ANewSheetCountsTheDayEntriesStoredForItsLinesDays)
{
    const HourSheet first = saved();
    ASSERT_EQ(saveHourDayItem(db(), leaveEntry(first.sheetId, QDate(2024, 6, 3), QStringLiteral("16"))).refusal,
              QString());

    const HourSheet again = fresh();
    ASSERT_EQ(again.lines.size(), 3u);
    ASSERT_EQ(again.items.front().code, QStringLiteral("01"));
    EXPECT_EQ(again.lines[0].items.front(), QStringLiteral("16"));
    EXPECT_EQ(again.lines[0].figures.attendedDays, QStringLiteral("17"));
    for (size_t i = 1; i < again.lines.size(); ++i)
        EXPECT_EQ(again.lines[i].items.front(), QString()) << i;
}

// The register's entries of the days the sheet's lines hold are taken when the sheet is made:
// E1's 4 hours of leave on 3 June stand in his line's cell once, however often the sheet is made
// (after a rejection) and though the day sheet's import of the type runs after it; E10, whom no
// hour line holds, keeps his entry for the day sheet.
TEST_F(HourSheetTest, ANewSheetTakesTheRegisterEntriesOfItsLinesDaysOnce)
{
    const QString leave = dayEntryText({{"01", "事假", "4", {}}});
    ASSERT_EQ(saveRegisterDay(db(), group, "D1", QDate(2024, 6, 3), {{"E1", leave}, {"E10", leave}}, "clerk", june),
              QString());
    const auto rowsOf = [&](const char* staff) {
        return count(QStringLiteral("SELECT COUNT(*) FROM 考勤机数据匹配信息 WHERE 工号 = ?"),
                     {QString::fromLatin1(staff)});
    };
    for (int made = 0; made < 2; ++made) {
        SCOPED_TRACE(made);
        const HourSheet s = fresh();
        ASSERT_EQ(s.lines.size(), 3u);
        ASSERT_EQ(s.lines[0].staffNo, QStringLiteral("E1"));
        EXPECT_EQ(s.lines[0].items.front(), QStringLiteral("4"));
        EXPECT_EQ(s.lines[0].figures.attendedDays, QStringLiteral("18.5"));
        for (size_t i = 1; i < s.lines.size(); ++i)
            EXPECT_EQ(s.lines[i].items.front(), QString()) << i;
        EXPECT_EQ(rowsOf("E1"), 1);
        EXPECT_EQ(rowsOf("E10"), 0);
    }
    importTypedItems(db(), group, Period::of(june, 0));
    EXPECT_EQ(rowsOf("E1"), 1);
    EXPECT_EQ(rowsOf("E10"), 1);
    EXPECT_EQ(fresh().lines[0].items.front(), QStringLiteral("4"));
}

// A day the clerk entered is his: 8 hours of 事假 registered for E1 on 3 June, taken by the
// sheet, then replaced by the clerk's 旷工 of 480 minutes. Made again (after a rejection) or
// rebuilt, the sheet shows the clerk's entry alone, and the day keeps one result row.
TEST_F(HourSheetTest, ASheetMadeAgainLeavesADayTheClerkEnteredAsHeEnteredIt)
{
    const QDate third(2024, 6, 3);
    ASSERT_EQ(saveRegisterDay(db(), group, "D1", third, {{"E1", dayEntryText({{"01", "事假", "8", {}}})}},
                              "clerk", june),
              QString());
    HourSheet s = saved();
    ASSERT_EQ(s.lines[0].items[0], QStringLiteral("8"));
    HourDayItemSave e;
    e.sheetId = s.sheetId;
    e.staffNo = QStringLiteral("E1");
    e.day = third;
    e.itemCode = QStringLiteral("02");
    e.quantityText = QStringLiteral("480");
    e.unit = QStringLiteral("分钟");
    e.typeId = group;
    e.postCode = QStringLiteral("P1");
    e.loaded = readHourDayItem(db(), "E1", third, group)->stamp;
    ASSERT_EQ(saveHourDayItem(db(), e).refusal, QString());

    const auto check = [&](const HourSheet& again) {
        ASSERT_EQ(again.lines[0].staffNo, QStringLiteral("E1"));
        EXPECT_EQ(again.lines[0].items[0], QString());
        EXPECT_EQ(again.lines[0].items[1], QStringLiteral("480"));
        EXPECT_EQ(again.lines[0].figures.attendedDays, QStringLiteral("18"));
        EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息 WHERE 工号 = 'E1'"), 1);
    };
    check(fresh());
    auto stored = readHourSheet(db(), s.sheetId);
    ASSERT_TRUE(stored);
    ASSERT_EQ(rebuildHourSheet(db(), stored->sheet, june, 0, stored->stamp).refusal, QString());
    check(stored->sheet);
}

// 8 hours of 事假 registered for E1 on 3 June, taken by the sheet and replaced by the clerk's 旷工
// of 480 minutes; the sheet deleted, the register saves the day again as it stood, and then adds
// a 补卡. The sheet made again keeps the clerk's entry in place of the 事假 he replaced, and takes
// the 补卡 the register typed after it; submitted and rejected, and made again, it still does.
TEST_F(HourSheetTest, AnEntryTheClerkReplacedStaysOutWhenTheRegisterSavesItsDayAgain)
{
    const QDate third(2024, 6, 3);
    ASSERT_EQ(saveRegisterDay(db(), group, "D1", third, {{"E1", "01|事假|8|"}}, "clerk", june), QString());
    HourSheet s = saved();
    HourDayItemSave e = hourEntry(s.sheetId, "E1", "P1", third, QStringLiteral("02"), QStringLiteral("480"));
    e.unit = QStringLiteral("分钟");
    e.loaded = readHourDayItem(db(), "E1", third, group)->stamp;
    ASSERT_EQ(saveHourDayItem(db(), e).refusal, QString());
    auto stored = readHourSheet(db(), s.sheetId);
    ASSERT_TRUE(stored);
    ASSERT_EQ(deleteHourSheet(db(), s.sheetId, stored->stamp), QString());

    ASSERT_EQ(saveRegisterDay(db(), group, "D1", third, {{"E1", "01|事假|8|"}}, "clerk", june), QString());
    EXPECT_EQ(fresh().lines[0].items, (std::vector<QString>{QString(), "480", QString()}));
    ASSERT_EQ(saveRegisterDay(db(), group, "D1", third, {{"E1", "01|事假|8|$11|补卡|1|"}}, "clerk", june),
              QString());
    EXPECT_EQ(fresh().lines[0].items, (std::vector<QString>{QString(), "480", "1"}));

    firstPathStep();
    const HourSheet again = saved();
    ASSERT_EQ(submit(db(), again.sheetId), QString());
    const qint64 step = value("SELECT ID FROM 考勤表审批 WHERE 审批日期 IS NULL").toLongLong();
    ASSERT_EQ(disagreeSheet(db(), {again.sheetId, step, QStringLiteral("重做"), "D1", "P2", "李审批", june})
                  .outcome,
              Outcome::Rejected);
    EXPECT_EQ(fresh().lines[0].items, (std::vector<QString>{QString(), "480", "1"}));
}

// A register entry is booked only by a sheet of the type it was typed for: E1 also holds P4 and
// P5 (a category not attended by hours) on the day type T2, whose register types 8 hours of 事假
// for him on 5 June (for neither post: he holds two there). The hour sheet, made first, takes
// none of it; T2's day sheet takes it.
TEST_F(HourSheetTest, ARegisterEntryIsBookedOnlyByASheetOfTheTypeItWasTypedFor)
{
    catPost("P4", "D1", "C2", "E1");
    catPost("P5", "D1", "C2", "E1");
    const qint64 hourType = group;
    const qint64 dayType = type("T2", "D1");
    group = dayType;
    memberFrom("E1", "P4", QDate(2024, 1, 1), {}, true);
    memberFrom("E1", "P5", QDate(2024, 1, 1), {}, true);
    group = hourType;
    ASSERT_EQ(saveRegisterDay(db(), dayType, "D1", QDate(2024, 6, 5),
                              {{"E1", dayEntryText({{"01", "事假", "8", {}}})}}, "clerk", june),
              QString());
    EXPECT_EQ(loadRegisterDay(db(), "E1", QDate(2024, 6, 5), hourType).size(), 0u);
    EXPECT_EQ(loadRegisterDay(db(), "E1", QDate(2024, 6, 5), dayType).size(), 1u);

    const HourSheet s = fresh();
    ASSERT_EQ(s.lines[0].staffNo, QStringLiteral("E1"));
    EXPECT_EQ(s.lines[0].items[0], QString());
    EXPECT_EQ(s.lines[0].figures.attendedDays, QStringLiteral("19"));
    EXPECT_EQ(importTypedItems(db(), dayType, Period::of(june, 0)), 1);
    const auto rowsOf = [&](qint64 type) {
        return count("SELECT COUNT(*) FROM 考勤机数据匹配信息 WHERE 工号 = 'E1' AND 考勤ID = ?", {type});
    };
    EXPECT_EQ(rowsOf(dayType), 1);
    EXPECT_EQ(rowsOf(hourType), 0);
}

// The matching takes the leave stored for the days it counts off the matched days: E1 punched on
// every working day but 4 June; 4 hours of 事假 were entered for 3 June, 8 hours for 4 June. Half
// a day comes off 3 June's, and 4 June, which the matching did not count, is not taken off a
// second time: 17.5, as the sheet showed before the matching. The lunch days are the 18 he was
// there.
TEST_F(HourSheetTest, MatchingTakesTheLeaveOfTheDaysItCountsOffTheMatchedDays)
{
    for (int d = 1; d <= 30; ++d) {
        const QDate day(2024, 6, d);
        if (day.dayOfWeek() >= 6 || d == 10 || d == 4)
            continue;
        qt_test::importedPunches(db(), "E1", {QDateTime(day, QTime(7, 55))});
        qt_test::importedPunches(db(), "E1", {QDateTime(day, QTime(17, 5))});
    }
    const HourSheet first = saved();
    for (const auto& [day, hours] : {std::pair(QDate(2024, 6, 3), "4"), std::pair(QDate(2024, 6, 4), "8")}) {
        ASSERT_EQ(saveHourDayItem(db(), leaveEntry(first.sheetId, day, QString::fromLatin1(hours))).refusal, QString());
    }
    HourSheet s = fresh();
    ASSERT_EQ(s.lines[0].staffNo, QStringLiteral("E1"));
    ASSERT_EQ(s.lines[0].figures.attendedDays, QStringLiteral("17.5"));

    const HourSheetPeriod p = hourSheetPeriod(0, june);
    std::vector<HourLineDays> days = hourScheduleDays(db(), s.lines, p);
    assignHourPunches(days, hourPunches(db(), {QStringLiteral("E1"), QStringLiteral("E2")}, p));
    const std::vector<HourLineMatch> matches = matchHourSheet(db(), s, days, p);
    ASSERT_EQ(matches.size(), s.lines.size());
    EXPECT_EQ(matches[0].attendedDays, 18);
    EXPECT_EQ(s.lines[0].figures.attendedDays, QStringLiteral("17.5"));
    EXPECT_EQ(s.lines[0].figures.lunchDays, QStringLiteral("18"));
    EXPECT_EQ(s.lines[0].items[0], QStringLiteral("12"));
}

// A leave stored as a day result's item on another type's sheet (E1's post P4 on the day type
// T2) and a register entry of that item for the same day are counted once: the hour sheet does
// not book the entry a second time.
TEST_F(HourSheetTest, ALeaveBookedOnAnotherTypesSheetIsNotBookedAgainFromTheRegister)
{
    catPost("P4", "D1", "C2", "E1");
    const qint64 hourType = group;
    group = type("T2", "D1");
    memberFrom("E1", "P4", QDate(2024, 1, 1), {}, true);
    dayItem(result("E1", QDate(2024, 6, 5), 1, true), "01", 8);
    group = hourType;
    ASSERT_EQ(saveRegisterDay(db(), hourType, "D1", QDate(2024, 6, 5),
                              {{"E1", dayEntryText({{"01", "事假", "8", {}}})}}, "clerk", june),
              QString());
    const HourSheet s = fresh();
    ASSERT_EQ(s.lines[0].staffNo, QStringLiteral("E1"));
    EXPECT_EQ(s.lines[0].items[0], QString());
    EXPECT_EQ(s.lines[0].figures.attendedDays, QStringLiteral("19"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息 WHERE 工号 = 'E1'"), 1);
}

// A register entry a sheet already read (读取 = 1: a sheet of an older version marked what it took,
// a state no rule of today writes) is not booked by a new sheet.
TEST_F(HourSheetTest, ARegisterEntryAlreadyReadIsNotBookedByANewSheet)
{
    ASSERT_EQ(saveRegisterDay(db(), group, "D1", QDate(2024, 6, 5),
                              {{"E1", dayEntryText({{"01", "事假", "8", {}}})}}, "clerk", june),
              QString());
    sql("UPDATE 考勤机数据 SET 读取 = 1 WHERE CodeNo = 'E1'");
    const HourSheet s = fresh();
    ASSERT_EQ(s.lines[0].staffNo, QStringLiteral("E1"));
    EXPECT_EQ(s.lines[0].items[0], QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息 WHERE 工号 = 'E1'"), 0);
}

// A day entry stored for 20 June, then E1's leaving on 14 June recorded: the sheet made again and
// the drill-down of the stored sheet count nothing after his leaving day.
TEST_F(HourSheetTest, AnEntryOnADayAfterALeavingRecordedLaterCountsNowhere)
{
    const HourSheet s = saved();
    ASSERT_EQ(saveHourDayItem(db(), leaveEntry(s.sheetId, QDate(2024, 6, 20), QStringLiteral("4"))).refusal,
              QString());
    ASSERT_EQ(personnel::departEmployee(db(), {"E1", QDate(2024, 6, 14), "辞职", ""}), "");

    const HourSheet again = fresh();
    ASSERT_EQ(again.lines[0].staffNo, QStringLiteral("E1"));
    EXPECT_EQ(again.lines[0].items[0], QString());
    const auto sheet = readApprovalSheet(db(), s.sheetId);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(dayItemsOf(db(), *sheet, "E1", "01").empty());
}

TEST_F(HourSheetTest, ASaveStoresTheAttendedDaysTheSheetShows)
{
    HourSheet s = fresh();
    // The matching found 17 attended days of 19 and 17 lunch days; 2 days of leave were entered.
    s.lines[0].figures.attendedDays = QStringLiteral("17");
    s.lines[0].figures.lunchDays = QStringLiteral("17");
    s.lines[0].items[0] = QStringLiteral("16");
    ASSERT_EQ(saveHourSheet(db(), s, saveCtx(), {}).refusal, QString());
    EXPECT_EQ(s.lines[0].figures.attendedDays, QStringLiteral("17"));
    EXPECT_EQ(figure("出勤天数", "E1", "P1").toDouble(), 17.0);

    auto stored = readHourSheet(db(), s.sheetId);
    ASSERT_TRUE(stored);
    stored->sheet.lines[0].figures.attendedDays = QStringLiteral("16.5");
    ASSERT_EQ(saveHourSheet(db(), stored->sheet, saveCtx(), stored->stamp).refusal, QString());
    EXPECT_EQ(figure("出勤天数", "E1", "P1").toDouble(), 16.5);
    EXPECT_EQ(figure("午餐补贴天数", "E1", "P1").toDouble(), 17.0);
}

TEST_F(HourSheetTest, AStoredSheetSavesOverItsOwnStampOnlyAndNotOnceSubmitted)
{
    HourSheet s = fresh();
    ASSERT_EQ(saveHourSheet(db(), s, saveCtx(), {}).refusal, QString());
    auto mine = readHourSheet(db(), s.sheetId);
    auto theirs = readHourSheet(db(), s.sheetId);
    ASSERT_TRUE(mine && theirs);

    mine->sheet.lines[0].items[0] = QStringLiteral("8");
    mine->sheet.lines[0].figures.attendedDays = QStringLiteral("18");
    const HourSaveResult first = saveHourSheet(db(), mine->sheet, saveCtx(), mine->stamp);
    ASSERT_EQ(first.refusal, QString());
    EXPECT_EQ(quantity("SELECT 数量 FROM 考勤记录 WHERE 详细ID = ? AND 考勤项目编号 = '01'",
                       {mine->sheet.lines[0].detailId}),
              dec(8));
    EXPECT_EQ(figure("出勤天数", "E1", "P1").toDouble(), 18.0);

    theirs->sheet.lines[0].items[0] = QStringLiteral("16");
    EXPECT_EQ(saveHourSheet(db(), theirs->sheet, saveCtx(), theirs->stamp).refusal, kRowChangedByOtherUser);
    EXPECT_EQ(figure("出勤天数", "E1", "P1").toDouble(), 18.0);

    sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D1', 'P2')",
        {group});
    ASSERT_EQ(
        submitHourSheet(db(), s.sheetId, {group, false, QStringLiteral("D1")}, QDateTime(june, QTime(9, 0))),
        QString());
    const auto submitted = readHourSheet(db(), s.sheetId);
    EXPECT_EQ(saveHourSheet(db(), mine->sheet, saveCtx(), submitted->stamp).refusal, kHourSheetSubmitted);
}

TEST_F(HourSheetTest, AnotherClerksSaveRightAfterThisOnesCommitIsNotTakenIntoItsStamp)
{
    Db other(QStringLiteral("other_clerk"));
    other.open(login().MainTarget);
    HourSheet s = fresh();
    RowStamp loaded;
    const std::function<HourSaveResult()> writes[] = {
        [&] { return saveHourSheet(db(), s, saveCtx(), loaded); }, // stores the new sheet
        [&] { return saveHourSheet(db(), s, saveCtx(), loaded); }, // saves it over
        [&] { return rebuildHourSheet(db(), s, june, 0, loaded); },
    };
    for (size_t i = 0; i < std::size(writes); ++i) {
        afterNextCommit([&] { other.exec("UPDATE 考勤表 SET 修改次数 = 修改次数 + 1"); });
        const HourSaveResult mine = writes[i]();
        ASSERT_EQ(mine.refusal, QString()) << i;
        EXPECT_EQ(saveHourSheet(db(), s, saveCtx(), mine.stamp).refusal, kRowChangedByOtherUser) << i;
        loaded = readHourSheet(db(), s.sheetId)->stamp; // read again
    }
}

TEST_F(HourSheetTest, ASubmittedSheetRefusesEveryWriteWhateverStampItIsGiven)
{
    firstPathStep();
    HourSheet s = saved();
    const auto before = readHourSheet(db(), s.sheetId);
    ASSERT_EQ(submit(db(), s.sheetId), QString());
    const auto after = readHourSheet(db(), s.sheetId);
    ASSERT_TRUE(before && after);
    auto stored = [&] {
        return QStringList{db().scalar("SELECT COUNT(*) FROM 考勤表详细").toString(),
                           quantity("SELECT SUM(数量) FROM 考勤记录").toString(),
                           figure("出勤天数", "E1", "P1").toString(),
                           figure("实际出勤小时", "E1", "P1").toString()};
    };
    const QStringList unchanged = stored();
    struct Case
    {
        const char* what;
        RowStamp stamp;
    } cases[] = {
        {"read after the submission", after->stamp}, {"read before it", before->stamp}, {"none", RowStamp{}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HourSheet edited = after->sheet;
        edited.lines[0].figures.attendedDays = QStringLiteral("3");
        edited.lines[0].figures.actualHours = QStringLiteral("99");
        edited.lines[0].items[0] = QStringLiteral("8");
        EXPECT_EQ(saveHourSheet(db(), edited, saveCtx(), c.stamp).refusal, kHourSheetSubmitted);
        EXPECT_EQ(rebuildHourSheet(db(), edited, june, 0, c.stamp).refusal, kHourSheetSubmitted);
        EXPECT_EQ(deleteHourSheet(db(), s.sheetId, c.stamp), kSubmittedNoDelete);
        EXPECT_EQ(stored(), unchanged);
    }
    EXPECT_EQ(readHourSheet(db(), s.sheetId)->stamp.digest, after->stamp.digest);
}

TEST_F(HourSheetTest, ThePeriodsFirstAndLastDayBelongToItAndTheDaysAroundItDoNot)
{
    // Cut-off day 25: the June sheet runs from 26 May to 25 June.
    const HourSheetPeriod p = hourSheetPeriod(25, june);
    ASSERT_EQ(p.first, QDate(2024, 5, 26));
    ASSERT_EQ(p.last, QDate(2024, 6, 25));
    holiday(202405, 26, "双休日");
    holiday(202406, 25, "调休");
    for (const char* day : {"20240525", "20240526", "20240625", "20240626"}) {
        roster("E2", day, "08:00", "17:00");
        result("E2", QDate::fromString(QString::fromLatin1(day), QStringLiteral("yyyyMMdd")));
    }
    for (const QDateTime& t : {QDateTime(QDate(2024, 5, 25), QTime(23, 59)), QDateTime(p.first, QTime(0, 0)),
                               QDateTime(p.first, QTime(17, 0)), QDateTime(p.last, QTime(7, 50)),
                               QDateTime(p.last, QTime(23, 59)), QDateTime(QDate(2024, 6, 26), QTime(7, 50))})
        qt_test::importedPunches(db(), "E2", {t});

    EXPECT_EQ(rosterDays(db(), QStringLiteral("E2"), p), 2);
    const HourSheet s = newHourSheet(db(), group, june, 25);
    ASSERT_EQ(s.lines.size(), 3u);
    EXPECT_EQ(s.lines[2].workingDays, QStringLiteral("2")); // E2's rostered line

    std::vector<HourLineDays> days = hourScheduleDays(db(), s.lines, p);
    ASSERT_EQ(days.size(), 3u);
    const std::vector<HourDay>& regular = days[0].days;
    const std::vector<HourDay>& rostered = days[2].days;
    ASSERT_EQ(regular.size(), 31u);
    ASSERT_EQ(rostered.size(), 31u);
    EXPECT_EQ(rostered.front().dayKey, QStringLiteral("20240526"));
    EXPECT_EQ(rostered.back().dayKey, QStringLiteral("20240625"));
    EXPECT_TRUE(rostered.front().scheduled);
    EXPECT_TRUE(rostered.back().scheduled);
    EXPECT_FALSE(regular.front().scheduled) << "a stored non-working first day";
    EXPECT_TRUE(regular[1].scheduled);
    EXPECT_FALSE(regular.back().scheduled) << "a stored non-working last day";

    assignHourPunches(days, hourPunches(db(), {QStringLiteral("E2")}, p));
    // Both days are off on E2's regular line, so his rostered line takes their punches.
    EXPECT_EQ(rostered.front().punchCount, 2);
    EXPECT_EQ(rostered.front().firstPunch, QStringLiteral("00:00"));
    EXPECT_EQ(rostered.back().punchCount, 2);
    EXPECT_EQ(rostered.back().lastPunch, QStringLiteral("23:59"));
    int all = 0;
    for (const HourLineDays& l : days)
        for (const HourDay& d : l.days)
            all += d.punchCount;
    EXPECT_EQ(all, 4) << "the punches of 25 May and 26 June stay out";

    EXPECT_EQ(processedDays(db(), QStringLiteral("E2"), p),
              (std::set<QString>{QStringLiteral("20240526"), QStringLiteral("20240625")}));
}

// A rebuild takes the memberships of the sheet's month as they are now: one ended before the
// month is gone, one begun in it is added.
TEST_F(HourSheetTest, ARebuildReplacesTheLinesByTheMonthsMembershipInOneGo)
{
    HourSheet s = fresh();
    s.lines[0].items[0] = QStringLiteral("8");
    s.lines[0].figures.actualHours = QStringLiteral("150");
    ASSERT_EQ(saveHourSheet(db(), s, saveCtx(), {}).refusal, QString());
    auto stored = readHourSheet(db(), s.sheetId);
    ASSERT_EQ(endMemberships(db(), {e2}, june.addDays(-1)), QString());
    memberFrom("E0", "P0", QDate(2024, 6, 1));

    const HourSaveResult r = rebuildHourSheet(db(), stored->sheet, june, 0, stored->stamp);
    ASSERT_EQ(r.refusal, QString());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 考勤表详细 WHERE 考勤表编号 = ?", {s.number}).toInt(), 3);
    EXPECT_TRUE(detail("员工编号", "E0", "P0").isValid());
    EXPECT_FALSE(detail("员工编号", "E2", "P1").isValid());
    EXPECT_EQ(quantity("SELECT SUM(数量) FROM 考勤记录"), Decimal());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 考勤记录").toInt(), 9);
    EXPECT_TRUE(figure("实际出勤小时", "E1", "P1").isNull());
    EXPECT_EQ(figure("法定工作小时", "E1", "P1").toDouble(), 174.0);

    // Over a stale stamp nothing is touched.
    memberFrom("E10", "P1", QDate(2024, 6, 1));
    EXPECT_EQ(rebuildHourSheet(db(), stored->sheet, june, 0, stored->stamp).refusal, kRowChangedByOtherUser);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 考勤表详细 WHERE 考勤表编号 = ?", {s.number}).toInt(), 3);
}

TEST_F(HourSheetTest, SubmittingWritesTheFirstStepOfTheHeadOrThePath)
{
    struct Case
    {
        const char* what;
        bool headFirst, head, path;
        QString refusal;
        int step;
    } cases[] = {
        {"path", false, false, true, {}, 1},
        {"no path", false, true, false, kNoApprovalPath, -1},
        {"head", true, true, false, {}, 0},
        {"no head", true, false, true, kNoDeptHead, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql("DELETE FROM 考勤表"); // one hour sheet of the month at a time
        sql("DELETE FROM 考勤表审批");
        sql("DELETE FROM 考勤表审批路径设置");
        QStringList posts;
        for (q::Query r(db(), "SELECT 岗位代号 FROM 岗位信息new"); r.next();)
            posts << r.str(0);
        for (const QString& post : posts)
            editPost(db(), post, [&](auto& in, auto&) { in.head = c.head; });
        if (c.path)
            sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D1', 'P2')",
                {group});
        HourSheet s = fresh();
        ASSERT_EQ(saveHourSheet(db(), s, saveCtx(), {}).refusal, QString());
        const HourSubmitContext ctx{group, c.headFirst, QStringLiteral("D1")};
        EXPECT_EQ(submitHourSheet(db(), s.sheetId, ctx, QDateTime(june, QTime(9, 0))), c.refusal);
        const QVariant step =
            db().scalar("SELECT 审批环节序号 FROM 考勤表审批 WHERE 考勤表编号 = ?", {s.number});
        EXPECT_EQ(step.isValid() ? step.toInt() : -1, c.step);
        EXPECT_EQ(db().scalar("SELECT 提交日期 FROM 考勤表 WHERE 考勤表ID = ?", {s.sheetId}).isNull(),
                  c.step < 0);
        if (c.step >= 0) {
            EXPECT_EQ(submitHourSheet(db(), s.sheetId, ctx, QDateTime(june, QTime(9, 0))), kAlreadySubmitted);
        }
    }
}

TEST_F(HourSheetTest, TheDayTableCarriesSchedulesPunchesAndStoredResults)
{
    roster("E2", "20240603", "08:00", "17:00");
    roster("E2", "20240630", "20240630 20:00", "20240701 08:00");
    auto punchAt = [&](const char* code, const QDateTime& t) {
        qt_test::importedPunches(db(), QString::fromLatin1(code), {t});
    };
    punchAt("E1", QDateTime(QDate(2024, 6, 3), QTime(7, 55)));
    punchAt("E1", QDateTime(QDate(2024, 6, 3), QTime(17, 5)));
    punchAt("E2", QDateTime(QDate(2024, 6, 3), QTime(7, 50)));
    punchAt("E2", QDateTime(QDate(2024, 6, 3), QTime(17, 1)));
    punchAt("E2", QDateTime(QDate(2024, 6, 30), QTime(19, 58)));
    punchAt("E2", QDateTime(QDate(2024, 7, 1), QTime(8, 2)));
    // A terminal files its punch under the card that punched, which is no employee's number.
    sql("INSERT INTO 考勤机数据 (CodeNo, 时间) VALUES ('C77', ?)", {QDateTime(QDate(2024, 6, 3), QTime(7, 58))});
    result("E2", QDate(2024, 6, 4));

    const HourSheet s = fresh();
    const HourSheetPeriod p = hourSheetPeriod(0, june);
    std::vector<HourLineDays> days = hourScheduleDays(db(), s.lines, p);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_TRUE(days[0].days[2].scheduled);  // E1 regular, Monday 3rd
    EXPECT_FALSE(days[0].days[9].scheduled); // the holiday on the 10th
    EXPECT_EQ(days[0].days[2].planOn, QStringLiteral("08:00"));
    EXPECT_TRUE(days[1].days[2].scheduled);   // E2's regular line
    EXPECT_FALSE(days[1].days[29].scheduled); // a Sunday
    EXPECT_TRUE(days[2].days[2].scheduled);   // E2's roster
    EXPECT_EQ(days[2].days[29].planOn, QStringLiteral("20:00"));
    EXPECT_EQ(days[2].days[29].planOff, QStringLiteral("08:00"));

    assignHourPunches(days, hourPunches(db(), {QStringLiteral("E1"), QStringLiteral("E2")}, p));
    EXPECT_EQ(days[0].days[2].punchCount, 2);
    // E2's punches go to the first of his lines that schedules the day.
    EXPECT_EQ(days[1].days[2].punchCount, 2);
    EXPECT_EQ(days[2].days[2].punchCount, 0);
    EXPECT_EQ(days[1].days[29].punchCount, 0);
    EXPECT_EQ(days[2].days[29].punchCount, 2); // with the night's morning after the period
    EXPECT_EQ(days[2].days[29].lastPunch, QStringLiteral("08:02"));

    EXPECT_EQ(processedDays(db(), QStringLiteral("E2"), p), (std::set<QString>{QStringLiteral("20240604")}));
}

TEST_F(HourSheetTest, DeletingRemovesTheSheetWithItsLinesOnlyWhileOpenAndUnchanged)
{
    HourSheet other = newHourSheet(db(), group, june.addMonths(1), 0);
    ASSERT_EQ(saveHourSheet(db(), other, saveCtx(), {}).refusal, QString());
    HourSheet s = fresh();
    ASSERT_EQ(saveHourSheet(db(), s, saveCtx(), {}).refusal, QString());
    const auto stale = readHourSheet(db(), s.sheetId);
    ASSERT_EQ(saveHourSheet(db(), s, saveCtx(), stale->stamp).refusal, QString());
    EXPECT_EQ(deleteHourSheet(db(), s.sheetId, stale->stamp), kRowChangedByOtherUser);

    sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D1', 'P2')",
        {group});
    ASSERT_EQ(submitHourSheet(db(), other.sheetId, {group, false, QStringLiteral("D1")},
                              QDateTime(june, QTime(9, 0))),
              QString());
    EXPECT_EQ(deleteHourSheet(db(), other.sheetId, readHourSheet(db(), other.sheetId)->stamp),
              kSubmittedNoDelete);

    const int records = db().scalar("SELECT COUNT(*) FROM 考勤记录").toInt();
    ASSERT_EQ(deleteHourSheet(db(), s.sheetId, readHourSheet(db(), s.sheetId)->stamp), QString());
    EXPECT_FALSE(readHourSheet(db(), s.sheetId));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 考勤表详细 WHERE 考勤表编号 = ?", {s.number}).toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 考勤记录").toInt(), records / 2)
        << "the other sheet keeps its";
}

TEST_F(HourSheetTest, TwoClerksSavingTheSameMonthAsNewGetOneSheet)
{
    HourSheet mine = fresh(), theirs = fresh();
    QString refusal;
    oneAfterTheOther([&](Db& on) { ASSERT_EQ(saveHourSheet(on, mine, saveCtx(), {}).refusal, QString()); },
                     [&](Db& on) { refusal = saveHourSheet(on, theirs, saveCtx(), {}).refusal; });
    EXPECT_EQ(refusal, kMonthHasHourSheet);
    EXPECT_TRUE(theirs.isNew());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 考勤表 WHERE 考勤年月 = '202406'").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 考勤表详细").toInt(), 3);
}

TEST_F(HourSheetTest, OnlyAnHourSheetOfTheMonthThatIsNotRejectedStopsANewOne)
{
    struct Case
    {
        const char* what;
        int byHours;
        const char *submitted, *decided;
        int approved;
        bool refused;
    } cases[] = {
        {"a day sheet", 0, nullptr, nullptr, 0, false},
        {"a rejected hour sheet", 1, "2024-06-26", "2024-06-28", 0, false},
        {"an unsubmitted hour sheet", 1, nullptr, nullptr, 0, true},
        {"an unsubmitted hour sheet keeping an earlier decision", 1, nullptr, "2024-06-28", 0, true},
        {"an hour sheet in approval", 1, "2024-06-26", nullptr, 0, true},
        {"an approved hour sheet", 1, "2024-06-26", "2024-06-28", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql("DELETE FROM 考勤表详细");
        sql("DELETE FROM 考勤表");
        const auto date = [](const char* d) {
            return d ? QVariant(QDate::fromString(d, Qt::ISODate)) : QVariant();
        };
        sql("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤年月, 流水号, 按小时, 提交日期, 审批日期, 审批通过) "
            "VALUES ('00000001', ?, '202406', 1, ?, ?, ?, ?)",
            {group, c.byHours, date(c.submitted), date(c.decided),
             c.decided ? QVariant(c.approved) : QVariant()});
        HourSheet s = fresh();
        EXPECT_EQ(saveHourSheet(db(), s, saveCtx(), {}).refusal, c.refused ? kMonthHasHourSheet : QString());
    }
}

TEST_F(HourSheetTest, AWindowOpenedBeforeAnotherClerkSubmittedChangesNothingOnTheSheet)
{
    firstPathStep();
    HourSheet s = saved();
    auto before = readHourSheet(db(), s.sheetId);
    ASSERT_TRUE(before);
    before->sheet.lines[0].items[0] = QStringLiteral("8");
    QStringList refusals;
    oneAfterTheOther([&](Db& on) { ASSERT_EQ(submit(on, s.sheetId), QString()); },
                     [&](Db& on) {
                         refusals << saveHourSheet(on, before->sheet, saveCtx(), before->stamp).refusal;
                         refusals << rebuildHourSheet(on, before->sheet, june, 0, before->stamp).refusal;
                         refusals << saveHourDayItem(
                                         on, {s.sheetId, "E1", QDate(2024, 6, 3), "01", "8", "小时", {}, {}})
                                         .refusal;
                         refusals << issueHourVoucher(on, {"E1",
                                                           "20240603",
                                                           "08:00",
                                                           "20:00",
                                                           {},
                                                           "王考勤",
                                                           QDateTime(june, QTime(9, 0)),
                                                           s.sheetId})
                                         .refusal;
                     });
    EXPECT_EQ(refusals, QStringList(4, kHourSheetSubmitted));
    EXPECT_EQ(quantity("SELECT SUM(数量) FROM 考勤记录"), Decimal());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 考勤机数据匹配信息").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 员工调休单").toInt(), 0);
}

// Clerk A works on a new June sheet he has not saved; clerk B saved June meanwhile and submits it
// while A enters a day: A's entry waits for B's submission and is refused, and so, once June is
// approved, is the voucher A issues from his unsaved sheet. Nothing of A's is written.
TEST_F(HourSheetTest, AnUnsavedSheetsEntryOnAMonthAnotherClerkSubmittedIsRefused)
{
    firstPathStep();
    const HourSheet mine = fresh();
    ASSERT_TRUE(mine.isNew());
    const HourSheet theirs = saved();
    QString entered;
    oneAfterTheOther([&](Db& on) { ASSERT_EQ(submit(on, theirs.sheetId), QString()); },
                     [&](Db& on) {
                         HourDayItemSave e = leaveEntry(mine.sheetId, QDate(2024, 6, 3), "8");
                         e.monthKey = mine.monthKey;
                         entered = saveHourDayItem(on, e).refusal;
                     });
    EXPECT_EQ(entered, kHourSheetSubmitted);

    const qint64 step = db().scalar("SELECT ID FROM 考勤表审批 WHERE 审批日期 IS NULL").toLongLong();
    ASSERT_EQ(agreeSheet(db(), {theirs.sheetId, step, QStringLiteral("好"), "D1", "P2", "李审批", june}).outcome,
              Outcome::Approved);
    EXPECT_EQ(issueHourVoucher(db(), {"E1", "20240603", "08:00", "20:00", {}, "王考勤", QDateTime(june, QTime(9, 0)),
                                      mine.sheetId, group, mine.monthKey})
                  .refusal,
              kHourSheetSubmitted);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 考勤机数据匹配信息").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 员工调休单").toInt(), 0);
}

TEST_F(HourSheetTest, DeleteAndSubmitAtOnceLeaveEitherASubmittedSheetOrNone)
{
    firstPathStep();
    {
        SCOPED_TRACE("submitted first");
        HourSheet s = saved();
        QString refusal;
        oneAfterTheOther([&](Db& on) { ASSERT_EQ(submit(on, s.sheetId), QString()); },
                         [&](Db& on) { refusal = deleteHourSheet(on, s.sheetId, {}); });
        EXPECT_EQ(refusal, kSubmittedNoDelete);
        EXPECT_TRUE(readHourSheet(db(), s.sheetId));
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 考勤表审批 WHERE 考勤表编号 = ?", {s.number}).toInt(), 1);
        sql("UPDATE 考勤表 SET 审批日期 = ?, 审批通过 = 0 WHERE 考勤表ID = ?", {june, s.sheetId});
    }
    {
        SCOPED_TRACE("deleted first");
        HourSheet s = saved();
        QString refusal;
        oneAfterTheOther([&](Db& on) { ASSERT_EQ(deleteHourSheet(on, s.sheetId, {}), QString()); },
                         [&](Db& on) { refusal = submit(on, s.sheetId); });
        EXPECT_EQ(refusal, kRowDeletedByOtherUser);
        EXPECT_FALSE(readHourSheet(db(), s.sheetId));
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 考勤表审批 WHERE 考勤表编号 = ?", {s.number}).toInt(), 0);
    }
}

} // namespace qt_test

TEST(HourDayEquivalent, EachUnitCountsInDaysRoundedToOneDecimal)
{
    struct Case
    {
        double q;
        const char* unit;
        double days;
    } cases[] = {{3, "小时", 0.4},     {90, "分钟", 0.2}, {3, "半天", 1.5},
                 {2.25, "天数", 2.25}, {2, "次数", 2},    {120, "分钟", 0.3}};
    for (const Case& c : cases)
        EXPECT_EQ(dayEquivalent(qt_test::dec(c.q), QString::fromUtf8(c.unit)), qt_test::dec(c.days))
            << c.q << c.unit;
}
