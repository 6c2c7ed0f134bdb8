// The pay formula editor driven as a payroll handler does: composing in the display form,
// handing back the stored form, and refusing what its check refuses.

#include "PayrollWindowFixture.h"

#include "LayoutCheck.h"
#include "payroll/formula/FormulaAuthoring.h"
#include "payroll/items/FormulaEditorWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

// Each test opens an editor over the same three pay items, with A3 as the one being edited, and
// drives it through its buttons and lists. What is composed shows in Text2 in the display form,
// and Text1 follows it with the stored form. Saving runs the check and only then gives formula() a
// value, so an empty formula() means the edit was refused or closed. The helpers act on the editor
// last opened, so open() has to come first.
class FormulaEditorTest : public PayrollTest
{
protected:
    void TearDown() override
    {
        // The editor goes before the base class tears down, so the window does not outlive the
        // fixture it was opened in.
        editor.reset();
        PayrollTest::TearDown();
    }
    frm设置工资公式* open(const QString& stored)
    {
        // Assigning a new editor destroys the previous one, which lets one test open several
        // formulas in turn.
        editor = std::make_unique<frm设置工资公式>();
        editor->setFormula({"A3", "奖金"}, items, stored);
        editor->show();
        QApplication::processEvents();
        return editor.get();
    }
    QPlainTextEdit* text(const char* name) { return ctl<QPlainTextEdit>(editor.get(), name); }
    QString stored() { return text("Text1")->toPlainText(); }
    void click(const char* name) { press(editor.get(), name); }
    void doubleClick(const char* list, const QString& entry)
    {
        auto* l = ctl<QListWidget>(editor.get(), list);
        clickItem(l, entry);
        // The signal is emitted by hand for the current item, so clickItem must have made the
        // entry current first.
        Q_EMIT l->itemDoubleClicked(l->currentItem());
        QApplication::processEvents();
    }
    const std::vector<CodeName> items{{"A1", "岗位工资"}, {"A2", "绩效 工资"}, {"A3", "奖金"}};
    std::unique_ptr<frm设置工资公式> editor;
};

} // namespace

TEST_F(FormulaEditorTest, ComposesInTheDisplayFormAndHandsBackTheStoredForm)
{
    open("[A1]*2+[A3]");
    EXPECT_EQ(layoutFaults(editor.get()).join("\n").toStdString(), "");
    EXPECT_EQ(ctl<QLabel>(editor.get(), "Label1_0")->text(), "当前编辑公式项目：A3 奖金");
    EXPECT_EQ(ctl<QListWidget>(editor.get(), "List1")->count(), 2) << "the edited item is not offered";
    EXPECT_EQ(text("Text2")->toPlainText(), "【岗位工资】*2+【奖金】");
    EXPECT_EQ(stored(), "[A1]*2+【奖金】") << "the edited item itself stays in display form";

    click("cmdSave_2");
    EXPECT_TRUE(stored().isEmpty());
    doubleClick("List1", "A2 绩效 工资"); // a name with a blank converts as a whole
    click("CmdFormula_4");                // *
    click("CmdFormula_7");                // 8
    click("CmdFormula_15");               // .
    click("CmdFormula_10");               // 5
    EXPECT_EQ(text("Text2")->toPlainText(), "【绩效 工资】*8.5");
    click("cmdSave_0");
    EXPECT_EQ(editor->formula(), std::optional<QString>("[A2]*8.5"));
}

TEST_F(FormulaEditorTest, ParameterValuesAreWrittenByNameOrByCodeAndLinesEndInCrLf)
{
    sql("INSERT INTO 编辑列表信息 (Index_Text, NewAdd_Text) VALUES ('学历', '本科')");
    sql("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('K1', '管理岗')");
    open("");
    click("CmdFormula_17"); // if
    doubleClick("List2", "学历");
    click("CmdFormula_24"); // =
    qt_test::choose(ctl<QComboBox>(editor.get(), "Combo1"), "本科");
    click("CmdFormula_22"); // and
    doubleClick("List2", "岗位类别");
    click("CmdFormula_24");
    // The list shows code and name, but only the code goes into the formula: !K1!. 本科 has no code
    // and is written as it stands.
    qt_test::choose(ctl<QComboBox>(editor.get(), "Combo1"), "K1 管理岗");
    click("CmdFormula_19"); // then, and a new line
    doubleClick("List1", "A1 岗位工资");
    text("Text2")->moveCursor(QTextCursor::End);
    // A bare line feed put in by hand also comes back as \r\n in the stored form.
    text("Text2")->insertPlainText("\n");
    click("CmdFormula_21"); // end
    click("cmdSave_0");
    EXPECT_EQ(editor->formula(),
              std::optional<QString>("if {学历}=!本科!and {岗位类别}=!K1!then \r\n[A1]\r\nend\r\n"));
}

TEST_F(FormulaEditorTest, WhatTheCheckRefusesStaysOpenWithItsMessages)
{
    struct Case
    {
        const char* stored;
        bool passes;
    };
    const std::vector<Case> cases{{"[A1]/([A2]-[A1])", true}, // valid for real values
                                  {"{工龄}>5", true},
                                  {"[A1]*(2", false},
                                  {"if {工龄}>5 then\r\n[A1]\r\n", false}};
    for (const Case& k : cases) {
        open(QString::fromUtf8(k.stored));
        // Cleared after opening, so the messages read below come from this save alone.
        Messages::clearLog();
        click("cmdSave_0");
        EXPECT_EQ(editor->formula().has_value(), k.passes) << k.stored;
        if (!k.passes) {
            ASSERT_FALSE(messageTexts().isEmpty()) << k.stored;
            EXPECT_EQ(messageTexts().last(), payroll::formula::kFormulaHasErrors);
            EXPECT_TRUE(editor->isVisible()) << "the handler goes on editing";
        }
    }
    open("[A1]");
    // [A1] would pass the check; it is closing without saving that leaves formula() empty.
    click("cmdSave_3");
    EXPECT_FALSE(editor->formula()) << "closing hands nothing back";
}
