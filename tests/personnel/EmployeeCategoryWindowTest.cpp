#include "PersonnelFixture.h"

#include "personnel/EmployeeCategoryWindow.h"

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

class EmployeeCategoryWindow : public qt_test::PersonnelTest
{
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        category("01", "正式工");
        category("02", "临时工");
        w.reset(new q::frm员工类别);
        w->ensureLoaded();
    }
    void TearDown() override
    {
        w.reset();
        PersonnelTest::TearDown();
    }
    void pick(int row)
    {
        w->List1->setCurrentRow(row);
        w->List1_Click();
    }
    QString name(const QString& code)
    {
        return db().scalar("SELECT 类别名称 FROM 员工类别 WHERE 类别编号 = ?", {code}).toString();
    }
    std::unique_ptr<q::frm员工类别> w;
};

TEST_F(EmployeeCategoryWindow, ChangeGoesToTheSelectedCategoryWhateverTheCodeBoxSays)
{
    employee("1001", "正式工");
    ASSERT_EQ(w->List1->count(), 2);
    EXPECT_EQ(w->List1->item(0)->text(), "01 正式工");
    pick(0);
    EXPECT_EQ(w->txtNumber->text(), "01");
    w->txtNumber->setText("02");
    w->txtName->setText("正式员工");
    w->cmdOk->click();
    EXPECT_EQ(name("01"), "正式员工");
    EXPECT_EQ(name("02"), "临时工");
    EXPECT_EQ(db().scalar("SELECT 员工类别 FROM 员工档案 WHERE 工号 = '1001'").toString(), "正式员工");
    EXPECT_TRUE(messageTexts().isEmpty());

    // The list was reloaded without a selection.
    w->cmdOk->click();
    EXPECT_EQ(q::Messages::lastText(), "请选择一条需要修改的数据！");
}

TEST_F(EmployeeCategoryWindow, MovingWithTheKeyboardShowsTheCategoryThatAChangeWillWrite)
{
    pick(0);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(w->List1, &down);
    EXPECT_EQ(w->txtNumber->text(), "02");
    w->txtName->setText("短期工");
    w->cmdOk->click();
    EXPECT_EQ(name("02"), "短期工");
    EXPECT_EQ(name("01"), "正式工");
}

TEST_F(EmployeeCategoryWindow, AddingAsksWhetherToGoOn)
{
    w->cmdAdd->click();
    EXPECT_EQ(w->cmdAdd->text(), "取消");
    w->txtNumber->setText("03");
    w->txtName->setText("合同工");
    w->Check1->setChecked(true);
    answerNext(MsgAnswer::Yes);
    w->cmdOk->click();
    EXPECT_EQ(q::Messages::lastText(), "员工类别信息已经保存完毕,是否继续新增!");
    EXPECT_EQ(w->List1->count(), 3);
    EXPECT_TRUE(w->addMode());
    EXPECT_TRUE(w->txtNumber->isEnabled());
    EXPECT_TRUE(w->txtNumber->text().isEmpty());
    EXPECT_TRUE(w->Check1->isChecked()); // kept for the next category
    EXPECT_TRUE(q::Query::toBool(db().scalar("SELECT 人事部门修改 FROM 员工类别 WHERE 类别编号 = '03'")));

    w->txtNumber->setText("03");
    w->txtName->setText("重复");
    w->cmdOk->click();
    EXPECT_EQ(q::Messages::lastText(), "员工类别编号已经存在,不能新增!");

    w->txtNumber->setText("04");
    answerNext(MsgAnswer::No);
    w->cmdOk->click();
    EXPECT_FALSE(w->addMode());
    EXPECT_FALSE(w->txtNumber->isEnabled());
    EXPECT_EQ(w->List1->count(), 4);
}

TEST_F(EmployeeCategoryWindow, CancelShowsTheFirstCategory)
{
    w->cmdAdd->click();
    w->cmdAdd->click();
    EXPECT_EQ(w->cmdAdd->text(), "新增");
    EXPECT_EQ(w->txtNumber->text(), "01");
    EXPECT_EQ(w->txtName->text(), "正式工");
    EXPECT_FALSE(w->txtNumber->isEnabled());
}

TEST_F(EmployeeCategoryWindow, DeleteRefusesACategoryInUseBeforeAsking)
{
    employee("1001", "正式工");
    w->cmdDel->click();
    EXPECT_EQ(q::Messages::log().back().text, "请选择一条需要删除的数据！");
    EXPECT_EQ(q::Messages::log().back().title, "Tessaline2008版");

    // In use: refused before the question is asked.
    pick(0);
    w->cmdDel->click();
    EXPECT_EQ(messageTexts().at(1), "该员工类别还有员工档案在使用，不能删除！");
    EXPECT_EQ(messageTexts().size(), 2);
    EXPECT_EQ(name("01"), "正式工");

    pick(1);
    answerNext(MsgAnswer::Yes);
    w->cmdDel->click();
    EXPECT_EQ(messageTexts().at(2), "是否要删除  员工类别编号为02的信息?");
    EXPECT_EQ(q::Messages::lastText(), "删除成功!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工类别 WHERE 类别编号 = '02'"), 0);
    EXPECT_EQ(w->List1->count(), 1);
    EXPECT_TRUE(w->txtName->text().isEmpty());
}

} // namespace
