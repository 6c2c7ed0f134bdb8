/*
 * Checks how team memberships and the daily roster move together in the database: who is offered
 * for a team, what a joining member receives, and what he loses when his membership ends or he
 * leaves. The tests put employees, memberships and planned duties in place, call the rule, and
 * then read 班组人员设置 and 员工工作时间表 back. An end date is the first day outside the membership, and
 * dates in the roster are yyyyMMdd texts, which the expected counts rely on.
 */
#include "SchedFixture.h"

#include "organisation/Leaving.h"
#include "scheduling/plan/PlanRules.h"
#include "scheduling/shifts/MembershipRules.h"

using namespace q;
using namespace q::scheduling;

namespace {

// Two teams share category C1, while team X belongs to category C9 of department D2, so that a
// test can tell a membership in the same department from one elsewhere. The IDs are set anew for
// each test.
class MembershipRulesTest : public qt_test::SchedTest
{
protected:
    void SetUp() override
    {
        SchedTest::SetUp();
        category(QStringLiteral("C1"));
        category(QStringLiteral("C9"), QStringLiteral("D2"));
        teamA = team(QStringLiteral("A"), QStringLiteral("C1"), 0xFF);
        teamB = team(QStringLiteral("B"), QStringLiteral("C1"), 0xFF00);
        teamOther = team(QStringLiteral("X"), QStringLiteral("C9"), 0xFF);
        slotId = slot(QStringLiteral("C1"), QStringLiteral("08:00:00"), QStringLiteral("16:00:00"));
    }
    int teamA = 0, teamB = 0, teamOther = 0, slotId = 0;
};

// E1 is offered once per post he holds. E2 drops out through his current place in team A. E3 stays
// on offer, because his current team is another department's and his time in team B ended in 2023.
// E4 drops out because he no longer holds his post.
TEST_F(MembershipRulesTest, CandidatesAreCurrentPostHoldersWithoutATeamOfTheDepartment)
{
    employee(QStringLiteral("E1"), QStringLiteral("张三"));
    holding(QStringLiteral("E1"), QStringLiteral("P2"), false); // a second post in the department
    employee(QStringLiteral("E2"), QStringLiteral("李四"));
    employee(QStringLiteral("E3"), QStringLiteral("王五"));
    employee(QStringLiteral("E4"), QStringLiteral("赵六"), QStringLiteral("P1"), true, QDate(2023, 1, 1));
    member(teamA, QStringLiteral("E2"), QDate(2024, 1, 1));
    member(teamOther, QStringLiteral("E3"), QDate(2024, 1, 1), {}, QStringLiteral("P9"));
    member(teamB, QStringLiteral("E3"), QDate(2023, 1, 1), QDate(2023, 6, 1));

    QStringList texts;
    for (const PostHolding& h : membershipCandidates(db(), QStringLiteral("D1")))
        texts << h.listText();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("E1 张三\t 【保安员{主职}】"),
                                  QStringLiteral("E1 张三\t 【班长岗{兼职}】"),
                                  QStringLiteral("E3 王五\t 【保安员{主职}】")}));
    // The holders are not filtered by team or by date: two lines for E1 and one each for E2, E3
    // and E4 make five, and the ended holding is marked in its text.
    const auto holders = departmentPostHolders(db(), QStringLiteral("D1"));
    ASSERT_EQ(holders.size(), 5u);
    EXPECT_EQ(holders.back().listText(), QStringLiteral("E4 赵六\t 【保安员{主职}已离岗】"));
}

// Covers the three things a join must respect: the start date, the roster rows already there, and
// a person named twice in one call.
TEST_F(MembershipRulesTest, AJoiningMemberReceivesTheTeamsPlannedDaysFromHisStart)
{
    employee(QStringLiteral("E1"), QStringLiteral("张三"));
    employee(QStringLiteral("E2"), QStringLiteral("李四"));
    // 28 February lies before the start of 1 March and must not reach the roster. The two March
    // days and the night duty of the 3rd below make the three rows expected for each member.
    for (const char* day : {"20240228", "20240301", "20240302"})
        duty(QStringLiteral("A"), slotId, QString::fromLatin1(day));
    // This duty has its own times, unlike the 08:00 to 16:00 of its slot. The roster must take
    // them from the duty, including the end on the following date.
    sql(QStringLiteral("INSERT INTO 班组上岗设置 (班组编号, 时间段ID, 日期, 上班时间, 下班时间) "
                       "VALUES ('A', ?, '20240303', '20240303 22:00', '20240304 06:00')"),
        {slotId});
    rosterRow(QStringLiteral("E1"), QStringLiteral("A"), QStringLiteral("20240301")); // already on his roster

    // E2 is named with two posts but becomes a member once, so added lists each staff number a
    // single time.
    const auto added = addMembers(db(), teamA,
                                  {{QStringLiteral("E1"), QStringLiteral("P1")},
                                   {QStringLiteral("E2"), QStringLiteral("P1")},
                                   {QStringLiteral("E2"), QStringLiteral("P2")}},
                                  QDate(2024, 3, 1))
                           .added;
    EXPECT_EQ(added, (std::vector<QString>{QStringLiteral("E1"), QStringLiteral("E2")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组人员设置 WHERE 班组ID = ? AND 终止日期 IS NULL"),
                    {teamA}),
              2);
    // One row was there before and two are new; a second row for 1 March would make four.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E1'")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E2'")), 3);
    EXPECT_EQ(
        text(QStringLiteral("SELECT 下班时间 FROM 员工工作时间表 WHERE 工号 = 'E2' AND 日期 = '20240303'")),
        QStringLiteral("20240304 06:00"));
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E2' AND 休假 = 0 AND 顶班 = 0 "
                  "AND 审批 = 0 AND 班组编号 = 'A'")),
              3);
}

TEST_F(MembershipRulesTest, TwoClerksAddingOneMemberAtOnceAddHimOnce)
{
    employee(QStringLiteral("E1"), QStringLiteral("张三"));
    for (const char* day : {"20240301", "20240302"})
        duty(QStringLiteral("A"), slotId, QString::fromLatin1(day));
    // Works on the connection it is handed and not on db(), so that each clerk can act on his own.
    const auto add = [&](Db& d) {
        addMembers(d, teamA, {{QStringLiteral("E1"), QStringLiteral("P1")}}, QDate(2024, 3, 1));
    };
    EXPECT_EQ(oneAfterTheOther(add, add), QString());
    // The second clerk must find the first one's membership and write nothing; otherwise there
    // would be two memberships and up to four roster rows.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组人员设置 WHERE 工号 = 'E1'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E1'")), 2);
}

// Ends two memberships on 10 March and checks day by day which rows of the roster go with them.
TEST_F(MembershipRulesTest, ALeavingMemberLosesHisRosterFromTheChosenEndDate)
{
    employee(QStringLiteral("E1"), QStringLiteral("张三"));
    employee(QStringLiteral("E2"), QStringLiteral("李四"));
    const int m1 = member(teamA, QStringLiteral("E1"), QDate(2024, 1, 1));
    const int m2 = member(teamA, QStringLiteral("E2"), QDate(2024, 1, 1), QDate(2024, 2, 1));
    for (const char* day : {"20240309", "20240310", "20240311"})
        rosterRow(QStringLiteral("E1"), QStringLiteral("A"), QString::fromLatin1(day));
    for (const char* day : {"20240312", "20240313", "20240314"}) // (one roster row a day)
        rosterRow(QStringLiteral("E1"), QStringLiteral("B"),
                  QString::fromLatin1(day)); // another team's rows stay
    // Sets 审批 on the 11th, a day after the end date, which is what keeps that row from being
    // removed.
    sql(QStringLiteral("UPDATE 员工工作时间表 SET 审批 = 1 WHERE 日期 = '20240311' AND 班组编号 = 'A'"));
    // E1 stands in for E2 on the end day. That entry has to go as well, though it is filed under
    // E2's number.
    sql(QStringLiteral(
        "INSERT INTO 员工顶班设置 (工号, 班组编号, 日期, 顶班人工号) VALUES ('E2', 'A', '20240310', 'E1')"));

    const auto removed = removeMembers(db(), teamA, {m1, m2}, QDate(2024, 3, 10));
    EXPECT_EQ(removed, std::vector<QString>{QStringLiteral("E1")}); // an ended membership is passed over
    EXPECT_EQ(text(QStringLiteral("SELECT 终止日期 FROM 班组人员设置 WHERE ID = ?"), {m1}).left(10),
              QStringLiteral("2024-03-10"));
    // The membership that had already ended keeps its own earlier date and is not moved to 10
    // March.
    EXPECT_EQ(text(QStringLiteral("SELECT 终止日期 FROM 班组人员设置 WHERE ID = ?"), {m2}).left(10),
              QStringLiteral("2024-02-01"));
    // The day before the end stays; the end day goes; a locked day stays.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM 员工工作时间表 WHERE 班组编号 = 'A' AND 日期 = '20240309'")),
              1);
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM 员工工作时间表 WHERE 班组编号 = 'A' AND 日期 = '20240310'")),
              0);
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM 员工工作时间表 WHERE 班组编号 = 'A' AND 日期 = '20240311'")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 班组编号 = 'B'")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工顶班设置")), 0);
}

// The leaving day is the leaver's last: E1, leaving on 15 March, is a member of team A through
// the 15th and of no team from the 16th, and the membership of B he was to begin on the 20th goes
// whole. His roster rows of the teams go from the 16th, and the plans of March and April, saved
// again, roster him on none of those days while E2 keeps all of his.
TEST_F(MembershipRulesTest, ALeavingEndsTheLeaversTeamsFromTheNextDayAndThePlansRosterHimNoMore)
{
    employee(QStringLiteral("E1"), QStringLiteral("张三"));
    holding(QStringLiteral("E1"), QStringLiteral("P2"), false);
    employee(QStringLiteral("E2"), QStringLiteral("李四")); // on a post of his own beside P1
    ASSERT_EQ(addMembers(db(), teamA,
                         {{QStringLiteral("E1"), QStringLiteral("P1")},
                          {QStringLiteral("E2"), QStringLiteral("P1-E2")}},
                         QDate(2024, 3, 1))
                  .added.size(),
              2u);
    ASSERT_EQ(addMembers(db(), teamB, {{QStringLiteral("E1"), QStringLiteral("P2")}}, QDate(2024, 3, 20))
                  .added.size(),
              1u);
    // Plans every day of the month for team A and saves. Days already planned are not clicked, so
    // a second call just saves the month again. A failed ASSERT in here leaves only the lambda,
    // and the test goes on.
    const auto planEveryDay = [&](const QDate& month) {
        PlanModel p = loadMonthPlan(db(), QStringLiteral("C1"), month);
        const int r = p.findRow(QStringLiteral("A"), slotId);
        for (int d = 1; d <= p.days(); ++d) {
            if (!p.isPlanned(r, d)) {
                ASSERT_EQ(p.click(r, d), QString()) << d;
            }
        }
        ASSERT_EQ(saveMonthPlan(db(), QStringLiteral("C1"), p), QString());
    };
    // Counts roster rows with both ends included; comparing the dates as texts works because
    // yyyyMMdd sorts in day order.
    const auto rosterDays = [&](const QString& staff, const char* from, const char* to) {
        return count(
            QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = ? AND 日期 >= ? AND 日期 <= ?"),
            {staff, QString::fromLatin1(from), QString::fromLatin1(to)});
    };
    for (const QDate& month : {QDate(2024, 3, 1), QDate(2024, 4, 1)})
        planEveryDay(month);
    // 16 days from 16 to 31 March and 30 in April make 46. This proves there are rows for the
    // leaving to remove.
    ASSERT_EQ(rosterDays(QStringLiteral("E1"), "20240316", "20240430"), 46);

    offerTeamsToLeaving(); // as the program does at start
    {
        // The leaving is recorded inside the caller's transaction and takes effect with the
        // commit, which is reached only if no refusal came back.
        Transaction t(db());
        ASSERT_EQ(q::organisation::recordLeaving(db(), {QStringLiteral("E1"), QDate(2024, 3, 15), {}, {}}),
                  QString());
        t.commit();
    }
    // The handler is shared by the whole program, so it is emptied again before other tests run.
    q::organisation::setLeavingTeamsEnd({});
    // The last day is the 15th, so the end date stored is the day after it.
    EXPECT_EQ(text(QStringLiteral("SELECT 终止日期 FROM 班组人员设置 WHERE 工号 = 'E1'")).left(10),
              QStringLiteral("2024-03-16"));
    // One row is left of two: the membership in B, due to begin on the 20th, is deleted and not
    // given an end before its start.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组人员设置 WHERE 工号 = 'E1'")), 1);
    // Round 0 reads the roster as the leaving left it, then saves both months again; round 1 reads
    // what those saves made of it. E2's 61 days are 31 in March and 30 in April.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(rosterDays(QStringLiteral("E1"), "20240301", "20240315"), 15) << round;
        EXPECT_EQ(rosterDays(QStringLiteral("E1"), "20240316", "20240430"), 0) << round;
        EXPECT_EQ(rosterDays(QStringLiteral("E2"), "20240301", "20240430"), 61) << round;
        for (const QDate& month : {QDate(2024, 3, 1), QDate(2024, 4, 1)})
            planEveryDay(month);
    }
}

TEST_F(MembershipRulesTest, LeaderFlagFlipsOnCurrentMembershipsOnly)
{
    employee(QStringLiteral("E1"), QStringLiteral("张三"));
    const int m1 = member(teamA, QStringLiteral("E1"), QDate(2024, 1, 1));
    const int m2 = member(teamB, QStringLiteral("E1"), QDate(2023, 1, 1), QDate(2023, 6, 1));
    // The result tells whether a current membership was changed, not the new state of the flag: it
    // is true both when the flag goes on and when it goes off, and false for the ended membership
    // m2.
    EXPECT_TRUE(toggleLeader(db(), m1));
    EXPECT_TRUE(teamMembers(db(), teamA, true).front().leader);
    EXPECT_TRUE(toggleLeader(db(), m1));
    EXPECT_FALSE(teamMembers(db(), teamA, true).front().leader);
    EXPECT_FALSE(toggleLeader(db(), m2));
    // The last argument limits the list to current memberships; without it the ended one in team B
    // is listed too.
    EXPECT_TRUE(teamMembers(db(), teamB, true).empty());
    EXPECT_EQ(teamMembers(db(), teamB, false).size(), 1u);
}

} // namespace
