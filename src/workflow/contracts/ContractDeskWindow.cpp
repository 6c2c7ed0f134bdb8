/*
 * Lets an operator read a contract that waits for his step and act on it. LoadInbox fills the
 * tree, TreeView2_NodeClick reads the chosen contract afresh and shows it, and the buttons pass
 * its id, most of them with the opinion typed, to approval::ContractCirculation. The id lives in
 * the "tag" property of Text1[0]: a click on a contract sets it, clearDisplay removes it, and the
 * button handlers that need a contract return early when shownId gives 0. Agreeing, disagreeing
 * and returning empty the display and bring the tree up to date, by dropping one node or reading
 * the list again.
 */
#include "workflow/contracts/ContractDeskWindow.h"

#include "approval/ApprovalFlows.h"
#include "approval/ContractCirculation.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"
#include "workflow/contracts/ContractWindowBits.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTreeWidgetItem>

namespace q::workflow {

using namespace contracts;

namespace {

const QString kRootKey = QStringLiteral("Y");
// Contract nodes carry this prefix and the contract's ID, so ID 42 has the key "YM42". The root's
// "Y" does not start with "YM", which is how a click tells the two apart.
const QString kContractKeyPrefix = QStringLiteral("YM");

} // namespace

frm员工合同信息审批::frm员工合同信息审批() : MdiChild(ids::frm员工合同信息审批)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("员工合同信息审批"));
    setFailureReport(this, {Messages::programTitle(), QStringLiteral("{description} {number}")});
    setOpensMaximised(true);
    resizeTwips(this, 15000, 8900);

    TreeView2 = tree(this, "TreeView2", 60, 60, 3600, 7500);

    Picture6 = kit::frame(this, "Picture6", QString(), 3760, 0, 11100, 5460);
    Label1_10 = label(Picture6, QStringLiteral("劳动合同审批"), 4800, 240, 0, "Label1_10");
    QFont big = Label1_10->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    Label1_10->setFont(big);
    Label1_10->adjustSize();
    // The index picks both the widget's name and its slot in Text1, and TreeView2_NodeClick fills
    // the slots by the same numbers, so a box given another index would show another field. Index
    // 7 gets no box: the terms go into the memo Text1_7, and Text1[7] stays null.
    const auto box = [&](int index, const QString& caption, int labelLeft, int left, int top, int width) {
        const QByteArray name = "Text1_" + QByteArray::number(index);
        QLineEdit* b = textBox(Picture6, name.constData(), left, top, width);
        b->setReadOnly(true);
        captioned(Picture6, caption, b, labelLeft);
        Text1[index] = b;
    };
    box(0, QStringLiteral("劳动合同编号"), 200, 1700, 800, 2500);
    box(6, QStringLiteral("员工编号"), 4400, 5600, 800, 2000);
    box(8, QStringLiteral("员工姓名"), 7800, 9000, 800, 1900);
    box(1, QStringLiteral("合同起始日期"), 200, 1700, 1200, 2500);
    box(2, QStringLiteral("合同终止日期"), 4400, 5600, 1200, 2000);
    box(9, QStringLiteral("员工类别"), 7800, 9000, 1200, 1900);
    box(3, QStringLiteral("试用期起始日期"), 200, 1700, 1600, 2500);
    box(4, QStringLiteral("试用期结束日期"), 4400, 5600, 1600, 2000);
    box(10, QStringLiteral("劳动合同类型"), 7800, 9000, 1600, 1900);
    box(5, QStringLiteral("合同签订日期"), 200, 1700, 2000, 2500);
    label(Picture6, QStringLiteral("合同主要条款"), 200, 2400, 0, "Label1_7");
    Text1_7 = memoBox(Picture6, "Text1_7", 1700, 2400, 4900, 2880);
    Text1_7->setReadOnly(true);
    Text1_7->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Frame3 = kit::frame(Picture6, "Frame3", QStringLiteral("合同资料"), 6800, 2340, 4100, 2940);
    MSFlexGrid3 = placed<FlexGrid>(Frame3, "MSFlexGrid3", 120, 300, 3860, 2500);
    layAttachmentGrid(MSFlexGrid3, 3860);

    Picture1 = panel(this, "Picture1", 3760, 5540, 11100, 2020);
    label(Picture1, QStringLiteral("您的审批意见"), 120, 60, 0, "Label4");
    Text23 = memoBox(Picture1, "Text23", 120, 380, 10860, 1560);
    // The limit comes from the database column that keptOpinion reads the opinion from, so it
    // follows the schema instead of a number written here.
    limitPlainText(
        Text23, columnLength(Db::shared(), QStringLiteral("员工合同审批情况"), QStringLiteral("审批内容")));

    // Laid over the same rectangle as Picture1, so the trail covers the opinion box while it is
    // open; Command27 hides it again.
    Picture7 = overPanel(this, "Picture7", QStringLiteral("他人审批情况"), 3760, 5540, 11100, 2020, true);
    MSFlexGrid1 = grid(Picture7, "MSFlexGrid1", 120, 330, 9600, 1600,
                       QStringLiteral("<序|<部门|<审批人|<日期|<意见|<是否同意"));
    setColumnWidths(MSFlexGrid1, {400, 2600, 1200, 2000, 2400, 900});
    MSFlexGrid1->setRows(1);
    Command27 = button(Picture7, "Command27", QStringLiteral("关闭"), 9840, 1550, 1095, 375);

    Picture2 = panel(this, "Picture2", 60, 7640, 14800, 600);
    Text22 = textBox(Picture2, "Text22", 1100, 150, 2800);
    Text22->setReadOnly(true);
    captioned(Picture2, QStringLiteral("对应部门"), Text22, 120, "Label2");
    Command5 = button(Picture2, "Command5", QStringLiteral("同意"), 4300, 110, 1300, 375);
    Command4 = button(Picture2, "Command4", QStringLiteral("不同意"), 5700, 110, 1300, 375);
    Command1 = button(Picture2, "Command1", QStringLiteral("退回修改"), 7100, 110, 1300, 375);
    Command6 = button(Picture2, "Command6", QStringLiteral("保存审批意见"), 8500, 110, 1600, 375);
    Command7 = button(Picture2, "Command7", QStringLiteral("他人审批情况"), 10200, 110, 1600, 375);
    Command8 = button(Picture2, "Command8", QStringLiteral("退出"), 13300, 110, 1300, 375);
    // Only TreeView2_NodeClick enables these five, after the circulation has agreed. Command8 is
    // left out so that the window can be closed at any time.
    for (QPushButton* b : {Command1, Command4, Command5, Command6, Command7})
        b->setEnabled(false);
    StatusBar1 = operatorStatusBar(this, "StatusBar1");

    openFile = openWithDesktop;

    on(TreeView2, &KeyedTree::nodeClicked, this, &frm员工合同信息审批::TreeView2_NodeClick);
    on(Command5, &QPushButton::clicked, this, [this] { decide(true); });
    on(Command4, &QPushButton::clicked, this, [this] { decide(false); });
    on(Command1, &QPushButton::clicked, this, &frm员工合同信息审批::Command1_Click);
    on(Command6, &QPushButton::clicked, this, &frm员工合同信息审批::Command6_Click);
    on(Command7, &QPushButton::clicked, this, &frm员工合同信息审批::Command7_Click);
    on(Command27, &QPushButton::clicked, this, [this] { Picture7->hide(); });
    on(Command8, &QPushButton::clicked, this, [this] { unload(); });
    // openFile is looked up through this at each click, not copied into the lambda, so a function
    // put in after construction is the one called.
    on(MSFlexGrid3, &FlexGrid::cellClicked, this,
       [this](int row, int col) { clickAttachmentGrid(MSFlexGrid3, row, col, openFile); });
}

void frm员工合同信息审批::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    // The bottom bar keeps to the bottom; the tree and the opinion panel take the height between.
    const int gap = twipsToPx(60);
    // The y where the button bar starts. With a height of 600 pixels, a status bar of 20, a bar of
    // 40 and a gap of 4, it is 536.
    const int bottom = height() - StatusBar1->height() - Picture2->height() - gap;
    // In a window too low to leave the opinion panel 900 twips the last layout stays; going on
    // could give the panel and its box heights near zero or below.
    if (bottom <= Picture1->y() + twipsToPx(900))
        return;
    Picture2->move(Picture2->x(), bottom);
    TreeView2->resize(TreeView2->width(), bottom - TreeView2->y() - gap);
    Picture1->resize(Picture1->width(), bottom - Picture1->y() - gap);
    // Must follow the resize of Picture1, whose new height it is worked out from.
    Text23->resize(Text23->width(), Picture1->height() - Text23->y() - gap);
}

void frm员工合同信息审批::onLoad()
{
    LoadInbox();
}

// Rebuilds the tree from the database. The root is added even when nothing waits, which also
// brings it back after removeShown has taken it away.
void frm员工合同信息审批::LoadInbox()
{
    TreeView2->clearNodes();
    TreeView2->addNode(QString(), kRootKey, QStringLiteral("待审批员工合同"));
    const LoginContext& l = login();
    for (const ContractInboxRow& r : contractInbox(Db::shared(), l.OperatorDeptCode, l.OperatorPostCode))
        TreeView2->addNode(kRootKey, kContractKeyPrefix + QString::number(r.id),
                           r.number + QLatin1Char(' ') + r.employeeName);
    TreeView2->node(kRootKey)->setExpanded(true);
}

// The ID of the contract on display, or 0 when there is none: a missing property reads as an
// invalid QVariant, which converts to 0.
qint64 frm员工合同信息审批::shownId() const
{
    return Text1[0]->property("tag").toLongLong();
}

void frm员工合同信息审批::clearDisplay()
{
    for (QLineEdit* b : Text1)
        if (b) // Text1_7 is the terms' memo
            b->clear();
    // An invalid QVariant removes the property, so from here on shownId gives 0. A caller that
    // still needs the ID must read it before calling clearDisplay.
    Text1[0]->setProperty("tag", QVariant());
    Text1_7->clear();
    Text22->clear();
    Text23->clear();
    // The trail of the contract shown before must not stay open over the next one.
    Picture7->hide();
    for (QPushButton* b : {Command1, Command4, Command5, Command6, Command7})
        b->setEnabled(false);
    MSFlexGrid3->setRows(0);
}

void frm员工合同信息审批::TreeView2_NodeClick(const QString& key)
{
    // Comes before the test of the key, so a click on the root also empties the display and closes
    // the buttons.
    clearDisplay();
    if (!key.startsWith(kContractKeyPrefix))
        return;
    const qint64 id = key.mid(kContractKeyPrefix.size()).toLongLong();
    const LoginContext& l = login();
    // Both reads are needed: a contract can still exist, and so have a sheet, while its step for
    // this department and post is no longer pending. The inbox is therefore queried again instead
    // of relying on the node clicked.
    const auto sheet = readContractSheet(Db::shared(), id);
    const auto inbox = contractInbox(Db::shared(), l.OperatorDeptCode, l.OperatorPostCode);
    if (!sheet || std::none_of(inbox.begin(), inbox.end(), [id](const auto& r) { return r.id == id; })) {
        // Decided, returned or removed at another desk since the list was read.
        Messages::info(approval::kAlreadyDecided, Messages::programTitle());
        return;
    }
    const ContractRecord& c = sheet->contract;
    // Entry i belongs to Text1[i]. The empty text holds place 7, where there is no box; without it
    // the category would land in the box of the employee's name. The loop runs to Text1.size(), so
    // the list needs an entry for each slot.
    const QString texts[] = {c.number,
                             shownDate(c.start),
                             shownDate(c.end),
                             shownDate(c.probationStart),
                             shownDate(c.probationEnd),
                             shownDate(c.signedOn),
                             c.staffNo,
                             QString(),
                             sheet->employeeName,
                             sheet->category,
                             c.type};
    for (int i = 0; i < int(Text1.size()); ++i)
        if (Text1[i])
            Text1[i]->setText(texts[i]);
    Text1_7->setPlainText(c.terms);
    Text22->setText(sheet->deptName);
    // Set only after the checks above, so the buttons cannot act on a contract that was refused
    // for display.
    Text1[0]->setProperty("tag", id);
    附件列表(id);
    MessageAsker asker;
    // When the circulation says no, the contract stays readable but the five buttons remain
    // disabled, as clearDisplay left them.
    if (approval::ContractCirculation(Db::shared(), loginOperator(), asker).mayApprove(id))
        for (QPushButton* b : {Command1, Command4, Command5, Command6, Command7})
            b->setEnabled(true);
    Text23->setPlainText(keptOpinion(Db::shared(), id, l.OperatorDeptCode, l.OperatorPostCode));
    fillContractTrail(MSFlexGrid1, Db::shared(), id);
}

void frm员工合同信息审批::附件列表(qint64 contractId)
{
    fillAttachmentGrid(MSFlexGrid3, contractAttachmentsOf(Db::shared(), contractId));
}

void frm员工合同信息审批::removeShown()
{
    // The key is built from shownId, so the node has to go before clearDisplay wipes the ID.
    TreeView2->removeNode(kContractKeyPrefix + QString::number(shownId()));
    // With its last contract gone the root goes too; the next LoadInbox adds it again.
    if (TreeView2->contains(kRootKey) && TreeView2->childKeys(kRootKey).isEmpty())
        TreeView2->removeNode(kRootKey);
    clearDisplay();
}

// Common path of the agree and disagree buttons. A decision that went through drops just this
// contract's node, which spares reading the inbox again.
void frm员工合同信息审批::decide(bool agree)
{
    const qint64 id = shownId();
    if (id == 0)
        return;
    MessageAsker asker;
    approval::ContractCirculation circulation(Db::shared(), loginOperator(), asker);
    const QString opinion = Text23->toPlainText();
    const approval::EngineResult r =
        agree ? circulation.approve(id, opinion) : circulation.reject(id, opinion);
    if (r.done()) {
        removeShown();
    } else {
        // Decided meanwhile at another desk: the list is read again.
        clearDisplay();
        LoadInbox();
    }
}

void frm员工合同信息审批::Command1_Click()
{
    const qint64 id = shownId();
    if (id == 0)
        return;
    MessageAsker asker;
    const approval::EngineResult r = approval::ContractCirculation(Db::shared(), loginOperator(), asker)
                                         .returnToSubmitter(id, Text23->toPlainText());
    // The one outcome that leaves the display alone: clearing it would close the contract while
    // the operator still has to type the reason.
    if (r.outcome == approval::Outcome::Refused && r.message == approval::contractFlow().reasonMissing)
        return; // the box stays for the reason
    // Reached by a return that succeeded and by other outcomes alike; reading the list again shows
    // whether the contract still waits here.
    clearDisplay();
    LoadInbox();
}

void frm员工合同信息审批::Command6_Click()
{
    const qint64 id = shownId();
    if (id == 0)
        return;
    // Keeps the text without deciding: the display, the buttons and the tree stay as they are, and
    // the next click on the contract reads the opinion back through keptOpinion.
    MessageAsker asker;
    approval::ContractCirculation(Db::shared(), loginOperator(), asker)
        .saveOpinion(id, Text23->toPlainText());
}

void frm员工合同信息审批::Command7_Click()
{
    if (shownId() == 0)
        return;
    // Filled again although the click on the contract already did so, to take in steps decided
    // since then.
    fillContractTrail(MSFlexGrid1, Db::shared(), shownId());
    // resizeEvent stretches Picture1 but not Picture7, so the current rectangle is taken over each
    // time the trail opens.
    Picture7->setGeometry(Picture1->geometry());
    Picture7->show();
    Picture7->raise();
}

} // namespace q::workflow
