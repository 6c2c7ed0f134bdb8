#include "SchedFixture.h"

#include "core/RowCheck.h"
#include "core/Schema.h"
#include "core/SchemaBundle.h"
#include "scheduling/calendar/PersonRosterRules.h"
#include "scheduling/plan/PlanRules.h"

using namespace q;
using namespace q::scheduling;

namespace {

// Category C1 with teams A (red) and B (green); a day slot (capacity 2) and a night slot
// ending the next morning (capacity 1). E1 and E2 are members of A, E3 of B.
class PlanRulesTest : public qt_test::SchedTest
{
protected:
    void SetUp() override
    {
        SchedTest::SetUp();
        category(QStringLiteral("C1"));
        teamA = team(QStringLiteral("A"), QStringLiteral("C1"), 0xFF);
        teamB = team(QStringLiteral("B"), QStringLiteral("C1"), 0xFF00);
        day = slot(QStringLiteral("C1"), QStringLiteral("08:00:00"), QStringLiteral("16:00:00"), 0, 2);
        night = slot(QStringLiteral("C1"), QStringLiteral("22:00:00"), QStringLiteral("06:00:00"), 1, 1);
        employee(QStringLiteral("E1"), QStringLiteral("张三"));
        employee(QStringLiteral("E2"), QStringLiteral("李四"));
        employee(QStringLiteral("E3"), QStringLiteral("王五"));
        member(teamA, QStringLiteral("E1"), QDate(2024, 1, 1));
        member(teamA, QStringLiteral("E2"), QDate(2024, 6, 10), QDate(2024, 6, 20));
        member(teamB, QStringLiteral("E3"), QDate(2024, 1, 1));
    }
    PlanModel june() { return loadMonthPlan(db(), QStringLiteral("C1"), QDate(2024, 6, 1)); }
    int rowOf(const PlanModel& p, const char* teamCode, int slotId)
    {
        return p.findRow(QString::fromLatin1(teamCode), slotId);
    }
    int rosterCount(const QString& where = QStringLiteral("1 = 1"))
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE ") + where);
    }
    int doubledDays()
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM (SELECT 工号, 日期 FROM 员工工作时间表 "
                                    "GROUP BY 工号, 日期 HAVING COUNT(*) > 1) d"));
    }
    int teamA = 0, teamB = 0, day = 0, night = 0;
};

TEST_F(PlanRulesTest, PlanRowsPairEverySlotWithEveryTeamAndShowTheStoredDuty)
{
    duty(QStringLiteral("B"), night, QStringLiteral("20240605"));
    duty(QStringLiteral("B"), night, QStringLiteral("20240705")); // another month
    const PlanModel p = june();
    ASSERT_EQ(p.rowCount(), 4);
    EXPECT_EQ(p.row(0).slotId, day);
    EXPECT_EQ(p.row(0).teamText(), QStringLiteral("A A组"));
    EXPECT_EQ(p.row(2).slotText(), QStringLiteral("22:00-06:00"));
    EXPECT_EQ(p.row(2).band, 1);
    EXPECT_TRUE(p.isPlanned(rowOf(p, "B", night), 5));
    int planned = 0;
    for (int r = 0; r < p.rowCount(); ++r)
        for (int d = 1; d <= p.days(); ++d)
            planned += p.isPlanned(r, d);
    EXPECT_EQ(planned, 1);
}

TEST_F(PlanRulesTest, SaveWritesDutyAndTheRosterOfMembersValidOnEachDay)
{
    PlanModel p = june();
    for (int d : {9, 10, 19, 20})
        p.setPlaced(rowOf(p, "A", day), d, true);
    p.setPlaced(rowOf(p, "B", night), 30, true);
    ASSERT_EQ(saveMonthPlan(db(), QStringLiteral("C1"), p), QString());

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组上岗设置")), 5);
    // E2 counts from his start day up to the day before his end.
    EXPECT_EQ(rosterCount(QStringLiteral("工号 = 'E2'")), 2);
    EXPECT_EQ(rosterCount(QStringLiteral("工号 = 'E2' AND 日期 IN ('20240610', '20240619')")), 2);
    EXPECT_EQ(rosterCount(QStringLiteral("工号 = 'E1'")), 4);
    // A night slot on the month's last day ends on the first of the next.
    EXPECT_EQ(
        text(QStringLiteral("SELECT 上班时间 || '|' || 下班时间 FROM 员工工作时间表 WHERE 工号 = 'E3'")),
        QStringLiteral("20240630 22:00|20240701 06:00"));
    EXPECT_EQ(text(QStringLiteral("SELECT 下班时间 FROM 班组上岗设置 WHERE 班组编号 = 'B'")),
              QStringLiteral("20240701 06:00"));
}

TEST_F(PlanRulesTest, ACellWhoseTeamHasNoMemberRefusesTheSaveBeforeAnythingIsDeleted)
{
    duty(QStringLiteral("A"), day, QStringLiteral("20240601"));
    rosterRow(QStringLiteral("E1"), QStringLiteral("A"), QStringLiteral("20240601"));
    PlanModel p = june();
    p.setPlaced(rowOf(p, "A", day), 2, true);
    p.setPlaced(rowOf(p, "A", day), 25, true); // E2 has left, E1 is still there
    p.setPlaced(rowOf(p, "B", night), 3, true);
    // Meanwhile E3 is removed from B on the 3rd in the membership window.
    const int e3 = count(QStringLiteral("SELECT ID FROM 班组人员设置 WHERE 工号 = 'E3'"));
    ASSERT_EQ(removeMembers(db(), teamB, {e3}, QDate(2024, 6, 3)), std::vector<QString>{QStringLiteral("E3")});
    EXPECT_EQ(saveMonthPlan(db(), QStringLiteral("C1"), p),
              QStringLiteral("在20240603B B组班组没有设置成员，保存终止"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组上岗设置")), 1);
    EXPECT_EQ(rosterCount(), 1);
}

TEST_F(PlanRulesTest, ResavingKeepsTheMarksOfRowsThatStayAndTheirCovers)
{
    PlanModel p = june();
    for (int d : {1, 2, 3})
        p.setPlaced(rowOf(p, "A", day), d, true);
    ASSERT_EQ(saveMonthPlan(db(), QStringLiteral("C1"), p), QString());
    sql(QStringLiteral(
        "UPDATE 员工工作时间表 SET 休假 = 1, 休假类型 = '病假', 顶班 = 1, 顶班人工号 = 'E3', 顶班人 = '王五' "
        "WHERE 日期 = '20240601'"));
    sql(QStringLiteral("UPDATE 员工工作时间表 SET 审批 = 1 WHERE 日期 = '20240602'"));
    sql(QStringLiteral("INSERT INTO 员工顶班设置 (工号, 班组编号, 日期, 上班时间, 下班时间, 顶班人工号) "
                       "VALUES ('E3', 'A', '20240601', '08:00', '16:00', 'E1')"));
    sql(QStringLiteral("INSERT INTO 员工顶班设置 (工号, 班组编号, 日期, 上班时间, 下班时间, 顶班人工号) "
                       "VALUES ('E3', 'A', '20240603', '08:00', '16:00', 'E1')"));
    const qint64 kept =
        db().scalar(QStringLiteral("SELECT ID FROM 员工工作时间表 WHERE 日期 = '20240601'")).toLongLong();

    // Day 1 moves to the night slot, day 2 (locked) stays as it is and day 3 is taken off.
    p.setPlaced(rowOf(p, "A", day), 1, false);
    p.setPlaced(rowOf(p, "A", night), 1, true);
    p.setPlaced(rowOf(p, "A", day), 3, false);
    ASSERT_EQ(saveMonthPlan(db(), QStringLiteral("C1"), p), QString());

    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT ID FROM 员工工作时间表 WHERE 日期 = '20240601'")).toLongLong(),
        kept);
    EXPECT_EQ(text(QStringLiteral(
                  "SELECT 休假类型 || 顶班人 || 下班时间 FROM 员工工作时间表 WHERE 日期 = '20240601'")),
              QStringLiteral("病假王五20240602 06:00"));
    EXPECT_EQ(text(QStringLiteral("SELECT 下班时间 FROM 员工顶班设置 WHERE 日期 = '20240601'")),
              QStringLiteral("06:00"));
    EXPECT_EQ(rosterCount(QStringLiteral("日期 = '20240602' AND 审批 = 1")), 1);
    EXPECT_EQ(rosterCount(QStringLiteral("日期 = '20240603'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工顶班设置 WHERE 日期 = '20240603'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组上岗设置")), 2);
}

TEST_F(PlanRulesTest, ResavingTakesAPersonalShiftCodeOffTheTeamsRows)
{
    PlanModel p = june();
    for (int d : {1, 2})
        p.setPlaced(rowOf(p, "A", day), d, true);
    ASSERT_EQ(saveMonthPlan(db(), QStringLiteral("C1"), p), QString());
    // The per-person calendar gave E1 a shift on both days, with other times on the second.
    sql(QStringLiteral("UPDATE 员工工作时间表 SET 班次代号 = 'A' WHERE 工号 = 'E1'"));
    sql(QStringLiteral("UPDATE 员工工作时间表 SET 上班时间 = '20240602 09:00' WHERE 日期 = '20240602'"));
    ASSERT_EQ(saveMonthPlan(db(), QStringLiteral("C1"), p), QString());
    EXPECT_EQ(rosterCount(QStringLiteral("工号 = 'E1'")), 2);
    EXPECT_EQ(rosterCount(QStringLiteral("班次代号 <> ''")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT 上班时间 FROM 员工工作时间表 WHERE 日期 = '20240602'")),
              QStringLiteral("20240602 08:00"));
}

TEST_F(PlanRulesTest, TwoSavesOfTheMonthRunOneAfterTheOther)
{
    PlanModel p = june();
    for (int d : {3, 4})
        p.setPlaced(rowOf(p, "A", day), d, true);
    p.setPlaced(rowOf(p, "B", night), 5, true);
    const auto save = [&](Db& d) { ASSERT_EQ(saveMonthPlan(d, QStringLiteral("C1"), p), QString()); };
    EXPECT_EQ(oneAfterTheOther(save, save), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组上岗设置")), 3);
    EXPECT_EQ(rosterCount(), 3);
    EXPECT_EQ(doubledDays(), 0);
}

TEST_F(PlanRulesTest, APlanSaveAndACalendarEditOfOneDayRunOneAfterTheOther)
{
    PlanModel p = june();
    p.setPlaced(rowOf(p, "A", day), 4, true);
    p.setPlaced(rowOf(p, "A", day), 5, true);
    const auto planSave = [&](Db& d) { ASSERT_EQ(saveMonthPlan(d, QStringLiteral("C1"), p), QString()); };
    // The calendar showed the day of E1 without a row; its following days carry the team of
    // the day they follow, as a team day continued does.
    QString refusal;
    const auto calendarEdit = [&](const char* dayKey) {
        return [&refusal, dayKey](Db& d) {
            RosterWrite w;
            w.staffNo = QStringLiteral("E1");
            w.day = QString::fromLatin1(dayKey);
            w.mustBeAbsent = true;
            w.on = w.day + QStringLiteral(" 08:00");
            w.off = w.day + QStringLiteral(" 16:00");
            w.team = QStringLiteral("A");
            refusal = writeRosterDays(d, {w});
        };
    };

    // The calendar first: the plan save finds E1's row of the 4th and keeps it.
    EXPECT_EQ(oneAfterTheOther(calendarEdit("20240604"), planSave), QString());
    EXPECT_EQ(refusal, QString());
    EXPECT_EQ(rosterCount(QStringLiteral("工号 = 'E1' AND 日期 = '20240604'")), 1);

    // The plan first: the calendar finds the row the plan gave E1 on the 5th and refuses.
    sql(QStringLiteral("DELETE FROM 员工工作时间表 WHERE 日期 = '20240605'"));
    EXPECT_EQ(oneAfterTheOther(planSave, calendarEdit("20240605")), QString());
    EXPECT_EQ(refusal, kRowChangedByOtherUser);
    EXPECT_EQ(rosterCount(QStringLiteral("工号 = 'E1' AND 日期 = '20240605'")), 1);
    EXPECT_EQ(doubledDays(), 0);
}

TEST_F(PlanRulesTest, SaveIsAtomicWhenAWriteFails)
{
    duty(QStringLiteral("A"), day, QStringLiteral("20240601"));
    rosterRow(QStringLiteral("E1"), QStringLiteral("A"), QStringLiteral("20240601"));
    PlanModel p = june();
    p.setPlaced(rowOf(p, "A", day), 5, true);
    p.setPlaced(rowOf(p, "B", day), 6, true);
    if (qt_test::usingPostgres()) {
        sql(QStringLiteral("CREATE FUNCTION refuse_e3() RETURNS trigger AS $$ BEGIN IF NEW.工号 = 'E3' THEN "
                           "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        sql(QStringLiteral("CREATE TRIGGER refuse_e3 BEFORE INSERT ON 员工工作时间表 FOR EACH ROW EXECUTE "
                           "FUNCTION refuse_e3()"));
    } else {
        sql(QStringLiteral("CREATE TRIGGER refuse_e3 BEFORE INSERT ON 员工工作时间表 WHEN NEW.工号 = 'E3' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    EXPECT_THROW(saveMonthPlan(db(), QStringLiteral("C1"), p), DbError);
    EXPECT_EQ(text(QStringLiteral("SELECT 日期 FROM 班组上岗设置")), QStringLiteral("20240601"));
    EXPECT_EQ(rosterCount(), 1);
}

TEST_F(PlanRulesTest, ContinuationRepeatsEachTeamsCycleFromTheFirstDay)
{
    // May: A on the day slot two days, then one day off; B on the night slot every day.
    for (int d = 1; d <= 31; ++d) {
        const QString key = QStringLiteral("202405%1").arg(d, 2, 10, QLatin1Char('0'));
        if ((d - 1) % 3 != 2)
            duty(QStringLiteral("A"), day, key);
        duty(QStringLiteral("B"), night, key);
    }
    PlanModel p = june();
    p.setPlaced(rowOf(p, "B", day), 15, true); // placed by hand: stays
    continueLastMonth(db(), QStringLiteral("C1"), p);
    // May 31 was day 31 of the cycle (phase 0); June 1 follows with phase 1, June 2 is off.
    EXPECT_TRUE(p.isPlanned(rowOf(p, "A", day), 1));
    EXPECT_FALSE(p.isPlanned(rowOf(p, "A", day), 2));
    EXPECT_TRUE(p.isPlanned(rowOf(p, "A", day), 3));
    EXPECT_TRUE(p.isPlanned(rowOf(p, "A", day), 4));
    EXPECT_FALSE(p.isPlanned(rowOf(p, "A", day), 5));
    for (int d = 1; d <= 30; ++d)
        EXPECT_TRUE(p.isPlanned(rowOf(p, "B", night), d)) << d;
    EXPECT_TRUE(p.isPlanned(rowOf(p, "B", day), 15));
}

TEST_F(PlanRulesTest, CategoriesAreOrderedByCodeLengthThenCode)
{
    category(QStringLiteral("10"));
    category(QStringLiteral("2"));
    category(QStringLiteral("9"), QStringLiteral("D2"));
    QStringList mine, all;
    for (const auto& c : planCategories(db(), false, QStringLiteral("D1")))
        mine << c.code;
    for (const auto& c : planCategories(db(), true, QString()))
        all << c.code;
    EXPECT_EQ(mine, (QStringList{QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("C1")}));
    EXPECT_EQ(all, (QStringList{QStringLiteral("2"), QStringLiteral("9"), QStringLiteral("10"),
                                QStringLiteral("C1")}));
}

// A database from before one duty row per team, slot and day was kept by the schema, holding
// the rows of two saves of one month that ran at the same time.
class DutyRowsMigration : public qt_test::OlderDatabaseTest
{
};

TEST_F(DutyRowsMigration, DoubledDutyRowsKeepTheLaterOneAndNoneCanBeAddedAgain)
{
    applySchema(older(), qt_test::schemaFilesBefore(QStringLiteral("09_3_")));
    const QString insert = QStringLiteral(
        "INSERT INTO 班组上岗设置 (班组编号, 时间段ID, 日期, 上班时间, 下班时间) VALUES (?, ?, ?, ?, ?)");
    const auto duty = [&](const char* team, int slot, const char* on) {
        older().exec(insert, {QString::fromLatin1(team), slot, QStringLiteral("20240603"),
                           QString::fromLatin1(on), QStringLiteral("20240603 16:00")});
    };
    duty("A", 1, "20240603 08:00");
    duty("A", 1, "20240603 08:00");
    duty("A", 1, "20240603 09:00"); // the later row of the three
    duty("A", 2, "20240603 22:00");
    duty("B", 1, "20240603 08:00");

    applySchema(older());
    EXPECT_EQ(older().scalar(QStringLiteral("SELECT COUNT(*) FROM 班组上岗设置")).toInt(), 3);
    EXPECT_EQ(
        older().scalar(QStringLiteral("SELECT 上班时间 FROM 班组上岗设置 WHERE 班组编号 = 'A' AND 时间段ID = 1"))
            .toString(),
        QStringLiteral("20240603 09:00"));
    EXPECT_THROW(duty("B", 1, "20240603 08:00"), DbError);
}

} // namespace
