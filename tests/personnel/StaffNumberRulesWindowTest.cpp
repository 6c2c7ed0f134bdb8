#include "PersonnelFixture.h"

#include "personnel/StaffNumberRuleWindow.h"
#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <ostream>
#include <string>

using q::MsgAnswer;
using qt_test::answerNext;
using qt_test::messageTexts;

namespace {

class StaffNumberRulesWindow : public qt_test::PersonnelTest
{
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        sql("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D1', '生产部', 1), "
            "('D2', '仓库', 2)");
        sql("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('P1', '操作工'), ('P2', '管理')");
        rule("18", 3);
        rule("19", 0);
        category("01", "正式工", "18");
        category("02", "合同工");
        category("03", "临时工");
        dept68 = counter("18", "D1", "68", "", "");
        single19 = counter("19", "", "", "", "", 12);
        w.reset(new q::frm工号规则设置);
        w->ensureLoaded();
    }
    void TearDown() override
    {
        w.reset();
        PersonnelTest::TearDown();
    }
    void select(const QString& code) { w->TreeView3_NodeClick("LB" + code); }
    int option(const QString& code)
    {
        return count("SELECT 编码规则 FROM 员工工号编码规则名称 WHERE 类别码 = ?", {code});
    }
    int counters(const QString& code)
    {
        return count("SELECT COUNT(*) FROM 员工工号编码规则 WHERE 类别代码 = ?", {code});
    }
    void clickCell(int r, int c)
    {
        w->MSFlexGrid1->setRow(r);
        w->MSFlexGrid1->setCol(c);
        w->MSFlexGrid1_Click();
    }
    QString cell(int r, int c) const { return w->MSFlexGrid1->textMatrix(r, c); }
    std::unique_ptr<q::frm工号规则设置> w;
    qint64 dept68 = 0, single19 = 0;
};

TEST_F(StaffNumberRulesWindow, OpensWithRuleCategoriesAndFreeEmployeeCategories)
{
    ASSERT_NE(w->TreeView3->node("LB18"), nullptr);
    EXPECT_EQ(w->TreeView3->node("LB18")->text(0), "18 规则18");
    EXPECT_EQ(w->TreeView1->nodeCount(), 2);
    EXPECT_TRUE(w->TreeView1->contains("LB02"));
    EXPECT_EQ(w->List1->count(), 2);
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_FALSE(w->Frame2->isEnabled());
    EXPECT_FALSE(w->Command11->isEnabled());
    EXPECT_FALSE(w->Command13->isEnabled());
    EXPECT_TRUE(w->fraCategoryPicker->isHidden());
}

TEST_F(StaffNumberRulesWindow, SelectingARuleCategoryShowsItsCountersAndExample)
{
    select("18");
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(w->Text3->text(), "18");
    EXPECT_TRUE(w->Text3->isReadOnly());
    EXPECT_TRUE(w->Option1[3]->isChecked());
    EXPECT_TRUE(w->Frame2->isEnabled());
    ASSERT_EQ(w->MSFlexGrid1->rows(), 2);
    EXPECT_EQ(w->MSFlexGrid1->rowTexts(1), QStringList({"1", "D1 生产部", "68", "", "", ""}));
    EXPECT_EQ(w->MSFlexGrid1->rowData(1), dept68);
    EXPECT_EQ(w->lblDept->text(), "68");
    EXPECT_EQ(w->lblRule->text(), "无");
    EXPECT_EQ(w->lblExample->text(), "68008");
    EXPECT_FALSE(w->lblRuleHeading->isEnabled());
    EXPECT_TRUE(w->Command2->isEnabled());
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_FALSE(w->Command6->isEnabled());

    // The example of a saved row shows the rule category's code too.
    w->Text1->setText("0000");
    clickCell(1, 1);
    EXPECT_EQ(w->lblRule->text(), "18");
    EXPECT_EQ(w->lblExample->text(), "68180008");
    EXPECT_TRUE(w->Command3->isEnabled());
    EXPECT_TRUE(w->Command1->isVisibleTo(w.get()));
}

struct OptionChangeCase
{
    std::vector<MsgAnswer> answers;
    int questions;
    int storedOption;
    int countersLeft;
};

void PrintTo(const OptionChangeCase& c, std::ostream* os)
{
    *os << c.answers.size() << " answers, option " << c.storedOption;
}

class StaffNumberRulesOptionChange : public StaffNumberRulesWindow,
                                     public ::testing::WithParamInterface<OptionChangeCase>
{
};

TEST_P(StaffNumberRulesOptionChange, AsksTwiceWhenCounterRowsAreShown)
{
    const OptionChangeCase c = GetParam();
    select("18");
    for (MsgAnswer a : c.answers)
        answerNext(a);
    w->Option1[4]->click();
    const QStringList asked = messageTexts();
    ASSERT_EQ(asked.size(), c.questions);
    EXPECT_EQ(asked[0], "确定要改成按部门代码 + 岗位类别码 + 流水号?");
    if (c.questions > 1) {
        EXPECT_EQ(asked[1], "您已经设置了具体的编码规则，是否确认要改成按部门代码 + 岗位类别码 + 流水号?\r\n"
                            "【提醒】如果选择[是]系统将自动删除已设置的具体规则");
    }
    EXPECT_EQ(option("18"), c.storedOption);
    EXPECT_EQ(counters("18"), c.countersLeft);
    EXPECT_TRUE(w->Option1[static_cast<size_t>(c.storedOption)]->isChecked());
    EXPECT_EQ(w->MSFlexGrid1->rows() - 1, c.countersLeft);
    EXPECT_EQ(w->currentRule()->option, c.storedOption);
    EXPECT_EQ(w->lblExample->text(), c.storedOption == 4 ? "6828008" : "68008");
}

std::string optionChangeName(const ::testing::TestParamInfo<OptionChangeCase>& info)
{
    const char* const names[] = {"NoAtFirst", "NoAtSecond", "YesTwice"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Answers, StaffNumberRulesOptionChange,
                         ::testing::Values(OptionChangeCase{{MsgAnswer::No}, 1, 3, 1},
                                           OptionChangeCase{{MsgAnswer::Yes, MsgAnswer::No}, 2, 3, 1},
                                           OptionChangeCase{{MsgAnswer::Yes, MsgAnswer::Yes}, 2, 4, 0}),
                         optionChangeName);

TEST_F(StaffNumberRulesWindow, ZeroToOneAsksOnceAndKeepsTheSingleCounter)
{
    select("19");
    EXPECT_EQ(w->MSFlexGrid1->rows(), 1);
    EXPECT_FALSE(w->Command2->isEnabled());
    answerNext(MsgAnswer::Yes);
    w->Option1[1]->click();
    EXPECT_EQ(messageTexts(), QStringList({"确定要改成按类别码 + 流水号?"}));
    EXPECT_EQ(option("19"), 1);
    EXPECT_EQ(counters("19"), 1);
    EXPECT_EQ(count("SELECT 流水号 FROM 员工工号编码规则 WHERE ID = ?", {single19}), 12);
    EXPECT_EQ(w->lblExample->text(), "18008");
}

TEST_F(StaffNumberRulesWindow, NewRuleCategoryNeedsACodeAndGetsOneCounter)
{
    select("19"); // option 0 stays selected for the new rule category
    w->Command10->click();
    EXPECT_FALSE(w->Text3->isReadOnly());
    EXPECT_FALSE(w->Frame2->isEnabled());
    w->Text2->setText("干部");
    w->Command12->click();
    EXPECT_EQ(q::Messages::lastText(), "请输入类别码");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则名称"), 2);

    w->Text3->setText("18");
    w->Command12->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则名称"), 2);

    w->Text3->setText("20");
    w->Text1->setText("");
    w->Command12->click();
    EXPECT_EQ(q::Messages::lastText(), "请输入流水号位数  提示用0的数量表示");
    w->Text1->setText("0000");
    EXPECT_EQ(w->lblMaskLength->text(), "4位数");
    w->Command12->click();
    EXPECT_EQ(option("20"), 0);
    EXPECT_EQ(counters("20"), 1);
    EXPECT_TRUE(w->TreeView3->contains("LB20"));
    EXPECT_EQ(w->currentRule()->code, "20");
    EXPECT_TRUE(w->Frame2->isEnabled());
    EXPECT_TRUE(w->Command11->isEnabled());

    w->Command12->click(); // saving again adds no second counter row
    EXPECT_EQ(counters("20"), 1);
}

TEST_F(StaffNumberRulesWindow, MembersJoinAndReturnToThePickerWhenTheRuleGoes)
{
    select("18");
    EXPECT_TRUE(w->TreeView4->contains("LB01"));
    w->Command13->click();
    EXPECT_TRUE(w->fraCategoryPicker->isVisibleTo(w.get()));
    w->TreeView1->selectKey("LB02");
    w->TreeView1_NodeClick();
    w->Command9->click();
    EXPECT_EQ(db().scalar("SELECT 类别码 FROM 员工类别 WHERE 类别编号 = '02'").toString(), "18");
    EXPECT_TRUE(w->TreeView4->contains("LB02"));
    EXPECT_FALSE(w->TreeView1->contains("LB02"));

    w->TreeView4->selectKey("LB01");
    w->TreeView4_NodeClick();
    answerNext(MsgAnswer::Yes);
    w->Command14->click();
    EXPECT_EQ(q::Messages::lastText(), "是否要删除01 正式工这个员工类别？");
    EXPECT_TRUE(w->TreeView1->contains("LB01"));

    answerNext(MsgAnswer::Yes);
    w->Command11->click();
    EXPECT_EQ(q::Messages::lastText(), "是否要删除规则18?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工类别 WHERE 类别码 IS NOT NULL"), 0);
    EXPECT_EQ(counters("18"), 0);
    EXPECT_FALSE(w->TreeView3->contains("LB18"));
    EXPECT_EQ(w->TreeView1->nodeCount(), 3);
    EXPECT_FALSE(w->Frame2->isEnabled());
}

TEST_F(StaffNumberRulesWindow, CounterRowsAreEditedInTheGrid)
{
    select("18");
    w->Command2->click();
    w->Command2->click(); // at most one unsaved row
    ASSERT_EQ(w->MSFlexGrid1->rows(), 3);
    EXPECT_EQ(w->MSFlexGrid1->col(), 1);
    EXPECT_TRUE(w->Command1->isVisibleTo(w.get()));

    w->Command4->click();
    EXPECT_EQ(q::Messages::lastText(), "请设置部门代码");

    w->Command1->click();
    EXPECT_TRUE(w->fraDepartmentPicker->isVisibleTo(w.get()));
    w->TreeView2->selectKey("$D2");
    w->Command5->click();
    EXPECT_EQ(cell(2, 1), "D2 仓库");
    EXPECT_TRUE(w->fraDepartmentPicker->isHidden());

    clickCell(2, 2);
    EXPECT_TRUE(w->Text4->isVisibleTo(w.get()));
    EXPECT_FALSE(w->Text4_KeyPress('a'));
    EXPECT_TRUE(w->Text4_KeyPress('7'));
    w->Text4->setText("71");
    w->Text4_KeyPress(13); // Enter: into the cell, on to the next column
    EXPECT_EQ(cell(2, 2), "71");
    EXPECT_EQ(w->MSFlexGrid1->col(), 3);
    EXPECT_TRUE(w->Command6->isVisibleTo(w.get()));
    clickCell(2, 4);
    EXPECT_FALSE(w->Text4_KeyPress('5')); // option 3 has no post code

    w->Command4->click();
    q::Query r(db(), "SELECT ID, 部门编号, 部门代码, 岗位类别 FROM 员工工号编码规则 WHERE 部门编号 = 'D2'");
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.str(2), "71");
    EXPECT_TRUE(r.isNull(3));
    EXPECT_EQ(w->MSFlexGrid1->rowData(2), r.value(0).toLongLong());
    EXPECT_EQ(cell(2, 0), "2");

    // The same department a second time is refused.
    w->Command2->click();
    w->MSFlexGrid1->setTextMatrix(3, 1, "D2 仓库");
    w->MSFlexGrid1->setTextMatrix(3, 2, "72");
    w->Command4->click();
    EXPECT_EQ(counters("18"), 2);
}

TEST_F(StaffNumberRulesWindow, PostCategoryComesFromTheList)
{
    select("18");
    answerNext(MsgAnswer::Yes);
    answerNext(MsgAnswer::Yes);
    w->Option1[5]->click();
    ASSERT_EQ(option("18"), 5);
    w->Command2->click();
    w->MSFlexGrid1->setTextMatrix(1, 1, "D1 生产部");
    w->MSFlexGrid1->setTextMatrix(1, 2, "68");
    clickCell(1, 3);
    w->Command6->click();
    EXPECT_TRUE(w->List1->isVisibleTo(w.get()));
    w->List1->setCurrentRow(1);
    w->List1_Click();
    EXPECT_EQ(cell(1, 3), "P2 管理");
    EXPECT_TRUE(w->List1->isHidden());
    clickCell(1, 4);
    EXPECT_TRUE(w->Text4_KeyPress('2'));
    w->Text4->setText("28");
    w->Text4_KeyPress(13); // Enter in the last column saves the row
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则 WHERE 类别代码 = '18' AND 岗位类别 = 'P2'"
                    " AND 岗位代码 = '28' AND 部门编号 = 'D1'"),
              1);

    clickCell(1, 1);
    answerNext(MsgAnswer::Yes);
    w->Command3->click();
    EXPECT_EQ(q::Messages::lastText(), "确认要删除D1 生产部部门 岗位类别为：P2 管理 的编码规则?");
    EXPECT_EQ(counters("18"), 0);
    EXPECT_EQ(w->MSFlexGrid1->rows(), 1);
}

} // namespace
