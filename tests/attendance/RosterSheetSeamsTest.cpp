// Where the roster writers meet the monthly sheet: the sheet counts days, not rows, whichever
// windows wrote them; a submission locks the roster days of the people on its own sheet and a
// rejection releases exactly those, never what another sheet holds; a roster save beside a
// submission waits and is refused; a 24-hour rule-roster shift is read as 24 hours.

#include "Teams.h"
#include "SheetFixture.h"

#include "attendance/approval/SheetApprovalRules.h"
#include "scheduling/plan/PlanRules.h"
#include "scheduling/plan/RosterRules.h"
#include "scheduling/rulerosters/RuleRosterRules.h"
#include "scheduling/shifts/MembershipRules.h"


using namespace q;
using namespace q::attendance;
using namespace q::scheduling;

namespace {

// D1's clerk post P0 keeps types T1 and T2 and may write rosters; both types go to P2 for
// approval. Team category C1 with team K, a night slot 20:00-08:00 of the next morning.
class RosterSheetSeams : public qt_test::SheetTest
{
protected:
    qint64 group2 = 0;
    int teamK = 0, nightSlot = 0;

    void SetUp() override
    {
        SheetTest::SetUp();
        group2 = type("T2", "D1");
        clerk(group2, "P0");
        for (qint64 g : {group, group2})
            sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D1', 'P2')",
                {g});
        qt_test::teamCategory(db(), "C1", "轮班", "D1");
        teamK = qt_test::addTeam(db(), {"C1", "K", "K组"});
        nightSlot = qt_test::teamSlot(db(), "C1", QTime(20, 0), QTime(8, 0), 1);
    }
    // The rule roster's save for the staff of June's days first to last, every day the code.
    QString ruleRoster(Db& d, const QStringList& staff, int first, int last, const QString& code = "A",
                       const std::vector<SlotTimes>& slots = {{"A", "08:00", "17:00"}})
    {
        std::vector<RosterLine> lines;
        for (const QString& s : staff) {
            QStringList codes;
            for (int n = first; n <= last; ++n)
                codes << code;
            lines.push_back({s, "姓名" + s, codes});
        }
        return writePeriodRoster(d, login(), lines, QDate(2024, 6, first), QDate(2024, 6, last), "C1", slots);
    }
    // Built, saved and submitted through the sheet's rules; returns the sheet's ID.
    qint64 submitted(qint64 type)
    {
        SheetModel m = buildSheet(db(), {type, june, 0, 1}).model;
        EXPECT_TRUE(saveSheet(db(), m, ctx(), {}).refusal.isEmpty());
        EXPECT_EQ(submitSheet(db(), m.sheetId, {type, false, "D1", m.period},
                              QDateTime(QDate(2024, 7, 1), QTime(9, 0))),
                  QString());
        return m.sheetId;
    }
    void reject(qint64 sheetId)
    {
        const qint64 step =
            value("SELECT a.ID FROM 考勤表审批 a JOIN 考勤表 s ON s.考勤表编号 = a.考勤表编号 "
                  "WHERE s.考勤表ID = ? AND a.审批日期 IS NULL",
                  {sheetId})
                .toLongLong();
        ASSERT_EQ(
            disagreeSheet(db(), {sheetId, step, "不对", "D1", "P2", "李审批", QDate(2024, 7, 2)}).outcome,
            Outcome::Rejected);
    }
    int locked(const QString& staff)
    {
        return count("SELECT COUNT(*) FROM 员工工作时间表 WHERE 审批 = 1 AND 工号 = ?", {staff});
    }
};

TEST_F(RosterSheetSeams, ARejectionReleasesExactlyWhatItsOwnSubmissionLocked)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    member(group2, "D1", "P1", "E1", false); // E1 is on the sheets of both types
    memberFrom("E2", "P2", {2024, 1, 1});
    memberFrom("E9", "P2", {2024, 1, 1}, {2024, 3, 1}); // left the type in March
    ASSERT_EQ(ruleRoster(db(), {"E1", "E2", "E9"}, 3, 4), QString());

    const qint64 t1 = submitted(group);
    EXPECT_EQ(locked("E1"), 2);
    EXPECT_EQ(locked("E2"), 2);
    EXPECT_EQ(locked("E9"), 0); // on no line of the sheet
    const qint64 t2 = submitted(group2);

    reject(t2);
    EXPECT_EQ(locked("E1"), 2); // T1's sheet still holds them
    EXPECT_EQ(locked("E2"), 2);
    EXPECT_EQ(ruleRoster(db(), {"E1"}, 3, 4), lockedDaysRefusal("姓名E1"));
    EXPECT_EQ(ruleRoster(db(), {"E9"}, 3, 4, "01"), QString());

    reject(t1);
    EXPECT_EQ(locked("E1"), 0);
    EXPECT_EQ(locked("E2"), 0);
    EXPECT_EQ(ruleRoster(db(), {"E1"}, 3, 4, "01"), QString());
}

TEST_F(RosterSheetSeams, TheSheetCountsEachDayOnceWhicheverWindowsWroteIt)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    qt_test::joinTeam(db(), teamK, {{"E1", "P1"}}, QDate(2024, 1, 1));
    ASSERT_EQ(ruleRoster(db(), {"E1"}, 1, 30), QString());
    PlanModel plan = loadMonthPlan(db(), "C1", june);
    plan.setPlaced(plan.findRow("K", nightSlot), 3, true);
    plan.setPlaced(plan.findRow("K", nightSlot), 4, true);
    ASSERT_EQ(saveMonthPlan(db(), "C1", plan), QString());

    const SheetModel m = build().model;
    ASSERT_EQ(m.rows.size(), 1u);
    EXPECT_EQ(m.rows[0].scheduled, Decimal::whole(30));
    EXPECT_EQ(m.rows[0].days[1].scheduledOn, QStringLiteral("20240602 08:00"));
    EXPECT_EQ(m.rows[0].days[2].scheduledOn, QStringLiteral("20240603 20:00"));
    EXPECT_EQ(m.rows[0].days[2].scheduledOff, QStringLiteral("20240604 08:00"));
    EXPECT_TRUE(m.rows[0].days[2].nightShift);
}

TEST_F(RosterSheetSeams, ARosterSaveBesideASubmissionWaitsAndIsRefused)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    ASSERT_EQ(ruleRoster(db(), {"E1"}, 3, 4), QString());
    SheetModel m = build().model;
    ASSERT_TRUE(saveSheet(db(), m, ctx(), {}).refusal.isEmpty());
    QString failure, theirs;
    {
        Transaction t(db());
        ASSERT_EQ(submitSheet(db(), m.sheetId, {group, false, "D1", m.period}, QDateTime::currentDateTime()),
                  QString());
        auto other = otherClerk([&](Db& o) { theirs = ruleRoster(o, {"E1"}, 1, 30, "01"); }, failure);
        EXPECT_TRUE(other.waitUntilItWaits(db())); // the other clerk waits for this transaction
        t.commit();
        other.join();
    }
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(theirs, lockedDaysRefusal("姓名E1"));
    EXPECT_EQ(locked("E1"), 2);
}

TEST_F(RosterSheetSeams, TheTeamPlansLeaveCoverAndSwapRefuseTheDaysASubmittedSheetHolds)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    const int teamK2 = qt_test::addTeam(db(), {"C1", "K2", "K2组", 3});
    ASSERT_EQ(addMembers(db(), teamK, {{"E1", "P1"}}, june).refusal, QString());
    ASSERT_EQ(addMembers(db(), teamK2, {{"E2", "P2"}}, june).refusal, QString());
    PlanModel plan = loadMonthPlan(db(), "C1", june);
    plan.setPlaced(plan.findRow("K", nightSlot), 3, true);
    plan.setPlaced(plan.findRow("K", nightSlot), 4, true);
    ASSERT_EQ(saveMonthPlan(db(), "C1", plan), QString());
    submitted(group);
    ASSERT_EQ(locked("E1"), 2);

    const QString refusal = lockedDaysRefusal("姓名E1");
    EXPECT_EQ(enterLeave(db(), "K", "E1", {2024, 6, 3}, {2024, 6, 4}, "病假", false), refusal);
    std::vector<CoverDay> days = coverDays(db(), "K", "E1", {2024, 6, 3}, {2024, 6, 3});
    ASSERT_EQ(days.size(), 1u);
    days[0].coverStaff = "E2";
    days[0].coverName = "姓名E2";
    EXPECT_EQ(saveCovers(db(), "K", "E1", days), refusal);
    EXPECT_EQ(swapMembers(db(), {"E1", "P1", teamK, "E2", "P2", "姓名E2", teamK2, {2024, 6, 1}, {2024, 6, 10}}),
              refusal);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E1' AND 班组编号 = 'K' AND 审批 = 1 "
                    "AND 休假 = 0 AND COALESCE(顶班人工号, '') = ''"),
              2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 班组人员设置 WHERE 终止日期 IS NOT NULL"), 0);
}

TEST_F(RosterSheetSeams, ATwentyFourHourRuleRosterShiftIsReadAsTwentyFourHours)
{
    memberFrom("E2", "P2", {2024, 1, 1}, {}, false, true, 160);
    ShiftSlot allDay;
    allDay.code = "H";
    allDay.name = "全天";
    allDay.on = "08:00";
    allDay.off = "08:00";
    allDay.days = "1"; // as the shift master holds it: it refuses such a shift with 0
    ASSERT_EQ(addCategorySlots(db(), "C1", {allDay}, QDate(2024, 5, 1)), QString());
    std::vector<SlotTimes> slots; // as the rule-roster window lists the category's slots
    for (const ShiftSlot& s : openCategorySlots(db(), "C1", QDate(2024, 5, 1)))
        slots.push_back({s.code, s.on, s.off, s.days.toInt()});
    ASSERT_EQ(ruleRoster(db(), {"E2"}, 3, 4, "H", slots), QString());

    const SheetModel m = build().model;
    ASSERT_EQ(m.rows.size(), 1u);
    EXPECT_EQ(m.rows[0].scheduledAmount, Decimal::whole(46)); // two days of 24 hours less the breaks
    EXPECT_EQ(m.rows[0].days[2].scheduledOff, QStringLiteral("20240604 08:00"));
}

} // namespace
