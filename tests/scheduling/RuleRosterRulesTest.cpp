// Personal shift rules and the writing of a period's roster: refusals in their order, the
// history of rules, what a save deletes and writes, the rights, and two clerks at once.

#include "AttendanceTypes.h"
#include "SchedFixture.h"

#include "core/LoginContext.h"
#include "scheduling/calendar/ClerkGroup.h"
#include "scheduling/rulerosters/RuleRosterRules.h"

#include <gtest/gtest.h>

using namespace q;
using namespace q::scheduling;

namespace {

// Runs the rule and roster functions against a seeded database and reads the tables back with
// plain SQL, so a save is judged by its stored rows as well as by the text it returns. An empty
// string means the save went through; other text is the refusal shown to the operator. The fixture
// supplies employees, an operator holding the right, and helpers that turn stored rows into one
// string per row for comparison. Roster writes go through June 2018 under category C1 with one
// shared slot list. The concurrency tests pass two savers to one helper and then check which
// result is left.
class RuleRosterRules : public qt_test::SchedTest
{
protected:
    // Fixed rather than the real date, so the end dates a save stamps can be compared as literal
    // text such as 2018-06-15.
    const QDate today{2018, 6, 15};
    LoginContext clerk;

    void SetUp() override
    {
        SchedTest::SetUp();
        employee(QStringLiteral("001"), QStringLiteral("甲"));
        employee(QStringLiteral("002"), QStringLiteral("乙"));
        employee(QStringLiteral("003"), QStringLiteral("丙"));
        // This number is read back from CZYDH of a saved rule.
        clerk.OperatorNo = QStringLiteral("900");
        clerk.OperatorDeptCode = QStringLiteral("D1");
        clerk.OperatorPostCode = QStringLiteral("P2");
        // The row must carry the same department and post as the clerk above. He belongs to no
        // attendance group here, so without it his saves would be refused with kNotAClerkText.
        sql(QStringLiteral(
            "INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('排班设置', 'D1', 'P2')"));
    }
    // Pads a rule with blanks to 31 positions: A,01 becomes two codes and 29 blanks. Trailing
    // blanks end a rule, while a blank with a code after it is a gap.
    static QStringList cells(const QStringList& rule)
    {
        QStringList c = rule;
        while (c.size() < 31)
            c << QString();
        return c;
    }
    // One string per stored rule, in ID order, so ended rules stand before the one that replaced
    // them. A null end date reads as open.
    QStringList rules(const QString& staff)
    {
        QStringList out;
        Query q(db(),
                QStringLiteral("SELECT 班次规则, 终止日期 FROM 班次规则设置 WHERE 工号 = ? ORDER BY ID"),
                {staff});
        while (q.next())
            out << q.str(0) + (q.isNull(1) ? QStringLiteral(" open")
                                           : QStringLiteral(" ended ") + q.date(1).toString(Qt::ISODate));
        return out;
    }
    // Dates are stored as yyyymmdd text, so sorting the text sorts by day. Fields without a value
    // come out empty: a row holding just a date and the code X ends in three spaces.
    QStringList roster(const QString& staff)
    {
        QStringList out;
        Query q(db(),
                QStringLiteral("SELECT 日期, 班次代号, 上班时间, 下班时间, 班组类别编号 FROM 员工工作时间表 "
                               "WHERE 工号 = ? ORDER BY 日期"),
                {staff});
        while (q.next())
            out << QStringList{q.str(0), q.str(1), q.str(2), q.str(3), q.str(4)}.join(QLatin1Char(' '));
        return out;
    }
    static RosterLine line(const QString& staff, const QString& name, const QStringList& codes)
    {
        return {staff, name, codes};
    }
    // A June line: the code on every day but the listed exceptions (day number -> code).
    static QStringList june(const QString& code, std::initializer_list<std::pair<int, QString>> other = {})
    {
        QStringList c;
        for (int d = 1; d <= 30; ++d)
            c << code;
        // Days count from 1 and the list from 0, so {9, Q} changes element 8. A day outside 1 to
        // 30 would index past the list.
        for (const auto& [day, x] : other)
            c[day - 1] = x;
        return c;
    }
    // Code A appears twice with different hours; the expected 08:00-17:00 further down shows that
    // the first entry wins. Code 01 is the rest day, which is given in a line but not stored as a
    // row.
    const std::vector<SlotTimes> slots{
        {QStringLiteral("01"), QStringLiteral("--"), QStringLiteral("--")},
        {QStringLiteral("A"), QStringLiteral("08:00"), QStringLiteral("17:00")},
        {QStringLiteral("N"), QStringLiteral("20:00"), QStringLiteral("08:00")},
        {QStringLiteral("A"), QStringLiteral("09:00"), QStringLiteral("18:00")}};
    // The period has 30 days, matching the 30 codes june() builds; element 0 belongs to 1 June.
    QString write(const std::vector<RosterLine>& lines)
    {
        return writePeriodRoster(db(), clerk, lines, QDate(2018, 6, 1), QDate(2018, 6, 30),
                                 QStringLiteral("C1"), slots);
    }
};

} // namespace

TEST_F(RuleRosterRules, RuleSaveRefusalsComeInTheirOrder)
{
    const QStringList staff{QStringLiteral("001")};
    // The first case has neither employee nor rule, and the missing employee is named first. A
    // leading blank with codes behind it is a gap, not an empty rule; 31 blanks are an empty rule.
    const struct
    {
        QStringList staff, rule;
        QString refusal;
    } cases[] = {
        {{}, {}, kNoEmployeeChosen},
        {staff, {QStringLiteral("A"), QStringLiteral("A"), QString(), QStringLiteral("01")}, kRuleHasGap},
        {staff, {QString(), QStringLiteral("A"), QStringLiteral("01")}, kRuleHasGap},
        {staff, {}, kRuleEmpty},
        {staff, {QStringLiteral("A")}, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkShiftRule(c.staff, cells(c.rule)), c.refusal)
            << c.rule.join(QLatin1Char(',')).toStdString();
}

// Employee 001 is passed twice in the first save and must still end up with a single new rule from
// it.
TEST_F(RuleRosterRules, SavingEndsOnlyCurrentRulesAndKeepsTheHistory)
{
    // Already ended, so the later saves must leave its end date of 2017-06-01 alone.
    sql(QStringLiteral("INSERT INTO 班次规则设置 (工号, 班次规则, 设置日期, 终止日期) "
                       "VALUES ('001', 'OLD', '2017-01-01', '2017-06-01')"));
    ASSERT_EQ(saveShiftRule(
                  db(), clerk, {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("001")},
                  cells({QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("01")}), today.addDays(-1)),
              QString());
    // The open A,A,01 ends on the day of this second save, 15 June, not on the day before it.
    // Employee 002 is not named here, so his rule stays open.
    ASSERT_EQ(saveShiftRule(db(), clerk, {QStringLiteral("001")},
                            cells({QStringLiteral("N"), QStringLiteral("01")}), today),
              QString());
    EXPECT_EQ(rules(QStringLiteral("001")),
              (QStringList{QStringLiteral("OLD ended 2017-06-01"), QStringLiteral("A,A,01 ended 2018-06-15"),
                           QStringLiteral("N,01 open")}));
    EXPECT_EQ(rules(QStringLiteral("002")), QStringList{QStringLiteral("A,A,01 open")});
    EXPECT_EQ(currentShiftRule(db(), QStringLiteral("001"), today), QStringLiteral("N,01"));
    EXPECT_EQ(text(QStringLiteral("SELECT CZYDH FROM 班次规则设置 WHERE 工号 = '002'")),
              QStringLiteral("900"));
    EXPECT_TRUE(allHaveOpenRules(db(), {QStringLiteral("001"), QStringLiteral("002")}));
    // One employee without an open rule is enough for false; 003 was never given one.
    EXPECT_FALSE(allHaveOpenRules(db(), {QStringLiteral("001"), QStringLiteral("003")}));
}

TEST_F(RuleRosterRules, AnOperatorWithNeitherTheRightNorAClerkPostSavesNothing)
{
    LoginContext stranger;
    stranger.OperatorNo = QStringLiteral("901");
    stranger.OperatorDeptCode = QStringLiteral("D1");
    stranger.OperatorPostCode = QStringLiteral("P1");
    EXPECT_EQ(saveShiftRule(db(), stranger, {QStringLiteral("001")}, cells({QStringLiteral("A")}), today),
              kNotAClerkText);
    EXPECT_EQ(writePeriodRoster(db(), stranger,
                                {line(QStringLiteral("001"), QStringLiteral("甲"), june("A"))},
                                QDate(2018, 6, 1), QDate(2018, 6, 30), QStringLiteral("C1"), slots),
              kNotAClerkText);
    // Both tables are still empty, so the refusal came before anything was written.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班次规则设置")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表")), 0);
    // A clerk of an attendance group may: the right is one of two ways in.
    const qint64 group = qt_test::attendanceType(db(), {"T1", "考勤", "D1 部门"});
    // The same login gets in once its post P1 is entered for a group, though the rights table
    // still names just P2.
    sql(QStringLiteral("INSERT INTO 考勤人员设置 (考勤ID, 岗位编号) VALUES (?, 'P1')"), {group});
    EXPECT_TRUE(mayWriteRosters(db(), stranger));
}

TEST_F(RuleRosterRules, ASaveReplacesThePeriodWritingWorkingDaysWithTheFirstSlotsTimes)
{
    // A day with 休假 set to 1 does not block the save and is deleted with the rest of the month,
    // unlike a day with 审批 set to 1, which refuses it.
    sql(QStringLiteral(
        "INSERT INTO 员工工作时间表 (工号, 日期, 班次代号, 休假) VALUES ('001', '20180605', 'X', 1)"));
    // One day past the period: this row shows that the delete stops at 30 June.
    sql(QStringLiteral("INSERT INTO 员工工作时间表 (工号, 日期, 班次代号) VALUES ('001', '20180701', 'X')"));
    ASSERT_EQ(
        write({line(QStringLiteral("001"), QStringLiteral("甲"),
                    june(QStringLiteral("01"), {{1, QStringLiteral("A")}, {30, QStringLiteral("N")}}))}),
        QString());
    // Of 30 codes, 28 are rest days and leave no row. The two working days sit on the first and
    // last of the month, so both ends of the period are included.
    EXPECT_EQ(roster(QStringLiteral("001")),
              (QStringList{QStringLiteral("20180601 A 08:00 17:00 C1"),
                           QStringLiteral("20180630 N 20:00 08:00 C1"), QStringLiteral("20180701 X   ")}));
    // All rest: the month's rows go and nothing comes back.
    ASSERT_EQ(write({line(QStringLiteral("001"), QStringLiteral("甲"), june(QStringLiteral("01")))}),
              QString());
    EXPECT_EQ(roster(QStringLiteral("001")), QStringList{QStringLiteral("20180701 X   ")});
}

TEST_F(RuleRosterRules, WriteRefusalsComeInTheirOrderAndChangeNothing)
{
    sql(QStringLiteral(
        "INSERT INTO 员工工作时间表 (工号, 日期, 班次代号, 审批) VALUES ('002', '20180610', 'A', 1)"));
    // This row is not locked, so it would be lost if the delete ran before the checks had
    // finished.
    sql(QStringLiteral("INSERT INTO 员工工作时间表 (工号, 日期, 班次代号) VALUES ('001', '20180611', 'A')"));
    const RosterLine good = line(QStringLiteral("001"), QStringLiteral("甲"), june(QStringLiteral("A")));
    const RosterLine locked = line(QStringLiteral("002"), QStringLiteral("乙"), june(QStringLiteral("A")));
    const RosterLine emptyDay =
        line(QStringLiteral("003"), QStringLiteral("丙"), june(QStringLiteral("A"), {{9, QString()}}));
    const RosterLine unknown = line(QStringLiteral("003"), QStringLiteral("丙"),
                                    june(QStringLiteral("A"), {{9, QStringLiteral("Q")}}));
    // The lines are arranged so that a later fault cannot hide an earlier check. A locked day
    // beats an empty one, and an empty day beats an unknown code even when the unknown code's line
    // comes first, so blanks are looked for across the lines before codes are.
    const struct
    {
        std::vector<RosterLine> lines;
        QString refusal;
    } cases[] = {
        {{good, locked, emptyDay}, lockedDaysRefusal(QStringLiteral("乙"))},
        {{good, unknown, emptyDay}, kEmptyDayCode},
        {{good, unknown}, unknownCodeRefusal(QStringLiteral("Q"))},
    };
    EXPECT_EQ(lockedRosterRefusal(db(), {good, locked}, QDate(2018, 6, 1), QDate(2018, 6, 30)),
              lockedDaysRefusal(QStringLiteral("乙")));
    for (const auto& c : cases) {
        EXPECT_EQ(write(c.lines), c.refusal);
        EXPECT_EQ(roster(QStringLiteral("001")), QStringList{QStringLiteral("20180611 A   ")});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表")), 2);
    }
}

TEST_F(RuleRosterRules, TwoClerksWritingTheSameMonthTakeTurnsAndTheLaterOneStands)
{
    // Writes through the connection it is handed, not through db(), so that the two savers can
    // meet in the database.
    const auto mine = [&](Db& d) {
        EXPECT_EQ(
            writePeriodRoster(d, clerk,
                              {line(QStringLiteral("001"), QStringLiteral("甲"), june(QStringLiteral("A")))},
                              QDate(2018, 6, 1), QDate(2018, 6, 30), QStringLiteral("C1"), slots),
            QString());
    };
    const auto theirs = [&](Db& d) {
        EXPECT_EQ(
            writePeriodRoster(d, clerk,
                              {line(QStringLiteral("001"), QStringLiteral("甲"), june(QStringLiteral("N")))},
                              QDate(2018, 6, 1), QDate(2018, 6, 30), QStringLiteral("C1"), slots),
            QString());
    };
    EXPECT_EQ(oneAfterTheOther(mine, theirs), QString());
    // The count is 30 and not 60 because the second write replaces the first one's rows; together
    // with the next check, no A day is left among them.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = '001'")), 30);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 班次代号 = 'N'")), 30);
}

TEST_F(RuleRosterRules, TwoClerksSavingRulesAtOnceLeaveOneOpenRule)
{
    const auto save = [&](const QString& rule) {
        // The rule is copied into the returned function, since a reference to the argument could
        // dangle once the call that made it is over.
        return [&, rule](Db& d) {
            EXPECT_EQ(saveShiftRule(d, clerk, {QStringLiteral("001")}, cells({rule}), today), QString());
        };
    };
    EXPECT_EQ(oneAfterTheOther(save(QStringLiteral("A")), save(QStringLiteral("N"))), QString());
    // Both saves use the same date, so the first rule ends on the day it was set and stays in the
    // history.
    EXPECT_EQ(rules(QStringLiteral("001")),
              (QStringList{QStringLiteral("A ended 2018-06-15"), QStringLiteral("N open")}));
}
