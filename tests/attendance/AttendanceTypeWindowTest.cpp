/*
 * Drives the window for attendance types the way an operator would, by clicking cells, pressing
 * buttons and picking tree nodes, then checks both the controls and the stored rows. SetUp seeds
 * departments, posts, one type with its clerk and the login, but does not create the window. A
 * test adds its own rows or changes the login first and then calls open(). After that, choosing a
 * type in MSFlexGrid3 decides which clerks, steps and coverage the other panels work on.
 */
#include "AttendanceFixture.h"
#include "WindowDriver.h"

#include "LayoutCheck.h"
#include "attendance/setup/AttendanceTypeWindow.h"
#include "ui/KeyedTree.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <memory>

using namespace q;
using namespace q::attendance;
using namespace qt_test;

namespace {

// D1 with the sub-department D11, and D2; the operator acts in post P9 of D1 with the
// personnel right; type K1 of D1 has the clerk post P1.
class AttendanceTypeWindowTest : public AttendanceTest
{
protected:
    // The base class comes first because the seeding needs its database. Departments come before
    // the posts placed in them, and the type before its clerk row, which needs the id returned by
    // type(). The window is left to open(), so a test can still change this state.
    void SetUp() override
    {
        AttendanceTest::SetUp();
        topDept("D1", "生产部");
        deptUnder("D11", "一车间", "D1");
        topDept("D2", "行政部");
        postCategory("01", "操作");
        employeeCategory("E1", "正式工");
        person("E1", "正式工");
        person("E2", "正式工");
        catPost("P1", "D1", "01", "E1");
        catPost("P2", "D1", "01", "E2");
        typeId = type("K1", "D1", "一车间考勤");
        clerk(typeId, "P1", "姓名E1");
        right("D1", "P9");
        loginAs("D1", "P9");
    }
    // The window goes first, so that it does not outlive what the base class clears away.
    void TearDown() override
    {
        w.reset();
        AttendanceTest::TearDown();
    }
    // The wide size is fixed because the layout test comes back to it and compares geometry.
    // Pending show and layout events have to run before positions and visibility are checked.
    void open()
    {
        w = std::make_unique<frm考勤部门及负责考勤部门范围设置>();
        w->ensureLoaded();
        w->resize(1500, 950);
        w->show();
        QApplication::processEvents();
    }
    FlexGrid* grid(const char* name) { return ctl<FlexGrid>(w.get(), name); }
    QLineEdit* box(const char* name) { return ctl<QLineEdit>(w.get(), name); }
    // Null until open() is called; the helpers above need an open window.
    std::unique_ptr<frm考勤部门及负责考勤部门范围设置> w;
    qint64 typeId = 0;
};

} // namespace

TEST_F(AttendanceTypeWindowTest, ChoosingATypeShowsItWithItsClerksAndSteps)
{
    open();
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Command13")->isEnabled());
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Check1")->isVisible()) << "the department holds the personnel right";
    EXPECT_EQ(column(grid("MSFlexGrid3"), 1), QStringList({"K1"}));
    clickCell(grid("MSFlexGrid3"), 1, 2);
    EXPECT_EQ(w->selectedTypeId(), typeId);
    EXPECT_EQ(box("Text6")->text(), "K1");
    EXPECT_TRUE(box("Text6")->isReadOnly());
    // Expected values are read from the database, so the checks follow whatever defaults the
    // fixture's type() gives a row.
    const auto stored = q::attendance::readAttendanceType(db(), typeId);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(box("Text1")->text(), stored->deptText);
    EXPECT_EQ(box("Text7")->text(), stored->name.trimmed());
    EXPECT_EQ(box("Text8")->text(), QString::number(stored->cutOffDay));
    EXPECT_EQ(ctl<QDateEdit>(w.get(), "DTPicker2")->date(), stored->start);
    EXPECT_EQ(column(grid("MSFlexGrid1"), 2), QStringList({"姓名E1"}));
    EXPECT_EQ(ctl<QAbstractButton>(w.get(), "Command9")->text(), "取消") << "a type without steps adds one";
}

// Maximised on a 1024×768 screen the window gets about 1024×678, narrower than its bottom panel
// as designed: the two frames stay whole inside it, and widened again it is laid out as before.
TEST_F(AttendanceTypeWindowTest, OnASmallScreenBothFramesStayWholeAndTheWideLayoutComesBack)
{
    open();
    clickCell(grid("MSFlexGrid3"), 1, 2);
    const auto frame = [this](const char* name) { return ctl<QWidget>(w.get(), name); };
    const QRect wideSteps = frame("Frame2")->geometry();
    w->resize(1024, 678);
    QApplication::processEvents();
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    // A frame may sit inside another widget, so its corner is first mapped to window coordinates.
    // The window rectangle spans x 0 to 1023: a frame at x 600 with width 500 would reach 1099 and
    // fail.
    for (const char* name : {"Frame1", "Frame2"})
        EXPECT_TRUE(w->rect().contains(QRect(frame(name)->mapTo(w.get(), QPoint()), frame(name)->size())))
            << name;
    w->resize(1500, 950);
    QApplication::processEvents();
    EXPECT_EQ(frame("Frame2")->geometry(), wideSteps);
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
}

TEST_F(AttendanceTypeWindowTest, TheSuperUserPicksAnyDepartmentForAType)
{
    // Done before open(), so the window loads for this login. With department and post empty, the
    // marker alone has to give the right to see K1 and the whole department tree.
    login().OperatorNo = kSuperUserMarker;
    login().OperatorDeptCode.clear();
    login().OperatorDeptName.clear();
    login().OperatorPostCode.clear();
    open();
    EXPECT_EQ(column(grid("MSFlexGrid3"), 1), QStringList({"K1"}));
    auto* picker = ctl<KeyedTree>(w.get(), "TreeView1");
    for (const char* key : {"$D1", "$D11", "$D2"})
        EXPECT_NE(picker->node(key), nullptr) << key;
    press(w.get(), "Command17"); // 新增
    press(w.get(), "Command1");  // the department picker
    clickNode(picker, "$D2");
    EXPECT_EQ(box("Text1")->text(), "D2 行政部");
    box("Text6")->setText("K2");
    box("Text7")->setText("行政考勤");
    box("Text8")->setText("25");
    press(w.get(), "Command13");
    // The box holds code and name, "D2 行政部", but just the code goes into this column.
    EXPECT_EQ(value("SELECT 考勤部门编号 FROM 考勤部门设置 WHERE 考勤类型编号 = 'K2'").toString(), "D2");
}

TEST_F(AttendanceTypeWindowTest, StepButtonsDoNothingBeforeATypeIsChosen)
{
    open();
    // Department and post are filled in, so the missing type is what keeps the buttons from
    // writing a step.
    box("Text4")->setText("D1 生产部");
    box("Text5")->setText("P1 岗位P1");
    press(w.get(), "Command9");
    press(w.get(), "Command10");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表审批路径设置"), 0);
}

TEST_F(AttendanceTypeWindowTest, StepsArePickedFromTheTreeAndListAndKeepTheirNumbers)
{
    open();
    clickCell(grid("MSFlexGrid3"), 1, 2);
    for (const char* post : {"P1", "P2"}) {
        // K1 has no steps at first, so adding is already under way and the button reads "取消";
        // pressing it then would cancel. It is pressed just when it offers "添加".
        if (ctl<QAbstractButton>(w.get(), "Command9")->text() == "添加")
            press(w.get(), "Command9");
        auto* tree = ctl<KeyedTree>(w.get(), "TreeView3");
        if (!tree->isVisible())
            press(w.get(), "Command7");
        ASSERT_TRUE(tree->isVisible());
        Q_EMIT tree->nodeClicked("$D1");
        auto* list = ctl<QListWidget>(w.get(), "List2");
        ASSERT_TRUE(list->isVisible());
        const auto items = list->findItems(QString::fromLatin1(post), Qt::MatchStartsWith);
        ASSERT_EQ(items.size(), 1);
        list->setCurrentItem(items[0]);
        // Setting the current item does not emit itemClicked in Qt, so the signal is sent by hand
        // to act as the click.
        Q_EMIT list->itemClicked(items[0]);
        press(w.get(), "Command10");
    }
    EXPECT_EQ(column(grid("MSFlexGrid2"), 2), QStringList({"P1 岗位P1(姓名E1)", "P2 岗位P2(姓名E2)"}));
    clickCell(grid("MSFlexGrid2"), 1, 1);
    // The answer is queued before the press, because the question comes up while the press is
    // being handled.
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command11");
    EXPECT_EQ(messageTexts().last(), "确认要删除第 1 审批环节?");
    EXPECT_EQ(column(grid("MSFlexGrid2"), 0), QStringList({"1"}));
    // P2 was second in the list; with the first step deleted it moves up to 1, in the table as
    // well as in the grid.
    EXPECT_EQ(value("SELECT 序号 FROM 考勤表审批路径设置 WHERE 岗位编号 = 'P2'").toInt(), 1);
}

TEST_F(AttendanceTypeWindowTest, AClerkRowKeepsThePlainNameWhenRewritten)
{
    // P1 passes to E2 while the clerk row still stores "姓名E1". The box then shows both names, and
    // saving must write back the stored name rather than that display text.
    qt_test::giveHolder(db(), "P1", "E2", QDate(2024, 6, 1));
    open();
    clickCell(grid("MSFlexGrid3"), 1, 2);
    clickCell(grid("MSFlexGrid1"), 1, 1);
    EXPECT_EQ(box("Text3")->text(), "当前：姓名E2 原：姓名E1");
    press(w.get(), "Command4");
    EXPECT_EQ(value("SELECT 姓名 FROM 考勤人员设置").toString(), "姓名E1");
}

TEST_F(AttendanceTypeWindowTest, ChoosingAnotherTypeLoadsItsClerkSoThatOkNeverWritesTheOtherTypesClerk)
{
    const qint64 k2 = type("K2", "D1", "二车间考勤");
    clerk(k2, "P2", "姓名E2");
    type("K3", "D1", "三车间考勤"); // no clerk
    open();
    clickCell(grid("MSFlexGrid3"), 1, 2);
    clickCell(grid("MSFlexGrid1"), 1, 1);
    EXPECT_EQ(box("Text3")->text(), "姓名E1");
    // The boxes still hold P1 from K1's clerk. Unless the switch reloads them, the next press of
    // Command4 would write P1 into K2's clerk row.
    clickCell(grid("MSFlexGrid3"), 2, 2);
    EXPECT_EQ(box("Text2")->text(), grid("MSFlexGrid1")->textMatrix(1, 1));
    EXPECT_EQ(box("Text3")->text(), "姓名E2");
    press(w.get(), "Command4");
    EXPECT_EQ(value("SELECT 岗位编号 FROM 考勤人员设置 WHERE 考勤ID = ?", {k2}).toString(), "P2");
    EXPECT_EQ(value("SELECT 岗位编号 FROM 考勤人员设置 WHERE 考勤ID = ?", {typeId}).toString(), "P1");
    // K3 has no clerk, so the boxes must be emptied instead of keeping K2's.
    clickCell(grid("MSFlexGrid3"), 3, 2);
    EXPECT_EQ(box("Text2")->text(), "");
    EXPECT_EQ(box("Text3")->text(), "");
}

TEST_F(AttendanceTypeWindowTest, NewTypeTakesTheDepartmentCodeAndIsChosenAfterSaving)
{
    open();
    press(w.get(), "Command17");
    press(w.get(), "Command1");
    auto* picker = ctl<KeyedTree>(w.get(), "TreeView1");
    ASSERT_TRUE(picker->isVisible());
    Q_EMIT picker->nodeClicked("$D11");
    EXPECT_EQ(box("Text6")->text(), "D11");
    EXPECT_EQ(box("Text1")->text(), "D11 一车间");
    box("Text7")->setText("车间考勤");
    // 40 lies above the limit of 31. The refusal leaves the form open with its entries, so
    // correcting this one box is enough for the second press to save.
    box("Text8")->setText("40");
    press(w.get(), "Command13");
    EXPECT_EQ(messageTexts().last(), "考勤截止日必须是0到31之间的整数！");
    box("Text8")->setText("25");
    press(w.get(), "Command13");
    // Sorted by number, the new D11 lands above K1, so the chosen type is no longer the one in row
    // 1. The next check shows that the choice went to the saved type.
    EXPECT_EQ(column(grid("MSFlexGrid3"), 1), QStringList({"D11", "K1"}));
    EXPECT_EQ(box("Text6")->text(), "D11");
    EXPECT_EQ(ctl<QAbstractButton>(w.get(), "Command17")->text(), "新增");
    EXPECT_EQ(value("SELECT 考勤截止日期 FROM 考勤部门设置 WHERE 考勤类型编号 = 'D11'").toInt(), 25);
}

TEST_F(AttendanceTypeWindowTest, CoveragePanelTicksSubDepartmentsAndSavesTheChoice)
{
    open();
    clickCell(grid("MSFlexGrid3"), 1, 2);
    press(w.get(), "Command18");
    ASSERT_TRUE(ctl<QWidget>(w.get(), "Picture1")->isVisible());
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    auto* tree = ctl<KeyedTree>(w.get(), "TreeView2");
    tree->node("$D1")->setCheckState(0, Qt::Checked);
    EXPECT_EQ(tree->node("$D11")->checkState(0), Qt::Checked) << "sub-departments follow";
    tree->node("未入岗人员")->setCheckState(0, Qt::Checked);
    ctl<QListWidget>(w.get(), "List3")->item(0)->setCheckState(Qt::Checked);
    press(w.get(), "Command16");
    EXPECT_EQ(messageTexts(), QStringList({"保存成功！"}));
    // Three current rows: D1, D11 ticked along with it, and the node "未入岗人员", whose key has no "$"
    // because it is not a department.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤范围设置 WHERE 终止日期 IS NULL"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤岗位类别范围设置 WHERE 岗位类别编号 = '01'"), 1);
    EXPECT_EQ(value("SELECT czydh FROM 考勤岗位类别范围设置").toString(), "0001");

    tree->node("$D11")->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(tree->node("$D1")->checkState(0), Qt::Checked) << "a child never changes its parent";
    press(w.get(), "Command16");
    // Unticking does not delete the coverage row: it stays and gets an end date.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤范围设置 WHERE 部门编号 = 'D11' AND 终止日期 IS NOT NULL"), 1);
}

TEST_F(AttendanceTypeWindowTest, ACoverageEndedInThePanelIsCoveredAgainWhenTickedAgain)
{
    open();
    clickCell(grid("MSFlexGrid3"), 1, 2);
    press(w.get(), "Command18");
    auto* tree = ctl<KeyedTree>(w.get(), "TreeView2");
    auto* categories = ctl<QListWidget>(w.get(), "List3");
    // Each pass saves once. The first tick adds a row, the untick ends it and the second tick adds
    // another, so the department and the category each finish with two rows, one of them current.
    // Reviving the ended row would leave one.
    for (const Qt::CheckState state : {Qt::Checked, Qt::Unchecked, Qt::Checked}) {
        tree->node("$D2")->setCheckState(0, state);
        categories->item(0)->setCheckState(state);
        press(w.get(), "Command16");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤范围设置 WHERE 部门编号 = 'D2' AND 终止日期 IS NULL"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤范围设置 WHERE 部门编号 = 'D2'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤岗位类别范围设置 WHERE 终止日期 IS NULL"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤岗位类别范围设置"), 2);
    EXPECT_EQ(tree->node("$D2")->checkState(0), Qt::Checked);
}
