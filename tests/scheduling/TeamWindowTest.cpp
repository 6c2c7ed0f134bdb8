#include "SchedFixture.h"
#include "WindowTestBits.h"

#include "core/LoginContext.h"
#include "scheduling/MembershipWindow.h"
#include "scheduling/TeamWindow.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

using namespace q;
using namespace qt_test;

namespace {

class TeamWindowTest : public SchedTest
{
protected:
    void SetUp() override
    {
        SchedTest::SetUp();
        login().OperatorDeptCode = QStringLiteral("D1");
        login().OperatorDeptName = QStringLiteral("保安部");
    }
    void click(QWidget* w, const char* name)
    {
        QTest::mouseClick(control<QPushButton>(w, name), Qt::LeftButton);
    }
    void type(QWidget* w, const char* name, const QString& text)
    {
        auto* box = control<QLineEdit>(w, name);
        box->setFocus();
        box->selectAll();
        box->insert(text); // as typed through an input method
    }
};

TEST_F(TeamWindowTest, ACategoryAndATeamAreEnteredAndTheLoadedTeamKeepsItsCode)
{
    frm班组设置 w;
    w.ensureLoaded();
    w.show();
    EXPECT_EQ(control<QLineEdit>(&w, "Text9")->text(), QStringLiteral("D1 保安部"));
    click(&w, "Command7");
    type(&w, "Text1", QStringLiteral("C1"));
    type(&w, "Text2", QStringLiteral("秩序维护"));
    click(&w, "Command2");
    auto* tree = control<KeyedTree>(&w, "TreeView1");
    ASSERT_TRUE(tree->contains(QStringLiteral("P C1")));

    clickNode(tree, QStringLiteral("P C1"));
    click(&w, "Command1");
    EXPECT_EQ(w.activeEditor(), 2);
    type(&w, "Text4", QStringLiteral("A"));
    type(&w, "Text5", QStringLiteral("甲班"));
    type(&w, "Text6", QStringLiteral("8"));
    type(&w, "Text7", QStringLiteral("2.5"));
    click(&w, "Command2");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("请输入整数！"));
    type(&w, "Text7", QStringLiteral("6"));
    click(&w, "Command2");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("请选择颜色！"));
    control<QRadioButton>(&w, "Option1_4")->click();
    click(&w, "Command2");
    const int id = count(QStringLiteral("SELECT ID FROM 班组设置 WHERE 班组编号 = 'A'"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT 颜色 FROM 班组设置 WHERE ID = ?"), {id}), 0xFFFF00);
    EXPECT_TRUE(tree->contains(QStringLiteral("C %1").arg(id)));

    team(QStringLiteral("B"), QStringLiteral("C1"), 0xFF);
    clickNode(tree, QStringLiteral("C %1").arg(id));
    EXPECT_TRUE(control<QLineEdit>(&w, "Text4")->isReadOnly());
    type(&w, "Text5", QStringLiteral("新甲班"));
    click(&w, "Command2");
    EXPECT_EQ(text(QStringLiteral("SELECT 班组名称 FROM 班组设置 WHERE 班组编号 = 'A'")),
              QStringLiteral("新甲班"));
    EXPECT_EQ(text(QStringLiteral("SELECT 班组名称 FROM 班组设置 WHERE 班组编号 = 'B'")),
              QStringLiteral("B组"));
}

TEST_F(TeamWindowTest, EndingATeamAsksAndTakesItOffTheTree)
{
    category(QStringLiteral("C1"));
    const int a = team(QStringLiteral("A"), QStringLiteral("C1"), 0xFF);
    frm班组设置 w;
    w.ensureLoaded();
    w.show();
    auto* tree = control<KeyedTree>(&w, "TreeView1");
    clickNode(tree, QStringLiteral("C %1").arg(a));
    answerNext(MsgAnswer::Yes);
    click(&w, "Command3");
    EXPECT_FALSE(tree->contains(QStringLiteral("C %1").arg(a)));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组设置 WHERE 终止日期 IS NOT NULL")), 1);
}

TEST_F(TeamWindowTest, MembersJoinFromTheListAndLeaveOnTheChosenDate)
{
    category(QStringLiteral("C1"));
    const int a = team(QStringLiteral("A"), QStringLiteral("C1"), 0xFF);
    const int s = slot(QStringLiteral("C1"), QStringLiteral("08:00:00"), QStringLiteral("16:00:00"));
    employee(QStringLiteral("E1"), QStringLiteral("张三"));
    employee(QStringLiteral("E2"), QStringLiteral("李四"));
    duty(QStringLiteral("A"), s, QStringLiteral("20240610"));
    duty(QStringLiteral("A"), s, QStringLiteral("20240620"));

    frm班组人员设置 w;
    w.ensureLoaded();
    w.show();
    auto* list = control<QListWidget>(&w, "List1");
    ASSERT_EQ(list->count(), 2);
    doubleClickNode(control<KeyedTree>(&w, "TreeView2"), QStringLiteral("C %1").arg(a));
    auto* picker = control<QDateEdit>(&w, "DTPicker1");
    picker->setDate(QDate(2024, 6, 1));
    list->item(0)->setSelected(true);
    answerNext(MsgAnswer::Yes);
    click(&w, "Command1");
    EXPECT_EQ(list->count(), 1);
    auto* grid = control<FlexGrid>(&w, "MSFlexGrid1");
    ASSERT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->textMatrix(1, 2), QStringLiteral("E1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E1'")), 2);

    clickCell(grid, 1, 4);
    EXPECT_EQ(grid->textMatrix(1, 4), QStringLiteral("√"));
    picker->setDate(QDate(2024, 6, 15));
    answerNext(MsgAnswer::Yes);
    click(&w, "Command3");
    EXPECT_EQ(grid->rows(), 1);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT 日期 FROM 员工工作时间表 WHERE 工号 = 'E1'")),
              QStringLiteral("20240610"));
}

} // namespace
