#include "SheetFixture.h"

#include "core/RowCheck.h"

using namespace q;
using namespace q::att;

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
    memberFrom("E2", "P2", {2024, 6, 20});                      // began in the month: on the sheet
    memberFrom("E0", "P0", {2024, 1, 1}, {2024, 6, 15});        // ends within the month: not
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
    EXPECT_EQ(staff, (QStringList{"E1", "E2", "E9", "E10"})); // 9 before 10
    EXPECT_EQ(rowOf(m, "E1")->scheduled, 2);
    EXPECT_TRUE(rowOf(m, "E1")->hasRoster);
    EXPECT_EQ(rowOf(m, "E2")->scheduled, 19); // no roster: the working days
    EXPECT_FALSE(rowOf(m, "E2")->hasRoster);
    EXPECT_EQ(rowOf(m, "E10")->scheduled, 19);
    EXPECT_FALSE(rowOf(m, "E10")->hasRoster);
    EXPECT_EQ(rowOf(m, "E9")->scheduled, 160);
    EXPECT_EQ(rowOf(m, "E9")->scheduledAmount, 19 * 8 - 19 * 1);
    EXPECT_EQ(m.items.size(), 3u);
    // The days carry their schedules: the night shift, the public holiday.
    const auto& days = rowOf(m, "E1")->days;
    ASSERT_EQ(days.size(), 30u);
    EXPECT_TRUE(days[3].nightShift);
    EXPECT_EQ(days[3].scheduledOff, QStringLiteral("20240605 08:00"));
    EXPECT_EQ(days[9].holidayKind, kPublicHoliday);
}

TEST_F(SheetTest, BuildWarnsWhenTheMonthHasNoNonWorkingDays)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    EXPECT_EQ(build().holidaysMissing, QStringLiteral("未设置2024年06月的节假日，请设置"));
    EXPECT_EQ(build(june, 25).holidaysMissing,
              QStringLiteral("未设置从2024-05-26到2024-06-25的节假日，请设置"));
    EXPECT_EQ(build().model.rows.front().scheduled, 30);
}

TEST_F(SheetTest, TotalsComeFromTheDayItemsOfThePeriod)
{
    juneCalendar();
    memberFrom("E1", "P1", {2024, 1, 1});
    memberFrom("E1", "P2", {2024, 1, 1}); // a second post: the same totals
    dayItem(result("E1", {2024, 6, 1}), "01", 12);
    dayItem(result("E1", {2024, 6, 30}), "11", 3);
    dayItem(result("E1", {2024, 6, 2}), "GX", 1);
    dayItem(result("E1", {2024, 7, 1}), "01", 8); // outside the period
    const SheetModel m = build().model;
    ASSERT_EQ(m.rows.size(), 2u);
    for (const auto& r : m.rows) {
        EXPECT_EQ(r.items, (std::vector<double>{12, 0, 3}));
        EXPECT_EQ(r.attended, 19 - 1 - 1.5);
    }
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
    EXPECT_EQ(build().model.rows.front().items.front(), 4);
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
    m.rows[0].items = {2, 0, 1};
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
        value("SELECT 数量 FROM 考勤记录 WHERE 详细ID = ? AND 考勤项目编号 = '11'", {m.rows[0].detailId})
            .toDouble(),
        1);

    // A second save updates the same rows.
    m.rows[0].items = {3, 0, 0};
    m.rows[0].attended = 17.5;
    ASSERT_TRUE(saveSheet(db(), m, ctx(), s.stamp).refusal.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤记录"), 6);
    EXPECT_EQ(value("SELECT 出勤天数 FROM 考勤表详细 WHERE 详细ID = ?", {m.rows[0].detailId}).toDouble(),
              17.5);

    // Read back: the grid as saved.
    const auto read = readSheet(db(), m.sheetId, 0);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->model.rows.size(), 2u);
    EXPECT_EQ(read->model.rows[0].items, (std::vector<double>{3, 0, 0}));
    EXPECT_EQ(read->model.rows[0].attended, 17.5);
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
    fresh.rows[0].attended = 1;
    EXPECT_EQ(saveSheet(db(), fresh, ctx(), first.stamp).refusal, kRowChangedByOtherUser);
    EXPECT_NE(value("SELECT 出勤天数 FROM 考勤表详细").toDouble(), 1);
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
    for (const Case& c : cases) {
        SheetModel s = build().model;
        ASSERT_TRUE(saveSheet(db(), s, ctx(), {}).refusal.isEmpty());
        sql(QStringLiteral("UPDATE 考勤表 SET %1 WHERE 考勤表ID = ?").arg(QString::fromUtf8(c.columns)),
            {s.sheetId});
        EXPECT_EQ(bool(checkMonthForNewSheet(db(), group, "202406").blocking), c.blocks) << c.columns;
        EXPECT_EQ(deleteSheet(db(), s.sheetId), kSheetNotEditable);
        sql("UPDATE 考勤表 SET 考勤年月 = '202405' WHERE 考勤表ID = ?", {s.sheetId});
    }
}

TEST_F(SheetTest, SubmissionWritesTheFirstStepAndLocksTheRosterOnce)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    memberFrom("E2", "P2", {2024, 1, 1}, {2024, 3, 1}); // ended: locked all the same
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
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工作时间表 WHERE 审批 = 1"), 2);
    const auto trail = approvalTrail(db(), m.sheetNumber);
    ASSERT_EQ(trail.size(), 1u);
    EXPECT_EQ(trail[0].step, 1);
    EXPECT_EQ(trail[0].approver, QStringLiteral("姓名E2"));
    EXPECT_TRUE(trail[0].result.isEmpty());
    EXPECT_EQ(sheetsOfYear(db(), group, 2024).front().state, kStateInApproval);
}

TEST_F(SheetTest, SubmissionToTheDepartmentHeadIsAllOrNothing)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    roster("E1", "20240603", "20240603 08:00", "20240603 17:00");
    SheetModel m = build().model;
    ASSERT_TRUE(saveSheet(db(), m, ctx(), {}).refusal.isEmpty());
    const SubmitContext sc{group, true, "D1", m.period};
    EXPECT_EQ(submitSheet(db(), m.sheetId, sc, QDateTime::currentDateTime()), kNoDeptHead);
    sql("UPDATE 岗位信息new SET 部门主管 = 1 WHERE 岗位代号 = 'P2'");
    failWritesOf("员工工作时间表", "工号", "E1");
    EXPECT_THROW(submitSheet(db(), m.sheetId, sc, QDateTime::currentDateTime()), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表审批"), 0);
    EXPECT_FALSE(isSubmitted(db(), m.sheetId));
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
    sql("UPDATE 考勤机数据匹配信息 SET 已处理 = 1 WHERE ID = ?", {late});
    loadDayResults(db(), m);
    EXPECT_FALSE(hasUnprocessedAbnormalDays(m));
}

TEST_F(SheetTest, TheMatchingRunStoresEachDayUpToYesterdayOnce)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    roster("E1", "20240603", "20240603 08:00", "20240603 17:00");
    for (const QTime& t : {QTime(8, 9, 10), QTime(8, 9, 50), QTime(17, 10)})
        sql("INSERT INTO 考勤机数据 (CodeNo, 时间) VALUES ('E1', ?)", {QDateTime(QDate(2024, 6, 3), t)});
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

} // namespace qt_test
