// The records browser driven as a personnel officer drives it.

#include "personnel/browser/RecordsBrowserWindow.h"
#include "BrowserFixture.h"
#include "PersonnelWindowFixture.h"
#include "core/LoginContext.h"
#include "personnel/Windows.h"
#include "personnel/browser/RecordsBrowserRules.h"
#include "personnel/record/EmployeeRecordFields.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/record/EmployeeRecordWindow.h"
#include "ui/FlexGrid.h"
#include "ui/Twips.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <memory>

using namespace q;
using namespace q::personnel;

namespace qt_test {
namespace {

// Logs in as E1 of D1 in post P1 and opens the browser at a chosen level, so which rights exist
// decides what the window allows. Lists are filled by clicking tree nodes, and results are read
// from the grid or from the database.
class BrowserWindow : public BrowserTest, protected PersonnelDriving
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        // The login is shared by the whole program and is filled before a window is built, since
        // the access level is worked out from the operator's department and post.
        login().OperatorNo = "E1";
        login().OperatorDeptCode = "D1";
        login().OperatorPostCode = "P1";
        registerPersonnelWindows();
    }
    void TearDown() override
    {
        // The browser is owned by the fixture and the record form by the registry, so each is
        // closed in its own way. The login is cleared last, so that no operator is carried into
        // the next test.
        w.reset();
        WindowRegistry::instance().closeAll();
        login().clearOperator();
        BrowserTest::TearDown();
    }
    // Opens the browser for an operator of this access level.
    void open(int level)
    {
        // Old rights are removed first, so a test may open the browser again at a lower level.
        sql("DELETE FROM 专项审核权限表");
        if (level == 1)
            right("D1");
        if (level == 2)
            right("D1", "P1");
        // Replaces a browser opened earlier in the same test; pointers into the old one are
        // invalid from here on.
        w = std::make_unique<frm员工档案>();
        w->resize(1500, 900);
        w->show();
        w->ensureLoaded();
        // A failed ASSERT leaves this helper but not the test that called it; the test goes on and
        // may report more failures.
        ASSERT_EQ(w->RecordsAccessLevel(), level);
    }
    FlexGrid* grid() const { return w->findChild<FlexGrid*>("MSFlexGrid1"); }
    QStringList column(int col) const
    {
        QStringList out;
        // Row 0 is the heading, so records start at 1 and a grid without records has one row.
        for (int r = 1; r < grid()->rows(); ++r)
            out << grid()->textMatrix(r, col);
        return out;
    }
    // Rows count from the heading, so 1 is the first record. Scrolling comes before the rectangle
    // is taken, because the click needs a place inside the visible part.
    void clickRow(int row)
    {
        FlexGrid* g = grid();
        const QModelIndex i = g->model()->index(row, colName);
        g->scrollTo(i);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
    }
    // The heading is drawn by a view of its own above the grid, so the press has to go there. It
    // lands 4 pixels inside the column, at half the height of the heading.
    void pressHeading(int col)
    {
        QTableView* h = grid()->fixedRowsView();
        QTest::mousePress(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->columnViewportPosition(col) + 4, h->rowHeight(0) / 2));
    }
    // Enabled states of 修改/查看, 合同信息, 新增, 入岗/调岗, 离岗, 离职 as "TFTF..".
    QString buttons() const
    {
        QString s;
        for (const char* n : {"Command4", "Command20", "comAdd", "comRG", "comLG", "Command5"})
            s += w->findChild<QPushButton*>(n)->isEnabled() ? 'T' : 'F';
        return s;
    }
    bool enabled(const char* name) const { return w->findChild<QPushButton*>(name)->isEnabled(); }
    // Opens the record form on this row of D1's list (rows: E1 in P1, E1 in P2).
    frm员工信息编辑* editRow(int row)
    {
        clickNode(w.get(), "TreeView1", "$D1");
        clickRow(row);
        click(w.get(), "Command4");
        // Null when the click opened no form, for example because the button was disabled; callers
        // check it before use.
        return dynamic_cast<frm员工信息编辑*>(WindowRegistry::instance().find(ids::frm员工信息编辑));
    }

    std::unique_ptr<frm员工档案> w;
};

// Two things decide the buttons: the node when it is clicked, and then the row. At level 1 on D1,
// FTFFTT becomes TTFTTT: the first and the fourth button wait for a chosen person.
TEST_F(BrowserWindow, ButtonsFollowTheLevelTheNodeAndTheClickedRow)
{
    struct Case
    {
        int level;
        const char* node;
        int row;
        const char* afterNode; // 修改/查看, 合同信息, 新增, 入岗/调岗, 离岗, 离职
        const char* afterRow;
    };
    // 新增 is on in the level 2 cases and in no other. The last two letters follow the node:
    // departed staff can neither leave a post nor depart again, and unplaced staff have no post to
    // leave.
    const Case cases[] = {
        {0, "$D1", 1, "FFFFTT", "FFFTTT"},        {0, "$D11", 1, "FFFFTT", "FFFTTT"},
        {1, "$D1", 1, "FTFFTT", "TTFTTT"},        {1, "未入岗人员", 1, "TTFTFT", "TTFTFT"},
        {1, "离职人员", 1, "FTFFFF", "TTFFFF"},   {2, "$D1", 1, "TTTFTT", "TTTTTT"},
        {2, "未入岗人员", 1, "TTTTFT", "TTTTFT"}, {2, "离职人员", 1, "FTTFFF", "TTTFFF"},
    };
    for (const Case& c : cases) {
        const QString what = QStringLiteral("level %1 %2").arg(c.level).arg(QString::fromUtf8(c.node));
        open(c.level);
        clickNode(w.get(), "TreeView1", QString::fromUtf8(c.node));
        EXPECT_EQ(buttons(), c.afterNode) << what.toStdString();
        // Without a record in the list the click below would hit nothing, and the row check would
        // test the wrong state.
        ASSERT_GT(grid()->rows(), c.row) << what.toStdString();
        clickRow(c.row);
        EXPECT_EQ(buttons(), c.afterRow) << what.toStdString();
    }
    EXPECT_TRUE(messageTexts().isEmpty());
}

// The rights table is empty and the operator has no department or post, so level 2 can come from
// the super user marker alone. open() is not used because it would grant rights.
TEST_F(BrowserWindow, TheSuperUserBrowsesEveryDepartmentAtTheTopLevel)
{
    sql("DELETE FROM 专项审核权限表");
    login().OperatorNo = kSuperUserMarker;
    login().OperatorDeptCode.clear();
    login().OperatorPostCode.clear();
    w = std::make_unique<frm员工档案>();
    w->resize(1500, 900);
    w->show();
    w->ensureLoaded();
    EXPECT_EQ(w->RecordsAccessLevel(), 2);
    clickNode(w.get(), "TreeView1", "$D2");
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_TRUE(enabled("comAdd"));
}

// The tree shows departments that the operator may not list: choosing D2 brings a message, an
// empty grid and a disabled departure button. The node of unplaced staff is missing altogether.
TEST_F(BrowserWindow, AnOrdinaryUserSeesTheWholeTreeButListsOnlyHisOwnBranch)
{
    open(0);
    auto* tree = control<KeyedTree>(w.get(), "TreeView1");
    EXPECT_TRUE(tree->contains("$D2"));
    EXPECT_FALSE(tree->contains(kUnplacedNodeText));
    EXPECT_FALSE(w->findChild<QPushButton*>("Command3")->isEnabled());
    clickNode(w.get(), "TreeView1", "$D1");
    EXPECT_EQ(column(colStaffNo), (QStringList{"E1", "E1"}));
    clickNode(w.get(), "TreeView1", "$D2");
    EXPECT_EQ(messageTexts().last(), "不属于您的部门，无法显示相关人员信息");
    // The rows of D1 listed before must be gone, so no one else's name stands under the refused
    // department.
    EXPECT_EQ(grid()->rows(), 1);
    EXPECT_FALSE(enabled("Command5"));
}

TEST_F(BrowserWindow, DepartureProcessesTheOneChosenPersonAndTakesHisRowOffTheList)
{
    open(2);
    clickNode(w.get(), "TreeView1", kUnplacedNodeText);
    person("E5", "孙八", "男", "");
    // E5 was entered after the list was filled; clicking the same node again reads it anew.
    clickNode(w.get(), "TreeView1", kUnplacedNodeText);
    ASSERT_EQ(column(colStaffNo), (QStringList{"E3", "E5"}));
    clickRow(2);
    // Command5 opens the departure entry and Command6 carries it out, so the kind is filled in
    // between the two.
    click(w.get(), "Command5");
    control<QComboBox>(w.get(), "Combo1")->setEditText("辞职");
    // Two questions are asked on the way, so two answers have to wait before the click.
    answerNext(MsgAnswer::Yes);
    answerNext(MsgAnswer::Yes);
    click(w.get(), "Command6");
    EXPECT_EQ(column(colStaffNo), (QStringList{"E3"}));
    // The remaining row is numbered from 1 again after E5's row is taken out.
    EXPECT_EQ(column(colNo), (QStringList{"1"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 离职日期 IS NOT NULL AND 离职类别 = '辞职'"), 1);
    EXPECT_EQ(text("SELECT 离职类别 FROM 员工档案 WHERE 工号 = 'E5'"), "辞职");
    EXPECT_TRUE(messageTexts().at(0).startsWith("是否要将 E5 孙八"));
}

// The button is hidden but present, and its handler is driven all the same. A No keeps the record,
// a Yes removes record and row, and a refused deletion must leave the row where it is.
TEST_F(BrowserWindow, DeletionAsksAndTakesTheUnplacedPersonOffTheList)
{
    open(2);
    ASSERT_NE(w->findChild<QPushButton*>("comDel"), nullptr);
    EXPECT_FALSE(w->findChild<QPushButton*>("comDel")->isVisibleTo(w.get())) << "删除 stays hidden";
    person("E5", "孙八", "男", "");
    clickNode(w.get(), "TreeView1", kUnplacedNodeText);
    ASSERT_EQ(column(colStaffNo), (QStringList{"E3", "E5"}));
    clickRow(2);
    answerNext(MsgAnswer::No);
    click(w.get(), "comDel");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'E5'"), 1);
    answerNext(MsgAnswer::Yes);
    click(w.get(), "comDel");
    EXPECT_EQ(messageTexts(),
              (QStringList{"是否要删除 E5 孙八 的档案信息？", "是否要删除 E5 孙八 的档案信息？"}));
    EXPECT_EQ(column(colStaffNo), (QStringList{"E3"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'E5'"), 0);
    // a placed person stays, and so does his row
    clickNode(w.get(), "TreeView1", "$D1");
    clickRow(1);
    answerNext(MsgAnswer::Yes);
    click(w.get(), "comDel");
    EXPECT_EQ(messageTexts().last(), kPlacedCannotBeDeleted);
    // The heading and E1's two rows.
    EXPECT_EQ(grid()->rows(), 3);
    // below the personnel level it is not offered
    open(1);
    clickNode(w.get(), "TreeView1", kUnplacedNodeText);
    EXPECT_FALSE(enabled("comDel"));
}

// Neither question is asked: the missing choice is told at once, E4 stays the one departed and the
// list is untouched.
TEST_F(BrowserWindow, DepartureWithNobodyChosenSendsNothing)
{
    open(2);
    clickNode(w.get(), "TreeView1", "$D1");
    click(w.get(), "Command5");
    click(w.get(), "Command6"); // the list is shown but no row was clicked
    EXPECT_EQ(messageTexts(), (QStringList{kNoEmployeeChosen}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 离职日期 IS NOT NULL"), 1);
    EXPECT_EQ(grid()->rows(), 3);
}

// The first press on a heading sorts ascending with a ▼, the second descending with a ▲. The list
// is in ascending order to begin with, so the first press changes the mark and not the rows.
TEST_F(BrowserWindow, AHeadingPressSortsAscendingThenDescending)
{
    open(2);
    control<QCheckBox>(w.get(), "Check1")->click();
    ASSERT_EQ(column(colStaffNo), (QStringList{"E1", "E1", "E2"}));
    pressHeading(colStaffNo);
    EXPECT_TRUE(grid()->textMatrix(0, colStaffNo).startsWith("▼"));
    EXPECT_EQ(column(colStaffNo), (QStringList{"E1", "E1", "E2"}));
    pressHeading(colStaffNo);
    EXPECT_TRUE(grid()->textMatrix(0, colStaffNo).startsWith("▲"));
    EXPECT_EQ(column(colStaffNo), (QStringList{"E2", "E1", "E1"}));
    // The running number belongs to the place in the list and does not move with the person.
    EXPECT_EQ(column(colNo), (QStringList{"1", "2", "3"}));
    // A press on another heading takes the mark over and starts ascending again, instead of
    // carrying on the direction of the last column.
    pressHeading(colName);
    EXPECT_FALSE(grid()->textMatrix(0, colStaffNo).startsWith("▲"));
    EXPECT_TRUE(grid()->textMatrix(0, colName).startsWith("▼"));
    EXPECT_TRUE(showsWhole(grid(), 0, colName)) << "the marked heading shows whole";
}

// Enter without a chosen search field asks for one and searches nothing. With the field chosen,
// the same text finds the one name containing a percent sign, where a wildcard would have listed
// everybody.
TEST_F(BrowserWindow, SearchRunsOnEnterAndTakesThePercentSignLiterally)
{
    person("E20", "百分%之", "男", "");
    open(1);
    type(w.get(), "Text1", "%");
    QTest::keyClick(control<QLineEdit>(w.get(), "Text1"), Qt::Key_Return);
    EXPECT_EQ(messageTexts(), (QStringList{kChooseSearchField}));
    control<QComboBox>(w.get(), "Combo6")->setCurrentIndex(0);
    QTest::keyClick(control<QLineEdit>(w.get(), "Text1"), Qt::Key_Return);
    EXPECT_EQ(column(colStaffNo), (QStringList{"E20"}));
}

// One form serves all three openings, so the pointer taken after the first stays valid. Its tag is
// 0 for a new record and otherwise the record's ID, and label2Tag tells an unplaced person from a
// placed one.
TEST_F(BrowserWindow, TheRecordFormOpensInTheModeTheLevelAndNodeAllow)
{
    open(2);
    clickNode(w.get(), "TreeView1", kUnplacedNodeText);
    click(w.get(), "comAdd");
    auto* form = dynamic_cast<frm员工信息编辑*>(WindowRegistry::instance().find(ids::frm员工信息编辑));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->tag(), "0");
    EXPECT_EQ(control<QLabel>(form, "Label2")->text(), kModeNewCaption);
    EXPECT_EQ(form->label2Tag, kUnplacedTag);
    EXPECT_FALSE(control<QComboBox>(form, "Combo1")->isEnabled());

    clickRow(1); // E3
    click(w.get(), "Command4");
    EXPECT_EQ(form->tag(), text("SELECT ID FROM 员工档案 WHERE 工号 = 'E3'"));
    EXPECT_EQ(control<QLabel>(form, "Label2")->text(), kModeChangeNowCaption);
    EXPECT_EQ(form->label2Tag, kUnplacedTag);
    EXPECT_EQ(form->control("txtName")->property("text").toString(), "王五");

    clickNode(w.get(), "TreeView1", "$D1");
    clickRow(1);
    click(w.get(), "Command4");
    EXPECT_EQ(form->tag(), text("SELECT ID FROM 员工档案 WHERE 工号 = 'E1'"));
    EXPECT_EQ(form->label2Tag, "修改");
    // The form is handed the node as code and name, without the $ of the tree key.
    EXPECT_EQ(form->browserNode, "D1 生产部");
}

// Both rows belong to E1, but the form was opened on the second. That row alone takes the new name
// and keeps its own post; the other keeps the old name until the list is read again.
TEST_F(BrowserWindow, WhatTheFormStoresShowsInTheList)
{
    sql("INSERT INTO 证件类型 (名称, 长度, 生日验证, 外籍) VALUES ('身份证', 18, '7|8', ?)", {false});
    category("01", "正式工");
    sql("UPDATE 员工档案 SET 入职日期 = ?, 岗位薪金 = ?",
        {QDate(2024, 3, 1), QVariant::fromValue(q::Money::whole(3000))});
    giveIdentity(db(), QStringLiteral("E1"), QStringLiteral("110101198002291234")); // one person, one record
    open(2);
    auto* form = editRow(2);
    ASSERT_NE(form, nullptr);
    type(form, "txtName", "张三丰");
    click(form, "Command1");
    EXPECT_EQ(messageTexts(), (QStringList{"保存成功！"}));
    EXPECT_EQ(column(colName), (QStringList{"张三", "张三丰"}));
    EXPECT_EQ(column(colPost), (QStringList{"装配工", "安全员"}));
}

// A row the form rewrote widens its columns as a filled list does: an ID number and dates typed
// into a record listed without them were cut in their narrow headed columns.
TEST_F(BrowserWindow, TheTextsTheFormStoresShowWholeInTheirColumns)
{
    sql("INSERT INTO 证件类型 (名称, 长度, 生日验证, 外籍) VALUES ('身份证', 18, '7|8', ?)", {false});
    category("01", "正式工");
    // Emptying the dates first makes sure the columns were sized without them; otherwise they
    // might already be wide enough.
    sql("UPDATE 员工档案 SET 入职日期 = NULL, 出生日期 = NULL, 岗位薪金 = ?",
        {QVariant::fromValue(q::Money::whole(3000))});
    open(2);
    auto* form = editRow(2);
    ASSERT_NE(form, nullptr);
    type(form, "txtID", "110101198002291234");
    type(form, "txtBirth", "1980-02-29");
    type(form, "txtRZDate", "2024-03-01");
    click(form, "Command1");
    EXPECT_EQ(messageTexts(), (QStringList{"保存成功！"}));
    FlexGrid* g = grid();
    const QFontMetrics fm(g->font());
    for (const int c : {colIdNumber, colBirth, colHired}) {
        // An empty cell would fit any width and let the check below pass without proving anything.
        ASSERT_FALSE(g->textMatrix(2, c).isEmpty()) << c;
        // Column widths are kept in twips, so they are turned into pixels before being compared
        // with the text and its margin on both sides.
        EXPECT_GE(q::twipsToPx(g->colWidth(c)),
                  fm.horizontalAdvance(g->textMatrix(2, c)) + 2 * FlexGrid::kTextMarginPx)
            << g->textMatrix(0, c).toStdString();
    }
}

// The caption tells approval from immediate change, while the tag is the same 修改 that a placed
// person gets at level 2. Code that reads the tag cannot tell the levels apart.
TEST_F(BrowserWindow, AtLevelOneTheFormTakesChangesForApproval)
{
    open(1);
    auto* form = editRow(1);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(control<QLabel>(form, "Label2")->text(), kModeApprovalCaption);
    EXPECT_EQ(form->label2Tag, "修改");
}

// The lines are those of D1's headcount: the men first, then the total at index 1, a blank line
// and two categories. The total is 2 because E1 fills two posts.
TEST_F(BrowserWindow, TheHeadcountPanelCountsTheChosenDepartment)
{
    open(2);
    clickNode(w.get(), "TreeView1", "$D1");
    click(w.get(), "Command9");
    auto* list = control<QListWidget>(w.get(), "List1");
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->item(1)->text(), "总人数：2");
    EXPECT_TRUE(control<QWidget>(w.get(), "Picture4")->isVisible());
}

} // namespace
} // namespace qt_test
