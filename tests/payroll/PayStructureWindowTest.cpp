// The pay structure window and the pay assignment dialog driven as a clerk drives them.

#include "Answers.h"
#include "OwnedRows.h"
#include "PayAssignmentWindowFixture.h"
#include "PayItems.h"
#include "PayMembers.h"
#include "PayrollWindowFixture.h"

#include "payroll/structures/PayAssignmentWindow.h"
#include "payroll/structures/StructureWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>

#include "ui/FormKit.h"

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

// Adds nothing to its base. TEST_F uses the fixture's class name as the suite name, so this gives
// the window's tests a suite of their own, as the next class does for the dialog.
class PayStructureWindow : public PayrollWindowTest
{
};

class PayAssignmentWindow : public PayAssignmentWindowTest
{
};

} // namespace

TEST_F(PayStructureWindow, AClerkBuildsAStructureAndSavesItsLines)
{
    // The items must exist before the window opens, as List1 is expected to offer them once a
    // structure is chosen.
    for (const char* code : {"A1", "A2"})
        qt_test::payItem(db(), QString::fromLatin1(code), QStringLiteral("项") + QString::fromLatin1(code));
    open<frm工资结构设置>();
    // With no structure in the database the window says so and opens the header panel by itself,
    // so the clerk can type a code and name without pressing another button first.
    EXPECT_TRUE(messageTexts().contains("没有任何工资结构，请设置工资结构"));
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Picture1")->isVisible());
    EXPECT_EQ(caption("Command8"), "取消");
    type(box("Text1"), "S1");
    type(box("Text2"), "月薪");
    click("Command9");
    auto* combo2 = ctl<QComboBox>(w.get(), "Combo2");
    ASSERT_EQ(combo2->count(), 1);
    EXPECT_EQ(combo2->currentIndex(), -1) << "a new structure is listed, not chosen";
    choose(combo2, "S1 月薪");

    auto* list1 = ctl<QListWidget>(w.get(), "List1");
    ASSERT_EQ(list1->count(), 2) << messageTexts().join("|").toStdString();
    // Row 0 is clicked both times because an added item leaves List1: after A1 has gone, A2 is the
    // first row.
    for (int i = 0; i < 2; ++i) {
        clickRow(list1, 0);
        click("Command1");
    }
    auto* list2 = ctl<QListWidget>(w.get(), "List2");
    ASSERT_EQ(list2->count(), 2);
    EXPECT_EQ(list1->count(), 0);
    // One heading column and one column for each of the two lines.
    EXPECT_EQ(grid("MSFlexGrid1")->cols(), 3);

    // The second line: taxable, 1200.50, moved up, then saved.
    clickRow(list2, 1);
    press(ctl<QCheckBox>(w.get(), "Check3_2"));
    type(box("Text4_0"), "1200.50");
    click("Command3");
    // The selection moves up with the line. A2 is now in column 1 of the grid, where its tick is
    // looked for next.
    EXPECT_EQ(list2->currentRow(), 0);
    EXPECT_EQ(grid("MSFlexGrid1")->textMatrix(4, 1), kit::kTicked);
    click("Command5");
    EXPECT_EQ(messageTexts().last(), "操作成功");
    EXPECT_EQ(value("SELECT 顺序 FROM 工资结构明细 WHERE 项目编号 = 'A2'").toInt(), 1);
    EXPECT_EQ(value("SELECT 计税项 FROM 工资结构明细 WHERE 项目编号 = 'A2'").toInt(), 1);
    Query q(db(), "SELECT 金额 FROM 工资结构明细 WHERE 项目编号 = 'A2'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.money(0).toString(), "1200.5");

    // Removing the first line shifts the other into column 1 and offers its item again.
    clickRow(list2, 0);
    // The answer has to be queued before the click, because the question is asked while the click
    // is being handled.
    answerNext(MsgAnswer::Yes);
    click("Command2");
    ASSERT_EQ(list2->count(), 1);
    EXPECT_EQ(grid("MSFlexGrid1")->textMatrix(0, 1), "A1");
    EXPECT_EQ(list1->count(), 1);
    // A1 had been saved as second. Removing A2 renumbers it in the database at once, without
    // another press of Command5.
    EXPECT_EQ(value("SELECT 顺序 FROM 工资结构明细 WHERE 项目编号 = 'A1'").toInt(), 1);
}

TEST_F(PayStructureWindow, UnifiedPayDayAndTheDisplayedFormula)
{
    qt_test::payStructure(db(), "S1", "月薪",
                          {qt_test::payLine("001", "项001", 0), qt_test::payLine("002", "项002", 0),
                           qt_test::payLine("003", "项003", 0)});
    auto* win = open<frm工资结构设置>();
    choose(ctl<QComboBox>(w.get(), "Combo2"), "S1 月薪");
    EXPECT_EQ(win->公式转换("[001]+[002]*2+[009]"), "【项001】+【项002】*2+[009]");

    FlexGrid* g = grid("MSFlexGrid1");
    // Makes column 2 the current one, so the day picked next goes to the second line only. The
    // lines start with day 0, which row 8 shows as empty text.
    clickCell(g, 2, 2);
    click("Command16");
    clickItem(ctl<QListWidget>(w.get(), "List3"), "9  日");
    EXPECT_EQ(g->textMatrix(8, 2), "9  日");
    EXPECT_EQ(g->textMatrix(8, 1), "");
    // Ticked after the day was picked, 统一设置 gives every item that day.
    press(ctl<QCheckBox>(w.get(), "Check2"));
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(g->textMatrix(8, c), "9  日") << c;
    // While the box stays ticked, a newly picked day goes to all three columns, not just the
    // current one.
    click("Command16");
    clickItem(ctl<QListWidget>(w.get(), "List3"), "15 日");
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(g->textMatrix(8, c), "15 日") << c;
}

TEST_F(PayStructureWindow, ControlsFollowTheChosenStructuresState)
{
    structure("S1", "空闲");
    structure("S2", "在用");
    structure("S3", "作废", true);
    if (!value("SELECT 1 FROM 工资单类型 WHERE 类型编号 = 'T'").isValid())
        sql("INSERT INTO 工资单类型 (类型编号, 类型名称) VALUES ('T', '月薪')");
    // The membership ended in 2021, yet S2 counts as in use: its line buttons are expected to be
    // disabled below.
    qt_test::joinPayType(
        db(),
        {.type = "T", .staffNo = "E1", .category = {}, .end = QDate(2021, 1, 31), .structure = "S2 在用"});
    open<frm工资结构设置>();
    press(ctl<QCheckBox>(w.get(), "Check1"));
    struct Case
    {
        const char* entry;
        bool banner, deleteOrVoid, lineButtons;
    };
    // A structure in use keeps Command12, since it can still be voided, but its lines are locked.
    // A voided one shows the banner and has all five buttons disabled.
    for (const Case& c : {Case{"S1 空闲", false, true, true}, Case{"S2 在用", false, true, false},
                          Case{"S3 作废(已作废)", true, false, false}}) {
        choose(ctl<QComboBox>(w.get(), "Combo2"), QString::fromUtf8(c.entry));
        EXPECT_EQ(ctl<QWidget>(w.get(), "Label1_2")->isVisible(), c.banner) << c.entry;
        EXPECT_EQ(enabled("Command12"), c.deleteOrVoid) << c.entry;
        for (const char* b : {"Command1", "Command2", "Command3", "Command4"})
            EXPECT_EQ(enabled(b), c.lineButtons) << c.entry << " " << b;
    }

    // Voiding the structure in use: asked once, then listed with its mark.
    choose(ctl<QComboBox>(w.get(), "Combo2"), "S2 在用");
    answerNext(MsgAnswer::Yes);
    answerNext(MsgAnswer::Yes);
    click("Command12");
    EXPECT_EQ(ctl<QComboBox>(w.get(), "Combo2")->currentText(), "S2 在用(已作废)");
    // Voiding keeps the row and gives it an end date, so memberships that name S2 still find their
    // structure.
    EXPECT_FALSE(value("SELECT 终止日期 FROM 工资结构 WHERE 结构编号 = 'S2'").isNull());
    EXPECT_FALSE(enabled("Command12"));
}

TEST_F(PayAssignmentWindow, ActivationStatesSaveAndAFreshStartForAnotherEmployee)
{
    openFor("E1", "P1");
    EXPECT_EQ(w->state(), AssignmentState::NewAssignment);
    EXPECT_EQ(ctl<QComboBox>(w.get(), "Combo2")->currentText(), "T1 月薪");
    EXPECT_TRUE(ctl<QAbstractButton>(w.get(), "Command4")->isEnabled());

    choose(ctl<QComboBox>(w.get(), "Combo1"), "S1 月薪结构");
    FlexGrid* agreed = ctl<FlexGrid>(w.get(), "MSFlexGrid1");
    // One heading column and one agreed item. Checked with ASSERT because the click that follows
    // needs column 1 to exist.
    ASSERT_EQ(agreed->cols(), 2);
    clickCell(agreed, 2, 1);
    type(box("Text1"), "8000");
    // The amount typed in Text1 is expected in the grid once Return is pressed.
    pressKey(box("Text1"), Qt::Key_Return);
    EXPECT_EQ(agreed->textMatrix(2, 1), "8000");
    type(box("txtXZDate"), "2026-03-01");
    type(box("txtKQDate"), "2026-03-01");
    type(box("txtKH"), "6222");
    press(ctl<QCheckBox>(w.get(), "Check2"));
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command4");
    EXPECT_EQ(messageTexts().last(), kAssignmentDone);
    EXPECT_FALSE(ctl<QAbstractButton>(w.get(), "Command4")->isEnabled());
    Query q(db(), "SELECT F.金额 FROM 工资福利待遇 F WHERE F.项目编号 = 'A1'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.money(0), Money::parse(u"8000"));

    // Shown again: read-only with its type and card.
    openFor("E1", "P1");
    EXPECT_EQ(w->state(), AssignmentState::WithStructure);
    EXPECT_EQ(box("txtKH")->text(), "6222");
    EXPECT_EQ(ctl<QComboBox>(w.get(), "Combo1")->currentText(), "S1 月薪结构");

    // Reused for someone without a post: nothing of E1 is left to be saved for him.
    openFor("E2", "");
    EXPECT_EQ(w->state(), AssignmentState::NothingToAssign);
    EXPECT_EQ(box("txtKH")->text(), "");
    // Only the heading column is left, so the item and amount agreed for E1 are gone from the
    // grid.
    EXPECT_EQ(ctl<FlexGrid>(w.get(), "MSFlexGrid1")->cols(), 1);
    EXPECT_FALSE(ctl<QAbstractButton>(w.get(), "Command4")->isEnabled());
}

TEST_F(PayAssignmentWindow, FormulaButtonFillsTheRelatedAmounts)
{
    // The first entry is spelled as a std::pair because the list's element type is deduced from
    // it. The bare braces after it could not give a type by themselves.
    for (const auto& [code, name] : {std::pair{"B1", "基本工资"}, {"B2", "岗位（职务）工资"}, {"B3", "合计工资"},
                                     {"B4", "附加工资"}}) {
        q::payroll::PayItem item;
        item.code = QString::fromUtf8(code);
        item.name = QString::fromUtf8(name);
        item.contractual = true;
        qt_test::payItem(db(), item);
    }
    qt_test::agreedItem(db(), "A2");
    qt_test::addStructureLines(db(), s1,
                               {qt_test::payLine("B1", "基本工资", 0), qt_test::payLine("B2", "岗位（职务）工资", 0),
                                qt_test::payLine("B3", "合计工资", 0), qt_test::payLine("B4", "附加工资", 0)});
    openFor("E1", "P1");
    choose(ctl<QComboBox>(w.get(), "Combo1"), "S1 月薪结构");
    FlexGrid* agreed = ctl<FlexGrid>(w.get(), "MSFlexGrid1");
    ASSERT_EQ(agreed->cols(), 7);
    // Columns: 小计工资, 奖金, 基本工资, 岗位（职务）工资, 合计工资, 附加工资.
    const QStringList typed{"8000", "", "3000", "", "", "500"};
    clickCell(agreed, 2, 1);
    // Return also moves on to the next column, so the amounts to be computed are passed over with
    // an empty entry. 8000 lands in column 1, 3000 in column 3 and 500 in column 6.
    for (const QString& t : typed) {
        box("Text1")->setText(t);
        pressKey(box("Text1"), Qt::Key_Return);
    }
    auto* label2 = ctl<QLabel>(w.get(), "Label2");
    // Emits the label's signal directly, which runs the same slots as a click on its link without
    // having to find the link's place on screen.
    Q_EMIT label2->linkActivated("#");
    // 8000 − 3000 leaves 5000: 30% of it, 1500, is the bonus and 70%, 3500, the post pay. The
    // total is 8000 + 500 = 8500.
    EXPECT_EQ(agreed->textMatrix(2, 2), "1500.00");
    EXPECT_EQ(agreed->textMatrix(2, 4), "3500.00");
    EXPECT_EQ(agreed->textMatrix(2, 5), "8500.00");
    FlexGrid* lines = ctl<FlexGrid>(w.get(), "MSFlexGrid5");
    EXPECT_EQ(lines->textMatrix(7, 4), "3500.00");
}

TEST_F(PayStructureWindow, AClickOnTheSelectedLineSelectsItAgain)
{
    for (const auto& [code, name] : {std::pair{"001", "甲"}, {"002", "乙"}, {"003", "丙"}})
        qt_test::payItem(db(), QString::fromUtf8(code), QString::fromUtf8(name));
    // Item 003 is left out of the structure, so it is the one item List1 can offer for adding
    // later in the test.
    qt_test::payStructure(db(), "S1", "月薪",
                          {qt_test::payLine("001", "甲", 0, Money::whole(100)),
                           qt_test::payLine("002", "乙", 0, Money::whole(200))});
    open<frm工资结构设置>();
    choose(ctl<QComboBox>(w.get(), "Combo2"), "S1 月薪");
    FlexGrid* g = grid("MSFlexGrid1");
    auto* list2 = ctl<QListWidget>(w.get(), "List2");
    // The colour of the selected column tells whether it was last chosen in the list or in the
    // grid.
    const QColor listColour(255, 192, 128), gridColour(227, 249, 255);

    // Chosen in the grid, then clicked in the list where it is already selected: the list's
    // colour.
    clickCell(g, 3, 2);
    ASSERT_EQ(list2->currentRow(), 1);
    EXPECT_EQ(g->cellBackColor(4, 2), gridColour);
    // QListWidget reports a changed current row only when the row really changes. A window
    // listening to that signal alone would miss this click and keep the grid's colour.
    clickRow(list2, 1);
    EXPECT_EQ(g->cellBackColor(4, 2), listColour);

    // Adding a line makes the new column current; a click on the selected entry brings the
    // editor back to its line, so a mark ticked next lands there.
    clickRow(list2, 0);
    clickRow(ctl<QListWidget>(w.get(), "List1"), 0);
    click("Command1");
    ASSERT_EQ(g->col(), 3);
    // Grid and list now point at different lines: the new 003 in column 3 and the old 001 in row
    // 0. The 7 typed next belongs to the new line.
    ASSERT_EQ(list2->currentRow(), 0);
    type(box("Text4_0"), "7"); // the new line's amount
    clickRow(list2, 0);
    EXPECT_EQ(g->col(), 1);
    EXPECT_EQ(box("Text4_0")->text(), "100.00");
    press(ctl<QCheckBox>(w.get(), "Check3_2"));
    EXPECT_EQ(g->textMatrix(4, 1), kit::kTicked);
    EXPECT_EQ(g->textMatrix(4, 3), kit::kUnticked);
    // Going back to the first line keeps the amount typed for the new one, although nothing has
    // been saved yet.
    EXPECT_EQ(g->textMatrix(7, 3), "7");
}

TEST_F(PayStructureWindow, TheLayoutFollowsTheWindowsSizeAndClipsNothing)
{
    qt_test::payStructure(db(), "S1", "月薪", {qt_test::payLine("001", "岗位（职务）工资", 0)});
    open<frm工资结构设置>();
    choose(ctl<QComboBox>(w.get(), "Combo2"), "S1 月薪");
    const QSize designed = w->size();
    for (const QSize& size : {designed, QSize(1500, 950)}) {
        w->resize(size);
        // Lets pending layout and resize events run, so that the positions read below belong to
        // the new size.
        QApplication::processEvents();
        if (size != designed) { // with the header panel open and a line selected
            click("Command7");
            clickRow(ctl<QListWidget>(w.get(), "List2"), 0);
        }
        const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
        auto* upper = ctl<QWidget>(w.get(), "Picture5");
        auto* lower = ctl<QWidget>(w.get(), "Picture2");
        auto* editor = ctl<QWidget>(w.get(), "Picture6");
        auto* list1 = ctl<QWidget>(w.get(), "List1");
        auto* list2 = ctl<QWidget>(w.get(), "List2");
        EXPECT_EQ(upper->width(), w->width()) << at;
        EXPECT_EQ(grid("MSFlexGrid1")->width(), upper->width() - twipsToPx(60)) << at;
        // QRect::right() is x + width − 1, one less than the true edge, hence the + 1 here and in
        // the checks below.
        EXPECT_EQ(button("Command6")->geometry().right() + 1, upper->width() - twipsToPx(120)) << at;
        EXPECT_EQ(lower->geometry().bottom() + 1, ctl<QWidget>(w.get(), "StatusBar1")->y()) << at;
        EXPECT_EQ(editor->geometry().right(), lower->width() - 1) << at;
        EXPECT_EQ(editor->geometry().bottom(), lower->height() - 1) << at;
        // The two lists share equally what is left beside the editor. If the lower panel is 22500
        // twips wide, (22500 − 6860 − 45) / 2 − 90 gives about 7707 twips for each.
        const int listWidth = twipsToPx((pxToTwips(lower->width()) - 6860 - 45) / 2 - 90);
        // The conversion between twips and pixels rounds, so one pixel of difference is accepted.
        // The two lists must still match each other exactly.
        EXPECT_NEAR(list1->width(), listWidth, 1) << at;
        EXPECT_EQ(list2->width(), list1->width()) << at;
        EXPECT_EQ(list1->geometry().bottom(), lower->height() - 1) << at;
        EXPECT_LT(list1->geometry().right(), list2->x()) << at;
        EXPECT_LT(list2->geometry().right(), editor->x()) << at;
        for (const char* strip : {"Picture3", "Picture4"})
            EXPECT_EQ(ctl<QWidget>(w.get(), strip)->width(), list1->width()) << at << strip;
        EXPECT_EQ(button("Command2")->geometry().right() + 1,
                  ctl<QWidget>(w.get(), "Picture3")->contentsRect().right() + 1 - twipsToPx(60))
            << at;
        auto* formula = ctl<QWidget>(w.get(), "Text4_2");
        EXPECT_NEAR(formula->geometry().bottom() + 1, editor->contentsRect().bottom() + 1 - twipsToPx(45), 1)
            << at;
        // Every shown control lies whole inside its parent and beside its named siblings.
        for (QWidget* c : w->findChildren<QWidget*>()) {
            // Skips unnamed widgets and Qt's own inner parts, hidden controls, and separate
            // windows, whose geometry is not relative to their parent.
            if (c->objectName().isEmpty() || c->objectName().startsWith("qt_") || !c->isVisibleTo(w.get()) ||
                c->isWindow())
                continue;
            EXPECT_TRUE(c->parentWidget()->rect().contains(c->geometry()))
                << at << " " << c->objectName().toStdString();
        }
    }
}
