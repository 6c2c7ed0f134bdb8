/*
 * Drives the post category window as a user would, by pressing buttons, choosing list entries and
 * typing into boxes, then checks the controls, the logged messages and the tables. A test adds any
 * extra rows it needs and then calls open, which builds and shows the window. Messages are
 * recorded in a log instead of waiting for a user, and an answer to a question has to be queued
 * before the press that raises it. The log grows across presses, so tests clear it before checking
 * a later step.
 */
#include "LayoutCheck.h"
#include "PostFixture.h"
#include "WindowDriver.h"

#include "core/LoginContext.h"
#include "organisation/PostCategoryWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

using namespace q;
using namespace q::organisation;
using qt_test::choose;
using qt_test::clickItem;
using qt_test::ctl;
using qt_test::messageTexts;
using qt_test::press;

namespace {

// Starts with two attributes: 0001 holds categories 01 and 10, both with the hiring approval set,
// and 0002 holds none. Category 02 keeps no attribute. The name of 0001 contains a space on
// purpose, so that splitting a line such as "0001 一线 生产" into code and name has to stop at the
// first space.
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
    // The window goes first, while what the base fixture set up is still there. Left to the
    // member's destructor, it would outlive the base TearDown.
    void TearDown() override
    {
        w.reset();
        PostTest::TearDown();
    }
    // Kept out of SetUp so that a test can still add posts or other rows before the window loads.
    void open()
    {
        w = std::make_unique<frm岗位设置>();
        w->ensureLoaded();
        w->show();
    }
    // The window's controls, found by their names as a user finds them by their places.
    QComboBox* combo() const { return ctl<QComboBox>(w.get(), "Combo1"); }
    QListWidget* list(const char* name) const { return ctl<QListWidget>(w.get(), name); }
    QLineEdit* edit(const char* name) const { return ctl<QLineEdit>(w.get(), name); }
    QCheckBox* check(const char* name) const { return ctl<QCheckBox>(w.get(), name); }
    QPushButton* button(const char* name) const { return ctl<QPushButton>(w.get(), name); }
    QStringList items(QListWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    void pickCategory(const QString& text) { clickItem(list("List1"), text); }
    std::unique_ptr<frm岗位设置> w;
};

} // namespace

TEST_F(PostCategoryWindowTest, ChoosingAnAttributeListsItsCategoriesAndAClickShowsOne)
{
    open();
    EXPECT_EQ(combo()->count(), 2);
    // No attribute is preselected, so the category list is empty and adding stays disabled until
    // one is chosen.
    EXPECT_EQ(combo()->currentIndex(), -1);
    EXPECT_EQ(list("List1")->count(), 0);
    EXPECT_FALSE(button("cmdAdd")->isEnabled());

    choose(combo(), 0);
    EXPECT_EQ(items(list("List1")), QStringList({"01 管理", "10 操作"}));
    EXPECT_TRUE(button("cmdAdd")->isEnabled());
    EXPECT_FALSE(button("cmdOk")->isEnabled());

    pickCategory("10 操作");
    EXPECT_EQ(edit("txtNumber")->text(), "10");
    // The code identifies the stored category, so its box is locked while an existing one is shown
    // and opens only in add mode.
    EXPECT_FALSE(edit("txtNumber")->isEnabled());
    EXPECT_EQ(ctl<QPlainTextEdit>(w.get(), "txtMemo")->toPlainText(), "操作职责");
    EXPECT_TRUE(check("Check2")->isChecked());
    EXPECT_FALSE(check("Check3")->isChecked());
    EXPECT_EQ(edit("Text2")->text(), "0001 一线 生产");
    EXPECT_TRUE(button("cmdDel")->isEnabled());
    EXPECT_TRUE(button("Command7")->isEnabled());

    press(check("Check1"));
    EXPECT_EQ(items(list("List1")), QStringList({"02 技术"})) << "categories without an attribute";
}

// Clicking a row that is already current changes no selection in a QListWidget, so the window has
// to react to the click itself; a handler for selection changes alone would leave it in add mode
// with empty boxes.
TEST_F(PostCategoryWindowTest, ClickOnTheSelectedCategoryLeavesAddMode)
{
    open();
    choose(combo(), 0);
    pickCategory("10 操作");
    press(button("cmdAdd"));
    ASSERT_EQ(button("cmdAdd")->text(), "取消");
    ASSERT_EQ(edit("txtNumber")->text(), "");

    // The category is still the selected one; clicking it shows it again for change.
    pickCategory("10 操作");
    EXPECT_EQ(button("cmdAdd")->text(), "新增");
    EXPECT_EQ(edit("txtNumber")->text(), "10");
    EXPECT_FALSE(edit("txtNumber")->isEnabled());
    EXPECT_TRUE(button("cmdDel")->isEnabled());
}

TEST_F(PostCategoryWindowTest, EmptyBoxRefusalsKeepTheInformationIconWithoutAnAttribute)
{
    open();
    choose(combo(), 0);
    // An attribute must be chosen first because that is what enables cmdAdd. Clearing the choice
    // afterwards leaves the button usable, which is how the missing attribute can be reached at
    // all.
    combo()->setCurrentIndex(-1); // e.g. after the attribute panel saved
    press(button("cmdAdd"));
    struct Case
    {
        QString code, name, text;
        MsgIcon icon;
    };
    // The empty boxes are reported before the missing attribute: the first two cases lack the
    // attribute too, yet name the box. A refusal leaves the window in add mode, so the next case
    // can simply refill the boxes and press cmdOk again.
    for (const Case& c : {Case{"", "销售", "岗位类别编号不能为空!", MsgIcon::Information},
                          Case{"20", "", "岗位类别名称不能为空!", MsgIcon::Information},
                          Case{"20", "销售", "请选择对应的岗位属性", MsgIcon::None}}) {
        Messages::clearLog();
        edit("txtNumber")->setText(c.code);
        edit("txtName")->setText(c.name);
        press(button("cmdOk"));
        ASSERT_EQ(Messages::log().size(), 1u);
        EXPECT_EQ(Messages::log()[0].text, c.text);
        EXPECT_EQ(Messages::log()[0].icon, c.icon) << c.text.toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位类别 WHERE 岗位类别编号 = '20'"), 0);
}

TEST_F(PostCategoryWindowTest, AddingNeedsAnAttributeAndAFreeCode)
{
    open();
    choose(combo(), 1);
    press(button("cmdAdd"));
    EXPECT_EQ(button("cmdAdd")->text(), "取消");
    EXPECT_TRUE(edit("txtNumber")->isEnabled());
    // Code 01 belongs to attribute 0001 while 0002 is chosen here, so codes have to be unique
    // across attributes and not just within the chosen one.
    edit("txtNumber")->setText("01");
    edit("txtName")->setText("销售");
    press(button("cmdOk"));
    EXPECT_EQ(messageTexts(), QStringList({"岗位类别编号已经存在,不能新增!"}));

    Messages::clearLog();
    edit("txtNumber")->setText("20");
    press(check("Check3"));
    // Answering No to the offer to go on adding ends add mode: the button returns to its first
    // caption and the code box is locked again.
    Messages::queueAnswer(MsgAnswer::No);
    press(button("cmdOk"));
    EXPECT_EQ(messageTexts(), QStringList({"岗位类别信息已经保存完毕,是否继续新增!"}));
    EXPECT_EQ(button("cmdAdd")->text(), "新增");
    EXPECT_FALSE(edit("txtNumber")->isEnabled());
    EXPECT_EQ(items(list("List1")), QStringList({"20 销售"}));
    // Reads the row itself to see what the window passed on: the chosen attribute, the untouched
    // memo as NULL, Check3 as the 部门主管审批X flag, and the operator set in SetUp.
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
    // The post has already ended and still blocks the deletion. The refusal comes without the
    // question whether to delete, so no answer is queued for it.
    postRow({.code = "0001", .category = "10", .ended = QDate(2022, 1, 1)});
    open();
    choose(combo(), 0);
    pickCategory("10 操作");
    press(button("cmdDel"));
    EXPECT_EQ(messageTexts(), QStringList({"岗位类别编号为10的岗位类别已有岗位在使用,不能删除!"}));
    EXPECT_EQ(Messages::log().back().title, "Tessaline2008版");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位类别 WHERE 岗位类别编号 = '10'"), 1);

    Messages::clearLog();
    pickCategory("01 管理");
    Messages::queueAnswer(MsgAnswer::Yes);
    press(button("cmdDel"));
    EXPECT_EQ(messageTexts(), QStringList({"是否要删除  岗位类别编号为01的信息?", "删除成功!"}));
    EXPECT_EQ(items(list("List1")), QStringList({"10 操作"}));
}

// The panel covers the lists' top while it is shown; the attribute choice and its button, and
// the category's boxes with their captions, stay uncovered, so that another attribute can be
// chosen with the panel open and the category beside it still reads whole.
TEST_F(PostCategoryWindowTest, TheAttributePanelLeavesTheAttributeChoiceAndTheCategoryUncovered)
{
    open();
    press(button("Command1"));
    EXPECT_EQ(qt_test::layoutFaults(w.get()), QStringList());
    const QRect panel = ctl<QWidget>(w.get(), "Picture1")->geometry();
    for (const char* name : {"Combo1", "Command1", "txtNumber", "txtName", "txtMemo"})
        EXPECT_FALSE(panel.intersects(ctl<QWidget>(w.get(), name)->geometry())) << name;
    int captions = 0;
    // Only labels placed directly on the window are compared, because geometry() is relative to
    // the parent widget. Counting them guards against the loop passing without having matched a
    // caption.
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->parentWidget() == w.get() && (l->text().startsWith(QStringLiteral("岗位类别")) ||
                                             l->text() == QStringLiteral("岗位职责描述"))) {
            ++captions;
            EXPECT_FALSE(panel.intersects(l->geometry())) << l->text().toStdString();
        }
    EXPECT_EQ(captions, 5); // three captions and two red notes
    EXPECT_TRUE(panel.intersects(list("List1")->geometry()));
    choose(combo(), 1);
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Picture1")->isVisible());
}

TEST_F(PostCategoryWindowTest, AttributePanelAddsRenamesAndDeletesOnlyUnusedAttributes)
{
    open();
    // With no attribute chosen, Command1 opens the panel for a new one, shown by the placeholder
    // in the code box. With one chosen, as further down, it opens for changing that attribute.
    press(button("Command1"));
    EXPECT_EQ(edit("Text1(0)")->text(), "<编号自动生成>");
    EXPECT_EQ(button("Command2")->text(), "取消");
    edit("Text1(1)")->setText("三线");
    press(button("Command3"));
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Picture1")->isVisibleTo(w.get()));
    // The largest serial in SetUp is 2, so the new attribute gets 0003. Saving refills the choice
    // and leaves nothing selected, which is why an attribute is chosen again before the next step.
    EXPECT_EQ(combo()->itemText(2), "0003 三线");
    EXPECT_EQ(combo()->currentIndex(), -1);

    choose(combo(), 0);
    press(button("Command1"));
    EXPECT_EQ(edit("Text1(1)")->text(), "一线 生产");
    EXPECT_TRUE(button("Command4")->isEnabled());
    press(button("Command4"));
    EXPECT_EQ(messageTexts(), QStringList({"有对应岗位类别存在，不能删除"}));
    // The refused deletion leaves the panel open on the same attribute, so it can still be
    // renamed.
    edit("Text1(1)")->setText("一线");
    press(button("Command3"));
    EXPECT_EQ(value("SELECT 岗位属性名称 FROM 岗位属性 WHERE 岗位属性 = '0001'").toString(), "一线");

    // The check is made against the attribute in the panel, whatever the list shows.
    choose(combo(), 1);
    press(button("Command1"));
    // The panel was opened for 0002, which has no categories, and the list now shows those of
    // 0001, which has two. Deleting must remove 0002 without a message; a check against the list
    // would refuse. Of the three attributes, 0001 and 0003 remain.
    choose(combo(), 0);
    Messages::clearLog();
    press(button("Command4"));
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位属性"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位属性 WHERE 岗位属性 = '0002'"), 0);
}

TEST_F(PostCategoryWindowTest, ReassigningACategoryMovesItToTheOtherAttribute)
{
    open();
    choose(combo(), 0);
    pickCategory("01 管理");
    press(button("Command6"));
    // The pick in List2 fills Text2 with the new attribute, and Command7 then stores it. Category
    // 01 drops out of the list because the choice above is still 0001.
    clickItem(list("List2"), "0002 二线");
    EXPECT_EQ(edit("Text2")->text(), "0002 二线");
    press(button("Command7"));
    EXPECT_EQ(items(list("List1")), QStringList({"10 操作"}));
    // The moved category is no longer shown, so reassigning is disabled until another category is
    // picked.
    EXPECT_FALSE(button("Command7")->isEnabled());
    EXPECT_EQ(value("SELECT 岗位属性 FROM 岗位类别 WHERE 岗位类别编号 = '01'").toString(), "0002");
}
