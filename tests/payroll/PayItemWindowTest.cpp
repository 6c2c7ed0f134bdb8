// The pay item window driven as a payroll clerk does.

#include "PayrollWindowFixture.h"

#include "LayoutCheck.h"
#include "payroll/items/PayItemRules.h"
#include "payroll/items/PayItemWindow.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>

using namespace q;
using namespace qt_test;

namespace {

class PayItemWindowTest : public PayrollWindowTest
{
protected:
    void TearDown() override
    {
        if (w)
            answerAtClose();
        PayrollWindowTest::TearDown();
    }
    // The window asks at closing while no income-tax item exists; the test's answer lets it go.
    void answerAtClose()
    {
        if (!readPayItem(db(), "T1") && tree()->childKeys("FGDS").isEmpty())
            answerNext(MsgAnswer::No);
        w->unload();
    }
    KeyedTree* tree() { return ctl<KeyedTree>(w.get(), "TreeView1"); }
    void clickNode(const QString& key)
    {
        qt_test::clickNode(tree(), key);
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
        it.code = "A2";
        it.name = "绩效工资";
        addPayItem(db(), it);
    }
};

} // namespace

TEST_F(PayItemWindowTest, ACategoryItsItemsAndTheIncomeTaxItemAreAddedThroughTheTree)
{
    open<frm工资项目>();
    EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "");
    EXPECT_EQ(dumpTree(*tree()), "GDS 个人调节税");
    EXPECT_FALSE(enabled("Command1_2"));

    click("Command1_0");
    box("Text1_0")->setText(" C1 ");
    box("Text1_1")->setText("基本工资");
    click("Command1_2");
    EXPECT_EQ(dumpTree(*tree()), "GDS 个人调节税|C1 基本工资");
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
    EXPECT_EQ(readPayItem(db(), "T1")->category, "GDS");
    EXPECT_EQ(tree()->childKeys("FGDS"), QStringList{"XT1"});
    clickNode("FGDS");
    EXPECT_FALSE(enabled("Command1_6")) << "one income-tax item is enough";
}

TEST_F(PayItemWindowTest, AnItemWhoseWriteFailsIsNotShownAsSaved)
{
    seed();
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
    failWritesOf("工资项目", "项目编号", "A1");
    box("Text1_4")->setText("新名");
    click("Command1_4");
    EXPECT_EQ(tree()->node("XA1")->text(0), "A1 岗位工资");
}

TEST_F(PayItemWindowTest, ItemsInUseAndCategoriesWithItemsAreKept)
{
    seed();
    sql("INSERT INTO 工资结构明细 (结构编号, 项目编号) VALUES ('S1', 'A2')");
    open<frm工资项目>();
    clickNode("XA2");
    click("Command1_7");
    EXPECT_EQ(messageTexts().last(), kPayItemInUse);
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
    otherUser().exec("UPDATE 工资项目 SET 项目名称 = '他改' WHERE 项目编号 = 'A1'");
    box("Text1_4")->setText("我改");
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
    click("Command4");
    EXPECT_EQ(messageTexts(), QStringList{"已设置该项目的显示顺序，不能重复设置！"});
    clickNode("XA1");
    click("Command4");
    click("Command2");
    EXPECT_EQ(messageTexts().last(), "保存顺序成功！");
    EXPECT_EQ(value("SELECT 项目编号 FROM 工资项目 WHERE 顺序 = 1").toString(), "A2");
    EXPECT_EQ(value("SELECT 顺序 FROM 工资项目 WHERE 项目编号 = 'A1'").toInt(), 2);
}

TEST_F(PayItemWindowTest, ClosingWithoutAnIncomeTaxItemOffersToStay)
{
    open<frm工资项目>();
    answerNext(MsgAnswer::Yes);
    EXPECT_FALSE(w->unload());
    EXPECT_EQ(messageTexts(), QStringList{"个人收入调节税项目未设置，是否设置？"});
}
