#include "LayoutCheck.h"
#include "SheetFixture.h"
#include "WindowDriver.h"

#include "attendance/hoursheet/HourSheetWindow.h"
#include "scheduling/shifts/ShiftRules.h"
#include "scheduling/shifts/ShiftWindows.h"
#include "ui/KeyedTree.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimeEdit>
#include <memory>

using namespace q;
using namespace q::scheduling;
using namespace qt_test;

namespace {

// The clerk of type 1 keeps E1 on a regular day shift; June 2024 has its weekends and holiday.
class HourSheetWindowTest : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        sql("INSERT INTO 工时考勤设置 (职能部门编号, 岗位类别编号) VALUES ('D1', 'C1')");
        memberFrom("E1", "P1", QDate(2024, 1, 1), {}, true);
        juneCalendar();
        q::scheduling::saveDayShift(db(), {QTime(8, 0), QTime(17, 0)}); // stored as its window stores it
        sql("INSERT INTO 工时项目对应考勤项目设置 (工时项目名称, 考勤项目编号) VALUES ('平时加班小时', "
            "'11')");
        sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D1', 'P2')",
            {group});
        for (int d = 1; d <= 30; ++d) {
            const QDate day(2024, 6, d);
            if (day.dayOfWeek() >= 6 || d == 10)
                continue;
            for (QTime t : {QTime(7, 50), QTime(17, 10)})
                sql("INSERT INTO 考勤机数据 (CodeNo, 时间) VALUES ('E1', ?)", {QDateTime(day, t)});
        }
    }
    void TearDown() override
    {
        w.reset();
        SheetTest::TearDown();
    }
    void open()
    {
        w = std::make_unique<Frm月工时考勤表>();
        w->ensureLoaded();
        w->resize(1500, 900);
        w->show();
        ctl<QDateEdit>(w.get(), "DTPicker1")->setDate(june);
        QApplication::processEvents();
    }
    FlexGrid* grid(const char* name) { return ctl<FlexGrid>(w.get(), name); }
    QString text(const char* name) { return ctl<QLabel>(w.get(), name)->text(); }
    bool shown(const char* name) { return ctl<QWidget>(w.get(), name)->isVisible(); }
    // An overtime item whose category issues vouchers (column 17), overtime worked on the
    // public holiday of 10 June, and no punch on 3 June.
    void overtimeOnTheHoliday()
    {
        category("C", "加班", false);
        sql("UPDATE 考勤类别 SET 调休单 = 1 WHERE 考勤类别编号 = 'C'");
        item("21", "加班", "C", "小时");
        for (QTime t : {QTime(8, 50), QTime(17, 10)})
            sql("INSERT INTO 考勤机数据 (CodeNo, 时间) VALUES ('E1', ?)", {QDateTime(QDate(2024, 6, 10), t)});
        sql("DELETE FROM 考勤机数据 WHERE 时间 >= ? AND 时间 < ?",
            {QDateTime(QDate(2024, 6, 3), QTime(0, 0)), QDateTime(QDate(2024, 6, 4), QTime(0, 0))});
    }
    // A new sheet, matched: E1's row of the day grid shows the marked days.
    void matched()
    {
        open();
        press(w.get(), "Command4");
        press(w.get(), "Command2");
        press(w.get(), "Command17");
        press(w.get(), "Command3");
        ASSERT_EQ(grid("MSFlexGrid2")->rows(), 2);
    }
    int dayCol(const QString& key)
    {
        FlexGrid* g = grid("MSFlexGrid2");
        for (int c = 0; c < g->cols(); ++c)
            if (g->textMatrix(0, c) == key)
                return c;
        return -1;
    }
    // The panel lies beside the cell and inside the window.
    void expectPanelBesideCell(int col)
    {
        FlexGrid* g = grid("MSFlexGrid2");
        auto* panel = ctl<QWidget>(w.get(), "Picture5");
        const QRect cell =
            g->visualRect(g->model()->index(1, col)).translated(g->viewport()->mapTo(w.get(), QPoint(0, 0)));
        const QRect p = panel->geometry();
        EXPECT_TRUE(w->rect().contains(p)) << p.x() << "," << p.y();
        EXPECT_TRUE(p.top() == cell.bottom() + 1 || p.bottom() + 1 == cell.top()) << p.y() << " " << cell.y();
        EXPECT_FALSE(p.intersects(cell));
    }
    std::unique_ptr<Frm月工时考勤表> w;
};

} // namespace

TEST_F(HourSheetWindowTest, ANewSheetIsMatchedSavedAndSubmitted)
{
    open();
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    press(w.get(), "Command4");
    FlexGrid* g = grid("MSFlexGrid1");
    ASSERT_EQ(g->rows(), 3);
    EXPECT_EQ(g->textMatrix(2, 3), QStringLiteral("E1"));
    EXPECT_EQ(g->textMatrix(2, 6), QStringLiteral("19"));

    press(w.get(), "Command2");
    EXPECT_EQ(grid("MSFlexGrid2")->cols(), 5 + 30);
    press(w.get(), "Command17");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("考勤机数据读取完成！"));
    press(w.get(), "Command3");
    EXPECT_EQ(g->textMatrix(2, 7), QStringLiteral("19"));
    EXPECT_EQ(g->textMatrix(2, 9), QStringLiteral("171"));
    EXPECT_EQ(g->textMatrix(2, 11), QString()); // 171 is below 174
    EXPECT_EQ(g->textMatrix(2, 13), QStringLiteral("19"));
    EXPECT_EQ(grid("MSFlexGrid2")->rows(), 1) << "no irregular day";
    EXPECT_EQ(layoutFaults(w.get()), QStringList());

    // Typing into an item cell: the cell editor writes the cell.
    const int leaveCol = 14; // 01 事假, hours, deducting
    clickCell(g, 2, leaveCol);
    auto* editor = ctl<QLineEdit>(w.get(), "Text1");
    ASSERT_TRUE(editor->isVisible());
    editor->setText(QStringLiteral("8"));
    pressKey(editor, Qt::Key_Return);
    EXPECT_EQ(g->textMatrix(2, leaveCol), QStringLiteral("8"));

    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command11");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("是否要保存202406月的考勤表"));
    EXPECT_EQ(g->textMatrix(2, 7), QStringLiteral("18")) << "working days less one day of leave";
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表 WHERE 按小时 = 1 AND 考勤年月 = '202406'"), 1);

    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command10");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表审批 WHERE 审批环节序号 = 1"), 1);
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Command11")->isEnabled());
    // Once submitted the button shows the approval trail.
    EXPECT_EQ(ctl<QPushButton>(w.get(), "Command10")->text(), QStringLiteral("审批情况"));
    press(w.get(), "Command10");
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Picture7")->isVisible());
    ASSERT_EQ(grid("MSFlexGrid3")->rows(), 2);
    EXPECT_EQ(grid("MSFlexGrid3")->textMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(grid("MSFlexGrid3")->textMatrix(1, 4), QString()) << "no decision yet";
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    press(w.get(), "Command16");
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Picture7")->isVisible());

    // The month's sheet is in approval: a new one is refused, viewing is offered.
    answerNext(MsgAnswer::No);
    press(w.get(), "Command4");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("考勤表已经建立，不能新建！，是否要查看考勤表？"));
}

// The regular day shift as a clerk sets it in its window (with seconds, 07:45:30 to 17:20) is
// what the sheet plans: the punches at 07:50 and 17:10 are late and early on every working day.
TEST_F(HourSheetWindowTest, TheRegularDayShiftSavedInItsWindowIsWhatTheSheetMatches)
{
    {
        frm常日班上下班时间设置 setting;
        setting.ensureLoaded();
        setting.show();
        auto* on = ctl<QTimeEdit>(&setting, "DTPicker1");
        auto* off = ctl<QTimeEdit>(&setting, "DTPicker2");
        EXPECT_EQ(on->time(), QTime(8, 0)) << "the stored times are shown";
        EXPECT_EQ(off->time(), QTime(17, 0));
        on->setTime(QTime(7, 45, 30));
        off->setTime(QTime(17, 20));
        press(&setting, "Command1");
        EXPECT_EQ(messageTexts().last(), QStringLiteral("设置完成！"));
    }
    ASSERT_EQ(db().scalar("SELECT 上班时间 FROM 常日班上下班时间设置").toString(), QStringLiteral("07:45:30"));
    matched();
    FlexGrid* g = grid("MSFlexGrid1");
    EXPECT_EQ(g->textMatrix(2, 7), QStringLiteral("19")) << "every working day attended";
    EXPECT_EQ(g->textMatrix(2, 9), QString()) << "none of them punctual";
    EXPECT_EQ(grid("MSFlexGrid2")->cellBackColor(1, dayCol(QStringLiteral("20240603"))),
              Frm月工时考勤表::colourOf(HourDayMark::LateOrEarly));
}

// Cell entry as the clerk keys it in: Enter recomputes 出勤天数, derives overtime and lunch days
// and moves on; an hour column and its paired item column show the same text as it is typed.
TEST_F(HourSheetWindowTest, CellEntryMirrorsPairsAndRecomputesOnEnter)
{
    open();
    press(w.get(), "Command4");
    FlexGrid* g = grid("MSFlexGrid1");
    auto* editor = ctl<QLineEdit>(w.get(), "Text1");
    const int leave = 14, absent = 15, fix = 16; // 01 事假 hours, 02 旷工 minutes, 11 补卡 paired
    const auto key = [&](const QString& text) {
        editor->selectAll();
        typeKeys(editor, text);
        pressKey(editor, Qt::Key_Return);
    };
    const auto at = [&](int col) { return g->textMatrix(2, col).toStdString(); };

    clickCell(g, 2, 6);
    ASSERT_TRUE(editor->isVisible());
    key("22");
    EXPECT_EQ(at(7), "22");
    key("174"); // Enter from 工作天数 landed on 法定工作小时
    EXPECT_EQ(at(8), "174");
    key("170"); // below the statutory hours: 平时加班小时 keeps its text
    EXPECT_EQ(at(11), "");
    clickCell(g, 2, 9);
    key("180");
    EXPECT_EQ(at(11), "6");
    key("22"); // 夜班天数 not below 出勤天数: 午餐补贴天数 keeps its text
    EXPECT_EQ(at(13), "");
    clickCell(g, 2, 10);
    key("3");
    EXPECT_EQ(at(13), "19");
    // The editor is now on 平时加班小时; opening it already mirrored 6 into the paired item.
    EXPECT_EQ(editor->text(), QStringLiteral("6"));
    EXPECT_EQ(at(fix), "6");
    editor->selectAll();
    typeKeys(editor, QStringLiteral("1"));
    EXPECT_EQ(at(fix), "1");
    typeKeys(editor, QStringLiteral("7"));
    EXPECT_EQ(at(fix), "17");
    clickCell(g, 2, fix);
    editor->selectAll();
    typeKeys(editor, QStringLiteral("5"));
    EXPECT_EQ(at(11), "5") << "the item mirrors back into its hour column";

    // Deductions in days, each unit rounded to one decimal.
    clickCell(g, 2, leave);
    key("3"); // 0.375 day -> 0.4
    EXPECT_EQ(at(7), "21.6");
    key("90"); // on 旷工 now: 0.1875 day -> 0.2
    EXPECT_EQ(at(absent), "90");
    EXPECT_EQ(at(7), "21.4");
    clickCell(g, 2, 7);
    key("99");
    EXPECT_EQ(at(7), "21.4") << "出勤天数 is always recomputed";
    clickCell(g, 2, absent);
    pressKey(editor, Qt::Key_Return);
    EXPECT_EQ(at(7), "21.4");
    ASSERT_TRUE(editor->isVisible());
    pressKey(editor, Qt::Key_Return); // the last item column of the last row
    EXPECT_FALSE(editor->isVisible());

    struct Refused
    {
        const char *typed, *message;
    } refused[] = {{"a", "只能输入数字和小数点"}, {"1..", "小数点已经存在"}};
    for (const Refused& r : refused) {
        clickCell(g, 2, 9);
        editor->selectAll();
        typeKeys(editor, QString::fromUtf8(r.typed));
        EXPECT_EQ(messageTexts().last(), QString::fromUtf8(r.message));
    }
    EXPECT_EQ(at(9), "1.");
}

TEST_F(HourSheetWindowTest, TheColumnChooserHidesAndShowsSheetColumns)
{
    open();
    press(w.get(), "Command4");
    FlexGrid* g = grid("MSFlexGrid1");
    const int laidOut = g->colWidth(9);
    ASSERT_GT(laidOut, 0);
    press(w.get(), "Command13");
    FlexGrid* chooser = grid("Grid1");
    ASSERT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->cols(), g->cols());
    EXPECT_EQ(chooser->textMatrix(0, 9), QStringLiteral("实际出勤小时"));
    EXPECT_EQ(chooser->colWidth(g->cols() - 1), 0) << "the key column has no heading";
    EXPECT_EQ(layoutFaults(w.get()), QStringList());

    const QModelIndex i = chooser->model()->index(2, 9);
    Q_EMIT chooser->clicked(i);
    Q_EMIT chooser->doubleClicked(i);
    EXPECT_EQ(g->colWidth(9), 0);
    EXPECT_EQ(chooser->textMatrix(2, 9), QString());
    Q_EMIT chooser->clicked(i);
    EXPECT_EQ(g->colWidth(9), laidOut);
    EXPECT_EQ(chooser->textMatrix(2, 9), QStringLiteral("√"));
    press(w.get(), "Command14");
    EXPECT_FALSE(chooser->isVisible());
}

TEST_F(HourSheetWindowTest, TheSheetTreeGivesItsWidthToTheGridsAndTakesItBack)
{
    open();
    press(w.get(), "Command4");
    press(w.get(), "Command2");
    FlexGrid* g = grid("MSFlexGrid1");
    auto* tree = ctl<QWidget>(w.get(), "TreeView1");
    clickCell(g, 2, 6);
    ASSERT_TRUE(shown("Text1"));
    const int width = g->width();

    press(w.get(), "Command29");
    EXPECT_FALSE(tree->isVisible());
    EXPECT_FALSE(shown("Text1"));
    EXPECT_FALSE(shown("Command29"));
    EXPECT_LT(g->x(), twipsToPx(100));
    EXPECT_EQ(grid("MSFlexGrid2")->x(), g->x());
    EXPECT_EQ(ctl<QWidget>(w.get(), "Picture2")->x(), g->x());
    EXPECT_GT(g->width(), width);
    EXPECT_EQ(layoutFaults(w.get()), QStringList());

    press(w.get(), "Command28");
    EXPECT_TRUE(tree->isVisible());
    EXPECT_FALSE(shown("Command28"));
    EXPECT_GT(g->x(), tree->geometry().right());
    EXPECT_EQ(g->width(), width);
}

TEST_F(HourSheetWindowTest, AReopenedDayTakesItsEarlierQuantityOffTheMonthTotal)
{
    struct Case
    {
        const char *item, *quantity, *leaveAfter, *attended;
    } cases[] = {
        {"01 事假", "3", "5", "18.4"}, // 5 hours = 0.625 day, 0.6
        {"", "3", "8", "18"},          // no earlier item: only 出勤天数 is recomputed
        {"02 旷工", "30", "8", "18"},  // an empty total is left alone
    };
    open();
    press(w.get(), "Command4");
    FlexGrid* g = grid("MSFlexGrid1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        clickCell(g, 2, 14);
        auto* editor = ctl<QLineEdit>(w.get(), "Text1");
        editor->selectAll();
        typeKeys(editor, QStringLiteral("8"));
        clickCell(g, 2, 7);
        editor->selectAll();
        typeKeys(editor, QStringLiteral("30")); // a stale 出勤天数
        clickCell(g, 2, 15);
        editor->selectAll();
        pressKey(editor, Qt::Key_Backspace);
        w->扣减考勤数量(2, QString::fromUtf8(c.item), QString::fromUtf8(c.quantity));
        EXPECT_EQ(g->textMatrix(2, 14).toStdString(), c.leaveAfter);
        EXPECT_EQ(g->textMatrix(2, 15).toStdString(), "");
        EXPECT_EQ(g->textMatrix(2, 7).toStdString(), c.attended);
    }
}

TEST_F(HourSheetWindowTest, DeletingASavedSheetClearsTheGridAndItsNode)
{
    open();
    press(w.get(), "Command4");
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command11");
    ASSERT_EQ(count("SELECT COUNT(*) FROM 考勤表"), 1);
    auto* tree = ctl<KeyedTree>(w.get(), "TreeView1");
    const int nodes = tree->topLevelItem(5)->childCount();
    ASSERT_EQ(nodes, 1);

    answerNext(MsgAnswer::No);
    press(w.get(), "Command9");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("您确定要删除该考勤表吗？"));
    EXPECT_EQ(Messages::log().back().title, QStringLiteral("提示"));
    EXPECT_EQ(Messages::log().back().icon, MsgIcon::Information);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表"), 1);
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command9");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表详细"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤记录"), 0);
    EXPECT_EQ(tree->topLevelItem(5)->childCount(), 0);
    EXPECT_EQ(grid("MSFlexGrid1")->rows(), 2);
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Command9")->isEnabled());

    // A sheet built for one month cannot be saved once another month is picked.
    press(w.get(), "Command4");
    press(w.get(), "Command2");
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Command11")->isEnabled());
    const int columns = grid("MSFlexGrid1")->cols();
    ctl<QDateEdit>(w.get(), "DTPicker1")->setDate(june.addMonths(1));
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Command11")->isEnabled());
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Command2")->isEnabled());
    EXPECT_EQ(grid("MSFlexGrid1")->rows(), 2);
    EXPECT_EQ(grid("MSFlexGrid1")->cols(), columns) << "the item columns stay";
    EXPECT_FALSE(shown("MSFlexGrid2"));
}

TEST_F(HourSheetWindowTest, ANewSheetOverTheMonthsUnsubmittedOneOffersToRebuildItAndARejectedOneGivesWay)
{
    open();
    press(w.get(), "Command4");
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command11");
    ASSERT_EQ(count("SELECT COUNT(*) FROM 考勤表"), 1);
    const int changes = count("SELECT 修改次数 FROM 考勤表");

    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command4");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("考勤表已经建立，是否要重建考勤表？"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表"), 1);
    EXPECT_EQ(count("SELECT 修改次数 FROM 考勤表"), changes + 1) << "rebuilt in place";

    answerNext(MsgAnswer::No);
    answerNext(MsgAnswer::No);
    press(w.get(), "Command4");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("是否要查看考勤表？"));

    sql("UPDATE 考勤表 SET 提交日期 = ?, 审批日期 = ?, 审批通过 = 0", {june, june});
    const qsizetype asked = messageTexts().size();
    press(w.get(), "Command4");
    EXPECT_EQ(messageTexts().size(), asked) << "a rejected sheet asks nothing";
    EXPECT_EQ(grid("MSFlexGrid1")->textMatrix(2, 3), QStringLiteral("E1"));
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Command11")->isEnabled()) << "the new sheet may be saved";
}

TEST_F(HourSheetWindowTest, ArrowKeysMoveTheEditorWithinTheEditableCells)
{
    memberFrom("E2", "P1", QDate(2024, 1, 1), {}, true);
    open();
    press(w.get(), "Command4");
    FlexGrid* g = grid("MSFlexGrid1");
    ASSERT_EQ(g->rows(), 4);
    auto* editor = ctl<QLineEdit>(w.get(), "Text1");
    const auto release = [&](int key) {
        QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(editor, &e);
    };
    const auto cellOfEditor = [&] { return g->indexAt(editor->geometry().center()); };
    struct Case
    {
        int row, col, key, toRow, toCol;
    } cases[] = {
        {2, 6, Qt::Key_Left, 2, 6},   {2, 6, Qt::Key_Right, 2, 7}, {2, 16, Qt::Key_Right, 2, 16},
        {2, 9, Qt::Key_Up, 2, 9},     {2, 9, Qt::Key_Down, 3, 9},  {3, 9, Qt::Key_Down, 3, 9},
        {3, 14, Qt::Key_Left, 3, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col << " key " << c.key);
        clickCell(g, c.row, c.col);
        release(c.key);
        ASSERT_TRUE(editor->isVisible());
        EXPECT_EQ(cellOfEditor().row(), c.toRow);
        EXPECT_EQ(cellOfEditor().column(), c.toCol);
        EXPECT_EQ(editor->text(), g->textMatrix(c.toRow, c.toCol));
    }
}

// The day panel as the clerk uses it: a coloured day opens it beside the cell with the day's
// schedule and punches; 确定 stores the day's item, moves the month total and marks the day
// processed; reopening shows the stored item and a second save replaces the first.
TEST_F(HourSheetWindowTest, TheDayPanelEntersADayItemIntoTheMonthTotals)
{
    overtimeOnTheHoliday();
    matched();
    FlexGrid* days = grid("MSFlexGrid2");
    FlexGrid* g = grid("MSFlexGrid1");
    const int holiday = dayCol("20240610");
    ASSERT_GT(holiday, 0);
    auto* items = ctl<QComboBox>(w.get(), "Combo1");
    auto* qty = ctl<QLineEdit>(w.get(), "Text3");
    auto* remark = ctl<QLineEdit>(w.get(), "Text4");
    auto* voucherTick = ctl<QCheckBox>(w.get(), "Check1");

    clickCell(days, 1, dayCol("20240611")); // a day without colour opens nothing
    EXPECT_FALSE(shown("Picture5"));
    clickCell(days, 1, holiday);
    ASSERT_TRUE(shown("Picture5"));
    EXPECT_TRUE(shown("Picture3"));
    expectPanelBesideCell(holiday);
    EXPECT_EQ(text("Label1_10"), "2024-06-10");
    EXPECT_EQ(text("Label2"), "上班时间：无考勤记录");
    EXPECT_EQ(text("Label3"), "下班时间：无考勤记录");
    EXPECT_EQ(column(grid("MSFlexGrid4"), 1), QStringList({"2024-06-10 08:50:00", "2024-06-10 17:10:00"}));
    EXPECT_EQ(items->count(), 4);
    EXPECT_EQ(items->currentIndex(), -1);
    EXPECT_EQ(qty->text(), "1");
    EXPECT_EQ(layoutFaults(w.get()), QStringList());

    press(w.get(), "Command7");
    EXPECT_EQ(messageTexts().last(), "请确定考情项目");
    struct Choice
    {
        int index;
        const char *unit, *quantity;
        bool vouchers;
    } choices[] = {{2, "次数", "1", false}, {3, "小时", "", true}};
    for (const Choice& c : choices) {
        items->setCurrentIndex(c.index);
        EXPECT_EQ(text("Label6_1"), c.unit);
        EXPECT_EQ(qty->text(), c.quantity);
        EXPECT_EQ(voucherTick->isEnabled(), c.vouchers);
    }
    typeKeys(qty, "8");
    remark->setText("赶工");
    press(w.get(), "Command7");
    EXPECT_FALSE(shown("Picture5"));
    EXPECT_EQ(g->textMatrix(2, 17), "8");
    EXPECT_EQ(days->cellBackColor(1, holiday), Frm月工时考勤表::colourOf(HourDayMark::Processed));
    EXPECT_EQ(
        count(
            "SELECT COUNT(*) FROM 考勤机数据匹配信息 WHERE 工号 = 'E1' AND 考勤项目代号 = '21' AND 数量 = ?",
            {decv(8)}),
        1);

    // Reopened: the stored entry shows; a new quantity replaces the earlier one in the total.
    clickCell(days, 1, holiday);
    EXPECT_EQ(items->currentText(), "21 加班");
    EXPECT_EQ(qty->text(), "8");
    EXPECT_EQ(remark->text(), "赶工");
    // Another clerk enters 7 hours on the day meanwhile, through his own panel: refused, and
    // read again on request.
    {
        const QDate tenth(2024, 6, 10);
        q::attendance::HourDayItemSave other = hourEntry(w->sheet().sheetId, "E1", "P1", tenth, "21", "7");
        other.remark = QStringLiteral("赶工");
        other.loaded = q::attendance::readHourDayItem(db(), "E1", tenth)->stamp;
        ASSERT_EQ(q::attendance::saveHourDayItem(db(), other).refusal, QString());
    }
    qty->setText("6");
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command7");
    // His entry took the place of the row this panel read.
    EXPECT_EQ(messageTexts().at(messageTexts().size() - 2), kRowDeletedByOtherUser);
    EXPECT_EQ(g->textMatrix(2, 17), "8");
    EXPECT_EQ(qty->text(), "7");
    qty->setText("6");
    press(w.get(), "Command7");
    EXPECT_EQ(g->textMatrix(2, 17), "6");
    EXPECT_EQ(quantity("SELECT 数量 FROM 考勤机数据匹配信息 WHERE 工号 = 'E1'"), dec(6));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息"), 1);

    // Closing the panel without saving leaves the total alone; a deducting item lowers 出勤天数.
    clickCell(days, 1, holiday);
    press(w.get(), "Command5");
    EXPECT_FALSE(shown("Picture5"));
    EXPECT_FALSE(shown("Picture3"));
    EXPECT_EQ(g->textMatrix(2, 17), "6");
    clickCell(days, 1, dayCol("20240603"));
    ASSERT_TRUE(shown("Picture5"));
    EXPECT_EQ(remark->text(), "") << "no remark carried over from another day";
    items->setCurrentIndex(0); // 01 事假, hours
    qty->setText("abc");
    press(w.get(), "Command7");
    EXPECT_EQ(messageTexts().last(), "数量必须是不小于0的数字，请核对");
    qty->setText("8");
    press(w.get(), "Command7");
    EXPECT_EQ(g->textMatrix(2, 14), "8");
    EXPECT_EQ(g->textMatrix(2, 7), "18");
}

// Maximised on a 1024×768 screen the window gets about 1024×678: its commands no longer fit one
// row, and the open day panel's cell scrolls out of sight. Nothing is covered or left outside.
TEST_F(HourSheetWindowTest, OnASmallScreenTheCommandsAndTheDayPanelStayInSight)
{
    overtimeOnTheHoliday();
    matched();
    clickCell(grid("MSFlexGrid2"), 1, dayCol("20240610"));
    ASSERT_TRUE(shown("Picture5"));
    w->resize(1024, 678);
    QApplication::processEvents();
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    EXPECT_TRUE(w->rect().contains(ctl<QWidget>(w.get(), "Picture5")->geometry()));
    EXPECT_TRUE(w->rect().contains(ctl<QWidget>(w.get(), "Command6")->geometry()));
}

// The day's voucher: from the first and last punch, double on the public holiday, numbered when
// confirmed; afterwards it is offered read-only.
TEST_F(HourSheetWindowTest, TheDayPanelIssuesTheDaysVoucherOnce)
{
    overtimeOnTheHoliday();
    matched();
    FlexGrid* days = grid("MSFlexGrid2");
    auto* items = ctl<QComboBox>(w.get(), "Combo1");
    auto* voucherTick = ctl<QCheckBox>(w.get(), "Check1");
    auto* reason = ctl<QLineEdit>(w.get(), "Text2");

    clickCell(days, 1, dayCol("20240603")); // no punch that day
    items->setCurrentIndex(3);
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Command1")->isEnabled());
    voucherTick->setChecked(true);
    press(w.get(), "Command1");
    EXPECT_EQ(messageTexts().last(), "未有考勤记录，不能生成调休单");
    EXPECT_FALSE(shown("Picture4"));

    clickCell(days, 1, dayCol("20240610"));
    items->setCurrentIndex(3);
    voucherTick->setChecked(true);
    press(w.get(), "Command1");
    ASSERT_TRUE(shown("Picture4"));
    EXPECT_TRUE(w->rect().contains(ctl<QWidget>(w.get(), "Picture4")->geometry()));
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    EXPECT_EQ(text("Label1_15"), "<自动生成编号>");
    EXPECT_EQ(text("Label1_18"), "20240610");
    EXPECT_EQ(text("Label1_21"), "08:50");
    EXPECT_EQ(text("Label1_23"), "17:10");
    EXPECT_EQ(text("Label1_31"), "9");
    EXPECT_EQ(text("Label1_29"), "国定假日加班");
    EXPECT_EQ(text("Label1_28"), "王考勤");
    reason->setText("抢修");
    press(w.get(), "Command8");
    const QString number = QStringLiteral("%1-1").arg(QDate::currentDate().year());
    EXPECT_EQ(text("Label1_15"), number);
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Command8")->isEnabled());
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM 员工调休单 WHERE 工号 = 'E1' AND 日期 = '20240610' AND 双倍 = 1 AND "
              "加班原因 = '抢修' AND 上班时间 = '08:50'"),
        1);
    press(w.get(), "Command12");
    EXPECT_FALSE(shown("Picture4"));

    answerNext(MsgAnswer::No);
    press(w.get(), "Command1");
    EXPECT_EQ(messageTexts().last(), "已经生成了调休单，是否要查看？");
    EXPECT_FALSE(shown("Picture4"));
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command1");
    ASSERT_TRUE(shown("Picture4"));
    EXPECT_EQ(text("Label1_15"), number);
    EXPECT_EQ(reason->text(), "抢修");
    EXPECT_TRUE(reason->isReadOnly());
    EXPECT_FALSE(shown("Command8"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工调休单"), 1);
}

// Dragging the bar between the grids moves their border; each grid keeps room for its headings
// and a few rows, and an open day panel follows its cell.
TEST_F(HourSheetWindowTest, DraggingTheSplitterMovesTheBorderBetweenTheGrids)
{
    overtimeOnTheHoliday();
    matched();
    auto* bar = ctl<QWidget>(w.get(), "Picture2");
    FlexGrid* sheet = grid("MSFlexGrid1");
    FlexGrid* days = grid("MSFlexGrid2");
    const int holiday = dayCol("20240610");
    clickCell(days, 1, holiday);
    ASSERT_TRUE(shown("Picture5"));
    const auto drag = [&](int dy) {
        const QPoint from = bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 2));
        const QPoint to = from + QPoint(0, dy);
        QMouseEvent press(QEvent::MouseButtonPress, bar->mapFromGlobal(from), from, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, bar->mapFromGlobal(to), to, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, bar->mapFromGlobal(to), to, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        QApplication::sendEvent(bar, &move);
        QApplication::sendEvent(bar, &release);
        QApplication::processEvents();
    };
    const int before = sheet->height();
    drag(-100);
    EXPECT_EQ(sheet->height(), before - 100);
    EXPECT_EQ(bar->geometry().top(), sheet->geometry().bottom() + 1 + twipsToPx(45));
    EXPECT_EQ(days->geometry().top(), bar->geometry().bottom() + 1);
    expectPanelBesideCell(holiday);
    for (int dy : {-2000, 2000}) {
        drag(dy);
        EXPECT_GE(sheet->height(), twipsToPx(1200));
        EXPECT_GE(days->height(), twipsToPx(1200));
        EXPECT_TRUE(w->rect().contains(ctl<QWidget>(w.get(), "Picture5")->geometry()));
    }
    EXPECT_EQ(layoutFaults(w.get()), QStringList());

    // Scrolling the day grid a little: the panel and the cell's frame stay with the cell.
    days->horizontalScrollBar()->setValue(days->horizontalScrollBar()->value() + 2);
    QApplication::processEvents();
    expectPanelBesideCell(holiday);
    const QRect cell = days->visualRect(days->model()->index(1, holiday))
                           .translated(days->viewport()->mapTo(w.get(), QPoint(0, 0)));
    EXPECT_EQ(ctl<QWidget>(w.get(), "Picture3")->geometry().center(), cell.center());
}

// A day entered before the sheet was saved and its punches read again: the window no longer
// remembers the entry, so a new entry takes the stored quantity off the stored total instead
// of counting the day twice.
TEST_F(HourSheetWindowTest, ADayStoredEarlierIsNotCountedTwice)
{
    overtimeOnTheHoliday();
    matched();
    FlexGrid* days = grid("MSFlexGrid2");
    FlexGrid* g = grid("MSFlexGrid1");
    auto* items = ctl<QComboBox>(w.get(), "Combo1");
    auto* qty = ctl<QLineEdit>(w.get(), "Text3");
    clickCell(days, 1, dayCol("20240610"));
    items->setCurrentIndex(3);
    qty->setText("8");
    press(w.get(), "Command7");
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command11");
    ASSERT_EQ(g->textMatrix(2, 17), "8");

    press(w.get(), "Command17");
    press(w.get(), "Command3");
    const int holiday = dayCol("20240610");
    ASSERT_EQ(days->cellBackColor(1, holiday), Frm月工时考勤表::colourOf(HourDayMark::Processed));
    clickCell(days, 1, holiday);
    EXPECT_EQ(items->currentText(), "21 加班");
    EXPECT_EQ(qty->text(), "8");
    qty->setText("5");
    press(w.get(), "Command7");
    EXPECT_EQ(g->textMatrix(2, 17), "5");
}

// An employee on two lines: whichever of his day-grid rows is clicked, the day is entered on his
// first line.
TEST_F(HourSheetWindowTest, AnEmployeeOnTwoLinesIsEnteredOnHisFirstLine)
{
    memberFrom("E1", "P2", QDate(2024, 1, 1), {}, true);
    overtimeOnTheHoliday();
    open();
    press(w.get(), "Command4");
    press(w.get(), "Command2");
    press(w.get(), "Command17");
    press(w.get(), "Command3");
    FlexGrid* days = grid("MSFlexGrid2");
    FlexGrid* g = grid("MSFlexGrid1");
    ASSERT_EQ(g->rows(), 4);
    ASSERT_GE(days->rows(), 2);
    const int lastRow = days->rows() - 1;
    ASSERT_EQ(days->textMatrix(lastRow, 3), "E1");
    const int col = dayCol("20240603");
    ASSERT_TRUE(days->cellBackColor(lastRow, col).isValid());
    clickCell(days, lastRow, col);
    ASSERT_TRUE(shown("Picture5"));
    ctl<QComboBox>(w.get(), "Combo1")->setCurrentIndex(0);
    ctl<QLineEdit>(w.get(), "Text3")->setText("4");
    press(w.get(), "Command7");
    EXPECT_EQ(g->textMatrix(2, 14), "4");
    EXPECT_EQ(g->textMatrix(3, 14), "");
}

// Whether a day opens its panel is decided by the day's mark, never by the cell's look: a cell
// painted in a mark's colour opens nothing; a marked day painted over opens, in its mark's colour.
TEST_F(HourSheetWindowTest, TheDaysMarkAndNotItsCellsColourOpensTheDayPanel)
{
    overtimeOnTheHoliday();
    matched();
    FlexGrid* days = grid("MSFlexGrid2");
    const int unmarked = dayCol("20240611"), holiday = dayCol("20240610");
    days->setCellBackColor(1, unmarked, Frm月工时考勤表::colourOf(HourDayMark::Overtime));
    days->setCellBackColor(1, holiday, Qt::white);
    const struct
    {
        int col;
        bool opens;
    } cases[] = {{unmarked, false}, {holiday, true}};
    for (const auto& c : cases) {
        clickCell(days, 1, c.col);
        EXPECT_EQ(shown("Picture5"), c.opens) << c.col;
    }
    EXPECT_EQ(text("Label1_10"), "2024-06-10");
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label1_10")->palette().color(QPalette::Window),
              Frm月工时考勤表::colourOf(HourDayMark::Overtime));
}

// A day's entry moves the sheet's own month total: a text shown over the total's cell is not
// what is added to.
TEST_F(HourSheetWindowTest, ADayEntryMovesTheSheetsTotalNotTheTextShownInItsCell)
{
    overtimeOnTheHoliday();
    matched();
    grid("MSFlexGrid1")->setTextMatrix(2, 17, "100");
    clickCell(grid("MSFlexGrid2"), 1, dayCol("20240610"));
    ctl<QComboBox>(w.get(), "Combo1")->setCurrentIndex(3);
    ctl<QLineEdit>(w.get(), "Text3")->setText("8");
    press(w.get(), "Command7");
    ASSERT_EQ(w->sheet().lines.size(), 1u);
    EXPECT_EQ(w->sheet().lines[0].items[3], "8");
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command11");
    EXPECT_EQ(quantity("SELECT 数量 FROM 考勤记录 WHERE 考勤项目编号 = '21'"), dec("8"));
}
