/*
 * Checks the queries and the pure helpers behind the post enquiry against one small set of stored
 * posts. The fixture writes two departments, eight people and posts whose holder column and
 * holding rows agree in some cases and contradict each other in others. The department listing,
 * the vacancy lists and the holder history then read those same rows, so a change to one seeded
 * post shifts the expected lists of several tests. Scope is tested with rows of the rights table,
 * while branch membership and sorting run on plain values without the fixture.
 */
#include "PostFixture.h"

#include "organisation/PostEnquiry.h"

#include <QHash>

using namespace q;
using namespace q::organisation::enquiry;
using qt_test::OlderPostTest;

namespace {

// Post code, holder name, entry date, main-post text and staff number of listing rows.
QStringList summary(const std::vector<QStringList>& rows)
{
    // The Col constants count from 1 as the grid columns do, while the row lists count from 0,
    // hence the subtraction. The held post 0001 comes out as "0001|张三|2018年06月05日|主要|E1".
    QStringList out;
    for (const QStringList& r : rows)
        out << QStringList{r[ColPostCode - 1], r[ColHolderName - 1], r[ColEntryDate - 1], r[ColMainPost - 1],
                           r[ColStaffNo - 1]}
                   .join('|');
    return out;
}

class PostEnquiryTest : public OlderPostTest
{
protected:
    void SetUp() override
    {
        OlderPostTest::SetUp();
        department("D1", "总部");
        department("D2", "工厂", 10, "B");
        // E1 to E8 get records here. T999, used further down, must stay out of this list, because
        // its post is expected to look vacant.
        for (const auto& [no, name] : std::vector<std::pair<QString, QString>>{{"E1", "张三"},
                                                                               {"E2", "李四"},
                                                                               {"E3", "王五"},
                                                                               {"E4", "赵六"},
                                                                               {"E5", "钱七"},
                                                                               {"E6", "孙八"},
                                                                               {"E7", "周九"},
                                                                               {"E8", "吴十"}})
            person(no, name);
        // Held main post.
        postRow({.code = "0001", .category = "01", .name = "经理"});
        // With no second date the holding is open. The flag true makes it the main post, which the
        // listing prints as 主要.
        period("0001", "E1", true, QDate(2018, 6, 5));
        // Vacant, with an earlier holder.
        postRow({.code = "0002", .category = "01", .name = "助理"});
        period("0002", "E5", true, QDate(2016, 1, 1), QDate(2017, 1, 1), "离职");
        // The posts below are as an older database left them, where the post and its holdings
        // disagree: the enquiry shows each as stored.
        // Part-time holder named by the post, and a second open holder the post does not name.
        postRow({.code = "0003", .category = "02", .name = "技师"});
        // Only the post's own holder column is written here. The listing follows that name to E2's
        // open row and prints 兼职 with 2019-01-01; E3, though open too, appears in the history
        // alone.
        holderColumnOnly("0003", "E2");
        periodAsWritten("0003", "E8", true, QDate(2017, 1, 1), QDate(2018, 12, 31), "调动");
        periodAsWritten("0003", "E2", false, QDate(2019, 1, 1));
        // The empty QVariant leaves the main flag without a value, and the history is expected to
        // print such a row as 主要.
        periodAsWritten("0003", "E3", QVariant(), QDate(2020, 2, 2));
        // The named holder's only period has ended: nobody holds it.
        postRow({.code = "0004", .category = "02", .name = "技师"});
        holderColumnOnly("0004", "E4");
        periodAsWritten("0004", "E4", true, QDate(2019, 1, 1), QDate(2020, 1, 1), "调动");
        // Reserved for a staff number without a record.
        postRow({.code = "0005", .category = "10", .name = "操作工"});
        holderColumnOnly("0005", "T999");
        // Names an employee who has no period on the post.
        postRow({.code = "0006", .category = "10", .name = "操作工"});
        // The listing still prints 孙八 with an empty entry date, so the department's vacancy filter
        // passes the post over, while the company-wide list includes it.
        holderColumnOnly("0006", "E6");
        // Held, but the period has no entry date.
        postRow({.code = "0009", .category = "01", .name = "主管"});
        holderColumnOnly("0009", "E7");
        periodAsWritten("0009", "E7", true, QDate());
        // Not listed: ended, no category row.
        postRow({.code = "0007", .category = "01", .ended = QDate(2021, 1, 1)});
        postRow({.code = "0008", .category = "99"});
        postRow({.code = "0100", .dept = "D2", .category = "10", .name = "装配工"});
    }
};

} // namespace

TEST_F(PostEnquiryTest, DepartmentListingShowsEachActivePostWithItsNamedHolder)
{
    const auto rows = departmentListing("D1");
    // Rows run by post category 01, 02, 10 and then by post name. Within 01 the names stand in
    // code point order: 主管 (4E3B), 助理 (52A9), 经理 (7ECF), which puts 0009 before 0002 and 0001.
    EXPECT_EQ(summary(rows), QStringList({
                                 "0009|周九||主要|E7",
                                 "0002|无入岗员工||未知|",
                                 "0001|张三|2018年06月05日|主要|E1",
                                 "0003|李四|2019年01月01日|兼职|E2",
                                 "0004|无入岗员工||未知|",
                                 "0005|无入岗员工||未知|",
                                 "0006|孙八||兼职|E6",
                             }));
    ASSERT_FALSE(rows.empty());
    // Index 2 is post 0001. Together the two slices cover the row except for holder name and entry
    // date, which the summary above has compared already.
    EXPECT_EQ(rows[2].mid(0, 4), QStringList({"行政", "总部", "管理", "经理"}));
    EXPECT_EQ(rows[2].mid(6), QStringList({"职责", "主要", "D1", "0001", "E1"}));
    EXPECT_TRUE(departmentListing("D9").empty());
}

TEST_F(PostEnquiryTest, VacancyListsOfTheDepartmentAndOfTheCompany)
{
    // The filter works on finished listing rows, so 0006 and 0009 drop out because a holder name
    // is printed for them. The company list below asks the holdings instead and includes both.
    EXPECT_EQ(summary(vacantRows(departmentListing("D1"))),
              QStringList({"0002|无入岗员工||未知|", "0004|无入岗员工||未知|", "0005|无入岗员工||未知|"}));
    // Company-wide: held by nobody today, or by a period without an entry date, in department
    // category, department, post category and post name order.
    EXPECT_EQ(summary(companyVacancies()), QStringList({
                                               "0009|周九||主要|E7",
                                               "0002|无入岗员工||未知|",
                                               "0004|无入岗员工||未知|",
                                               "0005|无入岗员工||未知|",
                                               "0006|孙八||兼职|E6",
                                               "0100|无入岗员工||未知|",
                                           }));
}

TEST_F(PostEnquiryTest, HolderHistoryListsEveryPeriodOldestFirst)
{
    const auto rows = holderHistory("0003");
    QStringList joined;
    for (const auto& r : rows)
        joined << r.join('|');
    // Dates are in ISO form here, unlike the listing's 年月日 form. An open period ends in two empty
    // fields, the leaving date and its note.
    EXPECT_EQ(joined, QStringList({
                          "总部|技师|E8|吴十|2017-01-01|主要|2018-12-31|调动",
                          "总部|技师|E2|李四|2019-01-01|兼职||",
                          "总部|技师|E3|王五|2020-02-02|主要||",
                      }));
    EXPECT_EQ(holderHistory("0002").size(), 1u) << "a vacant post shows its earlier holders";
    // Post 0006 names E6 in its holder column but has no holding row, and the history is made from
    // holdings.
    EXPECT_TRUE(holderHistory("0006").empty());
}

TEST_F(PostEnquiryTest, FullScopeNeedsThePersonnelRightOfTheOperatorsDepartment)
{
    // The third row grants a personnel right by post and has no department. It must not match the
    // case below whose operator has an empty department code.
    sql("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('人事', 'D1', NULL), ('考勤', 'D2', "
        "NULL),"
        " ('人事', NULL, 'P1')");
    const struct
    {
        const char* operatorNo;
        const char* dept;
        bool full;
    } cases[] = {
        {"E1", "D1", true},  {"E1", "D2", false}, // another kind of right
        {"E1", "d1", false},                      // compared exactly
        {"E1", "", false},   {nullptr, "", true}, // the super user holds every right
    };
    for (const auto& c : cases) {
        LoginContext who;
        // A null operatorNo in the table selects the super user marker. That case has an empty
        // department as well, so the marker alone has to grant the scope.
        who.OperatorNo = c.operatorNo ? QString::fromUtf8(c.operatorNo) : kSuperUserMarker;
        who.OperatorDeptCode = QString::fromUtf8(c.dept);
        EXPECT_EQ(hasFullScope(db(), who), c.full) << c.dept;
    }
}

TEST(PostEnquiryPure, OwnBranchIsTheOperatorsDepartmentAndEverythingBelowIt)
{
    // Keys are the department code behind a "$", and a top department has an empty parent. From
    // $D111 the way up is $D11, then $D1, which matches operator department D1. A key missing from
    // the hash also yields an empty parent.
    const QHash<QString, QString> parents{{"$D1", ""}, {"$D11", "$D1"}, {"$D111", "$D11"}, {"$D2", ""}};
    auto parentOf = [&](const QString& k) { return parents.value(k); };
    EXPECT_TRUE(inOwnBranch("$D1", "D1", parentOf));
    EXPECT_TRUE(inOwnBranch("$D111", "D1", parentOf));
    EXPECT_FALSE(inOwnBranch("$D2", "D1", parentOf));
    EXPECT_FALSE(inOwnBranch("$D1", "D11", parentOf)) << "a parent is not in the branch";
    EXPECT_FALSE(inOwnBranch("$D1", "X", parentOf));
}

TEST(PostEnquiryPure, SortComparesNumbersAsNumbersAndTextsAsTexts)
{
    // The first field records the starting position, so the last check can show how rows with
    // equal keys were ordered.
    std::vector<QStringList> rows = {{"1", "b", "10"}, {"2", "a", "9"}, {"3", "c", "x"}, {"4", "a", "2.5"}};
    auto column = [&](int c) {
        QStringList out;
        for (const auto& r : rows)
            out << r[c];
        return out;
    };
    // The column index counts from 0 here. Compared as text, "10" would come before "2.5"; as
    // numbers the order is 2.5, 9, 10, with the text x behind them.
    sortRows(rows, 2, false);
    EXPECT_EQ(column(2), QStringList({"2.5", "9", "10", "x"}));
    sortRows(rows, 2, true);
    EXPECT_EQ(column(2), QStringList({"x", "10", "9", "2.5"}));
    // The descending sort left the rows as 3, 1, 2, 4. Sorting by the letter must keep 2 before 4,
    // the two rows with "a".
    sortRows(rows, 1, false);
    EXPECT_EQ(column(1), QStringList({"a", "a", "b", "c"}));
    EXPECT_EQ(column(0), QStringList({"2", "4", "1", "3"})) << "equal keys keep their order";
    EXPECT_EQ(withoutSortMarker("▼部门名称"), "部门名称");
    EXPECT_EQ(withoutSortMarker("▲部门名称"), "部门名称");
    EXPECT_EQ(withoutSortMarker("部门名称"), "部门名称");
}
