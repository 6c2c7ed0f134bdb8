// The income-tax settings window driven as a payroll clerk does.

#include "PayItems.h"
#include "PayrollWindowFixture.h"

#include "LayoutCheck.h"
#include "payroll/items/TaxSettingsRules.h"
#include "payroll/items/TaxSettingsWindow.h"

#include <QComboBox>

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

// Opens the window on prepared rows, clicks and types by control name, then checks captions,
// enabled buttons, grids, messages and the stored rows. Residents and foreigners have a section
// each, with its own grid, boxes and buttons, and a section is either adding a bracket, editing a
// chosen one or idle. Rows are set up before the window opens, because it shows what it loaded
// then; a write made later by another user is found only on saving.
class TaxSettingsWindowTest : public PayrollWindowTest
{
protected:
    void fill(const QStringList& texts, int first = 0)
    {
        // Needs at least four texts, one per box in a row: with first = 0 they go to Text1_0 up to
        // Text1_3.
        for (int i = 0; i < 4; ++i)
            box(QByteArray("Text1_" + QByteArray::number(first + i)).constData())->setText(texts[i]);
    }
    void bracket(const char* from, const char* to, const char* rate, TaxGroup g = TaxGroup::Residents)
    {
        // The quick deduction is fixed at "0", and the parse result is used unchecked, so the
        // other three texts must be numbers.
        addTaxBracket(db(), g, *parseTaxBracket({from, to, rate, "0"}));
    }
};

} // namespace

TEST_F(TaxSettingsWindowTest, AnEmptySectionWaitsForItsFirstBracketAndRefusesTextsThatAreNoNumbers)
{
    // Only one group gets a bracket, so the two sections open in different states and can be
    // compared.
    bracket("0", "1000", "5", TaxGroup::Foreigners);
    open<frm个人所得税设置>();
    EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "");
    // The cancel caption shows that the empty section is already adding: saving is possible,
    // deleting is not.
    EXPECT_EQ(caption("Command1_0"), "取消(&C)");
    EXPECT_TRUE(enabled("Command1_1"));
    EXPECT_FALSE(enabled("Command1_3"));
    EXPECT_EQ(caption("Command1_8"), "添加(&A)") << "the foreigners have a bracket";
    EXPECT_FALSE(enabled("Command1_7"));
    EXPECT_EQ(box("Text1_4")->text(), "0") << "the allowance row is there, without a value";

    click("Command1_0"); // cancel with no bracket chosen: nothing changes
    EXPECT_EQ(caption("Command1_0"), "取消(&C)");

    fill({"0", "15OO", "3", ""}); // a pasted letter gets past the key filter
    click("Command1_1");
    EXPECT_EQ(messageTexts(), QStringList{kEnterANumber});
    // The one row is the foreigners' bracket; the refused text stored nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 所得税设置"), 1);

    fill({"0", "1500", "3", ""});
    click("Command1_1");
    EXPECT_EQ(column(grid("MSFlexGrid1"), 2), QStringList{"1500"});
    EXPECT_EQ(column(grid("MSFlexGrid1"), 4), QStringList{"0"}) << "an empty box is 0";
    // A successful save ends the adding state: the button offers to add again, and saving is off
    // until a bracket is chosen or begun.
    EXPECT_EQ(caption("Command1_0"), "添加(&A)");
    EXPECT_FALSE(enabled("Command1_1"));
    EXPECT_EQ(column(grid("MSFlexGrid2"), 3), QStringList{"5"});
}

TEST_F(TaxSettingsWindowTest, AChangeKeepsItsPlaceAndADeleteLeavesNothingToWriteOverTheNextBracket)
{
    bracket("0", "1500", "3");
    bracket("1500", "4500", "10");
    bracket("4500", "9000", "20");
    open<frm个人所得税设置>();
    FlexGrid* g = grid("MSFlexGrid1");
    clickCell(g, 1, 1);
    EXPECT_EQ(box("Text1_1")->text(), "1500");
    box("Text1_0")->setText("5000"); // now above the others, yet it stays first until reloaded
    click("Command1_1");
    // Sorted by start, this would read 1500, 4500, 5000; the edited row stays where the clerk
    // clicked it.
    EXPECT_EQ(column(g, 1), (QStringList{"5000", "1500", "4500"}));
    EXPECT_EQ(column(g, 0), (QStringList{"1", "2", "3"}));

    clickCell(g, 2, 1);
    // The answer is queued before the click, since the question is asked while the click is still
    // being handled.
    answerNext(MsgAnswer::Yes);
    click("Command1_3");
    EXPECT_EQ(messageTexts().last(), "您真的要删除吗？");
    EXPECT_EQ(column(g, 1), (QStringList{"5000", "4500"}));
    // The last row was number 3 and is now 2: numbers follow position in the grid.
    EXPECT_EQ(column(g, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(box("Text1_0")->text(), "1500") << "the boxes keep the deleted bracket";
    EXPECT_FALSE(enabled("Command1_1")) << "nothing chosen to write them over";
    EXPECT_FALSE(enabled("Command1_3"));
    // The bracket from 4500 moved up into the deleted row's place; it must still be stored once,
    // not overwritten by the boxes' old values.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 所得税设置 WHERE 基数开始值 = ?",
                    {QVariant::fromValue(Money::whole(4500))}),
              1);
}

TEST_F(TaxSettingsWindowTest, TheTaxItemIsChosenAmongItemsOfTheIncomeTaxCategoryOnly)
{
    sql("INSERT INTO 工资分类 (分类编号, 分类名称) VALUES ('JB', '基本')");
    qt_test::payItem(db(), "T1", "个税", "GDS");
    qt_test::payItem(db(), "A1", "基本工资", "JB");
    // stored by an older program, whose box offered every item
    sql("UPDATE 系统设置表 SET 值 = 'A1' WHERE 名称 = ?", {kTaxItemSetting});
    open<frm个人所得税设置>();
    auto* combo = ctl<QComboBox>(w.get(), "Combo1");
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
        offered << combo->itemText(i);
    // A1 belongs to JB and is left out, even though it is the code stored in the setting.
    EXPECT_EQ(offered, QStringList{"T1 个税"});
    EXPECT_EQ(combo->currentIndex(), -1) << "an item of another category stored before";
}

TEST_F(TaxSettingsWindowTest, AllowancesAndTheTaxItemAreCheckedAndGuardedAgainstAnotherUser)
{
    qt_test::payItem(db(), "T1", "个税", "GDS");
    sql("UPDATE 系统设置表 SET 值 = 'XX' WHERE 名称 = ?", {kTaxItemSetting}); // an item deleted since
    open<frm个人所得税设置>();
    auto* combo = ctl<QComboBox>(w.get(), "Combo1");
    EXPECT_EQ(combo->currentIndex(), -1) << "the stored code names no item";
    // With nothing selected, the save must ask for a choice.
    click("Command1_6");
    EXPECT_EQ(messageTexts(), QStringList{kChooseTaxItem});
    qt_test::choose(combo, "T1 个税");
    click("Command1_6");
    EXPECT_EQ(readSetting(db(), kTaxItemSetting).value, "T1");

    box("Text1_4")->setText("3500元");
    click("Command1_5");
    EXPECT_EQ(messageTexts().last(), kEnterANumber);
    box("Text1_4")->setText(" 3500 ");
    click("Command1_5");
    EXPECT_EQ(readSetting(db(), kTaxAllowanceSetting).value, "3500");

    // Written after the window loaded, so the stamp it holds for this allowance is out of date.
    otherUser().exec("UPDATE 系统设置表 SET 值 = '4800' WHERE 名称 = ?", {kForeignTaxAllowanceSetting});
    box("Text1_9")->setText("4000");
    answerNext(MsgAnswer::Yes);
    click("Command1_9");
    // Earlier refusals are still in the list, so only the last two messages are compared.
    EXPECT_EQ(messageTexts().mid(messageTexts().size() - 2),
              (QStringList{kRowChangedByOtherUser, kReloadQuestion}));
    // Answering Yes to the reload replaces the typed 4000 with the other user's value.
    EXPECT_EQ(box("Text1_9")->text(), "4800");
    // Saving again stores what the box now shows, so 4000 never reaches the table.
    click("Command1_9");
    EXPECT_EQ(readSetting(db(), kForeignTaxAllowanceSetting).value, "4800");
}
