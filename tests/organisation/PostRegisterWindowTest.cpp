/*
 * Works the post register and its editor through their controls and compares the grids, the
 * messages and the stored rows. The fixture gives D1 spare headcount and fills D2 to its limit,
 * and each test opens the register after adding its own rows. Posts are then picked by code in the
 * grid, and openEditor hands back the editor with an empty message log, so that the messages read
 * later are those of the step under test. Answers to questions are queued before the button that
 * raises them is pressed. Several tests change the database behind an open window to see that
 * saving and deleting check again.
 */
#include "LayoutCheck.h"
#include "PostFixture.h"
#include "WindowDriver.h"

#include "core/LoginContext.h"
#include "organisation/DepartmentRules.h"
#include "organisation/PostRegisterWindow.h"
#include "organisation/Windows.h"
#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

using namespace q;
using namespace q::organisation;
using qt_test::clickCell;
using qt_test::clickItem;
using qt_test::clickNode;
using qt_test::layoutFaults;
using qt_test::column;
using qt_test::ctl;
using qt_test::messageTexts;
using qt_test::press;

namespace {

class PostRegisterWindowTest : public qt_test::PostTest
{
protected:
    void SetUp() override
    {
        PostTest::SetUp();
        // The number after the name is the headcount: 10 for D1, which has four active posts, and
        // 2 for D2, which 0010 and 0011 use up. The batch and refusal tests depend on these
        // figures.
        department("D1", "总部", 10, "A", 1);
        department("D2", "工厂", 2, "B", 2);
        login().OperatorNo = "E01";
        postRow({.code = "0001", .name = "经理", .head = 1});
        postRow({.code = "0002", .category = "02", .name = "工程师"});
        postRow({.code = "0003", .category = "02", .name = "工程师", .level = "中层"});
        postRow({.code = "0004", .category = "10", .name = "操作工"});
        // An ended post stays out of the listing but still counts in the statistics. It also makes
        // the stored rows of D1 five where the grid shows four.
        postRow({.code = "0005", .ended = QDate(2023, 1, 1)});
        postRow({.code = "0010", .dept = "D2"});
        postRow({.code = "0011", .dept = "D2"});
    }
    void TearDown() override
    {
        w.reset();
        // The observers that tests set capture local variables of the test body, so none may stay
        // set for the next test.
        Messages::setObserver({});
        PostTest::TearDown();
    }
    void open()
    {
        // A repeated call replaces the window, which the layout test uses to start each size from
        // a new one.
        w = std::make_unique<frm部门岗位设置>();
        w->ensureLoaded();
        w->show();
    }
    // The register's controls, found by their names as a user finds them by their places.
    FlexGrid* grid(const char* name) const { return ctl<FlexGrid>(w.get(), name); }
    QPushButton* button(const char* name) const { return ctl<QPushButton>(w.get(), name); }
    KeyedTree* tree() const { return ctl<KeyedTree>(w.get(), "TreeView1"); }
    QWidget* revocationPanel() const { return ctl<QWidget>(w.get(), "Picture2"); }
    QDateTimeEdit* revocationDate() const { return ctl<QDateTimeEdit>(w.get(), "DTPicker2"); }
    QLineEdit* revocationReason() const { return ctl<QLineEdit>(w.get(), "txtCancel_Meno"); }
    int rowOf(const QString& code)
    {
        // Row 0 is the heading, so the search starts at 1. Column 13 holds the post code; it has
        // zero width, but its text can still be read.
        for (int r = 1; r < grid("MSFlexGrid1")->rows(); ++r)
            if (grid("MSFlexGrid1")->textMatrix(r, 13) == code)
                return r;
        return -1;
    }
    void clickPost(const QString& code)
    {
        const int r = rowOf(code);
        // A failed ASSERT leaves only this helper. The test goes on, though without the click on a
        // row that does not exist.
        ASSERT_GT(r, 0) << code.toStdString();
        clickCell(grid("MSFlexGrid1"), r, 1);
    }
    // Shows the category statistics and clicks a tick of its grid.
    void tickCategory(int row)
    {
        // The button is pressed only while the panel is hidden, so that a series of ticks works on
        // one open panel.
        if (!ctl<QWidget>(w.get(), "Picture1")->isVisible())
            press(button("Command1"));
        clickCell(grid("MSFlexGrid2"), row, 1);
    }
    // The editor that 新增 or 修改 opened.
    frm部门岗位编辑* openEditor(bool edit)
    {
        Messages::clearLog();
        press(button(edit ? "cmdEdit" : "cmdAdd"));
        // An editor closed earlier may still be a child of the register, so the visible one is
        // looked for. Null means that no editor opened.
        for (frm部门岗位编辑* e : w->findChildren<frm部门岗位编辑*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    // The editor's controls.
    static QLineEdit* box(frm部门岗位编辑* e, const char* name) { return ctl<QLineEdit>(e, name); }
    static QCheckBox* check(frm部门岗位编辑* e, const char* name) { return ctl<QCheckBox>(e, name); }
    static QRadioButton* level(frm部门岗位编辑* e, int i)
    {
        // The radio buttons are named by index. Index 1 stands for 中层, as the edit of 0003 shows,
        // and index 2 is checked in a new editor.
        return ctl<QRadioButton>(e, QStringLiteral("Option1(%1)").arg(i).toUtf8().constData());
    }
    static void ok(frm部门岗位编辑* e) { press(ctl<QPushButton>(e, "cmdOk")); }
    // Opens the category list of the editor and clicks a category.
    void pickCategory(frm部门岗位编辑* e, const QString& codeAndName)
    {
        press(ctl<QPushButton>(e, "Command2"));
        clickItem(ctl<QListWidget>(e, "List1"), codeAndName);
    }
    int posts(const QString& dept)
    {
        // Ended posts are counted too, so D1 starts at 5 and not at the 4 rows of the listing.
        return count("SELECT COUNT(*) FROM 岗位信息new WHERE 职能部门代号 = ?", {dept});
    }
    std::unique_ptr<frm部门岗位设置> w;
};

} // namespace

TEST_F(PostRegisterWindowTest, RegisteredUnderTheirMenuWindows)
{
    // Registration fills the one shared registry, where the windows are then looked up by name
    // without being opened.
    registerOrganisationWindows();
    for (const char* name : {"frm部门岗位设置", "frm岗位设置", "frm部门员工岗位"})
        EXPECT_TRUE(WindowRegistry::instance().has(QString::fromUtf8(name))) << name;
}

TEST_F(PostRegisterWindowTest, OpeningListsTheFirstDepartmentsActivePosts)
{
    open();
    EXPECT_EQ(tree()->selectedKey(), "$D1");
    EXPECT_EQ(column(grid("MSFlexGrid1"), 13), QStringList({"0001", "0002", "0003", "0004"}));
    EXPECT_EQ(column(grid("MSFlexGrid1"), 8), QStringList({"是", "", "", ""}));
    EXPECT_EQ(grid("MSFlexGrid1")->row(), 0) << "no post is current after a reload";
    // These columns carry data for the code and not for the user, so they are hidden by zero width
    // instead of being left out.
    for (int c = 10; c <= 13; ++c)
        EXPECT_EQ(grid("MSFlexGrid1")->colWidth(c), 0) << c;
    EXPECT_EQ(grid("MSFlexGrid1")->cellBackColor(1, 1), QColor(208, 218, 250));
    // Statistics count the ended post too.
    EXPECT_EQ(column(grid("MSFlexGrid2"), 2), QStringList({"01 管理", "02 技术", "10 操作", "   合计："}));
    // The first category counts 0001 and the ended 0005, the second 0002 and 0003, the third 0004,
    // and the last line adds them up to 5.
    EXPECT_EQ(column(grid("MSFlexGrid2"), 3), QStringList({"2", "2", "1", "5"}));
    EXPECT_FALSE(button("cmdCancel")->isEnabled());
    // Before a department has been clicked the label carries no number, although D1 is already
    // selected and listed.
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label3")->text(), "编制人数：");
    EXPECT_TRUE(tree()->topLevelItem(0)->isSelected() || tree()->currentItem() == tree()->topLevelItem(0));
}

// The register opens maximised: at its designed size and at about 1024×678 (maximised on a
// 1024×768 screen), its rows, the two statistics panels and the revocation panel are whole.
TEST_F(PostRegisterWindowTest, TheRegisterAndItsPanelsAreWholeAtTheDesignedSizeAndOnASmallScreen)
{
    // An empty QSize is invalid and stands for the designed size, so the first pass does not
    // resize.
    for (const QSize size : {QSize(), QSize(1024, 678)}) {
        open();
        if (size.isValid())
            w->resize(size);
        // Layout and resize work waits in the event queue. It has to run before the positions are
        // measured.
        QApplication::processEvents();
        EXPECT_EQ(layoutFaults(w.get()), QStringList()) << "rows at " << w->width();
        tickCategory(1);
        EXPECT_EQ(layoutFaults(w.get()), QStringList()) << "category statistics at " << w->width();
        press(button("Command2"));
        EXPECT_EQ(layoutFaults(w.get()), QStringList()) << "post statistics at " << w->width();
        // The revocation button works only with a post selected, so a row is clicked before the
        // panel is opened.
        clickPost("0002");
        press(button("cmdCancel"));
        ASSERT_TRUE(revocationPanel()->isVisible());
        EXPECT_EQ(layoutFaults(w.get()), QStringList()) << "revocation at " << w->width();
    }
}

TEST_F(PostRegisterWindowTest, DepartmentClickShowsItsHeadcountAndCategoryTicksChangeTheTotal)
{
    open();
    clickNode(tree(), "$D2");
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label3")->text(), "工厂编制人数为：2");
    // Clicking a department adds the headcount line under the total. It is missing from the
    // statistics shown on opening.
    EXPECT_EQ(column(grid("MSFlexGrid2"), 2), QStringList({"01 管理", "   合计：", "   编制人数："}));
    EXPECT_EQ(column(grid("MSFlexGrid2"), 3), QStringList({"2", "2", "2"}));

    clickNode(tree(), "$D1");
    // The categories start ticked, and a click takes one out of the total in row 4: 5 less the 2
    // of 技术 is 3, then less 2 and less 1 is 0. Ticking 技术 again brings back 2.
    tickCategory(2);
    EXPECT_EQ(grid("MSFlexGrid2")->textMatrix(4, 3), "3");
    tickCategory(1);
    tickCategory(3);
    EXPECT_EQ(grid("MSFlexGrid2")->textMatrix(4, 3), "0");
    tickCategory(2);
    EXPECT_EQ(grid("MSFlexGrid2")->textMatrix(4, 3), "2");
}

TEST_F(PostRegisterWindowTest, SingleAddTakesTheCategoryNotesAndTheChosenLevel)
{
    open();
    frm部门岗位编辑* e = openEditor(false);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(qt_test::layoutFaults(e).join("\n").toStdString(), "");
    EXPECT_EQ(box(e, "Text0")->text(), "<自动生成>");
    EXPECT_TRUE(box(e, "Text0")->isEnabled());
    EXPECT_EQ(ctl<QLabel>(e, "Label2")->text(), "部门：总部");
    EXPECT_TRUE(level(e, 2)->isChecked());
    EXPECT_TRUE(check(e, "Check1")->isVisibleTo(e));
    // This text shows that a picked category overwrites the duties even when its own note is
    // empty.
    box(e, "Text2")->setText("会被替换");
    pickCategory(e, "02 技术");
    EXPECT_EQ(box(e, "Text1")->text(), "技术");
    EXPECT_EQ(box(e, "Text2")->text(), "") << "an empty category note clears the duties";
    EXPECT_EQ(box(e, "Text4")->text(), "技术") << "an empty name takes the category name";
    box(e, "Text4")->setText("设计师");
    // The duties follow the new category, but the name 设计师 stays: the category name is only taken
    // while the name box is empty.
    pickCategory(e, "01 管理");
    EXPECT_EQ(box(e, "Text2")->text(), "管理职责");
    EXPECT_EQ(box(e, "Text4")->text(), "设计师");
    press(level(e, 1));

    ok(e);

    EXPECT_EQ(messageTexts(), QStringList({"岗位新增成功!"}));
    EXPECT_FALSE(e->isVisible());
    // The new code follows 0011, the highest in the table, although that post belongs to the other
    // department. Numbering runs across departments.
    EXPECT_EQ(value("SELECT 层次 FROM 岗位信息new WHERE 岗位代号 = '0012'").toString(), "中层");
    EXPECT_EQ(value("SELECT 岗位类别代号 FROM 岗位信息new WHERE 岗位代号 = '0012'").toString(), "01");
    EXPECT_EQ(column(grid("MSFlexGrid1"), 13).last(), "0012");
}

TEST_F(PostRegisterWindowTest, TheStarredBoxesAreThoseTheSaveRequires)
{
    open();
    const int before = count("SELECT COUNT(*) FROM 岗位信息new");
    // A box is starred when a red "*" stands on its line, to its right.
    const auto starred = [](frm部门岗位编辑* e, QWidget* box) {
        for (QLabel* l : e->findChildren<QLabel*>())
            if (l->text() == "*" && l->geometry().center().y() >= box->geometry().top() &&
                l->geometry().center().y() <= box->geometry().bottom() && l->x() > box->x())
                return true;
        return false;
    };
    // The notes last: the one save that goes through closes the editor.
    for (const char* name : {"Text1", "Text4", "Text2", "Text3"}) {
        SCOPED_TRACE(name);
        frm部门岗位编辑* e = openEditor(false);
        ASSERT_NE(e, nullptr);
        QWidget* box = ctl<QWidget>(e, name);
        if (std::string(name) != "Text1") // the category is picked, or left unpicked
            pickCategory(e, "01 管理");
        // The notes are filled first, and the box under test is emptied afterwards. In the Text3
        // pass this same box is therefore empty again when the save is tried.
        ctl<QPlainTextEdit>(e, "Text3")->setPlainText("备注");
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->clear();
        else
            static_cast<QPlainTextEdit*>(box)->clear();
        ok(e);
        const bool saved = messageTexts() == QStringList({"岗位新增成功!"});
        // The star and the outcome must match: a starred box left empty refuses the save, and an
        // unstarred one lets it through.
        EXPECT_EQ(starred(e, box), !saved) << messageTexts().join("/").toStdString();
        // A refused save leaves the editor open. It is closed here so that the next pass finds
        // only its new editor visible.
        if (!saved)
            press(ctl<QPushButton>(e, "cmdExit"));
    }
    // One new row in all: of the four passes only the one with empty notes is saved.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位信息new"), before + 1);
}

TEST_F(PostRegisterWindowTest, TheCategoryChosenIsSavedWhereTwoCategoriesShareAName)
{
    // This category shares the name 操作 with 10. The editor shows the name alone, so the code must
    // come from the picked entry and cannot be looked up by name.
    sql("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称, 备注) VALUES ('11', '操作', '夜班操作')");
    open();
    frm部门岗位编辑* e = openEditor(false);
    pickCategory(e, "11 操作");
    EXPECT_EQ(box(e, "Text2")->text(), "夜班操作");
    ok(e);
    EXPECT_EQ(value("SELECT 岗位类别代号 FROM 岗位信息new WHERE 岗位代号 = '0012'").toString(), "11");

    // Changing another field of the post keeps its category.
    clickPost("0012");
    e = openEditor(true);
    EXPECT_EQ(box(e, "Text1")->text(), "操作");
    // Only the post name changes here. If the save turned the shown 操作 back into a code, the post
    // could slip from 11 to 10.
    box(e, "Text4")->setText("夜班操作工");
    ok(e);
    EXPECT_EQ(value("SELECT 岗位类别代号 FROM 岗位信息new WHERE 岗位代号 = '0012'").toString(), "11");
}

TEST_F(PostRegisterWindowTest, BatchBeyondTheHeadcountOffersTheRest)
{
    open();
    frm部门岗位编辑* e = openEditor(false);
    pickCategory(e, "10 操作");
    press(check(e, "Check1"));
    EXPECT_TRUE(box(e, "Text5")->isEnabled());

    // A blank counts as no number: the editor asks for one and writes nothing.
    box(e, "Text5")->setText(" ");
    ok(e);
    EXPECT_EQ(messageTexts(), QStringList({"请输入数量！"}));

    Messages::clearLog();
    // Headcount 10 less 4 active posts leaves 6, so 8 cannot be added and the question offers 6.
    // The ended 0005 does not use up a place.
    box(e, "Text5")->setText("8");
    Messages::queueAnswer(MsgAnswer::No);
    ok(e);
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_EQ(messageTexts()[0],
              "提示：\r\n编制人数为10，现有岗位数为4，\r\n只能添加6个岗位\r\n\r\n是否添加6个岗位？\r\n\r\n"
              "如果要调整编制人数，请选择[否]，并在部门设置窗体中修改编制人数");
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(posts("D1"), 5);

    Messages::clearLog();
    Messages::queueAnswer(MsgAnswer::Yes);
    ok(e);
    // After Yes the box itself is set to the offered number. The stored rows go from 5 to 11, the
    // ended post included.
    EXPECT_EQ(box(e, "Text5")->text(), "6");
    EXPECT_EQ(posts("D1"), 11);
    EXPECT_EQ(messageTexts().last(), "岗位新增成功!");
    EXPECT_EQ(
        count(
            "SELECT COUNT(*) FROM 岗位信息new WHERE 职能部门代号 = 'D1' AND 层次 = '操作层' AND 流水号 > 11"),
        6);
}

TEST_F(PostRegisterWindowTest, SingleAddIsRefusedWhenTheHeadcountIsFull)
{
    open();
    clickNode(tree(), "$D2");
    frm部门岗位编辑* e = openEditor(false);
    pickCategory(e, "01 管理");
    // With no place left there is nothing to offer, so this is a plain refusal. No answer is
    // queued, and the editor stays open.
    ok(e);
    EXPECT_EQ(messageTexts(),
              QStringList({"提示：\r\n编制人数为2，现有岗位数为2，\r\n不能再添加岗位\r\n\r\n"
                           "如果要调整编制人数，请退出本窗体后，在部门设置窗体中修改编制人数"}));
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(posts("D2"), 2);
}

TEST_F(PostRegisterWindowTest, AnAddUnderADepartmentRevokedWhileTheEditorWasOpenIsRefused)
{
    open();
    frm部门岗位编辑* e = openEditor(false);
    pickCategory(e, "01 管理");
    // The department is revoked directly in the database while the editor still shows it as
    // active. An empty string from revokeDepartment means success.
    ASSERT_EQ(revokeDepartment(db(), "D1", QDateTime(QDate(2024, 6, 1), QTime(9, 0)), "合并", false), QString());
    ok(e);
    EXPECT_EQ(messageTexts(), QStringList({"部门D1已被撤消，不能在其下添加岗位或下级部门！"}));
    EXPECT_TRUE(e->isVisible());
    // The refused add wrote nothing, and the revocation has ended the four posts that were active
    // before.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位信息new WHERE 职能部门代号 = 'D1' AND 终止日期 IS NULL"), 0);
}

TEST_F(PostRegisterWindowTest, OneHeadPostPerDepartment)
{
    open();
    frm部门岗位编辑* e = openEditor(false);
    pickCategory(e, "01 管理");
    // Post 0001 is already head of D1, so a second head must be refused when saving.
    check(e, "Check2")->setChecked(true);
    ok(e);
    EXPECT_EQ(messageTexts(), QStringList({"一个部门只能设置一个主管岗位，如果确定要修改成部门主管，\r\n"
                                           "请先取消原主管岗位的部门主管设置"}));
    press(ctl<QPushButton>(e, "cmdExit"));

    clickPost("0001");
    e = openEditor(true);
    // An edit concerns one existing post: its code box is disabled and the tick for adding several
    // is hidden, while a new post has both available.
    EXPECT_FALSE(box(e, "Text0")->isEnabled());
    EXPECT_TRUE(check(e, "Check2")->isChecked());
    EXPECT_FALSE(check(e, "Check1")->isVisibleTo(e));
    box(e, "Text4")->setText("总经理");
    ok(e);
    EXPECT_EQ(messageTexts(), QStringList({"岗位更新成功"})) << "the head post itself may stay the head";
    EXPECT_EQ(value("SELECT 岗位名称 FROM 岗位信息new WHERE 岗位代号 = '0001'").toString(), "总经理");
}

TEST_F(PostRegisterWindowTest, FailedEditIsReportedAndTheEditorStaysOpen)
{
    open();
    clickPost("0003");
    frm部门岗位编辑* e = openEditor(true);
    EXPECT_TRUE(level(e, 1)->isChecked()) << "the stored level is shown";
    // Writes to this row are made to fail after the editor has loaded it, so the error comes at
    // the save and not while opening.
    failWritesOf("岗位信息new", "岗位代号", "0003");
    box(e, "Text4")->setText("高级工程师");
    ok(e);
    ASSERT_EQ(messageTexts().size(), 1);
    // Only the start of the message is compared, because what follows depends on the database
    // error.
    EXPECT_TRUE(messageTexts()[0].startsWith("错误号：")) << messageTexts()[0].toStdString();
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(box(e, "Text4")->text(), "高级工程师");
    EXPECT_EQ(value("SELECT 岗位名称 FROM 岗位信息new WHERE 岗位代号 = '0003'").toString(), "工程师");
}

TEST_F(PostRegisterWindowTest, OnlyANeverHeldPostIsDeleted)
{
    // The holding ended long ago, but it still counts: deletion asks whether the post was ever
    // held, not whether it is held now.
    period("0002", "E1", true, QDate(2020, 1, 1), QDate(2021, 1, 1), "调动");
    open();
    Messages::clearLog();
    press(button("cmdDel"));
    EXPECT_EQ(messageTexts(), QStringList({"请先点击选择一个岗位设置!"}));

    Messages::clearLog();
    clickPost("0002");
    press(button("cmdDel"));
    EXPECT_EQ(messageTexts(), QStringList({"0002 工程师岗位已经有入岗员工,不能删除该岗位!"}));

    Messages::clearLog();
    clickPost("0003");
    Messages::queueAnswer(MsgAnswer::Yes);
    press(button("cmdDel"));
    EXPECT_EQ(messageTexts(), QStringList({"是否删除总部的0003 工程师  岗位？",
                                           "部门  总部  的  0003 工程师  岗位已成功删除！"}));
    // The stored rows drop from 5 to 4, so the post is really removed and not just given an end
    // date.
    EXPECT_EQ(posts("D1"), 4);
    EXPECT_EQ(rowOf("0003"), -1);
}

// A holder who enters the post while the question is on screen (the post entry lives in a later
// area; its period row stands in for it) keeps the post: the deletion looks again when it writes.
TEST_F(PostRegisterWindowTest, DeletingRefusesAPostEnteredWhileTheQuestionWasOnScreen)
{
    open();
    clickPost("0003");
    // The observer sees every message, so it picks the deletion question by its opening words. The
    // holding it adds is in place before the queued Yes is acted on.
    Messages::setObserver([&](const MessageRecord& m) {
        if (m.text.startsWith("是否删除"))
            period("0003", "E1", true, QDate(2024, 3, 1));
    });
    Messages::clearLog();
    Messages::queueAnswer(MsgAnswer::Yes);
    press(button("cmdDel"));
    EXPECT_EQ(messageTexts(), QStringList({"是否删除总部的0003 工程师  岗位？",
                                           "0003 工程师岗位已经有入岗员工,不能删除该岗位!"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM 岗位信息new WHERE 岗位代号 = '0003'").toInt(), 1);
    EXPECT_NE(rowOf("0003"), -1);
}

TEST_F(PostRegisterWindowTest, RevocationAsksFirstThenEndsThePostWithItsHolders)
{
    period("0002", "E1", true, QDate(2020, 1, 1));
    open();
    clickPost("0002");
    EXPECT_TRUE(button("cmdCancel")->isEnabled());
    press(button("cmdCancel"));
    // While the panel is open the tree and the add button are locked, so the selected post cannot
    // change under the revocation.
    EXPECT_TRUE(revocationPanel()->isVisibleTo(w.get()));
    EXPECT_FALSE(tree()->isEnabled());
    EXPECT_FALSE(button("cmdAdd")->isEnabled());

    Messages::clearLog();
    revocationDate()->setDate(QDate(2019, 12, 31));
    revocationReason()->setText("合并");
    press(button("comCancel_Save"));
    // The date is checked before the question: this message stands alone in the log, and the panel
    // stays open for the next try.
    EXPECT_EQ(messageTexts(), QStringList({"撤消日期必须大于设置日期!"}));

    Messages::clearLog();
    revocationDate()->setDate(QDate(2024, 6, 1));
    Messages::queueAnswer(MsgAnswer::No);
    press(button("comCancel_Save"));
    EXPECT_EQ(messageTexts(), QStringList({"确信要撤消行政总部“0002 工程师”岗位吗?"}));
    // No closes the panel and unlocks the register, and the post has no end date.
    EXPECT_FALSE(revocationPanel()->isVisibleTo(w.get()));
    EXPECT_TRUE(tree()->isEnabled());
    EXPECT_TRUE(value("SELECT 终止日期 FROM 岗位信息new WHERE 岗位代号 = '0002'").isNull());

    press(button("cmdCancel"));
    // Only the date is entered again. The reason typed before the No must still be in its box,
    // since 合并 is expected in the stored row.
    revocationDate()->setDate(QDate(2024, 6, 1));
    Messages::clearLog();
    // The value -1 would remain if no question were asked, which keeps a missing question apart
    // from one asked at depth 0. A question inside a transaction would hold it open for as long as
    // the user waits.
    int depthAtQuestion = -1;
    Messages::setObserver([&](const MessageRecord& m) {
        if (m.buttons == MsgButtons::YesNo)
            depthAtQuestion = db().transactionDepth();
    });
    Messages::queueAnswer(MsgAnswer::Yes);
    press(button("comCancel_Save"));
    EXPECT_EQ(depthAtQuestion, 0) << "the question comes before the transaction";
    EXPECT_EQ(messageTexts().last(), "部门岗位撤销成功!");
    EXPECT_EQ(value("SELECT 终止原因 FROM 岗位信息new WHERE 岗位代号 = '0002'").toString(), "合并");
    // The open holding of E1 is closed along with the post and gets its own leaving note, apart
    // from the reason stored on the post.
    EXPECT_EQ(value("SELECT 离岗说明 FROM 岗位员工new WHERE 岗位代号 = '0002'").toString(),
              "因部门岗位被撤销");
    EXPECT_EQ(rowOf("0002"), -1);
    EXPECT_TRUE(tree()->isEnabled());
    EXPECT_FALSE(revocationPanel()->isVisibleTo(w.get()));
}

TEST_F(PostRegisterWindowTest, FailedRevocationKeepsThePanelAndChangesNothing)
{
    period("0002", "E1", true, QDate(2020, 1, 1));
    open();
    clickPost("0002");
    press(button("cmdCancel"));
    revocationReason()->setText("合并");
    // The failure is placed on the holdings, not on the post. The end date of the post must then
    // be missing too, because both writes succeed or fail together.
    failWritesOf("岗位员工new", "岗位代号", "0002");
    Messages::clearLog();
    Messages::queueAnswer(MsgAnswer::Yes);
    press(button("comCancel_Save"));
    EXPECT_EQ(messageTexts().last(), "部门岗位撤销失败!");
    // The panel and its lock stay after the failure, so the user can try again or give up without
    // entering everything anew.
    EXPECT_TRUE(revocationPanel()->isVisibleTo(w.get()));
    EXPECT_FALSE(button("cmdAdd")->isEnabled());
    EXPECT_TRUE(value("SELECT 终止日期 FROM 岗位信息new WHERE 岗位代号 = '0002'").isNull());
}

// A new category is handed to the attendance memberships on the post (here a stand-in for the
// attendance area, which the program connects at start); what they say is shown before the save
// is reported. A save that keeps the category hands nothing over.
TEST_F(PostRegisterWindowTest, ANewCategoryIsHandedToTheMembershipsAndWhatTheySayIsShown)
{
    QStringList handed;
    // The hook is shared by the whole program and refers to the local list, so it must be removed
    // before that list goes. The destructor does this even when an ASSERT ends the test early;
    // declared after handed, the object is destroyed first.
    struct StandIn
    {
        explicit StandIn(QStringList& handed)
        {
            posts::setPostCategoryChange([&](Db&, const QString& post, const QString& category, const QDate& day) {
                // Post, new category and day are noted as one string. The day is reduced to
                // "today" so that the expected text does not depend on the date of the run.
                handed << post + "/" + category + "/" + (day == QDate::currentDate() ? "today" : "another day");
                return QStringLiteral("从下一张考勤表生效");
            });
        }
        ~StandIn() { posts::setPostCategoryChange({}); }
    } standIn(handed);
    open();
    clickPost("0002");
    frm部门岗位编辑* e = openEditor(true);
    ASSERT_NE(e, nullptr);
    box(e, "Text4")->setText("总工程师");
    ok(e);
    EXPECT_EQ(messageTexts(), QStringList({"岗位更新成功"}));
    // Changing only the name must not call the hook, so the list is still empty here.
    EXPECT_EQ(handed, QStringList());

    clickPost("0002");
    e = openEditor(true);
    ASSERT_NE(e, nullptr);
    // The category goes from 02 to 10, a real change, so the hook runs once and its text appears
    // before the success message.
    pickCategory(e, "10 操作");
    ok(e);
    EXPECT_EQ(messageTexts(), QStringList({"从下一张考勤表生效", "岗位更新成功"}));
    EXPECT_EQ(handed, QStringList({"0002/10/today"}));
    EXPECT_EQ(value("SELECT 岗位类别代号 FROM 岗位信息new WHERE 岗位代号 = '0002'").toString(), "10");
}
