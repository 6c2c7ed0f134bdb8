// A team is on duty from its first day: the month plan places it, continues its cycle and saves
// it on no day before.

#include "SchedFixture.h"

#include "scheduling/plan/PlanRules.h"

using namespace q;
using namespace q::scheduling;

namespace {

// Category C1 with team D (red), which starts on 15 June 2024, and a day slot; E1 is D's member
// from 1 June.
class TeamStartPlan : public qt_test::SchedTest
{
protected:
    void SetUp() override
    {
        SchedTest::SetUp();
        category(QStringLiteral("C1"));
        teamD = team(QStringLiteral("D"), QStringLiteral("C1"), 0xFF, QDate(2024, 6, 15));
        day = slot(QStringLiteral("C1"), QStringLiteral("08:00:00"), QStringLiteral("16:00:00"), 0, 2);
        employee(QStringLiteral("E1"), QStringLiteral("张三"));
        member(teamD, QStringLiteral("E1"), QDate(2024, 6, 1));
    }
    PlanModel june() { return loadMonthPlan(db(), QStringLiteral("C1"), QDate(2024, 6, 1)); }
    int teamD = 0, day = 0;
};

TEST_F(TeamStartPlan, AClickBeforeTheTeamsFirstDayIsRefused)
{
    PlanModel p = june();
    const int r = p.findRow(QStringLiteral("D"), day);
    ASSERT_GE(r, 0);
    EXPECT_EQ(p.click(r, 14), QStringLiteral("14日该班组还未启用，你不能排班"));
    EXPECT_FALSE(p.isPlanned(r, 14));
    EXPECT_EQ(p.click(r, 15), QString());
    EXPECT_TRUE(p.isPlanned(r, 15));
}

// A plan holding the team before its first day (made before the team's start was moved later)
// is refused whole; the days from its start save.
TEST_F(TeamStartPlan, ASaveWithTheTeamBeforeItsFirstDayWritesNothing)
{
    PlanModel p = june();
    const int r = p.findRow(QStringLiteral("D"), day);
    ASSERT_GE(r, 0);
    p.setPlaced(r, 10, true);
    p.setPlaced(r, 20, true);
    EXPECT_EQ(saveMonthPlan(db(), QStringLiteral("C1"), p), QStringLiteral("在20240610D D组班组还未启用，保存终止"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组上岗设置")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表")), 0);

    p.setPlaced(r, 10, false);
    ASSERT_EQ(saveMonthPlan(db(), QStringLiteral("C1"), p), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E1' AND 日期 = '20240620'")), 1);
}

// D was on duty every day of May, before its start was moved to 15 June: its cycle goes on from
// the 15th.
TEST_F(TeamStartPlan, TheContinuationStartsOnTheTeamsFirstDay)
{
    for (int d = 1; d <= 31; ++d)
        duty(QStringLiteral("D"), day, QStringLiteral("202405%1").arg(d, 2, 10, QLatin1Char('0')));
    PlanModel p = june();
    continueLastMonth(db(), QStringLiteral("C1"), p);
    const int r = p.findRow(QStringLiteral("D"), day);
    for (int d = 1; d <= 30; ++d)
        EXPECT_EQ(p.isPlanned(r, d), d >= 15) << d;
    EXPECT_EQ(saveMonthPlan(db(), QStringLiteral("C1"), p), QString());
}

} // namespace
