// The hiring form driven as a department clerk drives it: opened from the records browser,
// a new hire checked, staged and listed in the browser, changed, given side rows and a photo,
// a staged hire shown and submitted, and the form's layout.

#include "Categories.h"
#include "OrgUnits.h"
#include "../approval/FlowFixture.h"
#include "Answers.h"
#include "LayoutCheck.h"
#include "WindowDriver.h"

#include "core/LoginContext.h"
#include "personnel/Windows.h"
#include "personnel/browser/RecordsBrowserWindow.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/KeyedTree.h"
#include "ui/WindowIds.h"
#include "workflow/Windows.h"
#include "workflow/hiring/HireRules.h"
#include "workflow/hiring/HireWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>

using namespace q;
using namespace q::personnel;
using namespace q::workflow;
using namespace qt_test;
using q::workflow::hiring::temporaryStaffNumber;

namespace {

// Runs the real hiring form and records browser against a test database, checking both what the
// controls show and what the tables hold. SetUp prepares posts, approval path and operator before
// it opens the browser. Tests reach the form through openNew, or create it from the window
// registry with a tag and RequestId set before loading. Questions are answered by answerNext,
// which has to come before the press that raises them. The first 确定 gives the hire its ID, on
// which the side rows, photo and submission hang. Operator and registry outlive a test, so
// TearDown clears both.
class HireWindow : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        post("K2", "D1");
        qt_test::editPost(db(), "K2", [](auto& in, auto&) { in.categoryCode = QStringLiteral("C1"); });
        pathStep(FlowKind::Hire, 1, "A1");
        qt_test::addCategory(db(), "01", "正式工");
        sql("INSERT INTO 专项审核权限表 (类型, 部门代号) VALUES ('人事', 'D1')"); // a department clerk
        // The operator is filled in before any window opens, because the browser and the form are
        // meant to start as this clerk of D1.
        login().OperatorNo = "E1";
        login().OperatorName = "张三";
        login().OperatorDeptCode = "D1";
        login().OperatorPostCode = "K1";
        registerPersonnelWindows();
        registerWorkflowWindows();
        // Registration has to come first, as the registry is asked for the window by its ID. The
        // cast is unchecked and the pointer is used at once.
        browser = static_cast<frm员工档案*>(WindowRegistry::instance().show(ids::frm员工档案));
        browser->resize(1500, 900);
        // Selecting the D1 node puts the browser on the clerk's department before a test presses
        // anything; processEvents then lets work queued by the click finish.
        clickNode(ctl<KeyedTree>(browser, "TreeView1"), "$D1");
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Windows close first, while the operator and the base fixture they were opened on are
        // still in place.
        WindowRegistry::instance().closeAll();
        login().clearOperator();
        FlowTest::TearDown();
    }
    // The form as the browser's 新员工录用 opens it.
    frm员工录用信息* openNew()
    {
        press(browser, "Command11");
        auto* w = dynamic_cast<frm员工录用信息*>(WindowRegistry::instance().find(ids::frm员工录用信息));
        // ASSERT_NE cannot be used in a function that returns a value, so a missing form is only
        // recorded here. Callers must repeat the check with ASSERT_NE before they use the pointer.
        EXPECT_NE(w, nullptr);
        if (w) {
            w->resize(1400, 900);
            // Called directly, so the form's activation code runs without depending on the window
            // system to activate the window.
            w->Form_Activate();
        }
        return w;
    }
    static void type(QWidget* w, const char* box, const QString& text)
    {
        // setText emits textChanged but not textEdited, so only form logic tied to the former
        // runs. This helper also hides qt_test::type inside the tests, which must qualify that
        // name to get real typing.
        ctl<QLineEdit>(w, box)->setText(text);
    }
    // Fills what a save needs except the post in Combo1, which each test picks itself. The
    // identity number carries the birth date in digits 7 to 14 (19800215), and its odd 17th digit
    // means male; the first test checks both.
    static void fillEntries(QWidget* w)
    {
        type(w, "txtName", "张 三");
        type(w, "txtID", "110101198002150013");
        type(w, "txtRZDate", "2026-03-01");
        type(w, "txtGWXZ", "3000");
        choose(ctl<QComboBox>(w, "cobLB"), "正式工");
    }
    // A row past the end gives an empty list, so callers can assert on that instead of reading a
    // cell that is not there.
    QStringList browserRow(int row)
    {
        auto* g = ctl<FlexGrid>(browser, "MSFlexGrid2");
        QStringList out;
        if (row < g->rows())
            for (int c = 0; c < g->cols(); ++c)
                out << g->textMatrix(row, c);
        return out;
    }
    frm员工档案* browser = nullptr;
};

TEST_F(HireWindow, ANewHireIsCheckedStagedOnceAndListedInTheBrowser)
{
    frm员工录用信息* w = openNew();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->tag(), "部门新增");
    EXPECT_EQ(ctl<QLineEdit>(w, "txtNumber")->text(), "<保存时自动生成>");
    EXPECT_FALSE(ctl<QTabWidget>(w, "SSTab1")->isTabEnabled(1));
    EXPECT_FALSE(ctl<QPushButton>(w, "Command21")->isEnabled());
    fillEntries(w);
    EXPECT_EQ(ctl<QLineEdit>(w, "txtName")->text(), "张三"); // blanks go as they are typed
    EXPECT_EQ(ctl<QLineEdit>(w, "txtBirth")->text(), "1980-02-15");
    EXPECT_TRUE(ctl<QRadioButton>(w, "optMan")->isChecked());
    auto* posts = ctl<QComboBox>(w, "Combo1");
    ASSERT_EQ(posts->count(), 2); // K1 and K2 of D1 are free
    // Clears the choice so that the save gets as far as the missing post and is refused for that
    // alone.
    posts->setCurrentIndex(-1);
    press(w, "Command1");
    // The last message is the one just shown. With no messages the index is -1, for which value()
    // gives an empty string, so the check fails without a crash.
    EXPECT_EQ(messageTexts().value(messageTexts().size() - 1), "请选择拟入岗岗位");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp"), 0);

    choose(posts, "K1 岗位K1");
    press(w, "Command1");
    const qint64 id = w->hireId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(messageTexts().value(messageTexts().size() - 1), "新增成功！");
    EXPECT_EQ(w->tag(), "部门修改");
    EXPECT_EQ(ctl<QLineEdit>(w, "txtNumber")->text(), temporaryStaffNumber(id));
    EXPECT_TRUE(ctl<QPushButton>(w, "Command21")->isEnabled());
    EXPECT_TRUE(ctl<QTabWidget>(w, "SSTab1")->isTabEnabled(4));
    EXPECT_EQ(posts->currentText(), "K1 岗位K1"); // the reserved post stays on offer
    // The test does nothing to the browser between the save and this read, so the row shows that
    // saving refreshed the list.
    const QStringList row = browserRow(1);
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row.value(2), temporaryStaffNumber(id));
    EXPECT_EQ(row.value(4), "未提交");
    EXPECT_EQ(row.value(25), "K1");

    // A second 确定 rewrites the hire.
    type(w, "txtTelPhone", "13900000000");
    // The form now holds an ID and the tag 部门修改, so the same button takes the update path: the row
    // count stays at 1 and only the phone changes.
    press(w, "Command1");
    EXPECT_EQ(messageTexts().value(messageTexts().size() - 1), "修改成功！");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp"), 1);
    EXPECT_EQ(value("SELECT 手机号码 FROM 员工档案Temp WHERE ID = ?", {id}).toString(), "13900000000");
    EXPECT_EQ(browserRow(1).value(12), "13900000000");

    // 新增 starts another hire rather than rewriting this one.
    press(w, "Command20");
    EXPECT_EQ(w->tag(), "部门新增");
    EXPECT_EQ(ctl<QLineEdit>(w, "txtNumber")->text(), "<保存时自动生成>");
    EXPECT_EQ(posts->count(), 1); // K1 is reserved now
}

TEST_F(HireWindow, APersonStillEmployedIsRefusedAndAFormerOneAskedFor)
{
    // X1 has the identity number that fillEntries types and no 离职日期, which makes this person count
    // as still employed.
    qt_test::newRecord(db(), "X1", {"姓名", "身份证号码"},
                       {QStringLiteral("在职"), QStringLiteral("110101198002150013")});
    frm员工录用信息* w = openNew();
    ASSERT_NE(w, nullptr);
    fillEntries(w);
    choose(ctl<QComboBox>(w, "Combo1"), "K1 岗位K1");
    press(w, "Command1");
    EXPECT_EQ(messageTexts().value(messageTexts().size() - 1), workflow::hiring::kStillEmployed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp"), 0);

    // With a leaving date the same person becomes a former employee, and the refusal turns into a
    // question. The form keeps its entries, so pressing 确定 again is enough.
    sql("UPDATE 员工档案 SET 离职日期 = ?, 离职原因 = '家事' WHERE 工号 = 'X1'", {QDate(2022, 5, 6)});
    answerNext(MsgAnswer::No);
    press(w, "Command1");
    EXPECT_TRUE(messageTexts().value(messageTexts().size() - 1).contains("离职原因：家事"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp"), 0);
    answerNext(MsgAnswer::Yes);
    press(w, "Command1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp"), 1);
}

TEST_F(HireWindow, SideRowsAndThePhotoWaitForTheFirstSaveAndAreStoredAfter)
{
    frm员工录用信息* w = openNew();
    ASSERT_NE(w, nullptr);
    fillEntries(w);
    choose(ctl<QComboBox>(w, "Combo1"), "K2 岗位K2");
    // Before the first save 确定 of a side list writes nothing.
    type(w, "txtJName", "李父");
    // click() does nothing on a disabled button, so the check below holds whether the form
    // disables the button or its handler declines to write.
    ctl<QPushButton>(w, "comJSave")->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM 社会关系new_temp"), 0);
    press(w, "Command1");
    const qint64 id = w->hireId();
    ASSERT_GT(id, 0);
    type(w, "txtJName", "李父");
    type(w, "txtJGX", "父亲");
    ctl<QPushButton>(w, "comJSave")->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM 社会关系new_temp WHERE TempID = ? AND 姓名 = '李父'", {id}), 1);
    auto* grid = ctl<FlexGrid>(w, "MSFlexGrid2");
    // One heading row plus the new one; the assertion guards the cell read that follows.
    ASSERT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->textMatrix(1, 1), "李父");
    // The certificate list refuses an empty name.
    ctl<QPushButton>(w, "Command3")->click();
    EXPECT_EQ(messageTexts().value(messageTexts().size() - 1), "请选择操作证！");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 操作证New_temp"), 0);

    QTemporaryDir dir;
    const QString file = dir.filePath("p.png");
    QImage img(20, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(file));
    // Stands in for the file dialog, which would otherwise wait for a user. The path is captured
    // by value, and dir must live until the photo has been read, since its destructor deletes the
    // file.
    w->choosePhotoFile = [file] { return file; };
    press(w, "comImage(0)");
    press(w, "comImage(1)");
    // The photo is filed under the temporary staff number, while the side rows use the hire's ID
    // as TempID.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工录用照片 WHERE 工号 = ?", {temporaryStaffNumber(id)}), 1);

    // Shown again in a fresh form: the stored picture and the side row.
    w->unload();
    auto* again = dynamic_cast<frm员工录用信息*>(WindowRegistry::instance().create(ids::frm员工录用信息));
    ASSERT_NE(again, nullptr);
    // Tag and RequestId go in before ensureLoaded, so that loading knows which hire to show. From
    // here on w is gone and only again may be used.
    again->setTag("部门修改");
    again->setProperty("RequestId", id);
    again->ensureLoaded();
    again->Form_Activate();
    EXPECT_FALSE(ctl<QLabel>(again, "Image1")->pixmap().isNull());
    EXPECT_EQ(ctl<FlexGrid>(again, "MSFlexGrid2")->textMatrix(1, 1), "李父");
    EXPECT_EQ(ctl<QComboBox>(again, "Combo1")->currentText(), "K2 岗位K2");
    EXPECT_EQ(ctl<QLineEdit>(again, "txtName")->text(), "张三");
}

TEST_F(HireWindow, AStagedHireIsShownAndSubmittedOnce)
{
    // Stages the hire through the rules directly, without the form. The values are keyed by the
    // form's control names, so they can be compared with the same controls later.
    workflow::hiring::HireEntry e;
    e.values = {{"txtName", "王五"},         {"txtID", "110101198002150021"},
                {"txtRZDate", "2026-03-01"}, {"cobLB", "正式工"},
                {"txtGWXZ", "3000"},         {"Combo5", "已婚"}};
    e.postEntry = "K1 岗位K1";
    e.operatorDeptCode = "D1";
    const qint64 id = workflow::hiring::stageHire(db(), e).id;
    ASSERT_GT(id, 0);
    auto* w = dynamic_cast<frm员工录用信息*>(WindowRegistry::instance().create(ids::frm员工录用信息));
    ASSERT_NE(w, nullptr);
    w->setTag("部门修改");
    w->setProperty("RequestId", id);
    w->ensureLoaded();
    WindowRegistry::instance().show(ids::frm员工录用信息);
    w->Form_Activate();
    EXPECT_EQ(ctl<QLineEdit>(w, "txtNumber")->text(), temporaryStaffNumber(id));
    EXPECT_EQ(ctl<QComboBox>(w, "Combo5")->currentText(), "已婚");
    EXPECT_EQ(ctl<QComboBox>(w, "Combo1")->currentText(), "K1 岗位K1");
    EXPECT_TRUE(ctl<QLineEdit>(w, "Text36")->text() == "身份证");
    // 新增 is off when the form is opened on an existing hire, unlike in the first test, where it is
    // pressed after a save.
    EXPECT_FALSE(ctl<QPushButton>(w, "Command20")->isEnabled());
    ASSERT_TRUE(ctl<QPushButton>(w, "Command21")->isEnabled());
    answerNext(MsgAnswer::Yes); // no photo: submit all the same
    press(w, "Command21");
    EXPECT_TRUE(messageTexts().contains("提交完成"));
    // The trail holds a single entry, whose 1 and A1 are the step number and post that SetUp put
    // on the hire path.
    EXPECT_EQ(trail(FlowKind::Hire, id), "1/A1/o");
    EXPECT_EQ(WindowRegistry::instance().find(ids::frm员工录用信息), nullptr); // closed
}

TEST_F(HireWindow, TheFormShowsNoClippedOrOverlappingControls)
{
    frm员工录用信息* w = openNew();
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    auto* tabs = ctl<QTabWidget>(w, "SSTab1");
    for (int i = 0; i < tabs->count(); ++i) {
        // A new hire has tabs disabled, so each is enabled and brought to the front, and events
        // are processed to settle its layout before measuring. A failure names its tab and the
        // loop goes on.
        tabs->setTabEnabled(i, true);
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        EXPECT_EQ(layoutFaults(w), QStringList()) << tabs->tabText(i).toStdString();
    }
}

TEST_F(HireWindow, ABoxTakesNoMoreThanItsColumnHolds)
{
    frm员工录用信息* w = openNew();
    ASSERT_NE(w, nullptr);
    auto* tabs = ctl<QTabWidget>(w, "SSTab1");
    for (int i = 0; i < tabs->count(); ++i)
        tabs->setTabEnabled(i, true); // the side lists' boxes take typing once the hire is saved
    struct Box
    {
        const char* name;
        const char* table;
        const char* column;
    };
    const Box boxes[] = {{"txtName", "员工档案Temp", "姓名"},
                         {"txtSG", "员工档案Temp", "身高"},
                         {"txtGName", "工作经历new_temp", "公司名称"},
                         {"Text3", "操作证New_temp", "审证单位"}};
    for (const Box& b : boxes) {
        // The limit is read from the database, so the test follows a change of column width. For a
        // width of 20, 25 characters are typed and 20 must remain.
        const int length = kit::columnLength(db(), b.table, b.column);
        ASSERT_GT(length, 0) << b.column;
        auto* box = ctl<QLineEdit>(w, b.name);
        tabs->setCurrentWidget(tabs->widget(0));
        // Climbs from the box through its parents until one is a page of the tab widget, and shows
        // that page, so the box is visible for typing. A box outside the tabs leaves the first
        // page showing.
        for (QWidget* p = box; p; p = p->parentWidget())
            if (tabs->indexOf(p) >= 0)
                tabs->setCurrentWidget(p);
        qt_test::type(box, QString(length + 5, QChar(u'名'))); // typed, as a clerk types
        EXPECT_EQ(box->text().size(), length) << b.name;
    }
}

TEST_F(HireWindow, TheWorkingYearsFollowTheDateOfFirstWork)
{
    frm员工录用信息* w = openNew();
    ASSERT_NE(w, nullptr);
    // The month of first work and the current month both count: in March 2026, eleven months back
    // is April 2025, and April to March makes 12.
    type(w, "TxtGZRQ", QDate::currentDate().addMonths(-11).toString("yyyy-MM-dd"));
    EXPECT_EQ(ctl<QLabel>(w, "Label25")->text(), "工龄： 12 月");
    type(w, "TxtGZRQ", "");
    EXPECT_EQ(ctl<QLabel>(w, "Label25")->text(), "工龄：");
}

TEST_F(HireWindow, TheAgeFollowsTheIdentityNumberNotATypedBirthDate)
{
    frm员工录用信息* w = openNew();
    ASSERT_NE(w, nullptr);
    // Age is the plain difference of years, whether or not the birthday has passed: 46 throughout
    // 2026. The birth date typed below would give 36, so an unchanged label shows that it is
    // ignored.
    const int age = QDate::currentDate().year() - 1980;
    type(w, "txtID", "110101198002150013");
    EXPECT_EQ(ctl<QLineEdit>(w, "txtBirth")->text(), "1980-02-15");
    EXPECT_EQ(ctl<QLabel>(w, "Label13")->text(), QStringLiteral("年龄： %1 岁").arg(age));
    type(w, "txtBirth", "1990-01-01");
    EXPECT_EQ(ctl<QLabel>(w, "Label13")->text(), QStringLiteral("年龄： %1 岁").arg(age));
    type(w, "txtID", "");
    EXPECT_EQ(ctl<QLabel>(w, "Label13")->text(), "年龄：");
}

} // namespace
