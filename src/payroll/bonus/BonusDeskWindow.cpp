/*
 * Shows an approver the bonus sheets waiting at the login's department and post and lets them
 * agree, reject or return one. Loading fills a tree with sheets grouped by department, and
 * clicking a sheet reads its header into `shown_` and its steps into `trail_`. The buttons act on
 * those two members, not on the tree's selection, and send the decision through
 * BonusApproval::current(). A refusal is shown and leaves everything in place, while success takes
 * the sheet out of the tree and empties the panel. Clearing always comes before a new sheet is
 * read, so a failed read leaves no earlier sheet to act on.
 */
#include "payroll/bonus/BonusDeskWindow.h"

#include "core/LoginContext.h"
#include "payroll/bonus/BonusListWindow.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowIds.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace q::payroll {

namespace {

// Background of the last trail row, the step that a decision from this window is aimed at.
const QColor kPendingColor(17, 192, 128);

// The prefix keeps the two kinds of node apart in one key space: department "12" becomes "B12" and
// a sheet numbered "12" becomes "J12". The click handler relies on it to tell them apart.
QString deptKey(const QString& code)
{
    return QStringLiteral("B") + code;
}

// The prefix is exactly one character, which the click handler strips to get the sheet number
// back.
QString sheetKey(const QString& number)
{
    return QStringLiteral("J") + number;
}

} // namespace

// Builds the controls at fixed positions in twips and connects them. No data is read here; the
// tree is filled in onLoad().
frm奖金及补贴单审批::frm奖金及补贴单审批() : MdiChild(ids::frm奖金及补贴单审批)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("奖金及补贴单审批"));
    setFailureTitle(this, Messages::programTitle());
    setOpensMaximised(true);
    resizeTwips(this, 17400, 10200);

    TreeView1 = tree(this, "TreeView1", 60, 60, 5200, 9600);
    Frame2 = kit::frame(this, "Frame2", QString(), 5340, 0, 12000, 4300);
    // Puts a text box into the header frame together with its caption. `labelLeft` places the
    // caption and `left` the box, both on the row given by `top`.
    const auto box = [&](const char* name, const QString& caption, int labelLeft, int left, int top,
                         int width) {
        QLineEdit* b = textBox(Frame2, name, left, top, width);
        captioned(Frame2, caption, b, labelLeft);
        return b;
    };
    Text1 = box("Text1", QStringLiteral("编号"), 120, 1500, 300, 3000);
    Text1->setReadOnly(true);
    label(Frame2, QStringLiteral("费用性质："), 5000, 320, 0, "Label_kindCaption");
    LabelKind = label(Frame2, QStringLiteral("预算情况："), 6300, 320, 2800, "Label_kind");
    Text2 = box("Text2", QStringLiteral("标题"), 120, 1500, 700, 10300);
    Text3 = box("Text3", QStringLiteral("奖金及补贴项目"), 120, 1500, 1100, 4500);
    Text4 = box("Text4", QStringLiteral("预算部门"), 6400, 7600, 1100, 4200);
    Text4->setEnabled(false);
    Text5 = box("Text5", QStringLiteral("预算科目"), 120, 1500, 1500, 4500);
    Text12 = box("Text12", QStringLiteral("额度"), 6400, 7600, 1500, 1500);
    Text13 = box("Text13", QStringLiteral("基数"), 9400, 10300, 1500, 1500);
    Text8 = memoBox(Frame2, "Text8", 1500, 1900, 10300, 1400);
    Text8->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    label(Frame2, QStringLiteral("说明"), 120, 1900, 0, "Label_remark");
    Text6 = box("Text6", QStringLiteral("总金额"), 120, 1500, 3450, 1500);
    Text7 = box("Text7", QStringLiteral("总人数"), 3200, 4000, 3450, 900);
    Text9 = box("Text9", QStringLiteral("制单日期"), 5100, 6300, 3450, 1700);
    Text9->setReadOnly(true);
    Text10 = box("Text10", QStringLiteral("制单人"), 8300, 9300, 3450, 2500);
    Text10->setReadOnly(true);

    Frame1 = kit::frame(this, "Frame1", QString(), 5340, 4360, 12000, 5300);
    label(Frame1, QStringLiteral("审批意见或退回原由"), 120, 240, 0, "Label_opinion");
    Text11 = memoBox(Frame1, "Text11", 120, 560, 10100, 1500);
    Text11->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LabelTrail = label(Frame1, QStringLiteral("工资单审批情况"), 120, 2140, 0, "Label_trail");
    MSFlexGrid2 = grid(
        Frame1, "MSFlexGrid2", 120, 2440, 10100, 2700,
        QStringLiteral("<序|<审批人                             |<日期         |<审批意见                   "
                       "         |审批结果|"));
    MSFlexGrid2->setColWidth(5, 0);
    // One row is the heading alone, which is the grid's empty state throughout this window.
    MSFlexGrid2->setRows(1);
    Command4 = button(Frame1, "Command4", QStringLiteral("查看清单"), 10400, 560, 1450, 390);
    Command1 = button(Frame1, "Command1", QStringLiteral("同意"), 10400, 1060, 1450, 390);
    Command2 = button(Frame1, "Command2", QStringLiteral("不同意"), 10400, 1560, 1450, 390);
    Command3 = button(Frame1, "Command3", QStringLiteral("退回"), 10400, 2060, 1450, 390);
    Command5 = button(Frame1, "Command5", QStringLiteral("退出"), 10400, 4700, 1450, 390);
    // Nothing can be decided or listed until a sheet's header has been read. Command5 is left out
    // because closing the window needs no sheet.
    for (QPushButton* b : {Command1, Command2, Command3, Command4})
        b->setEnabled(false);
    StatusBar1 = operatorStatusBar(this, "StatusBar1");

    on(TreeView1, &KeyedTree::nodeClicked, this, &frm奖金及补贴单审批::TreeView1_NodeClick);
    on(Command1, &QPushButton::clicked, this, &frm奖金及补贴单审批::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm奖金及补贴单审批::Command2_Click);
    on(Command3, &QPushButton::clicked, this, &frm奖金及补贴单审批::Command3_Click);
    on(Command4, &QPushButton::clicked, this, &frm奖金及补贴单审批::Command4_Click);
    on(Command5, &QPushButton::clicked, this, [this] { unload(); });
}

// Frame2 is placed first because the decision panel takes its x and the tree takes its width from
// it. The trail is placed last, since it depends on the new height of Frame1.
void frm奖金及补贴单审批::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    // The header and the decision panel keep to the right edge; the tree and the trail take the
    // height. A window too small for a step leaves that step out.
    const int gap = twipsToPx(45);
    const int inner = height() - StatusBar1->height();
    // The frame follows the right edge until the window gets narrow; the lower bound then stops it
    // just right of the tree's left edge, so the tree's width shrinks but not below one pixel.
    Frame2->move(std::max(TreeView1->x() + gap, width() - Frame2->width() - twipsToPx(60)), Frame2->y());
    // The panel is resized only if its new height exceeds half the trail grid's, otherwise it
    // keeps both its old position and height.
    if (const int h = inner - Frame1->y() - gap; h > MSFlexGrid2->height() / 2)
        Frame1->setGeometry(Frame2->x(), Frame1->y(), Frame1->width(), h);
    if (const int h = inner - TreeView1->y() - gap; h > 0)
        TreeView1->resize(std::max(1, Frame2->x() - TreeView1->x() - gap), h);
    // The grid keeps its height and sits at the panel's bottom, and the opinion box absorbs the
    // change. With a panel 353 pixels high, a grid of 180 and a gap of 3, the grid's top is 170.
    // If that would not clear the opinion box's top by more than the label's height, all three
    // stay put.
    if (const int top = Frame1->height() - MSFlexGrid2->height() - gap;
        top > LabelTrail->height() + Text11->y()) {
        MSFlexGrid2->move(MSFlexGrid2->x(), top);
        LabelTrail->move(LabelTrail->x(), top - std::max(twipsToPx(240), LabelTrail->height() + 2));
        // Uses the label's new position, so the label must be moved before this. The minimum keeps
        // the box usable when little room is left.
        Text11->resize(Text11->width(),
                       std::max(twipsToPx(300), LabelTrail->y() - Text11->y() - twipsToPx(60)));
    }
}

// Rebuilds the tree from the login's inbox. A department node is added when the code differs from
// the previous row's, which works only because the rows arrive sorted by department: codes 01, 01,
// 02 give two parents, whereas 01, 02, 01 would add the key for 01 twice.
void frm奖金及补贴单审批::onLoad()
{
    TreeView1->clearNodes();
    QString last;
    for (const BonusInboxRow& r :
         bonusInbox(Db::shared(), login().OperatorDeptCode, login().OperatorPostCode)) {
        if (r.deptCode != last) {
            TreeView1->addNode(QString(), deptKey(r.deptCode), r.deptCode + QLatin1Char(' ') + r.deptName);
            last = r.deptCode;
        }
        // The parent key must already be in the tree, which the block above ensures.
        TreeView1->addNode(deptKey(r.deptCode), sheetKey(r.sheetNumber),
                           r.sheetNumber + QStringLiteral(" 《") + r.title + QStringLiteral("》"));
    }
    if (TreeView1->topLevelItemCount() > 0)
        TreeView1->topLevelItem(0)->setExpanded(true);
}

// Resets the controls and the state behind them together. Dropping `shown_` matters most, because
// the handlers test it before they act, and disabling the buttons matches that state.
void frm奖金及补贴单审批::清空输入框()
{
    for (QLineEdit* b : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text9, Text10})
        b->clear();
    Text8->clear();
    Text11->clear();
    MSFlexGrid2->setRows(1);
    trail_.clear();
    shown_.reset();
    for (QPushButton* b : {Command1, Command2, Command3, Command4})
        b->setEnabled(false);
}

// A click on a department only empties the panel. For a sheet the header is read before the trail,
// both from the database and not from the tree's text.
void frm奖金及补贴单审批::TreeView1_NodeClick(const QString& key)
{
    清空输入框();
    if (key.startsWith(QLatin1Char('B')))
        return;
    const QString number = key.mid(1);
    ShowSheetHeader(number);
    审批情况列表(number);
}

void frm奖金及补贴单审批::ShowSheetHeader(const QString& number)
{
    shown_ = readBonusDeskHeader(Db::shared(), number);
    // A sheet deleted since the tree was filled ends here, with the fields empty and the buttons
    // still disabled.
    if (!shown_)
        return;
    Text1->setText(shown_->number);
    Text2->setText(shown_->title);
    Text8->setPlainText(shown_->remark);
    Text9->setText(shown_->date);
    Text10->setText(shown_->maker);
    Text6->setText(shown_->total.toString());
    Text7->setText(QString::number(shown_->people));
    Text12->setText(shown_->quota.toString());
    Text13->setText(shown_->base.toString());
    Text3->setText(shown_->itemText);
    Text5->setText(shown_->accountText);
    LabelKind->setText(shown_->kindCaption);
    Text4->setText(shown_->budgetDeptName);
    for (QPushButton* b : {Command1, Command2, Command3, Command4})
        b->setEnabled(true);
}

// Keeps the steps in `trail_` for pendingStep() as well as showing them. Asking as of today makes
// an undecided step name the present holder of its post.
void frm奖金及补贴单审批::审批情况列表(const QString& number)
{
    trail_ = bonusTrail(Db::shared(), number, QDate::currentDate());
    MSFlexGrid2->setRows(1);
    for (const BonusTrailStep& s : trail_) {
        // Row 0 is the heading, so the row count before growing is the index of the new row: the
        // first step goes to row 1, which is also the number shown for it, whatever number the
        // step has in the flow.
        const int r = MSFlexGrid2->rows();
        MSFlexGrid2->setRows(r + 1);
        MSFlexGrid2->setTextMatrix(r, 0, QString::number(r));
        MSFlexGrid2->setTextMatrix(
            r, 1, s.deptName + QLatin1Char(' ') + s.postName + QLatin1Char(' ') + s.approver);
        // A step without a decision date keeps these three cells blank, and a return is not
        // written here, so a returned step looks undecided in this grid.
        if (s.decidedOn.isValid()) {
            MSFlexGrid2->setTextMatrix(r, 2, s.decidedOn.toString(QStringLiteral("yyyy-MM-dd")));
            MSFlexGrid2->setTextMatrix(r, 3, s.opinion);
            MSFlexGrid2->setTextMatrix(r, 4, s.resultText(false));
        }
        MSFlexGrid2->setRowData(r, s.id);
    }
    const int last = MSFlexGrid2->rows() - 1;
    // With no steps the heading is the last row, and it must not be coloured.
    if (last > 0)
        for (int c = 0; c < MSFlexGrid2->cols(); ++c)
            MSFlexGrid2->setCellBackColor(last, c, kPendingColor);
}

// Relies on bonusTrail() sorting by step number, so the last entry is the newest. Zero stands for
// a sheet without steps.
qint64 frm奖金及补贴单审批::pendingStep() const
{
    // The pending step is the sheet's newest; the engine checks inside its transaction that it
    // is still pending.
    return trail_.empty() ? 0 : trail_.back().id;
}

// Called after a decision succeeded, while `shown_` still holds the sheet. The key is built and
// the nodes are removed before the panel is cleared, because clearing resets `shown_`.
void frm奖金及补贴单审批::removeDecided()
{
    const QString key = sheetKey(shown_->number);
    // The parent has to be asked for while the node still exists. A department goes too once its
    // last sheet is gone, so no empty group remains.
    const QString parent = TreeView1->parentKey(key);
    TreeView1->removeNode(key);
    if (!parent.isEmpty() && TreeView1->childKeys(parent).isEmpty())
        TreeView1->removeNode(parent);
    清空输入框();
}

// Agreement needs no typed opinion: an empty box is recorded as "同意". The test is for truly empty
// text, so blanks alone are passed on as they were typed.
void frm奖金及补贴单审批::Command1_Click()
{
    if (!shown_ || !Messages::ask(QStringLiteral("确认同意") + shown_->number + QStringLiteral("号表单吗？"),
                                  Messages::programTitle()))
        return;
    const QString typed = Text11->toPlainText();
    const QString refused = BonusApproval::current().agree(
        Db::shared(), shown_->number, pendingStep(), login().OperatorName,
        typed.isEmpty() ? QStringLiteral("同意") : typed, QDate::currentDate());
    // The tree, the panel and the typed opinion survive a refusal, so the user can read the reason
    // and try again.
    if (!refused.isEmpty())
        return Messages::info(refused, Messages::programTitle());
    removeDecided();
}

// Unlike agreement, rejection requires an opinion. It is checked after the confirmation, and a box
// holding only blanks counts as empty, but the text handed over is the untrimmed one.
void frm奖金及补贴单审批::Command2_Click()
{
    if (!shown_ || !Messages::ask(QStringLiteral("确认不同意这个单子？"), Messages::programTitle()))
        return;
    if (Text11->toPlainText().trimmed().isEmpty())
        return Messages::info(QStringLiteral("请输入您的审批意见"), Messages::programTitle());
    const QString refused =
        BonusApproval::current().reject(Db::shared(), shown_->number, pendingStep(), login().OperatorName,
                                        Text11->toPlainText(), QDate::currentDate());
    if (!refused.isEmpty())
        return Messages::info(refused, Messages::programTitle());
    removeDecided();
}

// The reason is checked before the confirmation is asked, and the focus goes to the box so it can
// be typed at once. No approver name is passed, since the engine takes the operator from the
// login.
void frm奖金及补贴单审批::Command3_Click()
{
    if (!shown_)
        return;
    if (Text11->toPlainText().trimmed().isEmpty()) {
        Messages::info(QStringLiteral("请输入退回原由"), Messages::programTitle());
        Text11->setFocus();
        return;
    }
    if (!Messages::ask(QStringLiteral("确认要把 ") + shown_->number + QStringLiteral(" 退回处理？"),
                       Messages::programTitle()))
        return;
    const QString refused = BonusApproval::current().returnToMaker(
        Db::shared(), shown_->number, pendingStep(), Text11->toPlainText(), QDate::currentDate());
    if (!refused.isEmpty())
        return Messages::info(refused, Messages::programTitle());
    removeDecided();
}

// Opens the sheet's list from the header already read, without another query. It changes no
// approval state, so the sheet stays selected and can still be decided afterwards.
void frm奖金及补贴单审批::Command4_Click()
{
    if (!shown_)
        return;
    BonusListOpening o;
    o.sheetNumber = shown_->number;
    o.title = shown_->title;
    o.mode = QStringLiteral("审批");
    // Carries over whether the sheet is paid by base, taken from the header as it was when the
    // sheet was clicked.
    o.byBase = shown_->byBase;
    OpenBonusList(o, this);
}

} // namespace q::payroll
