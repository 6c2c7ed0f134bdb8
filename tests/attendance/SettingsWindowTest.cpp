// The attendance settings windows driven as a clerk does.

#include "AttendanceFixture.h"
#include "WindowDriver.h"

#include "LayoutCheck.h"
#include "attendance/items/AnnualLeaveWindow.h"
#include "attendance/items/AttendanceItemRules.h"
#include "attendance/items/AttendanceItemWindow.h"
#include "attendance/items/HolidayWindow.h"
#include "attendance/items/HourBasedWindow.h"
#include "attendance/items/PeriodWindow.h"
#include "core/LoginContext.h"
#include "core/RowCheck.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <memory>

using namespace q;
using namespace qt_test;

namespace {

// Holds one settings window at a time and reaches its controls by object name, so open() has to
// run before grid(), box(), comboBox(), caption() or choose(). Messages and answers go through the
// message helpers: an answer is queued with answerNext() before the press that raises the
// question.
class SettingsWindowTest : public AttendanceTest
{
protected:
    void TearDown() override
    {
        // The window is destroyed before the base fixture takes down what it set up.
        w.reset();
        AttendanceTest::TearDown();
    }
    // Creates a window of type W, which must derive from MdiChild, and hands it to w at once. The
    // returned pointer is not owned by the caller and dies with w, at the next open() or in
    // TearDown().
    template <class W> W* open()
    {
        auto* win = new W;
        w.reset(win);
        win->ensureLoaded();
        win->show();
        QApplication::processEvents();
        return win;
    }
    FlexGrid* grid(const char* name) { return ctl<FlexGrid>(w.get(), name); }
    QLineEdit* box(const char* name) { return ctl<QLineEdit>(w.get(), name); }
    QComboBox* comboBox(const char* name) { return ctl<QComboBox>(w.get(), name); }
    QString caption(const char* name) { return ctl<QAbstractButton>(w.get(), name)->text(); }
    // Picks an entry by its exact text, as a user would. setCurrentIndex() does not emit
    // activated(), which Qt sends on user choice, so the signal is emitted by hand for handlers
    // that listen to it.
    void choose(const char* combo, const QString& text)
    {
        QComboBox* c = comboBox(combo);
        const int i = c->findText(text);
        // A missing text gives index -1. ASSERT_GE then leaves this helper but not the calling
        // test, which goes on with the old choice.
        ASSERT_GE(i, 0) << text.toStdString();
        c->setCurrentIndex(i);
        Q_EMIT c->activated(i);
        QApplication::processEvents();
    }
    std::unique_ptr<MdiChild> w;
};

} // namespace

TEST_F(SettingsWindowTest, ItemWindowOnEmptyTablesStartsWithTheCategoryPanelInAddMode)
{
    open<Frm考勤项目>();
    // Items need a category, so with none stored the window asks for one, opens the category panel
    // and locks the item panel behind it.
    EXPECT_EQ(messageTexts(), QStringList{"请设置考勤类别"});
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Picture2")->isVisible());
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Picture1")->isEnabled());
    EXPECT_EQ(caption("Command1"), "取消");
    EXPECT_TRUE(box("Text4")->isEnabled());
    EXPECT_EQ(caption("cmdAdd"), "取消新增");
    EXPECT_EQ(layoutFaults(w.get()), QStringList());

    box("Text4")->setText("01");
    box("Text5")->setText("加班");
    ctl<QCheckBox>(w.get(), "Check1")->setChecked(true);
    press(w.get(), "Command2");
    // The first press stores category 01 and leaves the boxes filled, so the second one tries the
    // same code again and is refused.
    press(w.get(), "Command2");
    EXPECT_EQ(messageTexts().last(), "01已经存在，请输入新的编号");
    EXPECT_EQ(column(grid("MSFlexGrid2"), 3), QStringList{"是"});
    press(w.get(), "Command4");
    EXPECT_EQ(comboBox("Combo2")->count(), 1);
    // Closing the panel offers the new category in the combo box without choosing it. That is why
    // the first cmdOk below still complains of an empty category.
    EXPECT_EQ(comboBox("Combo2")->currentIndex(), -1);

    box("Text1")->setText("A1");
    box("Text2")->setText("平时加班");
    choose("Combo1", "小时");
    press(w.get(), "cmdOk");
    EXPECT_EQ(messageTexts().last(), "考勤类别不能为空");
    choose("Combo2", "01 加班");
    press(w.get(), "cmdOk");
    EXPECT_EQ(column(grid("MSFlexGrid1"), 4), QStringList{"01 加班"});
    // The editor is still in add mode with A1 in its boxes, so this is a second add of the same
    // code and not an edit; the table keeps one row.
    press(w.get(), "cmdOk");
    EXPECT_EQ(messageTexts().last(), kItemCodeTaken);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤项目"), 1);
}

TEST_F(SettingsWindowTest, ItemWindowEditsDeletesAndKeepsCategoriesInUse)
{
    addAttendanceCategory(db(), {"01", "加班", {}, false, false});
    addAttendanceItem(db(), {"A1", "平时加班", "小时", "01", {}});
    addAttendanceItem(db(), {"A2", "节日加班", "小时", "01", {}});
    open<Frm考勤项目>();
    EXPECT_TRUE(messageTexts().isEmpty());
    press(w.get(), "cmdDel"); // no item shown yet: nothing happens
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤项目"), 2);

    clickCell(grid("MSFlexGrid1"), 2, 1);
    EXPECT_EQ(box("Text1")->text(), "A2");
    // The code identifies the item, so it cannot be typed over while an existing item is edited.
    EXPECT_FALSE(box("Text1")->isEnabled());
    box("Text3")->setText("节日");
    // Changes the row behind the window's back, after the click has read it. The save has to
    // notice that the stored values are no longer the ones it showed.
    sql("UPDATE 考勤项目 SET 考勤项目 = '他改' WHERE 考勤项目编号 = 'A2'");
    answerNext(MsgAnswer::Yes);
    press(w.get(), "cmdOk");
    // The refusal comes first and the offer to reload second; the Yes queued above answers the
    // latter.
    EXPECT_EQ(messageTexts().mid(0, 2), (QStringList{kRowChangedByOtherUser, kReloadQuestion}));
    EXPECT_EQ(box("Text2")->text(), "他改") << "the item is read again";
    // Reloading throws away what the clerk had typed, so 节日 has to be entered once more.
    EXPECT_TRUE(box("Text3")->text().isEmpty());
    box("Text3")->setText("节日");
    // The same save now passes, because the row is compared with the values just read again.
    press(w.get(), "cmdOk");
    EXPECT_EQ(value("SELECT 备注 FROM 考勤项目 WHERE 考勤项目编号 = 'A2'").toString(), "节日");

    press(w.get(), "Command5");
    clickCell(grid("MSFlexGrid2"), 1, 1);
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command3");
    // A1 and A2 still belong to category 01, so it stays even though the question was answered
    // with Yes.
    EXPECT_EQ(messageTexts().last(), categoryInUse("加班"));
    press(w.get(), "Command4");

    // Row 1 is deleted twice: two items leave one, then none. The heading row is taken off the
    // count.
    for (int left : {1, 0}) {
        clickCell(grid("MSFlexGrid1"), 1, 1);
        answerNext(MsgAnswer::Yes);
        press(w.get(), "cmdDel");
        EXPECT_EQ(grid("MSFlexGrid1")->rows() - 1, left);
    }
    // With the last item gone there is nothing left to edit, so the window turns to add mode by
    // itself: the code box opens and deleting is disabled.
    EXPECT_EQ(caption("cmdAdd"), "取消新增");
    EXPECT_TRUE(box("Text1")->isEnabled());
    EXPECT_FALSE(ctl<QWidget>(w.get(), "cmdDel")->isEnabled());
}

// The category is changed on another connection while the clerk edits it: the save is refused
// and the category read again on Yes.
TEST_F(SettingsWindowTest, ItemWindowRefusesACategoryChangedOnAnotherConnection)
{
    addAttendanceCategory(db(), {"01", "加班", {}, false, false});
    addAttendanceCategory(db(), {"02", "请假", {}, false, false});
    open<Frm考勤项目>();
    press(w.get(), "Command5");
    clickCell(grid("MSFlexGrid2"), 2, 1);
    EXPECT_EQ(box("Text5")->text(), "请假");
    {
        // The second connection lives in this block alone, and its update is finished before the
        // clerk saves.
        Db other(QStringLiteral("other_clerk"));
        other.open(login().MainTarget);
        other.exec(QStringLiteral("UPDATE 考勤类别 SET 类别 = '事假' WHERE 考勤类别编号 = '02'"));
    }
    box("Text6")->setText("我的备注");
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command2");
    EXPECT_EQ(messageTexts(), (QStringList{kRowChangedByOtherUser, kReloadQuestion}));
    // The refused save writes nothing at all, not even the remark, a field the other connection
    // never touched.
    EXPECT_TRUE(value("SELECT 备注 FROM 考勤类别 WHERE 考勤类别编号 = '02'").isNull());
    EXPECT_EQ(box("Text5")->text(), "事假");
    // The list is brought up to date along with the boxes.
    EXPECT_EQ(column(grid("MSFlexGrid2"), 2), (QStringList{"加班", "事假"}));
    EXPECT_FALSE(box("Text4")->isEnabled()) << "still editing the category";

    // Read again, the change goes through.
    box("Text6")->setText("我的备注");
    press(w.get(), "Command2");
    EXPECT_EQ(value("SELECT 备注 FROM 考勤类别 WHERE 考勤类别编号 = '02'").toString(), "我的备注");
}

// A delete shows the item that took the deleted one's place; an add keeps the editor adding
// with the new item at the end of the list.
TEST_F(SettingsWindowTest, ItemWindowShowsTheNextItemAfterADeleteAndGoesOnAddingAfterAnAdd)
{
    addAttendanceCategory(db(), {"01", "加班", {}, false, false});
    for (const char* code : {"A1", "A2", "A3"})
        addAttendanceItem(db(), {code, QStringLiteral("项目") + code, "小时", "01", {}});
    open<Frm考勤项目>();
    // A2 is the middle one of three, so after the delete A3 moves up into row 2 and is the item
    // shown.
    clickCell(grid("MSFlexGrid1"), 2, 1);
    answerNext(MsgAnswer::Yes);
    press(w.get(), "cmdDel");
    EXPECT_EQ(column(grid("MSFlexGrid1"), 1), (QStringList{"A1", "A3"}));
    // The first column is a running number and closes the gap: 1, 2 and not 1, 3.
    EXPECT_EQ(column(grid("MSFlexGrid1"), 0), (QStringList{"1", "2"}));
    EXPECT_EQ(box("Text1")->text(), "A3");
    // Items remain, so the window stays in edit mode, unlike after deleting the last one.
    EXPECT_EQ(caption("cmdAdd"), "新增");

    press(w.get(), "cmdAdd");
    EXPECT_EQ(comboBox("Combo1")->currentText(), "小时") << "the unit stays for the new item";
    box("Text1")->setText("A0");
    box("Text2")->setText("零");
    choose("Combo2", "01 加班");
    press(w.get(), "cmdOk");
    // A0 would sort before A1; it stands last because an added item is appended and the list is
    // not sorted again.
    EXPECT_EQ(column(grid("MSFlexGrid1"), 1), (QStringList{"A1", "A3", "A0"}));
    EXPECT_EQ(grid("MSFlexGrid1")->row(), 3);
    EXPECT_EQ(caption("cmdAdd"), "取消新增");
    EXPECT_EQ(box("Text1")->text(), "A0") << "the boxes stay for the next item";
    press(w.get(), "cmdAdd"); // cancel: the current row is shown
    EXPECT_EQ(box("Text2")->text(), "零");
    EXPECT_FALSE(box("Text1")->isEnabled());
}

TEST_F(SettingsWindowTest, CutOffDayKeepsToZeroToThirtyOne)
{
    addAttendanceCategory(db(), {"01", "加班", {}, false, false});
    open<Frm考勤项目>();
    // With no cut-off day stored the box shows 0.
    EXPECT_EQ(box("Text7")->text(), "0");
    // One above the range, one below it, and no number at all.
    for (const char* text : {"32", "-1", ""}) {
        box("Text7")->setText(text);
        press(w.get(), "Command6");
        EXPECT_EQ(messageTexts().last(), kCutOffOutOfRange) << text;
    }
    // 31 is the upper limit and still allowed; it is read back from the database and not from the
    // box.
    box("Text7")->setText("31");
    press(w.get(), "Command6");
    EXPECT_EQ(readCutOffDay(db()), 31);
}

TEST_F(SettingsWindowTest, HolidayWindowMarksABlockAndSavesTheMonth)
{
    open<frm年度假期设置>();
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    box("Text1")->setText("2017");
    // The step counts from the typed year, 2017 to 2018, and the month list follows it.
    press(w.get(), "Command3_1");
    EXPECT_EQ(box("Text1")->text(), "2018");
    auto* months = ctl<QListWidget>(w.get(), "List1");
    EXPECT_EQ(months->currentItem()->text(), "201801");
    // setCurrentRow() does not emit itemClicked(), so the click is sent by hand. Rows count from
    // 0, which makes row 4 the month 201805.
    months->setCurrentRow(4);
    Q_EMIT months->itemClicked(months->currentItem());
    auto* notice = ctl<QLabel>(w.get(), "Label8");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), "201805未进行节假日设置");

    // Tuesday 1 to Thursday 3 May, selected from the bottom-right corner.
    FlexGrid* g = grid("MSFlexGrid1");
    // The anchor is Thursday in column 4 and the selection runs back to Tuesday in column 2, so
    // its end lies before its start.
    g->setRow(1);
    g->setCol(4);
    g->setRowSel(1);
    g->setColSel(2);
    press(w.get(), "Command5");
    EXPECT_EQ(g->row(), 1);
    // After marking, the current cell is the left end of the block and no longer the anchor in
    // column 4.
    EXPECT_EQ(g->col(), 2);
    press(w.get(), "Command1");
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 年度假期设置 WHERE 年月 = 201805 AND 类型 = '国定假日'"), 3);
    // May 2018 has four Saturdays (5, 12, 19, 26) and four Sundays (6, 13, 20, 27). Nobody marked
    // them here; they are saved along with the three holidays.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 年度假期设置 WHERE 年月 = 201805 AND 类型 = '双休日'"), 8);

    press(w.get(), "Command3_0");
    press(w.get(), "Command3_0");
    EXPECT_EQ(box("Text1")->text(), "2016");
}

// Maximised on a 1024×768 screen the window gets about 1024×678, narrower than its bar as
// designed: the bar's boxes give up the width, and 退出 stays inside it.
TEST_F(SettingsWindowTest, OnASmallScreenTheAnnualLeaveBarKeepsItsCommandsInside)
{
    topDept("D1", "生产部");
    postCategory("01", "操作");
    catPost("P9", "D1", "01", "0001");
    loginAs("D1", "P9");
    open<frm员工年假设置>();
    w->resize(1024, 678);
    QApplication::processEvents();
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    // geometry() is in the parent's coordinates and rect() in the widget's own, so the check is
    // meaningful with Label2_2 placed directly in Picture1_0.
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Picture1_0")->rect().contains(ctl<QWidget>(w.get(), "Label2_2")->geometry()));
}

TEST_F(SettingsWindowTest, AnnualLeaveDaysAreTypedIntoTheListAndSaved)
{
    topDept("D1", "生产部");
    postCategory("01", "操作");
    employeeCategory("C1", "正式工");
    person("E1", "正式工");
    catPost("P1", "D1", "01", "E1");
    // The operator 0001 holds P9 in D1; this is what gives the login its one department.
    catPost("P9", "D1", "01", "0001");
    loginAs("D1", "P9");
    open<frm员工年假设置>();
    w->resize(1500, 900);
    QApplication::processEvents();
    EXPECT_EQ(box("Text1")->text(), "D1 生产部") << "the operator's one department is fixed";
    // With a single department there is nothing to pick, so the button beside it is hidden.
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Command1_0")->isVisible());
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    box("Text4")->setText("2018");
    // Two pick lists are worked the same way: open the list, tick everything, confirm. Both
    // choices have to be made before the employee list is filled.
    for (auto [open, all, ok] :
         {std::tuple{"Command1_1", "Check1", "Label2_3"}, {"Command1_2", "Check2", "Label2_6"}}) {
        press(w.get(), open);
        ctl<QCheckBox>(w.get(), all)->click();
        press(w.get(), ok);
    }
    EXPECT_EQ(box("Text2")->text(), "C1 正式工");
    press(w.get(), "Label2_0");
    FlexGrid* g = grid("MSFlexGrid1");
    ASSERT_EQ(column(g, 3), QStringList{"E1"});
    // An employee without a stored allowance is listed with 0 days.
    EXPECT_EQ(g->textMatrix(1, 7), "0");
    // A click in column 2 opens the editor for the line, though the days stand in column 7.
    clickCell(g, 1, 2);
    QLineEdit* editor = box("Text5");
    ASSERT_TRUE(editor->isVisible());
    typeKeys(editor, "5x");
    Q_EMIT editor->textEdited(editor->text());
    // Of the keys 5 and x just the digit arrives, and it is in the cell before anything is saved.
    EXPECT_EQ(g->textMatrix(1, 7), "5");
    press(w.get(), "Label2_1");
    // count() returns the single number a query yields, so here it reads the stored days and not a
    // number of rows.
    EXPECT_EQ(count("SELECT 公休天数 FROM 员工公休假设置 WHERE 工号 = 'E1' AND 年度 = 2018"), 5);
    EXPECT_FALSE(g->textMatrix(1, 9).isEmpty()) << "the refilled list shows the row's key";
}

TEST_F(SettingsWindowTest, HourPairsAreAddedSavedAndEnded)
{
    topDept("D1", "生产部");
    topDept("D2", "行政部");
    postCategory("01", "操作");
    postCategory("02", "管理");
    // D2 already keeps category 01 by hours, so adding the same category for D1 shows that a pair
    // is compared by both parts.
    keptByHours("D2", "01", QDate(2024, 1, 1));
    open<frm按工时考勤设置>();
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    FlexGrid* g = grid("MSFlexGrid1");
    EXPECT_EQ(column(g, 1), QStringList{"D2"}) << "all departments at first";
    auto* cats = ctl<QListWidget>(w.get(), "List1");
    cats->item(0)->setSelected(true);
    press(w.get(), "cmdAdd");
    // The stored line is numbered 1, while the line just added and not yet saved shows 0.
    EXPECT_EQ(column(g, 0), (QStringList{"1", "0"})) << "another department's pair does not hold D1 back";
    press(w.get(), "cmdAdd");
    // The unsaved line counts as well: the same pair is refused before it has reached the table.
    EXPECT_EQ(messageTexts().last(), "该部门已存在相同的岗位类别！请重新选择");
    // The date is set after the line was added and still becomes its start date.
    ctl<QDateEdit>(w.get(), "DTPicker1")->setDate(QDate(2024, 3, 1));
    press(w.get(), "cmdSave");
    EXPECT_EQ(messageTexts().last(), "保存成功！");
    // After saving, the list shows D1 alone; D2's pair has left the view but not the table.
    EXPECT_EQ(column(g, 1), QStringList{"D1"});
    EXPECT_EQ(column(g, 4), QStringList{"2024-03-01"});
    clickCell(g, 1, 1);
    answerNext(MsgAnswer::Yes);
    press(w.get(), "cmdCancel");
    // Ending a pair fills in 终止日期 and keeps the row. The one still open is D2's, while D1's empty
    // list is down to its heading.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工时考勤设置 WHERE 终止日期 IS NULL"), 1);
    EXPECT_EQ(g->rows(), 1);
}

TEST_F(SettingsWindowTest, HourMappingsAreAddedRefusedTwiceAndDeleted)
{
    addAttendanceCategory(db(), {"01", "加班", {}, false, false});
    addAttendanceItem(db(), {"A1", "平时加班", "小时", "01", {}});
    open<frm对应考勤项目设置>();
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    press(w.get(), "cmdAdd");
    EXPECT_EQ(caption("cmdAdd"), "取消");
    choose("Combo1", "平时加班小时");
    press(w.get(), "cmdOk");
    // An hour entry without an attendance item is refused; choosing Combo1 alone is not enough.
    EXPECT_EQ(messageTexts().last(), "请选择对应考勤项目！");
    choose("Combo2", "01 加班");
    choose("Combo3", "A1 平时加班");
    press(w.get(), "cmdOk");
    EXPECT_EQ(messageTexts().last(), "保存成功！");
    EXPECT_EQ(column(grid("MSFlexGrid1"), 3), QStringList{"平时加班"});
    // No line is selected after the save, so there is nothing to delete until one is clicked.
    EXPECT_FALSE(ctl<QWidget>(w.get(), "cmdDel")->isEnabled());
    press(w.get(), "cmdAdd");
    choose("Combo1", "平时加班小时");
    choose("Combo2", "01 加班");
    choose("Combo3", "A1 平时加班");
    press(w.get(), "cmdOk");
    // An hour entry can be mapped once, and repeating it is refused as a duplicate name.
    EXPECT_EQ(messageTexts().last(), "已存在相同项目名称，不能重复设置！");
    clickCell(grid("MSFlexGrid1"), 1, 1);
    answerNext(MsgAnswer::Yes);
    press(w.get(), "cmdDel");
    EXPECT_EQ(messageTexts().last(), "删除成功！");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工时项目对应考勤项目设置"), 0);
}

TEST_F(SettingsWindowTest, PeriodWindowAddsItsRowOnceAndRefusesFractions)
{
    open<frm考勤期设置>();
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    // With the table empty the boxes propose a whole month, 1 to 31.
    EXPECT_EQ(box("Text1")->text(), "1");
    EXPECT_EQ(box("Text2")->text(), "31");
    // The text itself has to be an integer: 7. is refused although its value is whole.
    box("Text1")->setText("7.");
    press(w.get(), "Command1");
    EXPECT_EQ(messageTexts().last(), "请输入整数！");
    // Both boxes are wrong here. The blank start date is reported, so it is checked before the x
    // in the second box.
    box("Text1")->setText(" ");
    box("Text2")->setText("x");
    press(w.get(), "Command1");
    EXPECT_EQ(messageTexts().last(), "请输入起始日期！");
    box("Text1")->setText("26");
    box("Text2")->setText("25");
    press(w.get(), "Command1");
    // The first press adds the row and the second one updates it, so the table never holds two
    // periods.
    press(w.get(), "Command1");
    EXPECT_EQ(messageTexts().last(), "设置完成！");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤期设置"), 1);
    EXPECT_EQ(count("SELECT 起始日期 FROM 考勤期设置"), 26);
}

TEST_F(SettingsWindowTest, LatenessLimitsAreAddedOncePerNameAndEditedAfterwards)
{
    open<frm迟到早退期限设置>();
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    EXPECT_EQ(grid("MSFlexGrid1")->rows(), 1);
    // The window opens in edit mode and the list has no line yet, so there is nothing to save to.
    press(w.get(), "Command2"); // edit mode without a row: nothing
    EXPECT_EQ(messageTexts().last(), "请选择名称！");
    press(w.get(), "Command1");
    choose("Combo1", "迟到");
    box("Text1")->setText("10.5");
    press(w.get(), "Command2");
    EXPECT_EQ(messageTexts().last(), "请输入整数！");
    box("Text1")->setText("10");
    press(w.get(), "Command2");
    // Still in add mode, the second press is another add of 迟到 and is refused by its name.
    press(w.get(), "Command2");
    EXPECT_EQ(messageTexts().last(), "选择的名称在列表中已存在！");
    press(w.get(), "Command1"); // back to edit mode: the last row is shown
    EXPECT_EQ(box("Text1")->text(), "10");
    box("Text1")->setText("-5");
    // This press edits the existing row. A negative limit is accepted: the row count stays 1 and
    // its value becomes -5.
    press(w.get(), "Command2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 迟到早退期限表"), 1);
    EXPECT_EQ(count("SELECT 时限 FROM 迟到早退期限表"), -5);
}

// Ending a pair ends the clicked line's own pair, whatever its cells show.
TEST_F(SettingsWindowTest, EndingAPairTakesThePairOfTheClickedLineNotOfItsCells)
{
    topDept("D1", "生产部");
    topDept("D2", "行政部");
    postCategory("01", "操作");
    postCategory("02", "管理");
    for (const char* code : {"01", "02"})
        keptByHours("D2", QString::fromLatin1(code), QDate(2024, 1, 1));
    open<frm按工时考勤设置>();
    FlexGrid* g = grid("MSFlexGrid1");
    ASSERT_EQ(column(g, 3), (QStringList{"操作", "管理"}));
    g->setTextMatrix(2, 1, "D1");
    g->setTextMatrix(2, 5, "01");
    clickCell(g, 2, 2);
    answerNext(MsgAnswer::Yes);
    press(w.get(), "cmdCancel");
    // D2's pair with 01, whose category code the altered cell shows, must still be open.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工时考勤设置 WHERE 终止日期 IS NULL AND 职能部门编号 = 'D2' AND "
                    "岗位类别编号 = '01'"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工时考勤设置 WHERE 终止日期 IS NULL AND 岗位类别编号 = '02'"), 0);
    EXPECT_EQ(column(g, 3), QStringList{"操作"});
}

// The clicked mapping is shown and deleted by its own name, whatever its cells show.
TEST_F(SettingsWindowTest, AMappingIsShownAndDeletedByItsLineNotByItsCells)
{
    addAttendanceCategory(db(), {"01", "加班", {}, false, false});
    addAttendanceItem(db(), {"A1", "平时加班", "小时", "01", {}});
    // Both mappings lead to A1, and each remark repeats its own name, so the remark box tells
    // which row was really read.
    for (const char* name : {"平时加班小时", "节日加班小时"})
        sql("INSERT INTO 工时项目对应考勤项目设置 (工时项目名称, 考勤项目编号, 备注) VALUES (?, 'A1', ?)",
            {QString::fromUtf8(name), QString::fromUtf8(name)});
    open<frm对应考勤项目设置>();
    FlexGrid* g = grid("MSFlexGrid1");
    ASSERT_EQ(column(g, 1), (QStringList{"平时加班小时", "节日加班小时"}));
    g->setTextMatrix(2, 1, "平时加班小时");
    g->setTextMatrix(2, 4, "");
    clickCell(g, 2, 2);
    EXPECT_EQ(ctl<QComboBox>(w.get(), "Combo1")->currentText(), "节日加班小时");
    EXPECT_EQ(ctl<QLineEdit>(w.get(), "Text3")->text(), "节日加班小时");
    answerNext(MsgAnswer::Yes);
    press(w.get(), "cmdDel");
    // One row is left, and it is the mapping whose name the altered cell showed.
    EXPECT_EQ(value("SELECT 工时项目名称 FROM 工时项目对应考勤项目设置").toString(), "平时加班小时");
}
