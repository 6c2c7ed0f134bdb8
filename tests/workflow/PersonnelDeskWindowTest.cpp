// The personnel approval desk and its staff-number dialog, driven as an approver of post A1 does.

#include "PersonnelDeskFixture.h"
#include "WindowDriver.h"

#include "Answers.h"
#include "LayoutCheck.h"
#include "core/Password.h"
#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"
#include "workflow/personnel_desk/DeskWindow.h"
#include "workflow/personnel_desk/StaffNumberDialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace q;
using namespace q::workflow;
using namespace qt_test;
using q::workflow::desk::RequestKind;

namespace {

// Drives the approval window through its widgets and checks what it shows against what the
// database then holds. A test stages its requests first, calls open(), clicks a request's tree
// node by the key nodeOf builds, then presses a decision button and reads the widgets, the
// recorded messages and the stored rows. open() leaves the window in w, which the lookup helpers
// and TearDown share, so the helpers need it to have run. The staff-number tests at the end reuse
// this setup but show the dialog on its own, without the desk.
class DeskWindow : public DeskTest
{
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        setMinimalPasswordCost(true);
        // The operator is set before any window opens, and post A1 has to stay the same as the
        // post nodeOf looks up, or the tests would click the step of another approver.
        login().OperatorNo = QStringLiteral("E9");
        login().OperatorName = QStringLiteral("审批人A1");
        login().OperatorDeptCode = QStringLiteral("D2");
        login().OperatorPostCode = QStringLiteral("A1");
    }
    void TearDown() override
    {
        // The window goes before the fixture under it is torn down. The QPointer is null when a
        // test opened no window or the window is already destroyed, so nothing is deleted twice.
        if (w)
            delete w.data();
        DeskTest::TearDown();
    }
    frm人事审核* open()
    {
        auto* win = new frm人事审核;
        w = win;
        win->ensureLoaded();
        win->show();
        // Lets the pending show and layout events run, so that the visibility and layout checks
        // see a settled window.
        QApplication::processEvents();
        return win;
    }
    KeyedTree* tree() { return ctl<KeyedTree>(w, "TreeView1"); }
    FlexGrid* grid(const char* name) { return ctl<FlexGrid>(w, name); }
    QString box(const char* name) { return ctl<QLineEdit>(w, name)->text(); }
    QString nodeOf(RequestKind k, qint64 id)
    {
        // The key is the id of the request's step at post A1 followed by the root key of its kind:
        // step 7 gives "7" and then that root key.
        return QString::number(stepOf(flowKind(k), id, "A1").stepId) + q::workflow::desk::rootKey(k);
    }
    // Answers the staff-number dialog, once it is shown, with the typed number.
    static void answerDialogWith(const QString& number)
    {
        // Call this before the press that opens the dialog. That press does not return while the
        // modal dialog is up, so the answer has to come from a timer firing inside the dialog's
        // event loop.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, number] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A tick that comes before the dialog is up finds no modal widget and leaves the work
            // to the next one, 10 ms later.
            if (!d)
                return;
            // Stopped before typing and pressing, so that events handled during those steps cannot
            // start a second answer. deleteLater is needed because this code runs inside the
            // timer's own signal.
            timer->stop();
            timer->deleteLater();
            type(ctl<QLineEdit>(d, "Text1"), number);
            press(d, "Command1");
        });
        timer->start(10);
    }

    QPointer<frm人事审核> w;
};

TEST_F(DeskWindow, TheInboxShowsEachKindWithItsCount)
{
    submitted(RequestKind::Hire);
    submitted(RequestKind::Confirmation);
    open();
    // A kind with no requests keeps its root, counted 0, while each waiting request adds an
    // indented line under its own kind.
    EXPECT_EQ(dumpTree(*tree()),
              "员工档案信息修改审批 （0件）|员工信息录用审批 （1件）|  办公室[员工E0] 张三|"
              "员工转正审批 （1件）|  办公室 王五");
    // The faults are joined into one string so that a failure prints them.
    EXPECT_EQ(layoutFaults(w).join("\n").toStdString(), "");
}

TEST_F(DeskWindow, ClickingAHireShowsItsDataPhotoTrailAndSideLists)
{
    const qint64 id = submitted(RequestKind::Hire);
    open();
    clickNode(tree(), nodeOf(RequestKind::Hire, id));
    EXPECT_EQ(box("Text1"), "办公室");
    EXPECT_EQ(box("Text2"), "张三");
    // Text5 holds the staff number, which a new hire does not have yet; the change test below
    // finds E1 there.
    EXPECT_EQ(box("Text5"), "");
    EXPECT_EQ(grid("MSFlexGrid1")->rows(), 87);
    // Rows count from 0, so row 86 is the last of the 87 and this pins the final field as well as
    // the length.
    EXPECT_EQ(grid("MSFlexGrid1")->textMatrix(86, 1), "原籍地址");
    EXPECT_EQ(grid("MSFlexGrid2")->textMatrix(0, 0), "审核部 审批人A1");
    EXPECT_TRUE(ctl<QFrame>(w, "Picture2")->isVisible());
    EXPECT_TRUE(ctl<QLabel>(w, "Label2_4")->isVisible()); // the staged bytes are no picture
    for (const char* b : {"Command1", "Command2", "Command5", "Command4_0", "Command4_3"})
        EXPECT_TRUE(ctl<QPushButton>(w, b)->isEnabled()) << b;
    // Command4_3 opens the side list in Picture1 under its own title, and Command6 hides it again.
    press(w, "Command4_3");
    EXPECT_TRUE(ctl<QFrame>(w, "Picture1")->isVisible());
    EXPECT_EQ(ctl<QLabel>(w, "Label2_2")->text(), "操作证");
    EXPECT_EQ(column(grid("MSFlexGrid6"), 1), QStringList{"电工证"});
    EXPECT_EQ(layoutFaults(w).join("\n").toStdString(), "");
    press(w, "Command6");
    EXPECT_FALSE(ctl<QFrame>(w, "Picture1")->isVisible());
    // A root clears the request and every decision button.
    clickNode(tree(), "L");
    EXPECT_EQ(box("Text2"), "");
    for (const char* b : {"Command1", "Command2", "Command5", "Command4_0"})
        EXPECT_FALSE(ctl<QPushButton>(w, b)->isEnabled()) << b;
}

TEST_F(DeskWindow, AgreeingToAHireAsksForTheNumberAndMakesTheEmployee)
{
    const qint64 id = submitted(RequestKind::Hire);
    open();
    clickNode(tree(), nodeOf(RequestKind::Hire, id));
    // Both replies are prepared before the press, because the question, the number dialog and the
    // decision all run before it returns.
    answerNext(MsgAnswer::Yes); // 确认同意录用？
    answerDialogWith("E100");
    press(w, "Command1");
    EXPECT_EQ(messageTexts(), QStringList{"确认同意录用？"});
    EXPECT_EQ(state(FlowKind::Hire, id), "approved");
    EXPECT_EQ(value("SELECT 岗位编号 FROM 员工档案 WHERE 工号 = 'E100'").toString(), "K1");
    // The count drops in the open window without a reload by the test, and with the request gone
    // the agree button is disabled.
    EXPECT_EQ(tree()->node("L")->text(0), "员工信息录用审批 （0件）");
    EXPECT_FALSE(ctl<QPushButton>(w, "Command1")->isEnabled());
}

TEST_F(DeskWindow, AChangeShowsNewBesideOldAndIsAgreedWithoutAQuestion)
{
    const qint64 id = submitted(RequestKind::Change);
    open();
    clickNode(tree(), nodeOf(RequestKind::Change, id));
    EXPECT_EQ(box("Text5"), "E1");
    // Row 1 reads line number, field, new value, old value; mid(0, 4) ignores whatever columns
    // follow.
    EXPECT_EQ(grid("MSFlexGrid1")->rowTexts(1).mid(0, 4), (QStringList{"1", "姓名", "新名", "旧名"}));
    EXPECT_FALSE(ctl<QPushButton>(w, "Command4_0")->isEnabled());
    // No answer is prepared here: the empty message list shows that a change, unlike a hire, is
    // applied without a question.
    press(w, "Command1");
    EXPECT_EQ(messageTexts(), QStringList());
    EXPECT_EQ(value("SELECT 姓名 FROM 员工档案 WHERE 工号 = 'E1'").toString(), "新名");
}

TEST_F(DeskWindow, DisagreeingNeedsAnOpinionAndEndsTheRequest)
{
    const qint64 id = submitted(RequestKind::Hire);
    open();
    clickNode(tree(), nodeOf(RequestKind::Hire, id));
    // Cleared explicitly, so the refusal does not depend on what the box holds after the click.
    ctl<QPlainTextEdit>(w, "Text4")->clear();
    press(w, "Command2");
    EXPECT_EQ(messageTexts(), QStringList{"请输入审批意见"});
    EXPECT_EQ(state(FlowKind::Hire, id), "pending");
    ctl<QPlainTextEdit>(w, "Text4")->setPlainText("学历不符");
    // The node is not clicked again: the refused press left the request pending and still
    // selected, so adding the opinion is enough.
    press(w, "Command2");
    EXPECT_EQ(state(FlowKind::Hire, id), "rejected");
    EXPECT_TRUE(value("SELECT 工号 FROM 岗位信息new WHERE 岗位代号 = 'K1'").isNull());
    EXPECT_EQ(tree()->node("L")->text(0), "员工信息录用审批 （0件）");
}

TEST_F(DeskWindow, ReturningSendsTheRequestBackWithItsReason)
{
    const qint64 id = submitted(RequestKind::Confirmation);
    open();
    clickNode(tree(), nodeOf(RequestKind::Confirmation, id));
    EXPECT_EQ(box("Text1"), "办公室");
    ctl<QPlainTextEdit>(w, "Text4")->clear();
    press(w, "Command5");
    EXPECT_EQ(messageTexts(), QStringList{"请输入退回原因"});
    ctl<QPlainTextEdit>(w, "Text4")->setPlainText("补充试用情况");
    press(w, "Command5");
    EXPECT_EQ(state(FlowKind::Confirmation, id), "returned");
    // Text4 serves as opinion and as return reason alike; Command5 stores its text in the
    // request's own row, found by the id the fixture returned.
    EXPECT_EQ(value("SELECT 退回原因 FROM 员工转正审批 WHERE TempID = ?", {id}).toString(), "补充试用情况");
    EXPECT_EQ(tree()->node("Z")->text(0), "员工转正审批 （0件）");
}

// ---------------------------------------------------------------- the staff-number dialog

class NumberDialog : public DeskWindow
{
protected:
    frm请确定新录用员工工号* dialog(const q::workflow::desk::StaffNumberAsk& ask)
    {
        // No parent is given, so the unique_ptr is the sole owner, and a second call would destroy
        // the earlier dialog. show() returns at once, which lets a test press buttons step by step
        // and read choice() afterwards.
        d.reset(new frm请确定新录用员工工号(nullptr, ask));
        d->show();
        QApplication::processEvents();
        return d.get();
    }
    std::unique_ptr<frm请确定新录用员工工号> d;
};

TEST_F(NumberDialog, ATypedNumberIsCheckedAndADrawnOneComposed)
{
    sql("INSERT INTO 员工类别 (类别编号, 类别名称, 类别码) VALUES ('01', '正式工', 'A')");
    sql("INSERT INTO 员工工号编码规则名称 (类别码, 编码类别名称, 编码规则, 流水号位数) VALUES ('A', '职员', "
        "1, '000')");
    // With the counter at 41, a draw takes 42, pads it to the three digits of '000' and puts the
    // code A in front: A042.
    sql("INSERT INTO 员工工号编码规则 (类别代码, 流水号) VALUES ('A', 41)");
    const qint64 id = stageHire("张三", false);
    auto* dlg = dialog(*q::workflow::desk::staffNumberAsk(db(), RequestKind::Hire, id));
    EXPECT_EQ(ctl<QLabel>(dlg, "Label2")->text(), "新员工姓名：张三");
    EXPECT_EQ(layoutFaults(dlg).join("\n").toStdString(), "");
    press(dlg, "Command1");
    EXPECT_EQ(messageTexts(), QStringList{"请输入员工工号"});
    // E0 already belongs to an employee, so this number is refused and the dialog stays open for
    // another try.
    type(ctl<QLineEdit>(dlg, "Text1"), "E0");
    press(dlg, "Command1");
    // Messages accumulate over the test, so only the last one belongs to this press.
    EXPECT_EQ(messageTexts().last(), "员工编号已经被使用，请输入另外的员工编号");
    EXPECT_TRUE(dlg->isVisible());
    // Ticking the box replaces the refused E0 with the composed number and locks the field against
    // typing.
    press(ctl<QCheckBox>(dlg, "Check1"));
    EXPECT_EQ(ctl<QLineEdit>(dlg, "Text1")->text(), "A042");
    EXPECT_TRUE(ctl<QLineEdit>(dlg, "Text1")->isReadOnly());
    press(dlg, "Command1");
    // ASSERT rather than EXPECT, because the lines below dereference the optional.
    ASSERT_TRUE(dlg->choice().has_value());
    EXPECT_EQ(dlg->choice()->number, "A042");
    EXPECT_TRUE(dlg->choice()->drawn);
    EXPECT_EQ(value("SELECT 流水号 FROM 员工工号编码规则").toInt(), 41); // moved only by the decision
}

TEST_F(NumberDialog, ADrawWithoutARuleFallsBackToTyping)
{
    const qint64 id = stageHire("张三", false);
    auto* dlg = dialog(*q::workflow::desk::staffNumberAsk(db(), RequestKind::Hire, id));
    // This test inserts no coding rule, so the draw fails: the message appears, the tick is taken
    // back and the field stays open for typing.
    press(ctl<QCheckBox>(dlg, "Check1"));
    EXPECT_EQ(messageTexts(), QStringList{q::workflow::desk::kNoNumberRule});
    EXPECT_FALSE(ctl<QCheckBox>(dlg, "Check1")->isChecked());
    EXPECT_FALSE(ctl<QLineEdit>(dlg, "Text1")->isReadOnly());
    type(ctl<QLineEdit>(dlg, "Text1"), "E200");
    press(dlg, "Command1");
    ASSERT_TRUE(dlg->choice().has_value());
    EXPECT_EQ(dlg->choice()->number, "E200");
    // The failed draw leaves no trace in the choice, which counts as typed.
    EXPECT_FALSE(dlg->choice()->drawn);
}

} // namespace
