// The bonus windows driven as a department clerk and an approver do: the sheet window, the
// people list, the approval desk and the base template window.

#include "BonusFixture.h"
#include "PayrollWindowFixture.h"

#include "LayoutCheck.h"
#include "core/LoginContext.h"
#include "core/RowCheck.h"
#include "payroll/bonus/BonusApproval.h"
#include "payroll/bonus/BonusDeskWindow.h"
#include "payroll/bonus/BonusListWindow.h"
#include "payroll/bonus/BonusSheetWindow.h"
#include "payroll/bonus/BonusTemplateWindow.h"
#include "payroll/bonus/BonusTemplates.h"
#include "personnel/settings/EmployeeCategories.h"
#include "ui/KeyedTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QThread>
#include <QTimer>

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

// Works the bonus windows by clicks, typed text and prepared message answers, then checks what the
// grids, the message log and the database hold. A test seeds sheets and lines first, then opens a
// window into w, or the people list into list_. An answer has to be queued with answerNext before
// the click that raises the question. When the sheet window opens the list itself, the click does
// not return until the list closes, so a timer works the list meanwhile.
class BonusWindowsTest : public BonusSeeds<PayrollWindowTest>
{
protected:
    // The operator belongs to D1 and P1. Tests rely on this: the staff picker shows D1's people,
    // the folder is rebuilt for D1, and the desk's step is entered for D1 and P1. The name 制单员
    // shows up as the preparer and in the approval call.
    void SetUp() override
    {
        BonusSeeds<PayrollWindowTest>::SetUp();
        login().OperatorDeptCode = "D1";
        login().OperatorDeptName = "人事部";
        login().OperatorPostCode = "P1";
        login().OperatorName = "制单员";
        QDir(templateFolder()).removeRecursively();
    }
    void TearDown() override
    {
        // Tests install the address of an engine that lives in the test body. It is gone by now,
        // so the pointer is cleared before anything else is taken down.
        BonusApproval::install(nullptr);
        // The list window is destroyed while the base fixture is still up.
        list_.reset();
        QDir(templateFolder()).removeRecursively();
        login().clearOperator();
        BonusSeeds<PayrollWindowTest>::TearDown();
    }
    // Keeps a window on screen for a look at it (QUILLON_LOOK=seconds).
    void look(QWidget* window)
    {
        const int seconds = qEnvironmentVariableIntValue("QUILLON_LOOK");
        if (seconds > 0 && qEnvironmentVariableIsSet("QUILLON_LOOK_WIDE"))
            window->resize(1390, 860); // as the window opens maximised
        // Each second is 20 rounds of 50 ms with events processed in between, so the window keeps
        // painting. Without the variable the count is 0 and the call returns at once.
        for (int i = 0; i < seconds * 20; ++i) {
            window->raise();
            QApplication::processEvents();
            QThread::msleep(50);
        }
    }
    QString cell(const char* gridName, int row, int col) { return grid(gridName)->textMatrix(row, col); }
    QRadioButton* radio(const char* name) { return ctl<QRadioButton>(w.get(), name); }
    // Opens the people list directly, without the sheet window. It is shown without blocking, and
    // events are processed once so that it is laid out before a test clicks. An empty mode leaves
    // the list editable.
    frm奖金清单* openList(const QString& number, const QString& mode = QString())
    {
        BonusListOpening o;
        o.sheetNumber = number;
        o.title = "年终奖";
        o.mode = mode;
        // Keeps the totals the list last reported. The callback captures the fixture, which
        // outlives the list because TearDown resets list_.
        o.saved = [this](const BonusListTotals& t) { savedTotals = t; };
        list_ = std::make_unique<frm奖金清单>(o);
        list_->show();
        QApplication::processEvents();
        return list_.get();
    }
    template <class T = QWidget> T* inList(const char* name) { return ctl<T>(list_.get(), name); }
    // A stored template of the department that holds 张三 with the base 100.
    void storedTemplate(const char* dept, const char* name)
    {
        const QString source = QDir(templateFolder()).filePath("source.txt");
        ASSERT_EQ(WriteTemplateFile(
                      source, {{"D1 人事部", "P1 岗位一", "K1 管理岗", "在编", "E1", "张三", "100.00"}}),
                  QString());
        ASSERT_EQ(createTemplate(db(), dept, name, source).refusal, QString());
    }
    // The template list of the sheet window's template panel.
    FlexGrid* panelList()
    {
        for (FlexGrid* g : w->findChildren<FlexGrid*>("MSFlexGrid1"))
            if (g->parentWidget()->objectName() == "TemplateEditor")
                return g;
        return nullptr;
    }
    // The sheet window with its template panel open on D1's stored template 年终; the panel's list.
    FlexGrid* panelOnTemplate()
    {
        // The template has to be in the table before the window opens, because opening rebuilds
        // the folder from the table.
        storedTemplate("D1", "年终");
        open<frm奖金补贴处理>();
        click("Command22");
        FlexGrid* list = panelList();
        // ASSERT_NE needs a function without a return value, so this one only records the failure,
        // and callers assert on the pointer themselves.
        EXPECT_NE(list, nullptr);
        if (list)
            clickCell(list, 1, 1);
        return list;
    }
    std::unique_ptr<frm奖金清单> list_;
    // Stays empty until the list calls back, so a test reads it only after a save or a reload.
    std::optional<BonusListTotals> savedTotals;
};

} // namespace

TEST_F(BonusWindowsTest, ANewSheetIsCheckedSavedAndListedWithItsNumber)
{
    open<frm奖金补贴处理>();
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    click("Command3");
    // A placeholder stands here until the sheet is saved; the real number is read from the grid
    // afterwards.
    EXPECT_EQ(box("Text1_0")->text(), kBonusNewNumber);
    EXPECT_EQ(box("Text1_6")->text(), "制单员");
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    look(w.get());
    // Saving without a title is refused with a message, and the form stays open for the rest of
    // the test.
    click("Command4");
    EXPECT_EQ(messageTexts(), QStringList{kEnterBonusTitle});
    click("Command1"); // the item picker
    clickCell(grid("MSFlexGrid3"), 0, 0);
    EXPECT_EQ(box("Text1_8")->text(), "年终奖");
    EXPECT_EQ(box("Text1_1")->text(), "年终奖"); // the empty title takes the item's name
    // The unit after the digits is ignored: 1500元 is listed as 1500.00.
    type(box("Text1_3"), "1500元");
    click("Command4");
    // rows() counts the heading row, so 2 means one sheet.
    ASSERT_EQ(grid("MSFlexGrid1")->rows(), 2);
    const QString number = cell("MSFlexGrid1", 1, 1);
    // The number is J, the year, a dash and eight digits. Seven zeros are checked and the last
    // digit is left open.
    EXPECT_TRUE(number.startsWith("J" + QString::number(QDate::currentDate().year()) + "-0000000"));
    EXPECT_EQ(cell("MSFlexGrid1", 1, 3), "年终奖");
    EXPECT_EQ(cell("MSFlexGrid1", 1, 4), "1500.00");
    EXPECT_EQ(cell("MSFlexGrid1", 1, 11), kBonusUnsubmitted);
    EXPECT_EQ(cell("MSFlexGrid1", 1, 13), QString()); // no trail before a submission
}

TEST_F(BonusWindowsTest, CommandsFollowTheStateOfTheClickedSheet)
{
    const QString unpaid = sheet();
    line(unpaid, "E1", "张三", "K1", "1", "100");
    approve(unpaid);
    const QString returned = sheet();
    // A returned sheet keeps its submission date and has 退回 set. Both matter below: the flag opens
    // it for changes, the date still bars deleting it.
    sql("UPDATE 奖金单 SET 提交日期 = ?, 退回 = 1 WHERE 编号 = ?", {QDate(2026, 12, 2), returned});
    open<frm奖金补贴处理>();
    ASSERT_EQ(grid("MSFlexGrid1")->rows(), 3);
    clickCell(grid("MSFlexGrid1"), 1, 12); // 查看
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Picture3")->isVisible());
    EXPECT_EQ(box("Text1_0")->text(), unpaid);
    // The approved, unpaid sheet can be paid, but neither saved nor submitted again.
    EXPECT_TRUE(enabled("Command8"));
    EXPECT_FALSE(enabled("Command4"));
    EXPECT_FALSE(enabled("Command5"));
    clickCell(grid("MSFlexGrid1"), 2, 12);
    EXPECT_EQ(cell("MSFlexGrid1", 2, 11), kBonusReturned);
    // For the returned sheet it is the other way round: it can be corrected and submitted, not
    // paid.
    EXPECT_FALSE(enabled("Command8"));
    EXPECT_TRUE(enabled("Command4"));
    EXPECT_TRUE(enabled("Command5"));
    // The submission date is enough to refuse, so there is no question to answer first.
    click("Command6");
    EXPECT_EQ(messageTexts(), QStringList{kBonusSubmittedNoDelete});
}

TEST_F(BonusWindowsTest, PaymentConfirmedPostsTheSheetAndMarksItPaid)
{
    // The mapping is set up before the payment, whose posting is counted in 人事费用 at the end.
    mapping("B01", "在编", "A1", "5501");
    const QString number = sheet();
    line(number, "E1", "张三", "K1", "1", "100");
    approve(number);
    open<frm奖金补贴处理>();
    clickCell(grid("MSFlexGrid1"), 1, 12);
    answerNext(MsgAnswer::Yes);
    click("Command8");
    EXPECT_EQ(messageTexts(), QStringList{"确认要按这个表单发放"});
    // The grid shows the new state without being clicked again, and the payment button goes off so
    // the sheet cannot be paid twice.
    EXPECT_EQ(cell("MSFlexGrid1", 1, 11), kBonusPaid);
    EXPECT_FALSE(enabled("Command8"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 人事费用"), 1);
}

TEST_F(BonusWindowsTest, SubmissionGoesThroughTheApprovalInterface)
{
    // Created here but installed only later, so the first two attempts run without it and their
    // messages come from the real checks.
    RecordingApproval engine;
    const QString number = sheet();
    open<frm奖金补贴处理>();
    clickCell(grid("MSFlexGrid1"), 1, 12);
    click("Command5");
    EXPECT_EQ(messageTexts(), QStringList{kBonusNoPeople});
    line(number, "E1", "张三", "K1", "1", "100");
    // The line was seeded behind the window's back, so the sheet's own totals are set to agree
    // with it.
    sql("UPDATE 奖金单 SET 总金额 = 100, 总人数 = 1");
    // The sheet is not clicked again after the seeding. This click gets past the check for people,
    // so that check looks at the stored lines, not at what was read on opening.
    click("Command5");
    // The approval step engine: no flow lists the department yet.
    EXPECT_EQ(messageTexts().last(), QStringLiteral("奖金类审批流程未设置，暂时无法提交"));
    BonusApproval::install(&engine);
    click("Command5");
    EXPECT_EQ(messageTexts().last(), "提交成功");
    // The engine is handed the sheet number with the operator's department code and name. Exactly
    // one call is expected, as the earlier attempts never reached it.
    EXPECT_EQ(engine.calls, QStringList{"submit " + number + " D1 人事部"});
}

TEST_F(BonusWindowsTest, AnUnsubmittedSheetIsDeletedAfterTheQuestion)
{
    const QString number = sheet();
    open<frm奖金补贴处理>();
    // A click on an ordinary column is enough to choose the sheet that the delete command works
    // on.
    clickCell(grid("MSFlexGrid1"), 1, 2);
    answerNext(MsgAnswer::Yes);
    click("Command6");
    EXPECT_EQ(messageTexts(), QStringList{"确认要删除 " + number + " 年终奖 这个奖金或补贴单？"});
    // Only the heading row is left.
    EXPECT_EQ(grid("MSFlexGrid1")->rows(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 奖金单"), 0);
}

TEST_F(BonusWindowsTest, TheListPicksPeopleOnceSplitsTheQuotaAndSaves)
{
    // The second argument is the quota of 100 that the amounts below go beyond.
    const QString number = sheet(BonusCostSource::OwnDept, "100");
    openList(number);
    EXPECT_EQ(layoutFaults(list_.get()), QStringList());
    press(list_.get(), "Command4");
    ASSERT_TRUE(inList("Picture1")->isVisible());
    FlexGrid* staff = inList<FlexGrid>("MSFlexGrid2");
    ASSERT_EQ(staff->rows(), 3); // D1 is the operator's department: its two holders
    EXPECT_EQ(layoutFaults(list_.get()), QStringList());
    look(list_.get());
    clickCell(staff, 1, 1);
    // The second click on the same person adds nothing and says so. The list has two people, not
    // three, after the next pick.
    clickCell(staff, 1, 1);
    EXPECT_EQ(messageTexts(), QStringList{"E1 张三" + kAlreadyOnListTail});
    clickCell(staff, 2, 1);
    FlexGrid* g = inList<FlexGrid>("MSFlexGrid1");
    ASSERT_EQ(g->rows(), 3);
    EXPECT_EQ(inList<QLineEdit>("Text1_3")->text(), "2");
    press(list_.get(), "Command7");
    // amounts typed: the first person 40, the second 70: over the quota of 100
    for (auto [row, amount] : {std::pair{1, "40"}, std::pair{2, "70"}}) {
        // A click in column 8 opens the editor Text2 over the cell, and Enter takes the amount
        // into the list.
        clickCell(g, row, 8);
        type(inList<QLineEdit>("Text2"), amount);
        pressKey(inList<QLineEdit>("Text2"), Qt::Key_Return);
    }
    // 40 + 70 = 110, already above the quota before the save.
    EXPECT_EQ(inList<QLineEdit>("Text1_2")->text(), "110.00");
    press(list_.get(), "Command1");
    // The one message in the log is the earlier one about 张三.
    EXPECT_EQ(messageTexts().size(), 1);                    // saved without a word
    EXPECT_EQ(count("SELECT COUNT(*) FROM 奖金单详细"), 2); // no bases: no quota check
    EXPECT_EQ(savedTotals->paid, money("110"));
    // The sheet's total has to match the sum of its lines, since the sheet window shows the total
    // from the sheet's row.
    EXPECT_EQ(value("SELECT 总金额 FROM 奖金单").toString(),
              value("SELECT SUM(金额) FROM 奖金单详细").toString());
}

TEST_F(BonusWindowsTest, AListAnotherClerkSavedMeanwhileIsRefusedAndReadAgain)
{
    const QString number = sheet();
    line(number, "E1", "张三", "K1", "1", "100");
    openList(number);
    FlexGrid* g = inList<FlexGrid>("MSFlexGrid1");
    const auto enter = [&](const char* amount) {
        clickCell(g, 1, 8);
        type(inList<QLineEdit>("Text2"), amount);
        pressKey(inList<QLineEdit>("Text2"), Qt::Key_Return);
    };
    enter("111");
    // meanwhile another clerk gives the same person 222
    const std::vector<BonusLine> read = readBonusLines(otherUser(), number);
    std::vector<BonusLine> theirs = read;
    theirs[0].amount = money("222");
    // The stamp is taken from the lines as read, not from the changed ones. It matches the
    // database, so this save goes through and makes the open list's stamp out of date.
    ASSERT_EQ(saveBonusList(otherUser(), number, theirs, stampBonusLines(read)).refusal, QString());

    // Queued before the save, because the question comes up during the click.
    answerNext(MsgAnswer::Yes); // read it again
    press(list_.get(), "Command1");
    EXPECT_EQ(messageTexts(), (QStringList{kRowChangedByOtherUser, kReloadQuestion}));
    EXPECT_EQ(readBonusLines(db(), number)[0].amount, money("222"));
    EXPECT_EQ(column(g, 8), QStringList{"222.00"});
    // The callback also runs after a reload, so the sheet window learns the other clerk's 222 even
    // though this save was refused.
    EXPECT_EQ(savedTotals->paid, money("222"));
    // read again, the clerk's own change is saved
    enter("111");
    // The reload took a new stamp, so the same change now passes and the log still holds two
    // messages.
    press(list_.get(), "Command1");
    EXPECT_EQ(messageTexts().size(), 2);
    EXPECT_EQ(readBonusLines(db(), number)[0].amount, money("111"));
}

TEST_F(BonusWindowsTest, TheByBaseBoxSplitsTheQuotaAndIsRecorded)
{
    const QString number = sheet(BonusCostSource::OwnDept, "100");
    line(number, "E1", "张三", "K1", "1", "0");
    line(number, "E2", "李四", "K2", "2", "0");
    openList(number);
    // Sets the rounding of the split to two decimals.
    choose(inList<QComboBox>("Combo2"), "0.00");
    press(list_.get(), "Check3");
    FlexGrid* g = inList<FlexGrid>("MSFlexGrid1");
    // The quota is shared by base: 100 × 1/3 = 33.33 and 100 × 2/3 = 66.67, which add up to 100.00
    // again.
    EXPECT_EQ(column(g, 8), (QStringList{"33.33", "66.67"}));
    EXPECT_EQ(inList<QLineEdit>("Text1_2")->text(), "100.00");
    // Ticking the box writes to the sheet's row at once; the save command has not been pressed.
    EXPECT_EQ(value("SELECT 按基数 FROM 奖金单").toInt(), 1);
    // the amount editor's Enter follows the same box: the split puts the amount back
    clickCell(g, 1, 8);
    type(inList<QLineEdit>("Text2"), "50");
    pressKey(inList<QLineEdit>("Text2"), Qt::Key_Return);
    EXPECT_EQ(column(g, 8), (QStringList{"33.33", "66.67"}));
}

TEST_F(BonusWindowsTest, ATemplateReplacesTheListAndTheSaveRemovesThePeopleItDropped)
{
    const QString number = sheet();
    line(number, "E2", "李四", "K2", "1", "5");
    ASSERT_EQ(WriteTemplateFile(templateFilePath("年终"),
                                {{"D2 财务部", "P3 岗位三", "K1 管理岗", "在编", "E3", "王五", "2.00"}}),
              QString());
    openList(number);
    // The list already holds 李四, so replacing it is asked about first. A list without people takes
    // a template without a question, as the next test shows.
    answerNext(MsgAnswer::Yes);
    choose(inList<QComboBox>("Combo1"), "年终");
    EXPECT_EQ(column(inList<FlexGrid>("MSFlexGrid1"), 6), QStringList{"王五"});
    clickCell(inList<FlexGrid>("MSFlexGrid1"), 1, 8);
    type(inList<QLineEdit>("Text2"), "12.5");
    pressKey(inList<QLineEdit>("Text2"), Qt::Key_Return);
    // The save makes the stored lines equal to the list: E3 is added and the line of E2, no longer
    // listed, is deleted.
    press(list_.get(), "Command1");
    QStringList stored;
    Query r(db(), "SELECT 员工编号 FROM 奖金单详细");
    while (r.next())
        stored << r.str(0);
    EXPECT_EQ(stored, QStringList{"E3"});
    EXPECT_EQ(value("SELECT 总人数 FROM 奖金单").toInt(), 1);
}

TEST_F(BonusWindowsTest, AListFilledFromATemplateTakesEachPersonsCategoryAsHisRecordNamesIt)
{
    // The template keeps 在编 for 张三; the category is renamed since, in its own window's rule.
    sql("INSERT INTO 员工类别 (类别编号, 类别名称) VALUES ('Z1', '在编'), ('Z2', '聘用')");
    const auto loaded = personnel::readEmployeeCategory(db(), "Z1");
    ASSERT_TRUE(loaded.has_value());
    // The loaded record is passed along with the new values. An empty result means that the rename
    // went through.
    ASSERT_EQ(personnel::changeEmployeeCategory(db(), &*loaded, {"Z1", "正式在编", {}, false}), "");
    ASSERT_EQ(WriteTemplateFile(templateFilePath("年终"),
                                {{"D1 人事部", "P1 岗位一", "K1 管理岗", "在编", "E1", "张三", "100.00"},
                                 {"D9 外单位", "P9 借调", "K1 管理岗", "借调", "X9", "外来", "50.00"}}),
              QString());
    const QString number = sheet();
    openList(number);
    choose(inList<QComboBox>("Combo1"), "年终");
    // a person without a record keeps what the template says
    FlexGrid* g = inList<FlexGrid>("MSFlexGrid1");
    // E1 has a personnel record, so the new category name replaces the one in the file. X9 has
    // none, so 借调 from the file stays.
    EXPECT_EQ(column(g, 4), (QStringList{"正式在编", "借调"}));
    for (int row : {1, 2}) {
        clickCell(g, row, 8);
        type(inList<QLineEdit>("Text2"), "10");
        pressKey(inList<QLineEdit>("Text2"), Qt::Key_Return);
    }
    press(list_.get(), "Command1");
    // The messages are printed on failure, as a refused save would otherwise show only as an empty
    // value.
    EXPECT_EQ(value("SELECT 员工类别 FROM 奖金单详细 WHERE 员工编号 = 'E1'").toString(), "正式在编")
        << messageTexts().join(" / ").toStdString();
}

TEST_F(BonusWindowsTest, AReadOnlyListHidesItsEditingAndNeverWrites)
{
    const QString number = sheet(BonusCostSource::OwnDept, "100");
    line(number, "E1", "张三", "K1", "1", "100");
    sql("UPDATE 奖金单 SET 按基数 = 1, 提交日期 = ?", {QDate(2026, 12, 2)});
    // Built by hand because openList does not pass byBase. The mode text is what makes the list
    // read-only here.
    BonusListOpening o;
    o.sheetNumber = number;
    o.mode = "审批";
    o.byBase = true;
    list_ = std::make_unique<frm奖金清单>(o);
    list_->show();
    QApplication::processEvents();
    for (const char* hidden : {"Command1", "Command2", "Command4", "Combo1"})
        EXPECT_FALSE(inList(hidden)->isVisible()) << hidden;
    // The box still shows how the sheet was split, but it cannot be changed.
    EXPECT_TRUE(inList<QCheckBox>("Check3")->isChecked());
    EXPECT_FALSE(inList<QCheckBox>("Check3")->isEnabled());
    // The same click opens the amount editor in an editable list; here it must not.
    clickCell(inList<FlexGrid>("MSFlexGrid1"), 1, 8);
    EXPECT_FALSE(inList("Text2")->isVisible());
}

TEST_F(BonusWindowsTest, TheDeskListsPendingStepsAndHandsDecisionsToTheEngine)
{
    RecordingApproval engine;
    BonusApproval::install(&engine);
    const QString number = sheet();
    submitted(number);
    // The step names the operator's own department and post, which puts the sheet into his inbox.
    // The desk is opened only after this.
    sql("INSERT INTO 奖金单审批 (奖金单编号, 序, 部门, 岗位) VALUES (?, 1, 'D1', 'P1')", {number});
    const qint64 step = value("SELECT ID FROM 奖金单审批").toLongLong();
    open<frm奖金及补贴单审批>();
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    KeyedTree* inbox = ctl<KeyedTree>(w.get(), "TreeView1");
    // Department nodes are keyed B plus the department code, sheet nodes J plus the sheet number.
    ASSERT_TRUE(inbox->contains("BD1"));
    clickNode(inbox, "J" + number);
    EXPECT_EQ(box("Text1")->text(), number);
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label_kind")->text(), "本部门预算");
    EXPECT_EQ(grid("MSFlexGrid2")->rows(), 2);
    // The step row stores only codes; the desk shows the names of the department and the post and
    // who holds it.
    EXPECT_EQ(cell("MSFlexGrid2", 1, 1), "人事部 岗位一 张三");
    look(w.get());
    // Without a reason the return is refused, and the engine's call list below shows that nothing
    // was handed over.
    click("Command3"); // a return needs its reason first
    EXPECT_EQ(messageTexts(), QStringList{"请输入退回原由"});
    answerNext(MsgAnswer::Yes);
    click("Command1");
    // The engine receives the sheet number, the step's id, the operator and an opinion, which is
    // 同意 although the test typed none.
    EXPECT_EQ(engine.calls, QStringList{QString("agree %1 %2 制单员 同意").arg(number).arg(step)});
    // The recording engine stands in for the real one, and the sheet still leaves the tree once
    // the decision is given.
    EXPECT_FALSE(inbox->contains("J" + number));
    EXPECT_FALSE(inbox->contains("BD1")); // its department had no other sheet
    EXPECT_FALSE(enabled("Command1"));
}

TEST_F(BonusWindowsTest, TheTemplateWindowCreatesFillsAndStoresATemplate)
{
    open<frm奖金补贴发放基数设置>();
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    click("Command1");
    clickNode(ctl<KeyedTree>(w.get(), "TreeView1"), "$D1");
    EXPECT_EQ(box("Text1")->text(), "D1 人事部");
    click("Command12");
    click("Command18");
    // The name goes in through the name panel, and Command19 confirms it. The new template then
    // appears in the grid as its only row.
    type(box("Text12"), "年终");
    click("Command19");
    ASSERT_EQ(grid("MSFlexGrid1")->rows(), 2);
    clickCell(grid("MSFlexGrid1"), 1, 1);
    click("Command13");
    click("Command17");
    ASSERT_TRUE(ctl<QWidget>(w.get(), "Picture4")->isVisible());
    look(w.get());
    // Picking a person adds him to the template and opens the base editor straight away.
    clickCell(grid("MSFlexGrid5"), 1, 1);
    ASSERT_TRUE(box("Text5")->isVisible());
    type(box("Text5"), "800");
    pressKey(box("Text5"), Qt::Key_Return);
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label_total")->text(), "800.00");
    // The template has to be filled before Command14 stores it; the blob read next is the result
    // of that command.
    clickCell(grid("MSFlexGrid4"), 1, 6);
    click("Command14");
    const QByteArray stored = value("SELECT 模板 FROM 奖金基数模板").toByteArray();
    const std::vector<TemplateRow> expected{
        {"D1 人事部", "P1 岗位一", "K1 管理岗", "在编", "E1", "张三", "800.00"}};
    // The closing zero byte is cut off before parsing. The typed 800 is stored as 800.00, and the
    // codes and names are joined with a space.
    EXPECT_EQ(parseTemplate(stored.left(stored.size() - 1)).rows, expected);
}

// Maximised on a 1024×768 screen a window gets about 1024×678, narrower and lower than the sheet
// window's bar and the template window as designed: their 退出 stays in sight, nothing covered;
// the sheet window takes 刷新 and 退出 onto a second line of its bar only when narrowed.
TEST_F(BonusWindowsTest, OnASmallScreenTheSheetAndTemplateWindowsKeepEveryControlInSight)
{
    // Each entry pairs the opening of a window with its 退出 button, so one loop can check both
    // windows.
    const std::vector<std::pair<std::function<void()>, const char*>> windows{
        {[this] { open<frm奖金补贴处理>(); }, "Command11"},
        {[this] { open<frm奖金补贴发放基数设置>(); }, "Command16"},
    };
    for (const auto& [openIt, quit] : windows) {
        openIt();
        w->resize(1024, 678);
        // The layout follows the new size only once the events have been processed.
        QApplication::processEvents();
        EXPECT_EQ(layoutFaults(w.get()), QStringList()) << w->objectName().toStdString();
        // The button must lie wholly inside the window; a part cut off at the edge already fails.
        EXPECT_TRUE(w->rect().contains(button(quit)->geometry())) << w->objectName().toStdString();
    }
    open<frm奖金补贴处理>(); // at its designed size the bar keeps its one line
    // The button starts above the lower edge of the text box, so both stand on one line of the
    // bar.
    EXPECT_LT(button("Command11")->y(), ctl<QWidget>(w.get(), "Text11_1")->geometry().bottom());
}

TEST_F(BonusWindowsTest, RenamingATemplateOntoALocalFileAsksBeforeReplacingIt)
{
    // The template is created empty, which is how its content is told from that of the other file
    // at the end.
    ASSERT_EQ(createTemplate(db(), "D1", "年终", "").refusal, QString());
    // the only copy of a template edited in the sheet window's panel
    const std::vector<TemplateRow> panelOnly{
        {"D2 财务部", "P3 岗位三", "K1 管理岗", "在编", "E3", "王五", "5.00"}};
    const QString other = templateFilePath("过节");
    ASSERT_EQ(WriteTemplateFile(other, panelOnly), QString());
    open<frm奖金补贴发放基数设置>();
    click("Command1");
    clickNode(ctl<KeyedTree>(w.get(), "TreeView1"), "$D1");
    clickCell(grid("MSFlexGrid1"), 1, 1);
    const auto rename = [&](MsgAnswer overwrite) {
        click("Command12");
        box("Text12")->setText("过节");
        // Two questions come up in a fixed order, first the rename and then the overwriting, so
        // the answers are queued in that order.
        answerNext(MsgAnswer::Yes); // the rename
        answerNext(overwrite);
        click("Command19");
    };
    rename(MsgAnswer::No);
    // The overwrite question comes only after the rename is confirmed, and No there cancels the
    // whole rename: table, grid and file are all as before.
    EXPECT_EQ(messageTexts(),
              (QStringList{"确认要把 [年终] 改成 [过节]？ ", templateFileOverwriteQuestion(other)}));
    EXPECT_EQ(value("SELECT 模板名称 FROM 奖金基数模板").toString(), "年终");
    EXPECT_EQ(column(grid("MSFlexGrid1"), 1), QStringList{"年终"});
    EXPECT_EQ(ReadTemplateFile(other).rows, panelOnly);
    rename(MsgAnswer::Yes);
    EXPECT_EQ(value("SELECT 模板名称 FROM 奖金基数模板").toString(), "过节");
    EXPECT_EQ(column(grid("MSFlexGrid1"), 1), QStringList{"过节"});
    EXPECT_TRUE(ReadTemplateFile(other).rows.empty()); // the template's own content now
}

TEST_F(BonusWindowsTest, ThePanelKeepsAFileItsRenameWouldReplaceAndNamesTheTemplateItDeletes)
{
    // The panel lists the folder here, before the other file is written, so it cannot know of that
    // file.
    FlexGrid* list = panelOnTemplate();
    ASSERT_NE(list, nullptr);
    // a file the panel did not list: the template window fetched it into the folder meanwhile
    const std::vector<TemplateRow> fetched{
        {"D2 财务部", "P3 岗位三", "K1 管理岗", "在编", "E3", "王五", "5.00"}};
    const QString other = templateFilePath("过节");
    ASSERT_EQ(WriteTemplateFile(other, fetched), QString());
    click("Command12");
    EXPECT_EQ(button("Command21")->text(), "取消");
    look(w.get());
    box("Text12")->setText("过节");
    answerNext(MsgAnswer::No); // keep the file
    click("Command19");
    // The panel does not ask about the rename itself, so the overwrite question is the first
    // message. The template window asks two.
    EXPECT_EQ(messageTexts().value(0), templateFileOverwriteQuestion(other));
    EXPECT_EQ(ReadTemplateFile(other).rows, fetched);
    EXPECT_TRUE(QFile::exists(templateFilePath("年终")));
    // The list still shows only 年终: a declined rename does not read the folder again.
    EXPECT_EQ(column(list, 1), QStringList{"年终"});

    // A name typed but not confirmed must not decide what gets deleted; the question has to name
    // the chosen template.
    box("Text12")->setText("别的");
    answerNext(MsgAnswer::No);
    click("Command20");
    EXPECT_EQ(messageTexts().value(1), "确认要删除 年终 这个模板？");
    // The question puts the stored name back into the box, so what is shown agrees with what would
    // be deleted.
    EXPECT_EQ(box("Text12")->text(), "年终");
    EXPECT_TRUE(QFile::exists(templateFilePath("年终")));
    answerNext(MsgAnswer::Yes);
    click("Command20");
    EXPECT_FALSE(QFile::exists(templateFilePath("年终")));
    // After the deletion the folder is read again, and the file written behind the panel's back
    // now appears.
    EXPECT_EQ(column(list, 1), QStringList{"过节"});
}

TEST_F(BonusWindowsTest, TheTrailPanelShowsEachStepWithItsApproverAndResult)
{
    const QString number = sheet(BonusCostSource::ChosenDept);
    // The return leaves the submission date in place, so the sheet has a trail to show.
    sql("UPDATE 奖金单 SET 提交日期 = ?, 退回 = 1 WHERE 编号 = ?", {QDate(2026, 12, 2), number});
    sql("INSERT INTO 奖金单审批 (奖金单编号, 序, 部门, 岗位, 审批人, 审批日期, 审批意见, 审批结果) "
        "VALUES (?, 1, 'D1', 'P1', '赵六', ?, '可以', 1)",
        {number, QDate(2026, 12, 3)});
    // This step has a return date and reason but no approver on record, so the panel has to find
    // the name by the post.
    sql("INSERT INTO 奖金单审批 (奖金单编号, 序, 部门, 岗位, 退回日期, 退回原因) VALUES (?, 2, 'D2', 'P3', "
        "?, '金额有误')",
        {number, QDate(2026, 12, 4)});
    open<frm奖金补贴处理>();
    EXPECT_EQ(cell("MSFlexGrid1", 1, 8), "指定部门预算");
    clickCell(grid("MSFlexGrid1"), 1, 13);
    ASSERT_TRUE(ctl<QWidget>(w.get(), "Picture6")->isVisible());
    // The first name is the recorded approver 赵六, though 张三 holds that post. The second is 王五 of
    // the post, as nobody is recorded.
    EXPECT_EQ(column(grid("MSFlexGrid2"), 1), (QStringList{"人事部 岗位一 [赵六]", "财务部 岗位三 [王五]"}));
    // One column serves both outcomes: the opinion of an approved step or the reason of a returned
    // one.
    EXPECT_EQ(column(grid("MSFlexGrid2"), 2), (QStringList{"可以", "金额有误"}));
    EXPECT_EQ(column(grid("MSFlexGrid2"), 3), (QStringList{"同意", "退回"}));
    look(w.get());
    click("Command26");
    clickCell(grid("MSFlexGrid1"), 1, 12);
    // The sheet draws on a chosen department's budget, so the form names that department and its
    // option is set.
    EXPECT_EQ(box("Text1_9")->text(), "财务部");
    EXPECT_TRUE(radio("Option1_1")->isChecked());
}

TEST_F(BonusWindowsTest, TheTemplatePanelOffersTheDepartmentsStoredTemplatesAsLocalFiles)
{
    storedTemplate("D1", "年终");
    storedTemplate("D2", "别部门");
    open<frm奖金补贴处理>();
    // The seeding left source.txt and a template of D2 aside; after opening, only D1's stored
    // template is offered.
    EXPECT_EQ(templateNamesInFolder(), QStringList{"年终"}); // the folder was rebuilt for D1
    click("Command22");
    FlexGrid* list = panelList();
    EXPECT_EQ(column(list, 1), QStringList{"年终"});
    clickCell(list, 1, 1);
    // Choosing the template loads its rows, and the one base of 100.00 is the total.
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label_total")->text(), "100.00");
}

TEST_F(BonusWindowsTest, ThePanelRenamesItsLocalFileWithoutAskingAndOffersNoImport)
{
    FlexGrid* list = panelOnTemplate();
    ASSERT_NE(list, nullptr);
    click("Command12");
    // Looked up inside TemplateEditor so that a control of the same name elsewhere in the window
    // is not taken.
    auto* namePanel = ctl<QWidget>(ctl<QWidget>(w.get(), "TemplateEditor"), "Picture5");
    ASSERT_TRUE(namePanel->isVisible());
    EXPECT_EQ(namePanel->findChild<QWidget*>("Command2"), nullptr); // no 查找 in the panel
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    look(w.get());
    // An unchanged name closes the name panel without a message and without touching the file.
    box("Text12")->setText("年终"); // the same name: nothing to do
    click("Command19");
    EXPECT_FALSE(namePanel->isVisible());
    click("Command12");
    box("Text12")->setText("春节");
    click("Command19"); // no question: an unanswered one fails the test
    EXPECT_EQ(messageTexts(), QStringList());
    EXPECT_EQ(column(list, 1), QStringList{"春节"});
    EXPECT_EQ(templateNamesInFolder(), QStringList{"春节"});
    // The content moves with the name: the total is still that of the stored template.
    EXPECT_EQ(ReadTemplateFile(templateFilePath("春节")).baseTotal.toString(2), "100.00");
    // The panel works on local files only, so the stored template keeps its name until someone
    // changes it in the table.
    EXPECT_EQ(value("SELECT 模板名称 FROM 奖金基数模板").toString(), "年终"); // the table is untouched
}

TEST_F(BonusWindowsTest, AHeaderChangedByAnotherUserWhileTheListWasOpenIsNotOverwritten)
{
    struct Case
    {
        // An empty statement stands for the case where nobody else touches the sheet.
        const char* otherUser; // what another user does to the header while this user's list is open
        QStringList messages;  // of this user's header save after the list closed
        QString title;         // the stored title then
    } cases[] = {
        {"", {}, "我的标题"},
        {"UPDATE 奖金单 SET 标题 = '他的标题'", {kRowChangedByOtherUser, kReloadQuestion}, "他的标题"},
    };
    for (const Case& c : cases) {
        // Each round starts with one fresh sheet, so the queries below need no condition.
        sql("DELETE FROM 奖金单");
        sheet();
        open<frm奖金补贴处理>();
        clickCell(grid("MSFlexGrid1"), 1, 12);
        // Command7 does not return while the list is open, so the timer does the clerk's part from
        // inside the list's own event loop.
        QTimer inList;
        inList.setInterval(10);
        QObject::connect(&inList, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* list = dynamic_cast<frm奖金清单*>(top); list && list->isVisible()) {
                    // Stopped first, as the presses below may process events and the handler must
                    // not run a second time.
                    inList.stop();
                    if (*c.otherUser)
                        otherUser().exec(QString::fromUtf8(c.otherUser));
                    // This changes the same sheet row as the other user may have changed. The
                    // header save must accept the list's own write and still notice the foreign
                    // one, so refreshing its stamp blindly after the list closes would break the
                    // second case.
                    press(list, "Check3"); // by base: this user's list writes the sheet's row
                    list->reject();
                }
        });
        inList.start();
        click("Command7");
        // A timer still running means that the handler never found the list, and the rest would
        // prove nothing.
        ASSERT_FALSE(inList.isActive()) << "the list was not opened";
        ASSERT_EQ(value("SELECT 按基数 FROM 奖金单").toInt(), 1);
        ASSERT_EQ(messageTexts(), QStringList());
        box("Text1_1")->setText("我的标题");
        // An answer is queued only where a question is expected. No leaves the stored title of the
        // other user in place.
        if (!c.messages.isEmpty())
            answerNext(MsgAnswer::No);
        click("Command4");
        EXPECT_EQ(messageTexts(), c.messages) << c.otherUser;
        EXPECT_EQ(value("SELECT 标题 FROM 奖金单").toString(), c.title) << c.otherUser;
        // The log is compared as a whole, so the next round must start with an empty one.
        Messages::clearLog();
    }
}

TEST_F(BonusWindowsTest, TheSheetWindowOpensTheListOfASheetInApprovalReadOnly)
{
    const QString number = sheet();
    line(number, "E1", "张三", "K1", "1", "100");
    submitted(number);
    open<frm奖金补贴处理>();
    clickCell(grid("MSFlexGrid1"), 1, 12);
    // Stays without a value if the list never opens, so the comparison with true fails in that
    // case too.
    std::optional<bool> readOnly;
    QString caption;
    QTimer closer;
    closer.setInterval(10);
    // Notes what the open list shows and then closes it, which lets the blocked click on Command7
    // return.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* list = dynamic_cast<frm奖金清单*>(top); list && list->isVisible()) {
                readOnly = list->readOnly();
                caption = ctl<QLabel>(list, "StatusBar1Panel2")->text();
                list->reject();
            }
    });
    closer.start();
    click("Command7");
    // The handler does not stop the timer itself, so it is stopped here, before the captured
    // locals go out of scope.
    closer.stop();
    EXPECT_EQ(readOnly, true);
    EXPECT_EQ(caption, "编号：" + number + " 标题：：年终奖");
}
