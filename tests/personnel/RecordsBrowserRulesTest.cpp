// The records browser's rules on a small company: access level, lists, search, departure and
// headcount.

#include "personnel/browser/RecordsBrowserRules.h"
#include "BrowserFixture.h"
#include "core/Dates.h"
#include "organisation/DepartmentRules.h"
#include "organisation/PostRules.h"

using namespace q::personnel;

namespace qt_test {
namespace {

// The tests lean on the fixture's company: E1 holds P1 and P2 in D1, E2 holds P3 in D11, P4 in D2
// is free, E3 was never placed and E4 left on 2025-01-01. The counts below follow from these rows.
class BrowserRules : public BrowserTest
{
protected:
    // Gives one number per row in list order, so a person with two posts appears twice and the
    // order is tested as well.
    QStringList staffNumbers(const EmployeeList& list)
    {
        QStringList out;
        for (const EmployeeListRow& r : employeeRows(db(), list))
            out << r.staffNo;
        return out;
    }
};

// A right for another department gives nothing. One for the department, whether without a post or
// with someone else's, gives level 1, and one naming the operator's own post gives level 2. With
// both P9 and P1 granted the higher level wins.
TEST_F(BrowserRules, AccessLevelFollowsThePersonnelRightOfTheDepartmentAndItsPost)
{
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> rights; // department, post
        int level;
    };
    const Case cases[] = {
        {{}, 0},
        {{{"D2", ""}}, 0},
        {{{"D1", ""}}, 1},
        {{{"D1", "P9"}}, 1},
        {{{"D1", "P9"}, {"D1", "P1"}}, 2},
        {{{"D1", "P1"}}, 2},
    };
    for (const Case& c : cases) {
        // Rights add up in the table, so each case starts from none; otherwise a later case would
        // inherit an earlier level.
        sql("DELETE FROM 专项审核权限表");
        for (const auto& [dept, post] : c.rights)
            right(QString::fromUtf8(dept), QString::fromUtf8(post));
        EXPECT_EQ(recordsAccessLevel(db(), "D1", "P1"), c.level) << c.rights.size() << " rights";
    }
}

// The list goes by the department of the post, so E1 comes twice for his two posts in D1, and E2
// in D11 is not counted to D1.
TEST_F(BrowserRules, ADepartmentListsTheHoldersOfItsOwnPostsOncePerPost)
{
    person("E10", "钱七", "男", "P4");
    holding("E10", "P4", true);
    EXPECT_EQ(staffNumbers(departmentEmployees(db(), "D1", "生产部")), (QStringList{"E1", "E1"}));
    EXPECT_EQ(staffNumbers(departmentEmployees(db(), "D11", "装配车间")), (QStringList{"E2"}));
    // Natural order of staff numbers: E2 before E10.
    qt_test::editPost(db(), "P3", [](auto&, auto& dept) { dept = QStringLiteral("D2"); });
    // P3 now belongs to D2 and takes its holder along without any change to E2's own record. Plain
    // text order would put E10 before E2.
    EXPECT_EQ(staffNumbers(departmentEmployees(db(), "D2", "销售部")), (QStringList{"E2", "E10"}));
    EXPECT_EQ(staffNumbers(unplacedEmployees(db())), (QStringList{"E3"}));
    EXPECT_EQ(staffNumbers(departedEmployees(db())), (QStringList{"E4"}));
    // The company list leaves out E3, who has no post, and E4, who has left.
    EXPECT_EQ(staffNumbers(companyEmployees(db())), (QStringList{"E1", "E1", "E2", "E10"}));
}

// Codes compare by length first and by text second. D9 thus comes before D10, and D10 before D11,
// where plain text order would give D1, D10, D11, D9.
TEST_F(BrowserRules, TheCompanyListRunsByDepartmentCodeThenStaffNumberEachShorterFirst)
{
    // Entered against the list's order: D10 before D9, E100 before E10 before E9.
    department("D10", "仓储部", "");
    department("D9", "质量部", "");
    post("P10", "仓管员", "D10", "K1");
    post("P9", "质检员", "D9", "K1");
    post("P11", "巡检员", "D9", "K1");
    for (const auto& [no, at] :
         std::vector<std::pair<QString, QString>>{{"E100", "P10"}, {"E10", "P9"}, {"E9", "P11"}}) {
        person(no, "员工" + no, "男", at);
        holding(no, at, true);
    }
    // Department names are collected too, since staff numbers alone would not show where one
    // department ends and the next begins.
    std::vector<std::pair<QString, QString>> rows; // department, staff number
    for (const EmployeeListRow& r : employeeRows(db(), companyEmployees(db())))
        rows.emplace_back(r.deptName, r.staffNo);
    const std::vector<std::pair<QString, QString>> expected = {{"生产部", "E1"},   {"生产部", "E1"},
                                                               {"质量部", "E9"},   {"质量部", "E10"},
                                                               {"仓储部", "E100"}, {"装配车间", "E2"}};
    EXPECT_EQ(rows, expected) << "D1, D9, D10, D11";
}

// The cells begin at grid column 1, so a column constant less one is the index here.
TEST_F(BrowserRules, RowsShowTheDepartmentPostNumberAndContractOfThePerson)
{
    // Once a formal number is given it takes the place of the staff number in the visible column;
    // E1 himself is still found by the hidden staff number further right.
    qt_test::giveFormal(db(), db().scalar("SELECT ID FROM 员工档案 WHERE 工号 = 'E1'").toLongLong(), "F001");
    const QDate today = BrowserTest::today();
    const QStringList placed = employeeRowCells(employeeRows(db(), departmentEmployees(db(), "D1", "生产部")).at(0), today);
    EXPECT_EQ(placed.mid(0, 4), (QStringList{"生产部", "装配工", "F001", "张三"}));
    // The contract cell joins the number, the state and the end date, which is 100 days from today
    // here.
    EXPECT_EQ(placed.at(colContract - 1), "HT1 履行中[" + q::isoDate(today.addDays(100)) + "]");
    // The last cell is compared with itself: its text is left open, and the check covers the three
    // before it and that there are four.
    EXPECT_EQ(placed.mid(colLeftHidden - 1), (QStringList{"", "P1", "E1", placed.last()}));
    const QStringList unplaced = employeeRowCells(employeeRows(db(), unplacedEmployees(db())).at(0), today);
    // E3 has no formal number, so the staff number is shown in its place.
    EXPECT_EQ(unplaced.mid(0, 3), (QStringList{"未入岗", "未入岗", "E3"}));
    const QStringList departed = employeeRowCells(employeeRows(db(), departedEmployees(db())).at(0), today);
    EXPECT_EQ(departed.mid(0, 3), (QStringList{"离职", "已离职[2025-01-01]", "E4"}));
}

// A percent sign finds the one name that contains it and not everybody, and two in a row find
// nobody. Blanks around the value are trimmed, as the search for 王五 shows.
TEST_F(BrowserRules, SearchTakesWildcardsAndApostrophesLiterally)
{
    person("E20", "百分%之", "男", "");
    person("E21", "下_划", "男", "");
    person("E22", "O'Brien", "男", "");
    person("E23", "反\\斜", "男", "");
    struct Case
    {
        const char* value;
        QStringList found;
    };
    // The backslash is written twice for the compiler; the value searched for is a single one.
    const Case cases[] = {
        {"%", {"E20"}}, {"_", {"E21"}}, {"'", {"E22"}}, {"\\", {"E23"}}, {" 王五 ", {"E3"}}, {"%%", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(staffNumbers(searchEmployees(SearchField::Name, QString::fromUtf8(c.value))), c.found)
            << c.value;
}

TEST_F(BrowserRules, SearchLooksThroughPlacedUnplacedAndDepartedStaff)
{
    QStringList found = staffNumbers(searchEmployees(SearchField::StaffNo, "E"));
    // Sorted because the test is about who is found, not about the order of the result.
    found.sort();
    EXPECT_EQ(found, (QStringList{"E1", "E1", "E2", "E3", "E4"}));
}

// E1 gives up both posts, his open post rows are closed, his record is marked and HT1 is ended.
// HT2, still in approval, and HT3, which is E2's, must stay as they are.
TEST_F(BrowserRules, DepartureFreesThePostsClosesThePostRowsAndEndsTheCurrentContract)
{
    contract("HT2", "E1", today().addDays(300), true, false, false); // still in approval
    contract("HT3", "E2", today().addDays(300), true, true);         // another person's
    // A hire's mark left on a held post, as an older program left it: the hiring form reserves free posts
    // only.
    sql("UPDATE 岗位信息new SET 拟入岗员工编号 = 'T9' WHERE 岗位代号 = 'P1'");
    // An empty text as result means the departure went through; a refusal comes back as its
    // message.
    EXPECT_EQ(departEmployee(db(), {"E1", QDate(2026, 3, 31), "辞职", ""}), "");
    // The one post left is E2's. The hire's mark on P1 is cleared together with the holder, or the
    // post would still count as taken.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位信息new WHERE 工号 IS NOT NULL OR 拟入岗员工编号 IS NOT NULL"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位员工new WHERE 离岗日期 IS NULL"), 1); // E2's
    // The empty reason is stored as NULL, unlike an empty kind, which is kept as empty text.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'E1' AND 岗位编号 IS NULL AND 离职日期 = ? "
                    "AND 离职类别 = '辞职' AND 离职原因 IS NULL",
                    {QDate(2026, 3, 31)}),
              1);
    // The contract takes the kind of departure as the reason for its ending.
    EXPECT_EQ(text("SELECT 中止原因 FROM 员工合同信息 WHERE 合同编号 = 'HT1'"), "辞职");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工合同信息 WHERE 合同中止日期 IS NOT NULL"), 1);
}

// The kind of departure is written as typed to the record and to the contracts it ends, an empty
// one as empty text; the reason stays the record's and never becomes the contract's.
TEST_F(BrowserRules, DepartureWritesTheKindAsTypedToTheRecordAndTheEndedContract)
{
    // Each case uses another person, so no departure meets a record that an earlier one already
    // closed. E3 has no post and can depart all the same.
    const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
        // staff number, kind, reason
        {"E1", "", "个人原因"},
        {"E2", "辞职", "个人原因"},
        {"E3", "", ""},
    };
    for (const auto& [no, kind, reason] : cases) {
        SCOPED_TRACE(no);
        // The contract number is built from the staff number, so the lookup below finds the
        // contract of this case.
        contract(QStringLiteral("HT-") + no, no, today().addDays(300), true, true);
        ASSERT_EQ(departEmployee(
                      db(), {no, QDate(2026, 3, 31), QString::fromUtf8(kind), QString::fromUtf8(reason)}),
                  "");
        const QVariant recorded =
            db().scalar("SELECT 离职类别 FROM 员工档案 WHERE 工号 = ?", {QString::fromUtf8(no)});
        const QVariant ended =
            db().scalar("SELECT 中止原因 FROM 员工合同信息 WHERE 合同编号 = ?", {QStringLiteral("HT-") + no});
        // Checked apart from the text, because a NULL also turns into an empty string and would
        // pass the comparison for an empty kind.
        EXPECT_FALSE(recorded.isNull());
        EXPECT_FALSE(ended.isNull());
        EXPECT_EQ(recorded.toString(), QString::fromUtf8(kind));
        EXPECT_EQ(ended.toString(), QString::fromUtf8(kind));
    }
}

// The write to the contracts is made to fail, and the counts must be those from before: two posts
// of E1, three open post rows (two of E1, one of E2) and E4 as the one departed.
TEST_F(BrowserRules, DepartureIsOneTransaction)
{
    failWritesOf("员工合同信息", "员工编号", "E1");
    EXPECT_THROW(departEmployee(db(), {"E1", QDate(2026, 3, 31), "辞职", "个人原因"}), q::DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位信息new WHERE 工号 = 'E1'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位员工new WHERE 离岗日期 IS NULL"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 离职日期 IS NOT NULL"), 1);
}

// No number and an unknown number are refused with different messages, and neither throws. The
// three posts stay held and E4 stays the one departed.
TEST_F(BrowserRules, DepartureWithoutAPersonWritesNothing)
{
    EXPECT_EQ(departEmployee(db(), {"", QDate(2026, 3, 31), "辞职", ""}), kNoEmployeeChosen);
    EXPECT_EQ(departEmployee(db(), {"E99", QDate(2026, 3, 31), "辞职", ""}), kEmployeeGone);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 离职日期 IS NOT NULL"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位信息new WHERE 工号 IS NOT NULL"), 3);
}

// E2 gets rows in the same tables as a control: a deletion that lost its condition on the staff
// number would take them as well.
TEST_F(BrowserRules, DeletingAnUnplacedPersonTakesHisRecordPhotoAndSideRecords)
{
    sql("INSERT INTO 员工照片 (工号, 照片) VALUES ('E3', ?), ('E2', ?)", {QByteArray("p"), QByteArray("q")});
    sql("INSERT INTO 社会关系new (工号, 姓名) VALUES ('E3', '王父'), ('E2', '李父')");
    sql("INSERT INTO 操作证New (工号, 操作证) VALUES ('E3', '电工证')");
    // This table names the person in 员工编号 and not in 工号, which is why it is checked apart from the
    // loop below.
    sql("INSERT INTO 奖惩记录 (员工编号, 奖惩名称) VALUES ('E3', '先进')");
    EXPECT_EQ(deleteUnplacedEmployee(db(), "E3"), "");
    for (const char* table : {"员工档案", "员工照片", "社会关系new", "操作证New"})
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 工号 = 'E3'").arg(QString::fromUtf8(table))),
            0)
            << table;
    EXPECT_EQ(count("SELECT COUNT(*) FROM 奖惩记录"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工照片"), 1); // E2's stays
    EXPECT_EQ(count("SELECT COUNT(*) FROM 社会关系new"), 1);
}

// A past holding is enough to refuse, even after the post was left, and so is being named as
// holder without a holding. Both traces have to be looked at.
TEST_F(BrowserRules, APersonWhoEverHeldAPostIsNotDeleted)
{
    person("E5", "孙八", "男", "");
    holding("E5", "P4", true, QDate(2025, 6, 30)); // left it since
    person("E6", "周九", "男", "");
    // Named as a post's holder without a holding, as an older database may name him (no rule
    // names a holder without one): still placed.
    sql("UPDATE 岗位信息new SET 工号 = 'E6' WHERE 岗位代号 = 'P4'");
    const std::vector<std::pair<QString, QString>> cases = {
        {"E1", kPlacedCannotBeDeleted}, // holds posts
        {"E5", kPlacedCannotBeDeleted}, {"E6", kPlacedCannotBeDeleted},
        {"E99", kEmployeeGone},         {"", kNoEmployeeChosen},
    };
    for (const auto& [no, refusal] : cases)
        EXPECT_EQ(deleteUnplacedEmployee(db(), no), refusal) << no.toStdString();
    // Four people from the fixture and the two added here.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案"), 6);
}

// By the time the record fails, the relations have already been deleted; finding them again shows
// that the whole deletion was rolled back.
TEST_F(BrowserRules, DeletionIsOneTransaction)
{
    sql("INSERT INTO 社会关系new (工号, 姓名) VALUES ('E3', '王父')");
    failWritesOf("员工档案", "工号", "E3"); // the record goes last
    EXPECT_THROW(deleteUnplacedEmployee(db(), "E3"), q::DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 社会关系new WHERE 工号 = 'E3'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'E3'"), 1);
}

// Posts are counted, not people: E1 holds two and makes two men in D1. The lines run sexes, total,
// a blank line, categories.
TEST_F(BrowserRules, HeadcountCountsFilledPostsBySexAndCategory)
{
    const QStringList d1 = headcountLines(db(), {HeadcountScope::Department, "D1"});
    ASSERT_EQ(d1.size(), 5);
    EXPECT_EQ(d1.mid(0, 3), (QStringList{"男：2", "总人数：2", ""}));
    // With no filled post there are no sex or category lines, but the total and the blank line
    // remain.
    EXPECT_EQ(headcountLines(db(), {HeadcountScope::Department, "D2"}), (QStringList{"总人数：0", ""}));
    const QStringList company = headcountLines(db(), {HeadcountScope::Company, {}});
    ASSERT_EQ(company.size(), 6);
    // The order within the sex lines and within the categories is not fixed by the test, so those
    // are compared as sets; the total must stand in its place.
    const auto set = [](const QStringList& l) { return QSet<QString>(l.begin(), l.end()); };
    EXPECT_EQ(set(company.mid(0, 2)), set({"女：1", "男：2"}));
    EXPECT_EQ(company.mid(2, 2), (QStringList{"总人数：3", ""}));
    EXPECT_EQ(set(company.mid(4, 2)), set({"操作岗：2", "管理岗：1"}));
    // A scope left at its defaults counts nothing and gives no lines, not even a total.
    EXPECT_TRUE(headcountLines(db(), {}).isEmpty());
}

// A revoked post, and the posts of a department revoked with its staff kept, are held by nobody:
// the lists and the headcount no longer show their holders there, and the post's holder column
// is emptied with the holding.
TEST_F(BrowserRules, RevokedPostsLeaveTheListsAndTheHeadcount)
{
    // E1 keeps P1, so revoking P2 takes one of his two rows from the list and one from the count,
    // not the person.
    ASSERT_EQ(q::organisation::posts::revokePost(db(), "P2", QDateTime(today(), QTime(9, 0)), "撤销"), QString());
    EXPECT_EQ(staffNumbers(departmentEmployees(db(), "D1", "生产部")), QStringList{"E1"});
    EXPECT_EQ(headcountLines(db(), {HeadcountScope::Department, "D1"}).mid(0, 3),
              (QStringList{"男：1", "总人数：1", ""}));
    ASSERT_EQ(q::organisation::revokeDepartment(db(), "D11", QDateTime(today(), QTime(9, 0)), "撤销", false),
              QString());
    EXPECT_TRUE(staffNumbers(departmentEmployees(db(), "D11", "装配车间")).isEmpty());
    EXPECT_EQ(headcountLines(db(), {HeadcountScope::Department, "D11"}), (QStringList{"总人数：0", ""}));
    // E2 held no post but P3, so she leaves the company list altogether once D11 is revoked.
    EXPECT_EQ(staffNumbers(companyEmployees(db())), QStringList{"E1"});
    const QStringList company = headcountLines(db(), {HeadcountScope::Company, {}});
    EXPECT_EQ(company.mid(0, 3), (QStringList{"男：1", "总人数：1", ""}));
    // Looks at the posts themselves: hiding revoked posts in the lists would not be enough.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位信息new WHERE 岗位代号 IN ('P2', 'P3') AND 工号 IS NOT NULL"), 0);
}

// With the first flag off the scope is the department passed last, whatever node is selected. With
// it on, the company flag wins over the node. A department node gives its key without the leading
// $, and the unplaced node gives no scope.
TEST(BrowserScope, HeadcountScopeFollowsTheCompanyBoxAndTheSelectedNode)
{
    EXPECT_EQ(headcountScope(false, false, "$D2", "D1").deptCode, "D1");
    EXPECT_EQ(headcountScope(true, true, "$D2", "D1").kind, HeadcountScope::Company);
    EXPECT_EQ(headcountScope(true, false, "$D2", "D1").deptCode, "D2");
    EXPECT_EQ(headcountScope(true, false, kUnplacedNodeText, "D1").kind, HeadcountScope::Nothing);
}

} // namespace
} // namespace qt_test
