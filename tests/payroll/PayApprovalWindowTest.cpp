// The pay-sheet approval window driven as an approver uses it: listing the month's sheets of his
// post, looking at one, agreeing, disagreeing, agreeing to ticked sheets in a batch, and a
// decision that another approver took first. Also the trail panel of the pay-sheet window.

#include "PayApprovalFixture.h"
#include "PayTypes.h"
#include "PayrollWindowFixture.h"

#include "LayoutCheck.h"
#include "approval/ApprovalInbox.h"
#include "payroll/paysheet/PayApprovalRules.h"
#include "payroll/paysheet/PayApprovalWindow.h"
#include "payroll/paysheet/PaySheetWindow.h"
#include "ui/Twips.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

using namespace qt_test;
using q::MsgAnswer;

namespace {

// Drives the real window by its control names and checks the outcome in the database with the
// fixture's readers. Questions come up inside click(), so their answers are queued with answerNext
// beforehand, in the order the questions are asked.
class PayApprovalWindowTest : public PayApprovalSetup<PayrollWindowTest>
{
protected:
    // An observer set by a test captures that test's locals by reference, so it must be gone
    // before anything else can raise a message.
    void TearDown() override
    {
        q::Messages::setObserver({});
        PayApprovalSetup<PayrollWindowTest>::TearDown();
    }
    // The fixed size and the processed events give the layout checks a settled window to measure.
    q::payroll::frm工资单审批* window()
    {
        auto* win = open<q::payroll::frm工资单审批>();
        win->resize(1280, 800);
        QApplication::processEvents();
        return win;
    }
    // Node keys carry a prefix: "$" and the code for a department, "G" and the number for a sheet.
    q::KeyedTree* tree() { return ctl<q::KeyedTree>(w.get(), "TreeView2"); }
    QCheckBox* check(const char* name) { return ctl<QCheckBox>(w.get(), name); }
    QPlainTextEdit* memo(const char* name) { return ctl<QPlainTextEdit>(w.get(), name); }
    void list() { click("Command3"); }
    void choose(const QString& number) { clickNode(tree(), "G" + number); }
    // Sheet nodes under each department node, "D1:number,number" in tree order.
    QString sheetsInTree()
    {
        // Looks at top-level departments and their direct children only, and cuts the one-letter
        // prefix off each key. Departments without children are left out, so D2 and DA do not
        // appear although the tree holds them. It suits a flat set of departments: a nested one
        // would be listed like a sheet.
        QStringList out;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* d = tree()->topLevelItem(i);
            QStringList sheets;
            for (int k = 0; k < d->childCount(); ++k)
                sheets << tree()->keyOf(d->child(k)).mid(1);
            if (!sheets.isEmpty())
                out << tree()->keyOf(d).mid(1) + ":" + sheets.join(',');
        }
        return out.join(' ');
    }
    // Sets the box directly instead of clicking, so the sheet is ticked without being chosen.
    void tick(const QString& number) { tree()->node("G" + number)->setCheckState(0, Qt::Checked); }
    // Runs the batch's timer to its end.
    void runBatch(q::payroll::frm工资单审批* win)
    {
        // The batch advances on a timer, which fires only while events are processed. The
        // ten-second limit turns a batch that never ends into a failure instead of a hang.
        QElapsedTimer t;
        t.start();
        while (win->batchRunning() && t.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(win->batchRunning());
    }
};

TEST_F(PayApprovalWindowTest, TheListShowsTheMonthsSheetsWaitingAtTheApproversPostUnderTheTypesDepartment)
{
    const QString waiting = sheet(1);
    const QString movedOn = sheet(2);
    loginAs("A1", "张主管");
    auto* win = window();
    EXPECT_EQ(tree()->topLevelItemCount(), 0) << "nothing before 列表";
    EXPECT_FALSE(enabled("Command4"));
    list();
    EXPECT_EQ(sheetsInTree(), "D1:" + waiting + "," + movedOn);
    QTreeWidgetItem* node = tree()->node("G" + waiting);
    EXPECT_EQ(node->text(0), "月薪 " + waiting + " (发放日期：1日)");
    // The tag is the type and the number of the sheet's current step; once step 1 is agreed it
    // would read T1(2).
    EXPECT_EQ(tree()->tagOf(node), "T1(1)");
    EXPECT_EQ(node->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(tree()->contains("$D2")) << "departments without sheets are shown too";
    // The tree is as wide as the sheet's text under its opened department, the sheet beside it.
    node->parent()->setExpanded(true);
    // The expanded branch has to be laid out before its rectangles mean anything.
    QApplication::processEvents();
    EXPECT_LE(tree()->visualItemRect(node).right(), tree()->viewport()->width());
    EXPECT_EQ(tree()->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(grid("MSFlexGrid1")->x(), tree()->x() + tree()->width());
    EXPECT_TRUE(enabled("Command4"));
    // Listing chooses no sheet, so there is nothing to agree to yet, while the batch button
    // already works.
    EXPECT_FALSE(enabled("Command1"));

    // The decided view: looked at, not decided.
    choose(movedOn);
    // Agreeing here closes step 1 of this sheet, which moves it from the approver's waiting list
    // to his decided one.
    answerNext(MsgAnswer::Yes);
    click("Command1");
    check("Check2")->click();
    list();
    EXPECT_EQ(sheetsInTree(), "D1:" + movedOn);
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label3")->text(), "已审批的工资单列表");
    EXPECT_FALSE(ctl<QGroupBox>(w.get(), "Frame1")->isEnabled());

    // Another month holds nothing for him.
    check("Check2")->click();
    ctl<QDateEdit>(w.get(), "DTPicker1")->setDate(QDate::currentDate().addMonths(-1));
    // With the log emptied, the last message can only come from the listing that follows.
    q::Messages::clearLog();
    list();
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_EQ(q::Messages::lastText(), "无所选月份的工资单列表!");
    EXPECT_EQ(layoutFaults(win).join("\n").toStdString(), "");
}

TEST_F(PayApprovalWindowTest, AChosenSheetShowsItsRowsByStructureWithTotalsNoteAndTrail)
{
    const QString number = sheet(1);
    window();
    list();
    choose(number);
    q::FlexGrid* g = grid("MSFlexGrid1");
    // 隐藏辅助项目 is ticked: T01 (not shown) takes no column.
    ASSERT_EQ(g->cols(), 5 + 2 + 8);
    // Item columns start at index 5. Amounts follow each item's precision: A01 by 分 reads 5000.00,
    // F01 by 元 reads 500.
    EXPECT_EQ(g->rowTexts(0).mid(0, 9),
              (QStringList{"序", "部门", "岗位", "员工编号", "姓名", "项目A01", "项目F01", "应发", "实发"}));
    EXPECT_EQ(g->rowTexts(1).mid(0, 14),
              (QStringList{"1", "财务部", "会计", "001", "员工001", "5000.00", "500", "5500", "5487.5",
                           "1000", "62001", "", "", "0"}));
    // The second structure opens with its own bar; numbering runs on.
    EXPECT_EQ(g->textMatrix(2, 5), "项目B01");
    EXPECT_EQ(g->textMatrix(2, 3), "员工编号");
    EXPECT_EQ(g->textMatrix(2, 14), "") << "the bar's hidden column stays empty";
    // The bar in row 2 takes no number, so the second member is 2 although he stands in row 3.
    EXPECT_EQ(g->textMatrix(3, 0), "2");
    EXPECT_EQ(g->textMatrix(3, 5), "3000.5");
    // Totals by column position, 入卡金额 included.
    EXPECT_EQ(g->rowTexts(4).mid(1, 10),
              (QStringList{"合计：", "", "", "", "8000.50", "500.00", "8500.50", "8488.00", "4000.50", ""}));
    EXPECT_EQ(memo("Text2")->toPlainText(), "三月奖金已含");
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label1_0")->text(), "工资单：月薪 " + number + " (发放日期：1日)");
    clickNode(tree(), "$D1"); // a department: the sheet and its note stay
    EXPECT_EQ(memo("Text2")->toPlainText(), "三月奖金已含");
    EXPECT_EQ(g->rowTexts(1).mid(3, 2), (QStringList{"001", "员工001"}));
    q::FlexGrid* trail = grid("MSFlexGrid2");
    // A header and the one open step: the second step of the path has no row until the first is
    // agreed.
    ASSERT_EQ(trail->rows(), 2);
    EXPECT_EQ(trail->rowTexts(1).mid(0, 5), (QStringList{"1", "审核部 主管", "", "", ""}));
    EXPECT_TRUE(enabled("Command1"));
    EXPECT_TRUE(enabled("Command2"));

    check("Check1")->click(); // every item
    EXPECT_EQ(g->cols(), 5 + 3 + 8);
    // T01 now takes the third item column, index 7, and pushes gross and everything after it one
    // to the right.
    EXPECT_EQ(g->textMatrix(1, 7), "12.50");
    check("Check4")->click();
    // The department column is hidden by zero width and not removed, so the other column indexes
    // stay valid.
    EXPECT_EQ(g->colWidth(1), 0);
}

// 003 shares structure S02 with 002 and has an item X01 that 002 lacks: the block's bar names X01
// and B01, each member's amounts stand under their own item, and the totals sum each column.
TEST_F(PayApprovalWindowTest, ItemColumnsAndTotalsGoByItemWhenAMemberLacksOne)
{
    const QString number = sheet(1);
    // Added after submission; only member and item rows are written, so the open step is
    // untouched.
    row(number, 3, "003", "D2", "S02 计件", "820", "820", "0", "62003",
        {{"X01", "20", "分", 1}, {"B01", "800", "角", 1}});
    window();
    list();
    choose(number);
    q::FlexGrid* g = grid("MSFlexGrid1");
    // Header, 001, the bar of S02, 002, 003 and the totals.
    ASSERT_EQ(g->rows(), 6);
    EXPECT_EQ(g->rowTexts(2).mid(5, 2), (QStringList{"项目X01", "项目B01"}));
    // B01 is the first item of 002 but the second column of the block, so placing amounts by their
    // position in the member's list would put 3000.5 under X01.
    EXPECT_EQ(g->rowTexts(3).mid(3, 4), (QStringList{"002", "员工002", "", "3000.5"}));
    EXPECT_EQ(g->rowTexts(4).mid(3, 4), (QStringList{"003", "员工003", "20.00", "800.0"}));
    // Column 5 adds A01 5000 and X01 20, the blank of 002 counting as nothing; column 6 adds F01
    // 500 and B01 3000.5 and 800.
    EXPECT_EQ(g->rowTexts(5).mid(5, 2), (QStringList{"5020.00", "4300.50"}));
}

TEST_F(PayApprovalWindowTest, AgreeingRoutesToTheNextStepAndTheLastAgreementApprovesTheSheet)
{
    const QString number = sheet(1);
    window();
    list();
    choose(number);
    answerNext(MsgAnswer::Yes);
    click("Command1");
    EXPECT_EQ(q::Messages::log().back().text, "确认同意这个工资单？");
    EXPECT_EQ(trailOf(number), "1/A1/+,2/A2/o");
    // The table holds this one sheet's steps, so the step number alone finds the row.
    EXPECT_TRUE(value("SELECT 审批意见 FROM 工资单审批 WHERE 审批环节 = 1").isNull()) << "no opinion: Null";
    EXPECT_EQ(value("SELECT 审批人 FROM 工资单审批 WHERE 审批环节 = 1").toString(), "张主管");
    // A decided sheet leaves the waiting list at once, both grids fall back to their header row
    // and the button is disabled, so it cannot be pressed for that sheet again.
    EXPECT_FALSE(tree()->contains("G" + number));
    EXPECT_EQ(grid("MSFlexGrid1")->rows(), 1);
    EXPECT_EQ(grid("MSFlexGrid2")->rows(), 1);
    EXPECT_FALSE(enabled("Command1"));
    EXPECT_EQ(stateOf(number), "pending");

    // The second approver: his opinion kept as typed.
    loginAs("A2", "王经理");
    // The same window goes on under the new login: listing reads the current post, not the one it
    // was opened with.
    list();
    choose(number);
    EXPECT_EQ(grid("MSFlexGrid2")->textMatrix(2, 1), "审核部 经理 王经理") << "the post's holder while open";
    // The quotes and the line break must reach the database unchanged.
    memo("Text1")->setPlainText("可以 '发放'\n第二行");
    answerNext(MsgAnswer::Yes);
    click("Command1");
    EXPECT_EQ(trailOf(number), "1/A1/+,2/A2/+");
    EXPECT_EQ(value("SELECT 审批意见 FROM 工资单审批 WHERE 审批环节 = 2").toString(), "可以 '发放'\n第二行");
    EXPECT_EQ(stateOf(number), "approved");
}

TEST_F(PayApprovalWindowTest, DisagreeingAsksForAnOpinionAndEndsTheSheet)
{
    const QString number = sheet(1);
    window();
    list();
    choose(number);
    memo("Text1")->setPlainText("   ");
    answerNext(MsgAnswer::Yes);
    click("Command2");
    // The confirmation comes first and the demand for an opinion after it; an opinion of blanks
    // counts as none.
    EXPECT_EQ(messageTexts().mid(messageTexts().size() - 2),
              (QStringList{"确认不同意这个工资单？", "请输入您的审批意见"}));
    // Refused for want of an opinion, the step stays open and can be decided below, which needs a
    // fresh answer because the question is asked again.
    EXPECT_EQ(trailOf(number), "1/A1/o");

    memo("Text1")->setPlainText("金额有误");
    answerNext(MsgAnswer::Yes);
    click("Command2");
    EXPECT_EQ(trailOf(number), "1/A1/-") << "the rest of the path gets no step";
    EXPECT_EQ(stateOf(number), "rejected");
    // One row in the whole table, so no condition is needed.
    EXPECT_EQ(value("SELECT 审批意见 FROM 工资单审批").toString(), "金额有误");
    EXPECT_FALSE(tree()->contains("G" + number));
}

// The other approver of the post decides while this one answers the question: the decision
// re-reads the step with its row locked and refuses, and the window shows what happened.
TEST_F(PayApprovalWindowTest, AStepAnotherApproverDecidedMeanwhileIsNotDecidedAgain)
{
    const QString number = sheet(1);
    window();
    list();
    choose(number);
    // Read before the click, so the other approver decides the very step this window is about to
    // decide.
    const qint64 step = openStep(number);
    // Called for every message, hence the test on the text. It acts while the question is up,
    // which places the other decision after this window loaded the sheet and before its own
    // decision starts.
    q::Messages::setObserver([&](const q::MessageRecord& m) {
        if (m.text != "确认同意这个工资单？")
            return;
        q::approval::AgreeingAsker asker;
        // A second connection, as another user's program would have, so the decision is already
        // stored when this window tries its own.
        q::approval::ApprovalStepEngine other(otherUser(), q::payroll::paysheet::paySheetApprovalFlow(),
                                              {"李主管", "DA", "审核部", "A1"}, asker);
        EXPECT_EQ(other.decide({step, number}, false, "退回重做").outcome, q::approval::Outcome::Rejected);
    });
    answerNext(MsgAnswer::Yes);
    click("Command1");
    EXPECT_EQ(q::Messages::lastText(), q::approval::kAlreadyDecided);
    EXPECT_EQ(trailOf(number), "1/A1/-");
    EXPECT_EQ(stateOf(number), "rejected");
    // Column 4 holds the result; it shows the other approver's disagreement and not this window's
    // attempt.
    EXPECT_EQ(grid("MSFlexGrid2")->textMatrix(1, 4), "不同意") << "the trail read again";
}

TEST_F(PayApprovalWindowTest, TheBatchAgreesToTheTickedSheetsOneAtATime)
{
    const QString first = sheet(1), second = sheet(2), untouched = sheet(3);
    auto* win = window();
    // With no interval each step of the batch runs as soon as events are processed.
    ctl<QTimer>(win, "Timer1")->setInterval(0);
    list();
    // Nothing ticked.
    answerNext(MsgAnswer::No);  // no comparison
    answerNext(MsgAnswer::Yes); // go on
    // Both questions are asked before the batch looks for ticks, so an empty batch needs two
    // answers as well.
    click("Command4");
    runBatch(win);
    EXPECT_EQ(q::Messages::lastText(), q::approval::kBatchNothingTicked);

    tick(first);
    tick(second);
    answerNext(MsgAnswer::No);
    answerNext(MsgAnswer::Yes);
    click("Command4");
    // The press only starts the batch; the sheets are decided later, in the timer's calls.
    EXPECT_TRUE(win->batchRunning());
    runBatch(win);
    EXPECT_EQ(q::Messages::lastText(), q::approval::kBatchDone);
    for (const QString& n : {first, second})
        EXPECT_EQ(trailOf(n), "1/A1/+,2/A2/o") << n.toStdString();
    // The batch writes 同意 as the opinion, unlike a single agreement with an empty box, which
    // leaves Null.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单审批 WHERE 审批意见 = '同意'"), 2);
    EXPECT_EQ(trailOf(untouched), "1/A1/o");
    EXPECT_EQ(sheetsInTree(), "D1:" + untouched) << "the tree listed again";
    EXPECT_TRUE(ctl<QWidget>(win, "TreeView2")->isEnabled());
    // An empty tag means the next press offers the comparison again.
    EXPECT_EQ(ctl<QPushButton>(win, "Command4")->property("tag").toString(), "");
}

TEST_F(PayApprovalWindowTest, TheBatchNamesEachSheetItCouldNotAgreeToAndWhy)
{
    const QString first = sheet(1), second = sheet(2), third = sheet(3);
    auto* win = window();
    ctl<QTimer>(win, "Timer1")->setInterval(0);
    list();
    tick(first);
    tick(second);
    tick(third);
    // Between the listing and the batch, another approver at the post decides two of them.
    q::approval::AgreeingAsker asker;
    // The decisions fall before the batch starts, not during it, so the test's own connection will
    // do.
    q::approval::ApprovalStepEngine other(db(), q::payroll::paysheet::paySheetApprovalFlow(), {"李主管", "DA", "审核部", "A1"},
                                          asker);
    // The window is not listed again, so both sheets stay ticked in its tree although their steps
    // are closed. The first and the last are taken, so the agreement to the second shows that a
    // refusal does not stop the batch.
    for (const QString& n : {first, third})
        ASSERT_TRUE(other.decide({openStep(n), n}, false, "不同意").done());
    answerNext(MsgAnswer::No);
    answerNext(MsgAnswer::Yes);
    click("Command4");
    runBatch(win);
    // One closing message: the usual text, the count, then a line per refused sheet in the order
    // of the tree.
    const QString told = q::approval::kBatchDone + "\n以下2张工资单没有审批同意：\n" + first + "：" +
                         q::approval::kAlreadyDecided + "\n" + third + "：" + q::approval::kAlreadyDecided;
    EXPECT_TRUE(messageTexts().contains(told)) << messageTexts().join(" | ").toStdString();
    // The list is searched for a whole message, so the longer text above does not count as a
    // match.
    EXPECT_FALSE(messageTexts().contains(q::approval::kBatchDone)) << "never done without a word";
    EXPECT_EQ(trailOf(second), "1/A1/+,2/A2/o");
    EXPECT_EQ(q::payroll::batchEndMessage(q::approval::kBatchDone, {}), q::approval::kBatchDone)
        << "all agreed: the message as before";
}

TEST_F(PayApprovalWindowTest, TheBatchOffersTheComparisonWindowFirst)
{
    const QString number = sheet(1);
    auto* win = window();
    ctl<QTimer>(win, "Timer1")->setInterval(0);
    list();
    tick(number);
    // Whether the comparison window is registered depends on the program the test is linked into.
    // Without it a Yes only reports that the function is not offered, and registering one here
    // lets the rest run either way.
    if (!q::WindowRegistry::instance().has(q::ids::frm工资福利变动比较)) {
        answerNext(MsgAnswer::Yes);
        click("Command4");
        EXPECT_EQ(q::Messages::lastText(), "该功能尚未提供");
        // A stand-in for the comparison window.
        q::WindowRegistry::instance().add(q::ids::frm工资福利变动比较,
                                          [] { return new q::MdiChild(q::ids::frm工资福利变动比较); });
    }
    answerNext(MsgAnswer::Yes);
    click("Command4");
    q::MdiChild* compare = q::WindowRegistry::instance().find(q::ids::frm工资福利变动比较);
    ASSERT_NE(compare, nullptr);
    // The tag tells the comparison window that the batch opened it.
    EXPECT_EQ(compare->tag(), "批量审批调用");
    EXPECT_EQ(trailOf(number), "1/A1/o") << "nothing approved by this press";
    // Its 退出 hands the marker back: the next press goes straight to the batch.
    ctl<QPushButton>(win, "Command4")->setProperty("tag", q::payroll::kBatchCalledBack);
    compare->unload();
    // One answer is enough now: the marker on the button skips the question about the comparison,
    // so this Yes starts the batch.
    answerNext(MsgAnswer::Yes);
    click("Command4");
    runBatch(win);
    EXPECT_EQ(trailOf(number), "1/A1/+,2/A2/o");
}

// The pay-sheet window's trail panel shows every step of the chosen sheet.
TEST_F(PayApprovalWindowTest, ThePaySheetWindowShowsTheSheetsTrail)
{
    const QString number = sheet(1);
    q::approval::AgreeingAsker asker;
    q::approval::ApprovalStepEngine a1(db(), q::payroll::paysheet::paySheetApprovalFlow(), {"张主管", "DA", "审核部", "A1"},
                                       asker);
    ASSERT_TRUE(a1.decide({openStep(number), number}, true, "同意发放").done());
    // The pay-sheet window is the handler's, so the login changes from the approver to OE at P1 of
    // D1.
    qt_test::payHandler(db(), "T1", "D1", "P1", "OE", QDate(2020, 1, 1));
    q::login().OperatorDeptCode = "D1";
    q::login().OperatorPostCode = "P1";
    q::login().OperatorNo = "OE"; // the handler row names him
    auto* win = open<q::payroll::frm工资单>();
    win->resize(1280, 800);
    // Qualified, because the fixture's own choose(), which picks a sheet in the approval tree,
    // hides the helper for combo boxes.
    qt_test::choose(ctl<QComboBox>(win, "Combo1"), "T1 月薪");
    QLineEdit* day = ctl<QLineEdit>(win, "Text1_2"); // the pay day typed, taken as the box is left
    day->selectAll();
    QTest::keyClicks(day, "01");
    QTest::keyClick(day, Qt::Key_Return);
    // This window's tree is TreeView1; tree() and choose() look for TreeView2.
    clickNode(ctl<q::KeyedTree>(win, "TreeView1"), "G" + number);
    EXPECT_EQ(caption("Command3"), "审批情况");
    click("Command3");
    EXPECT_TRUE(ctl<QWidget>(win, "Picture7")->isVisible());
    q::FlexGrid* trail = grid("MSFlexGrid2");
    ASSERT_EQ(trail->rows(), 3);
    // The decision time cannot be known beforehand, so that column is compared with itself and
    // checked for content on its own below.
    EXPECT_EQ(trail->rowTexts(1).mid(0, 5),
              (QStringList{"1", "审核部 主管 张主管", trail->textMatrix(1, 2), "同意发放", "同意"}));
    EXPECT_FALSE(trail->textMatrix(1, 2).isEmpty());
    EXPECT_EQ(trail->rowTexts(2).mid(0, 5), (QStringList{"2", "审核部 经理 王经理", "", "", ""}));
    EXPECT_EQ(trail->rowHeight(1), trail->defaultRowHeight()) << "a short opinion keeps the row's height";

    // An opinion of three lines makes its row three and a half lines high.
    sql("UPDATE 工资单审批 SET 审批意见 = ? WHERE 审批环节 = 1", {QStringLiteral("同意\r\n发放\r\n无误")});
    // Choosing the sheet again reads its trail anew, with the changed opinion.
    clickNode(ctl<q::KeyedTree>(win, "TreeView1"), "G" + number);
    const int line = QFontMetrics(trail->font()).height();
    // Row heights are kept in twips and font heights in pixels. With a line of 16 pixels the row
    // should be about 56 high; the tolerance takes up rounding.
    EXPECT_NEAR(q::twipsToPx(trail->rowHeight(1)), 3.5 * line, 2);
}

} // namespace

TEST_F(PayApprovalWindowTest, TickingADepartmentTicksItsSheetsAndSelectAllTicksEverySheet)
{
    // D3 lies under D1, which gives the tree a second level of departments.
    qt_test::addDepartment(db(), {"D3", "车间", "D1"});
    sql("INSERT INTO 工资单类型 (类型编号, 类型名称, 部门编号) VALUES ('T3', '计件', 'D3')");
    sql("INSERT INTO 工资审批路径 (工资单类别编号, 审批环节序号, 部门代号, 岗位代号) VALUES ('T3', 1, 'DA', "
        "'A1')");
    const QString own = sheet(1);
    const QString workshop = sheet(2);
    // Moving the submitted sheet to T3 changes the department it is listed under. Its open step is
    // already stored for A1, so it still waits at this approver.
    sql("UPDATE 工资单 SET 工资单类别编号 = 'T3' WHERE 工资单编号 = ?", {workshop});
    window();
    list();
    ASSERT_EQ(tree()->parentKey("G" + workshop), "$D3");
    // The tick passes to the direct children of D1, its own sheet and D3. The tick D3 receives
    // this way is not passed on to the sheet below it.
    tree()->node("$D1")->setCheckState(0, Qt::Checked);
    EXPECT_EQ(tree()->node("G" + own)->checkState(0), Qt::Checked);
    EXPECT_EQ(tree()->node("$D3")->checkState(0), Qt::Checked);
    EXPECT_EQ(tree()->node("G" + workshop)->checkState(0), Qt::Unchecked) << "only the direct children";

    check("Check3")->click(); // 全选
    EXPECT_EQ(tree()->node("G" + workshop)->checkState(0), Qt::Checked);
    // Selecting all leaves a department without sheets unticked.
    EXPECT_EQ(tree()->node("$D2")->checkState(0), Qt::Unchecked);
    check("Check3")->click();
    // Unticking all also clears the departments, including D1, which was ticked by hand before.
    for (const char* key : {"$D1", "$D3"})
        EXPECT_EQ(tree()->node(key)->checkState(0), Qt::Unchecked) << key;
    EXPECT_EQ(tree()->node("G" + own)->checkState(0), Qt::Unchecked);
}
