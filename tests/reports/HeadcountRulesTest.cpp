// Headcounts on the small company of ReportFixture.h, with a few more people.

#include "reports/statistics/HeadcountRules.h"
#include "ReportFixture.h"
#include "reports/shared/ReportScope.h"

#include <gtest/gtest.h>

using namespace q;
using namespace q::reports;
using namespace qt_test;

namespace {

// The day of the run, after the fixture's holdings began and its ended ones ended: the headcount
// counts the posts held that day.
const QDate kToday(2024, 6, 5);

class HeadcountRulesTest : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // E002 also holds P6 in D2 as a current part-time post; E005 is unplaced, E006 left.
        qt_test::addPost(db(), {.code = "P6", .dept = "D2", .name = "岗位P6", .category = "C1"});
        assign("P6", "E002", false, QDate());
        person("E005", "赵六", "男", QDate(2004, 6, 5), QString());
        person("E006", "钱七", "女", QDate(1960, 1, 1), QString());
        sql("UPDATE 员工档案 SET 离职日期 = ? WHERE 工号 = 'E006'", {QDate(2018, 1, 10)});
        sql("UPDATE 员工档案 SET 学历 = '本科' WHERE 工号 = 'E002'");
        const qint64 e002 = db().scalar("SELECT ID FROM 员工档案 WHERE 工号 = 'E002'").toLongLong();
        ASSERT_EQ(q::personnel::giveFormalNumber(db(), e002, "1234"), q::personnel::FormalNumberGiven::Given);
    }
    HeadcountResult run(HeadcountScope scope, const HeadcountConditions& c = {}, bool mainOnly = false,
                        const QStringList& departments = {"D1", "D2"})
    {
        return runHeadcount(db(), scope, departments, mainOnly, c, kToday);
    }
};

QStringList names(const HeadcountResult& r)
{
    QStringList out;
    for (const RosterRow& row : r.roster)
        out << row.value(4);
    return out;
}

TEST_F(HeadcountRulesTest, PostsAreCountedNotPeople)
{
    struct Case
    {
        bool mainOnly;
        std::vector<std::tuple<QString, int, int>> groups; // department, total, matched
        QStringList roster;
    };
    const std::vector<Case> cases = {
        {false, {{"总部", 1, 1}, {"生产部", 2, 2}}, {"张三", "O'Neil", "O'Neil"}},
        {true, {{"总部", 1, 1}, {"生产部", 1, 1}}, {"张三", "O'Neil"}},
    };
    for (const Case& c : cases) {
        const HeadcountResult r = run(HeadcountScope::InPost, {}, c.mainOnly);
        ASSERT_EQ(r.refusal.toStdString(), "");
        std::vector<std::tuple<QString, int, int>> groups;
        for (const HeadcountGroup& g : r.groups)
            groups.emplace_back(g.department, g.total, g.matched);
        EXPECT_EQ(groups, c.groups) << "main posts only: " << c.mainOnly;
        EXPECT_EQ(names(r), c.roster);
    }
}

TEST_F(HeadcountRulesTest, ConditionsNarrowTheRosterButNotTheTotals)
{
    HeadcountConditions c;
    c.education = {true, {"本科"}};
    const HeadcountResult r = run(HeadcountScope::InPost, c);
    ASSERT_EQ(r.groups.size(), 1u) << "a department where nobody matches gets no row";
    EXPECT_EQ(r.groups[0].department, "生产部");
    EXPECT_EQ(r.groups[0].total, 2);
    EXPECT_EQ(r.groups[0].matched, 2);
    EXPECT_EQ(r.roster[0].mid(1, 4), (QStringList{"生产部", "岗位P2", "001234", "O'Neil"}));
    EXPECT_EQ(r.roster[0].value(7), "1990-01-02");
    EXPECT_EQ(headcountShare(3, 8), "37.50%");
    EXPECT_EQ(headcountShare(0, 0), "");
}

TEST_F(HeadcountRulesTest, TwoDepartmentsOfTheSameNameKeepTheirOwnTotalsAndRows)
{
    // D3 is renamed after D2 and follows it in code order: O'Neil holds two posts in D2,
    // 100%李 one in D3; only O'Neil has 本科.
    qt_test::editDepartment(db(), "D3", [](auto& d) { d.name = QStringLiteral("生产部"); });
    struct Case
    {
        QStringList education;
        std::vector<std::tuple<QString, QString, int, int>> groups; // code, name, total, matched
    };
    const std::vector<Case> cases = {
        {{}, {{"D2", "生产部", 2, 2}, {"D3", "生产部", 1, 1}}},
        {{"本科"}, {{"D2", "生产部", 2, 2}}},
    };
    for (const Case& c : cases) {
        HeadcountConditions h;
        h.education = {!c.education.isEmpty(), c.education};
        const HeadcountResult r = run(HeadcountScope::InPost, h, false, {"D2", "D3"});
        ASSERT_EQ(r.refusal.toStdString(), "");
        std::vector<std::tuple<QString, QString, int, int>> groups;
        for (const HeadcountGroup& g : r.groups)
            groups.emplace_back(g.code, g.department, g.total, g.matched);
        EXPECT_EQ(groups, c.groups) << c.education.join(',').toStdString();
    }
}

TEST_F(HeadcountRulesTest, UnplacedAndDepartedAreCountedCompanyWide)
{
    HeadcountResult r = run(HeadcountScope::Unplaced, {}, false, {});
    EXPECT_EQ(names(r), (QStringList{"王_五", "赵六"}));
    EXPECT_EQ(r.roster[0].value(1), "未入岗");
    ASSERT_EQ(r.groups.size(), 1u);
    EXPECT_EQ(r.groups[0].total, 2);

    HeadcountConditions c;
    c.datesTicked = true; // the departed compare the range with the leaving day
    c.from = QDate(2018, 2, 1);
    c.to = QDate(2018, 1, 10);
    c.postCategory = {true, {}}; // not applied outside the in-post scope
    r = run(HeadcountScope::Departed, c, false, {});
    EXPECT_EQ(r.refusal.toStdString(), "");
    EXPECT_EQ(names(r), QStringList{"钱七"});
    EXPECT_EQ(r.roster[0].value(1), "离职");
}

TEST_F(HeadcountRulesTest, BandsAndMissingChoicesFollowThePanel)
{
    // Born 2004-06-05: twenty on the day of the run, so in both neighbouring bands.
    struct Case
    {
        int band;
        QStringList unplaced;
    };
    for (const Case& c : std::vector<Case>{{0, {"赵六"}}, {1, {"赵六"}}, {2, {"王_五"}}, {6, {"王_五"}}}) {
        HeadcountConditions h;
        h.age = {true, c.band, "30", "40"};
        EXPECT_EQ(names(run(HeadcountScope::Unplaced, h, false, {})), c.unplaced) << c.band;
    }
    HeadcountConditions missing;
    missing.education = {true, {"本科"}};
    missing.title = {true, {}};
    EXPECT_EQ(run(HeadcountScope::InPost, missing).refusal, "请在职称列表中选择职称");
    HeadcountConditions noAge;
    noAge.age.ticked = true;
    EXPECT_EQ(run(HeadcountScope::Unplaced, noAge, false, {}).refusal, "年龄条件未确定");
    EXPECT_EQ(run(HeadcountScope::InPost, {}, false, {}).refusal, kNoDepartment);
    EXPECT_EQ(yearsBack(QDate(2024, 2, 29), 1), QDate(2023, 2, 28));
    EXPECT_EQ(leadingYears("35岁"), 35);
    EXPECT_EQ(leadingYears("abc"), 0);
}

// Seniority bands meet at whole years: who started work exactly 1, 2, 5, 10, 20 or 30 years
// before the day of the run is counted in one band only (the shorter one), never in both.
TEST_F(HeadcountRulesTest, ExactlyNYearsOfSeniorityFallInOneBandOnly)
{
    const int years[] = {1, 2, 5, 10, 20, 30};
    for (const int n : years) {
        const QString no = QStringLiteral("Y%1").arg(n, 2, 10, QLatin1Char('0'));
        person(no, QStringLiteral("%1年").arg(n), "男", QDate(1960, 1, 1), QString());
        sql("UPDATE 员工档案 SET 参加工作日期 = ? WHERE 工号 = ?", {yearsBack(kToday, n), no});
    }
    // The bands of seniorityBands() but the custom one, and whom each lists of the people above.
    const std::vector<QStringList> listed = {{"1年"}, {"2年"}, {"5年"}, {"10年"}, {"20年"}, {"30年"}, {}};
    ASSERT_EQ(listed.size() + 1, static_cast<size_t>(seniorityBands().size()));
    for (size_t band = 0; band < listed.size(); ++band) {
        HeadcountConditions h;
        h.seniority = {true, static_cast<int>(band), "", ""};
        QStringList inBand;
        for (const QString& name : names(run(HeadcountScope::Unplaced, h, false, {})))
            if (name.endsWith(QStringLiteral("年")))
                inBand << name;
        EXPECT_EQ(inBand, listed[band]) << seniorityBands()[static_cast<qsizetype>(band)].toStdString();
    }
}

TEST_F(HeadcountRulesTest, AListValueWithAQuoteIsMatchedAsItIs)
{
    sql("UPDATE 员工档案 SET 职称 = 'O''级' WHERE 工号 = 'E001'");
    HeadcountConditions c;
    c.title = {true, {"O'级"}};
    EXPECT_EQ(names(run(HeadcountScope::InPost, c)), QStringList{"张三"});
}

} // namespace
