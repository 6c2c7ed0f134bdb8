// The daily roster as its writers share it: the rule roster, the team plan, a new member's copy,
// the team swap and the per-person calendar each replace the day they write, so that an employee
// holds one row a day whichever window wrote it last; and each of them, leave and covers too,
// refuses a day a submitted attendance sheet locks with the same message. Two writers at once
// take turns.

#include "SchedFixture.h"

#include "core/LoginContext.h"
#include "core/Schema.h"
#include "core/SchemaBundle.h"
#include "scheduling/calendar/PersonRosterRules.h"
#include "scheduling/plan/PlanRules.h"
#include "scheduling/plan/RosterRules.h"
#include "scheduling/rulerosters/RuleRosterRules.h"
#include "scheduling/shifts/MembershipRules.h"

#include <gtest/gtest.h>

using namespace q;
using namespace q::scheduling;

namespace {

// June 2024. Category C1 with teams A and B, a day slot 08:00-16:00 and a night slot 22:00-06:00
// ending the next morning; 张三 (E1) is a member of A and of B, 李四 (E2) of B. The rule roster's
// slots: R 09:00-18:00.
class RosterWriters : public qt_test::SchedTest
{
protected:
    LoginContext clerk;
    int teamA = 0, teamB = 0, day = 0, night = 0;

    void SetUp() override
    {
        SchedTest::SetUp();
        category(QStringLiteral("C1"));
        teamA = team(QStringLiteral("A"), QStringLiteral("C1"), 0xFF);
        teamB = team(QStringLiteral("B"), QStringLiteral("C1"), 0xFF00);
        day = slot(QStringLiteral("C1"), QStringLiteral("08:00:00"), QStringLiteral("16:00:00"), 0, 2);
        night = slot(QStringLiteral("C1"), QStringLiteral("22:00:00"), QStringLiteral("06:00:00"), 1, 2);
        employee(QStringLiteral("E1"), QStringLiteral("张三"));
        employee(QStringLiteral("E2"), QStringLiteral("李四"));
        member(teamA, QStringLiteral("E1"), QDate(2024, 1, 1));
        member(teamB, QStringLiteral("E1"), QDate(2024, 1, 1));
        member(teamB, QStringLiteral("E2"), QDate(2024, 1, 1));
        clerk.OperatorNo = QStringLiteral("900");
        clerk.OperatorDeptCode = QStringLiteral("D1");
        clerk.OperatorPostCode = QStringLiteral("P2");
        sql(QStringLiteral(
            "INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('排班设置', 'D1', 'P2')"));
    }
    // The rule roster's save of June 1 to 4 for E1: code R on the days given, rest on the others.
    QString ruleRoster(Db& d, const QList<int>& working)
    {
        QStringList codes;
        for (int n = 1; n <= 4; ++n)
            codes << (working.contains(n) ? QStringLiteral("R") : QStringLiteral("01"));
        return writePeriodRoster(d, clerk, {{QStringLiteral("E1"), QStringLiteral("张三"), codes}},
                                 QDate(2024, 6, 1), QDate(2024, 6, 4), QStringLiteral("C1"),
                                 {{QStringLiteral("R"), QStringLiteral("09:00"), QStringLiteral("18:00")}});
    }
    // The team plan of June with the cells given (team, slot, day) and no other.
    QString plan(Db& d, const std::vector<std::tuple<const char*, int, int>>& cells)
    {
        PlanModel p = loadMonthPlan(d, QStringLiteral("C1"), QDate(2024, 6, 1));
        for (int r = 0; r < p.rowCount(); ++r)
            for (int n = 1; n <= p.days(); ++n)
                p.setPlaced(r, n, false);
        for (const auto& [teamCode, slotId, n] : cells)
            p.setPlaced(p.findRow(QString::fromLatin1(teamCode), slotId), n, true);
        return saveMonthPlan(d, QStringLiteral("C1"), p);
    }
    // The calendar's day save of E1's day as a rest day, on the row the day holds.
    QString calendarRest(const QString& dayText)
    {
        RosterWrite w;
        w.staffNo = QStringLiteral("E1");
        w.day = dayText;
        w.rest = 1;
        w.on = QVariant();
        w.off = QVariant();
        return writeRosterDays(db(), {w});
    }
    // E1's days as "day team code on off rest", by day.
    QStringList days(const QString& staff = QStringLiteral("E1"))
    {
        QStringList out;
        Query q(
            db(),
            QStringLiteral("SELECT 日期, 班组编号, 班次代号, 上班时间, 下班时间, 休假 FROM 员工工作时间表 "
                           "WHERE 工号 = ? ORDER BY 日期, ID"),
            {staff});
        while (q.next())
            out << QStringList{q.str(0), q.str(1), q.str(2), q.str(3), q.str(4), q.str(5)}.join(
                QLatin1Char(' '));
        return out;
    }
};

TEST_F(RosterWriters, EachWriterReplacesTheDaysItWritesAndAPersonKeepsOneRowADay)
{
    ASSERT_EQ(ruleRoster(db(), {1, 2, 3, 4}), QString());
    // The team plan puts E1 (team A) on the 2nd and 3rd: his rule-roster days give way.
    ASSERT_EQ(plan(db(), {{"A", day, 2}, {"A", day, 3}}), QString());
    EXPECT_EQ(days(), (QStringList{QStringLiteral("20240601  R 09:00 18:00 0"),
                                   QStringLiteral("20240602 A  20240602 08:00 20240602 16:00 0"),
                                   QStringLiteral("20240603 A  20240603 08:00 20240603 16:00 0"),
                                   QStringLiteral("20240604  R 09:00 18:00 0")}));
    // The calendar makes the 3rd a rest day on that same row; a new member's copy of team K's
    // duty on the 4th replaces the rule roster's row.
    ASSERT_EQ(calendarRest(QStringLiteral("20240603")), QString());
    const int teamK = team(QStringLiteral("K"), QStringLiteral("C1"), 0xFF0000);
    duty(QStringLiteral("K"), day, QStringLiteral("20240604"));
    ASSERT_EQ(addMembers(db(), teamK, {{QStringLiteral("E1"), QStringLiteral("P1")}}, QDate(2024, 6, 1)).added,
              std::vector<QString>{QStringLiteral("E1")});
    EXPECT_EQ(days().mid(2), (QStringList{QStringLiteral("20240603 A    1"),
                                          QStringLiteral("20240604 K  20240604 08:00 20240604 16:00 0")}));
    // The rule roster saved again replaces the team's days within its period.
    ASSERT_EQ(ruleRoster(db(), {2}), QString());
    EXPECT_EQ(days(), QStringList{QStringLiteral("20240602  R 09:00 18:00 0")});
    // The database itself holds one row per employee and day.
    EXPECT_THROW(
        db().exec(QStringLiteral("INSERT INTO 员工工作时间表 (工号, 日期) VALUES ('E1', '20240602')")),
        DbError);
}

TEST_F(RosterWriters, AMemberOfTwoTeamsOnDutyTheSameDayTakesTheEarlierSlot)
{
    ASSERT_EQ(plan(db(), {{"B", night, 5}, {"A", day, 5}}), QString());
    EXPECT_EQ(days(), QStringList{QStringLiteral("20240605 A  20240605 08:00 20240605 16:00 0")});
    EXPECT_EQ(days(QStringLiteral("E2")),
              QStringList{QStringLiteral("20240605 B  20240605 22:00 20240606 06:00 0")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组上岗设置")), 2);
}

TEST_F(RosterWriters, EveryWriterRefusesADayASubmittedSheetLocksWithOneMessageAndWritesNothing)
{
    ASSERT_EQ(plan(db(), {{"A", day, 2}, {"A", day, 3}}), QString());
    sql(QStringLiteral("UPDATE 员工工作时间表 SET 审批 = 1 WHERE 日期 = '20240602'"));
    // Team K of another category plans a day on the 2nd for whoever joins it.
    category(QStringLiteral("C2"));
    const int teamK = team(QStringLiteral("K"), QStringLiteral("C2"), 0xFF0000);
    duty(QStringLiteral("K"), day, QStringLiteral("20240602"));
    // Both members' days, the memberships and the covers.
    const auto roster = [&] {
        return days() + days(QStringLiteral("E2")) +
               QStringList{text(QStringLiteral("SELECT COUNT(*) FROM 班组人员设置")),
                           text(QStringLiteral("SELECT COUNT(*) FROM 员工顶班设置")),
                           text(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 顶班人工号 <> ''"))};
    };
    const QStringList before = roster();
    const QString refusal = lockedDaysRefusal(QStringLiteral("张三"));
    // E1's covers of the 2nd and 3rd, the colleague E2 on the day given.
    const auto covers = [&](int coveredDay) {
        auto d = coverDays(db(), QStringLiteral("A"), QStringLiteral("E1"), QDate(2024, 6, 2), QDate(2024, 6, 3));
        d.at(static_cast<size_t>(coveredDay - 2)).coverStaff = QStringLiteral("E2");
        d.at(static_cast<size_t>(coveredDay - 2)).coverName = QStringLiteral("李四");
        return saveCovers(db(), QStringLiteral("A"), QStringLiteral("E1"), d);
    };
    const struct
    {
        const char* writer;
        std::function<QString()> write;
    } cases[] = {
        {"rule roster", [&] { return ruleRoster(db(), {1}); }},
        {"team plan moving the day",
         [&] {
             return plan(db(), {{"A", night, 2}, {"A", day, 3}});
         }},
        {"team plan taking the day off",
         [&] {
             return plan(db(), {{"A", day, 3}});
         }},
        {"team plan giving the day to another team",
         [&] {
             return plan(db(), {{"B", day, 2}});
         }},
        {"calendar", [&] { return calendarRest(QStringLiteral("20240602")); }},
        {"leave over the day",
         [&] {
             return enterLeave(db(), QStringLiteral("A"), QStringLiteral("E1"), QDate(2024, 6, 1),
                               QDate(2024, 6, 3), QStringLiteral("病假"), false);
         }},
        {"a cover of the day", [&] { return covers(2); }},
        {"a swap over the day",
         [&] {
             return swapMembers(db(), {QStringLiteral("E1"), QStringLiteral("P1"), teamA, QStringLiteral("E2"),
                                       QStringLiteral("P1"), QStringLiteral("李四"), teamB, QDate(2024, 6, 1),
                                       QDate(2024, 6, 5)});
         }},
        {"a new member's copy of the day",
         [&] {
             return addMembers(db(), teamK, {{QStringLiteral("E1"), QStringLiteral("P1")}}, QDate(2024, 6, 1))
                 .refusal;
         }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.write(), refusal) << c.writer;
        EXPECT_EQ(roster(), before) << c.writer;
    }
    // What leaves the locked day as it is goes through.
    EXPECT_EQ(plan(db(), {{"A", day, 2}, {"A", night, 3}}), QString());
    EXPECT_EQ(calendarRest(QStringLiteral("20240603")), QString());
    EXPECT_EQ(covers(3), QString());
    EXPECT_EQ(enterLeave(db(), QStringLiteral("A"), QStringLiteral("E1"), QDate(2024, 6, 3), QDate(2024, 6, 3),
                         QStringLiteral("病假"), false),
              QString());
}

TEST_F(RosterWriters, ASwapHandsADayOverTheTakersRowWithoutATeam)
{
    // E1 works team A's days on the 4th and 5th; the calendar gives E2 (team B) the 5th as a
    // working day without a team.
    ASSERT_EQ(plan(db(), {{"A", day, 4}, {"A", day, 5}}), QString());
    RosterWrite w;
    w.staffNo = QStringLiteral("E2");
    w.day = QStringLiteral("20240605");
    w.on = QVariant(QStringLiteral("20240605 09:00"));
    w.off = QVariant(QStringLiteral("20240605 17:00"));
    w.team = QVariant();
    ASSERT_EQ(writeRosterDays(db(), {w}), QString());
    ASSERT_EQ(days(QStringLiteral("E2")), QStringList{QStringLiteral("20240605   20240605 09:00 20240605 17:00 0")});

    ASSERT_EQ(swapMembers(db(), {QStringLiteral("E1"), QStringLiteral("P1"), teamA, QStringLiteral("E2"),
                                 QStringLiteral("P1"), QStringLiteral("李四"), teamB, QDate(2024, 6, 1),
                                 QDate(2024, 6, 10)}),
              QString());
    EXPECT_EQ(days(QStringLiteral("E2")), (QStringList{QStringLiteral("20240604 A  20240604 08:00 20240604 16:00 0"),
                                                       QStringLiteral("20240605 A  20240605 08:00 20240605 16:00 0")}));
    EXPECT_TRUE(days().isEmpty());
}

TEST_F(RosterWriters, ARuleRosterSaveAndATeamPlanSaveOfTheSameDaysTakeTurns)
{
    // The first writer's transaction stays open while the second starts on another connection:
    // the second waits, then replaces what the first wrote; no day is doubled or lost to an error.
    EXPECT_EQ(oneAfterTheOther(
                  [&](Db& d) {
                      ASSERT_EQ(ruleRoster(d, {1, 2, 3, 4}), QString());
                  },
                  [&](Db& d) {
                      ASSERT_EQ(plan(d, {{"A", day, 2}, {"A", day, 3}}), QString());
                  }),
              QString());
    EXPECT_EQ(days().size(), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 班组编号 = 'A'")), 2);
    EXPECT_EQ(oneAfterTheOther(
                  [&](Db& d) {
                      ASSERT_EQ(plan(d, {{"A", day, 1}}), QString());
                  },
                  [&](Db& d) {
                      ASSERT_EQ(ruleRoster(d, {1, 2, 3, 4}), QString());
                  }),
              QString());
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E1' AND 班次代号 = 'R'")), 4);
    EXPECT_EQ(days().size(), 4);
}

TEST_F(RosterWriters, ASlotWhoseOnEqualsItsOffLastsTheShiftsDaysInEveryWriter)
{
    // Shifts as the shift master keeps them; the 24-hour one is refused there with 间隔天数 0.
    const auto shift = [](const char* code, const char* on, const char* off, const char* days) {
        ShiftSlot s;
        s.code = QString::fromLatin1(code);
        s.name = s.code;
        s.on = QString::fromLatin1(on);
        s.off = QString::fromLatin1(off);
        s.days = QString::fromLatin1(days);
        return s;
    };
    category(QStringLiteral("C2"));
    ASSERT_EQ(addCategorySlots(db(), QStringLiteral("C2"),
                               {shift("H", "08:00", "08:00", "1"), shift("G", "08:00", "08:00", "2"),
                                shift("N", "22:00", "06:00", "1"), shift("D", "08:00", "17:00", "0"),
                                shift("X", "08:00", "17:00", "1")},
                               QDate(2024, 5, 1)),
              QString());
    QStringList stored;
    for (const ShiftSlot& s : openCategorySlots(db(), QStringLiteral("C2"), QDate(2024, 5, 1)))
        stored << s.code + QLatin1Char(' ') + s.days;
    EXPECT_EQ(stored, (QStringList{QStringLiteral("H 1"), QStringLiteral("G 2"), QStringLiteral("N 1"),
                                   QStringLiteral("D 0"), QStringLiteral("X 0")}));

    // The team plan's duty on the slot ends the next morning ...
    const int c2 = team(QStringLiteral("T"), QStringLiteral("C2"), 0xFF);
    member(c2, QStringLiteral("E2"), QDate(2024, 1, 1));
    PlanModel p = loadMonthPlan(db(), QStringLiteral("C2"), QDate(2024, 6, 1));
    int h = -1;
    for (int r = 0; r < p.rowCount(); ++r)
        if (p.row(r).slotText() == QStringLiteral("08:00-08:00") && p.row(r).slotDays == 1)
            h = r;
    ASSERT_GE(h, 0);
    p.setPlaced(h, 7, true);
    ASSERT_EQ(saveMonthPlan(db(), QStringLiteral("C2"), p), QString());
    EXPECT_EQ(days(QStringLiteral("E2")),
              QStringList{QStringLiteral("20240607 T  20240607 08:00 20240608 08:00 0")});
    // ... and so does the rule roster's day, which bare equal times would make a duty of no length.
    std::vector<SlotTimes> slots;
    for (const ShiftSlot& s : openCategorySlots(db(), QStringLiteral("C2"), QDate(2024, 5, 1)))
        slots.push_back({s.code, s.on, s.off, s.days.toInt()});
    ASSERT_EQ(writePeriodRoster(db(), clerk,
                                {{QStringLiteral("E1"),
                                  QStringLiteral("张三"),
                                  {QStringLiteral("H"), QStringLiteral("G"), QStringLiteral("N")}}},
                                QDate(2024, 6, 1), QDate(2024, 6, 3), QStringLiteral("C2"), slots),
              QString());
    EXPECT_EQ(days(), (QStringList{QStringLiteral("20240601  H 20240601 08:00 20240602 08:00 0"),
                                   QStringLiteral("20240602  G 20240602 08:00 20240604 08:00 0"),
                                   QStringLiteral("20240603  N 22:00 06:00 0")}));
}

// A database whose roster doubled days before it held one row a day.
class RosterRowsMigration : public qt_test::OlderDatabaseTest
{
};

TEST_F(RosterRowsMigration, ADoubledDayKeepsItsLockedRowElseItsNewestAndNoneCanBeAddedAgain)
{
    applySchema(older(), qt_test::schemaFilesBefore(QStringLiteral("09_4_")));
    const auto row = [&](const char* staff, const char* day, const char* team, int locked) {
        older().exec(
            QStringLiteral("INSERT INTO 员工工作时间表 (工号, 日期, 班组编号, 审批) VALUES (?, ?, ?, ?)"),
            {QString::fromLatin1(staff), QString::fromLatin1(day), QString::fromLatin1(team), locked});
    };
    row("E1", "20240603", "A", 0);
    row("E1", "20240603", "B", 1); // counted by a submitted sheet
    row("E1", "20240603", "C", 0);
    row("E1", "20240604", "A", 0);
    row("E1", "20240604", "K", 0); // the newest
    row("E2", "20240603", "A", 0);

    applySchema(older());
    QStringList kept;
    Query q(older(), QStringLiteral("SELECT 工号, 日期, 班组编号 FROM 员工工作时间表 ORDER BY 工号, 日期"));
    while (q.next())
        kept << q.str(0) + QLatin1Char(' ') + q.str(1) + QLatin1Char(' ') + q.str(2);
    EXPECT_EQ(kept, (QStringList{QStringLiteral("E1 20240603 B"), QStringLiteral("E1 20240604 K"),
                                 QStringLiteral("E2 20240603 A")}));
    EXPECT_THROW(row("E2", "20240603", "B", 0), DbError);
}

} // namespace
