/*
 * Calls the roster rules straight on the database, without a window: the swap of two members,
 * leave, covers and the list of open vouchers. The writing functions return an empty string when
 * they have stored their work and a refusal text when they have not, while a database failure
 * arrives as DbError. Covers take two steps: coverDays loads the days, the caller fills in
 * colleague or 调休 mark, and saveCovers writes them back. The tests check the stored rows as well
 * as the return value, because a refusal or failure must leave the tables as they were.
 */
#include "SchedFixture.h"

#include "scheduling/plan/RosterRules.h"

using namespace q;
using namespace q::scheduling;

namespace {

// Teams A and B of category C1; E1 in A, E2 in B; each has roster rows 1 to 12 March.
class RosterRulesTest : public qt_test::SchedTest
{
protected:
    void SetUp() override
    {
        SchedTest::SetUp();
        category(QStringLiteral("C1"));
        teamA = team(QStringLiteral("A"), QStringLiteral("C1"), 0xFF);
        teamB = team(QStringLiteral("B"), QStringLiteral("C1"), 0xFF00);
        employee(QStringLiteral("E1"), QStringLiteral("张三"));
        employee(QStringLiteral("E2"), QStringLiteral("李四"));
        member(teamA, QStringLiteral("E1"), QDate(2024, 1, 1));
        member(teamB, QStringLiteral("E2"), QDate(2024, 1, 1));
        // Twelve days are more than the ranges used below, so rows outside a range are there to be
        // found unchanged.
        for (int d = 1; d <= 12; ++d) {
            rosterRow(QStringLiteral("E1"), QStringLiteral("A"), day(d));
            rosterRow(QStringLiteral("E2"), QStringLiteral("B"), day(d));
        }
    }
    // Pads the day to two digits, as the roster stores its dates: day(5) gives 20240305.
    static QString day(int d) { return QStringLiteral("202403%1").arg(d, 2, 10, QLatin1Char('0')); }
    SwapRequest swap(const QDate& from, const QDate& to)
    {
        // Filled by position: E1's side first, then E2's side, then the range. Only E2's side
        // carries a name, which shows in the notes the swap writes.
        return {QStringLiteral("E1"),
                QStringLiteral("P1"),
                teamA,
                QStringLiteral("E2"),
                QStringLiteral("P1"),
                QStringLiteral("李四"),
                teamB,
                from,
                to};
    }
    int rows(const char* staff, const char* team)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = ? AND 班组编号 = ?"),
                     {QString::fromLatin1(staff), QString::fromLatin1(team)});
    }
    int teamA = 0, teamB = 0;
};

TEST_F(RosterRulesTest, SwapCrossesMembershipsAndHandsOverTheDaysOfTheRange)
{
    // A cover of E1 by E9 on March 5, inside the swapped range, to show that the swap changes who
    // is being covered.
    sql(QStringLiteral(
        "INSERT INTO 员工顶班设置 (工号, 班组编号, 日期, 顶班人工号) VALUES ('E9', 'A', '20240305', 'E1')"));
    ASSERT_EQ(swapMembers(db(), swap(QDate(2024, 3, 1), QDate(2024, 3, 10))), QString());

    // Days 1 to 10 change hands, one row a day each.
    EXPECT_EQ(rows("E2", "A"), 10);
    // The 11th and 12th stay with their old teams; both ends of the range, the 1st and the 10th,
    // are swapped.
    EXPECT_EQ(rows("E1", "A"), 2);
    EXPECT_EQ(rows("E1", "B"), 10);
    EXPECT_EQ(rows("E2", "B"), 2);
    // Both employees had a row on each swapped day, so a swap that added rows instead of
    // exchanging them would double the days.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT 工号, 日期 FROM 员工工作时间表 "
                                   "GROUP BY 工号, 日期 HAVING COUNT(*) > 1) d")),
              0);
    EXPECT_EQ(text(QStringLiteral("SELECT 顶班人工号 FROM 员工顶班设置")), QStringLiteral("E2"));

    // The old membership is closed on the first day of the swap, with a note naming the range and
    // the partner.
    EXPECT_EQ(text(QStringLiteral(
                       "SELECT 备注 FROM 班组人员设置 WHERE 工号 = 'E1' AND 班组ID = ? AND 终止日期 = ?"),
                   {teamA, QDate(2024, 3, 1)}),
              QStringLiteral("自2024-03-01起至2024-03-10与李四对调"));
    // E2's note gives the number E1 instead of a name, as the request holds no name for that side.
    EXPECT_EQ(text(QStringLiteral(
                       "SELECT 备注 FROM 班组人员设置 WHERE 工号 = 'E2' AND 班组ID = ? AND 终止日期 = ?"),
                   {teamB, QDate(2024, 3, 1)}),
              QStringLiteral("自2024-03-01起至2024-03-10与E1对调"));
    EXPECT_EQ(
        count(QStringLiteral(
                  "SELECT COUNT(*) FROM 班组人员设置 WHERE 工号 = 'E1' AND 班组ID = ? AND 备注 = '对调'"),
              {teamB}),
        1);
    // An open membership in the old team, starting on the swap's last day, March 10, brings E1
    // back without further action.
    EXPECT_EQ(
        count(QStringLiteral(
                  "SELECT COUNT(*) FROM 班组人员设置 WHERE 班组ID = ? AND 终止日期 IS NULL AND 工号 = 'E1' "
                  "AND 备注 = '对调结束' AND 起始日期 = ?"),
              {teamA, QDate(2024, 3, 10)}),
        1);
}

TEST_F(RosterRulesTest, SwapRefusesReversedDatesAndAMissingMemberWithoutWriting)
{
    EXPECT_EQ(swapMembers(db(), swap(QDate(2024, 3, 10), QDate(2024, 3, 1))), kSwapDatesReversed);
    SwapRequest noTree = swap(QDate(2024, 3, 1), QDate(2024, 3, 2));
    // Without the partner's staff number the request is what a window would send when no member is
    // chosen.
    noTree.bStaff.clear();
    EXPECT_EQ(swapMembers(db(), noTree), kSwapNeedsMember);
    // Only the two memberships from SetUp exist, so neither refused request closed or added one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组人员设置")), 2);
    EXPECT_EQ(rows("E1", "A"), 12);
}

// The trigger rejects the update that would give E1 a day in team B, which makes the swap fail
// partway. Whatever it had written by then must be rolled back.
TEST_F(RosterRulesTest, SwapIsAtomicWhenAWriteFails)
{
    // PostgreSQL needs a separate function for a trigger, while SQLite takes the body inline,
    // hence two versions of the same rule.
    if (qt_test::usingPostgres()) {
        sql(QStringLiteral("CREATE FUNCTION refuse_b() RETURNS trigger AS $$ BEGIN IF NEW.工号 = 'E1' AND "
                           "NEW.班组编号 = 'B' "
                           "THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        sql(QStringLiteral("CREATE TRIGGER refuse_b BEFORE UPDATE ON 员工工作时间表 FOR EACH ROW EXECUTE "
                           "FUNCTION refuse_b()"));
    } else {
        // RAISE(ABORT) undoes only the failing statement in SQLite, so undoing the earlier ones
        // depends on the swap's own transaction.
        sql(QStringLiteral("CREATE TRIGGER refuse_b BEFORE UPDATE ON 员工工作时间表 WHEN NEW.工号 = 'E1' AND "
                           "NEW.班组编号 = 'B' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    EXPECT_THROW(swapMembers(db(), swap(QDate(2024, 3, 1), QDate(2024, 3, 10))), DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组人员设置")), 2);
    EXPECT_EQ(rows("E1", "A"), 12);
}

TEST_F(RosterRulesTest, LeaveMarksTheMembersRowsOfTheTeamInTheRange)
{
    EXPECT_EQ(enterLeave(db(), QStringLiteral("A"), QStringLiteral("E1"), QDate(2024, 3, 4),
                         QDate(2024, 3, 6), QStringLiteral("病假"), true),
              QString());
    // A reversed range is no error here: it returns an empty string and marks nothing, so the
    // count below stays at the 3 days of the first call.
    EXPECT_EQ(enterLeave(db(), QStringLiteral("A"), QStringLiteral("E1"), QDate(2024, 3, 9),
                         QDate(2024, 3, 8), QStringLiteral("事假"), false),
              QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 休假 = 1")), 3);
    // The last argument, true, is stored as 顶班 = 1. The working times are kept, so the row still
    // tells which duty the leave falls on.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM 员工工作时间表 WHERE 休假 = 1 AND 顶班 = 1 AND 休假类型 = '病假' "
                  "AND 休假日期范围 = '2024-03-04 - 2024-03-06' AND 上班时间 <> ''")),
              3);
    // The search covers the whole of March and finds the leave of the 4th to 6th inside it.
    const auto stored =
        storedLeave(db(), QStringLiteral("A"), QStringLiteral("E1"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, QStringLiteral("病假"));
    EXPECT_TRUE(stored->covered);
    EXPECT_FALSE(
        storedLeave(db(), QStringLiteral("B"), QStringLiteral("E2"), QDate(2024, 3, 1), QDate(2024, 3, 31)));
}

TEST_F(RosterRulesTest, CoversReplaceTheDaysRowsAndMarkTheRoster)
{
    auto days =
        coverDays(db(), QStringLiteral("A"), QStringLiteral("E1"), QDate(2024, 3, 2), QDate(2024, 3, 3));
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(workingDayText(days[0].day), QStringLiteral("20240302 星期六"));
    days[0].coverStaff = QStringLiteral("E2");
    days[0].coverName = QStringLiteral("李四");
    // The second day gets the 调休 mark but no colleague, to show that the two are independent.
    days[1].compensatory = true;
    EXPECT_EQ(saveCovers(db(), QStringLiteral("A"), QStringLiteral("E1"), days), QString());
    // Saving twice keeps one row a day.
    EXPECT_EQ(saveCovers(db(), QStringLiteral("A"), QStringLiteral("E1"), days), QString());
    // The parts run together: E2 steps in, from 08:00 to 16:00, for E1.
    EXPECT_EQ(text(QStringLiteral("SELECT 工号 || 上班时间 || 下班时间 || 顶班人工号 FROM 员工顶班设置")),
              QStringLiteral("E208:0016:00E1"));
    // Only the day with a colleague has a cover row, and the second save replaced it instead of
    // adding another.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工顶班设置")), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT 顶班人 FROM 员工工作时间表 WHERE ID = ?"), {days[0].rosterId}),
              QStringLiteral("李四"));
    EXPECT_EQ(count(QStringLiteral("SELECT 调休 FROM 员工工作时间表 WHERE ID = ?"), {days[1].rosterId}), 1);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT 顶班人工号 FROM 员工工作时间表 WHERE ID = ?"), {days[1].rosterId}),
        QVariant(QString(QStringLiteral(""))));
}

// T3 drops out because its 调休日期 is filled, T4 because it has a 核销时间 and T5 because 作废 is 1. T2 of
// March 5 then comes before T1 of March 1.
TEST_F(RosterRulesTest, OnlyOpenVouchersAreShownLatestFirst)
{
    const QString add = QStringLiteral(
        "INSERT INTO 员工调休单 (调休单编号, 工号, 日期, 上班时间, 下班时间, 调休日期, 核销时间, 作废) "
        "VALUES (?, 'E1', ?, '18:30', '21:00', ?, ?, ?)");
    sql(add, {QStringLiteral("T1"), QStringLiteral("2024-03-01"), QVariant(), QVariant(), 0});
    sql(add, {QStringLiteral("T2"), QStringLiteral("2024-03-05"), QStringLiteral(""), QVariant(), 0});
    sql(add,
        {QStringLiteral("T3"), QStringLiteral("2024-03-06"), QStringLiteral("2024-03-07"), QVariant(), 0});
    sql(add, {QStringLiteral("T4"), QStringLiteral("2024-03-07"), QVariant(),
              QDateTime(QDate(2024, 3, 8), QTime()), 0});
    sql(add, {QStringLiteral("T5"), QStringLiteral("2024-03-08"), QVariant(), QVariant(), 1});
    const auto v = openVouchers(db(), QStringLiteral("E1"));
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].number, QStringLiteral("T2"));
    EXPECT_EQ(v[1].number, QStringLiteral("T1"));
    // Two and a half hours count as 3.
    EXPECT_EQ(voucherHours(v[0].start, v[0].end), 3);
    // An end before the start gives a negative figure; it is not taken as running past midnight.
    EXPECT_EQ(voucherHours(QStringLiteral("21:00"), QStringLiteral("18:00")), -3);
    EXPECT_FALSE(voucherHours(QString(), QStringLiteral("18:00")));
}

} // namespace
