/*
 * Drives the approval window through its own widgets, found by object name, with real rows in the
 * test database behind it. The fixture prepares one waiting sheet and logs in at the post that
 * must decide it. A test then adds its own rows, calls open(), usually openSheet(), and presses
 * buttons or clicks cells. Results are read back from grid text, widget geometry, the messages
 * raised and the stored approval rows. Rows the window is to show go in before open(), and the
 * answer to a question is queued before the press that asks it.
 */
#include "ApprovalFixture.h"
#include "WindowDriver.h"

#include "LayoutCheck.h"
#include "attendance/approval/SheetApprovalWindow.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidgetItem>
#include <memory>

using namespace q;
using namespace qt_test;

namespace {

// Sheet 00000001 waits at path step 1 (D2 A1), the operator's post; path step 2 follows.
class SheetApprovalWindowTest : public ApprovalTest
{
protected:
    // ID of the waiting row in 考勤表审批 for path step 1; tests use it to read that decision or to
    // change it behind the window.
    qint64 step = 0;
    void SetUp() override
    {
        ApprovalTest::SetUp();
        path(1, "A1");
        path(2, "A2");
        step = waitingStep(1, "D2", "A1");
        loginAs("D2", "A1");
        q::login().OperatorName = QStringLiteral("李审批");
        // There is no WHERE, so every sheet in the table moves to the current month. Tests that
        // add day results date them from the first of this month, and those dates must fall in the
        // sheet's month.
        sql("UPDATE 考勤表 SET 考勤年月 = ?", {QDate::currentDate().toString("yyyyMM")});
    }
    void TearDown() override
    {
        // The window goes first, while what the base fixture set up still stands; the base
        // teardown must not run under a live window.
        w.reset();
        ApprovalTest::TearDown();
    }
    void open()
    {
        w = std::make_unique<frm考勤表审批>();
        w->ensureLoaded();
        // A fixed size gives the geometry and layout checks the same room on each run; the events
        // processed after show() let the layout settle before a position is read.
        w->resize(1500, 900);
        w->show();
        QApplication::processEvents();
    }
    KeyedTree* tree() { return ctl<KeyedTree>(w.get(), "TreeView1"); }
    FlexGrid* grid(const char* name) { return ctl<FlexGrid>(w.get(), name); }
    QPushButton* button(const char* name) { return ctl<QPushButton>(w.get(), name); }
    // The tree key is "B" and the plain number without leading zeros, so sheet 1 is "B1".
    QString sheetKey() const { return QStringLiteral("B") + QString::number(sheet); }
    void openSheet()
    {
        // Emitting the signal runs the connected slots without a mouse event, so the node need not
        // be scrolled into view first.
        Q_EMIT tree()->nodeClicked(sheetKey());
        QApplication::processEvents();
    }
    // Null until open() runs; the lookup helpers above pass it on, so they are called after
    // open().
    std::unique_ptr<frm考勤表审批> w;
};

} // namespace

TEST_F(SheetApprovalWindowTest, AWaitingSheetOpensReadOnlyWithItsTrail)
{
    open();
    EXPECT_EQ(tree()->childKeys("DSP"), QStringList{sheetKey()});
    EXPECT_FALSE(button("Command1")->isEnabled());
    openSheet();
    auto* g = grid("MSFlexGrid1");
    // Two heading rows, then E1 in row 2 and E2 in row 3.
    ASSERT_EQ(g->rows(), 4);
    EXPECT_EQ(g->textMatrix(2, 3), "E1");
    EXPECT_EQ(g->textMatrix(2, 10), "8"); // item 01
    EXPECT_EQ(g->textMatrix(2, 11), "");  // item 02, not on the sheet
    EXPECT_EQ(grid("MSFlexGrid3")->rows(), 2);
    EXPECT_TRUE(button("Command1")->isEnabled());
    press(w.get(), "Command7");
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Picture9")->isVisible());
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
}

TEST_F(SheetApprovalWindowTest, AgreementRoutesTheSheetAndItMovesToTheDecidedList)
{
    open();
    openSheet();
    press(w.get(), "Command7");
    // One answer serves both messages: the Yes goes to the question, and the notice that follows
    // needs none queued.
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command1");
    EXPECT_EQ(messageTexts(), (QStringList{attendance::kAgreeQuestion, attendance::kAgreedNextStep}));
    EXPECT_FALSE(tree()->contains(sheetKey()));
    // Just the two heading rows are left once the decided sheet is cleared.
    EXPECT_EQ(grid("MSFlexGrid1")->rows(), 2);
    EXPECT_FALSE(button("Command1")->isEnabled());
    // Agreeing to step 1 must have created the row for step 2, still undecided.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表审批 WHERE 审批环节序号 = 2 AND 审批日期 IS NULL"), 1);

    auto* years = ctl<QListWidget>(w.get(), "List1");
    press(w.get(), "Command3");
    years->setCurrentRow(0);
    // setCurrentRow() does not emit itemClicked, so the click is signalled by hand.
    Q_EMIT years->itemClicked(years->item(0));
    EXPECT_EQ(tree()->childKeys("YSP"), QStringList{sheetKey()});
}

TEST_F(SheetApprovalWindowTest, TheLastAgreementSaysTheSheetIsApproved)
{
    // With step 2 gone before the decision, step 1 is the last on the path and agreeing approves
    // the whole sheet.
    sql("DELETE FROM 考勤表审批路径设置 WHERE 序号 = 2");
    open();
    openSheet();
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command1");
    EXPECT_EQ(messageTexts(), (QStringList{attendance::kAgreeQuestion, attendance::kAgreedApproved}));
    EXPECT_EQ(approved().toInt(), 1);
}

TEST_F(SheetApprovalWindowTest, DisagreementNeedsAnOpinionAndTwoYeses)
{
    open();
    openSheet();
    press(w.get(), "Command7");
    // The first question is answered Yes, but the empty opinion stops the rejection, so the step
    // keeps its null date.
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command2");
    EXPECT_EQ(messageTexts(), (QStringList{attendance::kRejectQuestion, attendance::kOpinionNeeded}));
    EXPECT_TRUE(value("SELECT 审批日期 FROM 考勤表审批 WHERE ID = ?", {step}).isNull());

    ctl<QPlainTextEdit>(w.get(), "Text1")->setPlainText("天数不对");
    answerNext(MsgAnswer::Yes);
    // Yes and then No: a refusal at the second question must also leave the step undecided.
    answerNext(MsgAnswer::No);
    press(w.get(), "Command2");
    EXPECT_TRUE(value("SELECT 审批日期 FROM 考勤表审批 WHERE ID = ?", {step}).isNull());

    // The opinion is not typed again; the text entered before the abandoned attempt must still be
    // there to be stored.
    answerNext(MsgAnswer::Yes);
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command2");
    EXPECT_EQ(approved().toInt(), 0);
    EXPECT_EQ(value("SELECT 审批意见 FROM 考勤表审批 WHERE ID = ?", {step}).toString(), "天数不对");
}

TEST_F(SheetApprovalWindowTest, ASecondApproverOfThePostIsToldTheStepIsDecided)
{
    open();
    openSheet();
    // Decides the step in the database while the window still shows it as waiting. No answer is
    // queued below, because the press must report this before it asks anything.
    sql("UPDATE 考勤表审批 SET 审批日期 = ?, 同意 = 1 WHERE ID = ?", {QDate::currentDate(), step});
    press(w.get(), "Command7");
    press(w.get(), "Command1");
    EXPECT_EQ(messageTexts(), QStringList{attendance::kAlreadyDecided});
}

TEST_F(SheetApprovalWindowTest, AnItemTotalAndADayOpenWhatLiesBehindThem)
{
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // Item 01 gets 3 on day one and 5 on day two. The 2 booked under 99 on day one belongs to
    // another item, so the drill-down reads 3, 5 and a subtotal of 8.
    const qint64 r1 = result("E1", first, 2);
    dayItem(r1, "01", 3);
    dayItem(r1, "99", 2, "V-1");
    dayItem(result("E1", first.addDays(1)), "01", 5);
    sql("INSERT INTO 员工调休单 (调休单编号, 工号, 日期, 加班数量) VALUES ('V-1', 'E1', ?, ?)",
        {first.toString("yyyyMMdd"), qt_test::decv(2)});
    open();
    openSheet();

    clickCell(grid("MSFlexGrid1"), 2, 10);
    EXPECT_EQ(column(grid("MSFlexGrid5"), 4), (QStringList{"3", "5", "8"}));
    EXPECT_EQ(grid("MSFlexGrid5")->textMatrix(3, 1), "小计");

    press(w.get(), "Command4");
    auto* match = grid("MSFlexGrid2");
    ASSERT_EQ(match->rows(), 3);
    // The match view has one heading row, and day 1 stands in column 5, so day d is in column 4 +
    // d.
    EXPECT_EQ(match->textMatrix(0, 5), "01");
    EXPECT_EQ(match->cellBackColor(1, 5), QColor(128, 255, 128));
    clickCell(match, 1, 5);
    auto* items = grid("MSFlexGrid6");
    EXPECT_EQ(column(items, 1), (QStringList{"01 事假", "99 签发调休单"}));
    EXPECT_FALSE(button("Label7_2")->isEnabled());
    // Row 2 is the item booked with voucher V-1; choosing it turns the disabled button into the
    // one that shows the voucher, whose quantity is 2.
    clickCell(items, 2, 1);
    EXPECT_EQ(button("Label7_2")->text(), "查看调休单");
    press(w.get(), "Label7_2");
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label8_15")->text(), "2");
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
}

TEST_F(SheetApprovalWindowTest, TheClickedSheetCellAndDayCellAreFramed)
{
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    {
        // A day matched with three punches.
        q::attendance::EmployeeDay d;
        d.dayText = first.toString(QStringLiteral("yyyyMMdd"));
        d.dayState = 3;
        d.punchCount = 3;
        const QString staff = QStringLiteral("E1");
        Transaction t(db());
        // storeDays takes the addresses of the staff number and the day, which is why both are
        // named locals that outlive the call.
        q::attendance::storeDays(db(), group, {{&staff, &d}});
        t.commit();
    }
    open();
    openSheet();
    auto* sheetGrid = grid("MSFlexGrid1");
    auto* box = ctl<QWidget>(w.get(), "Picture2");
    // visualRect() is relative to the grid's viewport, so the corner is mapped into the window's
    // coordinates before it is compared with a frame's geometry.
    const auto cellOnWindow = [this](FlexGrid* g, int r, int c) {
        const QRect cell = g->visualRect(g->model()->index(r, c));
        return QRect(g->viewport()->mapTo(w.get(), cell.topLeft()), cell.size());
    };

    clickCell(sheetGrid, 2, 10);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label11")->text(), "8");
    EXPECT_EQ(box->geometry(), cellOnWindow(sheetGrid, 2, 10));
    // A day-count or fixed column takes the frame away and leaves the drill-down box.
    clickCell(sheetGrid, 2, 8);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Picture4")->isVisible());

    press(w.get(), "Command4");
    auto* match = grid("MSFlexGrid2");
    auto* marker = ctl<QLabel>(w.get(), "Picture3");
    clickCell(match, 1, 5);
    ASSERT_TRUE(marker->isVisible());
    EXPECT_EQ(marker->geometry(), cellOnWindow(match, 1, 5));
    EXPECT_EQ(marker->text(), "3");
    // Closing the day panel leaves the marker; closing the view takes it away.
    press(w.get(), "Image1_1");
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Picture5")->isVisible());
    EXPECT_TRUE(marker->isVisible());
    // A second press of the same button closes the match view.
    press(w.get(), "Command4");
    EXPECT_FALSE(marker->isVisible());
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
}

// The employee of a clicked line is the sheet's, never a cell's text: with E1's staff number
// shown over E2's lines, a click on E2's item total drills into E2's days and marks E2 for the
// panes, and E2's day in the match view opens E2's day.
TEST_F(SheetApprovalWindowTest, TheClickedLinesEmployeeComesFromTheSheetNotFromItsCells)
{
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    dayItem(result("E1", first), "01", 3);
    dayItem(result("E2", first, 2), "01", 4);
    sql("INSERT INTO 员工调休单 (调休单编号, 工号, 日期, 加班数量) VALUES ('V-2', 'E2', ?, 2)",
        {first.toString("yyyyMMdd")});
    open();
    openSheet();
    auto* g = grid("MSFlexGrid1");
    ASSERT_EQ(g->textMatrix(3, 3), "E2");
    g->setTextMatrix(3, 3, "E1");
    clickCell(g, 3, 10);
    EXPECT_EQ(column(grid("MSFlexGrid5"), 4), (QStringList{"4", "4"}));
    press(w.get(), "Label7_3");
    EXPECT_EQ(column(grid("MSFlexGrid11"), 1), QStringList{"V-2"});

    press(w.get(), "Command4");
    auto* match = grid("MSFlexGrid2");
    ASSERT_EQ(match->textMatrix(2, 3), "E2");
    match->setTextMatrix(2, 3, "E1");
    // With a single heading row here, E2 is in row 2, not row 3 as on the sheet.
    clickCell(match, 2, 5);
    EXPECT_TRUE(ctl<QLabel>(w.get(), "Label1_10")->text().endsWith("E2 姓名E2"))
        << ctl<QLabel>(w.get(), "Label1_10")->text().toStdString();
    EXPECT_EQ(column(grid("MSFlexGrid6"), 2), QStringList{"4"});
}

// The day panel's title takes the day's colour; a plain day's is yellow.
TEST_F(SheetApprovalWindowTest, TheDayPanelsTitleTakesTheDaysColourOrYellow)
{
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    dayItem(result("E1", first, 2), "01", 3);
    open();
    openSheet();
    press(w.get(), "Command4");
    const struct
    {
        int col;
        // Column 5 is day 1, stored with state 2 and shown green; column 6 is day 2, which has no
        // stored result and so gets yellow.
        QColor title;
    } cases[] = {{5, QColor(128, 255, 128)}, {6, QColor(255, 255, 0)}};
    for (const auto& c : cases) {
        clickCell(grid("MSFlexGrid2"), 1, c.col);
        EXPECT_EQ(ctl<QLabel>(w.get(), "Label1_10")->palette().color(QPalette::Window), c.title) << c.col;
    }
}

TEST_F(SheetApprovalWindowTest, ALongSheetTextIsShownWholeInTheInbox)
{
    // Renamed before open(), so that the tree is filled with the long name.
    editDepartment(db(), "D1", [](auto& d) { d.name = QStringLiteral("第一生产制造事业部综合管理办公室下属质量检验与计量测试中心"); });
    open();
    QTreeWidgetItem* n = tree()->node(sheetKey());
    ASSERT_NE(n, nullptr);
    const int needed = tree()->fontMetrics().horizontalAdvance(n->text(0));
    EXPECT_GT(needed, tree()->viewport()->width()); // the case that cut it off at the edge
    // The column is as wide as the text, which the tree scrolls sideways to show.
    EXPECT_GE(tree()->visualItemRect(n).width(), needed);
    // A maximum above 0 means the scroll bar has somewhere to go, so the end of the text can be
    // reached.
    EXPECT_GT(tree()->horizontalScrollBar()->maximum(), 0);
}
