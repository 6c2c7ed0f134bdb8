/*
 * Drives two shift-planning windows through their controls and checks the effect twice, in the
 * widgets and in the database. Rows are put in first where a case needs them, the window is loaded
 * and shown, then buttons, tree nodes and grid cells are operated by their control names. A
 * message box is met in one of two ways: its text is read afterwards from messageTexts, or its
 * answer is queued with answerNext before the press that raises it. The last test leaves the data
 * alone and checks where the membership window is placed.
 */
#include "SchedFixture.h"
#include "WindowDriver.h"

#include "core/LoginContext.h"
#include "scheduling/Windows.h"
#include "scheduling/shifts/MembershipWindow.h"
#include "scheduling/shifts/TeamWindow.h"
#include "ui/MdiChild.h"
#include "ui/WindowIds.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

using namespace q;
using namespace q::scheduling;
using namespace qt_test;

namespace {

// The operator's department has to be known before a window is made: the team window shows it in
// Text9 as code, blank, name, here "D1 保安部".
class TeamWindowTest : public SchedTest
{
protected:
    void SetUp() override
    {
        SchedTest::SetUp();
        login().OperatorDeptCode = QStringLiteral("D1");
        login().OperatorDeptName = QStringLiteral("保安部");
    }
};

// Walks through one editing session in order: a category is added, a team is added under it, then
// the team is loaded again and renamed. Each stage relies on the rows and the tree nodes the one
// before it left behind.
TEST_F(TeamWindowTest, ACategoryAndATeamAreEnteredAndTheLoadedTeamKeepsItsCode)
{
    frm班组设置 w;
    w.ensureLoaded();
    w.show();
    EXPECT_EQ(ctl<QLineEdit>(&w, "Text9")->text(), QStringLiteral("D1 保安部"));
    press(&w, "Command7");
    type(ctl<QLineEdit>(&w, "Text1"), QStringLiteral("C1"));
    type(ctl<QLineEdit>(&w, "Text2"), QStringLiteral("秩序维护"));
    press(&w, "Command2");
    auto* tree = ctl<KeyedTree>(&w, "TreeView1");
    // Category nodes are keyed "P " plus the category code, team nodes "C " plus the team's
    // database ID, so a team's key is known only after its row is saved.
    ASSERT_TRUE(tree->contains(QStringLiteral("P C1")));

    // The category is selected first, so that Command1 opens the team editor (2) and the new team
    // belongs to C1.
    clickNode(tree, QStringLiteral("P C1"));
    press(&w, "Command1");
    EXPECT_EQ(w.activeEditor(), 2);
    type(ctl<QLineEdit>(&w, "Text4"), QStringLiteral("A"));
    type(ctl<QLineEdit>(&w, "Text5"), QStringLiteral("甲班"));
    type(ctl<QLineEdit>(&w, "Text6"), QStringLiteral("8"));
    // A fraction is refused with the integer message. Once 6 is typed the next press gets as far
    // as the missing colour, so the numbers are checked before the colour.
    type(ctl<QLineEdit>(&w, "Text7"), QStringLiteral("2.5"));
    press(&w, "Command2");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("请输入整数！"));
    type(ctl<QLineEdit>(&w, "Text7"), QStringLiteral("6"));
    press(&w, "Command2");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("请选择颜色！"));
    ctl<QRadioButton>(&w, "Option1_4")->click();
    press(&w, "Command2");
    // count returns the number in the query's single result, so it serves for reading an ID or a
    // colour as well as for COUNT(*).
    const int id = count(QStringLiteral("SELECT ID FROM 班组设置 WHERE 班组编号 = 'A'"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT 颜色 FROM 班组设置 WHERE ID = ?"), {id}), 0xFFFF00);
    EXPECT_TRUE(tree->contains(QStringLiteral("C %1").arg(id)));

    // Team B is a bystander in the same category: its name must survive the renaming of A, which
    // shows that the update is limited to the loaded row.
    team(QStringLiteral("B"), QStringLiteral("C1"), 0xFF);
    clickNode(tree, QStringLiteral("C %1").arg(id));
    // The code is locked once a team is loaded; the name stays open to change.
    EXPECT_TRUE(ctl<QLineEdit>(&w, "Text4")->isReadOnly());
    type(ctl<QLineEdit>(&w, "Text5"), QStringLiteral("新甲班"));
    press(&w, "Command2");
    EXPECT_EQ(text(QStringLiteral("SELECT 班组名称 FROM 班组设置 WHERE 班组编号 = 'A'")),
              QStringLiteral("新甲班"));
    EXPECT_EQ(text(QStringLiteral("SELECT 班组名称 FROM 班组设置 WHERE 班组编号 = 'B'")),
              QStringLiteral("B组"));
}

// Ending a team fills its 终止日期 and keeps the row. The node leaves the tree, while the count of
// ended teams becomes 1.
TEST_F(TeamWindowTest, EndingATeamAsksAndTakesItOffTheTree)
{
    category(QStringLiteral("C1"));
    const int a = team(QStringLiteral("A"), QStringLiteral("C1"), 0xFF);
    frm班组设置 w;
    w.ensureLoaded();
    w.show();
    auto* tree = ctl<KeyedTree>(&w, "TreeView1");
    clickNode(tree, QStringLiteral("C %1").arg(a));
    // The answer has to wait in the queue before the press, because the question is asked while
    // Command3 is being handled.
    answerNext(MsgAnswer::Yes);
    press(&w, "Command3");
    EXPECT_FALSE(tree->contains(QStringLiteral("C %1").arg(a)));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组设置 WHERE 终止日期 IS NOT NULL")), 1);
}

// Joining a team copies its duties to the member from the joining date on, and leaving takes back
// those after the leaving date. With duties on 10 and 20 June, joining on 1 June gives E1 two
// rows; leaving on 15 June removes the 20th and keeps the 10th.
TEST_F(TeamWindowTest, MembersJoinFromTheListAndLeaveOnTheChosenDate)
{
    category(QStringLiteral("C1"));
    const int a = team(QStringLiteral("A"), QStringLiteral("C1"), 0xFF);
    const int s = slot(QStringLiteral("C1"), QStringLiteral("08:00:00"), QStringLiteral("16:00:00"));
    employee(QStringLiteral("E1"), QStringLiteral("张三"));
    employee(QStringLiteral("E2"), QStringLiteral("李四"));
    duty(QStringLiteral("A"), s, QStringLiteral("20240610"));
    duty(QStringLiteral("A"), s, QStringLiteral("20240620"));

    frm班组人员设置 w;
    w.ensureLoaded();
    w.show();
    auto* list = ctl<QListWidget>(&w, "List1");
    // Neither employee belongs to a team yet, so both are offered in the list.
    ASSERT_EQ(list->count(), 2);
    press(&w, "Command6");
    doubleClickNode(ctl<KeyedTree>(&w, "TreeView2"), QStringLiteral("C %1").arg(a));
    auto* picker = ctl<QDateEdit>(&w, "DTPicker1");
    picker->setDate(QDate(2024, 6, 1));
    list->item(0)->setSelected(true);
    answerNext(MsgAnswer::Yes);
    press(&w, "Command1");
    EXPECT_EQ(list->count(), 1);
    auto* grid = ctl<FlexGrid>(&w, "MSFlexGrid1");
    // Row 0 is the heading, so two rows mean one member, and one row further down means an empty
    // team.
    ASSERT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->textMatrix(1, 2), QStringLiteral("E1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E1'")), 2);

    // Clicking column 4 ticks the member; Command3 then acts on the ticked row with the date in
    // the picker.
    clickCell(grid, 1, 4);
    EXPECT_EQ(grid->textMatrix(1, 4), QStringLiteral("√"));
    picker->setDate(QDate(2024, 6, 15));
    answerNext(MsgAnswer::Yes);
    press(&w, "Command3");
    EXPECT_EQ(grid->rows(), 1);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT 日期 FROM 员工工作时间表 WHERE 工号 = 'E1'")),
              QStringLiteral("20240610"));
}

} // namespace

TEST_F(TeamWindowTest, TheMembershipWindowOpensWholeInsideTheWorkArea)
{
    // The windows are shown by their ids below, so their factories must be registered before the
    // first show.
    registerSchedulingWindows();
    // The sizes run from roomy to cramped; placement must hold even where the work area is just
    // 760 by 420.
    for (const QSize& size : {QSize(1600, 1000), QSize(1000, 600), QSize(760, 420)}) {
        QMdiArea area;
        area.resize(size);
        area.show();
        WindowRegistry::instance().setHost(&area);
        WindowRegistry::instance().show(ids::frm班组设置, false); // another window open first
        MdiChild* w = WindowRegistry::instance().show(ids::frm班组人员设置, false);
        ASSERT_NE(w, nullptr);
        // Lets pending show and layout events run, so that the geometry read next is the settled
        // one.
        QApplication::processEvents();
        const QRect frame = w->frame()->geometry();
        const QRect inside = area.viewport()->rect();
        EXPECT_TRUE(inside.contains(frame)) << size.width() << "x" << size.height();
        // One pixel of slack, because QRect::center rounds to whole pixels when a width or height
        // is even.
        EXPECT_LE(std::abs(frame.center().x() - inside.center().x()), 1) << size.width();
        EXPECT_LE(std::abs(frame.center().y() - inside.center().y()), 1) << size.height();
        // QRect::bottom is the last row inside the rectangle, so it must be smaller than the
        // height for the button to lie fully on the window.
        EXPECT_TRUE(w->child<QPushButton>(QStringLiteral("Command5"))->geometry().bottom() < w->height())
            << "关闭 stays on the window";
        // The area is a local of this loop: its windows are closed and the registry lets go of it
        // before it is destroyed at the end of the pass.
        WindowRegistry::instance().closeAll();
        WindowRegistry::instance().setHost(nullptr);
    }
}
