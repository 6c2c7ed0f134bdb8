/*
 * Checks how teams and their categories are validated, saved, edited, ended and deleted. A team
 * save goes through the form checks, then the checks against other teams, and returns a refusal
 * text, empty on success, along with the row's ID. New teams are saved with std::nullopt and an
 * empty stamp; an edit passes the ID and a stamp of the row as it was loaded, and is refused when
 * the row has changed since. Categories must exist before their teams, and teams before their
 * members, so each database test builds its data in that order.
 */
#include "SchedFixture.h"

#include "scheduling/shifts/TeamRules.h"

using namespace q;
using namespace q::scheduling;

namespace {

class TeamRulesTest : public qt_test::SchedTest
{
protected:
    // A form that passes the checks, for category C1, which the calling test has to create before
    // saving. Colour index 3 is stored as 0xFF00, so a team already holding that colour in C1 on
    // the same days makes the save fail.
    TeamForm form(const QString& code)
    {
        TeamForm f;
        f.category = QStringLiteral("C1");
        f.code = code;
        f.name = QStringLiteral("甲班");
        f.hours = QStringLiteral("7.5");
        f.headcount = QStringLiteral("6");
        f.colourIndex = 3;
        f.start = QDate(2024, 3, 1);
        return f;
    }
};

TEST_F(TeamRulesTest, TeamEditorChecksRunInOrder)
{
    struct Case
    {
        const char *code, *name, *hours, *headcount;
        int colour;
        const char* refusal;
    };
    // Each refused row spoils one field and leaves the others valid, so the message can be pinned
    // to that field. The limits themselves are allowed: 72 hours and 99999 people pass, 72.5 and
    // 100000 do not. "3.0" is refused although its value is whole, because the headcount must be
    // typed as an integer. "nan" and "inf" get the range message, not the one for unreadable hours
    // such as "八". 99999999999 does not fit a 32-bit int, yet it must be reported as out of range
    // and not as a non-integer.
    const Case cases[] = {
        {"  ", "甲", "8", "3", 0, "请输入组编号"},
        {"A", " ", "8", "3", 0, "请输入组名称！"},
        {"A", "甲", "八", "3", 0, "请输入工作时间长度！"},
        {"A", "甲", "8", "", 0, "请输入人数！"},
        {"A", "甲", "8", "x", 0, "请输入整数！"},
        {"A", "甲", "8", "3.0", 0, "请输入整数！"},
        {"A", "甲", "8", "2.5", 0, "请输入整数！"},
        {"A", "甲", "8", "3", -1, "请选择颜色！"},
        {"A", "甲", "7.5", "0", 8, ""},
        {"A", "甲", "72", "99999", 0, ""},
        {"A", "甲", "-0.5", "3", 0, "工作时间长度应在0至72小时之间！"},
        {"A", "甲", "72.5", "3", 0, "工作时间长度应在0至72小时之间！"},
        {"A", "甲", "nan", "3", 0, "工作时间长度应在0至72小时之间！"},
        {"A", "甲", "inf", "3", 0, "工作时间长度应在0至72小时之间！"},
        {"A", "甲", "8", "-2", 0, "人数应在0至99999之间！"},
        {"A", "甲", "8", "100000", 0, "人数应在0至99999之间！"},
        {"A", "甲", "8", "99999999999", 0, "人数应在0至99999之间！"},
    };
    for (const Case& c : cases) {
        // Category and start date stay unset, and the accepted rows show that checkTeamForm does
        // not refuse for that.
        TeamForm f;
        f.code = QString::fromUtf8(c.code);
        f.name = QString::fromUtf8(c.name);
        f.hours = QString::fromUtf8(c.hours);
        f.headcount = QString::fromUtf8(c.headcount);
        f.colourIndex = c.colour;
        EXPECT_EQ(checkTeamForm(f).refusal, QString::fromUtf8(c.refusal)) << c.code << c.name << c.headcount;
    }
}

TEST_F(TeamRulesTest, HoursAndHeadcountsOutOfRangeAreRefusedBeforeAnythingIsWritten)
{
    category(QStringLiteral("C1"));
    TeamForm huge = form(QStringLiteral("A1"));
    huge.headcount = QStringLiteral("99999999999"); // beyond the column on a server
    const SaveOutcome a = saveTeam(db(), huge, std::nullopt, {});
    EXPECT_EQ(a.refusal, kTeamHeadcountOutOfRange);
    EXPECT_EQ(a.focus, QStringLiteral("Text7"));
    // The refusal has to come before the insert, so the table is still empty.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组设置")), 0);

    const SaveOutcome b = saveTeam(db(), form(QStringLiteral("A1")), std::nullopt, {});
    ASSERT_TRUE(b.ok());
    TeamForm negative = form(QStringLiteral("A1"));
    negative.hours = QStringLiteral("-8");
    // The stamp is fresh, so the refusal can only come from the hours and not from a changed row.
    // The 7.5 hours saved before must still be there afterwards.
    EXPECT_EQ(saveTeam(db(), negative, b.id, stampTeam(db(), b.id)).refusal, kTeamHoursOutOfRange);
    EXPECT_EQ(readTeam(db(), b.id)->hoursText, QStringLiteral("7.5"));
}

TEST_F(TeamRulesTest, TeamCodesAreStoredTrimmedAndNeverReused)
{
    category(QStringLiteral("C1"));
    const SaveOutcome a = saveTeam(db(), form(QStringLiteral(" A1 ")), std::nullopt, {});
    ASSERT_TRUE(a.ok()) << a.refusal.toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT 班组编号 FROM 班组设置 WHERE ID = ?"), {a.id}),
              QStringLiteral("A1"));
    // The column holds the colour value and not the index: the form's 3 becomes 0xFF00.
    EXPECT_EQ(count(QStringLiteral("SELECT 颜色 FROM 班组设置 WHERE ID = ?"), {a.id}), 0xFF00);
    // An ended team still occupies its code, unlike an ended shift, whose code can be given again.
    endTeam(db(), a.id, QDate(2024, 4, 1));
    EXPECT_EQ(saveTeam(db(), form(QStringLiteral("A1")), std::nullopt, {}).refusal,
              QStringLiteral("已经有一个编号为A1的班组，请输入其他班组编号"));
}

TEST_F(TeamRulesTest, AColourIsRefusedOnlyWhereATeamOfTheCategoryWorkingOnTheSameDaysHasItAlsoWhenTwoClerksSaveAtOnce)
{
    category(QStringLiteral("C1"));
    category(QStringLiteral("C2")); // another category of the same department
    category(QStringLiteral("C9"), QStringLiteral("D2"));
    // Varies only what the colour rule looks at: category, colour and start. The code has to
    // differ for each new team, since a used code is refused before or instead of the colour.
    const auto teamOf = [&](const char* code, const char* cat, int colour, const QDate& start = QDate(2024, 3, 1)) {
        TeamForm f = form(QString::fromUtf8(code));
        f.category = QString::fromUtf8(cat);
        f.colourIndex = colour;
        f.start = start;
        return f;
    };
    const SaveOutcome a = saveTeam(db(), teamOf("A1", "C1", 3), std::nullopt, {});
    ASSERT_TRUE(a.ok()) << a.refusal.toStdString();
    // A1 works from 1 March 2024 to 15 June (its end, 16 June, is its first day off).
    endTeam(db(), a.id, QDate(2024, 6, 16));
    struct Case
    {
        const char* what;
        const char* category;
        QDate start;
        bool refused;
    };
    // A new team has no end, so it shares days with A1 whenever it starts before 16 June. A start
    // on 15 June overlaps by exactly one day and is refused; a start on 16 June overlaps by none.
    // Teams of C2 may share the colour even though C2 belongs to A1's department, so the category
    // is the limit and not the department.
    const Case cases[] = {
        {"same category, from before A1 ended", "C1", QDate(2024, 6, 1), true},
        {"same category, on A1's last day", "C1", QDate(2024, 6, 15), true},
        {"same category, from A1's first day off", "C1", QDate(2024, 6, 16), false},
        {"another category of the department", "C2", QDate(2024, 6, 1), false},
        {"another department", "C9", QDate(2024, 6, 1), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString code = QStringLiteral("B%1").arg(++n);
        // The temporary made by toUtf8() lives until the end of this full statement, so the
        // pointer is still valid while teamOf copies the code.
        const SaveOutcome b = saveTeam(db(), teamOf(code.toUtf8().constData(), c.category, 3, c.start), std::nullopt, {});
        EXPECT_EQ(b.refusal, c.refused ? kTeamColourTaken : QString()) << c.what;
        if (b.ok())
            sql("DELETE FROM 班组设置 WHERE ID = ?", {b.id}); // out of the next case's way
    }
    // An edit is checked over the days the team works, its own colour never against itself.
    const SaveOutcome b = saveTeam(db(), teamOf("B9", "C1", 4, QDate(2024, 6, 1)), std::nullopt, {});
    // Colour 4 is free, so B9 can be created on days it shares with A1; only the edits below bring
    // the two colours together.
    ASSERT_TRUE(b.ok());
    // From 1 June B9 would share 1 to 15 June with A1 in colour 3. The same edit with a start of
    // 16 June, next, leaves no common day and passes.
    EXPECT_EQ(saveTeam(db(), teamOf("B9", "C1", 3, QDate(2024, 6, 1)), b.id, stampTeam(db(), b.id)).refusal,
              kTeamColourTaken);
    EXPECT_TRUE(saveTeam(db(), teamOf("B9", "C1", 3, QDate(2024, 6, 16)), b.id, stampTeam(db(), b.id)).ok());
    // A1 must still save although B9 now has the same colour, because B9 starts on the day A1
    // ends.
    EXPECT_TRUE(saveTeam(db(), teamOf("A1", "C1", 3), a.id, stampTeam(db(), a.id)).ok()) << "its own colour";

    // Two clerks give two new teams of one category one colour at once: the second is refused.
    QString second;
    // Each clerk saves through the connection handed in as `on`, not through db(). ASSERT_TRUE
    // inside a lambda leaves only that lambda, so the test goes on; the checks on `failure`,
    // `second` and the row count afterwards judge the outcome.
    const QString failure = oneAfterTheOther(
        [&](Db& on) { ASSERT_TRUE(saveTeam(on, teamOf("E1", "C1", 6), std::nullopt, {}).ok()); },
        [&](Db& on) { second = saveTeam(on, teamOf("F1", "C1", 6), std::nullopt, {}).refusal; });
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(second, kTeamColourTaken);
    // No earlier team here uses colour 6, so the one row counted is the first clerk's.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组设置 WHERE 颜色 = ?"), {qint64(kTeamColours[6])}), 1);
}

TEST_F(TeamRulesTest, EditSavesTheLoadedTeamEvenWhenTheCodeBoxNamesAnother)
{
    category(QStringLiteral("C1"));
    const int a = team(QStringLiteral("A"), QStringLiteral("C1"), 0xFF);
    const int b = team(QStringLiteral("B"), QStringLiteral("C1"), 0xFF00);
    TeamForm f = form(QStringLiteral("B")); // the code box was edited to another team's code
    f.name = QStringLiteral("新名");
    // The form's default index 3 is 0xFF00, the colour of B. Both teams are open in C1, so leaving
    // it would get the save refused for the colour before the code box could be tested.
    f.colourIndex = 0; // its own colour
    // The ID decides which row is written. The code typed in the form is ignored on an edit: A
    // takes the new name but keeps its code, and B is untouched.
    ASSERT_TRUE(saveTeam(db(), f, a, stampTeam(db(), a)).ok());
    EXPECT_EQ(text(QStringLiteral("SELECT 班组名称 FROM 班组设置 WHERE ID = ?"), {a}),
              QStringLiteral("新名"));
    EXPECT_EQ(text(QStringLiteral("SELECT 班组编号 FROM 班组设置 WHERE ID = ?"), {a}), QStringLiteral("A"));
    EXPECT_EQ(text(QStringLiteral("SELECT 班组名称 FROM 班组设置 WHERE ID = ?"), {b}), QStringLiteral("B组"));
}

TEST_F(TeamRulesTest, EditRefusesWhenAnotherUserChangedTheTeam)
{
    category(QStringLiteral("C1"));
    const int a = team(QStringLiteral("A"), QStringLiteral("C1"), 0xFF);
    // The stamp must be read before the direct UPDATE, which plays the other user; the edit then
    // presents a stamp that no longer matches.
    const RowStamp loaded = stampTeam(db(), a);
    sql(QStringLiteral("UPDATE 班组设置 SET 班组名称 = '他人' WHERE ID = ?"), {a});
    EXPECT_EQ(saveTeam(db(), form(QStringLiteral("A")), a, loaded).refusal, kRowChangedByOtherUser);
    EXPECT_EQ(text(QStringLiteral("SELECT 班组名称 FROM 班组设置 WHERE ID = ?"), {a}),
              QStringLiteral("他人"));
}

TEST_F(TeamRulesTest, CategorySaveChecksAndRefusesADuplicateCodeOfAnyDepartment)
{
    // C9 belongs to D2, so the refusal of C9 for D1 below shows that category codes are unique
    // across departments.
    category(QStringLiteral("C9"), QStringLiteral("D2"));
    EXPECT_EQ(
        saveCategory(db(), {QString(), QStringLiteral("C1"), QStringLiteral("n"), {}}, true, {}).refusal,
        QStringLiteral("请选择部门！"));
    // The department arrives as code and name in one text. The code is what ties the category to
    // it: reading C1 back gives the name 保安部.
    EXPECT_EQ(saveCategory(db(), {QStringLiteral("D1 保安部"), QStringLiteral(" "), QStringLiteral("n"), {}},
                           true, {})
                  .focus,
              QStringLiteral("Text1"));
    EXPECT_EQ(saveCategory(db(), {QStringLiteral("D1 保安部"), QStringLiteral("C9"), QStringLiteral("n"), {}},
                           true, {})
                  .refusal,
              QStringLiteral("编号已存在，请重新输入！"));
    // Code and name are trimmed before they are stored, which is why the category is found as C1.
    ASSERT_TRUE(saveCategory(db(),
                             {QStringLiteral("D1 保安部"), QStringLiteral(" C1 "), QStringLiteral(" 秩序 "),
                              QStringLiteral("  ")},
                             true, {})
                    .ok());
    const auto c = readCategory(db(), QStringLiteral("C1"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, QStringLiteral("秩序"));
    EXPECT_EQ(c->departmentName, QStringLiteral("保安部"));
    // A description of spaces is stored as NULL. The count is 2 because C9, created by the fixture
    // without a description, has NULL as well.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组类别 WHERE 说明 IS NULL")), 2);
}

TEST_F(TeamRulesTest, EndingATeamClosesOnlyItsOpenMemberships)
{
    category(QStringLiteral("C1"));
    const int a = team(QStringLiteral("A"), QStringLiteral("C1"), 0xFF);
    employee(QStringLiteral("E1"), QStringLiteral("张三"));
    employee(QStringLiteral("E2"), QStringLiteral("李四"));
    member(a, QStringLiteral("E1"), QDate(2024, 1, 1));
    // This membership is over before the team ends. Ending the team on 5 May must close E1's open
    // one and leave E2's date at 1 February.
    member(a, QStringLiteral("E2"), QDate(2024, 1, 1), QDate(2024, 2, 1));
    endTeam(db(), a, QDate(2024, 5, 5));
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 班组人员设置 WHERE 终止日期 = ?"), {QDate(2024, 5, 5)}),
        1);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 班组人员设置 WHERE 终止日期 = ?"), {QDate(2024, 2, 1)}),
        1);
    // The category stays in the tree even when its last open team has ended, so front() has an
    // element to return; the flag decides whether ended teams are listed under it.
    EXPECT_TRUE(teamTree(db(), QStringLiteral("D1"), false).front().teams.empty());
    EXPECT_EQ(teamTree(db(), QStringLiteral("D1"), true).front().teams.size(), 1u);
}

TEST_F(TeamRulesTest, DeletionIsRefusedOnceATeamEverHadAMember)
{
    category(QStringLiteral("C1"));
    category(QStringLiteral("C2"));
    const int a = team(QStringLiteral("A"), QStringLiteral("C1"), 0xFF);
    team(QStringLiteral("B"), QStringLiteral("C1"), 0xFF00, QDate(2020, 1, 1), QDate(2021, 1, 1));
    const int c = team(QStringLiteral("C"), QStringLiteral("C2"), 0xFF);
    team(QStringLiteral("D"), QStringLiteral("C2"), 0xFF00);
    employee(QStringLiteral("E1"), QStringLiteral("张三"));
    // The membership is long over, but one that ever existed is enough to block deletion.
    member(c, QStringLiteral("E1"), QDate(2024, 1, 1), QDate(2024, 1, 2));

    // C alone blocks the whole category: D, which never had a member, must not be deleted either,
    // so both rows remain.
    EXPECT_EQ(deleteCategory(db(), QStringLiteral("C2")), kTeamHasMembers);
    EXPECT_EQ(deleteTeam(db(), c), kTeamHasMembers);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组设置 WHERE 班组类别编号 = 'C2'")), 2);

    EXPECT_EQ(deleteTeam(db(), a), QString());
    // B is still in C1 at this point, ended and without members. Deleting the category takes it
    // along, leaving neither teams nor the category row.
    EXPECT_EQ(deleteCategory(db(), QStringLiteral("C1")), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组设置 WHERE 班组类别编号 = 'C1'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组类别 WHERE 班组类别编号 = 'C1'")), 0);
}

} // namespace
