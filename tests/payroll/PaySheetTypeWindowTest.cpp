// The pay-sheet type window driven as a payroll clerk does: types, approval path, handlers and
// scope.

#include "PayrollWindowFixture.h"

#include "LayoutCheck.h"
#include "PaySheetTypeFixture.h"
#include "payroll/sheettypes/PaySheetTypeRules.h"
#include "payroll/sheettypes/PaySheetTypeWindow.h"
#include "ui/KeyedTree.h"

#include <QGroupBox>
#include <QListWidget>
#include <QTreeWidgetItem>

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

// Drives the window through its named controls, then checks what it shows against what the
// database holds. Each test seeds its rows, calls openWindow, and chooses a type where one is
// needed, because the path, handler and scope panels work on the type shown. Messages pile up over
// a test, so an expected list holds every text since its start.
class PaySheetTypeWindowTest : public PaySheetTypeSeeds<PayrollWindowTest>
{
protected:
    void openWindow() { open<frm工资单类别设置>(); }
    KeyedTree* tree(const char* name) { return ctl<KeyedTree>(w.get(), name); }
    QListWidget* list(const char* name) { return ctl<QListWidget>(w.get(), name); }
    bool shown(const char* name) { return ctl<QWidget>(w.get(), name)->isVisible(); }
    bool frameOn(const char* name) { return ctl<QGroupBox>(w.get(), name)->isEnabled(); }
    QString text(const char* name) { return box(name)->text(); }
    // Row 0 is the heading, so the first type listed is row 1.
    void chooseType(int row) { clickCell(grid("MSFlexGrid1"), row, 1); }
    // Picks a department in the tree opened by `opener` and a post (by its row in the post list
    // opened by `postOpener`).
    void pick(const char* opener, const QString& dept, const char* postOpener, int postRow)
    {
        click(opener);
        // A failed ASSERT leaves pick but not the test that called it, which then goes on with the
        // pickers half used.
        ASSERT_TRUE(shown("Picture1"));
        clickNode(tree("TreeView1"), "$" + dept);
        click("Command16");
        // Confirming the department may already have opened the post list, so the opener is
        // pressed just when the list is not up.
        if (!shown("Picture2"))
            click(postOpener);
        ASSERT_TRUE(shown("Picture2"));
        // Rows of this list count from 0, unlike the grids, where 0 is the heading.
        clickRow(list("List1"), postRow);
        click("Command18");
    }
    QTreeWidgetItem* scopeNode(const QString& key) { return tree("TreeView2")->node(key); }
    QStringList stored(const QString& select)
    {
        QStringList out;
        Query r(db(), select);
        while (r.next())
            out << r.str(0);
        // Sorting frees the comparison from the order the rows come back in. Expected lists must
        // be written sorted too, Latin codes before Chinese text.
        out.sort();
        return out;
    }
};

} // namespace

TEST_F(PaySheetTypeWindowTest, WithoutTypesTheWindowWaitsForTheFirstAndChecksItsFields)
{
    openWindow();
    // The faults are joined and compared with an empty text so that a failure prints them.
    EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "");
    EXPECT_EQ(caption("Command1"), "取消");
    EXPECT_FALSE(box("Text1")->isReadOnly());
    EXPECT_TRUE(enabled("Command2"));
    for (const char* off : {"Command3", "Command4", "Command21"})
        EXPECT_FALSE(enabled(off)) << off;
    EXPECT_FALSE(frameOn("Frame2"));
    EXPECT_FALSE(frameOn("Frame3"));

    click("Command1"); // 取消 with nothing listed changes nothing
    EXPECT_EQ(caption("Command1"), "取消");
    // Each save stops at the first field missing: with both empty it asks for the code, and with
    // T1 typed it asks for the name.
    click("Command2");
    type(box("Text1"), "T1");
    click("Command2");
    EXPECT_EQ(messageTexts(), (QStringList{"请输入编号", "请输入名称"}));
    type(box("Text2"), "总部工资");
    click("Command2");
    EXPECT_EQ(column(grid("MSFlexGrid1"), 1), QStringList{"T1"});
    EXPECT_EQ(column(grid("MSFlexGrid1"), 2), QStringList{"总部工资"});
    EXPECT_EQ(column(grid("MSFlexGrid1"), 3), QStringList{""});
    // A description left blank is stored as NULL, though the grid shows it as an empty text.
    EXPECT_TRUE(value("SELECT 说明 FROM 工资单类型 WHERE 类型编号 = 'T1'").isNull());
    EXPECT_EQ(caption("Command1"), "新增");
    EXPECT_FALSE(enabled("Command3")) << "ending waits for a click on the row";
    EXPECT_TRUE(enabled("Command21"));
    EXPECT_TRUE(frameOn("Frame2"));
    EXPECT_TRUE(frameOn("Frame3"));
    EXPECT_EQ(caption("Command10"), "取消添加") << "a type without steps waits for its first";
    // Still the two refusals from before: the save that succeeded showed no message.
    EXPECT_EQ(messageTexts().size(), 2);
}

TEST_F(PaySheetTypeWindowTest, TypesAreEndedNeverDeletedAndAnEndedCodeIsNotReused)
{
    payType("T1", "总部工资");
    payType("T2", "分部工资");
    payType("T3", "外包工资");
    openWindow();
    EXPECT_FALSE(enabled("Command21"));
    chooseType(2);
    EXPECT_EQ(text("Text1"), "T2");
    EXPECT_TRUE(box("Text1")->isReadOnly());
    // The answer has to be set before the click, since the question is asked and answered while
    // the click runs.
    answerNext(MsgAnswer::Yes);
    click("Command4");
    // Even a Yes does not delete: the refusal follows the question, and all three rows stay in the
    // table.
    EXPECT_EQ(messageTexts(), (QStringList{"是否要删除T2工资单类型？",
                                           "T2工资单类型已经被使用，不能被删除，但您可以终止它"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型"), 3);

    answerNext(MsgAnswer::No);
    click("Command3");
    // Four rows are the heading and three types, so answering No ended nothing.
    EXPECT_EQ(grid("MSFlexGrid1")->rows(), 4);
    answerNext(MsgAnswer::Yes);
    click("Command3");
    EXPECT_EQ(column(grid("MSFlexGrid1"), 1), (QStringList{"T1", "T3"}));
    // The numbers are given anew after T2 leaves, so T3 moves from 3 to 2.
    EXPECT_EQ(column(grid("MSFlexGrid1"), 0), (QStringList{"1", "2"}));
    EXPECT_EQ(value("SELECT 终止日期 FROM 工资单类型 WHERE 类型编号 = 'T2'").toDate(), QDate::currentDate());
    EXPECT_EQ(text("Text1"), "T2") << "the fields still show the ended type";
    EXPECT_FALSE(enabled("Command21")) << "an ended type takes no scope";
    EXPECT_FALSE(enabled("Command3"));

    // Row 1 is right both times: once T1 is ended, T3 moves up into its place.
    for (int i = 0; i < 2; ++i) {
        chooseType(1);
        answerNext(MsgAnswer::Yes);
        click("Command3");
    }
    EXPECT_EQ(grid("MSFlexGrid1")->rows(), 1);
    EXPECT_EQ(caption("Command1"), "取消") << "the last type ended: a new one may be typed";
    EXPECT_FALSE(box("Text1")->isReadOnly());
    // T2 is gone from the grid but its row is still in the table, and that is what refuses the
    // code.
    type(box("Text1"), "T2");
    type(box("Text2"), "再用");
    click("Command2");
    EXPECT_EQ(messageTexts().last(), "T2类型编号已经存在，请输入新的编号");
    EXPECT_EQ(caption("Command1"), "取消");
}

TEST_F(PaySheetTypeWindowTest, TheApprovalPathIsBuiltThroughThePickersAndStaysNumbered)
{
    payType("T1", "总部工资");
    openWindow();
    chooseType(1);
    EXPECT_EQ(caption("Command10"), "取消添加");
    EXPECT_TRUE(enabled("Command9"));
    // A post is chosen within a department, so without one the click gives a message and opens no
    // list.
    click("Command15");
    EXPECT_EQ(messageTexts(), QStringList{"请先选择部门"});
    EXPECT_FALSE(shown("Picture2"));

    pick("Command14", "D2", "Command15", 0);
    EXPECT_EQ(text("Text9"), "D2 薪资科");
    EXPECT_EQ(text("Text8"), "P2 薪资主管");
    click("Command9");
    // With D2 entered first, the path D2, D1, D4 differs from the order of the codes, so a list
    // sorted by code would fail here.
    for (const auto& [dept, post] : {std::pair{"D1", 0}, std::pair{"D4", 0}}) {
        click("Command10");
        EXPECT_EQ(text("Text9"), "");
        pick("Command14", dept, "Command15", post);
        click("Command9");
    }
    FlexGrid* path = grid("MSFlexGrid2");
    EXPECT_EQ(column(path, 1), (QStringList{"D2 薪资科", "D1 人事部", "D4 考勤科"}));
    EXPECT_EQ(pathDepartments("T1"), (QStringList{"D2", "D1", "D4"}));

    clickCell(path, 1, 1);
    click("Command11_1"); // ↓ on the first step
    EXPECT_EQ(pathDepartments("T1"), (QStringList{"D1", "D2", "D4"}));
    EXPECT_EQ(path->row(), 2) << "the moved step stays selected";
    EXPECT_EQ(text("Text9"), "D2 薪资科");
    // D2 goes from row 2 to row 3 here, and the next press finds it last and leaves order and
    // selection alone.
    click("Command11_1");
    click("Command11_1"); // ↓ on the last step moves nothing
    EXPECT_EQ(pathDepartments("T1"), (QStringList{"D1", "D4", "D2"}));
    EXPECT_EQ(path->row(), 3);

    clickCell(path, 2, 1);
    answerNext(MsgAnswer::Yes);
    click("Command8");
    EXPECT_EQ(messageTexts().last(), "是否要删除第2审批环节？");
    // Row 2 held D4. With it gone, D2 closes the gap and becomes step 2 instead of 3.
    EXPECT_EQ(pathDepartments("T1"), (QStringList{"D1", "D2"}));
    EXPECT_EQ(column(path, 0), (QStringList{"1", "2"}));

    // Another user reorders the path meanwhile: the step shown is not overwritten.
    clickCell(path, 1, 1);
    // The numbers are first moved out of the way, to 11 and 12, so that no new number meets an old
    // one during the swap.
    sql("UPDATE 工资审批路径 SET 审批环节序号 = 审批环节序号 + 10");
    // Step 11 becomes 3 - 1 = 2 and step 12 becomes 3 - 2 = 1, so D2 now stands before D1.
    sql("UPDATE 工资审批路径 SET 审批环节序号 = 3 - (审批环节序号 - 10)");
    pick("Command14", "D4", "Command15", 0);
    click("Command9");
    EXPECT_EQ(messageTexts().last(), kRowChangedByOtherUser);
    // The D4 picked for step 1 is dropped, and the other user's order stands.
    EXPECT_EQ(pathDepartments("T1"), (QStringList{"D2", "D1"}));
    EXPECT_EQ(column(path, 1), (QStringList{"D2 薪资科", "D1 人事部"})) << "the path is shown as it stands";
}

TEST_F(PaySheetTypeWindowTest, AHandlerIsAddedFromThePostListEndedAndWarnedOfAMissingPost)
{
    payType("T1", "总部工资");
    openWindow();
    chooseType(1);
    EXPECT_FALSE(shown("Command12"));
    click("Command5");
    EXPECT_EQ(caption("Command5"), "取消新增");
    EXPECT_TRUE(shown("Command12"));
    EXPECT_EQ(text("Text7"), QDate::currentDate().toString("yyyy-MM-dd"));
    // The three refusals come in turn: no department on saving, no department for the post list,
    // and no person once a vacant post is picked.
    click("Command6");
    click("Command13");
    pick("Command12", "D2", "Command13", 1); // the vacant post
    EXPECT_EQ(text("Text6"), "");
    click("Command6");
    EXPECT_EQ(messageTexts(), (QStringList{"请确定处理部门", "请先选择部门", "请确定人员"}));
    // The department is still chosen, so the post list opens straight away and just the post is
    // replaced.
    click("Command13");
    clickRow(list("List1"), 0);
    click("Command18");
    EXPECT_EQ(text("Text6"), "李四");
    click("Command6");
    FlexGrid* handlers = grid("MSFlexGrid3");
    EXPECT_EQ(column(handlers, 1), QStringList{"薪资科 薪资主管"});
    EXPECT_EQ(column(handlers, 2), QStringList{"李四"});
    EXPECT_EQ(value("SELECT 员工编号 FROM 工资事务处理人设置").toString(), "E2");
    EXPECT_EQ(caption("Command5"), "新增人员");

    // Choosing another department after the post: the post is not among its posts.
    click("Command5");
    pick("Command12", "D2", "Command13", 0);
    // These steps are done singly because pick would go on to choose a post, while the message is
    // due as soon as the department is confirmed.
    click("Command12");
    clickNode(tree("TreeView1"), "$D4");
    click("Command16");
    EXPECT_EQ(messageTexts().last(), "D4 考勤科中无P2 薪资主管岗位或已经撤销或已被删除，请指定新的岗位");
    EXPECT_EQ(caption("Command5"), "取消变更");

    click("Command5"); // back to the listed handler
    EXPECT_EQ(text("Text4"), "D2 薪资科");
    EXPECT_EQ(text("Text5"), "P2 薪资主管");
    EXPECT_TRUE(enabled("Command25"));
    answerNext(MsgAnswer::Yes);
    click("Command25");
    EXPECT_EQ(messageTexts().last(), "确认要终止李四这个工资事务处理人的处理权限?");
    // Just the heading is left: an ended handler leaves the list, but his row stays in the table
    // with today as its end date.
    EXPECT_EQ(handlers->rows(), 1);
    EXPECT_EQ(value("SELECT 终止日期 FROM 工资事务处理人设置").toDate(), QDate::currentDate());
}

TEST_F(PaySheetTypeWindowTest, TheScopePanelStoresTheTickedNodesAndKeepsAClosedDepartment)
{
    payType("T1", "总部工资");
    // The stored value 未入岗员工 and the tree key $未入岗 differ, so the window has to translate between
    // them on loading and on saving.
    sql("INSERT INTO 工资单类型对应部门范围 (工资单类型, 部门编号) VALUES ('T1', 'D3'), ('T1', "
        "'未入岗员工')");
    openWindow();
    chooseType(1);
    click("Command21");
    ASSERT_TRUE(shown("Picture3"));
    EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "");
    EXPECT_EQ(scopeNode("$未入岗")->checkState(0), Qt::Checked);
    EXPECT_EQ(scopeNode("$未入岗")->background(0).color(), QColor(249, 213, 227));
    EXPECT_EQ(scopeNode("$D1")->checkState(0), Qt::Unchecked);

    scopeNode("$D1")->setCheckState(0, Qt::Checked); // the whole subtree follows
    EXPECT_EQ(scopeNode("$D4")->checkState(0), Qt::Checked);
    scopeNode("$D4")->setCheckState(0, Qt::Unchecked); // never upwards
    EXPECT_EQ(scopeNode("$D1")->checkState(0), Qt::Checked);
    EXPECT_EQ(scopeNode("$D2")->checkState(0), Qt::Checked);
    click("Check1");
    click("Command21"); // opened again while shown: the marks stay
    EXPECT_EQ(scopeNode("$D4")->checkState(0), Qt::Unchecked);
    click("Command22");
    EXPECT_FALSE(shown("Picture3"));
    // D1 and D2 come from the ticks, and D4 is missing because it was unticked. D3 was stored
    // beforehand and has to survive the save although the test never ticks it.
    EXPECT_EQ(stored("SELECT 部门编号 FROM 工资单类型对应部门范围"),
              (QStringList{"D1", "D2", "D3", "未入岗员工"}));
    EXPECT_EQ(stored("SELECT 员工类别编号 FROM 工资单类型对应员工类别范围"), (QStringList{"Y1", "Y2"}));
    EXPECT_EQ(stored("SELECT 岗位类别编号 FROM 工资单类型对应岗位类别范围"), QStringList{});

    click("Command21");
    scopeNode("$D1")->setCheckState(0, Qt::Unchecked);
    click("Command23"); // closed unsaved
    // Opening after a close reads the stored scope again, whereas opening while the panel was
    // shown kept the unsaved marks.
    click("Command21");
    EXPECT_EQ(scopeNode("$D1")->checkState(0), Qt::Checked) << "the stored scope, not the discarded marks";
    // The pink background marks departments in the stored scope, and D4 was not saved, so it stays
    // white.
    EXPECT_EQ(scopeNode("$D4")->background(0).color(), QColor(Qt::white));
}
