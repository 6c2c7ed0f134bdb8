// The pay item window driven as a payroll clerk does.

#include "OrgUnits.h"
#include "PayTypes.h"
#include "PayrollWindowFixture.h"

#include "LayoutCheck.h"
#include "payroll/items/PayItemRules.h"
#include "payroll/items/PayItemWindow.h"
#include "reports/paycompare/PayCompareRules.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

// Drives the window through its named controls and checks what it shows against what the database
// then holds. Where a test needs stored items, seed() writes them before open(), so that the tree
// is filled with them. Nodes are found by key, "F" before a category code and "X" before an item
// code, and a node is clicked before the button that acts on it. An answer to a question has to be
// queued before the step that asks it, as the message comes up within that step.
class PayItemWindowTest : public PayrollWindowTest
{
protected:
    void TearDown() override
    {
        // Closing comes before the base TearDown because answerAtClose() still reads db() and the
        // tree.
        if (w)
            answerAtClose();
        PayrollWindowTest::TearDown();
    }
    // The window asks at closing while no income-tax item exists; the test's answer lets it go.
    void answerAtClose()
    {
        // Either sign of an income-tax item, the stored T1 or a child under FGDS, means no
        // question is expected, so no answer is queued.
        if (!readPayItem(db(), "T1") && tree()->childKeys("FGDS").isEmpty())
            answerNext(MsgAnswer::No);
        w->unload();
    }
    KeyedTree* tree() { return ctl<KeyedTree>(w.get(), "TreeView1"); }
    void clickNode(const QString& key)
    {
        // The qualifier is needed: the member of the same name hides the fixture's function, and
        // an unqualified call would find the member, which takes one argument.
        qt_test::clickNode(tree(), key);
        // Lets events queued by the click run before the test reads the boxes.
        QApplication::processEvents();
    }
    void seed()
    {
        addPayCategory(db(), {"C1", "基本工资", "", false});
        PayItem it;
        it.code = "A1";
        it.category = "C1";
        it.name = "岗位工资";
        addPayItem(db(), it);
        // The category stays C1 from the first item; code and name alone change.
        it.code = "A2";
        it.name = "绩效工资";
        addPayItem(db(), it);
    }
};

} // namespace

TEST_F(PayItemWindowTest, ACategoryItsItemsAndTheIncomeTaxItemAreAddedThroughTheTree)
{
    open<frm工资项目>();
    // Joined into one string so that a failure prints the faults themselves.
    EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "");
    // Nothing was seeded: the income-tax category stands in the tree without the test adding it.
    EXPECT_EQ(dumpTree(*tree()), "GDS 个人调节税");
    EXPECT_FALSE(enabled("Command1_2"));

    click("Command1_0");
    // The blanks are typed on purpose: the tree must show "C1" and the node's key must be FC1,
    // without them.
    box("Text1_0")->setText(" C1 ");
    box("Text1_1")->setText("基本工资");
    click("Command1_2");
    EXPECT_EQ(dumpTree(*tree()), "GDS 个人调节税|C1 基本工资");
    // The caption back at 添加 shows that adding has ended; while adding, the button reads 取消.
    EXPECT_EQ(caption("Command1_0"), "添加(&A)");

    clickNode("FC1");
    click("Command1_6");
    box("Text1_3")->setText("A1");
    box("Text1_4")->setText("岗位工资");
    ctl<QCheckBox>(w.get(), "Check2")->setChecked(true);
    click("Command1_4");
    EXPECT_EQ(tree()->childKeys("FC1"), QStringList{"XA1"});
    EXPECT_TRUE(readPayItem(db(), "A1")->editable);
    EXPECT_EQ(caption("Command1_6"), "添加");

    clickNode("FGDS"); // no income-tax item yet: straight into adding one
    EXPECT_EQ(caption("Command1_6"), "取消");
    EXPECT_EQ(box("Text1_0")->text(), "GDS");
    box("Text1_3")->setText("T1");
    box("Text1_4")->setText("个人所得税");
    click("Command1_4");
    // The test never chose a category for T1; it comes from the node that was selected.
    EXPECT_EQ(readPayItem(db(), "T1")->category, "GDS");
    EXPECT_EQ(tree()->childKeys("FGDS"), QStringList{"XT1"});
    clickNode("FGDS");
    EXPECT_FALSE(enabled("Command1_6")) << "one income-tax item is enough";
}

TEST_F(PayItemWindowTest, AnItemWhoseWriteFailsIsNotShownAsSaved)
{
    seed();
    // The failure is tied to the row with code A3, so the seeded A1 and A2 are not touched by it.
    failWritesOf("工资项目", "项目编号", "A3");
    open<frm工资项目>();
    clickNode("FC1");
    click("Command1_6");
    box("Text1_3")->setText("A3");
    box("Text1_4")->setText("奖金");
    click("Command1_4");
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts()[0].startsWith("错误号：")) << messageTexts()[0].toStdString();
    EXPECT_EQ(tree()->childKeys("FC1"), (QStringList{"XA1", "XA2"}));
    EXPECT_EQ(caption("Command1_6"), "取消") << "still adding, the boxes as typed";
    EXPECT_EQ(box("Text1_3")->text(), "A3");

    clickNode("XA1"); // a change that fails leaves the node as it was, too
    // Set only now, since seed() had to write A1 first.
    failWritesOf("工资项目", "项目编号", "A1");
    box("Text1_4")->setText("新名");
    click("Command1_4");
    // Had the node been changed ahead of the write, it would read "A1 新名".
    EXPECT_EQ(tree()->node("XA1")->text(0), "A1 岗位工资");
}

TEST_F(PayItemWindowTest, ItemsInUseAndCategoriesWithItemsAreKept)
{
    seed();
    // The structure's line uses A2 and leaves A1 free, so one item must be kept and the other can
    // go.
    payStructure(db(), "S1", "月薪", {payLine("A2", "A2", 0)});
    open<frm工资项目>();
    clickNode("XA2");
    click("Command1_7");
    // An assertion that stops the test, because last() must not be called on an empty list.
    ASSERT_FALSE(messageTexts().isEmpty()) << "A2 was deleted";
    EXPECT_EQ(messageTexts().last(), kPayItemInUse);
    // Tried while C1 still has both items.
    clickNode("FC1");
    click("Command1_3");
    EXPECT_EQ(messageTexts().last(), kPayCategoryHasItems);
    clickNode("XA1");
    click("Command1_7");
    EXPECT_EQ(tree()->childKeys("FC1"), QStringList{"XA2"});
    EXPECT_FALSE(readPayItem(db(), "A1"));
}

TEST_F(PayItemWindowTest, AnotherUsersChangeIsRefusedAndReadAgain)
{
    seed();
    open<frm工资项目>();
    clickNode("XA1");
    // Must fall between the click that read A1 into the boxes and the save; earlier, the window
    // would simply have read 他改 and found no conflict.
    otherUser().exec("UPDATE 工资项目 SET 项目名称 = '他改' WHERE 项目编号 = 'A1'");
    box("Text1_4")->setText("我改");
    // Yes goes to the reload question, which is why the box then shows 他改 and the typed 我改 is
    // dropped.
    answerNext(MsgAnswer::Yes);
    click("Command1_4");
    EXPECT_EQ(messageTexts(), (QStringList{kRowChangedByOtherUser, kReloadQuestion}));
    EXPECT_EQ(box("Text1_4")->text(), "他改");
    EXPECT_EQ(readPayItem(db(), "A1")->name, "他改");
}

TEST_F(PayItemWindowTest, TheDisplayOrderIsSetOnceForEachItemAndSavedAsListed)
{
    seed();
    open<frm工资项目>();
    clickNode("XA2");
    click("Command4");
    // The second click on the same node must be refused and leave a single entry for A2.
    click("Command4");
    EXPECT_EQ(messageTexts(), QStringList{"已设置该项目的显示顺序，不能重复设置！"});
    clickNode("XA1");
    click("Command4");
    click("Command2");
    EXPECT_EQ(messageTexts().last(), "保存顺序成功！");
    // Numbers follow the order of listing, not the codes: A2 was listed first and gets 1, A1 gets
    // 2.
    EXPECT_EQ(value("SELECT 项目编号 FROM 工资项目 WHERE 顺序 = 1").toString(), "A2");
    EXPECT_EQ(value("SELECT 顺序 FROM 工资项目 WHERE 项目编号 = 'A1'").toInt(), 2);
}

TEST_F(PayItemWindowTest, AChangeReminderTickedHereIsAColumnOfThePayComparisonsReminderMode)
{
    seed();
    qt_test::addDepartment(db(), {"D1", "生产部"});
    qt_test::addPost(db(), {.code = "P1", .dept = "D1", .name = "车工"});
    qt_test::payType(db(), "T1", "月薪");
    int payDay = 0;
    // Two months that differ in A2 alone, 200 then 250; A1 is 1000 in both.
    for (const auto& [sheet, period, a2] : std::vector<std::tuple<QString, QString, QString>>{
             {"202601-00000001", "202601", "200"}, {"202602-00000001", "202602", "250"}}) {
        sql("INSERT INTO 工资单 (工资单编号, 工资单类别编号, 年月, 发放日期, 流水号, 审批通过) VALUES (?, "
            "'T1', ?, "
            "?, 1, 1)",
            {sheet, period, ++payDay});
        // The returned 明细ID links the item rows below to this employee's row.
        const qint64 row = db().insertReturningId("INSERT INTO 工资单明细 (工资单编号, 部门编号, 岗位编号, "
                                                  "员工编号, 姓名, 应发金额, 实发金额) VALUES "
                                                  "(?, 'D1', 'P1', 'E01', '张三', 1200, 1100)",
                                                  {sheet}, "明细ID");
        // 序 is the last digit of the code: 1 for A1, 2 for A2.
        for (const auto& [code, name, amount] : std::vector<std::tuple<QString, QString, QString>>{
                 {"A1", "岗位工资", "1000"}, {"A2", "绩效工资", a2}})
            sql("INSERT INTO 工资单项目明细 (明细ID, 工资单编号, 部门编号, 岗位编号, 员工编号, 工资项目编号, "
                "工资项目名称, 显示项, 序, 金额) VALUES (?, ?, 'D1', 'P1', 'E01', ?, ?, 1, ?, ?)",
                {row, sheet, code, name, code.right(1).toInt(), QVariant::fromValue(*Money::parse(amount))});
    }
    const reports::paycompare::ComparisonRequest request{"T1 月薪",
                                                {"202602-00000001", "202602"},
                                                {"202601-00000001", "202601"},
                                                reports::paycompare::ItemBasis::ReminderItems,
                                                reports::paycompare::ItemBasis::ReminderItems};
    // Run before the tick, so that the later success can be put down to the tick alone.
    EXPECT_EQ(reports::paycompare::runComparison(db(), request).refusal, reports::paycompare::kNoReminderItems);

    open<frm工资项目>();
    clickNode("XA2");
    auto* reminder = ctl<QCheckBox>(w.get(), "Check6");
    EXPECT_FALSE(reminder->isChecked());
    reminder->setChecked(true);
    click("Command1_4");
    EXPECT_EQ(messageTexts(), QStringList());
    // the item had no display order: it is put last and listed, as the comparison needs
    EXPECT_EQ(value("SELECT 工资福利变动提醒 FROM 工资项目 WHERE 项目编号 = 'A2'").toInt(), 1);
    EXPECT_EQ(value("SELECT 顺序 FROM 工资项目 WHERE 项目编号 = 'A2'").toInt(), 1);
    auto* order = ctl<QListWidget>(w.get(), "List1");
    ASSERT_EQ(order->count(), 1);
    EXPECT_EQ(order->item(0)->text(), "A2 绩效工资");

    const reports::paycompare::ComparisonRun run = reports::paycompare::runComparison(db(), request);
    EXPECT_EQ(run.refusal, QString());
    // The grid is dereferenced below, so the test stops here without one.
    ASSERT_TRUE(run.grid.has_value());
    QStringList headings;
    for (const auto& c : run.grid->columns)
        headings << c.heading;
    // A1 is not ticked and gets no column, though both sheets paid it.
    EXPECT_EQ(headings, (QStringList{"序", "部门", "岗位", "员工编号", "姓名", "绩效工资", "提醒项小计"}));
    // Columns count from 0: the five about the employee take 0 to 4, so the first item is 5.
    EXPECT_EQ(run.grid->itemOfColumn(5)->code, "A2");

    // shown again as stored; untick: the comparison has no reminder again, the order stays
    clickNode("XA1");
    // Going to A1 and back makes the window set the box anew for A2, so the tick seen next is not
    // just left over.
    EXPECT_FALSE(reminder->isChecked());
    clickNode("XA2");
    EXPECT_TRUE(reminder->isChecked());
    reminder->setChecked(false);
    click("Command1_4");
    EXPECT_EQ(value("SELECT 工资福利变动提醒 FROM 工资项目 WHERE 项目编号 = 'A2'").toInt(), 0);
    EXPECT_EQ(value("SELECT 顺序 FROM 工资项目 WHERE 项目编号 = 'A2'").toInt(), 1);
    EXPECT_EQ(reports::paycompare::runComparison(db(), request).refusal, reports::paycompare::kNoReminderItems);
}

TEST_F(PayItemWindowTest, ClosingWithoutAnIncomeTaxItemOffersToStay)
{
    open<frm工资项目>();
    answerNext(MsgAnswer::Yes);
    // A refused unload leaves the window open, so TearDown closes it again, this time with No.
    EXPECT_FALSE(w->unload());
    EXPECT_EQ(messageTexts(), QStringList{"个人收入调节税项目未设置，是否设置？"});
}
