// The custom report's schemes and runs, on the small company of ReportFixture.h.

#include "ReportFixture.h"
#include "reports/builder/CustomReport.h"
#include "reports/builder/ReportCatalogue.h"
#include "reports/builder/ReportSchemes.h"

#include <gtest/gtest.h>

using namespace q;
using namespace q::reports;
using namespace qt_test;

namespace {

// Runs custom reports and their stored schemes straight on the test database, with no window. The
// report tests fill a ReportRequest with columns, filters and post switches, pass it with a scope
// to runCustomReport, and compare the rows and their order. The scheme tests save a header first
// and then a column list under the ID that the header received, since the list is stored by that
// ID. A stored condition text has to be parsed back into filters before it can narrow a run.
// Refusals come back as texts, an empty one meaning success.
class CustomReportRulesTest : public ReportTest
{
protected:
    // The true flag lifts the department limit, so the empty list beside it excludes nobody: runs
    // with this scope also return E004 of 销售部.
    ReportScope everyDepartment() { return ReportScope{true, {}}; }
    // Returns the first cell of each row, so the request must put the column under test first. A
    // refusal is recorded as a failure here, which makes this helper unfit for tests that expect
    // one.
    QStringList names(const ReportRequest& r, const ReportScope& scope)
    {
        const ReportOutcome o = runCustomReport(db(), r, scope);
        EXPECT_EQ(o.refusal.toStdString(), "");
        QStringList out;
        for (const QStringList& row : o.rows.rows)
            out << row.value(0);
        return out;
    }
    // Stores a new scheme header and returns its ID. The last header field is true for an
    // addition; calls that change an existing scheme pass false.
    qint64 addScheme(const QString& name, const QString& scope, const QString& post, bool isDefault = false)
    {
        EXPECT_EQ(saveSchemeHeader(db(), {name, scope, isDefault, true}, post, QDate(2025, 1, 1))
                      .refusal.toStdString(),
                  "");
        // The lookup goes by name alone, which works because a name is taken once across all
        // posts.
        return db().scalar("SELECT ID FROM 自定义报表信息 WHERE 报表名称 = ?", {name}).toLongLong();
    }
};

TEST_F(CustomReportRulesTest, TheCatalogueHoldsSeventyColumnsThatTheSourceCanRead)
{
    // Fatal on a mismatch, because the slices below count positions from a list of 70.
    ASSERT_EQ(reportCatalogue().size(), 70u);
    EXPECT_EQ(catalogueNames().mid(0, 4),
              (QStringList{"职能部门名称", "岗位类别名称", "岗位名称", "员工类别"}));
    // From index 67 to the end leaves 70 - 67 = 3 names. Checking both ends catches a column
    // inserted, dropped or moved there.
    EXPECT_EQ(catalogueNames().mid(67), (QStringList{"合同编号", "合同起始日期", "合同到期日期"}));
    // Every column at once: the statement reads on this database.
    ReportRequest all;
    all.columns = catalogueNames();
    const ReportOutcome o = runCustomReport(db(), all, everyDepartment());
    // Five rows are five post assignments held by four people. The check is fatal because the next
    // line indexes the first row.
    ASSERT_EQ(o.rows.rows.size(), 5u);
    EXPECT_EQ(o.rows.rows[0].size(), 70);
}

// With both switches off a person appears once per assignment, former posts included; the switches
// then cut the list down to current main posts.
TEST_F(CustomReportRulesTest, EveryPostAssignmentIsARowAndTheSwitchesKeepCurrentMainPosts)
{
    ReportRequest r;
    r.columns = QStringList{"姓名", "岗位名称", "合同编号", "出生日期", "兵役"};
    const ReportOutcome o = runCustomReport(db(), r, everyDepartment());
    ASSERT_EQ(o.rows.rows.size(), 5u) << "张三 twice: his main post and his former part-time post";
    EXPECT_EQ(o.rows.rows[0], (QStringList{"张三", "岗位P1", "HT1", "1980-05-01", "是"}));
    EXPECT_EQ(o.rows.staffNos, (QStringList{"E001", "E001", "E002", "E003", "E004"}))
        << "by department, then staff number";
    // Row 2 is E002, after the two rows of E001. A flag column is delivered as 是 or 否, not as a
    // number.
    EXPECT_EQ(o.rows.rows[2][4], "否");

    r.mainPostsOnly = true;
    r.currentPostsOnly = true;
    // 张三 drops to one row because P4 is a former part-time post. 王_五 disappears through
    // currentPostsOnly: with mainPostsOnly alone he is still listed, as the filter tests show.
    EXPECT_EQ(names(r, everyDepartment()), (QStringList{"张三", "O'Neil", "100%李"}));
}

// The order compares codes as texts at three levels: department, then staff number, then post.
// Numeric comparison would put D2 before D10.
TEST_F(CustomReportRulesTest, RowsRunByDepartmentCodeThenStaffNumberThenPostAsTexts)
{
    // Entered against the report's order: D10 sorts between D1 and D2 and E0005 before E001 as
    // texts; 张三's second post in D1, P0, before his P1.
    qt_test::addDepartment(db(), {"D10", "仓储部"});
    for (const auto& [post, dept] : std::vector<std::pair<QString, QString>>{{"P6", "D10"}, {"P0", "D1"}})
        qt_test::addPost(
            db(), {.code = post, .dept = dept, .name = QStringLiteral("岗位") + post, .category = "C1"});
    person("E0005", "孙七", "男", QDate(1991, 1, 1), "P6");
    assign("P6", "E0005", true, QDate());
    assign("P0", "E001", false, QDate());
    ReportRequest r;
    r.columns = QStringList{"职能部门名称", "岗位名称"};
    const ReportOutcome o = runCustomReport(db(), r, everyDepartment());
    QStringList rows;
    // staffNos runs parallel to the rows, so joining both by index shows the order and the pairing
    // in one text. The cast bridges the unsigned vector index and Qt's signed one.
    for (size_t k = 0; k < o.rows.rows.size(); ++k)
        rows << o.rows.rows[k].join(' ') + ' ' + o.rows.staffNos[static_cast<qsizetype>(k)];
    // 仓储部 is D10 and falls between D1 and D2. Within 生产部 the staff number decides, so P4 of E001
    // precedes P2 of E002 although its post code is higher.
    EXPECT_EQ(rows, (QStringList{"总部 岗位P0 E001", "总部 岗位P1 E001", "仓储部 岗位P6 E0005",
                                 "生产部 岗位P4 E001", "生产部 岗位P2 E002", "生产部 岗位P3 E003",
                                 "销售部 岗位P5 E004"}));
    // With the staff number among the columns, each row still names its employee.
    r.columns = QStringList{"岗位名称", "工号"};
    // Asking for 工号 as a visible column must not disturb the separate staffNos list, which callers
    // use to identify a row.
    const ReportOutcome shown = runCustomReport(db(), r, everyDepartment());
    EXPECT_EQ(shown.rows.staffNos, o.rows.staffNos);
    ASSERT_EQ(shown.rows.rows.size(), o.rows.rows.size());
    for (size_t k = 0; k < shown.rows.rows.size(); ++k)
        EXPECT_EQ(shown.rows.rows[k].at(1), o.rows.staffNos.at(static_cast<qsizetype>(k)));
}

// Guards against a sort that looks at a fixed number of leading characters: P12345678 and
// P1234567X differ first at the ninth.
TEST_F(CustomReportRulesTest, OnePersonsPostsRunByTheirWholeCodesWhateverTheirLengthsAndCharacters)
{
    // Codes that agree on their first characters and differ at or past the eighth, beside a
    // short one, and codes beyond ASCII (the short one first, as a part of the long one): E001
    // holds them all in 总部 besides P1.
    const QStringList codes{"Q", "P一二三四五六七", "P一", "P1é", "P1234567X", "P12345678", "P1234567", "P123456"};
    for (const QString& post : codes) {
        qt_test::addPost(
            db(), {.code = post, .dept = "D1", .name = QStringLiteral("岗位") + post, .category = "C1"});
        // All eight posts go to the same person in the same department, so the post code alone is
        // left to decide their order.
        assign(post, "E001", false, QDate());
    }
    ReportRequest r;
    r.columns = QStringList{"岗位名称"};
    const ReportOutcome o = runCustomReport(db(), r, everyDepartment());
    QStringList posts;
    // Other employees' rows are skipped, and mid(2) cuts the two characters 岗位 from the post name,
    // which leaves the bare code to compare.
    for (size_t k = 0; k < o.rows.rows.size(); ++k)
        if (o.rows.staffNos.at(static_cast<qsizetype>(k)) == QStringLiteral("E001"))
            posts << o.rows.rows[k].at(0).mid(2);
    // A code precedes any longer one that starts with it, as P1 does P123456. At the ninth
    // character 8 sorts before X, and at the second é (U+00E9) sorts before 一 (U+4E00). P4 comes
    // after Q because it lies in D2 and the department ranks first.
    EXPECT_EQ(posts, (QStringList{"P1", "P123456", "P1234567", "P12345678", "P1234567X", "P1é", "P一", "P一二三四五六七", "Q", "P4"}));
}

// Filter values must reach the database as data. Taken as a pattern, "_" would match every name
// instead of just 王_五.
TEST_F(CustomReportRulesTest, QuotesAndWildcardsInAFilterValueAreTakenLiterally)
{
    struct Case
    {
        FilterOp op;
        QString value;
        QStringList expected;
    };
    // The injection-like text and the backslash expect an empty list without a refusal: they are
    // valid values that no name matches.
    const std::vector<Case> cases = {
        {FilterOp::Equal, "O'Neil", {"O'Neil"}}, {FilterOp::Contains, "'", {"O'Neil"}},
        {FilterOp::Contains, "_", {"王_五"}},    {FilterOp::Contains, "%", {"100%李"}},
        {FilterOp::Contains, "0%", {"100%李"}},  {FilterOp::Contains, "\\", {}},
        {FilterOp::Equal, "x' OR '1'='1", {}},   {FilterOp::NotEqual, "张三", {"O'Neil", "王_五", "100%李"}},
    };
    for (const Case& c : cases) {
        ReportRequest r;
        r.columns = QStringList{"姓名"};
        r.currentPostsOnly = false;
        // Restricting to main posts gives one row per person, so the expected lists hold 张三 once
        // at most, although he has two assignments.
        r.mainPostsOnly = true;
        r.filters = {{"姓名", c.op, c.value}};
        EXPECT_EQ(names(r, everyDepartment()), c.expected) << c.value.toStdString();
    }
}

// The comparison follows the column's kind: dates by day in more than one notation, flags by 是 or
// 否, and Contains on a date by its text.
TEST_F(CustomReportRulesTest, FiltersCompareDatesFlagsAndNumbersByTheirKind)
{
    struct Case
    {
        QString column;
        FilterOp op;
        QString value;
        QStringList expected;
    };
    // 1975/7/7 with LessEqual still finds 100%李, so slashes and missing leading zeros are read as
    // a date. The fragment -05- finds 张三, born 1980-05-01, through the text form with its
    // two-digit month.
    const std::vector<Case> cases = {
        {"出生日期", FilterOp::Greater, "1984-12-31", {"O'Neil", "王_五"}},
        {"出生日期", FilterOp::LessEqual, "1975/7/7", {"100%李"}},
        {"出生日期", FilterOp::Greater, "1984-12-31 08:00", {"O'Neil", "王_五"}}, // read as the stored dates are
        {"兵役", FilterOp::Equal, "是", {"张三"}},
        {"兵役", FilterOp::NotEqual, "是", {"O'Neil", "王_五", "100%李"}},
        {"出生日期", FilterOp::Contains, "-05-", {"张三"}},
        {"性别", FilterOp::Equal, "   ", {}}, // blanks compare with the empty text
    };
    for (const Case& c : cases) {
        ReportRequest r;
        r.columns = QStringList{"姓名"};
        r.mainPostsOnly = true;
        r.filters = {{c.column, c.op, c.value}};
        EXPECT_EQ(names(r, everyDepartment()), c.expected) << c.column.toStdString() << c.value.toStdString();
    }
}

// Covers four grounds for refusal: a text that is no date, a text that is no flag, Contains on an
// amount, and an unknown column.
TEST_F(CustomReportRulesTest, AValueTheColumnCannotTakeIsRefusedAndNothingIsRead)
{
    for (const auto& [column, op, value] :
         std::vector<std::tuple<QString, FilterOp, QString>>{{"出生日期", FilterOp::Equal, "昨天"},
                                                             {"兵役", FilterOp::Equal, "也许"},
                                                             {"岗位薪金", FilterOp::Contains, "1"},
                                                             {"不存在的列", FilterOp::Equal, "1"}}) {
        ReportRequest r;
        r.columns = QStringList{"姓名"};
        r.filters = {{column, op, value}};
        // Calls runCustomReport directly because names() would report the expected refusal as a
        // failure.
        const ReportOutcome o = runCustomReport(db(), r, everyDepartment());
        EXPECT_FALSE(o.refusal.isEmpty()) << column.toStdString();
        EXPECT_TRUE(o.rows.rows.empty());
    }
}

TEST_F(CustomReportRulesTest, TheOperatorSeesHisDepartmentAndThoseBelowUnlessHeHoldsThePersonnelRight)
{
    ReportRequest r;
    r.columns = QStringList{"姓名"};
    r.mainPostsOnly = true;
    EXPECT_EQ(names(r, reportScope(db(), login())), (QStringList{"张三", "O'Neil", "王_五"}))
        << "D1 and D2 below it, not D3";
    // The scope is a value computed before the run, so reportScope has to be called again after
    // the grant for the right to take effect. 100%李 of D3 then joins the list.
    grantPersonnelRight();
    EXPECT_EQ(names(r, reportScope(db(), login())), (QStringList{"张三", "O'Neil", "王_五", "100%李"}));
}

// Follows a condition from the typed text through storage and back into a filter that a run
// accepts.
TEST_F(CustomReportRulesTest, ASchemesStoredConditionsApplyWhenItRuns)
{
    const qint64 id = addScheme("男员工", kPersonal, "P1");
    // The columns are given as 性别, 姓名 to show that saving reorders them. The first condition
    // carries no operator and is stored that way; the second starts with its own.
    ASSERT_EQ(saveSchemeColumns(db(), id, {"性别", "姓名"}, {{"性别", "男"}, {"姓名", "<> 张三 AND 1=1"}},
                                "P1", QDate(2025, 1, 2))
                  .toStdString(),
              "");
    const auto stored = schemeColumns(db(), id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->columns, (QStringList{"姓名", "性别"})) << "catalogue order";
    EXPECT_EQ(stored->conditions, " 性别 男 AND 姓名 <> 张三 AND 1=1");
    const auto filters = storedConditionFilters(stored->conditions);
    // Splitting at each AND would give three parts. The count is checked fatally because both
    // elements are indexed below.
    ASSERT_EQ(filters.size(), 2u) << "an AND inside a typed text stays part of it";
    EXPECT_EQ(filters[1].value, "张三 AND 1=1");

    ReportRequest r;
    r.columns = stored->columns;
    r.filters = {filters[0]};
    // The stored 性别 condition leaves out O'Neil. 张三 appears twice since neither post switch is
    // set.
    EXPECT_EQ(names(r, everyDepartment()), (QStringList{"张三", "张三", "王_五"}));
}

// A personal scheme is visible to its own post and a public one to both posts, but changing or
// deleting stays with the post that created it.
TEST_F(CustomReportRulesTest, SchemesAreListedChangedAndDeletedByTheirPostsOnly)
{
    const qint64 mine = addScheme("我的", kPersonal, "P1", true);
    const qint64 shared = addScheme("大家的", kPublic, "P1");
    const qint64 theirs = addScheme("别人的", kPersonal, "P2");
    auto listed = [this](const QString& post) {
        QStringList out;
        for (const SchemeListItem& s : listSchemes(db(), post))
            out << s.name;
        return out;
    };
    EXPECT_EQ(listed("P1"), (QStringList{"我的", "大家的"}));
    EXPECT_EQ(listed("P2"), (QStringList{"大家的", "别人的"}));

    // This call adds a name that exists, so even the creator is refused. The next two change
    // existing schemes of another post and get different answers: one for a public scheme, one for
    // a personal scheme.
    EXPECT_EQ(saveSchemeHeader(db(), {"大家的", kPublic, false, true}, "P1", QDate(2025, 1, 1)).refusal,
              kNameInUse);
    EXPECT_EQ(saveSchemeHeader(db(), {"大家的", kPersonal, false, false}, "P2", QDate(2025, 1, 1)).refusal,
              kNotTheCreator);
    EXPECT_EQ(saveSchemeHeader(db(), {"别人的", kPersonal, false, false}, "P1", QDate(2025, 1, 1)).refusal,
              kOtherPostsScheme);
    EXPECT_EQ(saveSchemeColumns(db(), shared, {"姓名"}, {}, "P2", QDate(2025, 1, 1)), kNotTheCreator);
    EXPECT_EQ(deleteScheme(db(), shared, "P2"), kNotTheCreator);
    EXPECT_EQ(saveSchemeHeader(db(), {"无范围", QString(), false, true}, "P1", QDate(2025, 1, 1)).refusal,
              kChooseScope);

    // The owner's default scheme opens the window; deleting takes its column list along.
    ASSERT_EQ(saveSchemeColumns(db(), mine, {"姓名"}, {}, "P1", QDate(2025, 1, 1)).toStdString(), "");
    // The default belongs to a post: P1 gets the column list of its default scheme while P2, which
    // marked none, gets nothing.
    ASSERT_TRUE(defaultSchemeColumns(db(), "P1").has_value());
    EXPECT_FALSE(defaultSchemeColumns(db(), "P2").has_value());
    EXPECT_EQ(deleteScheme(db(), mine, "P1").toStdString(), "");
    EXPECT_FALSE(schemeColumns(db(), mine).has_value());
    // Deleting the same ID twice is answered with a refusal text rather than passed over as a
    // success.
    EXPECT_EQ(deleteScheme(db(), mine, "P1"), kSchemeGone);
    EXPECT_EQ(deleteScheme(db(), theirs, "P2").toStdString(), "");
}

// Both users try the same 40 names at the same time. Who wins a name is left open; the sums must
// show one success and one refusal for each.
TEST_F(CustomReportRulesTest, TwoUsersAddingSchemesOfTheSameNamesGetEachNameOnce)
{
    auto addAll = [](Db& db, const QString& post, int& added, int& refused) {
        for (int i = 0; i < 40; ++i) {
            const SchemeSaveResult r = saveSchemeHeader(
                db, {QStringLiteral("方案%1").arg(i), kPublic, false, true}, post, QDate(2025, 1, 1));
            (r.refusal.isEmpty() ? added : refused) += 1;
            // A refusal for another reason must not count as a lost name, or the totals could add
            // up while saving is broken.
            if (!r.refusal.isEmpty() && r.refusal != kNameInUse)
                throw DbError(-1, r.refusal);
        }
    };
    int mineAdded = 0, mineRefused = 0, theirsAdded = 0, theirsRefused = 0;
    // Each user writes to its own pair of counters and works on the Db handed to it, so the two
    // runs share no variable.
    const QString failure = atOnce([&](int who, Db& on) {
        if (who == 0)
            addAll(on, "P1", mineAdded, mineRefused);
        else
            addAll(on, "P2", theirsAdded, theirsRefused);
    });
    EXPECT_EQ(failure.toStdString(), "");
    EXPECT_EQ(mineAdded + theirsAdded, 40);
    EXPECT_EQ(mineRefused + theirsRefused, 40);
    // The counters show what the callers were told; this shows what was stored. 80 attempts must
    // leave 40 headers.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 自定义报表信息").toInt(), 40);
}

} // namespace
