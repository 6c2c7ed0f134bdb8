// The employee pay settings window driven as a payroll handler uses it. The program links every
// area, and its windows are registered as the program does at its start: the window runs among
// every other area's code, as it does in the program.

#include "PayItems.h"
#include "PaySettingsFixture.h"
#include "PayrollWindowFixture.h"
#include "TaxSettings.h"

#include "LayoutCheck.h"
#include "app/Startup.h"
#include "organisation/PostHoldings.h"
#include "payroll/items/TaxSettingsRules.h"
#include "payroll/paysettings/PayDetailRules.h"
#include "payroll/paysettings/PaySettingsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>

using namespace qt_test;
using q::MsgAnswer;

namespace {

// Seeds one payroll month and drives the settings window through its controls by name, then checks
// the grids, the messages and the stored rows against each other. SetUp makes one person for each
// situation the window tells apart: A and B are members, N is new, X has left. Each test opens the
// window with window() and usually calls listT1() next, because the detail and the panels work on
// the members listed there. The lookup helpers read the window from w, so none of them can be used
// before window() has run.
class PaySettingsWindowTest : public PaySettingsFixture<PayrollWindowTest>
{
protected:
    void SetUp() override
    {
        PaySettingsFixture::SetUp();
        q::registerAllWindows();
        person("A", "张三");
        a = member(hold("P11", "A", true, m(-6)), m(-6), {}, "T1", "S1 月薪结构");
        // X1 is the sum of the other three, 2000 + 2100 + 900 = 5000. The subtotal test depends on
        // this, so change the four amounts together.
        subtotal = standard(a, "X1", "小计工资", "5000", "202001", 1);
        standard(a, "X2", "基本工资", "2000", "202001", 2);
        standard(a, "X3", "岗位（职务）工资", "2100", "202001", 3);
        standard(a, "X4", "奖金", "900", "202001", 4);
        person("B", "李四", "合同工");
        // B is given no pay standards, so a standards grid with rows in it can only be showing
        // A's.
        b = member(hold("P21", "B", true, m(-6)), m(-6));
        person("N", "王五");
        // N holds a main post since last month but has no membership, which is what makes him the
        // one new employee.
        hold("P12", "N", true, m(-1));
        person("X", "赵六");
        // A post-day has one holder: X on a post of his own beside N's.
        postIn(QStringLiteral("P12X"), QStringLiteral("D1"), QStringLiteral("PC1"));
        // X's post ends on the 3rd of this month while his membership has no end date. That gap is
        // what lists him as departed.
        departed = member(hold("P12X", "X", true, m(-6), m(0, 3)), m(-6));
        // Without this item the window reports a missing income-tax item on opening, and the tests
        // that compare the whole message list would fail.
        qt_test::payItem(db(), "T01", "个人所得税", q::payroll::kIncomeTaxCategory);
        qt_test::taxItem(db(), "T01");
    }
    // The fixed size and the processed events let the layout settle before layoutFaults measures
    // it.
    q::payroll::frm员工工资福利待遇设定* window()
    {
        auto* win = open<q::payroll::frm员工工资福利待遇设定>();
        win->resize(1200, 800);
        QApplication::processEvents();
        return win;
    }
    QComboBox* combo(const char* name) { return ctl<QComboBox>(w.get(), name); }
    QListWidget* list(const char* name) { return ctl<QListWidget>(w.get(), name); }
    QCheckBox* check(const char* name) { return ctl<QCheckBox>(w.get(), name); }
    // isVisible is also false when a parent is hidden, so true means the panel is really on show
    // in the open window.
    bool shown(const char* name) { return ctl<QWidget>(w.get(), name)->isVisible(); }
    // Chooses T1 and lists its members.
    void listT1()
    {
        choose(combo("Combo3"), "T1 月薪");
        click("Command13");
    }
    // a, b and departed are the 对应ID values of A, B and X; the tests use them to read the stored
    // membership rows.
    qint64 a = 0, b = 0, subtotal = 0, departed = 0;
};

// Follows one raise from listing to storage: choosing the row, opening the detail, saving the new
// subtotal, and then a second save that must be refused.
TEST_F(PaySettingsWindowTest, AHandlerListsMembersOpensADetailAndRaisesTheSubtotal)
{
    auto* win = window();
    ASSERT_EQ(combo("Combo3")->count(), 1); // T2 is not his
    listT1();
    // The new employee is N and the departed one is X; neither is among the two members listed
    // below.
    EXPECT_EQ(messageTexts(), (QStringList{"当月有1个新增员工", "当月有1个离开员工"}));
    EXPECT_EQ(list("List1")->selectedItems().size(), 2);
    EXPECT_EQ(column(grid("MSFlexGrid1"), 1), (QStringList{"D1 一车间", "D2 二车间"}));
    EXPECT_EQ(column(grid("MSFlexGrid1"), 9), (QStringList{"…", "…"}));
    const q::payroll::PaySettingsScope scope = win->listedScope();
    ASSERT_EQ(scope.members.size(), 2u);
    EXPECT_EQ(scope.payTypeCode, "T1");
    EXPECT_EQ(scope.members[0].membershipId, a);
    EXPECT_EQ(scope.members[0].structureText, "S1 月薪结构");
    EXPECT_TRUE(enabled("Command1_0") && enabled("Command1_1") && enabled("Command8") && enabled("Command9"));

    clickCell(grid("MSFlexGrid1"), 1, 3);
    // Column 0 carries the row marker: ">" stands on the chosen row in place of its number.
    EXPECT_EQ(grid("MSFlexGrid1")->textMatrix(1, 0), ">");
    ASSERT_TRUE(shown("Command5"));
    click("Command5");
    ASSERT_TRUE(shown("Picture3"));
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label2")->text(), "工号：A 姓名：张三 的工资福利待遇");
    EXPECT_EQ(column(grid("MSFlexGrid2"), 1),
              (QStringList{"X1 小计工资", "X2 基本工资", "X3 岗位（职务）工资", "X4 奖金"}));
    EXPECT_EQ(layoutFaults(win), QStringList{});

    clickCell(grid("MSFlexGrid2"), 1, 2);
    EXPECT_EQ(box("Text2_1")->text(), "5000");
    type(box("Text2_1"), "6000");
    type(box("Text2_2"), month(1));
    click("Command4_0");
    // openStandard gives amount, remark and starting month joined by "|"; an empty middle part
    // means no remark.
    EXPECT_EQ(openStandard(a, "小计工资"), "6000.00||" + month(1));
    // The basic wage X2 stays at 2000, so the other two share 6000 - 2000 = 4000 in their old
    // proportion 2100 : 900. X3 becomes 4000 * 0.7 = 2800 and X4 becomes 4000 * 0.3 = 1200.
    EXPECT_EQ(openStandard(a, "岗位（职务）工资"), "2800.00|" + q::payroll::kRelatedRemarkPost + "|" + month(1));
    EXPECT_EQ(grid("MSFlexGrid2")->textMatrix(1, 2), "6000");
    EXPECT_EQ(grid("MSFlexGrid2")->textMatrix(4, 2), "1200");
    EXPECT_EQ(grid("MSFlexGrid2")->textMatrix(1, 0), ">");

    // A month before the standard's own is refused and nothing is written.
    type(box("Text2_2"), month(0));
    click("Command4_0");
    // The first save made month(1) the start of the open standard, so month(0) now lies before it.
    EXPECT_EQ(messageTexts().last(), "执行年月应该大于" + month(1));
    // Four seeded rows plus one new row each for X1, X3 and X4 make 7. X2 did not change and got
    // none, and the refused save added none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇"), 7);
}

TEST_F(PaySettingsWindowTest, NewEmployeesJoinTheTypeAndTheMemberList)
{
    window();
    listT1();
    clickNode(ctl<q::KeyedTree>(w.get(), "TreeView1"), "$D1");
    // B sits in D2, so the click on D1 leaves A alone.
    EXPECT_EQ(column(grid("MSFlexGrid1"), 3), QStringList{"A"});
    EXPECT_EQ(column(grid("MSFlexGrid3"), 3), QStringList{"N"});
    person("M", "钱七");
    postIn(QStringLiteral("P11M"), QStringLiteral("D1"), QStringLiteral("PC1")); // beside A's P11
    // The false makes this a part-time post, which is why M is left behind when the new employees
    // are added below.
    hold("P11M", "M", false, m(-1));
    click("Command13"); // M, new as well, comes first by post; by name after N
    clickNode(ctl<q::KeyedTree>(w.get(), "TreeView1"), "$D1");
    EXPECT_EQ(column(grid("MSFlexGrid3"), 3), (QStringList{"M", "N"}));
    click("Option5_2");
    EXPECT_EQ(column(grid("MSFlexGrid3"), 3), (QStringList{"N", "M"}));
    click("Command12");
    click("Command8");
    ASSERT_TRUE(shown("Picture6"));
    EXPECT_EQ(layoutFaults(w.get()), QStringList{});
    // This date becomes the start date of the membership written for N, as the query below checks.
    ctl<QDateEdit>(w.get(), "DTPicker1")->setDate(m(0, 9));
    click("Command11"); // main posts only: M's part-time post stays
    EXPECT_EQ(column(grid("MSFlexGrid3"), 3), QStringList{"M"});
    EXPECT_EQ(column(grid("MSFlexGrid1"), 3), (QStringList{"A", "N"}));
    EXPECT_EQ(grid("MSFlexGrid1")->textMatrix(2, 6), "");
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 员工编号 = 'N' AND 开始日期 = ? AND 计税 = 1",
              {m(0, 9)}),
        1);
    // A department click lists the added member from the window's lists, and no longer as new.
    clickNode(ctl<q::KeyedTree>(w.get(), "TreeView1"), "$D1");
    EXPECT_EQ(column(grid("MSFlexGrid1"), 3), (QStringList{"A", "N"}));
    EXPECT_EQ(column(grid("MSFlexGrid3"), 3), QStringList{"M"});
}

// 全部添加确定 of eight new employees at once: the member list grows by one row after another
// past what it first held, and every one of them is listed and stored as a member.
TEST_F(PaySettingsWindowTest, AddingAllOfEightNewEmployeesListsEachAsAMember)
{
    QStringList added{"N"}; // N holds P12 since last month
    for (int i = 1; i <= 7; ++i) {
        added << QStringLiteral("N%1").arg(i);
        person(added.last(), QStringLiteral("新人%1").arg(i));
        // Everyone gets a post of his own, since a post-day has one holder.
        postIn(QStringLiteral("P11-%1").arg(i), QStringLiteral("D1"), QStringLiteral("PC1"));
        hold(QStringLiteral("P11-%1").arg(i), added.last(), true, m(-1));
    }
    auto* win = window();
    listT1();
    EXPECT_EQ(messageTexts().first(), "当月有8个新增员工");
    click("Command8");
    ASSERT_TRUE(shown("Picture6"));
    // rows() counts the heading row too, hence the - 1 here and below.
    EXPECT_EQ(grid("MSFlexGrid3")->rows() - 1, 8);
    click("Command11");
    EXPECT_EQ(grid("MSFlexGrid3")->rows() - 1, 0);
    QStringList listed = column(grid("MSFlexGrid1"), 3);
    listed.sort();
    // Sorting makes the check independent of the grid's order. "N" sorts before "N1" to "N7", so
    // added is already in sorted order.
    EXPECT_EQ(listed, QStringList({"A", "B"}) + added);
    EXPECT_EQ(win->listedScope().members.size(), 10u);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 工资单类型编号 = 'T1' AND 员工编号 LIKE 'N%'"),
        8);
}

// The stop's date box offers the departed member's last day on his post (X left P12X on 3
// December: his last day the 2nd); a stop before it is refused, naming it.
TEST_F(PaySettingsWindowTest, DepartedMembersAreContinuedOrStopped)
{
    window();
    listT1();
    click("Command9");
    ASSERT_TRUE(shown("Picture7"));
    EXPECT_EQ(layoutFaults(w.get()), QStringList{});
    EXPECT_EQ(column(grid("MSFlexGrid4"), 3), QStringList{"X"});
    EXPECT_EQ(ctl<QDateEdit>(w.get(), "DTPicker2")->date(), QDate(2026, 12, 2));
    ctl<QDateEdit>(w.get(), "DTPicker2")->setDate(QDate(2026, 12, 5));
    // The answer is queued before the click because the question is asked and answered while the
    // click is being handled.
    answerNext(MsgAnswer::No);
    click("Command31");
    // Pay stops from the month after the stop date: 2026-12-05 gives January 2027. A No leaves X
    // in the departed list.
    EXPECT_EQ(messageTexts().last(),
              "当前终止日期为[2026-12-05]，从[2027年01月]将不再发放工资，确定要处理吗？");
    EXPECT_EQ(column(grid("MSFlexGrid4"), 3), QStringList{"X"});
    // One day before his last day, the 2nd. The refusal comes even though the question was
    // answered Yes, and the end date stays null.
    ctl<QDateEdit>(w.get(), "DTPicker2")->setDate(QDate(2026, 12, 1));
    answerNext(MsgAnswer::Yes);
    click("Command31");
    EXPECT_EQ(messageTexts().last(), q::payroll::kStopBeforeLastDay.arg("X 赵六", "P12X 岗位P12X", "2026-12-02"));
    EXPECT_TRUE(value("SELECT 终止日期 FROM 工资单类型对应员工 WHERE 对应ID = ?", {departed}).isNull());
    click("Command16"); // continued: into the member list, nothing written
    EXPECT_EQ(column(grid("MSFlexGrid4"), 3), QStringList{});
    EXPECT_EQ(column(grid("MSFlexGrid1"), 3), (QStringList{"A", "B", "X"}));
    EXPECT_TRUE(value("SELECT 终止日期 FROM 工资单类型对应员工 WHERE 对应ID = ?", {departed}).isNull());

    // Continuing X wrote nothing, so a fresh listing finds the same ended post and open membership
    // and offers him again.
    click("Command13"); // listed as departed again
    click("Command9");
    answerNext(MsgAnswer::Yes);
    click("Command17");
    EXPECT_EQ(messageTexts().last(), "当前终止日期为[2026-12-02]，从[202701]将不再发放工资，确定要处理吗？");
    EXPECT_EQ(value("SELECT 终止日期 FROM 工资单类型对应员工 WHERE 对应ID = ?", {departed}).toDate(),
              QDate(2026, 12, 2));
    EXPECT_EQ(column(grid("MSFlexGrid4"), 3), QStringList{});
}

TEST_F(PaySettingsWindowTest, TheDetailStepsThroughTheListAndQuickLocateFindsAName)
{
    window();
    listT1();
    click("Command32");
    // 四 is the second character of 李四, so the quick locate also matches inside a name, unlike the
    // search tested further down, which goes by its beginning.
    type(box("Text22"), "四");
    click("Command33");
    EXPECT_FALSE(shown("Picture11"));
    EXPECT_EQ(column(grid("MSFlexGrid1"), 0), (QStringList{"1", ">"}));
    click("Command5");
    // Stepping stops at either end instead of wrapping round; B is on the last of the two rows.
    click("Command28_1"); // at the last row: nothing
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label2")->text(), "工号：B 姓名：李四 的工资福利待遇");
    click("Command28_0");
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label2")->text(), "工号：A 姓名：张三 的工资福利待遇");
    EXPECT_EQ(column(grid("MSFlexGrid1"), 0), (QStringList{">", "2"}));
    // The heading plus A's four standards. B has none, so this shows the standards were read again
    // on the step.
    EXPECT_EQ(grid("MSFlexGrid2")->rows(), 5);
}

TEST_F(PaySettingsWindowTest, EndingAMemberAsksForADateAndTakesHimOffTheList)
{
    window();
    listT1();
    clickCell(grid("MSFlexGrid1"), 2, 3);
    answerNext(MsgAnswer::Yes);
    click("Command29");
    EXPECT_EQ(messageTexts().last(), "确认要终止对B 李四员工的工资处理？");
    ASSERT_TRUE(shown("Picture14"));
    // Well formed but with a month 13, so the check has to look at the date itself and not just
    // its pattern.
    type(box("Text27"), "2026-13-01");
    click("Command39");
    EXPECT_EQ(messageTexts().last(), "日期格式不正确，请重新输入中止日期！");
    EXPECT_TRUE(value("SELECT 终止日期 FROM 工资单类型对应员工 WHERE 对应ID = ?", {b}).isNull());

    answerNext(MsgAnswer::Yes);
    click("Command29");
    type(box("Text27"), q::isoDate(m(0, 20)));
    clickCell(grid("MSFlexGrid1"), 1, 3); // another row clicked meanwhile: B is still the one ended
    click("Command39");
    EXPECT_EQ(value("SELECT 终止日期 FROM 工资单类型对应员工 WHERE 对应ID = ?", {b}).toDate(), m(0, 20));
    EXPECT_EQ(column(grid("MSFlexGrid1"), 3), QStringList{"A"});
    // With B gone no row is chosen, so the controls that act on a chosen member are withdrawn
    // until the next click.
    EXPECT_FALSE(shown("Command5"));
    EXPECT_FALSE(enabled("Command29"));
}

TEST_F(PaySettingsWindowTest, MovingTheTaxAsksAndNoSavesNothing)
{
    // A second, taxed membership of A on T2. Taxing him on T1 as well has to move the tax, so the
    // window must ask first.
    const qint64 other = member(hold("P91", "A", false, m(-1)), m(-1), {}, "T2", {}, true);
    window();
    listT1();
    clickCell(grid("MSFlexGrid1"), 1, 3);
    click("Command5");
    type(box("Text13"), "6222");
    check("Check4")->setChecked(true);
    answerNext(MsgAnswer::No);
    click("Command22");
    // The listing has already left its own messages in the log, so only the last two are compared.
    EXPECT_EQ(messageTexts().mid(messageTexts().size() - 2),
              (QStringList{"张三" + q::payroll::kTaxElsewhereQuestion, q::payroll::kNotSaved}));
    // The No drops the whole save, so the card number typed alongside is not stored either.
    EXPECT_TRUE(value("SELECT 卡号 FROM 工资单类型对应员工 WHERE 对应ID = ?", {a}).isNull());
    answerNext(MsgAnswer::Yes);
    // Nothing is typed again: the refused entries are still in the detail, and this time the Yes
    // stores them and clears 计税 on the T2 row.
    click("Command22");
    EXPECT_EQ(value("SELECT 计税 FROM 工资单类型对应员工 WHERE 对应ID = ?", {other}).toInt(), 0);
    EXPECT_EQ(value("SELECT 计税 FROM 工资单类型对应员工 WHERE 对应ID = ?", {a}).toInt(), 1);
    EXPECT_EQ(value("SELECT 卡号 FROM 工资单类型对应员工 WHERE 对应ID = ?", {a}).toString(), "6222");
}

TEST_F(PaySettingsWindowTest, ASaveOverAnotherClerksIsRefusedAndTheDetailReadAgainOnRequest)
{
    window();
    listT1();
    clickCell(grid("MSFlexGrid1"), 1, 3);
    click("Command5");
    clickCell(grid("MSFlexGrid2"), 2, 2);
    const QString basic = grid("MSFlexGrid2")->textMatrix(2, 1);
    const qint64 id =
        value("SELECT ID FROM 工资福利待遇 WHERE 对应ID = ? AND 项目名称 = '基本工资'", {a}).toLongLong();
    // This has to come after the window has read the row, so that its copy is out of date when it
    // saves.
    ASSERT_EQ(q::payroll::savePayStandard(otherUser(), handler(),
                                          {id, {"2200", "202001", "15", ""}, true, false}, nullptr),
              QString());
    type(box("Text2_1"), "2500");
    // Answers the question whether to read the detail again, which follows the refusal.
    answerNext(MsgAnswer::Yes);
    click("Command4_0");
    EXPECT_EQ(messageTexts().mid(messageTexts().size() - 2),
              (QStringList{q::kRowChangedByOtherUser, q::kReloadQuestion}));
    // The other user's 2200 stands and the 2500 typed here is not written.
    EXPECT_EQ(openStandard(a, "基本工资"), "2200.00||202001");
    EXPECT_EQ(grid("MSFlexGrid2")->textMatrix(2, 1), basic);
    EXPECT_EQ(grid("MSFlexGrid2")->textMatrix(2, 2), "2200"); // read again
}

TEST_F(PaySettingsWindowTest, AChangeInPlaceKeepsTheStandardsMonthAndAddsNoRow)
{
    window();
    listT1();
    clickCell(grid("MSFlexGrid1"), 1, 3);
    click("Command5");
    clickCell(grid("MSFlexGrid2"), 2, 2);
    type(box("Text2_2"), month(3));
    // Ticking the box discards the month just typed and puts back the standard's own, since a
    // change in place must not move its start.
    check("Check2")->click();
    EXPECT_EQ(box("Text2_2")->text(), "202001"); // the standard's own month, locked
    EXPECT_TRUE(box("Text2_2")->isReadOnly());
    type(box("Text2_1"), "2500");
    type(box("Text2_5"), "  ");
    click("Command4_0");
    // Still the four seeded rows: the amount was overwritten and no new standard was started.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇"), 4);
    EXPECT_EQ(openStandard(a, "基本工资"), "2500.00||202001");
    check("Check2")->click();
    EXPECT_FALSE(box("Text2_2")->isReadOnly());
}

TEST_F(PaySettingsWindowTest, AnOperatorWhoHandlesNoTypeIsToldAndAMissingTaxItemToo)
{
    // Both changes must come before window(), because the two messages appear as it opens.
    q::login().OperatorPostCode = "OTHER";
    sql("DELETE FROM 工资项目");
    window();
    EXPECT_EQ(messageTexts(), (QStringList{q::payroll::kNoIncomeTaxItem,
                                           "您不是指定的工资事务处理人，无权处理员工工资福利待遇设定。"}));
    EXPECT_FALSE(combo("Combo3")->isEnabled());
    EXPECT_FALSE(enabled("Command13"));
}

TEST_F(PaySettingsWindowTest, TheSearchListsNamesBeginningWithTheTextTakenLiterally)
{
    // P11 belongs to D1, the department expected in the row found for A.
    q::organisation::recordMainPost(db(), "A", "P11");
    window();
    listT1();
    click("Command35");
    ASSERT_TRUE(shown("Picture13"));
    EXPECT_FALSE(enabled("Command38"));
    type(box("Text26"), "张");
    click("Command36");
    EXPECT_EQ(column(grid("MSFlexGrid8"), 1), QStringList{"D1 一车间"});
    // As an SQL pattern "%" would match every name; taken literally it matches nobody, so the grid
    // must end up empty.
    type(box("Text26"), "%");
    click("Command36");
    EXPECT_EQ(column(grid("MSFlexGrid8"), 3), QStringList{});
}

TEST_F(PaySettingsWindowTest, TheAmountBoxTakesOneSignAndOnePoint)
{
    struct Case
    {
        const char *before, *typed, *message;
        // The key code handed back: the typed character when it is accepted, 0 when it is
        // swallowed. With "12" a "." comes back as '.', with "12.5" it gives 0 and a message.
        int kept;
    };
    const Case cases[] = {
        {"12", ".", "", '.'},
        {"12.5", ".", "小数点已经存在", 0},
        {"-3", "-", "请输入正确的负数", 0},
        {"3", "a", "只能输入正负数字、小数点", 0},
    };
    QLineEdit box;
    for (const Case& c : cases) {
        box.setText(c.before);
        // Cleared for each case, so that the accepted key, which expects an empty text, does not
        // see an earlier case's message.
        q::Messages::clearLog();
        EXPECT_EQ(q::payroll::GetKeyascii(QChar::fromLatin1(*c.typed).unicode(), &box), c.kept) << c.before << c.typed;
        EXPECT_EQ(q::Messages::lastText(), QString::fromUtf8(c.message)) << c.before << c.typed;
    }
}

} // namespace

TEST_F(PaySettingsWindowTest, TheBulkPanelsOpenOnTheMembersListedAtThatMoment)
{
    auto* win = window();
    listT1();
    messageTexts();
    click("Command1_0");
    ASSERT_TRUE(shown("Picture2"));
    // The uniform set-up offers the posts of the two listed members, nothing chosen yet.
    EXPECT_EQ(list("List2")->count(), 2);
    EXPECT_EQ(layoutFaults(win), QStringList{});
    // Opened straight from the first panel without closing it, so the switch between panels is
    // covered too.
    click("Command1_1");
    ASSERT_TRUE(shown("Picture9"));
    EXPECT_EQ(list("List4")->count(), 2);
    click("Command6");
    ASSERT_TRUE(shown("Picture8"));
    EXPECT_EQ(layoutFaults(win), QStringList{});
}
