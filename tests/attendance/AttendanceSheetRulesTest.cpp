#include "Punches.h"
#include "SheetFixture.h"

#include "attendance/approval/SheetApprovalRules.h"
#include "attendance/daysheet/DayItemRules.h"
#include "attendance/register/RegisterRules.h"
#include "attendance/setup/AttendanceTypeRules.h"
#include "attendance/setup/MembershipRules.h"
#include "core/Dates.h"
#include "core/RowCheck.h"
#include "core/Schema.h"
#include "core/SchemaBundle.h"
#include "personnel/browser/RecordsBrowserRules.h"
#include "scheduling/shifts/ShiftRules.h"

using namespace q;
using namespace q::attendance;

namespace qt_test {

namespace {
const SheetRow* rowOf(const SheetModel& m, const QString& staff)
{
    for (const auto& r : m.rows)
        if (r.staffNo == staff)
            return &r;
    return nullptr;
}
} // namespace

TEST_F(SheetTest, BuildTakesTheMonthsMembersWithTheirScheduledDays)
{
    juneCalendar(); // 10 weekend days and one public holiday: 19 working days
    memberFrom("E1", "P1", {2024, 1, 1});
    memberFrom("E2", "P2", {2024, 6, 20});                      // began in the month: from then on
    memberFrom("E0", "P0", {2024, 1, 1}, {2024, 6, 15});        // ends within the month: on it
    memberFrom("E8", "P0", {2024, 1, 1}, {2024, 5, 31});        // ended the month before: not
    memberFrom("E10", "P1", {2024, 1, 1}, {}, true);            // regular day shift
    memberFrom("E9", "P2", {2024, 1, 1}, {}, false, true, 160); // kept by hours, no roster
    roster("E1", "20240603", "20240603 08:00", "20240603 17:00");
    roster("E1", "20240604", "20240604 20:00", "20240605 08:00");
    roster("E1", "20240610", "20240610 08:00", "20240610 17:00"); // public holiday: not counted
    roster("E1", "20240611", "", "", 1);                          // rest day
    roster("E10", "20240603", "20240603 08:00", "20240603 17:00");

    const BuildResult b = build();
    EXPECT_TRUE(b.holidaysMissing.isEmpty());
    const SheetModel& m = b.model;
    QStringList staff;
    for (const auto& r : m.rows)
        staff << r.staffNo;
    EXPECT_EQ(staff, (QStringList{"E0", "E1", "E2", "E9", "E10"})); // 9 before 10
    EXPECT_EQ(rowOf(m, "E1")->scheduled, dec(2));
    EXPECT_TRUE(rowOf(m, "E1")->hasRoster);
    EXPECT_EQ(rowOf(m, "E2")->scheduled, dec(7)); // no roster: the working days from the 20th
    EXPECT_FALSE(rowOf(m, "E2")->hasRoster);
    EXPECT_FALSE(rowOf(m, "E2")->days[18].held);
    EXPECT_TRUE(rowOf(m, "E2")->days[19].held);
    EXPECT_EQ(rowOf(m, "E0")->scheduled, dec(9)) << "the working days up to the 15th";
    EXPECT_EQ(rowOf(m, "E10")->scheduled, dec(19));
    EXPECT_FALSE(rowOf(m, "E10")->hasRoster);
    EXPECT_EQ(rowOf(m, "E9")->scheduled, dec(160));
    EXPECT_EQ(rowOf(m, "E9")->scheduledAmount, dec(19 * 8 - 19 * 1));
    EXPECT_EQ(m.items.size(), 3u);
    // The days carry their schedules: the night shift, the public holiday.
    const auto& days = rowOf(m, "E1")->days;
    ASSERT_EQ(days.size(), 30u);
    EXPECT_TRUE(days[3].nightShift);
    EXPECT_EQ(days[3].scheduledOff, QStringLiteral("20240605 08:00"));
    EXPECT_EQ(days[9].holidayKind, kPublicHoliday);
}

namespace {
// The days of the period the row holds, as "first..last" runs, and whether a day it does not
// hold has a schedule (none may).
QStringList heldRuns(const SheetRow& r)
{
    QStringList runs;
    for (size_t i = 0; i < r.days.size(); ++i) {
        EXPECT_TRUE(r.days[i].held || !r.days[i].scheduled()) << r.days[i].dayText.toStdString();
        if (!r.days[i].held)
            continue;
        if (i == 0 || !r.days[i - 1].held)
            runs << r.days[i].dayText;
        else
            runs.last() = runs.last().left(8) + QStringLiteral("..") + r.days[i].dayText;
    }
    return runs;
}
} // namespace

// A leaver is on his last sheet up to his leaving day: no later day is scheduled, matched,
// counted or taken from the register. One who comes back later is on it again from his new
// membership's start.
TEST_F(SheetTest, ALeaverIsScheduledUpToHisLeavingDayAndAgainFromHisReturn)
{
    juneCalendar();
    memberFrom("E1", "P1", {2024, 1, 1}, {}, true); // regular day shift
    memberFrom("E2", "P2", {2024, 1, 1});
    for (int d = 1; d <= 30; ++d)
        if (QDate(2024, 6, d).dayOfWeek() < 6 && d != 10)
            roster("E2", dayKey(QDate(2024, 6, d)), dayKey(QDate(2024, 6, d)) + " 08:00",
                   dayKey(QDate(2024, 6, d)) + " 17:00");
    dayItem(result("E1", {2024, 6, 7}), "01", 2);
    dayItem(result("E1", {2024, 6, 12}), "01", 8); // after he left
    sql("INSERT INTO 考勤机数据 (CodeNo, 时间, 考勤项目编号, 数量, 读取) VALUES ('E1', ?, '11', 1, 0)",
        {QDateTime(QDate(2024, 6, 13), QTime(0, 0))});
    ASSERT_EQ(personnel::departEmployee(db(), {"E1", QDate(2024, 6, 10), "辞职", ""}), "");
    // E2 leaves on the 5th and comes back on the 20th; his leaving day stays in his record.
    ASSERT_EQ(personnel::departEmployee(db(), {"E2", QDate(2024, 6, 5), "辞职", ""}), "");
    addMemberships(db(), group, {{"D1", "", "P2", "", "E2", "", kMainPost}}, QDate(2024, 6, 20));

    EXPECT_EQ(importTypedItems(db(), group, Period::of(june, 0)), 0) << "the 13th is after he left";
    SheetModel m = build().model;
    ASSERT_EQ(m.rows.size(), 2u);
    const SheetRow& e1 = *rowOf(m, "E1");
    EXPECT_EQ(heldRuns(e1), QStringList{"20240601..20240610"});
    EXPECT_EQ(e1.scheduled, dec(5)) << "3 to 7 June; the 10th is a public holiday";
    EXPECT_EQ(e1.items, decs({2, 0, 0}));
    const SheetRow& e2 = *rowOf(m, "E2");
    EXPECT_EQ(heldRuns(e2), (QStringList{"20240601..20240605", "20240620..20240630"}));
    EXPECT_EQ(e2.scheduled, dec(3 + 7));

    EXPECT_GT(runMatching(db(), m, MatchScope::All, {}, QDate(2024, 7, 1)), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息 WHERE 工号 = 'E1' AND 考勤日期 > ?",
                    {QDate(2024, 6, 10)}),
              1)
        << "only the result stored before (12 June) is there";
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM 考勤机数据匹配信息 WHERE 工号 = 'E2' AND 考勤日期 > ? AND 考勤日期 < ?",
              {QDate(2024, 6, 5), QDate(2024, 6, 20)}),
        0);
    EXPECT_EQ(build(june.addMonths(1)).model.rows.size(), 1u) << "July: E2 alone";
}

// A membership holds its first and its last day on the sheet whose period holds them, with the
// type's cut-off day or without, and the register lists the member on exactly those days.
TEST_F(SheetTest, AMembershipHoldsItsFirstAndLastDaysOnTheSheetsOfTheirPeriods)
{
    struct Case
    {
        const char* name;
        int cutOff;
        QDate start, end, leaving; // invalid: none
        QDate month;
        QStringList held; // on the month's sheet
    };
    const QDate none;
    const std::vector<Case> cases = {
        {"ended on the 1st", 0, {2024, 1, 1}, {2024, 6, 1}, none, june, {"20240601"}},
        {"left on the 1st", 0, {2024, 1, 1}, none, {2024, 6, 1}, june, {"20240601"}},
        {"started on the last day", 0, {2024, 6, 30}, none, none, june, {"20240630"}},
        {"ended the day before", 0, {2024, 1, 1}, {2024, 5, 31}, none, june, {}},
        {"ended on the period's first day", 25, {2024, 1, 1}, {2024, 5, 26}, none, june, {"20240526"}},
        {"started on its last day", 25, {2024, 6, 25}, none, none, june, {"20240625"}},
        {"started the day after", 25, {2024, 6, 26}, none, none, june, {}},
        {"calendar days of the next sheet",
         25,
         {2024, 6, 26},
         none,
         none,
         june.addMonths(1),
         {"20240626..20240725"}},
    };
    std::vector<qint64> ids; // the case before's, removed as the membership window removes them
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const qint64 id : ids)
            ASSERT_EQ(deleteMembership(db(), id), QString());
        sql("UPDATE 员工档案 SET 离职日期 = NULL WHERE 工号 = 'E1'");
        setCutOffDays(db(), {group}, c.cutOff, QDate(2024, 1, 1));
        ids = addMemberships(db(), group, {{"D1", "", "P1", "", "E1", "", kMainPost}}, c.start);
        if (c.end.isValid())
            endMemberships(db(), ids, c.end);
        if (c.leaving.isValid()) {
            ASSERT_EQ(personnel::departEmployee(db(), {"E1", c.leaving, "辞职", ""}), "");
        }

        const SheetModel m = build(c.month, c.cutOff).model;
        EXPECT_EQ(m.rows.empty() ? QStringList{} : heldRuns(m.rows.front()), c.held);
        for (int i = 0; i < m.period.days(); ++i) {
            const QDate day = m.period.day(i);
            const bool listed = !registerStaffByCategory(db(), group, "D1", {"C1"}, day).empty();
            EXPECT_EQ(listed, !m.rows.empty() && m.rows.front().days[size_t(i)].held)
                << isoDate(day).toStdString();
        }
    }
}

TEST_F(SheetTest, BuildWarnsWhenTheMonthHasNoNonWorkingDays)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    EXPECT_EQ(build().holidaysMissing, QStringLiteral("未设置2024年06月的节假日，请设置"));
    EXPECT_EQ(build(june, 25).holidaysMissing,
              QStringLiteral("未设置从2024-05-26到2024-06-25的节假日，请设置"));
    EXPECT_EQ(build().model.rows.front().scheduled, dec(30));
}

TEST_F(SheetTest, TotalsComeFromTheDayItemsOfThePeriod)
{
    juneCalendar();
    memberFrom("E1", "P1", {2024, 1, 1});
    dayItem(result("E1", {2024, 6, 1}), "01", 12);
    dayItem(result("E1", {2024, 6, 30}), "11", 3);
    dayItem(result("E1", {2024, 6, 2}), "GX", 1);
    dayItem(result("E1", {2024, 7, 1}), "01", 8); // outside the period
    const SheetModel m = build().model;
    ASSERT_EQ(m.rows.size(), 1u);
    EXPECT_EQ(m.rows[0].items, decs({12, 0, 3}));
    EXPECT_EQ(m.rows[0].attended, dec(19 - 1 - 1.5));
}

// A person on two rows has each day once, on the row that schedules it (the first that does,
// else his first row): its items and its scheduled time are that row's, so that his rows add up
// to his month once.
TEST_F(SheetTest, APersonsRowsShareHisDaysEachDayOnTheRowThatSchedulesIt)
{
    juneCalendar();
    memberFrom("E1", "P1", {2024, 1, 1}, {}, true); // the regular day shift: the 19 working days
    memberFrom("E1", "P2", {2024, 1, 1});           // his roster: the weekend of 1 and 2 June
    roster("E1", "20240601", "20240601 08:00", "20240601 17:00");
    roster("E1", "20240602", "20240602 08:00", "20240602 17:00");
    dayItem(result("E1", {2024, 6, 1}), "01", 4);  // P2's day
    dayItem(result("E1", {2024, 6, 2}), "GX", 1);  // P2's day
    dayItem(result("E1", {2024, 6, 3}), "01", 8);  // P1's day
    dayItem(result("E1", {2024, 6, 30}), "11", 3); // nobody's working day: the first row's
    SheetModel m = build().model;
    ASSERT_EQ(m.rows.size(), 2u);
    EXPECT_EQ(m.rows[0].scheduled, dec(19));
    EXPECT_EQ(m.rows[0].items, decs({8, 0, 3}));
    EXPECT_EQ(m.rows[0].attended, dec(18));
    EXPECT_EQ(m.rows[1].scheduled, dec(2));
    EXPECT_EQ(m.rows[1].items, decs({4, 0, 0}));
    EXPECT_EQ(m.rows[1].attended, dec(2 - 1 - 0.5));
    // The day results stand on the same rows, and a refresh of one row keeps to its days.
    loadDayResults(db(), m);
    EXPECT_NE(m.rows[1].days[0].resultId, 0);
    EXPECT_EQ(m.rows[0].days[0].resultId, 0);
    EXPECT_NE(m.rows[0].days[2].resultId, 0);
    EXPECT_EQ(m.rows[1].days[2].resultId, 0);
    refreshRowTotals(db(), m, 1);
    EXPECT_EQ(m.rows[1].items, decs({4, 0, 0}));
}

TEST_F(SheetTest, TypedItemsReachTheTotalsAndARerunReplacesThem)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    sql("INSERT INTO 考勤机数据 (CodeNo, 时间, 考勤项目编号, 数量, 读取) VALUES ('E1', ?, '01', 4, 0)",
        {QDateTime(QDate(2024, 6, 5), QTime(9, 0))});
    sql("INSERT INTO 考勤机数据 (CodeNo, 时间, 考勤项目编号, 数量, 读取) VALUES ('E1', ?, '01', 2, 0)",
        {QDateTime(QDate(2024, 7, 5), QTime(9, 0))}); // outside the period
    const Period p = Period::of(june, 0);
    EXPECT_EQ(importTypedItems(db(), group, p), 1);
    EXPECT_EQ(importTypedItems(db(), group, p), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息详细"), 1);
    EXPECT_EQ(build().model.rows.front().items.front(), dec(4));
}

// June built and matched, the clerk books 补卡 on 5 June and 4 hours of 事假 on 6 June; the sheet is
// deleted and the register types 4 hours of 事假 for each of the two days. Made again, the sheet
// takes the register's 事假 of 5 June, a day the clerk entered another item on, and leaves that of
// 6 June, which holds a 事假 already: 事假 8 hours, 补卡 1, attended 18 days of 19.
TEST_F(SheetTest, MadeAgainASheetTakesTheRegistersEntriesOfAnItemTheDayDoesNotHold)
{
    juneCalendar();
    scheduling::saveDayShift(db(), {QTime(8, 0), QTime(17, 0)});
    memberFrom("E1", "P1", {2024, 1, 1}, {}, true);
    SheetModel m = build().model;
    ASSERT_EQ(saveSheet(db(), m, ctx(), {}).refusal, "");
    runMatching(db(), m, MatchScope::All, {}, QDate(2024, 7, 1));
    for (const auto& [day, entry, quantity, unit] :
         {std::tuple{4, "11 补卡", "1", "次数"}, std::tuple{5, "01 事假", "4", "小时"}}) {
        SaveItemRequest r;
        r.resultId = m.rows.front().days[size_t(day)].resultId;
        r.entry = QString::fromUtf8(entry);
        r.quantityText = QString::fromLatin1(quantity);
        r.unit = QString::fromUtf8(unit);
        r.sheet = sheetRefOf(m);
        r.issuer = QStringLiteral("王考勤");
        r.now = QDateTime(QDate(2024, 7, 1), QTime(10, 0));
        ASSERT_EQ(saveDayItem(db(), r), "");
    }
    ASSERT_EQ(deleteSheet(db(), m.sheetId), "");
    for (const int day : {5, 6})
        ASSERT_EQ(saveRegisterDay(db(), group, "D1", QDate(2024, 6, day), {{"E1", "01|事假|4|"}}, "0001",
                                  QDate(2024, 7, 1)),
                  "");

    EXPECT_EQ(importTypedItems(db(), group, Period::of(june, 0)), 1);
    const SheetModel again = build().model;
    ASSERT_EQ(again.rows.size(), 1u);
    EXPECT_EQ(again.rows[0].items, decs({8, 0, 1}));
    EXPECT_EQ(again.rows[0].attended, dec(18));
}

TEST_F(SheetTest, SavingANewSheetStoresItUnderTheNextFreeNumberAndTheBuiltMonth)
{
    juneCalendar();
    memberFrom("E1", "P1", {2024, 1, 1});
    memberFrom("E2", "P2", {2024, 1, 1});
    sql("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤年月, 流水号, 按小时) VALUES ('00000007', 99, '202401', "
        "7, 1)");
    sql("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤年月, 流水号) VALUES ('00000008', 99, '202401', 2)");
    SheetModel m = build().model;
    const SheetRow built = m.rows[0];
    m.rows[0].items = decs({2, 0, 1});
    const SaveResult s = saveSheet(db(), m, ctx(), {});
    ASSERT_TRUE(s.refusal.isEmpty());
    EXPECT_EQ(m.sheetNumber, QStringLiteral("00000009"));
    EXPECT_EQ(m.state, kStateUnsubmitted);
    EXPECT_EQ(value("SELECT 考勤年月 FROM 考勤表 WHERE 考勤表ID = ?", {m.sheetId}).toString(),
              QStringLiteral("202406"));
    EXPECT_EQ(value("SELECT 考勤员 FROM 考勤表 WHERE 考勤表ID = ?", {m.sheetId}).toString(),
              QStringLiteral("王考勤"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表详细 WHERE 考勤表编号 = '00000009'"), 2);
    for (const SheetRow& r : m.rows) // each row knows its own detail ID
        EXPECT_EQ(value("SELECT 员工编号 FROM 考勤表详细 WHERE 详细ID = ?", {r.detailId}).toString(),
                  r.staffNo);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤记录"), 6); // every item, zeros included
    EXPECT_EQ(
        quantity("SELECT 数量 FROM 考勤记录 WHERE 详细ID = ? AND 考勤项目编号 = '11'", {m.rows[0].detailId}),
        dec(1));

    // A second save updates the same rows.
    m.rows[0].items = decs({3, 0, 0});
    m.rows[0].attended = dec(17.5);
    ASSERT_TRUE(saveSheet(db(), m, ctx(), s.stamp).refusal.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤记录"), 6);
    EXPECT_EQ(quantity("SELECT 出勤天数 FROM 考勤表详细 WHERE 详细ID = ?", {m.rows[0].detailId}), dec(17.5));
    EXPECT_EQ(
        quantity("SELECT 数量 FROM 考勤记录 WHERE 详细ID = ? AND 考勤项目编号 = '01'", {m.rows[0].detailId}),
        dec(3));

    // Read back: the saved rows, whose totals, the sheet being unsubmitted, are worked out from the
    // days their lines hold and the items booked on them (none here), not taken from the save.
    const auto read = readSheet(db(), m.sheetId);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->model.rows.size(), 2u);
    EXPECT_EQ(read->model.rows[0].detailId, m.rows[0].detailId);
    EXPECT_EQ(read->model.rows[0].items, built.items);
    EXPECT_EQ(read->model.rows[0].attended, built.attended);
    EXPECT_EQ(read->model.state, kStateUnsubmitted);
}

TEST_F(SheetTest, ASaveRefusesAnotherUsersSaveAndWritesNothingWhenAStatementFails)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    memberFrom("E2", "P2", {2024, 1, 1});
    SheetModel m = build().model;
    failWritesOf("考勤表详细", "员工编号", "E2");
    EXPECT_THROW(saveSheet(db(), m, ctx(), {}), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表详细"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤记录"), 0);

    SheetModel fresh = build().model;
    fresh.rows.pop_back();
    const SaveResult first = saveSheet(db(), fresh, ctx(), {});
    ASSERT_TRUE(first.refusal.isEmpty());
    SheetModel other = fresh; // another clerk has the same sheet open and saves it
    ASSERT_TRUE(saveSheet(db(), other, ctx(), first.stamp).refusal.isEmpty());
    fresh.rows[0].attended = dec(1);
    EXPECT_EQ(saveSheet(db(), fresh, ctx(), first.stamp).refusal, kRowChangedByOtherUser);
    EXPECT_NE(quantity("SELECT 出勤天数 FROM 考勤表详细"), dec(1));
}

TEST_F(SheetTest, AnotherClerksSaveRightAfterThisOnesCommitIsNotTakenIntoItsStamp)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    SheetModel m = build().model;
    Db other(QStringLiteral("other_clerk"));
    other.open(login().MainTarget);
    RowStamp loaded; // none: the first save stores the sheet, the second changes it
    for (int save = 1; save <= 2; ++save) {
        afterNextCommit([&] { other.exec("UPDATE 考勤表 SET 修改次数 = 修改次数 + 1"); });
        const SaveResult mine = saveSheet(db(), m, ctx(), loaded);
        ASSERT_EQ(mine.refusal, QString()) << save;
        m.rows[0].attended = dec(save);
        EXPECT_EQ(saveSheet(db(), m, ctx(), mine.stamp).refusal, kRowChangedByOtherUser) << save;
        loaded = stampSheet(db(), m.sheetId); // read again
    }
}

TEST_F(SheetTest, MonthCheckAndDeletion)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    SheetModel m = build().model;
    ASSERT_TRUE(saveSheet(db(), m, ctx(), {}).refusal.isEmpty());
    EXPECT_EQ(checkMonthForNewSheet(db(), group, "202406").replaceable->id, m.sheetId);
    EXPECT_FALSE(checkMonthForNewSheet(db(), group, "202406").blocking);
    EXPECT_TRUE(deleteSheet(db(), m.sheetId).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表") + count("SELECT COUNT(*) FROM 考勤表详细") +
                  count("SELECT COUNT(*) FROM 考勤记录"),
              0);

    struct Case
    {
        const char* columns;
        bool blocks;
    };
    const Case cases[] = {{"提交日期 = '2024-07-01'", true},
                          {"提交日期 = '2024-07-01', 审批日期 = '2024-07-02', 审批通过 = 1", true},
                          {"提交日期 = '2024-07-01', 审批日期 = '2024-07-02', 审批通过 = 0", false}};
    int earlier = 1; // each case's sheet then moves to a month of its own
    for (const Case& c : cases) {
        SheetModel s = build().model;
        ASSERT_TRUE(saveSheet(db(), s, ctx(), {}).refusal.isEmpty());
        sql(QStringLiteral("UPDATE 考勤表 SET %1 WHERE 考勤表ID = ?").arg(QString::fromUtf8(c.columns)),
            {s.sheetId});
        EXPECT_EQ(bool(checkMonthForNewSheet(db(), group, "202406").blocking), c.blocks) << c.columns;
        EXPECT_EQ(deleteSheet(db(), s.sheetId), kSheetNotEditable);
        sql("UPDATE 考勤表 SET 考勤年月 = ? WHERE 考勤表ID = ?",
            {QStringLiteral("20240%1").arg(earlier++), s.sheetId});
    }
}

TEST_F(SheetTest, SubmissionWritesTheFirstStepAndLocksTheRosterOnce)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    memberFrom("E2", "P2", {2024, 1, 1}, {2024, 3, 1}); // ended before June: on no line, not locked
    roster("E1", "20240603", "20240603 08:00", "20240603 17:00");
    roster("E2", "20240603", "20240603 08:00", "20240603 17:00");
    roster("E1", "20240701", "20240701 08:00", "20240701 17:00");
    SheetModel m = build().model;
    ASSERT_TRUE(saveSheet(db(), m, ctx(), {}).refusal.isEmpty());
    const SubmitContext sc{group, false, "D1", m.period};
    const QDateTime now(QDate(2024, 7, 2), QTime(9, 30));

    EXPECT_EQ(submitSheet(db(), m.sheetId, sc, now), kNoApprovalPath);
    EXPECT_FALSE(isSubmitted(db(), m.sheetId));
    sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D1', 'P2')",
        {group});
    EXPECT_TRUE(submitSheet(db(), m.sheetId, sc, now).isEmpty());
    EXPECT_EQ(submitSheet(db(), m.sheetId, sc, now), kAlreadySubmitted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表审批"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工作时间表 WHERE 审批 = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工作时间表 WHERE 审批 = 1 AND 工号 = 'E1'"), 1);
    const auto trail = approvalTrail(db(), m.sheetNumber);
    ASSERT_EQ(trail.size(), 1u);
    EXPECT_EQ(trail[0].step, 1);
    EXPECT_EQ(trail[0].approver, QStringLiteral("姓名E2"));
    EXPECT_TRUE(trail[0].result.isEmpty());
    EXPECT_EQ(sheetsOfYear(db(), group, 2024).front().state, kStateInApproval);
}

TEST_F(SheetTest, SubmissionLocksTheRosterFromThePeriodsFirstDayToItsLast)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D1', 'P2')",
        {group});
    const struct
    {
        QDate month;
        int cutOff;
        QStringList days; // the day before the period, its first, its last, the day after
    } cases[] = {
        {june, 0, {"20240531", "20240601", "20240630", "20240701"}},
        // The cut-off day set after June's sheet: July begins where June ended.
        {QDate(2024, 7, 1), 25, {"20240630", "20240701", "20240725", "20240726"}},
        {QDate(2024, 8, 1), 25, {"20240725", "20240726", "20240825", "20240826"}},
    };
    for (const auto& c : cases) {
        sql("DELETE FROM 员工工作时间表");
        for (const QString& d : c.days)
            roster("E1", d, d + " 08:00", d + " 17:00");
        SheetModel m = build(c.month, c.cutOff).model;
        ASSERT_TRUE(saveSheet(db(), m, ctx(), {}).refusal.isEmpty());
        ASSERT_TRUE(submitSheet(db(), m.sheetId, {group, false, "D1", m.period}, QDateTime::currentDateTime())
                        .isEmpty());
        QStringList locked;
        Query q(db(), "SELECT 日期 FROM 员工工作时间表 WHERE 审批 = 1 ORDER BY 日期");
        while (q.next())
            locked << q.str(0);
        EXPECT_EQ(locked, c.days.mid(1, 2)) << c.cutOff;
    }
}

TEST_F(SheetTest, SubmissionToTheDepartmentHeadIsAllOrNothing)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    roster("E1", "20240603", "20240603 08:00", "20240603 17:00");
    SheetModel m = build().model;
    ASSERT_TRUE(saveSheet(db(), m, ctx(), {}).refusal.isEmpty());
    const SubmitContext sc{group, true, "D1", m.period};
    EXPECT_EQ(submitSheet(db(), m.sheetId, sc, QDateTime::currentDateTime()), kNoDeptHead);
    editPost(db(), "P2", [](auto& in, auto&) { in.head = true; });
    failWritesOf("员工工作时间表", "工号", "E1");
    EXPECT_THROW(submitSheet(db(), m.sheetId, sc, QDateTime::currentDateTime()), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表审批"), 0);
    EXPECT_FALSE(isSubmitted(db(), m.sheetId));
}

// Every line a sheet stores is shown to its clerk and its approver, as pay reads them: also a
// line saved while no attendance item was set (so without item totals), and one whose post
// record is gone.
TEST_F(SheetTest, EveryStoredLineIsReadBackAndShownToTheApprover)
{
    sql("DELETE FROM 考勤项目");
    memberFrom("E1", "P1", {2024, 1, 1});
    memberFrom("E2", "P2", {2024, 1, 1});
    SheetModel m = build().model;
    ASSERT_TRUE(m.items.empty());
    ASSERT_EQ(saveSheet(db(), m, ctx(), {}).refusal, QString());
    ASSERT_EQ(count("SELECT COUNT(*) FROM 考勤记录"), 0);
    // By SQL: the register deletes no post anybody ever held.
    sql("DELETE FROM 岗位信息new WHERE 岗位代号 = 'P2'");

    const auto read = readSheet(db(), m.sheetId);
    ASSERT_TRUE(read);
    QStringList staff;
    for (const SheetRow& r : read->model.rows)
        staff << r.staffNo + u' ' + r.postCode + u' ' + r.postName + u' ' + r.attended.toString();
    EXPECT_EQ(staff, (QStringList{"E1 P1 岗位P1 30", "E2 P2  30"}));
    QStringList approver;
    for (const ApprovalRow& r : approvalRows(db(), m.sheetNumber))
        approver << r.staffNo + u' ' + r.postCode + u' ' + r.postName;
    EXPECT_EQ(approver, (QStringList{"E1 P1 岗位P1", "E2 P2 "}));
}

// The submission itself refuses a sheet while a stored day of its people in the period is
// abnormal and unprocessed, whoever submits it; nothing is written. Once the day is processed
// the sheet goes.
TEST_F(SheetTest, SubmittingRefusesUnprocessedAbnormalDaysWhoeverAsks)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    roster("E1", "20240603", "20240603 08:00", "20240603 17:00");
    for (const QTime& t : {QTime(8, 20), QTime(17, 5)}) // late
        qt_test::importedPunches(db(), "E1", {QDateTime(QDate(2024, 6, 3), t)});
    sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D1', 'P2')",
        {group});
    SheetModel m = build().model;
    ASSERT_EQ(saveSheet(db(), m, ctx(), {}).refusal, QString());
    runMatching(db(), m, MatchScope::All, PunchTolerances::fromStored(5, 5, 1, 1), QDate(2024, 7, 1));
    const DayRecord& late = m.rows[0].days[2];
    ASSERT_EQ(late.dayState, kDayLateOrEarly);

    const SubmitContext sc{group, false, "D1", m.period};
    const QDateTime now(QDate(2024, 7, 2), QTime(9, 30));
    EXPECT_EQ(submitSheet(db(), m.sheetId, sc, now), kUnprocessedDays);
    EXPECT_FALSE(isSubmitted(db(), m.sheetId));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表审批") + count("SELECT COUNT(*) FROM 员工工作时间表 WHERE 审批 = 1"),
              0);
    ASSERT_EQ(confirmDays(db(), sheetRefOf(m), late.resultId, {}).size(), 1u);
    EXPECT_EQ(submitSheet(db(), m.sheetId, sc, now), QString());
    EXPECT_TRUE(isSubmitted(db(), m.sheetId));
}

TEST_F(SheetTest, DayResultsLoadIntoTheRowsAndDecideTheSubmission)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    SheetModel m = build().model;
    result("E1", {2024, 6, 3}, 0);
    const qint64 late = result("E1", {2024, 6, 4}, 1);
    loadDayResults(db(), m);
    EXPECT_EQ(m.rows[0].days[3].resultId, late);
    EXPECT_TRUE(hasUnprocessedAbnormalDays(m));
    markProcessed(late);
    loadDayResults(db(), m);
    EXPECT_FALSE(hasUnprocessedAbnormalDays(m));
}

TEST_F(SheetTest, TheMatchingRunStoresEachDayUpToYesterdayOnce)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    roster("E1", "20240603", "20240603 08:00", "20240603 17:00");
    for (const QTime& t : {QTime(8, 9, 10), QTime(8, 9, 50), QTime(17, 10)})
        qt_test::importedPunches(db(), "E1", {QDateTime(QDate(2024, 6, 3), t)});
    SheetModel m = build().model;
    const PunchTolerances tol = PunchTolerances::fromStored(5, 5, 1, 1);
    EXPECT_EQ(runMatching(db(), m, MatchScope::Unmatched, tol, QDate(2024, 6, 5)), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息"), 4);
    EXPECT_EQ(
        value("SELECT 考勤情况 FROM 考勤机数据匹配信息 WHERE 考勤日期 = ?", {QDate(2024, 6, 3)}).toInt(),
        kDayLateOrEarly);
    EXPECT_EQ(
        value("SELECT 实际上班 FROM 考勤机数据匹配信息 WHERE 考勤日期 = ?", {QDate(2024, 6, 3)}).toString(),
        QStringLiteral("2024-06-03 08:09"));
    EXPECT_NE(m.rows[0].days[2].resultId, 0);
    EXPECT_EQ(runMatching(db(), m, MatchScope::Unmatched, tol, QDate(2024, 6, 5)), 0);
    EXPECT_EQ(runMatching(db(), m, MatchScope::All, tol, QDate(2024, 6, 5)), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息"), 4);

    // The clerk takes the first punch as no arrival: the day is evaluated again and stored.
    EXPECT_TRUE(specifyTimes(db(), m, 0, 2, TimeChoice::NoOn, {}, {}, tol, QDate(2024, 6, 5)).isEmpty());
    EXPECT_EQ(
        value("SELECT 考勤情况 FROM 考勤机数据匹配信息 WHERE 考勤日期 = ?", {QDate(2024, 6, 3)}).toInt(),
        kDayOnePunchMissing);
    EXPECT_TRUE(
        value("SELECT 实际上班 FROM 考勤机数据匹配信息 WHERE 考勤日期 = ?", {QDate(2024, 6, 3)}).isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息"), 4);
}

TEST_F(SheetTest, TimesOfASubmittedSheetCannotBeChanged)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    SheetModel m = build().model;
    const qint64 id = result("E1", {2024, 6, 3}, 4);
    loadDayResults(db(), m);
    m.state = kStateInApproval;
    EXPECT_EQ(specifyTimes(db(), m, 0, 2, TimeChoice::NoOn, {}, {}, {}, QDate(2024, 7, 1)), kResultsLocked);
    m.state = kStateUnsubmitted;
    EXPECT_EQ(specifyTimes(db(), m, 0, 3, TimeChoice::NoOn, {}, {}, {}, QDate(2024, 7, 1)), kNotMatchedYet);
    EXPECT_EQ(value("SELECT 考勤情况 FROM 考勤机数据匹配信息 WHERE ID = ?", {id}).toInt(), 4);
}

// A new day sheet is checked again when it is saved: another clerk may have saved the month
// since it was built. Only a sheet of the same kind stands in the way, and a rejected one not.
TEST_F(SheetTest, ANewSheetIsRefusedWhenTheMonthsSheetOfItsKindWasSavedMeanwhile)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    const char* const submitted = "提交日期 = '2024-07-01'";
    const char* const approved = "提交日期 = '2024-07-01', 审批日期 = '2024-07-02', 审批通过 = 1";
    const char* const rejected = "提交日期 = '2024-07-01', 审批日期 = '2024-07-02', 审批通过 = 0";
    const struct
    {
        bool byHours;
        const char* state;
        QString refusal;
    } cases[] = {
        {false, nullptr, kReplaceQuestion},   {false, submitted, kInApprovalQuestion},
        {false, approved, kApprovedQuestion}, {false, rejected, QString()},
        {true, nullptr, QString()},           {true, submitted, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.byHours ? "hour sheet " : "day sheet ") +
                     (c.state ? c.state : "unsubmitted"));
        sql("DELETE FROM 考勤表");
        SheetModel built = build().model;
        {
            Transaction t(db());
            const qint64 id = insertSheetHeader(db(), group, "D1", "202406", "李考勤", c.byHours).id;
            if (c.state)
                sql(QStringLiteral("UPDATE 考勤表 SET %1 WHERE 考勤表ID = ?").arg(QString::fromUtf8(c.state)),
                    {id});
            t.commit();
        }
        EXPECT_EQ(bool(checkMonthForNewSheet(db(), group, "202406").blocking ||
                       checkMonthForNewSheet(db(), group, "202406").replaceable),
                  !c.refusal.isEmpty());
        const SaveResult r = saveSheet(db(), built, ctx(), {});
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_EQ(bool(r.month), !c.refusal.isEmpty());
        EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表"), c.refusal.isEmpty() ? 2 : 1);
    }

    // The database itself keeps one current sheet per type, month and kind.
    sql("DELETE FROM 考勤表");
    const auto header = [this](bool byHours) {
        Transaction t(db());
        const qint64 id = insertSheetHeader(db(), group, "D1", "202406", "王考勤", byHours).id;
        t.commit();
        return id;
    };
    const qint64 day = header(false);
    header(true);
    EXPECT_THROW(header(false), DbError);
    sql(QStringLiteral("UPDATE 考勤表 SET %1 WHERE 考勤表ID = ?").arg(QString::fromUtf8(rejected)), {day});
    header(false);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表"), 3);
}

TEST_F(SheetTest, TwoClerksSavingTheSameNewMonthAtOnceGetOneSheet)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    const BuildInput in{group, june, 0, 1};
    for (int round = 0; round < 5; ++round) {
        sql("DELETE FROM 考勤记录");
        sql("DELETE FROM 考勤表详细");
        sql("DELETE FROM 考勤表");
        QString failure, theirs;
        auto other = otherClerk(
            [&](Db& o) {
                SheetModel m = buildSheet(o, in).model;
                theirs = saveSheet(o, m, {"D1", "李考勤"}, {}).refusal;
            },
            failure);
        SheetModel m = build().model;
        const QString mine = saveSheet(db(), m, ctx(), {}).refusal;
        other.join();
        ASSERT_EQ(failure, QString());
        EXPECT_EQ(QStringList({mine, theirs}).filter(kReplaceQuestion).size(), 1)
            << qPrintable(mine + " | " + theirs);
        EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表详细"), 1);
    }
}

// A submission and a deletion of one sheet lock its row: whichever comes second waits, then
// sees what the first did. Neither leaves an approval step without its sheet.
TEST_F(SheetTest, SubmittingAndDeletingASheetWaitForEachOther)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    roster("E1", "20240603", "20240603 08:00", "20240603 17:00");
    roster("E1", "20240701", "20240701 08:00", "20240701 17:00");
    sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D1', 'P2')",
        {group});
    SheetModel june = build().model;
    ASSERT_TRUE(saveSheet(db(), june, ctx(), {}).refusal.isEmpty());
    const QDateTime now(QDate(2024, 7, 2), QTime(9, 0));

    QString during;
    {
        Transaction t(db());
        ASSERT_EQ(submitSheet(db(), june.sheetId, {group, false, "D1", june.period}, now), QString());
        otherClerk([&](Db& o) { deleteSheet(o, june.sheetId); }, during, 200).join();
        t.commit();
    }
    EXPECT_NE(during, QString()) << "the deletion did not wait for the submission";
    EXPECT_EQ(deleteSheet(db(), june.sheetId), kSheetNotEditable);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表 WHERE 考勤表ID = ?", {june.sheetId}), 1);

    SheetModel july = build(QDate(2024, 7, 1)).model;
    ASSERT_TRUE(saveSheet(db(), july, ctx(), {}).refusal.isEmpty());
    {
        Transaction t(db());
        ASSERT_EQ(deleteSheet(db(), july.sheetId), QString());
        otherClerk(
            [&](Db& o) {
                submitSheet(o, july.sheetId, {group, false, "D1", july.period}, now);
            },
            during, 200)
            .join();
        t.commit();
    }
    EXPECT_NE(during, QString()) << "the submission did not wait for the deletion";
    EXPECT_EQ(submitSheet(db(), july.sheetId, {group, false, "D1", july.period}, now),
              kRowDeletedByOtherUser);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表审批"), 1); // June's
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工作时间表 WHERE 审批 = 1"), 1);
}

// A database from before the one-sheet and one-result keys, holding what two clerks could
// leave behind, takes the keys: the sheet kept is the one furthest on (the newest among
// equals), and a day keeps its newest result with the items and attachments of the others.
TEST(SheetUpgrade, DuplicateSheetsAndDayResultsAreResolvedBeforeTheKeys)
{
    const ConnectionTarget target = createEmptyDatabase();
    try {
        Db old(QStringLiteral("older_database"));
        old.open(target);
        // The older version's rows are written as it wrote them, around today's owners, whose
        // rules would never leave them so: they are what the upgrade is tested on.
        applySchema(old, schemaFilesWithout({QStringLiteral("14_3_one_sheet_per_month"),
                                             QStringLiteral("15_3_one_result_per_day"),
                                             QStringLiteral("16_6_days_booked_by_sheet"),
                                             QStringLiteral("16_7_"), // they read what 16_6 adds
                                             QStringLiteral("16_8_")}));

        int serial = 0;
        const auto sheet = [&](const char* month, bool byHours, const char* state) {
            ++serial;
            const QString number = QStringLiteral("%1").arg(serial, 8, 10, QLatin1Char('0'));
            const qint64 id = old.insertReturningId(
                "INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤年月, 流水号, 按小时) VALUES (?, 1, ?, ?, ?)",
                {number, month, serial, byHours ? 1 : 0}, "考勤表ID");
            if (*state)
                old.exec(
                    QStringLiteral("UPDATE 考勤表 SET %1 WHERE 考勤表ID = ?").arg(QString::fromUtf8(state)),
                    {id});
            const qint64 line = old.insertReturningId(
                "INSERT INTO 考勤表详细 (考勤表编号, 员工编号) VALUES (?, 'E1')", {number}, "详细ID");
            old.exec("INSERT INTO 考勤记录 (详细ID, 考勤项目编号, 数量) VALUES (?, '01', 1)", {line});
            old.exec("INSERT INTO 考勤表审批 (考勤表编号, 审批环节序号) VALUES (?, 1)", {number});
            return id;
        };
        const char* approved = "提交日期 = '2024-07-01', 审批日期 = '2024-07-02', 审批通过 = 1";
        const char* rejected = "提交日期 = '2024-07-01', 审批日期 = '2024-07-02', 审批通过 = 0";
        sheet("202406", false, approved);                  // kept: approved
        sheet("202406", false, "提交日期 = '2024-07-01'"); // in approval beside it: goes
        sheet("202406", false, "");                        // unsubmitted: goes
        sheet("202406", false, rejected);                  // rejected: stays
        sheet("202406", true, "");                         // the hour sheet: stays
        sheet("202405", false, "");                        // two unsubmitted: the newer stays
        sheet("202405", false, "");

        const auto result = [&](const char* code) {
            return old.insertReturningId(
                "INSERT INTO 考勤机数据匹配信息 (工号, 考勤日期, 考勤项目代号) VALUES ('E1', ?, ?)",
                {QDate(2024, 6, 3), code ? QVariant(code) : QVariant()});
        };
        const qint64 older = result(nullptr);
        old.exec("INSERT INTO 考勤机数据匹配信息详细 (匹配ID, 考勤项目代号, 数量) VALUES (?, '01', 2)",
                 {older});
        old.exec("INSERT INTO 考勤机数据匹配信息附件 (匹配ID, 文件名) VALUES (?, 'a.txt')", {older});
        result(nullptr);
        result("01"); // a typed item of the day: a row of its own
        old.close();
    } catch (const DbError& e) {
        FAIL() << qPrintable(e.description() + " / " + e.detail());
    }
    Db db(QStringLiteral("upgraded_database"));
    ASSERT_NO_FATAL_FAILURE(upgradeDatabase(db, target));
    const auto ids = [&](const QString& sql) {
        QStringList out;
        Query q(db, sql);
        while (q.next())
            out << q.str(0);
        return out.join(QLatin1Char(','));
    };
    EXPECT_EQ(ids("SELECT 考勤表编号 FROM 考勤表 ORDER BY 考勤表编号"),
              "00000001,00000004,00000005,00000007");
    EXPECT_EQ(ids("SELECT DISTINCT t.考勤表编号 FROM 考勤表详细 t JOIN 考勤记录 r ON r.详细ID = t.详细ID "
                  "ORDER BY t.考勤表编号"),
              "00000001,00000004,00000005,00000007");
    EXPECT_EQ(ids("SELECT 考勤表编号 FROM 考勤表审批 ORDER BY 考勤表编号"),
              "00000001,00000004,00000005,00000007");
    EXPECT_EQ(ids("SELECT ID FROM 考勤机数据匹配信息 ORDER BY ID"), "2,3");
    EXPECT_EQ(ids("SELECT 匹配ID FROM 考勤机数据匹配信息详细"), "2");
    EXPECT_EQ(ids("SELECT 匹配ID FROM 考勤机数据匹配信息附件"), "2");
    EXPECT_THROW(db.exec("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤年月, 流水号) VALUES ('00000099', 1, "
                         "'202406', 99)"),
                 DbError);
    db.close();
    dropEmptyDatabase(target);
}

// Quantities add up to what was entered, on both databases: thirty-one days of 0.1 hours are
// 3.1 hours (as binary fractions they are not), and a month of quarter and half days sums to
// its exact total; the sheet stores and reads back the same figures.
TEST_F(SheetTest, DayItemTotalsAreExactSumsOfTheDaysQuantities)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    memberFrom("E2", "P2", {2024, 1, 1});
    const QDate july(2024, 7, 1);
    for (int d = 0; d < 31; ++d) {
        dayItem(result("E1", july.addDays(d)), "01", 0.1);
        const qint64 other = result("E2", july.addDays(d));
        dayItem(other, "01", d % 3 == 0 ? 0.5 : 0.25);
        dayItem(other, "02", 0.3333);
    }
    SheetModel m = build(july).model;
    ASSERT_EQ(m.rows.size(), 2u);
    const int hours = m.itemIndex("01"), minutes = m.itemIndex("02");
    EXPECT_EQ(m.rows[0].items[size_t(hours)], dec("3.1"));
    EXPECT_EQ(m.rows[1].items[size_t(hours)], dec("10.5")); // 11 halves, 20 quarters
    EXPECT_EQ(m.rows[1].items[size_t(minutes)], dec("10.3323"));

    ASSERT_TRUE(saveSheet(db(), m, ctx(), {}).refusal.isEmpty());
    EXPECT_EQ(quantity("SELECT SUM(数量) FROM 考勤记录 WHERE 考勤项目编号 = '01'"), dec("13.6"));
    const auto read = readSheet(db(), m.sheetId);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->model.rows[0].items, m.rows[0].items);
    EXPECT_EQ(read->model.rows[1].items, m.rows[1].items);
    EXPECT_EQ(read->model.rows[1].attended, m.rows[1].attended);
}

// A change of one ten-thousandth in a large quantity is another user's change.
TEST_F(SheetTest, TheRowStampSeesTheSmallestChangeOfAQuantity)
{
    const qint64 day = result("E1", june);
    const qint64 item = dayItem(day, "01", 1234.5678);
    const RowStamp loaded = stampRow(db(), "考勤机数据匹配信息详细", {"ID"}, {item});
    const auto check = [&] {
        Transaction t(db());
        return checkRowUnchanged(db(), loaded);
    };
    EXPECT_EQ(check(), QString());
    {
        Transaction t(db()); // another clerk's change of the item
        changeBookedItem(db(), {item, day, dec("1234.5679"), {}, {}, {}, {}});
        t.commit();
    }
    EXPECT_EQ(check(), kRowChangedByOtherUser);
}

// A database from before days and hours became exact keeps every stored quantity, rounded to
// four places; Null stays Null.
TEST(QuantityUpgrade, StoredDaysAndHoursKeepTheirValue)
{
    const ConnectionTarget target = createEmptyDatabase();
    Db db(QStringLiteral("older_quantities"));
    db.open(target);
    // Each column's rows, told apart by a key of their own (a number where the key column is
    // one); the quantity is the last value of the insert.
    const struct
    {
        const char* table;
        const char* column;
        const char* key;
        bool numberKey;
        const char* insert;
    } columns[] = {
        {"考勤表详细", "出勤天数", "员工编号", false, "(考勤表编号, 员工编号, %1) VALUES ('1', ?, ?)"},
        {"考勤表详细", "工作日天数", "员工编号", false, "(考勤表编号, 员工编号, %1) VALUES ('1', ?, ?)"},
        {"考勤表详细", "法定工作小时", "员工编号", false, "(考勤表编号, 员工编号, %1) VALUES ('1', ?, ?)"},
        {"考勤表详细", "实际出勤小时", "员工编号", false, "(考勤表编号, 员工编号, %1) VALUES ('1', ?, ?)"},
        {"考勤表详细", "夜班天数", "员工编号", false, "(考勤表编号, 员工编号, %1) VALUES ('1', ?, ?)"},
        {"考勤表详细", "平时加班小时", "员工编号", false, "(考勤表编号, 员工编号, %1) VALUES ('1', ?, ?)"},
        {"考勤表详细", "节日加班小时", "员工编号", false, "(考勤表编号, 员工编号, %1) VALUES ('1', ?, ?)"},
        {"考勤表详细", "午餐补贴天数", "员工编号", false, "(考勤表编号, 员工编号, %1) VALUES ('1', ?, ?)"},
        {"考勤记录", "数量", "详细ID", true, "(详细ID, 考勤项目编号, %1) VALUES (?, '01', ?)"},
        {"考勤机数据匹配信息", "加班时数", "工号", false, "(工号, 考勤日期, %1) VALUES (?, '2024-06-01', ?)"},
        {"考勤机数据匹配信息", "数量", "工号", false, "(工号, 考勤日期, %1) VALUES (?, '2024-06-01', ?)"},
        {"考勤机数据匹配信息详细", "数量", "匹配ID", true, "(匹配ID, 考勤项目代号, %1) VALUES (?, '01', ?)"},
        {"员工调休单", "加班数量", "工号", false, "(工号, %1) VALUES (?, ?)"},
        {"员工公休记录", "天数", "工号", false, "(年度, 日期, 工号, %1) VALUES (2024, '2024-03-01', ?, ?)"},
        {"员工考勤部门设置", "工时标准", "员工编号", false, "(考勤ID, 员工编号, %1) VALUES (1, ?, ?)"},
        {"员工公休假设置", "已休天数", "工号", false, "(年度, 工号, %1) VALUES (2024, ?, ?)"},
        {"班组设置", "工作时间长度", "班组编号", false,
         "(班组类别编号, 班组名称, 班组编号, %1) VALUES ('C', '组', ?, ?)"},
    };
    // The values as the program wrote them, binary floating-point numbers, and a Null where the
    // column takes one.
    const std::vector<QVariant> stored{0.1, 7.5, 0.33333, 173.33, 0.0, QVariant()};
    const QStringList expected{"0.1", "7.5", "0.3333", "173.33", "0", "-"};
    const auto keyOf = [](int column, int row, bool number) {
        return number ? QVariant(column * 100 + row)
                      : QVariant(QStringLiteral("K%1_%2").arg(column).arg(row));
    };
    const auto nullable = [](const char* table, const char* column) {
        const QString c = QString::fromUtf8(table) + u'.' + QString::fromUtf8(column);
        return c != QStringLiteral("考勤记录.数量") && c != QStringLiteral("考勤机数据匹配信息.加班时数") &&
               c != QStringLiteral("员工公休记录.天数");
    };
    try {
        const std::vector<SchemaFile> older = schemaFilesWithout(
            {QStringLiteral("16_5_exact_quantities"), QStringLiteral("10_2_exact_team_hours")});
        ASSERT_EQ(older.size() + 2, bundledSchemaFiles().size());
        applySchema(db, older);
        for (int c = 0; c < int(std::size(columns)); ++c) {
            const QString insert =
                QStringLiteral("INSERT INTO %1 ").arg(QString::fromUtf8(columns[c].table)) +
                QString::fromUtf8(columns[c].insert).arg(QString::fromUtf8(columns[c].column));
            for (int r = 0; r < int(stored.size()); ++r)
                if (!stored[size_t(r)].isNull() || nullable(columns[c].table, columns[c].column))
                    db.exec(insert, {keyOf(c, r, columns[c].numberKey), stored[size_t(r)]});
        }
        applySchema(db);
    } catch (const DbError& e) {
        db.close();
        dropEmptyDatabase(target);
        FAIL() << qPrintable(e.description() + " / " + e.detail());
    }
    for (int c = 0; c < int(std::size(columns)); ++c) {
        QStringList read;
        for (int r = 0; r < int(stored.size()); ++r) {
            Query q(db,
                    QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                        .arg(QString::fromUtf8(columns[c].column), QString::fromUtf8(columns[c].table),
                             QString::fromUtf8(columns[c].key)),
                    {keyOf(c, r, columns[c].numberKey)});
            if (q.next())
                read << (q.isNull(0) ? QStringLiteral("-") : q.decimal(0).toString());
        }
        const bool takesNull = nullable(columns[c].table, columns[c].column);
        EXPECT_EQ(read, takesNull ? expected : expected.mid(0, 5))
            << columns[c].table << "." << columns[c].column;
    }
    // A sum of the exact column comes back exact as well.
    Query sum(db, QStringLiteral("SELECT SUM(数量) FROM 考勤记录"));
    ASSERT_TRUE(sum.next());
    EXPECT_EQ(sum.decimal(0), dec("181.2633"));
    db.close();
    dropEmptyDatabase(target);
}

} // namespace qt_test
