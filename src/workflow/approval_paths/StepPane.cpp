/*
 * Runs the step pane that a path window embeds: a grid of approval steps with controls to add,
 * change, delete and reorder them, for the path last given to showPath. Selecting a row stores its
 * stamp in shown_ and fills the boxes; change, delete and move pass that stamp to the rules, and
 * after a success the steps are listed again. The department tree is filled separately by
 * loadTree. pathListGrid and selectGridRow also serve PersonnelPathWindow.
 */
#include "workflow/approval_paths/StepPane.h"

#include "organisation/DepartmentTree.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/GridModel.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "workflow/approval_paths/DeparturePathRules.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace q::workflow {

void pathListGrid(FlexGrid* g)
{
    g->setSelectionModeFlex(FlexSelection::ByRow);
    for (int c = 0; c < g->cols(); ++c)
        g->setFixedAlignment(c, flexAlignCenterCenter);
    // Width 0 hides the last column, the empty one that comes from the trailing bar in the grid
    // formats. The code that loads rows sets it again after each reset.
    g->setColWidth(g->cols() - 1, 0);
}

void lockCodeBox(QLineEdit* box, bool locked)
{
    box->setReadOnly(locked);
    QFont f = box->font();
    f.setBold(locked);
    box->setFont(f);
}

// r is a row of the source model, which gridRow translates to a grid row; on a negative result the
// selection is left alone. The selected block runs from column 0 to the last.
void selectGridRow(FlexGrid* g, int r)
{
    const int row = g->gridRow(r);
    if (row < 0)
        return;
    g->setRow(row);
    g->setCol(0);
    g->setRowSel(row);
    g->setColSel(g->cols() - 1);
}

// The kind is a function-local static, built on the first call and alive until the program ends,
// so a pane can go on using the reference.
const StepPaneKind& contractStepPane()
{
    static const StepPaneKind k{
        &workflow::kContractSteps, true, false,
        QStringLiteral("<序 |<环节|<部门名称            |<岗位名称                  |"), "Command2"};
    return k;
}

const StepPaneKind& departureStepPane()
{
    static const StepPaneKind k{&workflow::kDepartureSteps, false, true,
                                QStringLiteral("<序|<环节|<部门名称          |<岗位名称            |"),
                                "Image1"};
    return k;
}

StepPane::StepPane(QWidget* window, const StepPaneKind& kind, int left, int top)
    : QGroupBox(QStringLiteral("审批环节列表"), window), kind_(kind)
{
    using namespace kit;
    setObjectName(QStringLiteral("Frame2"));
    placeTwips(this, left, top, 8760, 4000);
    MSFlexGrid2 = grid(this, "MSFlexGrid2", 120, 300, 8520, 1900, kind.gridFormat);
    using Steps = GridRows<approval::ChainStep>;
    steps_ =
        new Steps({Steps::number(), Steps::text([](const approval::ChainStep& s) { return QString::number(s.number); }),
                   Steps::text([](const approval::ChainStep& s) { return s.deptText(); }),
                   Steps::text([](const approval::ChainStep& s) { return s.postText(); }),
                   Steps::text([](const approval::ChainStep&) { return QString(); })},
                  this);
    MSFlexGrid2->setSourceModel(steps_);
    pathListGrid(MSFlexGrid2);
    txtLinkNumber = textBox(this, "txtLinkNumber", 1100, 2320, 900);
    txtLinkNumber->setReadOnly(true); // the rules number the steps
    captioned(this, QStringLiteral("环节序号"), txtLinkNumber, 120);
    txtUp = button(this, "txtUp", QStringLiteral("↑"), 2150, 2290, 450, 360);
    txtDown = button(this, "txtDown", QStringLiteral("↓"), 2650, 2290, 450, 360);
    Text2 = textBox(this, "Text2", 1100, 2720, 4500);
    Text2->setReadOnly(true);
    captioned(this, QStringLiteral("部    门"), Text2, 120);
    picker = button(this, kind.pickerName, QStringLiteral("…"), 5650, 2690, 450, 360);
    cobGW = combo(this, "cobGW", 1100, 3120, 4500);
    captioned(this, QStringLiteral("岗    位"), cobGW, 120);
    comSAdd = button(this, "comSAdd", kNewCaption, 1100, 3520, 1000, 360);
    comSSave = button(this, "comSSave", QStringLiteral("确定"), 2200, 3520, 1000, 360);
    comSDel = button(this, "comSDel", QStringLiteral("删除"), 3300, 3520, 1000, 360);
    TreeView1 = tree(this, "TreeView1", 1100, 300, 4500, 2380);
    overlay(TreeView1);
    TreeView1->hide();

    on(MSFlexGrid2, &FlexGrid::cellClicked, window, [this] { MSFlexGrid2_Click(); });
    on(TreeView1, &KeyedTree::nodeClicked, window, [this](const QString& key) { TreeView1_NodeClick(key); });
    on(picker, &QPushButton::clicked, window, [this] { picker_Click(); });
    on(comSAdd, &QPushButton::clicked, window, [this] { comSAdd_Click(); });
    on(comSSave, &QPushButton::clicked, window, [this] { comSSave_Click(); });
    on(comSDel, &QPushButton::clicked, window, [this] { comSDel_Click(); });
    on(txtUp, &QPushButton::clicked, window, [this] { move(true); });
    on(txtDown, &QPushButton::clicked, window, [this] { move(false); });
}

void StepPane::loadTree()
{
    organisation::LoadDepartmentTree(*TreeView1, departments_, {.order = organisation::DepartmentOrder::CodeLengthThenCode});
}

// path_ has to be set first, as listing, appending, deleting and moving all read it. cobGW stays
// off until a department's posts are loaded; for a path with steps that happens at once, because
// LoadApprovalSteps selects a step and fills the boxes.
void StepPane::showPath(const QVariant& path)
{
    path_ = path;
    Text2->clear();
    TreeView1->hide();
    setEnabled(true);
    cobGW->setEnabled(false);
    LoadApprovalSteps();
}

// The caption of comSAdd is the mode, so code that changes the caption also switches what
// comSSave_Click does.
bool StepPane::adding() const
{
    return comSAdd->text() == kCancelCaption;
}

const approval::ChainStep* StepPane::currentStep() const
{
    return steps_->find(MSFlexGrid2->currentSourceRow());
}

// The first step is the default: with ids 7, 9 and 12, select 9 gives row 1 and an id not in the
// list gives row 0. An empty path returns before MSFlexGrid2_Click, so opening one does not bring
// up the kNothingToEdit message.
void StepPane::LoadApprovalSteps(qint64 select)
{
    steps_->reset(approval::listChainSteps(Db::shared(), *kind_.table, path_));
    MSFlexGrid2->setColWidth(MSFlexGrid2->cols() - 1, 0);
    if (steps_->size() == 0) {
        shown_ = {};
        return;
    }
    int r = 0;
    for (int i = 0; i < steps_->size(); ++i)
        if (steps_->at(i).id == select)
            r = i;
    selectGridRow(MSFlexGrid2, r);
    MSFlexGrid2_Click();
}

void StepPane::LoadDepartmentPosts(const QString& deptCode)
{
    cobGW->clear();
    cobGW->setEnabled(true);
    for (const OpenPost& p : openPostsOf(Db::shared(), deptCode)) {
        QString text = codeAndName(p.code, p.name);
        if (kind_.holderInBrackets)
            text += QStringLiteral(" [") + (p.holder.isEmpty() ? QStringLiteral("无") : p.holder) +
                    QLatin1Char(']');
        // The code is stored as item data, so saving reads it from there and does not have to
        // separate it from the name and the bracketed holder.
        cobGW->addItem(text, p.code);
    }
    // The first post is preselected; a department without posts leaves -1, which comSSave_Click
    // refuses.
    cobGW->setCurrentIndex(cobGW->count() > 0 ? 0 : -1);
}

void StepPane::clearFields()
{
    txtLinkNumber->clear();
    Text2->clear();
    TreeView1->hide();
    cobGW->clear();
    cobGW->setEnabled(false);
}

void StepPane::MSFlexGrid2_Click()
{
    Text2->clear();
    TreeView1->hide();
    const approval::ChainStep* s = currentStep();
    if (!s) {
        if (kind_.sayWhenNothingToEdit)
            Messages::info(kNothingToEdit);
        return;
    }
    selectGridRow(MSFlexGrid2, MSFlexGrid2->currentSourceRow());
    shown_ = approval::stampChainStep(Db::shared(), *kind_.table, s->id);
    txtLinkNumber->setText(QString::number(s->number));
    Text2->setText(s->deptText());
    LoadDepartmentPosts(s->deptCode);
    // LoadDepartmentPosts has just preselected the first post, so the step's own post can be
    // selected only after it.
    const int at = cobGW->findData(s->postCode);
    if (at >= 0)
        cobGW->setCurrentIndex(at);
    comSAdd->setText(kNewCaption);
}

// Choosing a department reloads the posts along with the name, so cobGW offers posts of the
// department shown in Text2. A key without a node changes nothing.
void StepPane::TreeView1_NodeClick(const QString& key)
{
    const QTreeWidgetItem* node = TreeView1->node(key);
    if (!node)
        return;
    Text2->setText(node->text(0));
    LoadDepartmentPosts(organisation::departmentCodeFromKey(key));
    TreeView1->hide();
}

void StepPane::picker_Click()
{
    TreeView1->setVisible(!TreeView1->isVisible());
    TreeView1->raise();
}

void StepPane::comSAdd_Click()
{
    if (adding()) {
        comSAdd->setText(kNewCaption);
        txtUp->setEnabled(true);
        txtDown->setEnabled(true);
        return;
    }
    if (path_.isNull() || path_.toString().isEmpty())
        return Messages::info(approval::kChoosePathFirst);
    comSAdd->setText(kCancelCaption);
    clearFields();
    // For display only: comSSave_Click checks that the box is filled but does not pass the number
    // to appendChainStep.
    txtLinkNumber->setText(QString::number(approval::nextChainNumber(Db::shared(), *kind_.table, path_)));
    // The arrows act on the current grid row, not on the step being entered, so they are off while
    // adding.
    txtUp->setEnabled(false);
    txtDown->setEnabled(false);
}

void StepPane::refuse(const QString& refusal)
{
    Messages::info(refusal);
    if ((refusal == kRowChangedByOtherUser || refusal == kRowDeletedByOtherUser) &&
        Messages::ask(kReloadQuestion))
        LoadApprovalSteps();
}

void StepPane::comSSave_Click()
{
    if (txtLinkNumber->text().trimmed().isEmpty())
        return Messages::info(kStepNumberEmpty);
    if (Text2->text().trimmed().isEmpty())
        return Messages::info(kStepDepartmentEmpty);
    if (cobGW->currentIndex() < 0)
        return Messages::info(kStepPostEmpty);
    const QString dept = codeOf(Text2->text().trimmed());
    const QString post = cobGW->currentData().toString();
    approval::ChainWrite w;
    if (adding()) {
        w = approval::appendChainStep(Db::shared(), *kind_.table, path_, dept, post, QDate::currentDate());
    } else {
        // A change goes to the step whose stamp is in shown_, and on an empty path that stamp is
        // null; hence the test.
        if (!currentStep())
            return Messages::info(kNothingToEdit);
        w = approval::changeChainStep(Db::shared(), *kind_.table, shown_, dept, post, QDate::currentDate());
    }
    if (!w.refusal.isEmpty())
        return refuse(w.refusal);
    // Reached only after a successful write. A refusal returns earlier, so adding mode and the
    // input survive it unless the user agrees to reload.
    comSAdd->setText(kNewCaption);
    txtUp->setEnabled(true);
    txtDown->setEnabled(true);
    LoadApprovalSteps(w.id);
}

void StepPane::comSDel_Click()
{
    const approval::ChainStep* s = currentStep();
    if (!s)
        return Messages::info(kNoStepToDelete);
    if (!Messages::ask(QStringLiteral("是否要删除  环节=%1的信息？").arg(s->number), {},
                       MsgIcon::Information))
        return;
    const approval::ChainWrite w = deleteChainStep(Db::shared(), *kind_.table, path_, shown_);
    if (!w.refusal.isEmpty())
        return refuse(w.refusal);
    // Needed when the only step was deleted: LoadApprovalSteps then returns without touching the
    // boxes, which would go on showing the deleted step.
    clearFields();
    comSAdd->setText(kNewCaption);
    LoadApprovalSteps();
}

// Both arrows end here, with up telling them apart. The reload selects the id returned by the move
// instead of a row number, and selecting it also takes a fresh stamp for the next click.
void StepPane::move(bool up)
{
    const approval::ChainStep* s = currentStep();
    if (!s)
        return;
    const approval::ChainWrite w = moveChainStep(Db::shared(), *kind_.table, path_, shown_, up);
    if (!w.refusal.isEmpty())
        return refuse(w.refusal);
    LoadApprovalSteps(w.id);
}

} // namespace q::workflow
