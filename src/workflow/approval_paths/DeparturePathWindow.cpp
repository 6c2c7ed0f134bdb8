/*
 * Lets the user maintain the current departure paths, one for each employee category, together
 * with their steps. Loading fills the category combo and the grid; clicking a row reads that path
 * afresh, fills the fields and shows its steps by ID. The caption of comAdd decides whether a save
 * adds a path or rewrites the current one, and the saved row is then read back into the grid.
 * Refusals from DeparturePathRules are shown as messages and end the action.
 */
#include "workflow/approval_paths/DeparturePathWindow.h"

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
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>

namespace q::workflow {

frm员工离职审批路径设置::frm员工离职审批路径设置() : MdiChild(ids::frm员工离职审批路径设置)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("员工离职审批路径设置"));
    resizeTwips(this, 9000, 9000);
    MSFlexGrid1 =
        grid(this, "MSFlexGrid1", 120, 120, 8760, 2500,
             QStringLiteral("<序|<路径代号|<路径名称                     |<管理项目    |<备  注   |"));
    using Paths = GridRows<DeparturePath>;
    // The columns follow the header string one for one, and 管理项目 shows the category's name. The
    // empty last column matches the header's trailing separator and is hidden after loading.
    paths_ = new Paths({Paths::number(), Paths::text([](const DeparturePath& p) { return p.code; }),
                        Paths::text([](const DeparturePath& p) { return p.name; }),
                        Paths::text([](const DeparturePath& p) { return p.categoryName; }),
                        Paths::text([](const DeparturePath& p) { return p.notes; }),
                        Paths::text([](const DeparturePath&) { return QString(); })},
                       this);
    MSFlexGrid1->setSourceModel(paths_);
    pathListGrid(MSFlexGrid1);

    const QString table = QStringLiteral("员工离职审批路径设置");
    Text1_0 = textBox(this, "Text1_0", 1000, 2780, 2000);
    limitToColumn(Text1_0, Db::shared(), table, QStringLiteral("审批路径代号"));
    captioned(this, QStringLiteral("路径代号"), Text1_0, 120);
    Text1_1 = textBox(this, "Text1_1", 4100, 2780, 4780);
    limitToColumn(Text1_1, Db::shared(), table, QStringLiteral("审批路径名称"));
    captioned(this, QStringLiteral("路径名称"), Text1_1, 3200);
    cobLB = combo(this, "cobLB", 1000, 3200, 3000);
    captioned(this, QStringLiteral("员工类别"), cobLB, 120);
    QGroupBox* Frame3 = kit::frame(this, "Frame3", QString(), 4100, 3120, 2000, 420);
    Check1 = checkBox(Frame3, "Check1", QStringLiteral("  平行会签"), 100, 90);
    Text1_2 = memoBox(this, "Text1_2", 1000, 3640, 5100, 760);
    limitToColumn(Text1_2, Db::shared(), table, QStringLiteral("备注"));
    Text1_2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    captioned(this, QStringLiteral("备    注"), Text1_2, 120);
    comAdd = button(this, "comAdd", kNewCaption, 6370, 4030, 780, 375);
    comSave = button(this, "comSave", QStringLiteral("确定"), 7220, 4030, 780, 375);
    comDel = button(this, "comDel", QStringLiteral("删除"), 8070, 4030, 780, 375);

    Frame2 = new StepPane(this, departureStepPane(), 120, 4560);
    StatusBar1 = operatorStatusBar(this);
    setFailureTitle(this, Messages::programTitle());

    on(MSFlexGrid1, &FlexGrid::cellClicked, this, &frm员工离职审批路径设置::MSFlexGrid1_Click);
    on(comAdd, &QPushButton::clicked, this, &frm员工离职审批路径设置::comAdd_Click);
    on(comSave, &QPushButton::clicked, this, &frm员工离职审批路径设置::comSave_Click);
    on(comDel, &QPushButton::clicked, this, &frm员工离职审批路径设置::comDel_Click);
}

// An exception in one load ends the guarded block, so the loads after it do not run.
void frm员工离职审批路径设置::onLoad()
{
    CenterInMdi(this);
    guard(this, [&] {
        Frame2->loadTree();
        LoadDepartureCategories();
        LoadDeparturePaths();
    });
}

void frm员工离职审批路径设置::LoadDepartureCategories()
{
    categories_ = employeeCategoriesByCodeLength(Db::shared());
    cobLB->clear();
    // Each entry carries the bare code as its data. Saving reads that data and a row click
    // searches it, so neither has to take the displayed text apart.
    for (const CodeName& c : categories_)
        cobLB->addItem(c.text(), c.code);
    // Qt makes the first item added to an empty combo current, so the choice is cleared again to
    // avoid offering a category nobody picked.
    cobLB->setCurrentIndex(-1);
}

void frm员工离职审批路径设置::LoadDeparturePaths()
{
    paths_->reset(listDeparturePaths(Db::shared()));
    // Hidden before widening, and widenColumns leaves this last column out, so it stays at width
    // 0.
    MSFlexGrid1->setColWidth(MSFlexGrid1->cols() - 1, 0);
    widenColumns();
}

void frm员工离职审批路径设置::widenColumns()
{
    // Columns grow to show their longest text and never narrow; the key column stays hidden.
    const QFontMetrics fm = fontMetrics();
    // For example, a column 1200 wide grows to 1500 if its longest text needs that, but stays at
    // 1200 if the text needs just 900. The bound c + 1 stops before the hidden last column.
    for (int c = 0; c + 1 < MSFlexGrid1->cols(); ++c)
        MSFlexGrid1->setColWidth(c,
                                 std::max(MSFlexGrid1->colWidth(c), FittedColumnWidth(MSFlexGrid1, c, fm)));
}

// No separate flag exists: the caption of comAdd holds the mode, so setting the caption changes
// what comSave_Click does.
bool frm员工离职审批路径设置::adding() const
{
    return comAdd->text() == kCancelCaption;
}

// Null when no path is current; otherwise a pointer into the model's rows, to be used before those
// rows change.
const DeparturePath* frm员工离职审批路径设置::currentPath() const
{
    return paths_->find(MSFlexGrid1->currentSourceRow());
}

void frm员工离职审批路径设置::clearFields()
{
    Text1_0->clear();
    Text1_1->clear();
    Text1_2->clear();
    // With no entry chosen currentData() is empty, so a save is refused until a category is
    // picked.
    cobLB->setCurrentIndex(-1);
}

void frm员工离职审批路径设置::MSFlexGrid1_Click()
{
    const int r = MSFlexGrid1->currentSourceRow();
    const DeparturePath* listed = paths_->find(r);
    // A click that hits no path gets a message, where the contract window stays silent.
    if (!listed)
        return Messages::info(kNothingToEdit);
    selectGridRow(MSFlexGrid1, r);
    const qint64 id = listed->id;
    // The grid row supplies just the ID. The fields come from the database, so they show changes
    // other users have saved since the list was loaded.
    if (const std::optional<DeparturePath> p = readDeparturePath(Db::shared(), id)) {
        Text1_0->setText(p->code);
        Text1_1->setText(p->name);
        Check1->setChecked(p->parallel);
        // findData gives -1 when the category is not in the combo, which leaves the box without a
        // choice.
        cobLB->setCurrentIndex(cobLB->findData(p->categoryCode));
        Text1_2->setPlainText(p->notes);
    }
    lockCodeBox(Text1_0, true);
    // Leaves adding mode, so the next save applies to the clicked path.
    comAdd->setText(kNewCaption);
    Frame2->showPath(id);
}

void frm员工离职审批路径设置::comAdd_Click()
{
    // Pressed a second time, the button ends adding mode without touching the database.
    if (adding()) {
        comAdd->setText(kNewCaption);
        return;
    }
    comAdd->setText(kCancelCaption);
    clearFields();
    Text1_0->setReadOnly(false);
    Text1_0->setFocus();
}

void frm员工离职审批路径设置::comSave_Click()
{
    // The category is taken from the entry's data, that is the code alone, not the code and name
    // on display.
    const DeparturePathForm f{Text1_0->text(), Text1_1->text(), cobLB->currentData().toString(),
                              Check1->isChecked(), Text1_2->toPlainText()};
    const QString title = Messages::programTitle();
    if (adding()) {
        const DeparturePathSave s = addDeparturePath(Db::shared(), f, QDate::currentDate());
        // A refusal leaves the caption and fields as they are, ready to be corrected and saved
        // again.
        if (!s.refusal.isEmpty())
            return Messages::info(s.refusal, title);
        if (std::optional<DeparturePath> p = readDeparturePath(Db::shared(), s.id))
            selectGridRow(MSFlexGrid1, paths_->append(*p));
        // The new row may hold longer texts than those the columns were fitted to.
        widenColumns();
        comAdd->setText(kNewCaption);
        return;
    }
    const DeparturePath* p = currentPath();
    if (!p)
        return Messages::info(kNothingToEdit, title);
    // Copied because it serves both the update and the read that follows.
    const qint64 id = p->id;
    const QString refusal = changeDeparturePath(Db::shared(), id, f, QDate::currentDate());
    if (!refusal.isEmpty())
        return Messages::info(refusal, title);
    // Replaces the whole grid row with what was stored, including the category name, which the
    // form does not carry.
    if (std::optional<DeparturePath> stored = readDeparturePath(Db::shared(), id))
        paths_->change(MSFlexGrid1->currentSourceRow(), [&](DeparturePath& row) { row = *stored; });
    widenColumns();
}

void frm员工离职审批路径设置::comDel_Click()
{
    const DeparturePath* p = currentPath();
    if (!p)
        return;
    const QString title = Messages::programTitle();
    // A first check that spares the user a pointless question. deleteDeparturePath repeats it with
    // the step table locked, since the answer may change while the question is open.
    if (approval::pathHasSteps(Db::shared(), workflow::kDepartureSteps, p->id))
        return Messages::info(kDeparturePathHasSteps, title);
    if (!Messages::ask(kDeparturePathDeleteQuestion, QStringLiteral("提醒"), MsgIcon::Information))
        return;
    const QString refusal = deleteDeparturePath(Db::shared(), p->id);
    if (!refusal.isEmpty())
        return Messages::info(refusal, title);
    // Done after the deletion has succeeded, so the grid keeps the row when the database refuses.
    paths_->remove(MSFlexGrid1->currentSourceRow());
    clearFields();
}

} // namespace q::workflow
