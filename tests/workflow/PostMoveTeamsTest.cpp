// A post move and the teams of the post left: the move hands its day to the new post, so his
// memberships of the old post's teams end on it, and the old department's plan rosters him no
// more from that day.

#include "Teams.h"
#include "PostMoveFixture.h"

#include "scheduling/plan/PlanRules.h"
#include "scheduling/shifts/MembershipRules.h"

#include <functional>

using namespace q::workflow;

namespace {

const QDate kTeamMoveDay(2026, 3, 16);
const QString kTeamMoveOp = QStringLiteral("OP1");

class PostMoveTeams;

// A move of E1 off 101 on the move day; its refusal.
struct TeamMoveCase
{
    const char* name;
    std::function<QString(PostMoveTeams&)> move;
};

// D1's team category C1 with team A on its day slot; E1 (on 101) and E2 (on 102) its members from
// 1 March, and A planned on every day of March and April.
class PostMoveTeams : public qt_test::PostMoveTest, public ::testing::WithParamInterface<TeamMoveCase>
{
public:
    using qt_test::DbTest::db;
    QString transfer(const QString& to)
    {
        return makePostMove(db(), postMove(MoveKind::Transfer, "E1", "101", to, kTeamMoveDay), kTeamMoveOp)
            .refusal;
    }
    QString exit()
    {
        return leavePost(db(), {"E1", "101", seenNow(), kTeamMoveDay, "离岗", true}, kTeamMoveOp);
    }

protected:
    void SetUp() override
    {
        PostMoveTest::SetUp();
        holds("101", true);
        holds("102", true, false, QStringLiteral("E2"));
        qt_test::teamCategory(db(), "C1", "运转", "D1");
        const int team = qt_test::addTeam(db(), {"C1", "A", "甲班"});
        slot = qt_test::teamSlot(db(), "C1", QTime(8, 0), QTime(16, 0), 0, 1, QDateTime(QDate(2020, 1, 1), QTime(9, 0)));
        qt_test::joinTeam(db(), team, {{"E1", "101"}, {"E2", "102"}}, QDate(2026, 3, 1));
        for (const QDate& month : {QDate(2026, 3, 1), QDate(2026, 4, 1)})
            planEveryDay(month);
    }
    void planEveryDay(const QDate& month)
    {
        q::scheduling::PlanModel p = q::scheduling::loadMonthPlan(db(), "C1", month);
        const int r = p.findRow("A", slot);
        for (int d = 1; d <= p.days(); ++d) {
            if (!p.isPlanned(r, d)) {
                ASSERT_EQ(p.click(r, d), QString()) << d;
            }
        }
        ASSERT_EQ(q::scheduling::saveMonthPlan(db(), "C1", p), QString());
    }
    int rosterDays(const QString& staff, const char* from, const char* to)
    {
        return count("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = ? AND 日期 >= ? AND 日期 <= ?",
                     {staff, QString::fromLatin1(from), QString::fromLatin1(to)});
    }
    int slot = 0;
};

TEST_P(PostMoveTeams, TheMoveDayEndsHisTeamsOfThePostLeftAndThePlanRostersHimNoMore)
{
    ASSERT_EQ(GetParam().move(*this), QString());
    EXPECT_EQ(value("SELECT 终止日期 FROM 班组人员设置 WHERE 工号 = 'E1'").toString().left(10), "2026-03-16");
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(rosterDays("E1", "20260301", "20260315"), 15) << round;
        EXPECT_EQ(rosterDays("E1", "20260316", "20260430"), 0) << round;
        EXPECT_EQ(rosterDays("E2", "20260301", "20260430"), 61) << round;
        for (const QDate& month : {QDate(2026, 3, 1), QDate(2026, 4, 1)})
            planEveryDay(month);
    }
}

const TeamMoveCase kTeamMoves[] = {
    {"TransferToAnotherDepartment", [](PostMoveTeams& t) { return t.transfer("201"); }},
    {"ExitFromThePost", [](PostMoveTeams& t) { return t.exit(); }},
};

INSTANTIATE_TEST_SUITE_P(Moves, PostMoveTeams, ::testing::ValuesIn(kTeamMoves),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
