/*
 * Lists the pay sheets of a month in a department tree, shows the chosen one with its note and
 * trail, and passes the operator's decision to the approval engine. A click on a sheet node goes
 * through showSheet, which fills shown_, sheet_ and the trail; decide then takes its step from
 * that trail, so a sheet has to be shown before it can be decided. A batch copies the ticked
 * sheets' keys and works through them in batchTick, one per timer shot, until endBatch clears up.
 * ticking_ keeps ticks set by code from spreading.
 */
#include "payroll/paysheet/PayApprovalWindow.h"

#include "core/LoginContext.h"
#include "organisation/DepartmentTree.h"
#include "payroll/paysheet/PayApprovalParts.h"
#include "payroll/paysheet/PayApprovalRules.h"
#include "payroll/paysheet/PaySheetWindowRules.h"
#include "shell/MDIForm1.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WaitCursor.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidgetItem>

namespace q::payroll {

using namespace paysheet;

namespace {

constexpr int kReviewBarTwips = 650;
// The tree's designed width, and the room between it and the sheet.
constexpr int kTreeTwips = 3900;
// The tree starts at 45 twips, so 45 + 3900 + 105 gives 4050, the left edge the constructor uses
// for the sheet and its panes; layoutWindow adds the same gap to the tree's actual width.
constexpr int kTreeToSheetTwips = 105;
const QString kSheetCaption = QStringLiteral("工资单：");
const QString kNoSheets = QStringLiteral("无所选月份的工资单列表!");
const QString kNotAvailable = QStringLiteral("该功能尚未提供");
// The main window's top menus a batch's comparison disables, in this order.
const QStringList kTopMenus{QStringLiteral("Quillon"),  QStringLiteral("排班管理"),
                            QStringLiteral("考勤管理"), QStringLiteral("工资管理"),
                            QStringLiteral("统计信息"), QStringLiteral("Quillon设置")};

approval::Operator operatorNow()
{
    const LoginContext& l = login();
    return {l.OperatorName, l.OperatorDeptCode, l.OperatorDeptName, l.OperatorPostCode};
}

// Sheet nodes carry G followed by the sheet's number, so mid(1) of such a key is the number: G1024
// stands for sheet 1024. The test holds only while no department key begins with G.
bool isSheetKey(const QString& key)
{
    return key.startsWith(QLatin1Char('G'));
}

// Every node of the tree, in the order they were added.
std::vector<QTreeWidgetItem*> nodesInOrder(const KeyedTree* t)
{
    std::vector<QTreeWidgetItem*> out;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* n) {
        out.push_back(n);
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i));
    };
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        walk(t->topLevelItem(i));
    // The walk yields each parent followed by its branch; sorting by nodeIndex turns that into the
    // order of adding, which is also the order in which a batch takes its sheets.
    std::sort(out.begin(), out.end(),
              [t](QTreeWidgetItem* a, QTreeWidgetItem* b) { return t->nodeIndex(a) < t->nodeIndex(b); });
    return out;
}

} // namespace

frm工资单审批::frm工资单审批() : MdiChild(ids::frm工资单审批)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("工资单审批"));
    setOpensMaximised(true);
    resizeTwips(this, 15360, 10200);

    // ---- the month, the mode and the list command
    Picture1 = panel(this, "Picture1", 0, 0, 15360, 480);
    DTPicker1 = dateBox(Picture1, "DTPicker1", 0, 75, 1500, QStringLiteral("yyyy年MM月"));
    Check2 = checkBox(Picture1, "Check2", QStringLiteral("已审批"), 0, 90);
    Command3 = button(Picture1, "Command3", QStringLiteral("列表"), 0, 60, 1000, 360);
    flow(Picture1, 120, 90, {QStringLiteral("工资单年月"), DTPicker1, Check2, Command3}, 240);

    // ---- the tree of departments and sheets
    Label3 = label(this, QStringLiteral("待审批工资单列表"), 45, 560, 2600, "Label3");
    Check3 = checkBox(this, "Check3", QStringLiteral("全选"), 3000, 540);
    TreeView2 = tree(this, "TreeView2", 45, 900, kTreeTwips, 8300);
    // Long sheet texts scroll sideways rather than being cut.
    showWholeNodeTexts(TreeView2);

    // ---- the sheet
    Label1_0 = label(this, kSheetCaption, 4050, 560, 6000, "Label1_0");
    Check4 = checkBox(this, "Check4", QStringLiteral("隐藏部门岗位列"), 10500, 540);
    Check1 = checkBox(this, "Check1", QStringLiteral("隐藏辅助项目"), 13000, 540);
    // Ticked to agree with setShownItemsOnly(true) below, and disabled until showSheet has put a
    // sheet on the screen.
    Check1->setChecked(true);
    Check1->setEnabled(false);
    MSFlexGrid1 =
        grid(this, "MSFlexGrid1", 4050, 900, 11200, 5300, QStringLiteral("序|部门|岗位|员工编号|姓名"));
    model_ = new PaySheetModel(PaySheetModel::Layout::Review, this);
    model_->setBarColor(MSFlexGrid1->backColorFixed());
    model_->setShownItemsOnly(true);
    MSFlexGrid1->setSourceModel(model_);
    MSFlexGrid1->setMergeCells(FlexMerge::RestrictRows);

    // ---- the note and the opinion
    Picture2 = panel(this, "Picture2", 4050, 6250, 8800, 1500);
    Label1_5 = label(Picture2, QStringLiteral("相关说明"), 30, 30, 0, "Label1_5");
    Text2 = memoBox(Picture2, "Text2", 30, 330, 4300, 1140);
    Text2->setReadOnly(true);
    Label1_1 = label(Picture2, QStringLiteral("审批意见"), 4400, 30, 0, "Label1_1");
    Text1 = memoBox(Picture2, "Text1", 4400, 330, 4300, 1140);
    limitToColumn(Text1, Db::shared(), QStringLiteral("工资单审批"), QStringLiteral("审批意见"));

    // ---- the trail
    Picture3 = panel(this, "Picture3", 4050, 7800, 8800, 1900);
    Label1_4 = label(Picture3, QStringLiteral("工资单审批情况"), 30, 30, 0, "Label1_4");
    // The sixth heading is empty and its column has width 0, so it stays hidden. The five visible
    // widths add up to 11350 twips, more than the 8700 designed for the grid.
    MSFlexGrid2 =
        grid(Picture3, "MSFlexGrid2", 30, 330, 8700, 1540,
             QStringLiteral("<序|<审批人|<日期|<审批意见|审批结果|"), {450, 3000, 2700, 4200, 1000, 0});
    trail_ = payTrailRows(this, true);
    MSFlexGrid2->setSourceModel(trail_);

    // ---- the decisions
    Frame1 = kit::frame(this, "Frame1", QString(), 12950, 6250, 2300, 3450);
    Command4 = button(Frame1, "Command4", QStringLiteral("批量同意"), 300, 300, 1700, 450);
    Command1 = button(Frame1, "Command1", QStringLiteral("同意"), 300, 1050, 1700, 450);
    Command2 = button(Frame1, "Command2", QStringLiteral("不同意"), 300, 1800, 1700, 450);
    Command5 = button(Frame1, "Command5", QStringLiteral("退出"), 300, 2550, 1700, 450);
    // An empty tag means that the coming batch still has to offer the comparison; Command4_Click
    // tests it.
    Command4->setProperty("tag", QString());
    for (QPushButton* b : {Command1, Command2, Command4})
        b->setEnabled(false);

    // One sheet of a batch per tick.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Fires once per start: batchTick starts it again after finishing a sheet, so a slow sheet or
    // an open question cannot make ticks pile up.
    Timer1->setSingleShot(true);
    Timer1->setInterval(approval::kBatchPauseMs);

    StatusBar1 = operatorStatusBar(this);

    on(Command3, &QPushButton::clicked, this, &frm工资单审批::Command3_Click);
    on(TreeView2, &KeyedTree::nodeClicked, this, &frm工资单审批::TreeView2_NodeClick);
    on(TreeView2, &QTreeWidget::itemChanged, this,
       [this](QTreeWidgetItem* item, int) { TreeView2_NodeCheck(item); });
    // A department opened shows its sheets' texts: the tree widens to them.
    on(TreeView2, &QTreeWidget::itemExpanded, this, [this] { layoutWindow(); });
    on(Check1, &QCheckBox::clicked, this, &frm工资单审批::工资单列表);
    on(Check3, &QCheckBox::clicked, this, &frm工资单审批::Check3_Click);
    on(Check4, &QCheckBox::clicked, this, &frm工资单审批::Check4_Click);
    on(Command1, &QPushButton::clicked, this, &frm工资单审批::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm工资单审批::Command2_Click);
    on(Command4, &QPushButton::clicked, this, &frm工资单审批::Command4_Click);
    on(Command5, &QPushButton::clicked, this, [this] { unload(); });
    on(Timer1, &QTimer::timeout, this, &frm工资单审批::batchTick);
}

frm工资单审批::~frm工资单审批() = default;

void frm工资单审批::onLoad()
{
    // Nothing is listed until 列表 is pressed.
    DTPicker1->setDate(QDate::currentDate());
    model_->setNames(departmentNames(Db::shared()), postNames(Db::shared()));
}

void frm工资单审批::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutWindow();
}

void frm工资单审批::layoutWindow()
{
    const int bar = StatusBar1 ? StatusBar1->height() : 0;
    const int w = width(), h = height() - bar;
    const int gap = twipsToPx(60);
    Picture1->resize(w, Picture1->height());
    // The tree as wide as its widest node (a sheet's text beneath its department), from its
    // designed width up to a third of the window; the sheet and its panes take the rest.
    const int designed = twipsToPx(kTreeTwips);
    TreeView2->resizeColumnToContents(0);
    const int needed =
        TreeView2->columnWidth(0) + 2 * TreeView2->frameWidth() +
        (TreeView2->verticalScrollBar()->isVisible() ? TreeView2->verticalScrollBar()->width() : 0);
    // With a designed width of 260 pixels and a window of 1200, a tree needing 330 gets 330 and
    // one needing 500 gets 400. In a window of 600 a third is only 200; the inner max then raises
    // the upper bound to 260, since std::clamp is undefined when its bounds are crossed.
    const int treeWidth = std::clamp(needed, designed, std::max(designed, w / 3));
    TreeView2->resize(treeWidth, std::max(60, h - TreeView2->y() - gap));
    Check3->move(TreeView2->x() + treeWidth - Check3->width(), Check3->y());
    const int left = TreeView2->x() + treeWidth + twipsToPx(kTreeToSheetTwips);
    Label1_0->move(left, Label1_0->y());
    MSFlexGrid1->move(left, MSFlexGrid1->y());
    Check1->move(w - Check1->width() - gap, Check1->y());
    Check4->move(std::max(Label1_0->x(), Check1->x() - Check4->width() - 3 * gap), Check4->y());
    // The half gaps above each of the two panes add up to the one gap counted here; the further
    // gap taken off in gridHeight is the margin at the bottom.
    const int lower = Picture2->height() + Picture3->height() + gap;
    const int gridHeight = std::max(60, h - MSFlexGrid1->y() - lower - gap);
    MSFlexGrid1->resize(std::max(100, w - left - gap), gridHeight);
    const int top = MSFlexGrid1->y() + gridHeight + gap / 2;
    const int paneWidth = std::max(200, w - left - Frame1->width() - 2 * gap);
    Picture2->setGeometry(left, top, paneWidth, Picture2->height());
    Picture3->setGeometry(left, top + Picture2->height() + gap / 2, paneWidth, Picture3->height());
    Frame1->move(left + paneWidth + gap, top);
    // The note on the left half, the opinion on the right.
    const int half = paneWidth / 2;
    Text2->resize(std::max(100, half - Text2->x() - gap), Text2->height());
    Label1_1->move(half, Label1_1->y());
    Text1->setGeometry(half, Text1->y(), std::max(100, paneWidth - half - gap), Text1->height());
    MSFlexGrid2->resize(std::max(100, paneWidth - MSFlexGrid2->x() - gap), MSFlexGrid2->height());
}

// ---------------------------------------------------------------- the tree

void frm工资单审批::Command3_Click()
{
    // Also run at the end of a finished batch. Frame1 is enabled before listSheets, which may
    // disable it again for decided sheets. The two single decisions stay disabled until a sheet
    // with rows is shown.
    Frame1->setEnabled(true);
    Command4->setEnabled(true);
    Command5->setEnabled(true);
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    if (!listSheets())
        Messages::info(kNoSheets, approval::kBatchTitle);
}

// Departments are loaded before the sheets, because each sheet looks for a department node to hang
// under. If no sheet is added, the departments are cleared away again.
bool frm工资单审批::listSheets()
{
    WaitCursor wait;
    const QScopedValueRollback<bool> quiet(ticking_, true); // the nodes are born unticked
    TreeView2->clearNodes();
    const bool decided = Check2->isChecked();
    Label3->setText(decided ? QStringLiteral("已审批的工资单列表") : QStringLiteral("待审批的工资单列表"));
    // Decided sheets are only looked at.
    Frame1->setEnabled(!decided);
    Db& db = Db::shared();
    organisation::LoadDepartmentTree(*TreeView2, departments_, {.order = organisation::DepartmentOrder::NameLengthThenName}, db);
    bool hasSheets = false;
    const LoginContext& l = login();
    for (const ApprovalListedSheet& s :
         payApprovalSheets(db, l.OperatorDeptCode, l.OperatorPostCode,
                           DTPicker1->date().toString(QStringLiteral("yyyyMM")), decided)) {
        // Under its type's department, else under the approver's own: never left out.
        QString parent;
        // The first of the sheet's places that has a node in the tree wins; with none, parent
        // stays empty.
        for (const QString& dept : s.placesInTree())
            if (TreeView2->contains(organisation::departmentNodeKey(dept))) {
                parent = organisation::departmentNodeKey(dept);
                break;
            }
        QTreeWidgetItem* n = TreeView2->addNode(parent, QStringLiteral("G") + s.number, s.nodeText());
        if (!n)
            continue;
        TreeView2->setTag(n, s.nodeTag());
        hasSheets = true;
    }
    if (hasSheets) {
        // A QTreeWidget item shows a check box only once it has a check state, so each node,
        // departments included, is given one here. ticking_ is still set, so these changes are not
        // passed on to children.
        for (QTreeWidgetItem* n : nodesInOrder(TreeView2))
            n->setCheckState(0, Qt::Unchecked);
        clearSheetGrid();
    } else {
        TreeView2->clearNodes();
    }
    layoutWindow(); // the tree takes the width its texts need
    return hasSheets;
}

void frm工资单审批::TreeView2_NodeClick(const QString& key)
{
    // The tree is disabled during a batch too; this keeps a click that still arrives from
    // replacing the sheet the batch is on.
    if (batch_)
        return;
    WaitCursor wait;
    // A department node leaves the sheet shown and its note as they are: its key is the tree's
    // own, nothing to show an approver.
    if (!isSheetKey(key))
        return;
    showSheet(key);
}

void frm工资单审批::TreeView2_NodeCheck(QTreeWidgetItem* item)
{
    if (ticking_ || item->childCount() == 0)
        return;
    // The node's own children follow its tick; theirs stay as they are.
    const QScopedValueRollback<bool> quiet(ticking_, true);
    tickDescendants(item, TickReach::Children);
}

void frm工资单审批::Check3_Click()
{
    const QScopedValueRollback<bool> quiet(ticking_, true);
    const bool all = Check3->isChecked();
    // Ticking takes the sheets alone; unticking takes the departments too, since those can have
    // been ticked by hand.
    for (QTreeWidgetItem* n : nodesInOrder(TreeView2))
        if (!all || isSheetKey(TreeView2->keyOf(n)))
            n->setCheckState(0, all ? Qt::Checked : Qt::Unchecked);
}

void frm工资单审批::Check4_Click()
{
    // Columns 1 and 2 are 部门 and 岗位, and a width of 0 hides them. The test on cols covers a grid
    // with fewer columns.
    for (int c : {1, 2})
        if (c < MSFlexGrid1->cols())
            MSFlexGrid1->setColWidth(c, Check4->isChecked() ? 0 : 2500);
}

// ---------------------------------------------------------------- the sheet shown

void frm工资单审批::showSheet(const QString& key)
{
    const QString number = key.mid(1);
    // Read before anything is changed: if the read throws, the sheet shown earlier keeps its
    // number and rows.
    std::optional<StoredPaySheet> stored = readStoredPaySheet(Db::shared(), number);
    shown_ = number;
    // Set before 工资单列表 draws from it. A number that is not found gives an empty sheet and so no
    // decision buttons. Only the sheet is moved out of stored; its remark is still read below.
    sheet_ = stored ? std::move(stored->sheet) : PaySheet{};
    Text2->setPlainText(stored ? stored->remark : QString());
    工资单列表();
    showTrail(number);
    if (QTreeWidgetItem* n = TreeView2->node(key))
        Label1_0->setText(kSheetCaption + n->text(0));
    Check1->setEnabled(true);
}

void frm工资单审批::工资单列表()
{
    // Works from sheet_ without reading the database, so a click on Check1 can call it to redraw
    // the same sheet.
    model_->setShownItemsOnly(Check1->isChecked());
    std::vector<int> all;
    for (int m = 0; m < sheet_.size(); ++m)
        all.push_back(m);
    model_->show(&sheet_, all, Drawing::Loaded, 0);
    dressPaySheetGrid(MSFlexGrid1, model_, {Check4->isChecked(), 300, kReviewBarTwips});
    // A sheet without rows is not decided here.
    const bool rows = !sheet_.members.empty();
    // In the list of decided sheets Frame1 is disabled, and with it the buttons inside, so
    // enabling them here does not open a decision.
    Command1->setEnabled(rows);
    Command2->setEnabled(rows);
}

void frm工资单审批::showTrail(const QString& number)
{
    // Steps whose department or post is gone are not listed here.
    trail_->reset(number.isEmpty()
                      ? std::vector<approval::TrailRow>{}
                      : approval::ShowApprovalTrail(Db::shared(), paySheetApprovalFlow(), number));
}

void frm工资单审批::clearSheetGrid()
{
    sheet_ = PaySheet{};
    shown_.clear();
    model_->show(nullptr, {}, Drawing::Loaded, 0);
    dressPaySheetGrid(MSFlexGrid1, model_, {false, 300, kReviewBarTwips});
    for (int c = 0; c < 5; ++c)
        MSFlexGrid1->setTextMatrix(0, c, model_->headings().value(c));
}

// ---------------------------------------------------------------- deciding

std::optional<approval::StepRef> frm工资单审批::pendingStep() const
{
    // The last step of the trail shown; the engine decides it only while it is still open and
    // addressed to the operator.
    if (shown_.isEmpty() || trail_->size() == 0)
        return std::nullopt;
    // Relies on the test above, since back() of an empty list is undefined. The step is paired
    // with shown_, so the trail and the number have to belong to the same sheet.
    return approval::StepRef{trail_->rows().back().stepId, shown_};
}

void frm工资单审批::Command1_Click()
{
    decide(true);
}

void frm工资单审批::Command2_Click()
{
    decide(false);
}

void frm工资单审批::decide(bool agree)
{
    // There are three ways out: a decision made clears the sheet away, a refusal reads the trail
    // again, and otherwise the screen stays as it is, typed opinion included.
    const std::optional<approval::StepRef> step = pendingStep();
    if (!step)
        return;
    MessagesAsker asker;
    approval::ApprovalStepEngine engine(Db::shared(), paySheetApprovalFlow(), operatorNow(), asker);
    // The opinion as typed; an empty one is stored as Null on agreeing.
    const QString opinion = Text1->toPlainText();
    const approval::EngineResult r =
        agree ? engine.approveAndRoute(*step, opinion) : engine.rejectAtStep(*step, opinion);
    if (r.done())
        return afterDecision();
    if (r.outcome == approval::Outcome::Refused)
        showTrail(shown_); // what happened meanwhile
}

void frm工资单审批::afterDecision()
{
    trail_->reset({});
    // shown_ names the node to remove, so this has to come before clearSheetGrid empties it.
    TreeView2->removeNode(QStringLiteral("G") + shown_);
    Text1->clear();
    Text2->clear();
    clearSheetGrid();
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    Check1->setEnabled(false);
}

// ---------------------------------------------------------------- the batch

void frm工资单审批::Command4_Click()
{
    // An empty tag brings the question about the comparison; yes opens it and ends here. No sets
    // the same tag as a return from the comparison, so the batch question follows at once.
    // Declining that one empties the tag again.
    if (Command4->property("tag").toString().isEmpty()) {
        if (Messages::ask(approval::kBatchCompareQuestion, {}, MsgIcon::Question))
            return openComparison();
        Command4->setProperty("tag", kBatchCalledBack);
    }
    if (!Messages::ask(approval::kBatchQuestion)) {
        Command4->setProperty("tag", QString());
        return;
    }
    std::vector<QVariant> keys;
    batchNodes_.clear();
    batchRefused_.clear();
    for (QTreeWidgetItem* n : nodesInOrder(TreeView2)) {
        const QString key = TreeView2->keyOf(n);
        if (isSheetKey(key) && n->checkState(0) == Qt::Checked) {
            // keys and batchNodes_ grow together: entry i of both is the same sheet, once as a
            // bare number and once with its G. batchTick relies on this when it uses done() as an
            // index.
            keys.push_back(key.mid(1));
            batchNodes_ << key;
        }
    }
    // These live in members because the batch goes on after this function has returned. Each is
    // handed to the next, so endBatch releases them in the reverse order.
    batchAsker_ = std::make_unique<MessagesAsker>();
    batchEngine_ = std::make_unique<approval::ApprovalStepEngine>(Db::shared(), paySheetApprovalFlow(),
                                                                  operatorNow(), *batchAsker_);
    batch_ = std::make_unique<approval::BatchApproval>(*batchEngine_, std::move(keys));
    // Nothing else is chosen or decided while the batch runs.
    for (QWidget* c :
         std::initializer_list<QWidget*>{TreeView2, Picture1, Check3, Command1, Command2, Command4})
        c->setEnabled(false);
    batchTick();
}

void frm工资单审批::batchTick()
{
    // A timer shot that arrives after the batch has ended finds no batch_ and does nothing.
    if (!batch_)
        return;
    if (batch_->atEnd())
        return endBatch(true);
    // A failing sheet ends the batch: those before it stay decided, the rest untouched.
    struct EndOnFailure
    {
        frm工资单审批* w;
        bool armed = true;
        // Runs with armed still true when an exception leaves batchTick. An exception escaping
        // from here would end the program, and endBatch(false) returns before its message and the
        // new listing.
        ~EndOnFailure()
        {
            if (armed)
                w->endBatch(false);
        }
    } failure{this};
    const QString number = batchNodes_.at(batch_->done()).mid(1);
    showSheet(batchNodes_.at(batch_->done()));
    Text1->setPlainText(approval::kBatchOpinion);
    // A sheet that is not approved is noted with its reason and the batch goes on to the next; an
    // empty message becomes 审批已取消.
    if (const approval::EngineResult r = batch_->approveNext(); !r.done())
        batchRefused_ << number + QStringLiteral("：") +
                             (r.message.isEmpty() ? QStringLiteral("审批已取消") : r.message);
    // showSheet may have enabled 同意 and 不同意 again. With the trail empty, pendingStep returns
    // nothing, so pressing them between two ticks has no effect.
    trail_->reset({});
    Text1->clear();
    Text2->clear();
    failure.armed = false;
    // Started last, after disarming, so that a sheet that failed does not bring another tick.
    Timer1->start();
}

// Two refused sheets give the finished text, a line with the count 2 and then one line for each.
// arg works on the middle literal alone, so a percent sign in the finished text or in a reason is
// left as it is.
QString batchEndMessage(const QString& finished, const QStringList& refused)
{
    if (refused.isEmpty())
        return finished;
    return finished + QStringLiteral("\n以下%1张工资单没有审批同意：\n").arg(refused.size()) +
           refused.join(QLatin1Char('\n'));
}

void frm工资单审批::endBatch(bool finished)
{
    Timer1->stop();
    // Built while batch_ still exists, since its finishedMessage is needed and the reset follows.
    const QString message = batchEndMessage(batch_ ? batch_->finishedMessage() : QString(), batchRefused_);
    batch_.reset();
    batchEngine_.reset();
    batchAsker_.reset();
    for (QWidget* c : std::initializer_list<QWidget*>{TreeView2, Picture1, Check3, Command4})
        c->setEnabled(true);
    Command4->setProperty("tag", QString());
    Frame1->setEnabled(true);
    trail_->reset({});
    clearSheetGrid();
    Check1->setEnabled(false);
    Label1_0->setText(kSheetCaption);
    // A batch ended by a failure stops here, without message or new list; the tree keeps its nodes
    // and ticks.
    if (!finished)
        return;
    Messages::info(message, approval::kBatchTitle);
    // Sheets no longer waiting at this post drop out.
    Command3_Click();
}

void frm工资单审批::openComparison()
{
    WindowRegistry& registry = WindowRegistry::instance();
    // An open comparison is closed before the menus are disabled, because its own unloaded handler
    // gives the menu rights back.
    if (MdiChild* open = registry.find(ids::frm工资福利变动比较))
        open->unload();
    MdiChild* w = registry.create(ids::frm工资福利变动比较);
    if (!w)
        return Messages::info(kNotAvailable);
    if (shell::MDIForm1* main = shell::MainWindow()) {
        for (const QString& name : kTopMenus)
            if (QAction* a = main->menuControl(name))
                shell::MDIForm1::setMenuEnabled(a, false);
        // The rights come back however the comparison is left, not only by its 退出.
        connect(
            w, &MdiChild::unloaded, main, [main] { main->权限设置(); }, Qt::SingleShotConnection);
    }
    // The tag is in place before ensureLoaded, so the window can already see it while it loads.
    w->setTag(kBatchCalling);
    w->ensureLoaded();
    registry.show(ids::frm工资福利变动比较);
}

} // namespace q::payroll
