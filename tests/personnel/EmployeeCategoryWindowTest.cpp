/*
 * Works the employee category window by its list, boxes and buttons and checks the effect in the
 * database. The selected list row decides which category a change or deletion goes to, while
 * cmdAdd switches between adding and cancelling and cmdOk saves in either state. Each test starts
 * with the categories 01 and 02. Questions are answered ahead of the click that raises them, and
 * the message log shows which messages came up and in what order.
 */
#include "PersonnelWindowFixture.h"

#include "personnel/settings/EmployeeCategoryWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

using q::MsgAnswer;
using qt_test::answerNext;
using qt_test::messageTexts;

namespace {

class EmployeeCategoryWindow : public qt_test::PersonnelWindowTest
{
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        // Both categories are stored before the window loads, so they are rows 0 and 1 of its
        // list.
        category("01", "正式工");
        category("02", "临时工");
        w.reset(new q::personnel::frm员工类别);
        w->ensureLoaded();
        w->show();
    }
    void TearDown() override
    {
        // The window is destroyed before the base class takes down what it was built on.
        w.reset();
        PersonnelTest::TearDown();
    }
    void pick(int row) { clickItem(w.get(), "List1", row); }
    QString name(const QString& code)
    {
        // Read from the table and not from the list, so a check sees what was really saved.
        return db().scalar("SELECT 类别名称 FROM 员工类别 WHERE 类别编号 = ?", {code}).toString();
    }
    template <class T> T* c(const char* name) const { return control<T>(w.get(), name); }
    std::unique_ptr<q::personnel::frm员工类别> w;
};

TEST_F(EmployeeCategoryWindow, ChangeGoesToTheSelectedCategoryWhateverTheCodeBoxSays)
{
    employee("1001", "正式工");
    ASSERT_EQ(c<QListWidget>("List1")->count(), 2);
    EXPECT_EQ(c<QListWidget>("List1")->item(0)->text(), "01 正式工");
    pick(0);
    EXPECT_EQ(c<QLineEdit>("txtNumber")->text(), "01");
    // 02 is the code of an existing category. If the save went by this box instead of the selected
    // row, the wrong category would be renamed.
    type(w.get(), "txtNumber", "02");
    type(w.get(), "txtName", "正式员工");
    click(w.get(), "cmdOk");
    EXPECT_EQ(name("01"), "正式员工");
    EXPECT_EQ(name("02"), "临时工");
    EXPECT_EQ(db().scalar("SELECT 员工类别 FROM 员工档案 WHERE 工号 = '1001'").toString(), "正式员工");
    EXPECT_TRUE(messageTexts().isEmpty());

    // The list was reloaded without a selection.
    click(w.get(), "cmdOk");
    // The first save cleared the selection, so a second click on cmdOk has nothing to write to and
    // is refused.
    EXPECT_EQ(q::Messages::lastText(), "请选择一条需要修改的数据！");
}

TEST_F(EmployeeCategoryWindow, MovingWithTheKeyboardShowsTheCategoryThatAChangeWillWrite)
{
    pick(0);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The key goes straight to the list and moves its current row without a click. The boxes have
    // to follow, or the next save would put one category's text into another.
    QApplication::sendEvent(c<QListWidget>("List1"), &down);
    EXPECT_EQ(c<QLineEdit>("txtNumber")->text(), "02");
    type(w.get(), "txtName", "短期工");
    click(w.get(), "cmdOk");
    EXPECT_EQ(name("02"), "短期工");
    EXPECT_EQ(name("01"), "正式工");
}

TEST_F(EmployeeCategoryWindow, AddingAsksWhetherToGoOn)
{
    click(w.get(), "cmdAdd");
    EXPECT_EQ(c<QPushButton>("cmdAdd")->text(), "取消");
    type(w.get(), "txtNumber", "03");
    type(w.get(), "txtName", "合同工");
    c<QCheckBox>("Check1")->setChecked(true);
    // Yes means going on: the window stays in its adding state with an empty code box for the next
    // category.
    answerNext(MsgAnswer::Yes);
    click(w.get(), "cmdOk");
    EXPECT_EQ(q::Messages::lastText(), "员工类别信息已经保存完毕,是否继续新增!");
    EXPECT_EQ(c<QListWidget>("List1")->count(), 3);
    EXPECT_EQ(c<QPushButton>("cmdAdd")->text(), "取消");
    EXPECT_TRUE(c<QLineEdit>("txtNumber")->isEnabled());
    EXPECT_TRUE(c<QLineEdit>("txtNumber")->text().isEmpty());
    EXPECT_TRUE(c<QCheckBox>("Check1")->isChecked()); // kept for the next category
    EXPECT_TRUE(q::Query::toBool(db().scalar("SELECT 人事部门修改 FROM 员工类别 WHERE 类别编号 = '03'")));

    // Code 03 was stored just now, so this second one is refused and the list keeps its three
    // entries.
    type(w.get(), "txtNumber", "03");
    type(w.get(), "txtName", "重复");
    click(w.get(), "cmdOk");
    EXPECT_EQ(q::Messages::lastText(), "员工类别编号已经存在,不能新增!");

    // Only the code is typed again. The name 重复 is still in its box after the refusal, and 04 is
    // saved with it.
    type(w.get(), "txtNumber", "04");
    // No ends the adding state: cmdAdd reads 新增 again and the code box is locked. The fourth entry
    // shows that the category was saved before the question.
    answerNext(MsgAnswer::No);
    click(w.get(), "cmdOk");
    EXPECT_EQ(c<QPushButton>("cmdAdd")->text(), "新增");
    EXPECT_FALSE(c<QLineEdit>("txtNumber")->isEnabled());
    EXPECT_EQ(c<QListWidget>("List1")->count(), 4);
}

TEST_F(EmployeeCategoryWindow, CancelShowsTheFirstCategory)
{
    click(w.get(), "cmdAdd");
    // The second click cancels. The boxes then show 01, the first category of the list, and not
    // what was entered.
    click(w.get(), "cmdAdd");
    EXPECT_EQ(c<QPushButton>("cmdAdd")->text(), "新增");
    EXPECT_EQ(c<QLineEdit>("txtNumber")->text(), "01");
    EXPECT_EQ(c<QLineEdit>("txtName")->text(), "正式工");
    EXPECT_FALSE(c<QLineEdit>("txtNumber")->isEnabled());
}

TEST_F(EmployeeCategoryWindow, DeleteRefusesACategoryInUseBeforeAsking)
{
    employee("1001", "正式工");
    // Nothing is selected yet, so this click leaves message 0 in the log.
    click(w.get(), "cmdDel");
    EXPECT_EQ(q::Messages::log().back().text, "请选择一条需要删除的数据！");
    EXPECT_EQ(q::Messages::log().back().title, "Tessaline2008版");

    // In use: refused before the question is asked.
    pick(0);
    click(w.get(), "cmdDel");
    EXPECT_EQ(messageTexts().at(1), "该员工类别还有员工档案在使用，不能删除！");
    // Two messages in all means that no question followed the refusal.
    EXPECT_EQ(messageTexts().size(), 2);
    EXPECT_EQ(name("01"), "正式工");

    pick(1);
    answerNext(MsgAnswer::Yes);
    click(w.get(), "cmdDel");
    // The log is read by position: 0 and 1 are the two refusals above, 2 is this question and the
    // last one reports the deletion.
    EXPECT_EQ(messageTexts().at(2), "是否要删除  员工类别编号为02的信息?");
    EXPECT_EQ(q::Messages::lastText(), "删除成功!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工类别 WHERE 类别编号 = '02'"), 0);
    EXPECT_EQ(c<QListWidget>("List1")->count(), 1);
    // After the deletion no category is shown, so a name that no longer exists cannot be saved
    // again.
    EXPECT_TRUE(c<QLineEdit>("txtName")->text().isEmpty());
}

TEST_F(EmployeeCategoryWindow, ChangeOverAnotherUsersChangeOffersToReadTheCategoryAgain)
{
    w->show();
    clickItem(w.get(), "List1", 0);
    // Another user renames the category after the window has read it, so the window's copy is out
    // of date when cmdOk is clicked.
    sql("UPDATE 员工类别 SET 类别名称 = '正式员工' WHERE 类别编号 = '01'");
    type(w.get(), "txtName", "长期工");
    answerNext(MsgAnswer::Yes);
    click(w.get(), "cmdOk");
    // First the refusal, then the offer to read again. The Yes set above answers the offer, and
    // the box then shows the other user's name instead of 长期工.
    EXPECT_EQ(messageTexts(), QStringList({q::kRowChangedByOtherUser, q::kReloadQuestion}));
    EXPECT_EQ(name("01"), "正式员工");
    EXPECT_EQ(control<QLineEdit>(w.get(), "txtName")->text(), "正式员工");

    // Read again, the change goes through.
    type(w.get(), "txtName", "长期工");
    // The same text is accepted now, because the window holds the row as it stands in the table.
    click(w.get(), "cmdOk");
    EXPECT_EQ(name("01"), "长期工");
}

TEST_F(EmployeeCategoryWindow, BoxesTakeNoMoreThanTheColumnsHold)
{
    w->show();
    click(w.get(), "cmdAdd");
    // Sixty characters are typed into each box, more than a column takes. What remains must be
    // exactly the first kEmployeeCategoryTextLength of them, digits and Chinese characters alike.
    type(w.get(), "txtNumber", QString(60, QLatin1Char('9')));
    type(w.get(), "txtName", QString(60, QChar(0x5DE5)));
    answerNext(MsgAnswer::No);
    click(w.get(), "cmdOk");
    // The question about going on is the only message, so the cutting happened without a refusal
    // or a database error.
    EXPECT_EQ(messageTexts(), QStringList({"员工类别信息已经保存完毕,是否继续新增!"}));
    EXPECT_EQ(name(QString(q::personnel::kEmployeeCategoryTextLength, QLatin1Char('9'))),
              QString(q::personnel::kEmployeeCategoryTextLength, QChar(0x5DE5)));
}

} // namespace
