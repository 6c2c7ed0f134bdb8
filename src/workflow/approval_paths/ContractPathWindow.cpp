/*
 * Lets the user maintain contract paths: a grid of paths feeds the header fields, the step pane
 * and a pop-up list of categories. A click on a row fills the fields and shows the steps, and a
 * save then either adds a path or rewrites the current row, depending on the caption of comAdd.
 * Database work goes through the functions of ContractPathRules, whose refusal text is shown and
 * ends the action. After a save the stored row is read back into the grid, so the list needs no
 * full reload.
 */
#include "workflow/approval_paths/ContractPathWindow.h"

#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/GridModel.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"
#include "workflow/approval_paths/ApprovalPathRules.h"
#include "workflow/approval_paths/StepPane.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace q::workflow {

namespace {

const QColor kEndedColour{255, 0, 0};

} // namespace

// Builds the controls, the grid model and the connections; the rows, categories and department
// tree are loaded later by onLoad.
frm员工合同审批路径设置::frm员工合同审批路径设置() : MdiChild(ids::frm员工合同审批路径设置)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("员工合同审批路径设置"));
    resizeTwips(this, 9000, 9600);
    label(this, QStringLiteral("审批路径列表"), 120, 100);
    MSFlexGrid1 = grid(this, "MSFlexGrid1", 120, 400, 8760, 2300,
                       QStringLiteral("<序  |<路径代号   |<路径名称                  |^单级审批|<备  注      "
                                      "                                |^设置类别   |"));
    using Paths = GridRows<ContractPath>;
    // An ended path is drawn in red from its code on.
    const auto cell = [](std::function<QString(const ContractPath&)> text) -> Paths::Column {
        // The column answers two roles: the text for display, and red as foreground when the path
        // has ended. An empty QVariant leaves anything else at the view's default.
        return [text = std::move(text)](const ContractPath& p, int, int role) -> QVariant {
            if (role == Qt::DisplayRole)
                return text(p);
            return role == Qt::ForegroundRole && p.ended ? QVariant(kEndedColour) : QVariant();
        };
    };
    // These columns must stay in step with the grid's header string, and the category column must
    // stay at index 5, which MSFlexGrid1_Click tests for. The last column is an empty one that
    // LoadPaths hides.
    paths_ = new Paths({Paths::number(), cell([](const ContractPath& p) { return p.code; }),
                        cell([](const ContractPath& p) { return p.name; }), cell([](const ContractPath& p) {
                            return p.singleLevel ? QStringLiteral("是") : QString();
                        }),
                        cell([](const ContractPath& p) { return p.notes; }), cell([](const ContractPath& p) {
                            // An ended path offers a view instead of a setting, matching the click
                            // handler, which disables the picker's confirm button for it.
                            return p.ended ? QStringLiteral("查看") : QStringLiteral("设置");
                        }),
                        Paths::text([](const ContractPath&) { return QString(); })},
                       this);
    MSFlexGrid1->setSourceModel(paths_);
    pathListGrid(MSFlexGrid1);

    QGroupBox* Frame3 = kit::frame(this, "Frame3", QString(), 120, 2800, 8760, 1560);
    Text1_0 = textBox(Frame3, "Text1_0", 1000, 200, 2000);
    limitToColumn(Text1_0, Db::shared(), QStringLiteral("员工合同信息审批路径设置"),
                  QStringLiteral("审批路径代号"));
    captioned(Frame3, QStringLiteral("路径代号"), Text1_0, 120);
    Text1_1 = textBox(Frame3, "Text1_1", 4100, 200, 4500);
    limitToColumn(Text1_1, Db::shared(), QStringLiteral("员工合同信息审批路径设置"),
                  QStringLiteral("审批路径名称"));
    captioned(Frame3, QStringLiteral("路径名称"), Text1_1, 3200);
    Text1_2 = memoBox(Frame3, "Text1_2", 1000, 620, 5100, 820);
    limitToColumn(Text1_2, Db::shared(), QStringLiteral("员工合同信息审批路径设置"), QStringLiteral("备注"));
    Text1_2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    captioned(Frame3, QStringLiteral("备    注"), Text1_2, 120);
    Check1 = checkBox(Frame3, "Check1", QStringLiteral(" 单级流转"), 6300, 640);
    comAdd = button(Frame3, "comAdd", kNewCaption, 6250, 1060, 780, 375);
    comSave = button(Frame3, "comSave", QStringLiteral("确定"), 7080, 1060, 780, 375);
    comDel = button(Frame3, "comDel", QStringLiteral("删除"), 7910, 1060, 780, 375);
    Check2 = checkBox(this, "Check2", QStringLiteral("显示终止设置"), 120, 4460);
    Command3 = button(this, "Command3", QStringLiteral("退出"), 7780, 4420, 1095, 375);

    Frame2 = new StepPane(this, contractStepPane(), 120, 4900);

    Picture2 = overPanel(this, "Picture2", QStringLiteral("对应员工类别"), 5000, 400, 3880, 3900, true);
    List1 = placed<QListWidget>(Picture2, "List1", 120, 400, 3640, 2900);
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    Command1 = button(Picture2, "Command1", QStringLiteral("确定"), 2660, 3420, 1095, 375);
    Image2 = button(Picture2, "Image2", QStringLiteral("×"), 3460, 40, 360, 300);
    StatusBar1 = operatorStatusBar(this);
    setFailureTitle(this, Messages::programTitle());

    on(MSFlexGrid1, &FlexGrid::cellClicked, this, &frm员工合同审批路径设置::MSFlexGrid1_Click);
    on(comAdd, &QPushButton::clicked, this, &frm员工合同审批路径设置::comAdd_Click);
    on(comSave, &QPushButton::clicked, this, &frm员工合同审批路径设置::comSave_Click);
    on(comDel, &QPushButton::clicked, this, &frm员工合同审批路径设置::comDel_Click);
    on(Command1, &QPushButton::clicked, this, &frm员工合同审批路径设置::Command1_Click);
    on(Check2, &QCheckBox::clicked, this, &frm员工合同审批路径设置::LoadPaths);
    connect(Image2, &QPushButton::clicked, Picture2, &QWidget::hide);
    connect(Command3, &QPushButton::clicked, this, [this] { unload(); });
}

// All three loads share one guard, so an exception in one skips those after it.
void frm员工合同审批路径设置::onLoad()
{
    CenterInMdi(this);
    guard(this, [&] {
        Frame2->loadTree();
        LoadCategories();
        LoadPaths();
    });
}

// List1 is filled in the order of categories_, so row i of the list is element i of the vector.
// The picker relies on this in both directions; sorting or filtering one without the other would
// assign the wrong categories.
void frm员工合同审批路径设置::LoadCategories()
{
    categories_ = employeeCategoriesByCodeLength(Db::shared());
    List1->clear();
    for (const CodeName& c : categories_)
        List1->addItem(c.text());
}

// Also runs when Check2 is clicked, to bring ended paths in or take them out. The last row is then
// selected: with three paths that is index 2, and with none the selection is left alone.
void frm员工合同审批路径设置::LoadPaths()
{
    paths_->reset(listContractPaths(Db::shared(), Check2->isChecked()));
    MSFlexGrid1->setColWidth(MSFlexGrid1->cols() - 1, 0);
    if (paths_->size() > 0)
        selectGridRow(MSFlexGrid1, paths_->size() - 1);
}

// The caption of comAdd is the window's sole record of whether a new path is being entered. Code
// that sets the caption therefore switches what the next save does.
bool frm员工合同审批路径设置::adding() const
{
    return comAdd->text() == kCancelCaption;
}

// Points into the grid model's own rows and is null when no path is current. Take what is needed
// from it before the rows are changed.
const ContractPath* frm员工合同审批路径设置::currentPath() const
{
    return paths_->find(MSFlexGrid1->currentSourceRow());
}

void frm员工合同审批路径设置::MSFlexGrid1_Click(int, int col)
{
    const int r = MSFlexGrid1->currentSourceRow();
    const ContractPath* p = paths_->find(r);
    if (!p)
        return;
    // A copy is kept, so the steps below do not depend on a pointer into the model.
    const ContractPath path = *p;
    if (col == 5) {
        // For an ended path the picker still opens, but its marks cannot be saved.
        Command1->setEnabled(!path.ended);
        显示对应员工类别(path.code);
    }
    Text1_0->setText(path.code);
    Text1_1->setText(path.name);
    Text1_2->setPlainText(path.notes);
    Check1->setChecked(path.singleLevel);
    selectGridRow(MSFlexGrid1, r);
    // The code of a stored path never changes, so its box is locked. Restoring the caption also
    // leaves adding mode, so that the next save rewrites the clicked path instead of inserting
    // another.
    lockCodeBox(Text1_0, true);
    comAdd->setText(kNewCaption);
    Frame2->showPath(path.code);
}

void frm员工合同审批路径设置::comAdd_Click()
{
    // The button is a toggle: a second press while adding goes back to editing mode.
    if (adding()) {
        comAdd->setText(kNewCaption);
        return;
    }
    comAdd->setText(kCancelCaption);
    Text1_0->clear();
    Text1_1->clear();
    Text1_2->clear();
    // A new path is the one case in which the code may be typed.
    lockCodeBox(Text1_0, false);
    Text1_0->setFocus();
    List1->setCurrentRow(-1);
}

void frm员工合同审批路径设置::comSave_Click()
{
    const ContractPathForm f{Text1_0->text(), Text1_1->text(), Check1->isChecked(), Text1_2->toPlainText()};
    const QString title = Messages::programTitle();
    if (adding()) {
        const ContractPathSave s = addContractPath(Db::shared(), f, QDate::currentDate());
        // Returning here keeps adding mode and the typed text, so the user can correct the entry
        // and save again.
        if (!s.refusal.isEmpty())
            return Messages::info(s.refusal, title);
        // The row is read back because the stored code comes from typedCode and may differ from
        // the text in the box.
        if (std::optional<ContractPath> p = readContractPath(Db::shared(), s.id))
            selectGridRow(MSFlexGrid1, paths_->append(*p));
        comAdd->setText(kNewCaption);
        return;
    }
    const ContractPath* p = currentPath();
    if (!p)
        return;
    // The ID is copied first, as it is needed again after the update to read the stored row.
    const qint64 id = p->id;
    const QString refusal = changeContractPath(Db::shared(), id, f);
    if (!refusal.isEmpty())
        return Messages::info(refusal, title);
    if (std::optional<ContractPath> stored = readContractPath(Db::shared(), id))
        paths_->change(MSFlexGrid1->currentSourceRow(), [&](ContractPath& row) { row = *stored; });
}

void frm员工合同审批路径设置::comDel_Click()
{
    const ContractPath* p = currentPath();
    if (!p)
        return;
    const QString title = Messages::programTitle();
    // Asked before the question, so the user does not confirm a deletion that is bound to be
    // refused. deleteContractPath checks again under its lock, because a step may be added while
    // the question is open.
    if (approval::pathHasSteps(Db::shared(), workflow::kContractSteps, p->code))
        return Messages::info(kContractPathHasSteps, title);
    if (!Messages::ask(kContractPathDeleteQuestion, QStringLiteral("提醒"), MsgIcon::Information))
        return;
    const QString refusal = deleteContractPath(Db::shared(), p->id);
    if (!refusal.isEmpty())
        return Messages::info(refusal, title);
    // The row leaves the grid after the database has accepted the deletion; on a refusal it stays.
    paths_->remove(MSFlexGrid1->currentSourceRow());
    Text1_0->clear();
    Text1_1->clear();
    Text1_2->clear();
    List1->setCurrentRow(-1);
}

void frm员工合同审批路径设置::显示对应员工类别(const QString& pathCode)
{
    // Remembered for Command1_Click, so the marks are saved to the path the picker was opened for,
    // whichever row is current by then.
    pickerPath_ = pathCode;
    const QStringList assigned = contractPathCategories(Db::shared(), pathCode);
    List1->clearSelection();
    // The second bound keeps the index inside categories_ should the list ever hold more rows.
    for (int i = 0; i < List1->count() && i < static_cast<int>(categories_.size()); ++i)
        List1->item(i)->setSelected(assigned.contains(categories_[static_cast<size_t>(i)].code));
    Picture2->show();
    Picture2->raise();
}

void frm员工合同审批路径设置::Command1_Click()
{
    std::vector<CodeName> marked;
    for (int i = 0; i < List1->count() && i < static_cast<int>(categories_.size()); ++i)
        if (List1->item(i)->isSelected())
            marked.push_back(categories_[static_cast<size_t>(i)]);
    // The marks replace the whole assignment, so saving with nothing marked clears it. On a
    // refusal the picker stays open with its marks.
    const QString refusal = assignContractCategories(Db::shared(), pickerPath_, marked);
    if (!refusal.isEmpty())
        return Messages::plain(refusal, Messages::programTitle());
    Picture2->hide();
}

} // namespace q::workflow
