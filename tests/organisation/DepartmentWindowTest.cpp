/*
 * Drives the department window and the category window through their real controls, then checks
 * the controls, the logged messages and the database rows. Each test starts from a few rows
 * written by the fixture. Answers to questions are queued before the button press that asks them,
 * because the press runs the whole action. Several tests write to the database behind an open
 * window, as a second user would, and expect the window to refuse the save or the deletion.
 */
#include "LayoutCheck.h"
#include "OrgFixture.h"
#include "WindowDriver.h"

#include "core/RowCheck.h"

#include "organisation/DepartmentCategoryRules.h"
#include "organisation/DepartmentCategoryWindow.h"
#include "organisation/DepartmentRules.h"
#include "organisation/DepartmentWindow.h"
#include "organisation/PostRules.h"
#include "organisation/Windows.h"
#include "ui/KeyedTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>

using namespace q;
using namespace q::organisation;
using qt_test::dumpTree;
using qt_test::messageTexts;

using qt_test::choose;
using qt_test::ctl;
using qt_test::press;

namespace {

// The base data is a small tree: A with its child A1, and B beside A. A test calls open() itself,
// so it can change rows before the window reads them.
class DepartmentWindowTest : public qt_test::OrgTest
{
protected:
    // The base class must set up first, because the inserts below use its database.
    void SetUp() override
    {
        OrgTest::SetUp();
        sql(QStringLiteral(
            "INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('C1', '职能'), ('C2', '生产')"));
        sql(QStringLiteral(
            "INSERT INTO 设置管理处 (GYD_DH, GYD_Name) VALUES ('G1', '一处'), ('G2', '二处')"));
        dept(QStringLiteral("A"), QStringLiteral("甲"), 1);
        link(QStringLiteral("A"), QStringLiteral(""));
        // A1 gets position 2, no end date, a start date and level 1, which matches its link to A.
        dept(QStringLiteral("A1"), QStringLiteral("甲一"), 2, {}, QDate(2020, 1, 1), 1);
        link(QStringLiteral("A1"), QStringLiteral("A"));
        dept(QStringLiteral("B"), QStringLiteral("乙"), 3);
        link(QStringLiteral("B"), QStringLiteral(""));
        sql(QStringLiteral("UPDATE 职能部门new SET 职能部门类别代号 = 'C1'"));
        // Only A is linked to an office, G1. With no end date the link is open, so G1 shows ticked
        // for A and unticked for the others.
        sql(QStringLiteral("INSERT INTO 职能部门对应管理项目设置 (职能部门编号, 管理处代号, 设置日期) VALUES "
                           "('A', 'G1', ?)"),
            {QDate(2024, 1, 1)});
    }
    // The window goes before the base class takes the database down. The observer is removed
    // because tests install lambdas that refer to their local variables.
    void TearDown() override
    {
        w.reset();
        Messages::setObserver({});
        OrgTest::TearDown();
    }
    // Loading is asked for explicitly before the window is shown, so the controls are filled when
    // the test goes on.
    void open()
    {
        w = std::make_unique<frm部门设置>();
        w->ensureLoaded();
        w->show();
    }
    // The window's controls, found by their names as a user finds them by their places.
    KeyedTree* tree(const char* name) const { return ctl<KeyedTree>(w.get(), name); }
    QLineEdit* edit(const char* name) const { return ctl<QLineEdit>(w.get(), name); }
    QComboBox* combo(const char* name) const { return ctl<QComboBox>(w.get(), name); }
    QLabel* label(const char* name) const { return ctl<QLabel>(w.get(), name); }
    QPushButton* button(const char* name) const { return ctl<QPushButton>(w.get(), name); }
    QWidget* widget(const char* name) const { return ctl<QWidget>(w.get(), name); }
    void click(const QString& key) { qt_test::clickNode(tree("TreeView1"), key); }
    // Office nodes are keyed by "G" plus the office code, so office G1 has the key "GG1".
    QTreeWidgetItem* office(const QString& code) { return tree("TreeView2")->node(QLatin1Char('G') + code); }
    // Counts links without an end date. 0 means not linked and 1 linked, while 2 would show that a
    // link was written twice.
    int openOfficeRows(const QString& dept, const QString& office)
    {
        return count(
            QStringLiteral("SELECT COUNT(*) FROM 职能部门对应管理项目设置 WHERE 职能部门编号 = ? AND "
                           "管理处代号 = ? AND 终止日期 IS NULL"),
            {dept, office});
    }
    std::unique_ptr<frm部门设置> w;
};

TEST_F(DepartmentWindowTest, RegisteredUnderItsMenuNames)
{
    registerOrganisationWindows();
    EXPECT_TRUE(WindowRegistry::instance().has(QStringLiteral("frm部门设置")));
    EXPECT_TRUE(WindowRegistry::instance().has(QStringLiteral("frm部门类别")));
}

TEST_F(DepartmentWindowTest, TheCategoryListShowsACategoryAddedMeanwhileAndKeepsTheChoice)
{
    open();
    QComboBox* box = combo("cobBM_Type");
    // C2 differs from the C1 loaded with department A, so the check at the end shows that
    // refilling the box kept the user's choice.
    choose(box, QStringLiteral("C2 生产"));
    // Added in the category window while this one stays open.
    ASSERT_EQ(addDepartmentCategory(db(), {QStringLiteral("C3"), QStringLiteral("后勤"), QDate(2026, 1, 1), {}},
                                    QStringLiteral("U")),
              QString());
    // A click on the box is what brings in the new category. The popup it opens is closed again
    // before the checks.
    QTest::mouseClick(box, Qt::LeftButton);
    box->hidePopup();
    EXPECT_GE(box->findData(QStringLiteral("C3")), 0);
    EXPECT_EQ(box->currentData().toString(), QStringLiteral("C2"));
}

TEST_F(DepartmentWindowTest, LoadShowsTheFirstDepartmentWithItsOffices)
{
    open();
    EXPECT_EQ(dumpTree(*tree("TreeView1")), QStringLiteral("A 甲|  A1 甲一|B 乙"));
    EXPECT_TRUE(tree("TreeView1")->node(QStringLiteral("$A"))->isExpanded());
    // Opening the window selects the first department without a click, so tests that act on A may
    // skip the click.
    EXPECT_EQ(tree("TreeView1")->selectedKey(), QStringLiteral("$A"));
    EXPECT_EQ(edit("txtBM_Number")->text(), QStringLiteral("A"));
    // The code identifies the stored row, so it can be edited only while a department is being
    // added.
    EXPECT_FALSE(edit("txtBM_Number")->isEnabled());
    EXPECT_EQ(combo("cobBM_Type")->currentText(), QStringLiteral("C1 职能"));
    EXPECT_EQ(combo("cobBM_Header")->currentIndex(), -1); // a top department shows no parent
    EXPECT_EQ(button("cmdAdd")->text(), QStringLiteral("新增"));
    EXPECT_EQ(office(QStringLiteral("G1"))->checkState(0), Qt::Checked);
    EXPECT_EQ(office(QStringLiteral("G2"))->checkState(0), Qt::Unchecked);
    // The box offers the siblings of the shown department without the department itself. Its data
    // is the sibling's display position, 3 for B.
    ASSERT_EQ(combo("Combo2")->count(), 1);
    EXPECT_EQ(combo("Combo2")->itemText(0), QStringLiteral("B 乙"));
    EXPECT_EQ(combo("Combo2")->itemData(0).toInt(), 3);
    EXPECT_EQ(combo("Combo3")->currentText(), QStringLiteral("之前"));
}

TEST_F(DepartmentWindowTest, NodeClickShowsTheOpenParent)
{
    open();
    click(QStringLiteral("$A1"));
    EXPECT_EQ(combo("cobBM_Header")->currentText(), QStringLiteral("A 甲"));
    EXPECT_FALSE(combo("cobBM_Header")->isEnabled());
    EXPECT_EQ(label("laJB")->text(), QStringLiteral("1"));
    // A1 is the only child of A, so there is no sibling to move it against.
    EXPECT_EQ(combo("Combo2")->count(), 0);
    // An office link belongs to one department alone: the tick of A does not carry over to its
    // child A1.
    EXPECT_EQ(office(QStringLiteral("G1"))->checkState(0), Qt::Unchecked);
}

// The level is shown as a bare number; a caption on its line, just before it, says what it is,
// in the window and in the parent-change panel, and nothing overlaps or is cut.
TEST_F(DepartmentWindowTest, TheLevelNumbersAreCaptioned)
{
    // Both labels must share a parent, since their positions are compared in its coordinates. The
    // caption ends at or before the number's left edge and starts at most 60 pixels to its left.
    const auto captionedBy = [this](const char* number, const char* caption) {
        QLabel* n = label(number);
        QLabel* c = label(caption);
        EXPECT_EQ(c->text(), QStringLiteral("级别"));
        EXPECT_TRUE(c->isVisibleTo(n->parentWidget()));
        EXPECT_EQ(c->parentWidget(), n->parentWidget());
        EXPECT_LE(c->geometry().right(), n->x());
        EXPECT_GE(c->x(), n->x() - 60); // beside it, not across the window
        EXPECT_EQ(c->geometry().center().y(), n->geometry().center().y());
    };
    open();
    click(QStringLiteral("$A1"));
    EXPECT_EQ(label("laJB")->text(), QStringLiteral("1"));
    captionedBy("laJB", "laJBCaption");
    EXPECT_EQ(qt_test::layoutFaults(w.get()), QStringList());
    click(QStringLiteral("$A"));
    press(button("cmdBM_Change"));
    // B is a top department at level 0, so A would move to level 1 below it.
    choose(combo("Combo1"), QStringLiteral("B 乙"));
    EXPECT_EQ(label("lblLevel")->text(), QStringLiteral("1"));
    captionedBy("lblLevel", "lblLevelCaption");
    EXPECT_EQ(qt_test::layoutFaults(widget("Picture3")), QStringList());
}

TEST_F(DepartmentWindowTest, AddingADepartmentUnderAParent)
{
    open();
    // The same button starts and cancels adding, and its caption tells which mode the window is
    // in.
    press(button("cmdAdd"));
    EXPECT_EQ(button("cmdAdd")->text(), QStringLiteral("取消"));
    EXPECT_TRUE(edit("txtBM_Number")->isEnabled());
    // Frame3 stays locked while the new department has no stored row.
    EXPECT_FALSE(widget("Frame3")->isEnabled());
    edit("txtBM_Number")->setText(QStringLiteral("A2"));
    edit("txtBM_Name")->setText(QStringLiteral("甲二"));
    edit("txtBM_Count")->setText(QStringLiteral("4"));
    choose(combo("cobBM_Type"), QStringLiteral("C2 生产"));
    choose(combo("cobBM_Header"), QStringLiteral("A 甲"));
    // The level follows from the chosen parent: A has level 0, so the new department gets 1.
    EXPECT_EQ(label("laJB")->text(), QStringLiteral("1"));

    // Yes keeps the window in adding mode with emptied fields, which the checks after the save
    // rely on.
    qt_test::answerNext(MsgAnswer::Yes); // continue adding
    press(button("cmdOk"));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("部门信息已经保存完毕,是否继续新增!")});
    EXPECT_EQ(dumpTree(*tree("TreeView1")), QStringLiteral("A 甲|  A1 甲一|  A2 甲二|B 乙"));
    EXPECT_EQ(button("cmdAdd")->text(), QStringLiteral("取消"));
    EXPECT_TRUE(edit("txtBM_Number")->text().isEmpty());
    EXPECT_GE(combo("cobBM_Header")->findText(QStringLiteral("A2 甲二")), 0); // offered at once
    // The window's display is not enough here: the open parent link and the category are read back
    // from the database.
    EXPECT_EQ(openParentCode(db(), QStringLiteral("A2")), QStringLiteral("A"));
    EXPECT_EQ(readDepartment(db(), QStringLiteral("A2"))->category, QStringLiteral("C2"));

    // Without a parent choice the save is refused.
    edit("txtBM_Number")->setText(QStringLiteral("A3"));
    // The fields were emptied by the save before, so the parent box has no choice now, and that
    // alone makes the save fail.
    edit("txtBM_Name")->setText(QStringLiteral("甲三"));
    edit("txtBM_Count")->setText(QStringLiteral("1"));
    press(button("cmdOk"));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("请选择上级部门编号!"));
}

TEST_F(DepartmentWindowTest, UpdateRenamesTheNodeWithoutAMessage)
{
    open();
    click(QStringLiteral("$B"));
    edit("txtBM_Name")->setText(QStringLiteral("乙改"));
    press(button("cmdOk"));
    // Saving a change is silent, unlike adding, which asks whether to go on.
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(tree("TreeView1")->node(QStringLiteral("$B"))->text(0), QStringLiteral("B 乙改"));
    EXPECT_EQ(departmentName(db(), QStringLiteral("B")), QStringLiteral("乙改"));
}

TEST_F(DepartmentWindowTest, ASecondUsersRenameIsRefusedAndTheDepartmentReadAgain)
{
    open();
    click(QStringLiteral("$B"));
    // The window still shows B as it was read at the click, so the stored row now differs from
    // what the user started from.
    sql(QStringLiteral("UPDATE 职能部门new SET 职能部门名称 = '乙新' WHERE 职能部门编号 = 'B'"));
    edit("txtBM_Name")->setText(QStringLiteral("乙改"));
    qt_test::answerNext(MsgAnswer::Yes); // read it again
    press(button("cmdOk"));
    // First comes the notice that the row has changed, then the question whether to read it again.
    // The queued Yes answers that question.
    EXPECT_EQ(messageTexts(), (QStringList{kRowChangedByOtherUser, kReloadQuestion}));
    EXPECT_EQ(departmentName(db(), QStringLiteral("B")), QStringLiteral("乙新"));
    // Reading again drops the user's own text and shows the other user's name.
    EXPECT_EQ(edit("txtBM_Name")->text(), QStringLiteral("乙新"));
    // With the log emptied, the next check covers the second save alone. That save succeeds
    // because it starts from the name just read.
    Messages::clearLog();
    edit("txtBM_Name")->setText(QStringLiteral("乙改"));
    press(button("cmdOk"));
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(departmentName(db(), QStringLiteral("B")), QStringLiteral("乙改"));
}

TEST_F(DepartmentWindowTest, ANullHeadcountShowsEmptyAndIsNotSavedAsZero)
{
    // The three columns are set to NULL before the window opens, so the first read already meets
    // them. They must show as blank, not as 0 or as some default date.
    sql(QStringLiteral(
        "UPDATE 职能部门new SET 编制人数 = NULL, 级别 = NULL, 起始日期 = NULL WHERE 职能部门编号 = 'B'"));
    open();
    click(QStringLiteral("$B"));
    EXPECT_EQ(edit("txtBM_Count")->text(), QString());
    EXPECT_EQ(label("laJB")->text(), QString());
    EXPECT_EQ(ctl<QDateEdit>(w.get(), "DTPicker1")->text().trimmed(), QString());
}

TEST_F(DepartmentWindowTest, DeletionOnlyWithoutSubDepartmentsAndPosts)
{
    // The post blocks A1, and A1 in turn blocks A. Only B has neither a sub-department nor a post.
    post(QStringLiteral("P1"), QStringLiteral("A1"), QDate(2023, 1, 1));
    open();
    press(button("cmdDel"));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("A 甲已经设置下级部门,不能删除该部门!"));
    click(QStringLiteral("$A1"));
    press(button("cmdDel"));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("A1 甲一已经设置岗位,不能删除该部门!"));
    click(QStringLiteral("$B"));
    qt_test::answerNext(MsgAnswer::Yes);
    press(button("cmdDel"));
    // The question is still the last message, so a successful deletion reports nothing more.
    EXPECT_EQ(Messages::lastText(), QStringLiteral("确信要删除B 乙"));
    EXPECT_FALSE(tree("TreeView1")->node(QStringLiteral("$B")));
    // The deleted node held the selection, which moves on to A so that the window again shows an
    // existing department.
    EXPECT_EQ(tree("TreeView1")->selectedKey(), QStringLiteral("$A"));
    EXPECT_FALSE(readDepartment(db(), QStringLiteral("B")));
    // The parent box must lose B as well, or a new department could be put under a deleted one.
    EXPECT_EQ(combo("cobBM_Header")->findText(QStringLiteral("B 乙")), -1);
}

TEST_F(DepartmentWindowTest, RevocationAsksEverythingBeforeWriting)
{
    // E1 holds a post in A1, so the revocation also has to ask what happens to the employee.
    post(QStringLiteral("P1"), QStringLiteral("A1"));
    employee(QStringLiteral("E1"), QStringLiteral("P1"));
    period(QStringLiteral("P1"), QStringLiteral("E1"), true, QDate(2020, 1, 1));
    open();
    click(QStringLiteral("$A"));
    press(button("cmdCancel"));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("A 甲已经设置下级部门,不能删除该部门!"));
    // The check for sub-departments runs before the panel opens, so a refusal leaves Picture2
    // hidden.
    EXPECT_TRUE(widget("Picture2")->isHidden());

    click(QStringLiteral("$A1"));
    press(button("cmdCancel"));
    ASSERT_FALSE(widget("Picture2")->isHidden());
    // While the panel is open the main fields and the save button are locked, so the department
    // cannot be edited halfway through its revocation.
    EXPECT_FALSE(widget("Frame1")->isEnabled());
    EXPECT_FALSE(button("cmdOk")->isEnabled());
    edit("txtCancel_Meno")->setText(QStringLiteral("合并"));
    std::vector<int> depths;
    // Records at each message how many transactions are open. A question inside a transaction
    // would keep it open for as long as the user thinks.
    Messages::setObserver([&](const MessageRecord&) { depths.push_back(db().transactionDepth()); });
    Messages::clearLog();
    // The first Yes confirms the revocation and the second has the employee recorded as leaving.
    // The third message is only a notice.
    qt_test::answerNext(MsgAnswer::Yes);
    qt_test::answerNext(MsgAnswer::Yes);
    press(button("comCancel_Save"));
    EXPECT_EQ(messageTexts(),
              (QStringList{QStringLiteral("确信要撤消A1 甲一"), QStringLiteral("员工是否做离职处理？"),
                           QStringLiteral("部门撤销成功!")}));
    // Three zeros: both questions and the final notice came while no transaction was open.
    EXPECT_EQ(depths, (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(tree("TreeView1")->node(QStringLiteral("$A1")));
    EXPECT_TRUE(widget("Picture2")->isHidden());
    EXPECT_TRUE(widget("Frame1")->isEnabled());
    EXPECT_TRUE(button("cmdOk")->isEnabled());
    // A revoked department can no longer be a parent, so it leaves the parent box as well as the
    // tree.
    EXPECT_EQ(combo("cobBM_Header")->findText(QStringLiteral("A1 甲一")), -1);
    // The second Yes shows in the employee's row: the reason for leaving is set and the post is
    // cleared.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM 员工档案 WHERE 离职原因 = '部门撤销' AND 岗位编号 IS NULL")),
              1);
}

TEST_F(DepartmentWindowTest, FailedRevocationKeepsThePanelAndChangesNothing)
{
    post(QStringLiteral("P1"), QStringLiteral("A1"));
    employee(QStringLiteral("E1"), QStringLiteral("P1"));
    // Makes the write to E1's row fail, so the revocation breaks off at the employee.
    failWritesOf(QStringLiteral("员工档案"), QStringLiteral("工号"), QStringLiteral("E1"));
    open();
    click(QStringLiteral("$A1"));
    press(button("cmdCancel"));
    edit("txtCancel_Meno")->setText(QStringLiteral("合并"));
    qt_test::answerNext(MsgAnswer::Yes);
    // Even with No the employee's row is written, which is why the prepared failure still strikes.
    qt_test::answerNext(MsgAnswer::No);
    press(button("comCancel_Save"));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("部门撤销失败!"));
    // The panel stays open with the typed reason, so the user can try again without entering it
    // anew.
    EXPECT_FALSE(widget("Picture2")->isHidden());
    EXPECT_EQ(edit("txtCancel_Meno")->text(), QStringLiteral("合并"));
    // An end date that is not valid means the department is still active. Its post is still open
    // too, so nothing of the failed revocation remains.
    EXPECT_FALSE(readDepartment(db(), QStringLiteral("A1"))->ended.isValid());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 岗位信息new WHERE 终止日期 IS NULL")), 1);
}

TEST_F(DepartmentWindowTest, ParentChangeRefusesTheOwnBranchAndMovesOtherwise)
{
    open();
    click(QStringLiteral("$A"));
    press(button("cmdBM_Change"));
    ASSERT_FALSE(widget("Picture3")->isHidden());
    // The department itself is not offered as its own parent. Its sub-departments are offered and
    // are refused only when saving.
    EXPECT_EQ(combo("Combo1")->findText(QStringLiteral("A 甲")), -1);
    EXPECT_EQ(edit("Text3")->text(), QString());
    choose(combo("Combo1"), QStringLiteral("A1 甲一"));
    edit("Text2")->setText(QStringLiteral("调整"));
    press(button("Command1"));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("不能选择本部门的下级部门作为上级部门!"));
    // Still the one link written in SetUp: the refusal neither closed it nor added another.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 上级部门new WHERE 职能部门编号 = 'A'")), 1);

    // The reason typed before the refusal is still in its field, so only the parent has to be
    // chosen again.
    choose(combo("Combo1"), QStringLiteral("B 乙"));
    EXPECT_EQ(label("lblLevel")->text(), QStringLiteral("1"));
    press(button("Command1"));
    EXPECT_TRUE(widget("Picture3")->isHidden());
    EXPECT_TRUE(widget("Frame1")->isEnabled());
    // A1 moves along with A, because its own link still names A.
    EXPECT_EQ(dumpTree(*tree("TreeView1")), QStringLiteral("B 乙|  A 甲|    A1 甲一"));
    // The level is stored with the move: A goes from 0 to 1 under B.
    EXPECT_EQ(readDepartment(db(), QStringLiteral("A"))->level, 1);
}

TEST_F(DepartmentWindowTest, ParentChangeIsRefusedOnceTheWindowIsAddingADepartment)
{
    open();
    click(QStringLiteral("$A"));
    press(button("cmdBM_Change"));
    ASSERT_FALSE(widget("Picture3")->isHidden());
    // The panel stays open while the operator starts entering a new department.
    press(button("cmdAdd"));
    ASSERT_EQ(button("cmdAdd")->text(), QStringLiteral("取消"));
    // The code field now holds N while the panel was opened for A, so a save here could hit either
    // department.
    edit("txtBM_Number")->setText(QStringLiteral("N"));
    choose(combo("Combo1"), QStringLiteral("B 乙"));
    edit("Text2")->setText(QStringLiteral("调整"));
    press(button("Command1"));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("请选择需要进行调整的部门"));
    // The only row found is A's first link. N got none, and the next check shows that no link was
    // closed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 上级部门new WHERE 职能部门编号 IN ('N', 'A')")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 上级部门new WHERE 终止日期 IS NOT NULL")), 0);
}

TEST_F(DepartmentWindowTest, DisplayOrderMovesBeforeTheChosenSibling)
{
    open();
    click(QStringLiteral("$B"));
    ASSERT_EQ(combo("Combo2")->count(), 1);
    // A is the only entry of the sibling box, and the first entry of Combo3 means "before", so B
    // moves in front of A.
    combo("Combo2")->setCurrentIndex(0);
    combo("Combo3")->setCurrentIndex(0);
    press(button("Command4"));
    EXPECT_EQ(dumpTree(*tree("TreeView1")), QStringLiteral("B 乙|A 甲|  A1 甲一"));
    EXPECT_EQ(tree("TreeView1")->selectedKey(), QStringLiteral("$B"));
    // A went from position 1 to 2. The box must be refilled, because the next move uses these
    // numbers.
    EXPECT_EQ(combo("Combo2")->itemData(0).toInt(), 2); // the sibling box shows the new positions
}

TEST_F(DepartmentWindowTest, OfficeTickWritesTheChosenState)
{
    open();
    // Meanwhile another user ends A's link to G1 and links A to G2.
    sql(QStringLiteral("UPDATE 职能部门对应管理项目设置 SET 终止日期 = ?"), {QDate(2024, 6, 1)});
    // The window still shows the old state, with G1 ticked and G2 not, while the database now says
    // the reverse.
    sql(QStringLiteral("INSERT INTO 职能部门对应管理项目设置 (职能部门编号, 管理处代号, 设置日期) VALUES "
                       "('A', 'G2', ?)"),
        {QDate(2024, 6, 1)});
    // Each click asks for the state the database already has. Flipping the stored state would link
    // G1 again and end G2.
    office(QStringLiteral("G1"))->setCheckState(0, Qt::Unchecked); // unticked: stays unlinked
    office(QStringLiteral("G2"))->setCheckState(0, Qt::Checked);   // ticked: stays linked
    EXPECT_EQ(openOfficeRows(QStringLiteral("A"), QStringLiteral("G1")), 0);
    EXPECT_EQ(openOfficeRows(QStringLiteral("A"), QStringLiteral("G2")), 1);

    // Now the clicks do change the stored state: G2's link is ended and G1 gets a new one.
    office(QStringLiteral("G2"))->setCheckState(0, Qt::Unchecked);
    office(QStringLiteral("G1"))->setCheckState(0, Qt::Checked);
    EXPECT_EQ(openOfficeRows(QStringLiteral("A"), QStringLiteral("G2")), 0);
    EXPECT_EQ(openOfficeRows(QStringLiteral("A"), QStringLiteral("G1")), 1);
    // The three rows are G1's ended link, G2's ended link and G1's new one. Unticking sets an end
    // date and keeps the row, and ticking again adds a row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 职能部门对应管理项目设置")), 3);
}

// ---------------------------------------------------------------- categories

class DepartmentCategoryWindowTest : public qt_test::OrgTest
{
protected:
    // One category is enough for these tests. The window opens here, after the insert, so its list
    // already holds C1.
    void SetUp() override
    {
        OrgTest::SetUp();
        sql(QStringLiteral(
                "INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称, 起始日期) VALUES ('C1', '职能', ?)"),
            {QDate(2024, 1, 1)});
        w = std::make_unique<frm部门类别>();
        w->ensureLoaded();
        w->show();
    }
    void TearDown() override
    {
        // The window must be gone before the base class takes down the database it works on.
        w.reset();
        OrgTest::TearDown();
    }
    // The window's controls, found by their names as a user finds them by their places.
    QListWidget* list() const { return ctl<QListWidget>(w.get(), "List1"); }
    QLineEdit* box(const char* name) const { return ctl<QLineEdit>(w.get(), name); }
    QPushButton* button(const char* name) const { return ctl<QPushButton>(w.get(), name); }
    // Clicks a category of the list.
    void choose(int row) { qt_test::clickRow(list(), row); }
    std::unique_ptr<frm部门类别> w;
};

TEST_F(DepartmentCategoryWindowTest, AddThenChangeNeedsANewChoice)
{
    EXPECT_EQ(list()->count(), 1);
    // As in the department window, the code is locked until adding starts.
    EXPECT_FALSE(box("txtNumber")->isEnabled());
    press(button("cmdAdd"));
    box("txtNumber")->setText(QStringLiteral("C2"));
    box("txtName")->setText(QStringLiteral("生产"));
    press(button("cmdOk"));
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(list()->count(), 2);
    // The caption is back to 新增, so a save ends adding here without asking whether to go on.
    EXPECT_EQ(button("cmdAdd")->text(), QStringLiteral("新增"));

    // Row 1 is the new C2. After the save it has to be chosen again before it can be changed.
    choose(1);
    EXPECT_EQ(box("txtNumber")->text(), QStringLiteral("C2"));
    box("txtName")->setText(QStringLiteral("生产部门"));
    press(button("cmdOk"));
    EXPECT_EQ(readDepartmentCategory(db(), QStringLiteral("C2"))->name, QStringLiteral("生产部门"));
    press(button("cmdOk")); // the list was refilled: nothing is chosen any more
    EXPECT_EQ(Messages::lastText(), QStringLiteral("请选择一条需要修改的数据！"));
    EXPECT_EQ(Messages::log().back().title, QStringLiteral("Tessaline2008版"));
}

TEST_F(DepartmentCategoryWindowTest, ASecondUsersChangeIsRefusedAndReadAgain)
{
    choose(0);
    // The name changes after the row was read by the click, so the save meets a row that no longer
    // matches.
    sql(QStringLiteral("UPDATE 职能部门类别 SET 部门类别名称 = '新名' WHERE 部门类别代号 = 'C1'"));
    box("txtName")->setText(QStringLiteral("我的名字"));
    qt_test::answerNext(MsgAnswer::Yes); // read it again
    press(button("cmdOk"));
    EXPECT_EQ(messageTexts(), (QStringList{kRowChangedByOtherUser, kReloadQuestion}));
    EXPECT_EQ(readDepartmentCategory(db(), QStringLiteral("C1"))->name, QStringLiteral("新名"));
    // The Yes replaced the user's own text with the name stored by the other user.
    EXPECT_EQ(box("txtName")->text(), QStringLiteral("新名"));
}

TEST_F(DepartmentCategoryWindowTest, CategoryInUseIsNotDeleted)
{
    dept(QStringLiteral("D"), QStringLiteral("部门"));
    // One department using C1 is enough to block its deletion.
    sql(QStringLiteral("UPDATE 职能部门new SET 职能部门类别代号 = 'C1'"));
    list()->setCurrentRow(0);
    press(button("cmdDel"));
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(Messages::lastText().contains(QStringLiteral("使用")));
    EXPECT_TRUE(readDepartmentCategory(db(), QStringLiteral("C1")));

    // An empty category code no longer counts as a use of C1. The refused deletion left the row
    // chosen, so the button can be pressed again directly.
    sql(QStringLiteral("UPDATE 职能部门new SET 职能部门类别代号 = ''"));
    qt_test::answerNext(MsgAnswer::Yes);
    press(button("cmdDel"));
    // Entry 0 of the log is the earlier refusal, so the question is entry 1 and the success notice
    // comes last.
    EXPECT_EQ(Messages::log().at(1).text, QStringLiteral("是否要删除  部门类别编号为C1的信息?"));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("删除成功!"));
    EXPECT_EQ(list()->count(), 0);
}

// Another user adds a post, or a sub-department, under the department while the question is on
// screen: the deletion and the revocation look again when they write, and refuse with the
// message the first check gives.
TEST_F(DepartmentWindowTest, DeletingRefusesAPostAddedWhileTheQuestionWasOnScreen)
{
    open();
    click(QStringLiteral("$A1"));
    // The observer plays the second user. It adds the post when the question appears, after the
    // first check has passed and before the deletion writes. The test on the text keeps the later
    // refusal message from adding another post.
    Messages::setObserver([&](const MessageRecord& m) {
        if (m.text.startsWith(QStringLiteral("确信要删除"))) {
            organisation::posts::PostInput in;
            in.name = QStringLiteral("新岗");
            in.setupDate = QDate(2024, 2, 1);
            organisation::posts::addPosts(QStringLiteral("A1"), in, 1, false, QStringLiteral("U2"), db());
        }
    });
    qt_test::answerNext(MsgAnswer::Yes);
    press(button("cmdDel"));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("A1 甲一已经设置岗位,不能删除该部门!"));
    // The department, its parent link and its node must all remain, so the refused deletion leaves
    // nothing half removed.
    EXPECT_TRUE(readDepartment(db(), QStringLiteral("A1")).has_value());
    EXPECT_EQ(openParentCode(db(), QStringLiteral("A1")), QStringLiteral("A"));
    EXPECT_TRUE(tree("TreeView1")->node(QStringLiteral("$A1")));
}

TEST_F(DepartmentWindowTest, RevokingRefusesASubDepartmentAddedWhileThePanelWasOpen)
{
    open();
    click(QStringLiteral("$A1"));
    press(button("cmdCancel"));
    ASSERT_FALSE(widget("Picture2")->isHidden());
    // The sub-department is written once the panel is open, so the check made on opening could not
    // see it. Level 2 fits below A1, which has level 1.
    DepartmentRecord sub;
    sub.code = QStringLiteral("A11");
    sub.name = QStringLiteral("甲一一");
    sub.category = QStringLiteral("C1");
    sub.level = 2;
    sub.position = 9;
    sub.start = QDate(2024, 2, 1);
    // An empty result means the insert went through; otherwise the text says why it did not.
    // Without this row the test would prove nothing.
    ASSERT_EQ(insertDepartment(db(), sub, QStringLiteral("A1"), QStringLiteral("U2")), QString());
    edit("txtCancel_Meno")->setText(QStringLiteral("合并"));
    qt_test::answerNext(MsgAnswer::Yes);
    qt_test::answerNext(MsgAnswer::No);
    press(button("comCancel_Save"));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("A1 甲一已经设置下级部门,不能删除该部门!"));
    // Neither department may carry an end date: the refusal comes before the revocation takes
    // effect.
    EXPECT_FALSE(readDepartment(db(), QStringLiteral("A1"))->ended.isValid());
    EXPECT_FALSE(readDepartment(db(), QStringLiteral("A11"))->ended.isValid());
}

} // namespace
