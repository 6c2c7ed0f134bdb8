#include "PostFixture.h"

#include "core/LoginContext.h"
#include "organisation/PostCategoryWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

using namespace q;
using qt_test::messageTexts;

namespace {

class PostCategoryWindowTest : public qt_test::PostTest
{
protected:
    void SetUp() override
    {
        PostTest::SetUp();
        login().OperatorNo = "E01";
        sql("INSERT INTO 岗位属性 (岗位属性, 岗位属性名称, 流水号) VALUES ('0001', '一线 生产', 1), ('0002', "
            "'二线', 2)");
        sql("UPDATE 岗位类别 SET 岗位属性 = '0001', 部门主管审批L = 1 WHERE 岗位类别编号 IN ('01', '10')");
    }
    void TearDown() override
    {
        w.reset();
        PostTest::TearDown();
    }
    void open()
    {
        w = std::make_unique<frm岗位设置>();
        w->ensureLoaded();
    }
    QStringList items(QListWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    void pickCategory(const QString& text)
    {
        const auto found = w->List1->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        w->List1->setCurrentItem(found[0]);
        w->List1_Click();
    }
    std::unique_ptr<frm岗位设置> w;
};

} // namespace

TEST_F(PostCategoryWindowTest, ChoosingAnAttributeListsItsCategoriesAndAClickShowsOne)
{
    open();
    EXPECT_EQ(w->Combo1->count(), 2);
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    EXPECT_EQ(w->List1->count(), 0);
    EXPECT_FALSE(w->cmdAdd->isEnabled());

    w->Combo1_Click(0);
    EXPECT_EQ(items(w->List1), QStringList({"01 管理", "10 操作"}));
    EXPECT_TRUE(w->cmdAdd->isEnabled());
    EXPECT_FALSE(w->cmdOk->isEnabled());

    pickCategory("10 操作");
    EXPECT_EQ(w->txtNumber->text(), "10");
    EXPECT_FALSE(w->txtNumber->isEnabled());
    EXPECT_EQ(w->txtMemo->toPlainText(), "操作职责");
    EXPECT_TRUE(w->Check2->isChecked());
    EXPECT_FALSE(w->Check3->isChecked());
    EXPECT_EQ(w->Text2->text(), "0001 一线 生产");
    EXPECT_TRUE(w->cmdDel->isEnabled());
    EXPECT_TRUE(w->Command7->isEnabled());

    w->Check1->setChecked(true);
    w->Check1_Click();
    EXPECT_EQ(items(w->List1), QStringList({"02 技术"})) << "categories without an attribute";
}

TEST_F(PostCategoryWindowTest, ClickOnTheSelectedCategoryLeavesAddMode)
{
    open();
    w->Combo1_Click(0);
    QListWidgetItem* item = w->List1->findItems("10 操作", Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr);
    w->List1->setCurrentItem(item);
    Q_EMIT w->List1->itemClicked(item);
    w->cmdAdd->click();
    ASSERT_EQ(w->cmdAdd->text(), "取消");
    ASSERT_EQ(w->txtNumber->text(), "");

    // The category is still the selected one; clicking it shows it again for change.
    Q_EMIT w->List1->itemClicked(item);
    EXPECT_EQ(w->cmdAdd->text(), "新增");
    EXPECT_EQ(w->txtNumber->text(), "10");
    EXPECT_FALSE(w->txtNumber->isEnabled());
    EXPECT_TRUE(w->cmdDel->isEnabled());
}

TEST_F(PostCategoryWindowTest, EmptyBoxRefusalsKeepTheInformationIconWithoutAnAttribute)
{
    open();
    w->Combo1_Click(0);
    w->Combo1->setCurrentIndex(-1); // e.g. after the attribute panel saved
    w->cmdAdd->click();
    struct Case
    {
        QString code, name, text;
        MsgIcon icon;
    };
    for (const Case& c : {Case{"", "销售", "岗位类别编号不能为空!", MsgIcon::Information},
                          Case{"20", "", "岗位类别名称不能为空!", MsgIcon::Information},
                          Case{"20", "销售", "请选择对应的岗位属性", MsgIcon::None}}) {
        Messages::clearLog();
        w->txtNumber->setText(c.code);
        w->txtName->setText(c.name);
        w->cmdOk->click();
        ASSERT_EQ(Messages::log().size(), 1u);
        EXPECT_EQ(Messages::log()[0].text, c.text);
        EXPECT_EQ(Messages::log()[0].icon, c.icon) << c.text.toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位类别 WHERE 岗位类别编号 = '20'"), 0);
}

TEST_F(PostCategoryWindowTest, AddingNeedsAnAttributeAndAFreeCode)
{
    open();
    w->Combo1_Click(1);
    w->cmdAdd->click();
    EXPECT_EQ(w->cmdAdd->text(), "取消");
    EXPECT_TRUE(w->txtNumber->isEnabled());
    w->txtNumber->setText("01");
    w->txtName->setText("销售");
    w->cmdOk->click();
    EXPECT_EQ(messageTexts(), QStringList({"岗位类别编号已经存在,不能新增!"}));

    Messages::clearLog();
    w->txtNumber->setText("20");
    w->Check3->setChecked(true);
    Messages::queueAnswer(MsgAnswer::No);
    w->cmdOk->click();
    EXPECT_EQ(messageTexts(), QStringList({"岗位类别信息已经保存完毕,是否继续新增!"}));
    EXPECT_EQ(w->cmdAdd->text(), "新增");
    EXPECT_FALSE(w->txtNumber->isEnabled());
    EXPECT_EQ(items(w->List1), QStringList({"20 销售"}));
    q::Query r(db(), "SELECT 岗位属性, 备注, 部门主管审批X, CzyDH FROM 岗位类别 WHERE 岗位类别编号 = '20'");
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.str(0), "0002");
    EXPECT_TRUE(r.isNull(1));
    EXPECT_EQ(r.integer(2), 1);
    EXPECT_EQ(r.str(3), "E01");
}

TEST_F(PostCategoryWindowTest, CategoryUsedByPostsIsNotDeleted)
{
    department("D1", "总部");
    postRow({.code = "0001", .category = "10", .ended = QDate(2022, 1, 1)});
    open();
    w->Combo1_Click(0);
    pickCategory("10 操作");
    w->cmdDel->click();
    EXPECT_EQ(messageTexts(), QStringList({"岗位类别编号为10的岗位类别已有岗位在使用,不能删除!"}));
    EXPECT_EQ(Messages::log().back().title, "Tessaline2008版");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位类别 WHERE 岗位类别编号 = '10'"), 1);

    Messages::clearLog();
    pickCategory("01 管理");
    Messages::queueAnswer(MsgAnswer::Yes);
    w->cmdDel->click();
    EXPECT_EQ(messageTexts(), QStringList({"是否要删除  岗位类别编号为01的信息?", "删除成功!"}));
    EXPECT_EQ(items(w->List1), QStringList({"10 操作"}));
}

TEST_F(PostCategoryWindowTest, AttributePanelAddsRenamesAndDeletesOnlyUnusedAttributes)
{
    open();
    w->Command1->click();
    EXPECT_EQ(w->Text1[0]->text(), "<编号自动生成>");
    EXPECT_EQ(w->Command2->text(), "取消");
    w->Text1[1]->setText("三线");
    w->Command3->click();
    EXPECT_FALSE(w->Picture1->isVisibleTo(w.get()));
    EXPECT_EQ(w->Combo1->itemText(2), "0003 三线");
    EXPECT_EQ(w->Combo1->currentIndex(), -1);

    w->Combo1_Click(0);
    w->Command1->click();
    EXPECT_EQ(w->Text1[1]->text(), "一线 生产");
    EXPECT_TRUE(w->Command4->isEnabled());
    w->Command4->click();
    EXPECT_EQ(messageTexts(), QStringList({"有对应岗位类别存在，不能删除"}));
    w->Text1[1]->setText("一线");
    w->Command3->click();
    EXPECT_EQ(value("SELECT 岗位属性名称 FROM 岗位属性 WHERE 岗位属性 = '0001'").toString(), "一线");

    // The check is made against the attribute in the panel, whatever the list shows.
    w->Combo1_Click(1);
    w->Command1->click();
    w->Combo1_Click(0);
    Messages::clearLog();
    w->Command4->click();
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位属性"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位属性 WHERE 岗位属性 = '0002'"), 0);
}

TEST_F(PostCategoryWindowTest, ReassigningACategoryMovesItToTheOtherAttribute)
{
    open();
    w->Combo1_Click(0);
    pickCategory("01 管理");
    w->Command6->click();
    w->List2_Click(1);
    EXPECT_EQ(w->Text2->text(), "0002 二线");
    w->Command7->click();
    EXPECT_EQ(items(w->List1), QStringList({"10 操作"}));
    EXPECT_FALSE(w->Command7->isEnabled());
    EXPECT_EQ(value("SELECT 岗位属性 FROM 岗位类别 WHERE 岗位类别编号 = '01'").toString(), "0002");
}
