// The approval path windows driven as a clerk drives them.

#include "LayoutCheck.h"
#include "PathFixture.h"
#include "WindowDriver.h"

#include "core/RowCheck.h"
#include "ui/MdiChild.h"
#include "workflow/approval_paths/ContractPathRules.h"
#include "workflow/approval_paths/ContractPathWindow.h"
#include "workflow/approval_paths/DeparturePathRules.h"
#include "workflow/approval_paths/DeparturePathWindow.h"
#include "workflow/approval_paths/PersonnelPathWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace q;
using namespace q::approval;
using namespace q::workflow;
using namespace qt_test;

namespace {

// Clicks through five approval path windows and compares what each shows with what reaches the
// database. A test seeds rows if it needs them, opens one window through open(), works its
// controls by object name, then reads grids, captions, messages and stored steps back. The window
// in w is shared by the lookup helpers, so open() must come before them. Stored steps read as
// "department/post" in path order, so a move or a deletion shows as a changed list.
class ApprovalPathWindows : public PathTest
{
protected:
    // The window is destroyed before the base fixture is torn down. Its signals are cut first, so
    // nothing connected to it runs while it is being destroyed.
    void TearDown() override
    {
        if (w)
            w->disconnect();
        w.reset();
        PathTest::TearDown();
    }
    // Ownership passes to w, which destroys a window opened earlier; the returned pointer is only
    // borrowed. Events are processed before the layout check so that it measures the window after
    // it has been shown. A layout fault is reported but does not stop the test.
    template <class W> W* open()
    {
        auto* win = new W;
        w.reset(win);
        win->ensureLoaded();
        win->show();
        QApplication::processEvents();
        EXPECT_EQ(layoutFaults(win), QStringList());
        return win;
    }
    QLineEdit* box(const char* name) { return ctl<QLineEdit>(w.get(), name); }
    QComboBox* comboBox(const char* name) { return ctl<QComboBox>(w.get(), name); }
    FlexGrid* grid(const char* name) { return ctl<FlexGrid>(w.get(), name); }
    KeyedTree* tree(const char* name) { return ctl<KeyedTree>(w.get(), name); }
    QString caption(const char* name) { return ctl<QAbstractButton>(w.get(), name)->text(); }
    void click(const char* name) { press(w.get(), name); }
    // Picks a department in the step pane's drop-down tree.
    void pickDepartment(const char* picker, const QString& code)
    {
        click(picker);
        clickNode(tree("TreeView1"), "$" + code);
    }
    std::unique_ptr<MdiChild> w;
};

TEST_F(ApprovalPathWindows, ARecordChangePathIsBuiltMovedAndCutDownStepByStep)
{
    open<frm员工信息修改审批路径设置>();
    QComboBox* categories = comboBox("Combo1");
    ASSERT_EQ(categories->count(), 3);
    EXPECT_EQ(categories->itemText(2), QStringLiteral("999 不确定岗位"));
    choose(categories, QStringLiteral("999 不确定岗位"));
    EXPECT_EQ(caption("Command9"), QStringLiteral("取消")) << "an empty path opens for adding";

    QString picked; // the post box after picking from the list
    // Adds one step: post is the row in the department's list, so D1 row 0 gives P1 and D1 row 1
    // gives P3. The ASSERT inside leaves only this lambda, and the test itself goes on.
    const auto addStep = [&](const QString& dept, int post) {
        // While the caption is "取消" the window is already adding, as it is for the first step of
        // the empty path. Clicking Command9 then would cancel, so the tree is opened with Command7
        // instead.
        if (caption("Command9") == QStringLiteral("添加"))
            click("Command9"); // shows the tree
        else
            click("Command7");
        ASSERT_TRUE(tree("TreeView3")->isVisible());
        clickNode(tree("TreeView3"), "$" + dept);
        clickRow(ctl<QListWidget>(w.get(), "List2"), post);
        // Read before Command10 saves, so the check sees the text the pick itself put in the box.
        picked = box("Text5")->text();
        click("Command10");
    };
    addStep("D1", 0);
    EXPECT_EQ(picked, QStringLiteral("P1 岗位P1")) << "the holder's name is not part of the box";
    EXPECT_EQ(column(grid("MSFlexGrid2"), 2), QStringList{QStringLiteral("P1 岗位P1(张三)")});
    addStep("D2", 0);
    addStep("D1", 1);
    EXPECT_EQ(stored(kRecordChangeSteps, "999"), (QStringList{"D1/P1", "D2/P2", "D1/P3"}));

    clickCell(grid("MSFlexGrid2"), 1, 1);
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label1_5")->text(), QStringLiteral("序号：1"));
    // Swaps the chosen step with the next one: D1/P1, D2/P2, D1/P3 becomes D2/P2, D1/P1, D1/P3.
    click("Command12_1");
    EXPECT_EQ(stored(kRecordChangeSteps, "999"), (QStringList{"D2/P2", "D1/P1", "D1/P3"}));
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label1_5")->text(), QStringLiteral("序号：2"))
        << "the moved step stays chosen";

    // The answer is set before the click because the question comes up during it. Step 2 is now
    // D1/P1, so that one goes, and the old step 3 is renumbered to 2.
    answerNext(MsgAnswer::Yes);
    click("Command11");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("确认要删除第 2 审批环节?"));
    EXPECT_EQ(stored(kRecordChangeSteps, "999"), (QStringList{"D2/P2", "D1/P3"}));
    EXPECT_EQ(column(grid("MSFlexGrid2"), 0), (QStringList{"1", "2"}));
}

TEST_F(ApprovalPathWindows, AStepChangedByAnotherClerkIsNotOverwritten)
{
    appendChainStep(db(), kHiringSteps, "01", "D1", "P1", QDate(2025, 1, 1));
    open<frm员工录用审批路径设置>();
    choose(comboBox("Combo1"), QStringLiteral("01 管理"));
    clickCell(grid("MSFlexGrid2"), 1, 1);
    // Changes the row behind the window's back, after the click above has loaded the step with P1.
    sql("UPDATE 员工录用审批路径 SET 岗位编号 = 'P3'");
    box("Text5")->setText(QStringLiteral("P1 岗位P1"));
    box("Text4")->setText(QStringLiteral("D1 人事部"));
    answerNext(MsgAnswer::Yes); // read it again
    click("Command10");
    // Exactly two messages: the refusal, then the offer to reload. Having answered Yes, the clerk
    // sees P3 in the grid, and his own P1 is not stored.
    EXPECT_EQ(messageTexts(), (QStringList{kRowChangedByOtherUser, kReloadQuestion}));
    EXPECT_EQ(stored(kHiringSteps, "01"), QStringList{"D1/P3"});
    EXPECT_EQ(column(grid("MSFlexGrid2"), 2), QStringList{QStringLiteral("P3 岗位P3")});
}

TEST_F(ApprovalPathWindows, TheProbationSwitchIsWrittenAtEachClick)
{
    // Starts without the setting's row: the box must then show unchecked, and the first click has
    // to create the row rather than just update it.
    sql("DELETE FROM 系统设置表 WHERE 名称 = '转正工号处理'");
    open<frm员工转正审批路径设置>();
    auto* check = ctl<QCheckBox>(w.get(), "Check1");
    EXPECT_FALSE(check->isChecked());
    // No save button follows; the value is read from the database straight after the click.
    press(check);
    EXPECT_EQ(value("SELECT 值 FROM 系统设置表 WHERE 名称 = '转正工号处理'").toString(), "1");
    press(check);
    EXPECT_EQ(value("SELECT 值 FROM 系统设置表 WHERE 名称 = '转正工号处理'").toString(), "0");
}

TEST_F(ApprovalPathWindows, AContractPathGetsItsStepsAndItsCategories)
{
    open<frm员工合同审批路径设置>();
    click("comAdd");
    type(box("Text1_0"), "C1");
    type(box("Text1_1"), QStringLiteral("合同路径"));
    click("comSave");
    ASSERT_EQ(column(grid("MSFlexGrid1"), 1), QStringList{"C1"});
    EXPECT_EQ(caption("comAdd"), QStringLiteral("新增"));

    clickCell(grid("MSFlexGrid1"), 1, 1);
    // The code of an existing path is locked, while its steps can still be edited.
    EXPECT_TRUE(box("Text1_0")->isReadOnly());
    // No post is chosen here, so the department's first one is saved: P1 for D1 and P2 for D2.
    for (const QString& dept : {QStringLiteral("D1"), QStringLiteral("D2")}) {
        click("comSAdd");
        pickDepartment("Command2", dept);
        click("comSSave");
    }
    // The list still belongs to D2, the last department picked. The brackets name the post's
    // holder, or "无" when it has none.
    EXPECT_EQ(comboBox("cobGW")->itemText(0), QStringLiteral("P2 岗位P2 [无]"));
    EXPECT_EQ(stored(kContractSteps, "C1"), (QStringList{"D1/P1", "D2/P2"}));
    clickCell(grid("MSFlexGrid2"), 1, 1);
    EXPECT_EQ(comboBox("cobGW")->currentText(), QStringLiteral("P1 岗位P1 [张三]"));
    // Step 1 changes places with step 2, and the number box follows the moved step to 2.
    click("txtDown");
    EXPECT_EQ(stored(kContractSteps, "C1"), (QStringList{"D2/P2", "D1/P1"}));
    EXPECT_EQ(box("txtLinkNumber")->text(), "2");

    // A click in column 5 opens the category list over the path; Command1 stores the ticked
    // categories and hides it again.
    clickCell(grid("MSFlexGrid1"), 1, 5);
    auto* list = ctl<QListWidget>(w.get(), "List1");
    ASSERT_TRUE(list->isVisible());
    clickItem(list, QStringLiteral("Y2 临时工"));
    click("Command1");
    EXPECT_EQ(contractPathCategories(db(), "C1"), QStringList{"Y2"});
    EXPECT_FALSE(list->isVisible());

    // The path still has two steps, so its deletion is refused.
    click("comDel");
    EXPECT_EQ(messageTexts().last(), kContractPathHasSteps);
}

TEST_F(ApprovalPathWindows, ADeparturePathIsRefusedForACategoryThatHasOne)
{
    // Category Y1 is taken by L1 before the window opens.
    departurePath("L1", "Y1");
    open<frm员工离职审批路径设置>();
    ASSERT_EQ(column(grid("MSFlexGrid1"), 3), QStringList{QStringLiteral("正式工")});
    click("comAdd");
    type(box("Text1_0"), "L2");
    type(box("Text1_1"), QStringLiteral("离职路径"));
    choose(comboBox("cobLB"), QStringLiteral("Y1 正式工"));
    click("comSave");
    EXPECT_EQ(messageTexts().last(), categoryHasDeparturePath("Y1"));
    // The refused form keeps its code and name, so changing the category alone is enough for the
    // second save.
    choose(comboBox("cobLB"), QStringLiteral("Y2 临时工"));
    click("comSave");
    ASSERT_EQ(column(grid("MSFlexGrid1"), 1), (QStringList{"L1", "L2"}));

    clickCell(grid("MSFlexGrid1"), 2, 1);
    click("comSAdd");
    EXPECT_EQ(box("txtLinkNumber")->text(), "1");
    pickDepartment("Image1", "D1");
    click("comSSave");
    // Departure steps are looked up by the path's ID, whereas contract steps above are looked up
    // by the path's code.
    const QVariant path = value("SELECT ID FROM 员工离职审批路径设置 WHERE 审批路径代号 = 'L2'");
    EXPECT_EQ(stored(kDepartureSteps, path), QStringList{"D1/P1"});
    answerNext(MsgAnswer::Yes);
    click("comSDel");
    EXPECT_EQ(stored(kDepartureSteps, path), QStringList());
}

} // namespace
