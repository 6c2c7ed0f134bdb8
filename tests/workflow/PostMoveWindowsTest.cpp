// The post entry and exit dialogs driven as a personnel clerk does.

#include "OrgUnits.h"
#include "PostMoveFixture.h"
#include "WindowDriver.h"

#include "LayoutCheck.h"
#include "core/LoginContext.h"
#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"
#include "workflow/postmoves/PostEntryWindow.h"
#include "workflow/postmoves/PostExitWindow.h"
#include "workflow/postmoves/StaffMovementWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>

using namespace q;
using namespace q::workflow;
using namespace qt_test;

namespace {

// Opens the post entry, post exit and staff movement windows, works them through their named
// controls, and checks the messages shown and the rows left in the database. The fixture logs in
// operator OP1 of D1 and keeps the window under test in w; the opening helpers first delete a
// window still open, then load and show a new one. As a window unloads, its "moved" property is
// copied into the fixture, because the window itself is gone once closed. A null w therefore means
// that the window closed, and moved tells whether it did its work.
class PostMoveWindows : public PostMoveTest
{
protected:
    void SetUp() override
    {
        PostMoveTest::SetUp();
        // With D1 as the operator's department, D2 and its posts are refused until a test inserts
        // a 人事 row for D1 into 专项审核权限表.
        login().OperatorNo = QStringLiteral("OP1");
        login().OperatorDeptCode = QStringLiteral("D1");
    }
    void TearDown() override
    {
        // w is null when the window closed itself. One still open is disconnected first, so that
        // no handler of its signals runs during its deletion, and it goes before the base fixture
        // is torn down.
        if (w) {
            w->disconnect();
            delete w.data();
        }
        PostMoveTest::TearDown();
    }
    void reset()
    {
        if (w)
            delete w.data();
    }
    // The window's "moved" as it closes (a closed window is gone).
    void watchClose(MdiChild* win)
    {
        // Cleared for each window, so a success of an earlier one is not read as this one's.
        moved = false;
        // The window is both sender and context, so the connection ends with it; the property is
        // read while the window still exists.
        QObject::connect(win, &MdiChild::unloaded, win,
                         [this, win] { moved = win->property("moved").toBool(); });
    }
    // Opens the entry window for one employee. The listed post travels as the window's tag and the
    // employee as a property, both set before shown() loads the window; an empty post means that
    // no current post was picked.
    MdiChild* entry(const QString& staff, const QString& listedPost)
    {
        reset();
        auto* win = new frm员工入岗;
        w = win;
        watchClose(win);
        win->setTag(listedPost);
        win->setProperty("EntryStaffNo", staff);
        return shown(win);
    }
    // Opens the exit window with its fields filled as "E1 员工E1" and "101 职员"; the bare post number
    // goes into the tag of txtLG. All of it is set before the window loads.
    MdiChild* exitFor(const QString& staff, const QString& post)
    {
        reset();
        auto* win = new frm员工离岗;
        w = win;
        watchClose(win);
        ctl<QLineEdit>(win, "txtName")->setText(staff + " 员工" + staff);
        ctl<QLineEdit>(win, "txtLG")->setText(post + " 职员");
        ctl<QLineEdit>(win, "txtLG")->setProperty("tag", post);
        return shown(win);
    }
    MdiChild* shown(MdiChild* win)
    {
        // Loading comes before showing, and pending events are processed so that a test meets a
        // settled window.
        win->ensureLoaded();
        win->show();
        QApplication::processEvents();
        return win;
    }
    void chooseDepartment(const QString& code)
    {
        press(w.data(), "comOK");
        clickNode(ctl<KeyedTree>(w.data(), "TreeView1"), "$" + code);
        QApplication::processEvents();
    }
    QListWidget* list() { return ctl<QListWidget>(w.data(), "List1"); }
    // Finds the row by the bracketed number at its end, such as "[201]" in "主要 二车间 职员 [201]". With
    // no match the current row stays as it was.
    void select(const QString& post)
    {
        for (int i = 0; i < list()->count(); ++i)
            if (list()->item(i)->text().endsWith("[" + post + "]"))
                list()->setCurrentRow(i);
    }
    // Becomes null by itself when the window is destroyed, so neither reset() nor TearDown()
    // deletes a window twice.
    QPointer<MdiChild> w;
    bool moved = false;
};

} // namespace

TEST_F(PostMoveWindows, EntryOffersOnlyTheOperatorsBranchAndPlacesTheEmployee)
{
    MdiChild* win = entry("E1", {});
    EXPECT_EQ(layoutFaults(win).join("\n").toStdString(), "");
    EXPECT_EQ(ctl<QLineEdit>(win, "txtNumber")->text(), "E1 员工E1");
    EXPECT_FALSE(ctl<QWidget>(win, "Option2")->isEnabled());
    EXPECT_FALSE(ctl<QWidget>(win, "Command3")->isEnabled());

    chooseDepartment("D2"); // not his department
    EXPECT_EQ(messageTexts(), QStringList{workflow::kNotYourDepartment});
    // The refused department leaves the post list empty, and saving still asks for a department.
    EXPECT_EQ(ctl<QComboBox>(win, "Combo1")->count(), 0);
    press(win, "cmdSave");
    EXPECT_EQ(messageTexts().last(), "请选择新岗位的部门!");

    chooseDepartment("D1");
    auto* posts = ctl<QComboBox>(win, "Combo1");
    ASSERT_EQ(posts->count(), 2);
    EXPECT_EQ(posts->itemText(0), "职员(职责)");
    choose(posts, 0);
    press(win, "cmdSave");
    EXPECT_EQ(messageTexts().last(), "员工入岗/调岗处理成功，请核对！");
    EXPECT_TRUE(moved);
    // The window closed itself after the save, so win must not be used from here on; the remaining
    // checks read the database only.
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(mainPosts().first(), "E1 101");
    EXPECT_EQ(holders(), QStringList{"101 E1"});
}

// Moving the main post answered "not the main post" writes nothing; after the main post is
// handed to the part-time post, the same move transfers a part-time post to a new main post.
TEST_F(PostMoveWindows, TransferOfTheMainPostAsksForANewMainPostFirst)
{
    // This right lets the operator of D1 choose D2 below.
    sql("INSERT INTO 专项审核权限表 (类型, 部门代号) VALUES ('人事', 'D1')");
    holds("101", true);
    holds("201", false, false);
    MdiChild* win = entry("E1", "101");
    EXPECT_EQ(ctl<QLabel>(win, "Label3")->text(), "当前岗位：职员 [101] ");
    chooseDepartment("D2");
    // E1 already holds 201, so 202 comes first in the list; in the next test 201 is free and 202
    // has index 1.
    choose(ctl<QComboBox>(win, "Combo1"), 0); // 202
    const QStringList before = snapshot();
    // The answer is queued before the press, because the question comes up while the press is
    // being handled.
    answerNext(MsgAnswer::No);
    press(win, "cmdSave");
    EXPECT_EQ(messageTexts().last(), "请在员工本兼职岗位列表中选择调任后的新主要岗位，并进行主要岗位调整");
    EXPECT_EQ(snapshot(), before);

    // Command4 makes the selected post the main one, so 201 takes the mark from 101 and moves to
    // the top of the list.
    select("201");
    press(win, "Command4");
    EXPECT_EQ(mainPosts().first(), "E1 201");
    EXPECT_EQ(list()->item(0)->text(), "主要 二车间 职员 [201]");

    answerNext(MsgAnswer::Yes);
    press(win, "cmdSave");
    EXPECT_EQ(messageTexts().last(), "员工入岗/调岗处理成功，请核对！");
    // 101 ends today as a part-time post, since its main mark had gone to 201. The transfer then
    // gives the mark to 202, which leaves 201 open but part-time.
    EXPECT_EQ(
        holdingRows(),
        (QStringList{"101 E1 兼 2026-01-01 " + q::isoDate(QDate::currentDate()) + " 调换岗位",
                     "201 E1 兼 2026-01-01 - -", "202 E1 主 " + q::isoDate(QDate::currentDate()) + " - -"}));
    EXPECT_EQ(mainPosts().first(), "E1 202");
}

// A transfer onto a post whose category no attendance type of its department covers is made,
// and the clerk is told that the new post has no attendance yet.
TEST_F(PostMoveWindows, ATransferOntoAPostNoAttendanceTypeCoversTellsTheClerk)
{
    sql("INSERT INTO 专项审核权限表 (类型, 部门代号) VALUES ('人事', 'D1')");
    qt_test::editPost(db(), "202", [](auto& in, auto&) { in.categoryCode = QStringLiteral("10"); });
    holds("101", true, false);
    MdiChild* win = entry("E1", "101");
    chooseDepartment("D2");
    auto* posts = ctl<QComboBox>(win, "Combo1");
    ASSERT_EQ(posts->count(), 2);
    choose(posts, 1); // 202
    press(win, "cmdSave");
    // The notice comes before the success message, so the last two messages are compared in order.
    EXPECT_EQ(messageTexts().mid(messageTexts().size() - 2),
              (QStringList{workflow::kNoAttendanceTypeNotice, "员工入岗/调岗处理成功，请核对！"}));
    EXPECT_EQ(mainPosts().first(), "E1 202");
    // No attendance row is open at all, neither for the post left nor for 202.
    EXPECT_EQ(lines("SELECT 岗位编号 FROM 员工考勤部门设置 WHERE 终止日期 IS NULL"), QStringList());
}

TEST_F(PostMoveWindows, CostSplitSharesAreTypedCellByCellAndSavedWhenTheyMake100)
{
    holds("101", true, false);
    holds("201", false, false);
    holds("202", false, false);
    MdiChild* win = entry("E1", "101");
    press(win, "Command3");
    auto* g = ctl<FlexGrid>(win, "MSFlexGrid1");
    // A heading row and one row for each of the three posts held.
    ASSERT_EQ(g->rows(), 4);
    EXPECT_EQ(g->rowTexts(1).mid(1, 3), (QStringList{"D1 一车间", "101 职员", "主职"}));
    auto* editor = ctl<QLineEdit>(win, "Text1");
    Q_EMIT g->cellClicked(1, 1);
    ASSERT_TRUE(editor->isVisible());
    // One click opens the editor, and Return carries it to the next row, so three shares are typed
    // without another click; after the last row it hides. 33.4 + 33.3 + 33.3 makes exactly 100,
    // where three times 33.3 would stop at 99.9.
    for (const char* share : {"33.4", "33.3", "33.3"}) {
        editor->selectAll();
        QTest::keyClicks(editor, share);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(ctl<QLabel>(win, "Label1_9")->text(), "比例合计：100");
    press(win, "Command1");
    // A successful save shows no message, so the stored lines are the proof of it.
    EXPECT_EQ(messageTexts(), QStringList());
    EXPECT_EQ(lines("SELECT l.岗位编号 FROM 人事费用分摊明细表 l ORDER BY l.ID"),
              (QStringList{"101", "201", "202"}));
}

TEST_F(PostMoveWindows, ExitRefusesTheMainPostAndLeavesAPartTimePost)
{
    holds("101", true, false);
    // The second post matters: 101 is refused as the main post while 102 is held too. In the next
    // test 101 is the only post, and its exit gets as far as writing.
    holds("102", false, false);
    MdiChild* win = exitFor("E1", "101");
    EXPECT_EQ(layoutFaults(win).join("\n").toStdString(), "");
    EXPECT_TRUE(ctl<QWidget>(win, "Command1")->isEnabled());
    press(win, "comSave");
    EXPECT_EQ(messageTexts().last(), "离岗原因必须填写!");
    ctl<QPlainTextEdit>(win, "txtMeno")->setPlainText("调动");
    press(win, "comSave");
    EXPECT_EQ(messageTexts().last(), workflow::kMainPostCannotLeave);

    // The refused window is still open; exitFor() deletes it before opening this one.
    win = exitFor("E1", "102");
    ctl<QPlainTextEdit>(win, "txtMeno")->setPlainText("支援结束");
    press(win, "comSave");
    EXPECT_EQ(messageTexts().last(), "对102 职员员工离岗成功!");
    EXPECT_TRUE(moved);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(holders(), QStringList{"101 E1"});
}

// The post-change log cannot be written: the exit, one transaction, leaves nothing; the clerk
// reads the failure and then that the post was not handled, and the window stays open.
TEST_F(PostMoveWindows, AFailingExitIsToldAsNotHandledAndLeavesThePostHeld)
{
    holds("101", true, false);
    MdiChild* win = exitFor("E1", "101");
    ctl<QPlainTextEdit>(win, "txtMeno")->setPlainText("合同到期");
    const QStringList before = snapshot();
    // The failure is set up after the snapshot and just before the save, so it strikes the exit
    // and nothing before it.
    failWritesOf("员工岗位调动信息", "工号", "E1");
    // Counts the messages shown so far, so that only those of this press are compared.
    const qsizetype shownBefore = messageTexts().size();
    press(win, "comSave");
    const QStringList told = messageTexts().mid(shownBefore);
    ASSERT_EQ(told.size(), 2) << told.join(" | ").toStdString();
    EXPECT_TRUE(told[0].startsWith("错误号：")) << told[0].toStdString();
    EXPECT_EQ(told[1], workflow::kPostHandlingFailed);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(w.isNull());
    EXPECT_FALSE(moved);
}

TEST_F(PostMoveWindows, ExitOfAPostOutsideTheOperatorsBranchIsRefused)
{
    holds("201", true, false);
    MdiChild* win = exitFor("E1", "201");
    // The reason is filled in, so the refusal can only come from the department.
    ctl<QPlainTextEdit>(win, "txtMeno")->setPlainText("调动");
    const QStringList before = snapshot();
    press(win, "comSave");
    EXPECT_EQ(messageTexts().last(), workflow::kNotYourDepartment);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PostMoveWindows, ReportPersonnelViewCountsTheTickedDepartments)
{
    sql("INSERT INTO 专项审核权限表 (类型, 部门代号) VALUES ('人事', 'D1')");
    period("101", "E1", true, QDate(QDate::currentDate().year(), 1, 1));
    reset();
    auto* win = new Frm员工变动情况;
    w = win;
    win->resize(1100, 700);
    shown(win);
    EXPECT_EQ(layoutFaults(win).join("\n").toStdString(), "");
    // With the 人事 right the window opens with tag "1"; the next test has no such right and gets
    // "0".
    EXPECT_EQ(win->tag(), "1");
    press(win, "Command1");
    EXPECT_EQ(messageTexts().last(), "请选择部门");
    auto* tree = ctl<KeyedTree>(win, "TreeView1");
    tree->node("$D1")->setCheckState(0, Qt::Checked);
    press(win, "Command1");
    auto* g = ctl<FlexGrid>(win, "MSFlexGrid1");
    ASSERT_EQ(g->rows(), 2);
    EXPECT_EQ(g->rowTexts(1), (QStringList{"1", "一车间", "10", "1", "1", "", "1", "D1"}));
    // A click in a department's row fills the second grid with its newcomers; E1 is one, his
    // holding having begun on 1 January of this year.
    Q_EMIT g->cellClicked(1, 1);
    auto* newcomers = ctl<FlexGrid>(win, "MSFlexGrid2");
    ASSERT_EQ(newcomers->rows(), 2);
    EXPECT_EQ(newcomers->textMatrix(1, 2), "E1");
}

TEST_F(PostMoveWindows, ReportDepartmentViewReportsOnlyTheOperatorsBranch)
{
    reset();
    auto* win = new Frm员工变动情况;
    w = win;
    win->resize(1100, 700);
    shown(win);
    EXPECT_EQ(win->tag(), "0");
    auto* tree = ctl<KeyedTree>(win, "TreeView2");
    clickNode(tree, "$D2");
    EXPECT_EQ(messageTexts().last(), "不属于您的部门，无法显示相关人员信息");
    // The refused department leaves the report button disabled; choosing D1 afterwards makes it
    // usable.
    EXPECT_FALSE(ctl<QWidget>(win, "Command1")->isEnabled());
    clickNode(tree, "$D1");
    press(win, "Command1");
    EXPECT_EQ(ctl<FlexGrid>(win, "MSFlexGrid1")->rows(), 2);
}
