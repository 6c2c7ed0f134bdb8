/*
 * Builds department trees from rows written into the test database and compares a one-line text
 * dump of the result. A test first writes departments and parent links through the fixture, then
 * loads them, which fills both the tree and a flat list. The tree shows the departments that can
 * be reached from a top department, while the list also keeps those the tree cannot place. The
 * options under test change the parent rule, the order, the day looked at and the scope.
 */
#include "OrgFixture.h"
#include "WindowDriver.h"

#include "organisation/DepartmentTree.h"
#include "ui/KeyedTree.h"

using namespace q;
using namespace q::organisation;
using qt_test::dumpTree;

namespace {

class DepartmentTreeTest : public qt_test::OrgTest
{
protected:
    // Fills the two members and returns the tree as text. Nodes are joined by "|" and indented two
    // spaces per level. A second call in the same test must replace the earlier content, not add
    // to it.
    QString load(const DepartmentTreeOptions& o = {})
    {
        LoadDepartmentTree(tree, list, o);
        return dumpTree(tree);
    }
    // A small organisation: two top departments, children out of code order.
    void smallOrganisation()
    {
        dept(QStringLiteral("2"), QStringLiteral("生产部"), 1);
        link(QStringLiteral("2"), QStringLiteral(""));
        dept(QStringLiteral("1"), QStringLiteral("总经办"), 2);
        link(QStringLiteral("1"), QStringLiteral(""));
        // The last argument is the display position. Under 2, department 203 has position 3 and 21
        // has position 5, so 203 comes first although 21 was written first.
        deptUnder(QStringLiteral("21"), QStringLiteral("装配车间"), QStringLiteral("2"), 5);
        deptUnder(QStringLiteral("203"), QStringLiteral("冲压"), QStringLiteral("2"), 3);
        deptUnder(QStringLiteral("2101"), QStringLiteral("一班"), QStringLiteral("21"), 4);
    }
    KeyedTree tree;
    DepartmentTreeList list;
};

TEST_F(DepartmentTreeTest, EmptyTableGivesEmptyTreeAndList)
{
    // A leftover entry shows that loading from an empty table clears the list.
    list.assign({{QStringLiteral("x"), QStringLiteral("old"), QString()}});
    EXPECT_EQ(load(), QString());
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(tree.nodeCount(), 0);
}

TEST_F(DepartmentTreeTest, PlainFormNestsByDisplayPositionWithKeysAndTexts)
{
    smallOrganisation();
    EXPECT_EQ(load(), QStringLiteral("2 生产部|  203 冲压|  21 装配车间|    2101 一班|1 总经办"));
    // Node keys are the department code with "$" in front, so a lookup needs the key and not the
    // bare code.
    ASSERT_TRUE(tree.node(QStringLiteral("$2101")));
    EXPECT_EQ(tree.parentKey(QStringLiteral("$2101")), QStringLiteral("$21"));
    EXPECT_FALSE(tree.node(QStringLiteral("$2"))->isExpanded());
    // The list keeps the query order (display position), not the tree order.
    ASSERT_EQ(list.size(), 5);
    // The positions are 2→1, 1→2, 203→3, 2101→4 and 21→5, so the list puts 2101 before its own
    // parent 21.
    EXPECT_EQ(list.at(0).code, QStringLiteral("2"));
    EXPECT_EQ(list.at(1).code, QStringLiteral("1"));
    EXPECT_EQ(list.at(2).code, QStringLiteral("203"));
    EXPECT_EQ(list.find(QStringLiteral("2101"))->parent, QStringLiteral("21"));
}

TEST_F(DepartmentTreeTest, TopLevelByMissingLinkNullOrEmptyParent)
{
    // A has no link row at all, B has a link with a NULL parent and C one with an empty parent.
    // The three forms must end up at the top level alike.
    dept(QStringLiteral("A"), QStringLiteral("无链接"), 1);
    dept(QStringLiteral("B"), QStringLiteral("空值"), 2);
    link(QStringLiteral("B"), QVariant());
    dept(QStringLiteral("C"), QStringLiteral("空串"), 3);
    link(QStringLiteral("C"), QStringLiteral(""));
    EXPECT_EQ(load(), QStringLiteral("A 无链接|B 空值|C 空串"));
    EXPECT_EQ(list.find(QStringLiteral("B"))->parent, QString());
}

TEST_F(DepartmentTreeTest, RevokedParentCycleAndUnknownParentAreLeftOut)
{
    // R ended in 2023 and is not loaded, so R1 has no parent node to hang on, and R11 goes missing
    // with R1.
    dept(QStringLiteral("R"), QStringLiteral("已撤"), 1, QDate(2023, 1, 1));
    link(QStringLiteral("R"), QStringLiteral(""));
    deptUnder(QStringLiteral("R1"), QStringLiteral("撤下级"), QStringLiteral("R"), 2);
    deptUnder(QStringLiteral("R11"), QStringLiteral("撤下下级"), QStringLiteral("R1"), 3);
    // X and Y name each other and S names itself. No path from a top department leads to them, so
    // they stay out and loading still finishes.
    deptUnder(QStringLiteral("X"), QStringLiteral("环甲"), QStringLiteral("Y"), 4);
    deptUnder(QStringLiteral("Y"), QStringLiteral("环乙"), QStringLiteral("X"), 5);
    deptUnder(QStringLiteral("S"), QStringLiteral("自指"), QStringLiteral("S"), 6);
    deptUnder(QStringLiteral("U"), QStringLiteral("无主"), QStringLiteral("NOPE"), 7);
    dept(QStringLiteral("T"), QStringLiteral("顶"), 8);
    EXPECT_EQ(load(), QStringLiteral("T 顶"));
    // Still in the list: the list is every active department.
    EXPECT_TRUE(list.find(QStringLiteral("R1")));
    EXPECT_FALSE(list.find(QStringLiteral("R")));
}

TEST_F(DepartmentTreeTest, LatestStartRuleAgainstOpenRowRule)
{
    dept(QStringLiteral("P1"), QStringLiteral("旧上级"), 1);
    link(QStringLiteral("P1"), QStringLiteral(""));
    dept(QStringLiteral("P2"), QStringLiteral("新上级"), 2);
    link(QStringLiteral("P2"), QStringLiteral(""));
    // Re-parented with a change date earlier than the start of the link it replaced.
    dept(QStringLiteral("D"), QStringLiteral("部门"), 3);
    // The closed link to P1 starts in March and the open link to P2 in January. The latest start
    // picks P1 although that link has ended, while the open row rule picks P2.
    link(QStringLiteral("D"), QStringLiteral("P1"), QDateTime(QDate(2024, 3, 1), QTime(9, 0)),
         QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
    link(QStringLiteral("D"), QStringLiteral("P2"), QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
    // Only a closed link.
    dept(QStringLiteral("C"), QStringLiteral("仅闭链"), 4);
    // The latest start rule still uses this closed link and puts C under P1. With the open row
    // rule C drops out of the tree and does not become a top department.
    link(QStringLiteral("C"), QStringLiteral("P1"), QDateTime(QDate(2021, 1, 1), QTime()),
         QDateTime(QDate(2022, 1, 1), QTime()));

    EXPECT_EQ(load(), QStringLiteral("P1 旧上级|  D 部门|  C 仅闭链|P2 新上级"));
    EXPECT_EQ(load({.parentRule = ParentRule::OpenRow}), QStringLiteral("P1 旧上级|P2 新上级|  D 部门"));
}

TEST_F(DepartmentTreeTest, SameLatestStartTwiceKeepsTheOlderRow)
{
    dept(QStringLiteral("A"), QStringLiteral("甲"), 1);
    dept(QStringLiteral("B"), QStringLiteral("乙"), 2);
    dept(QStringLiteral("C"), QStringLiteral("丙"), 3);
    // Both links have the same default start, so the start cannot decide. The one written first
    // wins, and C must not appear twice.
    link(QStringLiteral("C"), QStringLiteral("A"));
    link(QStringLiteral("C"), QStringLiteral("B"));
    EXPECT_EQ(load(), QStringLiteral("A 甲|  C 丙|B 乙"));
    EXPECT_EQ(list.size(), 3);
}

TEST_F(DepartmentTreeTest, OrderOptions)
{
    // Display positions deliberately against every other order.
    dept(QStringLiteral("10"), QStringLiteral("长名称部门"), 1);
    link(QStringLiteral("10"), QStringLiteral(""));
    dept(QStringLiteral("9"), QStringLiteral("短"), 2);
    link(QStringLiteral("9"), QStringLiteral(""));
    deptUnder(QStringLiteral("100"), QStringLiteral("子乙"), QStringLiteral("10"), 3);
    deptUnder(QStringLiteral("1000"), QStringLiteral("子"), QStringLiteral("10"), 4);
    deptUnder(QStringLiteral("101"), QStringLiteral("子甲名"), QStringLiteral("10"), 0);

    struct Case
    {
        DepartmentOrder order;
        const char* expected;
    };
    // Codes compare as text, so "1000" comes before "101" and "10" before "9". With length first,
    // 9 leads and 1000 goes last. By name length the children run 子 (1), 子乙 (2), 子甲名 (3).
    const Case cases[] = {
        {DepartmentOrder::DisplayPosition, "10 长名称部门|  101 子甲名|  100 子乙|  1000 子|9 短"},
        {DepartmentOrder::Code, "10 长名称部门|  100 子乙|  1000 子|  101 子甲名|9 短"},
        {DepartmentOrder::CodeLengthThenCode, "9 短|10 长名称部门|  100 子乙|  101 子甲名|  1000 子"},
        {DepartmentOrder::ParentCodeLengthCode, "9 短|10 长名称部门|  100 子乙|  101 子甲名|  1000 子"},
        {DepartmentOrder::NameLengthThenName, "9 短|10 长名称部门|  1000 子|  100 子乙|  101 子甲名"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(load({.order = c.order}), QString::fromUtf8(c.expected)) << static_cast<int>(c.order);
}

TEST_F(DepartmentTreeTest, ParentOrderPutsNullAndEmptyParentsFirst)
{
    // Both positions are 0 and the child has the smaller code, so 9 can come first only because
    // its missing parent sorts before parent "9".
    deptUnder(QStringLiteral("1"), QStringLiteral("下"), QStringLiteral("9"), 0);
    dept(QStringLiteral("9"), QStringLiteral("顶空值"), 0);
    link(QStringLiteral("9"), QVariant());
    load({.order = DepartmentOrder::ParentCodeLengthCode});
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).code, QStringLiteral("9"));
}

TEST_F(DepartmentTreeTest, ExtraTopNodesFollowTheDepartments)
{
    smallOrganisation();
    // The extra nodes keep their keys as given, without the "$" of a department key. They take
    // indexes 2 and 3, after the top departments 2 and 1.
    load({.extraTopNodes = {{QStringLiteral("未入岗人员"), QStringLiteral("未入岗人员")},
                            {QStringLiteral("离职人员"), QStringLiteral("离职人员")}}});
    ASSERT_EQ(tree.topLevelItemCount(), 4);
    EXPECT_EQ(tree.keyOf(tree.topLevelItem(2)), QStringLiteral("未入岗人员"));
    EXPECT_EQ(tree.topLevelItem(3)->text(0), QStringLiteral("离职人员"));
}

TEST_F(DepartmentTreeTest, AsOfDateTakesDepartmentsAndLinksValidThatDay)
{
    const QDate day(2024, 6, 1);
    dept(QStringLiteral("A"), QStringLiteral("甲"), 1);
    link(QStringLiteral("A"), QStringLiteral(""));
    dept(QStringLiteral("B"), QStringLiteral("乙"), 2);
    link(QStringLiteral("B"), QStringLiteral(""));
    // Under A until the day itself (ended that day), under B from that day on.
    dept(QStringLiteral("M"), QStringLiteral("移"), 3);
    // The end is exclusive and the start inclusive. At midnight of the day the link to A is over
    // and the one to B has begun, so M shows under B.
    link(QStringLiteral("M"), QStringLiteral("A"), QDateTime(QDate(2020, 1, 1), QTime()),
         QDateTime(day, QTime()));
    link(QStringLiteral("M"), QStringLiteral("B"), QDateTime(day, QTime()));
    // Later link that starts in the afternoon of the day: not yet valid that day.
    dept(QStringLiteral("N"), QStringLiteral("午后"), 4);
    // The day is judged by its beginning: a change at 14:00 leaves N under A for that day.
    link(QStringLiteral("N"), QStringLiteral("A"), QDateTime(QDate(2020, 1, 1), QTime()),
         QDateTime(day, QTime(14, 0)));
    link(QStringLiteral("N"), QStringLiteral("B"), QDateTime(day, QTime(14, 0)));
    // F starts the day after and is left out. E ends on the day itself and is left out too, while
    // L ends one day later and still shows.
    dept(QStringLiteral("F"), QStringLiteral("未来"), 5, {}, QDate(2024, 6, 2));
    dept(QStringLiteral("E"), QStringLiteral("当日撤"), 6, day);
    dept(QStringLiteral("L"), QStringLiteral("次日撤"), 7, QDate(2024, 6, 2));

    EXPECT_EQ(load({.asOf = day}), QStringLiteral("A 甲|  N 午后|B 乙|  M 移|L 次日撤"));
}

TEST_F(DepartmentTreeTest, RestrictedScopeShowsOnlyTheGivenDepartment)
{
    smallOrganisation();
    // Department 21 becomes a top node although its parent is 2, and its child 2101 is not shown.
    EXPECT_EQ(load({.onlyDepartment = QStringLiteral("21")}), QStringLiteral("21 装配车间"));
    EXPECT_EQ(list.size(), 1);
}

TEST_F(DepartmentTreeTest, SeveralTreesGetTheSameNodes)
{
    smallOrganisation();
    KeyedTree second;
    // The old node must go: the count of 5 below would be 6 if the second tree were only added to.
    second.addNode(QString(), QStringLiteral("old"), QStringLiteral("old"));
    LoadDepartmentTree({&tree, &second}, list);
    EXPECT_EQ(dumpTree(second), dumpTree(tree));
    EXPECT_EQ(second.nodeCount(), 5);
}

TEST_F(DepartmentTreeTest, AddChildDepartmentsAddsABranchAndSkipsExistingKeys)
{
    smallOrganisation();
    list = ReadDepartmentTreeList();
    // The parent node must already be in the tree, because the branch is hung below it.
    tree.addNode(QString(), QStringLiteral("$2"), QStringLiteral("2 生产部"));
    // The different text tells whether the existing node was kept. It is neither overwritten nor
    // added again, while 21 and its child 2101 are added.
    tree.addNode(QStringLiteral("$2"), QStringLiteral("$203"), QStringLiteral("already"));
    AddChildDepartments(tree, list, QStringLiteral("2"));
    EXPECT_EQ(dumpTree(tree), QStringLiteral("2 生产部|  already|  21 装配车间|    2101 一班"));
}

TEST_F(DepartmentTreeTest, KeysAndTextsConvertBack)
{
    // The leading zero must survive both ways, since codes are text and not numbers.
    EXPECT_EQ(departmentNodeKey(QStringLiteral("01")), QStringLiteral("$01"));
    EXPECT_EQ(departmentCodeFromKey(QStringLiteral("$01")), QStringLiteral("01"));
    EXPECT_EQ(departmentNodeText(QStringLiteral("01"), QStringLiteral("总部")), QStringLiteral("01 总部"));
}

} // namespace
