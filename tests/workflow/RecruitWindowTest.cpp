// The recruit register driven as a personnel clerk does: entering, changing and deleting
// recruits, giving target posts, the side lists, the value lists and the review.

#include "Categories.h"
#include "PostFixture.h"
#include "WindowDriver.h"

#include "LayoutCheck.h"
#include "core/LoginContext.h"
#include "ui/FormKit.h"
#include "workflow/recruitment/RecruitPostDialog.h"
#include "workflow/recruitment/RecruitRules.h"
#include "workflow/recruitment/RecruitWindow.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryFile>
#include <memory>

using namespace q;
using namespace q::workflow;
using namespace qt_test;

namespace {

// A fresh register window is built for each test on a seeded database and is driven through its
// widgets by object name. The tests then check three things against each other: the message boxes
// recorded, what the window shows and what the tables hold.
class RecruitWindowTest : public PostTest
{
protected:
    // The base fixture comes first because the rows below need its database. The rows and the
    // login are in place before the window is built and loaded, so what it reads on opening is
    // already there.
    void SetUp() override
    {
        PostTest::SetUp();
        department(QStringLiteral("D1"), QStringLiteral("财务部"));
        postRow({.code = QStringLiteral("1"), .name = QStringLiteral("会计")});
        postRow({.code = QStringLiteral("2"), .name = QStringLiteral("出纳")});
        qt_test::addCategory(db(), "C1", "正式工");
        // Index_Text says which list a value belongs to. These two make up the 民族 list that cobMZ
        // offers, and the value list test later adds a third.
        sql("INSERT INTO 编辑列表信息 (NewAdd_Text, Index_Text) VALUES ('汉族', '民族'), ('回族', '民族')");
        login().OperatorNo = QStringLiteral("OP7");
        login().OperatorDeptName = QStringLiteral("人事部");
        login().OperatorPostName = QStringLiteral("专员");
        w = std::make_unique<frm招聘员工信息>();
        w->ensureLoaded();
        w->show();
        QApplication::processEvents();
    }
    // The window is destroyed before the base fixture takes down the database it works on.
    void TearDown() override
    {
        w.reset();
        PostTest::TearDown();
    }
    QLineEdit* box(const char* name) { return ctl<QLineEdit>(w.get(), name); }
    QComboBox* pick(const char* name) { return ctl<QComboBox>(w.get(), name); }
    FlexGrid* list() { return ctl<FlexGrid>(w.get(), "MSFlexGrid1"); }
    void showPage(int i)
    {
        ctl<QTabWidget>(w.get(), "TabStrip1")->setCurrentIndex(i);
        QApplication::processEvents();
    }
    // Enters a new recruit through 新增 and 确定.
    void enter(const QString& no, const QString& name)
    {
        // The same button starts an entry and, while one is open, cancels it, so this helper
        // expects no entry to be open.
        press(w.get(), "comAdd");
        type(box("txtNumber"), no);
        type(box("txtName"), name);
        // The category must be chosen, since a save without one is refused with
        // kRecruitCategoryMissing.
        choose(pick("cobLB"), QStringLiteral("正式工"));
        press(w.get(), "comSave");
    }
    // Rows count from 1 below the headings. Column 2 holds the staff number and column 3 the name.
    void clickRecruit(int row) { clickCell(list(), row, 2); }
    std::unique_ptr<frm招聘员工信息> w;
};

} // namespace

TEST_F(RecruitWindowTest, OpensWithEveryPageLaidOutCleanly)
{
    EXPECT_EQ(column(list(), 2), QStringList());
    // With no recruit selected there is nobody to give a target post to.
    EXPECT_FALSE(ctl<QPushButton>(w.get(), "comRG")->isEnabled());
    auto* bar = ctl<QStatusBar>(w.get(), "StatusBar1");
    // Captions and values alternate across panels 1 to 4, and the values carry a leading space, so
    // 人事部 is expected as " 人事部".
    EXPECT_EQ((QStringList{kit::statusPanelText(bar, 1), kit::statusPanelText(bar, 2),
                           kit::statusPanelText(bar, 3), kit::statusPanelText(bar, 4)}),
              (QStringList{"部门", " 人事部", "岗位", " 专员"}));
    // Each page is brought to the front first, because a tab widget keeps its other pages hidden
    // and the check should see the page as laid out. An empty joined text means no fault was
    // found.
    for (int page = 0; page < 5; ++page) {
        showPage(page);
        EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "") << page;
    }
}

TEST_F(RecruitWindowTest, ANewRecruitIsStoredWithoutAMessageAndAChangeSaysSavedOnlyWhenWritten)
{
    enter(QStringLiteral("R1"), QStringLiteral("李四"));
    EXPECT_EQ(messageTexts(), QStringList());
    EXPECT_EQ(column(list(), 2), QStringList{"R1"});
    // Once stored, the number is locked: it is the key the other tables use for this recruit.
    EXPECT_FALSE(box("txtNumber")->isEnabled());
    EXPECT_EQ(ctl<QLabel>(w.get(), "laNumber")->text(), QStringLiteral("R1"));

    // Clicking the row loads the recruit for changing, and laNumber then shows the name where it
    // showed the number right after the entry.
    clickRecruit(1);
    EXPECT_EQ(box("txtName")->text(), QStringLiteral("李四"));
    EXPECT_EQ(ctl<QLabel>(w.get(), "laNumber")->text(), QStringLiteral("李四"));
    choose(pick("cobMZ"), QStringLiteral("回族"));
    type(box("txtTelPhone"), QStringLiteral("139-1"));
    press(w.get(), "comSave");
    // The dash in "139-1" brings a warning that does not stop the save. Both messages appear, in
    // this order, and the queries below find the number stored as typed.
    EXPECT_EQ(messageTexts(), (QStringList{kMobileNotDigits, kRecruitSaved}));
    EXPECT_EQ(loadRecruit(db(), "R1")->record.at(QStringLiteral("民族")), QStringLiteral("回族"));
    EXPECT_EQ(db().scalar("SELECT 手机号码 FROM 招聘人员信息 WHERE 工号 = 'R1'").toString(),
              QStringLiteral("139-1"));

    // Deleted by another user meanwhile: no "保存完毕!".
    clickRecruit(1);
    sql("DELETE FROM 招聘人员信息 WHERE 工号 = 'R1'");
    press(w.get(), "comSave");
    // mid(2) skips the two messages of the first save. The stored "139-1" is loaded again and
    // warns again, then the update finds no row and reports that in place of kRecruitSaved.
    EXPECT_EQ(messageTexts().mid(2), (QStringList{kMobileNotDigits, kRowDeletedByOtherUser}));
}

TEST_F(RecruitWindowTest, TakenStaffNumberAndMissingCategoryAreRefused)
{
    enter(QStringLiteral("R1"), QStringLiteral("李四"));
    // The refused save leaves the entry open, which is why the next press of comAdd cancels and a
    // second one is needed to start afresh.
    enter(QStringLiteral("R1"), QStringLiteral("王五"));
    press(w.get(), "comAdd"); // 取消
    press(w.get(), "comAdd"); // 新增 again: the edit area is cleared
    type(box("txtNumber"), QStringLiteral("R2"));
    type(box("txtName"), QStringLiteral("赵六"));
    // No category was chosen for R2, and clearing the edit area removed the one left from the
    // refused entry.
    press(w.get(), "comSave");
    EXPECT_EQ(messageTexts(), (QStringList{kRecruitNoTaken, kRecruitCategoryMissing}));
    EXPECT_EQ(column(list(), 3), QStringList{QStringLiteral("李四")});
}

TEST_F(RecruitWindowTest, TargetPostThenDeleteRefusedThenApprovalMakesTheEmployee)
{
    enter(QStringLiteral("R1"), QStringLiteral("李四"));
    clickRecruit(1);
    press(w.get(), "comRG");
    // The dialog is a child of the window and the press returns while it is still open, so the
    // test can find it and work in it.
    auto* dialog = w->findChild<frm招聘人员岗位编辑*>();
    ASSERT_NE(dialog, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(ctl<QLineEdit>(dialog, "txtNumber")->text(), QStringLiteral("R1 李四"));
    EXPECT_EQ(layoutFaults(dialog).join("\n").toStdString(), "");
    // Saving before a department is chosen gives kChooseDepartment and leaves the dialog open for
    // the steps that follow.
    press(dialog, "cmdSave");
    press(dialog, "comOK");
    // A department's tree key is "$" followed by its code.
    clickNode(ctl<KeyedTree>(dialog, "TreeView1"), QStringLiteral("$D1"));
    choose(ctl<QComboBox>(dialog, "Combo1"), 1); // 出纳
    press(dialog, "cmdSave");
    QApplication::processEvents();
    EXPECT_EQ(messageTexts(), (QStringList{kChooseDepartment, kTargetPostSaved}));
    EXPECT_EQ(ctl<QPlainTextEdit>(w.get(), "Text1")->toPlainText(), QStringLiteral("财务部-出纳(主要)\n"));

    // The target post just saved now refers to R1, so the delete is refused with the text that
    // names the recruit.
    press(w.get(), "comDel");
    EXPECT_EQ(messageTexts().last(), recruitLinkedText(QStringLiteral("R1")));

    press(w.get(), "comSH");
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Frame8")->isVisible());
    EXPECT_EQ(box("txtSH_GWMC")->text(), QStringLiteral("出纳"));
    // Choosing this option reveals the card number box, which has to be visible before it can be
    // typed into.
    press(ctl<QRadioButton>(w.get(), "Option1"));
    EXPECT_TRUE(box("txtSH_YGKH")->isVisible());
    type(box("txtSH_YGKH"), QStringLiteral("0012"));
    press(w.get(), "comSH_Save");
    EXPECT_EQ(messageTexts().last(), kReviewPassed);
    // Passing the review moves the person out of the register: the list is empty, the post row
    // carries the logged-in operator OP7, and the employee record has the card number typed here.
    EXPECT_EQ(column(list(), 2), QStringList());
    EXPECT_EQ(db().scalar("SELECT CZYDH FROM 岗位员工new WHERE 员工代号 = 'R1'").toString(),
              QStringLiteral("OP7"));
    EXPECT_EQ(db().scalar("SELECT 员工卡号 FROM 员工档案 WHERE 工号 = 'R1'").toString(),
              QStringLiteral("0012"));
}

TEST_F(RecruitWindowTest, SideListChangeSaysChangedOnlyWhenTheRowIsStillThere)
{
    enter(QStringLiteral("R1"), QStringLiteral("李四"));
    clickRecruit(1);
    // The side list's controls sit on page 2, which must be in front before they can be clicked.
    showPage(2);
    press(w.get(), "comJAdd");
    type(box("txtJName"), QStringLiteral("李父"));
    type(box("txtJGX"), QStringLiteral("父子"));
    press(w.get(), "comJSave");
    auto* grid = ctl<FlexGrid>(w.get(), "MSFlexGrid2");
    EXPECT_EQ(column(grid, 2), QStringList{QStringLiteral("父子")});
    // Clicking the row selects it, so the next save changes 父子 to 父亲 instead of adding a second
    // row.
    clickCell(grid, 1, 1);
    type(box("txtJGX"), QStringLiteral("父亲"));
    press(w.get(), "comJSave");
    EXPECT_EQ(column(grid, 2), QStringList{QStringLiteral("父亲")});
    clickCell(grid, 1, 1);
    // The row goes behind the window's back after it was selected, as if another user had deleted
    // it.
    sql("DELETE FROM 社会关系new");
    press(w.get(), "comJSave");
    EXPECT_EQ(messageTexts(), (QStringList{QStringLiteral("社会关系新增成功!"),
                                           QStringLiteral("社会关系修改成功!"), kRowDeletedByOtherUser}));
    // The count shows that the failed change did not put the deleted row back as a new one.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 社会关系new").toInt(), 0);
}

TEST_F(RecruitWindowTest, PhotoIsSavedOnlyWhenAFileWasPickedAndValueListsRefillTheirCombo)
{
    enter(QStringLiteral("R1"), QStringLiteral("李四"));
    press(w.get(), "comImage1"); // nothing picked: nothing written, no success message
    EXPECT_EQ(messageTexts(), QStringList());
    // Qt replaces the XXXXXX with random characters and keeps the .png ending, which the extension
    // check below relies on.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/recruitXXXXXX.png"));
    ASSERT_TRUE(file.open());
    QPixmap(4, 4).save(&file, "PNG");
    file.close();
    // This hook stands in for the file dialog, which would otherwise wait for a user. comImage0
    // picks through it and comImage1 stores the picked file.
    w->choosePhotoFile = [&] { return file.fileName(); };
    press(w.get(), "comImage0");
    press(w.get(), "comImage1");
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("照片保存成功!")});
    EXPECT_EQ(recruitPhoto(db(), "R1")->extension, photoExtension(file.fileName()));

    QTest::mouseClick(ctl<QLabel>(w.get(), "labEdit1"), Qt::LeftButton);
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Frame4")->isVisible());
    type(box("txtAdd"), QStringLiteral("汉族"));
    press(w.get(), "comAdd_B");
    type(box("txtAdd"), QStringLiteral("满族"));
    press(w.get(), "comAdd_B");
    // mid(1) skips the photo message. 汉族 was seeded in SetUp and is refused as a duplicate, while
    // 满族 is new.
    EXPECT_EQ(messageTexts().mid(1), (QStringList{kListValueExists, kListValueAdded}));
    QStringList entries;
    for (int i = 0; i < pick("cobMZ")->count(); ++i)
        entries << pick("cobMZ")->itemText(i);
    // The combo was refilled without reopening the window, and the refused 汉族 still appears once.
    EXPECT_EQ(entries, (QStringList{"汉族", "回族", "满族"}));
}

TEST_F(RecruitWindowTest, DeleteAsksAndTakesThePhotoWithTheRecruit)
{
    enter(QStringLiteral("R1"), QStringLiteral("李四"));
    storeRecruitPhoto(db(), "R1", {QByteArray("x"), ".png"});
    clickRecruit(1);
    // The answer is queued before the press because the question comes up, and is answered, during
    // it.
    answerNext(MsgAnswer::No);
    press(w.get(), "comDel");
    EXPECT_EQ(column(list(), 2), QStringList{"R1"});
    clickRecruit(1);
    answerNext(MsgAnswer::Yes);
    press(w.get(), "comDel");
    // The question is recorded on both attempts, but the success message follows only the Yes.
    EXPECT_EQ(messageTexts(),
              (QStringList{QStringLiteral("是否要删除  工号=R1的信息？"),
                           QStringLiteral("是否要删除  工号=R1的信息？"), QStringLiteral("删除成功!")}));
    EXPECT_EQ(column(list(), 2), QStringList());
    EXPECT_EQ(box("txtName")->text(), QString());
    EXPECT_FALSE(recruitPhoto(db(), "R1").has_value()); // never passed on to the number's next holder
}
