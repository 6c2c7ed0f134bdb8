/*
 * Shows and edits the ordered approval steps of one post category; the three subclasses differ
 * only in the PersonnelPathKind they pass on. Choosing a category lists its steps in the grid, and
 * the stamp of the current row is kept in shown_, which change, delete and move hand to the rules.
 * After a successful write the path is listed again and a step is made current. Whether the window
 * is adding or changing is recorded only in the caption of Command9.
 */
#include "workflow/approval_paths/PersonnelPathWindow.h"

#include "organisation/DepartmentTree.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/GridModel.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"
#include "workflow/approval_paths/PersonnelPathRules.h"
#include "workflow/approval_paths/StepPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace q::workflow {

namespace {

const QString kAdd = QStringLiteral("添加");
const QString kChooseCategory = QStringLiteral("请选择岗位类别");

// The list entry of a post: "code name", and "(holder)" when the post is held.
QString postEntry(const QString& code, const QString& name, const QString& holder)
{
    QString s = codeAndName(code, name.trimmed());
    if (!holder.isEmpty())
        s += QLatin1Char('(') + holder + QLatin1Char(')');
    return s;
}

// The kinds live at namespace scope because PersonnelPathWindow keeps a reference to its kind, not
// a copy, so a kind has to outlive its window.
const PersonnelPathKind kRecordChange{ids::frm员工信息修改审批路径设置,
                                      QStringLiteral("员工信息修改审批路径设置"), &workflow::kRecordChangeSteps, false,
                                      QStringLiteral("序|<部门                   |<岗位                  |")};
const PersonnelPathKind kProbation{
    ids::frm员工转正审批路径设置, QStringLiteral("员工转正审批路径设置"), &workflow::kProbationSteps, true,
    QStringLiteral("序  |<部门                           |<岗位                                |")};
const PersonnelPathKind kHiring{
    ids::frm员工录用审批路径设置, QStringLiteral("员工录用审批路径设置"), &workflow::kHiringSteps, false,
    QStringLiteral("序  |<部门                          |<岗位                                 |")};

} // namespace

frm员工信息修改审批路径设置::frm员工信息修改审批路径设置() : PersonnelPathWindow(kRecordChange) {}
frm员工转正审批路径设置::frm员工转正审批路径设置() : PersonnelPathWindow(kProbation) {}
frm员工录用审批路径设置::frm员工录用审批路径设置() : PersonnelPathWindow(kHiring) {}

PersonnelPathWindow::PersonnelPathWindow(const PersonnelPathKind& kind) : MdiChild(kind.windowId), kind_(kind)
{
    using namespace kit;
    setWindowTitle(kind.caption);
    resizeTwips(this, 7800, 6000);
    Combo1 = combo(this, "Combo1", 1100, 150, 3600);
    captioned(this, QStringLiteral("岗位类别"), Combo1, 120);
    MSFlexGrid2 = grid(this, "MSFlexGrid2", 120, 600, 7560, 3200, kind.gridFormat);
    using Steps = GridRows<approval::ChainStep>;
    // Four columns to match the grid format: number, department, post with holder, and an empty
    // one that is given width 0.
    steps_ = new Steps(
        {Steps::text([](const approval::ChainStep& s) { return QString::number(s.number); }),
         Steps::text([](const approval::ChainStep& s) { return s.deptText(); }),
         Steps::text([](const approval::ChainStep& s) { return postEntry(s.postCode, s.postName, s.holder); }),
         Steps::text([](const approval::ChainStep&) { return QString(); })},
        this);
    MSFlexGrid2->setSourceModel(steps_);
    pathListGrid(MSFlexGrid2);
    Label1_5 = label(this, QStringLiteral("序号：1"), 120, 3960, 1300, "Label1_5");
    Command12_0 = button(this, "Command12_0", QStringLiteral("↑"), 1500, 3900, 450, 360);
    Command12_1 = button(this, "Command12_1", QStringLiteral("↓"), 2000, 3900, 450, 360);
    // Only the probation kind creates the box; elsewhere Check1 stays null, which is why the
    // constructor and onLoad test it before use.
    if (kind.hasNumberSwitch)
        Check1 = checkBox(this, "Check1", QStringLiteral("最后一个审批环节处理工号"), 2700, 3960);
    Text4 = textBox(this, "Text4", 800, 4450, 5900);
    captioned(this, QStringLiteral("部门"), Text4, 120);
    Command7 = button(this, "Command7", QStringLiteral("…"), 6760, 4420, 450, 360);
    Text5 = textBox(this, "Text5", 800, 4900, 5900);
    captioned(this, QStringLiteral("岗位"), Text5, 120);
    Command8 = button(this, "Command8", QStringLiteral("…"), 6760, 4870, 450, 360);
    Command9 = button(this, "Command9", kAdd, 1800, 5450, 1100, 375);
    Command10 = button(this, "Command10", QStringLiteral("确定"), 3000, 5450, 1100, 375);
    Command11 = button(this, "Command11", QStringLiteral("删除"), 4200, 5450, 1100, 375);
    Command11->setEnabled(false);
    Command1 = button(this, "Command1", QStringLiteral("关闭"), 5400, 5450, 1100, 375);
    // The drop-downs lie over the grid while they are open.
    TreeView3 = tree(this, "TreeView3", 800, 600, 5900, 3750);
    overlay(TreeView3);
    TreeView3->hide();
    List2 = placed<QListWidget>(this, "List2", 800, 600, 5900, 3750);
    overlay(List2);
    List2->hide();
    setFailureTitle(this, Messages::programTitle());

    on(Combo1, &QComboBox::activated, this, &PersonnelPathWindow::Combo1_Click);
    on(MSFlexGrid2, &FlexGrid::cellClicked, this, &PersonnelPathWindow::MSFlexGrid2_Click);
    on(Command7, &QPushButton::clicked, this, &PersonnelPathWindow::Command7_Click);
    on(Command8, &QPushButton::clicked, this, &PersonnelPathWindow::Command8_Click);
    on(TreeView3, &KeyedTree::nodeClicked, this, &PersonnelPathWindow::TreeView3_NodeClick);
    on(List2, &QListWidget::itemClicked, this, &PersonnelPathWindow::List2_Click);
    on(Command9, &QPushButton::clicked, this, &PersonnelPathWindow::Command9_Click);
    on(Command10, &QPushButton::clicked, this, &PersonnelPathWindow::Command10_Click);
    on(Command11, &QPushButton::clicked, this, &PersonnelPathWindow::Command11_Click);
    on(Command12_0, &QPushButton::clicked, this, [this] { Command12_Click(true); });
    on(Command12_1, &QPushButton::clicked, this, [this] { Command12_Click(false); });
    // Unlike toggled, clicked is not emitted by setChecked, so showing the stored value in onLoad
    // does not write it back.
    if (Check1)
        on(Check1, &QCheckBox::clicked, this, &PersonnelPathWindow::Check1_Click);
    connect(Command1, &QPushButton::clicked, this, [this] { unload(); });
}

void PersonnelPathWindow::onLoad()
{
    CenterInMdi(this);
    guard(this, [&] {
        organisation::LoadDepartmentTree(*TreeView3, departments_);
        for (const CodeName& c : personnelPathCategories(Db::shared()))
            Combo1->addItem(c.text());
        // Qt makes the first item added to an empty box current. Setting -1 undoes this, so
        // category() is empty until the user chooses and Command10_Click can ask for a category.
        Combo1->setCurrentIndex(-1);
        if (Check1)
            Check1->setChecked(readNumberSwitch(Db::shared()));
    });
}

// The caption is the mode: kCancelCaption means that a new step is being entered, and the same
// button then cancels it.
bool PersonnelPathWindow::adding() const
{
    return Command9->text() == kCancelCaption;
}

QString PersonnelPathWindow::category() const
{
    return Combo1->currentIndex() < 0 ? QString() : codeOf(Combo1->currentText());
}

void PersonnelPathWindow::setNumberLabel(int n)
{
    Label1_5->setText(QStringLiteral("序号：%1").arg(n));
}

void PersonnelPathWindow::Combo1_Click()
{
    if (Combo1->currentIndex() >= 0)
        审批路径();
}

// Called for a category choice and by refuse() to read the path again. A path without steps goes
// straight into adding mode, since there is nothing to change or delete.
void PersonnelPathWindow::审批路径()
{
    reloadPath(0);
    if (steps_->size() == 0) {
        Command9->setText(kCancelCaption);
        Command11->setEnabled(false);
    } else {
        Command9->setText(kAdd);
    }
}

// The last row is the default and a matching id overrides it: with ids 11, 12 and 15, select 12
// gives row 1, while 0 gives row 2. The text boxes are not filled here; callers that want this
// call MSFlexGrid2_Click afterwards.
void PersonnelPathWindow::reloadPath(qint64 select)
{
    steps_->reset(approval::listChainSteps(Db::shared(), *kind_.steps, category()));
    MSFlexGrid2->setColWidth(MSFlexGrid2->cols() - 1, 0);
    // Cleared before the early return, so an empty path leaves a null stamp and Command10_Click
    // appends instead of changing a step of the path shown before.
    shown_ = {};
    if (steps_->size() == 0)
        return;
    int r = steps_->size() - 1;
    for (int i = 0; i < steps_->size(); ++i)
        if (steps_->at(i).id == select)
            r = i;
    selectGridRow(MSFlexGrid2, r);
    shown_ = approval::stampChainStep(Db::shared(), *kind_.steps, steps_->at(r).id);
}

// Also called directly after a save, after a move and when adding is cancelled, to refill the
// boxes from the current row and leave adding mode. Without a current row it returns before
// touching the caption, so cancelling on an empty path leaves the window adding.
void PersonnelPathWindow::MSFlexGrid2_Click()
{
    const int r = MSFlexGrid2->currentSourceRow();
    const approval::ChainStep* s = steps_->find(r);
    if (!s)
        return;
    selectGridRow(MSFlexGrid2, r);
    shown_ = approval::stampChainStep(Db::shared(), *kind_.steps, s->id);
    Text4->setText(s->deptText());
    Text5->setText(postEntry(s->postCode, s->postName, s->holder));
    Command11->setEnabled(true);
    Command9->setText(kAdd);
    setNumberLabel(r + 1);
}

void PersonnelPathWindow::Command7_Click()
{
    if (TreeView3->isVisible())
        return TreeView3->hide();
    // Tree and post list occupy the same rectangle over the grid, so opening one has to close the
    // other.
    List2->hide();
    TreeView3->show();
    TreeView3->raise();
    if (Text4->text().isEmpty())
        return;
    for (QTreeWidgetItemIterator it(TreeView3); *it; ++it)
        if ((*it)->text(0) == Text4->text()) {
            TreeView3->setCurrentItem(*it);
            if ((*it)->parent())
                (*it)->parent()->setExpanded(true);
            break;
        }
}

// First half of choosing an approver: the department goes into Text4, its posts into List2, and
// the list opens in place of the tree so that a post can be picked next.
void PersonnelPathWindow::TreeView3_NodeClick(const QString& key)
{
    const QTreeWidgetItem* node = TreeView3->node(key);
    if (!node)
        return;
    List2->clear();
    for (const OpenPost& p : openPostsOf(Db::shared(), organisation::departmentCodeFromKey(key)))
        List2->addItem(postEntry(p.code, p.name, p.holder));
    Text4->setText(node->text(0));
    TreeView3->hide();
    List2->show();
    List2->raise();
}

void PersonnelPathWindow::List2_Click()
{
    const QListWidgetItem* item = List2->currentItem();
    if (!item)
        return;
    const QString entry = item->text();
    // Only the part before the bracket is kept: "0102 Clerk(holder)" becomes "0102 Clerk". An
    // entry without a bracket is taken whole.
    const qsizetype open = entry.indexOf(QLatin1Char('('));
    Text5->setText(open < 0 ? entry : entry.left(open));
    List2->hide();
}

void PersonnelPathWindow::Command8_Click()
{
    if (List2->isVisible())
        return List2->hide();
    TreeView3->hide();
    List2->show();
    List2->raise();
    if (Text5->text().isEmpty())
        return;
    for (int i = 0; i < List2->count(); ++i)
        if (List2->item(i)->text() == Text5->text()) {
            List2->setCurrentRow(i);
            break;
        }
}

void PersonnelPathWindow::Command9_Click()
{
    if (adding()) {
        MSFlexGrid2_Click();
        return;
    }
    // shown_ still holds the stamp of the row that was current, so it is this caption that makes
    // Command10_Click append rather than change.
    Command9->setText(kCancelCaption);
    Text4->clear();
    Text5->clear();
    List2->hide();
    TreeView3->show();
    TreeView3->raise();
    Command11->setEnabled(false);
    // The position a step appended to the end takes: with three steps listed, the label shows 4.
    setNumberLabel(steps_->size() + 1);
}

void PersonnelPathWindow::refuse(const QString& refusal)
{
    Messages::info(refusal, Messages::programTitle());
    if ((refusal == kRowChangedByOtherUser || refusal == kRowDeletedByOtherUser) &&
        Messages::ask(kReloadQuestion, Messages::programTitle()))
        审批路径();
}

void PersonnelPathWindow::Command10_Click()
{
    const QString title = Messages::programTitle();
    if (Text4->text().isEmpty())
        return Messages::info(approval::kChooseApproverDepartment, title);
    if (Text5->text().isEmpty())
        return Messages::info(approval::kChooseApproverPost, title);
    const QString dept = codeOf(Text4->text().trimmed());
    const QString post = codeOf(Text5->text().trimmed());
    approval::ChainWrite w;
    // Appending needs the category to know the path; changing does not, because the stamp names
    // the step.
    if (adding() || shown_.isNull()) {
        if (category().isEmpty())
            return Messages::info(kChooseCategory, title);
        w = approval::appendChainStep(Db::shared(), *kind_.steps, category(), dept, post, QDate::currentDate());
    } else {
        w = approval::changeChainStep(Db::shared(), *kind_.steps, shown_, dept, post, QDate::currentDate());
    }
    if (!w.refusal.isEmpty())
        return refuse(w.refusal);
    // The order matters: reloadPath makes the written step current, and the click handler then
    // fills the boxes from the current row and ends adding mode.
    reloadPath(w.id);
    MSFlexGrid2_Click();
}

void PersonnelPathWindow::Command11_Click()
{
    const int r = MSFlexGrid2->currentSourceRow();
    if (!steps_->find(r))
        return;
    if (!Messages::ask(QStringLiteral("确认要删除第 %1 审批环节?").arg(r + 1), Messages::programTitle()))
        return;
    const approval::ChainWrite w = deleteChainStep(Db::shared(), *kind_.steps, category(), shown_);
    if (!w.refusal.isEmpty())
        return refuse(w.refusal);
    reloadPath(0);
    if (steps_->size() == 0) {
        Command9->setText(kCancelCaption);
        Command11->setEnabled(false);
        return;
    }
    // The step that took the deleted one's place is current.
    const int at = std::min(r, steps_->size() - 1);
    // With four steps, deleting row 1 selects row 1 again, which was row 2 before; deleting row 3
    // selects min(3, 2) = 2, the new last row.
    selectGridRow(MSFlexGrid2, at);
    shown_ = approval::stampChainStep(Db::shared(), *kind_.steps, steps_->at(at).id);
}

void PersonnelPathWindow::Command12_Click(bool up)
{
    const approval::ChainStep* s = steps_->find(MSFlexGrid2->currentSourceRow());
    if (!s)
        return;
    const approval::ChainWrite w = moveChainStep(Db::shared(), *kind_.steps, category(), shown_, up);
    if (!w.refusal.isEmpty())
        return refuse(w.refusal);
    // The selection follows the id returned by the move, not the old row number, because another
    // step may stand in that row now.
    reloadPath(w.id);
    MSFlexGrid2_Click();
}

// The switch is stored at once, without waiting for Command10, and is one setting regardless of
// the category chosen.
void PersonnelPathWindow::Check1_Click()
{
    writeNumberSwitch(Db::shared(), Check1->isChecked());
}

} // namespace q::workflow
