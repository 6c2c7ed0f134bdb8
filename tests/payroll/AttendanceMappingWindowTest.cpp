// The attendance-to-pay mapping window driven as a payroll clerk does, and the formula keypad
// and token selection it shares with the pay formula editor.

#include "PayItems.h"
#include "PayrollWindowFixture.h"

#include "LayoutCheck.h"
#include "payroll/items/AttendanceMappingRules.h"
#include "payroll/items/AttendanceMappingWindow.h"
#include "payroll/items/FormulaKeypad.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

// Drives the mapping window through its controls and checks both what it shows and what
// attendanceMappings reads back. SetUp stores a structure, a pay item and an attendance item; rows
// a test adds before openOnItem decide whether the window comes up ready for a first row or
// showing a list. The control helpers look in w, so they need an open window. The last test needs
// no window and runs selectFormulaToken on a bare text box.
class AttendanceMappingWindowTest : public PayrollWindowTest
{
protected:
    void SetUp() override
    {
        PayrollWindowTest::SetUp();
        structure("S1", "管理");
        qt_test::payItem(db(), "A1", "加班工资", "C1");
        sql("INSERT INTO 考勤项目 (考勤项目编号, 考勤项目) VALUES ('K1', '平时加班')");
    }
    // The node is clicked before the item is chosen, and events are processed after each step so
    // that work the window has queued is done before the next one.
    frm工资项目对应考勤项目设置* openOnItem()
    {
        auto* win = open<frm工资项目对应考勤项目设置>();
        click("Command6");
        clickNode(ctl<KeyedTree>(w.get(), "TreeView1"), "JS1");
        QApplication::processEvents();
        qt_test::choose(combo("Combo1"), "A1 加班工资");
        QApplication::processEvents();
        return win;
    }
    QComboBox* combo(const char* name) { return ctl<QComboBox>(w.get(), name); }
    QPlainTextEdit* formula() { return ctl<QPlainTextEdit>(w.get(), "Text6"); }
    // Reads the database and not the grid, so a test sees what was really written; the tests
    // compare the result position by position.
    std::vector<QString> storedFormulas()
    {
        std::vector<QString> out;
        for (const AttendanceMapping& m : attendanceMappings(db(), "S1", "A1"))
            out.push_back(m.formula);
        return out;
    }
};

} // namespace

TEST_F(AttendanceMappingWindowTest, AnItemWithoutRowsOpensForItsFirstRowAndTheKeypadWritesTheFormula)
{
    open<frm工资项目对应考勤项目设置>();
    EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "");
    EXPECT_FALSE(combo("Combo1")->isEnabled());
    // The first window serves only the layout check and the locked item box; it is dropped so that
    // openOnItem starts afresh.
    w.reset();
    openOnItem();
    EXPECT_EQ(box("Text2")->text(), "S1 管理");
    EXPECT_EQ(caption("Command1"), "取消添加");
    EXPECT_TRUE(formula()->isEnabled());
    EXPECT_EQ(combo("Combo2")->itemText(0), "0000 出勤天数");

    click("Command2");
    EXPECT_EQ(messageTexts(), QStringList{kChooseAttendanceItem});
    qt_test::choose(combo("Combo2"), "K1 平时加班");
    click("Command5_0"); // the attendance item key opens the item list
    // The formula grows in three parts: this choice gives [1111], Command5_3 the * and Command5_21
    // the parameter. By then the item list is locked again.
    qt_test::choose(combo("Combo4"), "1111 出勤工时");
    click("Command5_3");
    click("Command5_21"); // {日工资}
    EXPECT_FALSE(combo("Combo4")->isEnabled());
    EXPECT_EQ(formula()->toPlainText(), "[1111]*{日工资}");
    ctl<QRadioButton>(w.get(), "Option2_1")->setChecked(true);
    click("Command2");
    const auto rows = attendanceMappings(db(), "S1", "A1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].attendanceItem, "K1");
    EXPECT_EQ(rows[0].formula, "[1111]*{日工资}");
    EXPECT_EQ(rows[0].precision, "角");
    EXPECT_EQ(column(grid("MSFlexGrid1"), 2), QStringList{"平时加班"});
    EXPECT_EQ(caption("Command1"), "添加");
    EXPECT_TRUE(enabled("Command3"));

    // A second row starts from the first; its lines are stored with CR LF.
    click("Command1");
    qt_test::choose(combo("Combo2"), "0000 出勤天数");
    // The box is given bare LF line ends, so the CR LF expected below has to be put in on the way
    // to the database.
    formula()->setPlainText("If {工龄}>5 Then\n[0000]*2\nElse\n[0000]\nEnd");
    click("Command2");
    EXPECT_EQ(storedFormulas().back(), "If {工龄}>5 Then\r\n[0000]*2\r\nElse\r\n[0000]\r\nEnd");
    formula()->setPlainText("[0000]*{工龄}");
    click("Command2");
    EXPECT_EQ(messageTexts().last(), kNoPersonnelParameters);
}

TEST_F(AttendanceMappingWindowTest, AfterADeleteConfirmCannotWriteTheDeletedFormulaOverTheNextRow)
{
    // All three rows have the attendance item 0000, so only the formula tells which row a delete
    // or a write has hit.
    for (const char* f : {"[0000]*1", "[0000]*2", "[0000]*3"})
        addAttendanceMapping(db(), {0, "S1", "A1", "0000", f, "分"}, nullptr);
    openOnItem();
    EXPECT_EQ(caption("Command1"), "添加");
    EXPECT_FALSE(formula()->isEnabled());
    clickCell(grid("MSFlexGrid1"), 2, 3);
    EXPECT_EQ(formula()->toPlainText(), "[0000]*2");
    // The answer is queued before the click because the question comes up while the click is being
    // handled.
    answerNext(MsgAnswer::Yes);
    click("Command3");
    EXPECT_EQ(messageTexts(), QStringList{"确认要删除出勤天数这个对应考勤项目吗？"});
    EXPECT_EQ(column(grid("MSFlexGrid1"), 0), (QStringList{"1", "2"}));
    // The third row has moved up to second place. If the box still held [0000]*2 and Confirm were
    // enabled, one click could write it over [0000]*3.
    EXPECT_FALSE(enabled("Command2"));
    EXPECT_TRUE(formula()->toPlainText().isEmpty());
    EXPECT_EQ(storedFormulas(), (std::vector<QString>{"[0000]*1", "[0000]*3"}));

    for (int i = 0; i < 2; ++i) { // deleting the last row opens the item for a new one
        clickCell(grid("MSFlexGrid1"), 1, 1);
        answerNext(MsgAnswer::Yes);
        click("Command3");
    }
    EXPECT_EQ(caption("Command1"), "取消添加");
    EXPECT_TRUE(storedFormulas().empty());
}

TEST_F(AttendanceMappingWindowTest, EditingWritesOnlyThatRowAndRefusesAnotherUsersChange)
{
    qint64 first = 0;
    addAttendanceMapping(db(), {0, "S1", "A1", "0000", "[0000]*1", "分"}, &first);
    addAttendanceMapping(db(), {0, "S1", "A1", "K1", "[K1]*1", "分"}, nullptr);
    openOnItem();
    clickCell(grid("MSFlexGrid1"), 1, 1);
    EXPECT_FALSE(combo("Combo2")->isEnabled()) << "a row's attendance item never changes";
    formula()->setPlainText("[0000]*10");
    click("Command2");
    EXPECT_EQ(storedFormulas(), (std::vector<QString>{"[0000]*10", "[K1]*1"}));

    otherUser().exec("UPDATE 工资项目对应考勤项目 SET 精度 = '元' WHERE ID = ?", {first});
    formula()->setPlainText("[0000]*20");
    // No to the reload question leaves the stored formula at [0000]*10, the value of the window's
    // own earlier save.
    answerNext(MsgAnswer::No);
    click("Command2");
    EXPECT_EQ(messageTexts(), (QStringList{kRowChangedByOtherUser, kReloadQuestion}));
    EXPECT_EQ(storedFormulas().front(), "[0000]*10");
}

TEST(FormulaTokenSelection, SelectsTheBracketedTokenTheCaretStandsIn)
{
    struct Case
    {
        const char* text;
        int caret;
        const char* selected;
        int caretAfter;
    };
    // Positions count characters, not bytes. In [0000]*{日工资} the first token fills 0 to 5, * is at
    // 6, { at 7 and } at 11, so caret 9 lies inside the second token and ends up at 12, just
    // behind it.
    const std::vector<Case> cases{
        {"[0000]*{日工资}", 2, "[0000]", 6},
        {"[0000]*{日工资}", 9, "{日工资}", 12},
        {"[0000]*{日工资}", 6, "", 6}, // right after "]": nothing
        {"1+[abc", 5, "", 5},          // no "]": nothing
        {"1+2", 1, "", 1},             // no bracket: nothing
        {"【岗位】+1", 2, "", 2},      // the display brackets are plain characters
    };
    for (const Case& k : cases) {
        QPlainTextEdit box;
        box.setPlainText(QString::fromUtf8(k.text));
        QTextCursor c = box.textCursor();
        c.setPosition(k.caret);
        box.setTextCursor(c);
        selectFormulaToken(&box);
        EXPECT_EQ(box.textCursor().selectedText(), QString::fromUtf8(k.selected))
            << k.text << " at " << k.caret;
        EXPECT_EQ(box.textCursor().position(), k.caretAfter) << k.text << " at " << k.caret;
    }
}
