/*
 * Operates the rule settings window as a user would, by clicks, typing and answers queued for its
 * message boxes, then compares widgets, messages and database rows. The fixture fills the tables
 * before it loads the window, and each test starts by selecting a rule category in TreeView3,
 * which fills the grid, the member tree and the example labels. Confirmation questions appear
 * while a click is being handled, so their answers must be queued before it. The last two tests
 * change a row by SQL behind the window's back to check that a save does not overwrite it.
 */
#include "PersonnelWindowFixture.h"

#include "personnel/settings/StaffNumberRuleWindow.h"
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

// Seeds two contrasting rule categories: 18 with option 3 and one visible counter row, and 19 with
// option 0 and a single counter at serial 12. Employee category 01 belongs to 18, while 02 and 03
// are free. Many expected counts below rest on these rows, so a change here shifts them.
class StaffNumberRulesWindow : public qt_test::PersonnelWindowTest
{
protected:
    void SetUp() override
    {
        // The order matters: the database has to be ready before rows are added, and the rows must
        // be there before the window loads its lists.
        PersonnelTest::SetUp();
        qt_test::addDepartment(db(), {"D1", "生产部"});
        qt_test::addDepartment(db(), {"D2", "仓库"});
        sql("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('P1', '操作工'), ('P2', '管理')");
        rule("18", 3);
        rule("19", 0);
        category("01", "正式工", "18");
        category("02", "合同工");
        category("03", "临时工");
        dept68 = counter("18", "D1", "68", "", "");
        single19 = counter("19", "", "", "", "", 12);
        w.reset(new q::personnel::frm工号规则设置);
        w->ensureLoaded();
        w->show();
    }
    void TearDown() override
    {
        // The window goes first, so that it does not outlive the test database it works on.
        w.reset();
        PersonnelTest::TearDown();
    }
    void select(const QString& code) { clickNode(w.get(), "TreeView3", "LB" + code); }
    // Clicks the round button of an option, as a user does.
    void clickOption(int k)
    {
        QRadioButton* o = optionButton(k);
        // A radio button reacts only on its indicator and label, so the click goes near the left
        // edge; the middle of a wide button might miss.
        QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(8, o->height() / 2));
    }
    QRadioButton* optionButton(int k) const
    {
        // The option buttons share one object name and differ only in their Index property. The
        // result is nullptr for an unknown index, and callers use it unchecked, so k must be an
        // existing option.
        for (QRadioButton* o : w->findChildren<QRadioButton*>(QStringLiteral("Option1")))
            if (o->property("Index").toInt() == k)
                return o;
        return nullptr;
    }
    // Reads the option stored in the database, which may differ from the button shown as checked.
    int option(const QString& code)
    {
        return count("SELECT 编码规则 FROM 员工工号编码规则名称 WHERE 类别码 = ?", {code});
    }
    int counters(const QString& code)
    {
        return count("SELECT COUNT(*) FROM 员工工号编码规则 WHERE 类别代码 = ?", {code});
    }
    // Row 0 of the grid is the heading, so counter rows start at 1 and an empty grid has rows()
    // equal to 1.
    void clickCell(int r, int col) { clickItem(w.get(), "MSFlexGrid1", r, col); }
    QString cell(int r, int col) const { return c<q::FlexGrid>("MSFlexGrid1")->textMatrix(r, col); }
    template <class T> T* c(const char* name) const { return control<T>(w.get(), name); }
    std::unique_ptr<q::personnel::frm工号规则设置> w;
    // IDs of the seeded counter rows, used to check that the same row is kept or changed.
    qint64 dept68 = 0, single19 = 0;
};

TEST_F(StaffNumberRulesWindow, OpensWithRuleCategoriesAndFreeEmployeeCategories)
{
    ASSERT_NE(c<q::KeyedTree>("TreeView3")->node("LB18"), nullptr);
    EXPECT_EQ(c<q::KeyedTree>("TreeView3")->node("LB18")->text(0), "18 规则18");
    // These are 02 and 03; 01 already belongs to 18 and must not be offered.
    EXPECT_EQ(c<q::KeyedTree>("TreeView1")->nodeCount(), 2);
    EXPECT_TRUE(c<q::KeyedTree>("TreeView1")->contains("LB02"));
    EXPECT_EQ(c<QListWidget>("List1")->count(), 2);
    // Option 0 is checked from the start, but the frame stays disabled until a rule category is
    // selected.
    EXPECT_TRUE(optionButton(0)->isChecked());
    EXPECT_FALSE(c<QGroupBox>("Frame2")->isEnabled());
    EXPECT_FALSE(c<QPushButton>("Command11")->isEnabled());
    EXPECT_FALSE(c<QPushButton>("Command13")->isEnabled());
    EXPECT_TRUE(c<QFrame>("fraCategoryPicker")->isHidden());
}

TEST_F(StaffNumberRulesWindow, SelectingARuleCategoryShowsItsCountersAndExample)
{
    select("18");
    // Selecting a category sets its option button from code, which must not raise the question
    // that a user's click on the button does.
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(c<QLineEdit>("Text3")->text(), "18");
    EXPECT_TRUE(c<QLineEdit>("Text3")->isReadOnly());
    EXPECT_TRUE(optionButton(3)->isChecked());
    EXPECT_TRUE(c<QGroupBox>("Frame2")->isEnabled());
    ASSERT_EQ(c<q::FlexGrid>("MSFlexGrid1")->rows(), 2);
    EXPECT_EQ(c<q::FlexGrid>("MSFlexGrid1")->rowTexts(1), QStringList({"1", "D1 生产部", "68", "", "", ""}));
    // The grid row carries the database ID of its counter row.
    EXPECT_EQ(c<q::FlexGrid>("MSFlexGrid1")->rowData(1), dept68);
    EXPECT_EQ(c<QLabel>("lblDept")->text(), "68");
    EXPECT_EQ(c<QLabel>("lblRule")->text(), "无");
    // With no grid row clicked, the labels show the general example of option 3, 68 + 008, without
    // the rule code.
    EXPECT_EQ(c<QLabel>("lblExample")->text(), "68008");
    EXPECT_FALSE(c<QLabel>("lblRuleHeading")->isEnabled());
    EXPECT_TRUE(c<QPushButton>("Command2")->isEnabled());
    EXPECT_TRUE(c<QPushButton>("Command1")->isEnabled());
    EXPECT_FALSE(c<QPushButton>("Command6")->isEnabled());

    // The example of a saved row shows the rule category's code too.
    type(w.get(), "Text1", "0000");
    clickCell(1, 1);
    EXPECT_EQ(c<QLabel>("lblRule")->text(), "18");
    // Now the clicked row supplies the parts: 68 + 18 + 0008. The serial follows the mask typed in
    // Text1 although it has not been saved.
    EXPECT_EQ(c<QLabel>("lblExample")->text(), "68180008");
    EXPECT_TRUE(c<QPushButton>("Command3")->isEnabled());
    EXPECT_TRUE(c<QPushButton>("Command1")->isVisibleTo(w.get()));
}

// One path through the questions asked when option 3 of category 18 is changed to 4: the answers
// given in order, how many questions should appear, and the option and number of counter rows left
// in the database.
struct OptionChangeCase
{
    std::vector<MsgAnswer> answers;
    int questions;
    int storedOption;
    int countersLeft;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// OptionChangeCase; it makes failure output readable.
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
    const OptionChangeCase k = GetParam();
    select("18");
    // Queued before the click, because the questions come up while the click is handled.
    for (MsgAnswer a : k.answers)
        answerNext(a);
    clickOption(4);
    const QStringList asked = messageTexts();
    // Must be an ASSERT, since the lines below index into the list.
    ASSERT_EQ(asked.size(), k.questions);
    EXPECT_EQ(asked[0], "确定要改成按部门代码 + 岗位类别码 + 流水号?");
    if (k.questions > 1) {
        EXPECT_EQ(asked[1], "您已经设置了具体的编码规则，是否确认要改成按部门代码 + 岗位类别码 + 流水号?\r\n"
                            "【提醒】如果选择[是]系统将自动删除已设置的具体规则");
    }
    EXPECT_EQ(option("18"), k.storedOption);
    EXPECT_EQ(counters("18"), k.countersLeft);
    // After a No the button has to jump back to option 3, so that the window agrees with the
    // database.
    EXPECT_TRUE(optionButton(k.storedOption)->isChecked());
    EXPECT_EQ(c<q::FlexGrid>("MSFlexGrid1")->rows() - 1, k.countersLeft);
    // Option 4 gives 68 + 28 + 008 = 6828008; a refused change leaves the example of option 3.
    EXPECT_EQ(c<QLabel>("lblExample")->text(), k.storedOption == 4 ? "6828008" : "68008");
}

std::string optionChangeName(const ::testing::TestParamInfo<OptionChangeCase>& info)
{
    // Names are picked by position, so they must follow the order of the cases below, and a new
    // case needs a name here too.
    const char* const names[] = {"NoAtFirst", "NoAtSecond", "YesTwice"};
    return names[info.index];
}

// A No to either question leaves option 3 and its row alone. Only two Yes answers store option 4
// and delete the row.
INSTANTIATE_TEST_SUITE_P(Answers, StaffNumberRulesOptionChange,
                         ::testing::Values(OptionChangeCase{{MsgAnswer::No}, 1, 3, 1},
                                           OptionChangeCase{{MsgAnswer::Yes, MsgAnswer::No}, 2, 3, 1},
                                           OptionChangeCase{{MsgAnswer::Yes, MsgAnswer::Yes}, 2, 4, 0}),
                         optionChangeName);

TEST_F(StaffNumberRulesWindow, ZeroToOneAsksOnceAndKeepsTheSingleCounter)
{
    select("19");
    // Only the heading is there: the single counter row of options 0 and 1 exists in the table but
    // is not listed, which is also why no second question about deleting rows comes up.
    EXPECT_EQ(c<q::FlexGrid>("MSFlexGrid1")->rows(), 1);
    EXPECT_FALSE(c<QPushButton>("Command2")->isEnabled());
    answerNext(MsgAnswer::Yes);
    clickOption(1);
    EXPECT_EQ(messageTexts(), QStringList({"确定要改成按类别码 + 流水号?"}));
    EXPECT_EQ(option("19"), 1);
    EXPECT_EQ(counters("19"), 1);
    EXPECT_EQ(count("SELECT 流水号 FROM 员工工号编码规则 WHERE ID = ?", {single19}), 12);
    // The option example uses the fixed sample code 18, so 18008 is right even though category 19
    // is selected.
    EXPECT_EQ(c<QLabel>("lblExample")->text(), "18008");
}

TEST_F(StaffNumberRulesWindow, NewRuleCategoryNeedsACodeAndGetsOneCounter)
{
    select("19"); // option 0 stays selected for the new rule category
    // Starts a new category: the code becomes editable, and the option frame is locked until the
    // category has been saved.
    click(w.get(), "Command10");
    EXPECT_FALSE(c<QLineEdit>("Text3")->isReadOnly());
    EXPECT_FALSE(c<QGroupBox>("Frame2")->isEnabled());
    type(w.get(), "Text2", "干部");
    click(w.get(), "Command12");
    EXPECT_EQ(q::Messages::lastText(), "请输入类别码");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则名称"), 2);

    // Code 18 is already taken, so the number of categories must stay at the two seeded ones.
    type(w.get(), "Text3", "18");
    click(w.get(), "Command12");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则名称"), 2);

    type(w.get(), "Text3", "20");
    type(w.get(), "Text1", "");
    click(w.get(), "Command12");
    EXPECT_EQ(q::Messages::lastText(), "请输入流水号位数  提示用0的数量表示");
    type(w.get(), "Text1", "0000");
    // The label counts the zeros of the mask as they are typed.
    EXPECT_EQ(c<QLabel>("lblMaskLength")->text(), "4位数");
    click(w.get(), "Command12");
    EXPECT_EQ(option("20"), 0);
    // Option 0 was carried over from 19, so saving also creates the single counter row.
    EXPECT_EQ(counters("20"), 1);
    EXPECT_TRUE(c<q::KeyedTree>("TreeView3")->contains("LB20"));
    EXPECT_EQ(c<q::KeyedTree>("TreeView3")->selectedKey(), "LB20");
    EXPECT_TRUE(c<QGroupBox>("Frame2")->isEnabled());
    EXPECT_TRUE(c<QPushButton>("Command11")->isEnabled());

    click(w.get(), "Command12"); // saving again adds no second counter row
    EXPECT_EQ(counters("20"), 1);
}

TEST_F(StaffNumberRulesWindow, MembersJoinAndReturnToThePickerWhenTheRuleGoes)
{
    select("18");
    EXPECT_TRUE(c<q::KeyedTree>("TreeView4")->contains("LB01"));
    click(w.get(), "Command13");
    EXPECT_TRUE(c<QFrame>("fraCategoryPicker")->isVisibleTo(w.get()));
    clickNode(w.get(), "TreeView1", "LB02");
    // Adding takes effect at once: the link is written to the database and 02 moves from the
    // picker to the member tree.
    click(w.get(), "Command9");
    EXPECT_EQ(db().scalar("SELECT 类别码 FROM 员工类别 WHERE 类别编号 = '02'").toString(), "18");
    EXPECT_TRUE(c<q::KeyedTree>("TreeView4")->contains("LB02"));
    EXPECT_FALSE(c<q::KeyedTree>("TreeView1")->contains("LB02"));

    clickNode(w.get(), "TreeView4", "LB01");
    answerNext(MsgAnswer::Yes);
    // Despite the wording of the question, only the link is removed; the employee category returns
    // to the picker.
    click(w.get(), "Command14");
    EXPECT_EQ(q::Messages::lastText(), "是否要删除01 正式工这个员工类别？");
    EXPECT_TRUE(c<q::KeyedTree>("TreeView1")->contains("LB01"));

    answerNext(MsgAnswer::Yes);
    click(w.get(), "Command11");
    EXPECT_EQ(q::Messages::lastText(), "是否要删除规则18?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工类别 WHERE 类别码 IS NOT NULL"), 0);
    EXPECT_EQ(counters("18"), 0);
    EXPECT_FALSE(c<q::KeyedTree>("TreeView3")->contains("LB18"));
    // All three employee categories are free again, including 02, which was still a member when
    // the rule was deleted.
    EXPECT_EQ(c<q::KeyedTree>("TreeView1")->nodeCount(), 3);
    EXPECT_FALSE(c<QGroupBox>("Frame2")->isEnabled());
}

TEST_F(StaffNumberRulesWindow, CounterRowsAreEditedInTheGrid)
{
    select("18");
    click(w.get(), "Command2");
    click(w.get(), "Command2"); // at most one unsaved row
    // Heading, the saved D1 row and one new row; the second click must not add another.
    ASSERT_EQ(c<q::FlexGrid>("MSFlexGrid1")->rows(), 3);
    EXPECT_EQ(c<q::FlexGrid>("MSFlexGrid1")->col(), 1);
    EXPECT_TRUE(c<QPushButton>("Command1")->isVisibleTo(w.get()));

    // The new row is still empty, and option 3 requires a department code, so the save is refused.
    click(w.get(), "Command4");
    EXPECT_EQ(q::Messages::lastText(), "请设置部门代码");

    click(w.get(), "Command1");
    EXPECT_TRUE(c<QFrame>("fraDepartmentPicker")->isVisibleTo(w.get()));
    // Department nodes have a $ before the department number, unlike the LB prefix of the category
    // trees. Selecting alone changes nothing in the grid; Command5 takes the choice over.
    c<q::KeyedTree>("TreeView2")->selectKey("$D2");
    click(w.get(), "Command5");
    EXPECT_EQ(cell(2, 1), "D2 仓库");
    EXPECT_TRUE(c<QFrame>("fraDepartmentPicker")->isHidden());

    clickCell(2, 2);
    EXPECT_TRUE(c<QLineEdit>("Text4")->isVisibleTo(w.get()));
    auto* editor = c<QLineEdit>("Text4");
    QTest::keyClicks(editor, "a7x1"); // digits only
    EXPECT_EQ(editor->text(), "71");
    QTest::keyClick(editor, Qt::Key_Return); // into the cell, on to the next column
    EXPECT_EQ(cell(2, 2), "71");
    EXPECT_EQ(c<q::FlexGrid>("MSFlexGrid1")->col(), 3);
    EXPECT_TRUE(c<QPushButton>("Command6")->isVisibleTo(w.get()));
    clickCell(2, 4);
    QTest::keyClicks(editor, "5"); // option 3 has no post code
    EXPECT_EQ(editor->text(), "");

    click(w.get(), "Command4");
    q::Query r(db(), "SELECT ID, 部门编号, 部门代码, 岗位类别 FROM 员工工号编码规则 WHERE 部门编号 = 'D2'");
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.str(2), "71");
    EXPECT_TRUE(r.isNull(3));
    // After the save the grid row must hold the new database ID, and column 0 its running number.
    EXPECT_EQ(c<q::FlexGrid>("MSFlexGrid1")->rowData(2), r.value(0).toLongLong());
    EXPECT_EQ(cell(2, 0), "2");

    // The same department a second time is refused.
    click(w.get(), "Command2");
    // Cells are filled directly to skip the picker. The code 72 is new, but the department is D2
    // again, which decides.
    c<q::FlexGrid>("MSFlexGrid1")->setTextMatrix(3, 1, "D2 仓库");
    c<q::FlexGrid>("MSFlexGrid1")->setTextMatrix(3, 2, "72");
    click(w.get(), "Command4");
    EXPECT_EQ(counters("18"), 2);
}

TEST_F(StaffNumberRulesWindow, PostCategoryComesFromTheList)
{
    select("18");
    // Two answers are needed because category 18 has a visible row. Its deletion empties the grid,
    // so the new row below becomes row 1.
    answerNext(MsgAnswer::Yes);
    answerNext(MsgAnswer::Yes);
    clickOption(5);
    ASSERT_EQ(option("18"), 5);
    click(w.get(), "Command2");
    c<q::FlexGrid>("MSFlexGrid1")->setTextMatrix(1, 1, "D1 生产部");
    c<q::FlexGrid>("MSFlexGrid1")->setTextMatrix(1, 2, "68");
    clickCell(1, 3);
    click(w.get(), "Command6");
    EXPECT_TRUE(c<QListWidget>("List1")->isVisibleTo(w.get()));
    // List positions start at 0, so 1 is the second post category, P2.
    clickItem(w.get(), "List1", 1);
    EXPECT_EQ(cell(1, 3), "P2 管理");
    EXPECT_TRUE(c<QListWidget>("List1")->isHidden());
    clickCell(1, 4);
    type(w.get(), "Text4", "28");
    // Unlike option 3, option 5 uses a post code, so the editor accepts digits in this column.
    EXPECT_EQ(c<QLineEdit>("Text4")->text(), "28");
    QTest::keyClick(c<QLineEdit>("Text4"), Qt::Key_Return); // Enter in the last column saves the row
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则 WHERE 类别代码 = '18' AND 岗位类别 = 'P2'"
                    " AND 岗位代码 = '28' AND 部门编号 = 'D1'"),
              1);

    // The click makes row 1 current again, the row that Command3 is to delete.
    clickCell(1, 1);
    answerNext(MsgAnswer::Yes);
    click(w.get(), "Command3");
    EXPECT_EQ(q::Messages::lastText(), "确认要删除D1 生产部部门 岗位类别为：P2 管理 的编码规则?");
    EXPECT_EQ(counters("18"), 0);
    EXPECT_EQ(c<q::FlexGrid>("MSFlexGrid1")->rows(), 1);
}

TEST_F(StaffNumberRulesWindow, SaveOverAnotherUsersChangeOffersToReadTheRuleCategoryAgain)
{
    w->show();
    clickItem(w.get(), "TreeView3", 0);
    EXPECT_EQ(control<QLineEdit>(w.get(), "Text3")->text(), "18");
    // Stands in for another user: the stored mask changes after the window has read the category,
    // so its copy is out of date.
    sql("UPDATE 员工工号编码规则名称 SET 流水号位数 = '00000' WHERE 类别码 = '18'");
    type(w.get(), "Text1", "0");
    answerNext(MsgAnswer::Yes);
    click(w.get(), "Command12");
    // The save is refused with a notice, followed by the offer to reload. The queued Yes accepts
    // it, so the typed mask 0 gives way to the stored 00000.
    EXPECT_EQ(messageTexts(), QStringList({q::kRowChangedByOtherUser, q::kReloadQuestion}));
    EXPECT_EQ(db().scalar("SELECT 流水号位数 FROM 员工工号编码规则名称 WHERE 类别码 = '18'").toString(),
              "00000");
    EXPECT_EQ(control<QLineEdit>(w.get(), "Text1")->text(), "00000");
}

TEST_F(StaffNumberRulesWindow, CounterRowOverAnotherUsersChangeIsNotSaved)
{
    w->show();
    clickItem(w.get(), "TreeView3", 0);
    // Changes the counter row after the grid has loaded it, so the save below carries an outdated
    // stamp.
    sql("UPDATE 员工工号编码规则 SET 部门代码 = '77' WHERE ID = ?", {dept68});
    clickItem(w.get(), "MSFlexGrid1", 1, 2);
    type(w.get(), "Text4", "69");
    answerNext(MsgAnswer::Yes);
    QTest::keyClick(control<QLineEdit>(w.get(), "Text4"), Qt::Key_Return); // into the cell, on to the next
    click(w.get(), "Command4");
    EXPECT_EQ(messageTexts(), QStringList({q::kRowChangedByOtherUser, q::kReloadQuestion}));
    EXPECT_EQ(db().scalar("SELECT 部门代码 FROM 员工工号编码规则 WHERE ID = ?", {dept68}).toString(), "77");
    // After the reload the grid shows the other user's 77, and the typed 69 is gone from both the
    // cell and the database.
    EXPECT_EQ(cell(1, 2), "77");
}

} // namespace
