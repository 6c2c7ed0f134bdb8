// The contract register and the approvers' desk driven as a personnel clerk and the approvers
// do: entering, changing and submitting a contract, its attachments and termination; agreeing,
// disagreeing and returning at the desk along single- and multi-level paths.

#include "ContractFixture.h"
#include "WindowDriver.h"

#include "Answers.h"
#include "LayoutCheck.h"
#include "approval/ContractCirculation.h"
#include "core/LoginContext.h"
#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"
#include "workflow/contracts/ContractDeskWindow.h"
#include "workflow/contracts/ContractWindow.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

using namespace q;
using namespace q::workflow;
using namespace qt_test;

namespace {

// Fixture that keeps one window open at a time in w. Both reg and desk delete the window before
// them, so a window or control pointer taken earlier dangles once either is called again. The
// helpers text, type, button and grid look controls up by name in whatever w holds at that moment.
class ContractWindows : public ContractTest
{
protected:
    // A QPointer turns null when its window is destroyed, so deleting w.data() is harmless both
    // when no window was opened and when it is already gone.
    QPointer<MdiChild> w;
    QTemporaryDir dir;

    void SetUp() override
    {
        ContractTest::SetUp(); // the contract types are a new database's: 固定期限, 无固定期限, …
        as("K1");
    }
    void TearDown() override
    {
        // The window goes first, while the database and login set up by the base fixture are still
        // there for its destructor.
        delete w.data();
        ContractTest::TearDown();
    }
    // The operator of the login sits in the post (see FlowFixture's operatorIn).
    void as(const QString& post)
    {
        // The login is shared state and stays as set until the next call. After desk("A2") the
        // operator is still A2, so a test that goes back to the register has to call as("K1")
        // itself; reg does not.
        const auto op = operatorIn(post);
        login().OperatorNo = QStringLiteral("OP-") + post;
        login().OperatorName = op.name;
        login().OperatorDeptCode = op.deptCode;
        login().OperatorPostCode = op.postCode;
    }
    // The register as the records browser opens it for E5.
    frm员工合同信息* reg(const QString& tag = {})
    {
        delete w.data();
        auto* win = new frm员工合同信息;
        w = win;
        // Tag and employee boxes are filled before ensureLoaded, because loading reads the
        // employee's contracts. Set afterwards, they would come too late for the list and for the
        // choice of new or existing contract.
        win->setTag(tag);
        ctl<QLineEdit>(win, "Text1_6")->setText("E5");
        ctl<QLineEdit>(win, "Text1_8")->setText("员工E5");
        ctl<QLineEdit>(win, "Text1_9")->setText("正式工");
        win->ensureLoaded();
        win->show();
        // Delivers the pending show events, so that visibility and focus are settled before a test
        // looks at them.
        QApplication::processEvents();
        return win;
    }
    frm员工合同信息审批* desk(const QString& post)
    {
        delete w.data();
        // The operator is changed before the window is built, so that nothing in its construction
        // or loading sees the previous login.
        as(post);
        auto* win = new frm员工合同信息审批;
        w = win;
        win->ensureLoaded();
        win->show();
        QApplication::processEvents();
        return win;
    }
    QString text(const char* name) { return ctl<QLineEdit>(w, name)->text(); }
    void type(const char* name, const QString& t) { ctl<QLineEdit>(w, name)->setText(t); }
    QPushButton* button(const char* name) { return ctl<QPushButton>(w, name); }
    FlexGrid* grid(const char* name) { return ctl<FlexGrid>(w, name); }
    // Submits through the circulation itself, without a register window, so that a desk test can
    // start with steps already waiting. It leaves the login and w alone.
    void submitAs(qint64 id, const QString& post)
    {
        q::approval::AgreeingAsker a;
        q::approval::ContractCirculation(db(), operatorIn(post), a, now).submit(id, "正式工");
    }
    // Writes a contract's steps as one comparable line of step number/post/mark. The mark is "o"
    // while the decision date is Null, "+" when agreed and "-" otherwise. The date is tested
    // first, since an undecided step would otherwise read as a disagreement. Example:
    // "1/A1/+,2/A2/o" means A1 has agreed and A2 is still to decide.
    QString steps(qint64 id)
    {
        QStringList out;
        q::Query q(db(),
                   "SELECT 环节序号, 岗位代号, 审批日期, 同意 FROM 员工合同审批情况 WHERE 合同ID = ? ORDER "
                   "BY 环节序号, 岗位代号",
                   {id});
        while (q.next())
            out << QStringLiteral("%1/%2/%3")
                       .arg(q.integer(0))
                       .arg(q.str(1), q.isNull(2) ? "o" : (q.integer(3) ? "+" : "-"));
        return out.join(',');
    }
};

TEST_F(ContractWindows, AClerkEntersChangesAndSubmitsAContract)
{
    contract("HT-X", "new", "E6"); // another employee's number
    auto* win = reg();
    EXPECT_EQ(button("comAdd")->text(), "取消"); // no contract in force: a new one is entered
    for (const char* b : {"Command2", "Command6", "Command19"})
        EXPECT_FALSE(button(b)->isEnabled()) << b;
    // One row is the heading alone: HT-X belongs to E6 and must not be listed for E5.
    EXPECT_EQ(grid("MSFlexGrid1")->rows(), 1);

    // The number is already taken and the type is still empty. The type is complained of first,
    // which fixes the order of the two checks.
    type("Text1_0", "HT-X");
    type("Text1_1", "2026-01-01");
    type("Text1_2", "2028-12-31");
    type("Text1_5", "2025-12-20");
    press(win, "Command1");
    EXPECT_EQ(messageTexts().last(), "劳动合同类型不能为空，请选择！");
    // The type box has the focus when Command4 is pressed, and the entry then clicked in List1
    // lands in that box.
    ctl<QLineEdit>(win, "Text1_10")->setFocus();
    QApplication::processEvents();
    press(win, "Command4");
    clickItem(ctl<QListWidget>(win, "List1"), "无固定期限");
    EXPECT_EQ(text("Text1_10"), "无固定期限");
    press(win, "Command1");
    EXPECT_EQ(messageTexts().last(), workflow::contracts::kNumberTaken);
    // Only the number changes from the refused attempt, so the taken number was the last obstacle.
    type("Text1_0", "HT-1");
    press(win, "Command1");
    EXPECT_EQ(messageTexts().last(), "新增成功！");
    ASSERT_EQ(grid("MSFlexGrid1")->rows(), 2);
    EXPECT_EQ(grid("MSFlexGrid1")->textMatrix(1, 9), "未提交");
    EXPECT_EQ(button("comAdd")->text(), "新增");

    // Clicking the row loads the contract for changing. Its number is then read-only, as a saved
    // contract keeps the number it was entered under.
    clickCell(grid("MSFlexGrid1"), 1, 1);
    EXPECT_TRUE(ctl<QLineEdit>(win, "Text1_0")->isReadOnly());
    EXPECT_EQ(button("Command2")->text(), "提交");
    EXPECT_EQ(ctl<QLabel>(win, "Label1_11")->text(), "未提交");
    ctl<QPlainTextEdit>(win, "Text1_7")->setPlainText("月薪一万");
    press(win, "Command1");
    EXPECT_EQ(messageTexts().last(), "修改成功！");
    EXPECT_EQ(q::workflow::contracts::readContract(db(), contractNumbered("HT-1"))->terms, "月薪一万");

    // Another clerk changed it meanwhile: nothing is written over his change.
    otherClerkChangesTerms(contractNumbered("HT-1"), "另一位");
    ctl<QPlainTextEdit>(win, "Text1_7")->setPlainText("我的");
    // Answers are queued before the press, because the question is put while press is still
    // running. After the refusal the box shows the other clerk's terms, so the next save starts
    // from his version.
    answerNext(MsgAnswer::Yes);
    press(win, "Command1");
    EXPECT_TRUE(messageTexts().contains(kRowChangedByOtherUser));
    EXPECT_EQ(ctl<QPlainTextEdit>(win, "Text1_7")->toPlainText(), "另一位");

    // With false the steps are numbered from 1 and decided in turn; with true they all carry
    // number 0 and are open together. The path is created only here, because submitting is the
    // first action that needs it.
    contractPath(false);
    press(win, "Command2");
    EXPECT_EQ(messageTexts().last(), "提交完成");
    EXPECT_EQ(ctl<QLabel>(win, "Label1_11")->text(), "审批中");
    // A contract under approval can be neither changed nor submitted again; only the view of its
    // steps stays open.
    EXPECT_FALSE(button("Command1")->isEnabled());
    EXPECT_FALSE(button("Command2")->isEnabled());
    EXPECT_TRUE(button("Command6")->isEnabled());
    EXPECT_EQ(steps(contractNumbered("HT-1")), "1/A1/o");
    press(win, "Command6");
    // A heading and one step.
    EXPECT_EQ(grid("MSFlexGrid2")->rows(), 2);
    EXPECT_EQ(grid("MSFlexGrid2")->textMatrix(1, 1), "审核部 岗位A1");
}

TEST_F(ContractWindows, ACategoryWithoutPathPassesOnTheClerksYesInHisName)
{
    const qint64 id = contract("HT-1");
    auto* win = reg();
    clickCell(grid("MSFlexGrid1"), 1, 1);
    // No contractPath was set up, so submitting has to ask. On Yes the contract passes at once,
    // and the step is recorded with the clerk as approver.
    answerNext(MsgAnswer::Yes);
    press(win, "Command2");
    EXPECT_TRUE(messageTexts().contains(q::approval::kContractNoPath));
    EXPECT_EQ(ctl<QLabel>(win, "Label1_11")->text(), "审批通过");
    EXPECT_EQ(button("Command2")->text(), "流转信息");
    EXPECT_EQ(statusOf(id), "履行中");
    EXPECT_EQ(value("SELECT 审批人 FROM 员工合同审批情况 WHERE 合同ID = ?", {id}).toString(), "审批人K1");
}

TEST_F(ContractWindows, TheRegisterOpensOnTheContractInForceAndEndsIt)
{
    // Two contracts in force for one employee are tolerated but reported, with their number in the
    // message.
    contract("HT-A", "running", "E5", {2017, 1, 1});
    contract("HT-B", "running", "E5", {2018, 1, 1});
    auto* win = reg("HT-B");
    EXPECT_EQ(messageTexts().last(), "提醒：同时存在 2 履行中合同，请核对");
    EXPECT_EQ(text("Text1_0"), "HT-B");
    EXPECT_EQ(ctl<QLabel>(win, "Label1_11")->text(), "履行中");
    EXPECT_FALSE(button("Command1")->isEnabled());
    EXPECT_FALSE(button("Command11")->isVisible()); // attachments are closed
    // The stop date and the reason are supplied one press at a time, so each message shows which
    // check comes next: date first, then reason.
    press(win, "Command19");
    EXPECT_EQ(messageTexts().last(), workflow::contracts::kStopDateBad);
    type("Text1_12", "2026-03-01");
    press(win, "Command19");
    EXPECT_EQ(messageTexts().last(), workflow::contracts::kStopReasonMissing);
    type("Text1_15", "辞职");
    press(win, "Command19");
    EXPECT_EQ(messageTexts().last(), "员工合同中止成功！");
    EXPECT_EQ(ctl<QLabel>(win, "Label1_11")->text(), "履行中 合同已中止");
    // The label still begins with 履行中 while the stored status has already moved on, so the
    // database is asked as well.
    EXPECT_EQ(statusOf(contractNumbered("HT-B")), "已结束履行");
    press(win, "Command19"); // still enabled until the list is read again; refused now
    EXPECT_EQ(messageTexts().last(), workflow::contracts::kNotRunning);
}

TEST_F(ContractWindows, AttachmentsAreAddedOpenedFromAPrivateCopyAndDeleted)
{
    contract("HT-1");
    auto* win = reg();
    clickCell(grid("MSFlexGrid1"), 1, 1);
    const QString path = dir.filePath("劳动合同.docx");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("contract-bytes");
    }
    QString opened;
    // Both hooks are replaced, so no file dialog appears and no outside program is started. They
    // capture local variables by reference and may only be called while this test body runs.
    win->chooseFile = [&](const QString&) { return path; };
    win->openFile = [&](const QString& p) { opened = p; };
    press(win, "Command11");
    auto* files = grid("MSFlexGrid3");
    // Unlike the contract list, this grid has no heading row: the first attachment is row 0.
    // Column 1 holds the name and column 2 the cell that opens the file.
    ASSERT_EQ(files->rows(), 1);
    EXPECT_EQ(files->rowTexts(0).mid(0, 3), (QStringList{"1", "劳动合同.docx", "查看"}));
    EXPECT_EQ(value("SELECT 类别 FROM 员工合同信息附件").toString(), "文件");

    clickCell(files, 0, 1); // the name only selects
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(button("Command8")->isEnabled());
    clickCell(files, 0, 2);
    ASSERT_FALSE(opened.isEmpty());
    QFile copy(opened);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("contract-bytes"));

    answerNext(MsgAnswer::Yes);
    press(win, "Command8");
    EXPECT_TRUE(messageTexts().contains("确定要删除 劳动合同.docx 这个附件?"));
    EXPECT_EQ(files->rows(), 0);
    EXPECT_FALSE(button("Command8")->isEnabled());

    // An empty path from the chooser means that the user cancelled, and no row may be added.
    win->chooseFile = [&](const QString&) { return QString(); }; // cancelled
    press(win, "Command5");
    EXPECT_EQ(files->rows(), 0);
}

TEST_F(ContractWindows, SingleLevelApproversDecideAtTheirDesksInAnyOrder)
{
    contractPath(true, 2);
    const qint64 id = contract("HT-1");
    // Both steps carry number 0 and are open at once, so A2 may decide before A1.
    submitAs(id, "K1");
    EXPECT_EQ(steps(id), "0/A1/o,0/A2/o");

    auto* win = desk("A2");
    auto* tree = ctl<KeyedTree>(win, "TreeView2");
    // A contract's node key is "YM" followed by its id, under the root "Y".
    ASSERT_TRUE(tree->contains("YM" + QString::number(id)));
    clickNode(tree, "YM" + QString::number(id));
    EXPECT_EQ(text("Text1_0"), "HT-1");
    EXPECT_EQ(text("Text1_8"), "员工E5");
    EXPECT_EQ(text("Text22"), "办公室");
    press(win, "Command5");
    EXPECT_FALSE(tree->contains("Y")); // the last contract went, and the root with it
    // One agreement of two is not enough; the contract waits for A1.
    EXPECT_EQ(statusOf(id), "审批中");

    win = desk("A1");
    // The tree is fetched again because desk has deleted the window that owned the former one.
    tree = ctl<KeyedTree>(win, "TreeView2");
    clickNode(tree, "YM" + QString::number(id));
    press(win, "Command4"); // an empty opinion disagrees as "不同意"
    EXPECT_EQ(steps(id), "0/A1/-,0/A2/+");
    // A single disagreement fails the contract although A2 had agreed.
    EXPECT_EQ(statusOf(id), "审批未通过");
    EXPECT_EQ(value("SELECT 审批内容 FROM 员工合同审批情况 WHERE 岗位代号 = 'A1'").toString(), "不同意");
}

TEST_F(ContractWindows, MultiLevelApproversDecideInTurnAndAReturnGoesBackToTheClerk)
{
    contractPath(false, 2);
    const qint64 id = contract("HT-1");
    submitAs(id, "K1");
    const QString key = "YM" + QString::number(id);

    auto* win = desk("A2");
    EXPECT_FALSE(ctl<KeyedTree>(win, "TreeView2")->contains(key)); // not his turn yet

    win = desk("A1");
    clickNode(ctl<KeyedTree>(win, "TreeView2"), key);
    press(win, "Command5");
    EXPECT_EQ(steps(id), "1/A1/+,2/A2/o");

    win = desk("A2");
    clickNode(ctl<KeyedTree>(win, "TreeView2"), key);
    // A return needs a reason. The first press is refused and the contract stays at the desk; the
    // text then entered is what the clerk reads at the register.
    press(win, "Command1");
    EXPECT_EQ(messageTexts().last(), "请输入退回的原因");
    ctl<QPlainTextEdit>(win, "Text23")->setPlainText("补充条款");
    press(win, "Command1");
    EXPECT_FALSE(ctl<KeyedTree>(win, "TreeView2")->contains(key));
    EXPECT_EQ(statusOf(id), "退回修改");

    // Back at the register: the returned contract is changed and submitted again; every step
    // is open again and A2 waits for A1.
    as("K1");
    auto* r = reg();
    clickCell(grid("MSFlexGrid1"), 1, 1);
    EXPECT_EQ(ctl<QLabel>(r, "Label1_11")->text(), "审批退回  原因：补充条款");
    EXPECT_EQ(button("Command2")->text(), "重新提交");
    press(r, "Command2");
    EXPECT_EQ(messageTexts().last(), "重新提交完成");
    // Resubmitting clears the decisions on the existing rows: A1's agreement is open again, and
    // there are still two steps, not four.
    EXPECT_EQ(steps(id), "1/A1/o,2/A2/o");

    win = desk("A2");
    // Here A2 selects the contract before his turn. The desk tells him so and keeps Command5
    // disabled, so the order holds even when the contract can be clicked.
    clickNode(ctl<KeyedTree>(win, "TreeView2"), key);
    EXPECT_EQ(messageTexts().last(), q::approval::kContractNotYet);
    EXPECT_FALSE(button("Command5")->isEnabled());
    win = desk("A1");
    clickNode(ctl<KeyedTree>(win, "TreeView2"), key);
    // A1 had agreed without typing anything, which was stored as 同意.
    EXPECT_EQ(ctl<QPlainTextEdit>(win, "Text23")->toPlainText(), "同意"); // his last opinion
    press(win, "Command5");
    win = desk("A2");
    clickNode(ctl<KeyedTree>(win, "TreeView2"), key);
    press(win, "Command7");
    // Row 1 is the first step, below the heading, and column 5 its opinion.
    EXPECT_EQ(grid("MSFlexGrid1")->textMatrix(1, 5), "同意");
    press(win, "Command5");
    // The agreement on the last step puts the contract in force.
    EXPECT_EQ(statusOf(id), "履行中");
}

TEST_F(ContractWindows, BothWindowsShowEveryTextWhole)
{
    contract("HT-1");
    // An empty list means no faults. The register is measured before desk deletes it, so the two
    // calls cannot share a window pointer.
    EXPECT_EQ(layoutFaults(reg()), QStringList());
    EXPECT_EQ(layoutFaults(desk("A1")), QStringList());
}

} // namespace
