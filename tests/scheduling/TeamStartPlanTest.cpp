// A team is on duty from its first day to the day before its end: the month plan places it,
// continues its cycle and saves it on no day before its start or from its end on.

#include "SchedFixture.h"

#include "scheduling/plan/PlanRules.h"

using namespace q;
using namespace q::scheduling;

namespace {

// Category C1 with team D (red), which starts on 15 June 2024, team A (blue), ended on 16 June
// (its first day off), and team B, which took A's colour from 16 June, and a day slot; E1 is D's
// member from 1 June, E2 A's until its end, E3 B's.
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
        const int teamA = team(QStringLiteral("A"), QStringLiteral("C1"), 0xFF0000, QDate(2024, 1, 1), kAEnd);
        const int teamB = team(QStringLiteral("B"), QStringLiteral("C1"), 0xFF0000, kAEnd);
        employee(QStringLiteral("E2"), QStringLiteral("李四"), QStringLiteral("P2"));
        member(teamA, QStringLiteral("E2"), QDate(2024, 1, 1), kAEnd, QStringLiteral("P2"));
        employee(QStringLiteral("E3"), QStringLiteral("王五"), QStringLiteral("P9"));
        member(teamB, QStringLiteral("E3"), kAEnd, {}, QStringLiteral("P9"));
    }
    PlanModel june() { return loadMonthPlan(db(), QStringLiteral("C1"), QDate(2024, 6, 1)); }
    const QDate kAEnd = QDate(2024, 6, 16);
    int teamD = 0, day = 0;
};

// A day before a team's start and a day from its end on are refused alike, in the team's own
// words; B, of A's colour, is placed on a day after A's end.
TEST_F(TeamStartPlan, AClickOutsideTheTeamsDaysIsRefused)
{
    PlanModel p = june();
    struct Case
    {
        const char* team;
        int day;
        const char* refusal;
    } cases[] = {
        {"D", 14, "14日该班组还未启用，你不能排班"},
        {"D", 15, ""},
        {"A", 15, ""},
        {"A", 16, "16日该班组已经终止，你不能排班"},
        {"A", 20, "20日该班组已经终止，你不能排班"},
        {"B", 20, ""},
    };
    for (const Case& c : cases) {
        const int r = p.findRow(QString::fromLatin1(c.team), day);
        ASSERT_GE(r, 0) << c.team;
        EXPECT_EQ(p.click(r, c.day), QString::fromUtf8(c.refusal)) << c.team << c.day;
        EXPECT_EQ(p.isPlanned(r, c.day), QString::fromUtf8(c.refusal).isEmpty()) << c.team << c.day;
    }
}

// A plan holding a team outside its days (made before the team's start was moved later, or
// before it ended) is refused whole, naming the day and the team (not the members the ended team
// lost with it); its days save.
TEST_F(TeamStartPlan, ASaveWithTheTeamOutsideItsDaysWritesNothing)
{
    struct Case
    {
        const char* team;
        int outside, inside;
        const char* refusal;
        const char* member;
    } cases[] = {
        {"D", 10, 20, "在20240610D D组班组还未启用，保存终止", "E1"},
        {"A", 20, 10, "在20240620A A组班组已经终止，保存终止", "E2"},
    };
    for (const Case& c : cases) {
        PlanModel p = june();
        const int r = p.findRow(QString::fromLatin1(c.team), day);
        ASSERT_GE(r, 0) << c.team;
        p.setPlaced(r, c.outside, true);
        p.setPlaced(r, c.inside, true);
        EXPECT_EQ(saveMonthPlan(db(), QStringLiteral("C1"), p), QString::fromUtf8(c.refusal));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组上岗设置")), 0) << c.team;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表")), 0) << c.team;

        p.setPlaced(r, c.outside, false);
        ASSERT_EQ(saveMonthPlan(db(), QStringLiteral("C1"), p), QString()) << c.team;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = ? AND 日期 = ?"),
                        {QString::fromLatin1(c.member), QStringLiteral("202406%1").arg(c.inside)}),
                  1)
            << c.team;
        sql(QStringLiteral("DELETE FROM 班组上岗设置"));
        sql(QStringLiteral("DELETE FROM 员工工作时间表"));
    }
}

// D and A were on duty every day of May, before D's start was moved to 15 June and A ended on
// the 16th: D's cycle goes on from the 15th, A's stops on the 15th.
TEST_F(TeamStartPlan, TheContinuationKeepsToTheTeamsDays)
{
    for (int d = 1; d <= 31; ++d)
        for (const char* team : {"D", "A"})
            duty(QString::fromLatin1(team), day, QStringLiteral("202405%1").arg(d, 2, 10, QLatin1Char('0')));
    PlanModel p = june();
    continueLastMonth(db(), QStringLiteral("C1"), p);
    const int r = p.findRow(QStringLiteral("D"), day), a = p.findRow(QStringLiteral("A"), day);
    for (int d = 1; d <= 30; ++d) {
        EXPECT_EQ(p.isPlanned(r, d), d >= 15) << d;
        EXPECT_EQ(p.isPlanned(a, d), d < 16) << d;
    }
    EXPECT_EQ(saveMonthPlan(db(), QStringLiteral("C1"), p), QString());
}

} // namespace
