/*
 * Shows a department's bonus base templates in one grid and the staff rows of the opened template
 * in another, with a naming panel and a staff picker laid over them. Both sources edit through a
 * local file: clicking a template reads its file into editor_, and saving writes editor_ back; the
 * Stored source also fetches the file from the database first and sends it back afterwards. load()
 * has to come first, as it sets the department, fills the tree and the template list and enables
 * the naming button. openRow_ ties the list to the editor and is -1 while no template is open. The
 * cell handlers share the current row of the staff grid, so a row must be clicked or made current
 * before a base is typed, a person picked or a row deleted.
 */
#include "payroll/bonus/BonusTemplateEditor.h"

#include "core/Codes.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentTree.h"
#include "payroll/structures/RelatedPay.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace q::payroll {

namespace {

// These are grid columns. Column 0 holds the running number, so the matching cell of a TemplateRow
// is one lower: the base in column 7 is cell 6, and the name in column 6 is cell 5.
constexpr int kBaseCol = 7;
constexpr int kNameCol = 6;

// Puts the current cell in column 0 and stretches the selection to the last column of the same
// row, so the current column is lost; the current row stays the one passed in.
void selectWholeRow(FlexGrid* g, int row)
{
    g->setRow(row);
    g->setCol(0);
    g->setRowSel(row);
    g->setColSel(g->cols() - 1);
}

void centreHeadings(FlexGrid* g)
{
    for (int c = 0; c < g->cols(); ++c)
        g->setFixedAlignment(c, flexAlignCenterCenter);
}

// The cells exist but are blank, which lets later code assign them by index without growing the
// row. A blank cell 0 marks a row for which nobody has been picked yet.
TemplateRow emptyRow()
{
    return TemplateRow(kTemplateCells);
}

} // namespace

// The source is fixed for the life of the editor and decides which controls exist. Command2 and
// Check1 are made only for Stored, so code that uses either must test the pointer first.
BonusTemplateEditor::BonusTemplateEditor(QWidget* parent, Source source, int left, int top, int width,
                                         int height)
    : QFrame(parent), source_(source)
{
    using namespace kit;
    setObjectName(QStringLiteral("TemplateEditor"));
    placeTwips(this, left, top, width, height);

    const int listWidth = 3200;
    MSFlexGrid1 = grid(this, "MSFlexGrid1", 0, 0, listWidth, height - 520,
                       QStringLiteral("序  |<模板名称                    |"));
    list_ = new GridRows<StoredTemplate>(
        {GridRows<StoredTemplate>::number(),
         GridRows<StoredTemplate>::text([](const StoredTemplate& t) { return t.name; })},
        this);
    // The numbers are model columns in grid order. The -1 stands for the empty last heading, which
    // has no model column and is given zero width below.
    MSFlexGrid1->setSourceModel(list_, {0, 1, -1});
    centreHeadings(MSFlexGrid1);
    MSFlexGrid1->setColWidth(2, 0);

    const int right = listWidth + 120;
    const int editorWidth = width - right;
    label(this, QStringLiteral("基数清单"), right, 0, 0, "Label_editor");
    label(this, QStringLiteral("基数合计："), right + 3000, 0, 0, "Label_totalCaption");
    LabelTotal = label(this, QStringLiteral("0.00"), right + 4200, 0, 1500, "Label_total");
    MSFlexGrid4 =
        grid(this, "MSFlexGrid4", right, 320, editorWidth, height - 840,
             QStringLiteral("序  |<部门              |<岗位              |<岗位类别          |<员工类别      "
                            "|<工号      |<姓名        |>基数        |"));
    using Rows = GridRows<TemplateRow>;
    std::vector<Rows::Column> columns{Rows::number()};
    // The index is captured by value because the column functions outlive the loop; a reference
    // would dangle once it ends.
    for (int c = 0; c < kTemplateCells; ++c)
        columns.push_back(Rows::text([c](const TemplateRow& r) { return r.value(c); }));
    editor_ = new Rows(columns, this);
    MSFlexGrid4->setSourceModel(editor_, {0, 1, 2, 3, 4, 5, 6, 7});
    centreHeadings(MSFlexGrid4);

    Text5 = flatTextBox(this, "Text5", 0, 0, 1000, 300);
    // Digits with at most one point pass, such as 1200, 12.5 or .5, and so does an empty box; a
    // minus sign cannot be typed. The empty case therefore reaches Text5_Enter, which handles it.
    Text5->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), Text5));
    overlay(Text5);
    Text5->hide();
    Command17 = button(this, "Command17", QStringLiteral("…"), 0, 0, 255, 285);
    overlay(Command17);
    Command17->hide();

    const int buttons = height - 450;
    Command12 = button(this, "Command12", QStringLiteral("模板编辑"), 0, buttons, 1300, 390);
    Command13 = button(this, "Command13", QStringLiteral("添加员工"), right, buttons, 1300, 390);
    Command14 = button(this, "Command14", QStringLiteral("保存"), right + 1400, buttons, 1100, 390);
    Command15 = button(this, "Command15", QStringLiteral("删除员工"), right + 2600, buttons, 1300, 390);
    // Nothing can be edited before load() has set a department. Command12 is enabled there; the
    // other three wait until a template is opened or a row clicked.
    for (QPushButton* b : {Command12, Command13, Command14, Command15})
        b->setEnabled(false);

    Picture5 =
        overPanel(this, "Picture5", QStringLiteral("模板名称编辑"), 120, height - 2700, 5400, 2100, true);
    Text12 = textBox(Picture5, "Text12", 1200, 480, 4000);
    limitToColumn(Text12, Db::shared(), QStringLiteral("奖金基数模板"), QStringLiteral("模板名称"));
    captioned(Picture5, QStringLiteral("模板名称"), Text12, 120, "Label_name");
    // Importing a template file (查找) belongs to the stored templates; the local panel does not
    // offer it, and its other buttons close up from the left.
    int nextLeft = 120;
    // Each call also moves nextLeft on by 1050, so the order of the calls is the order from left
    // to right. 新增 stands at 1170 when the import button comes before it and at 120 when it does
    // not.
    const auto nameButton = [&](const char* name, const QString& caption) {
        QPushButton* b = button(Picture5, name, caption, nextLeft, 1000, 1000, 390);
        nextLeft += 1050;
        return b;
    };
    if (source_ == Stored)
        Command2 = nameButton("Command2", QStringLiteral("查找"));
    Command18 = nameButton("Command18", QStringLiteral("新增"));
    Command19 = nameButton("Command19", QStringLiteral("保存"));
    Command20 = nameButton("Command20", QStringLiteral("删除"));
    Command21 =
        nameButton("Command21", source_ == LocalFiles ? QStringLiteral("取消") : QStringLiteral("关闭"));

    Picture4 = overPanel(this, "Picture4", QStringLiteral("员工选择"), right + 600, 500, 8400, 4800, true);
    TreeView3 = tree(Picture4, "TreeView3", 60, 360, 3300, 3900);
    MSFlexGrid5 = grid(Picture4, "MSFlexGrid5", 3420, 360, 4920, 3900,
                       QStringLiteral("序 |岗位                  |工号        |姓名        |"));
    using Staff = GridRows<BonusStaffRow>;
    // Wraps a column so that a request for the text colour is answered here, and each other role
    // goes on to the wrapped function. The empty QVariant leaves staff who have not departed in
    // the grid's normal colour.
    const auto red = [](Staff::Column text) {
        return [text](const BonusStaffRow& s, int r, int role) -> QVariant {
            if (role == Qt::ForegroundRole)
                return s.departed ? QVariant(QColor(255, 0, 0)) : QVariant();
            return text(s, r, role);
        };
    };
    staff_ = new Staff({Staff::number(), red(Staff::text([](const BonusStaffRow& s) { return s.postText; })),
                        red(Staff::text([](const BonusStaffRow& s) { return s.staffNo; })),
                        red(Staff::text([](const BonusStaffRow& s) { return s.name; }))},
                       this);
    MSFlexGrid5->setSourceModel(staff_, {0, 1, 2, 3, -1});
    centreHeadings(MSFlexGrid5);
    MSFlexGrid5->setColWidth(4, 0);
    if (source_ == Stored)
        Check1 = checkBox(Picture4, "Check1", QStringLiteral("显示已离岗离职员工"), 60, 4360);
    Image3 = button(Picture4, "Image3", QStringLiteral("×"), 8000, 20, 360, 300);

    on(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int row, int) { MSFlexGrid1_Click(row); });
    on(MSFlexGrid4, &FlexGrid::cellClicked, this, &BonusTemplateEditor::MSFlexGrid4_Click);
    // textEdited fires for typing but not for setText, so filling the box from a clicked cell does
    // not write to the row. Typed text goes into the row at once, and a save without Enter still
    // includes it; the two decimals and the new total come only with Enter.
    on(Text5, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int r = MSFlexGrid4->currentSourceRow();
        if (r >= 0)
            editor_->change(r, [&](TemplateRow& row) { row[kBaseCol - 1] = text; });
    });
    on(Text5, &QLineEdit::returnPressed, this, &BonusTemplateEditor::Text5_Enter);
    on(Command13, &QPushButton::clicked, this, &BonusTemplateEditor::Command13_Click);
    on(Command14, &QPushButton::clicked, this, &BonusTemplateEditor::Command14_Click);
    on(Command15, &QPushButton::clicked, this, &BonusTemplateEditor::Command15_Click);
    on(Command17, &QPushButton::clicked, this, &BonusTemplateEditor::Command17_Click);
    on(MSFlexGrid5, &FlexGrid::cellClicked, this, [this](int row, int) { MSFlexGrid5_Click(row); });
    on(TreeView3, &KeyedTree::nodeClicked, this,
       [this](const QString& key) { ListDepartmentStaff(TreeView3->node(key)->text(0)); });
    on(Image3, &QPushButton::clicked, this, [this] { Picture4->hide(); });
    on(Command12, &QPushButton::clicked, this, &BonusTemplateEditor::Command12_Click);
    // Switches the naming panel to creating: renaming_ at 0 sends Command19 down its create
    // branch. The import file is cleared too, so a file has to be chosen after this button to
    // become the content of the new template.
    on(Command18, &QPushButton::clicked, this, [this] {
        Text12->clear();
        renaming_ = 0;
        importFile_.clear();
        Command19->setEnabled(true);
        Command20->setEnabled(false);
        Text12->setFocus();
    });
    if (Command2)
        on(Command2, &QPushButton::clicked, this, &BonusTemplateEditor::Command2_Click);
    on(Command19, &QPushButton::clicked, this, &BonusTemplateEditor::Command19_Click);
    on(Command20, &QPushButton::clicked, this, &BonusTemplateEditor::Command20_Click);
    on(Command21, &QPushButton::clicked, this, [this] { Picture5->hide(); });
}

// Keeps the button strip at the bottom and gives the grids the rest. The staff grid starts 320
// twips lower than the template list, so it gives up 840 against 520 and both end at the same
// height. The limits of 40 and 0 stop a very small window from producing negative sizes or pushing
// the naming panel above the top edge.
void BonusTemplateEditor::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    const int w = width(), h = height();
    MSFlexGrid1->resize(MSFlexGrid1->width(), std::max(40, h - twipsToPx(520)));
    MSFlexGrid4->resize(std::max(40, w - MSFlexGrid4->x()), std::max(40, h - twipsToPx(840)));
    for (QPushButton* b : {Command12, Command13, Command14, Command15})
        b->move(b->x(), h - twipsToPx(450));
    Picture5->move(Picture5->x(), std::max(0, h - twipsToPx(2700)));
}

// May be called again for another department. The tree is filled only on the first call, while the
// editor, the open row and the panels are reset on each one.
void BonusTemplateEditor::load(const QString& deptCode, const QString& deptName)
{
    if (!treeLoaded_) {
        organisation::LoadDepartmentTree(*TreeView3, departments_);
        treeLoaded_ = true;
    }
    dept_ = codeAndName(deptCode, deptName);
    // The local list is read from the folder, so the folder has to be refreshed before 模板列表 runs
    // at the end.
    if (source_ == LocalFiles)
        refreshTemplateFolder(Db::shared(), deptCode);
    Command12->setEnabled(true);
    for (QPushButton* b : {Command13, Command14, Command15, Command19, Command20})
        b->setEnabled(false);
    editor_->reset({});
    // The index belongs to the list about to be replaced; kept, it would point at a template of
    // the previous department.
    openRow_ = -1;
    Picture5->hide();
    Picture4->hide();
    const QString key = organisation::departmentNodeKey(deptCode);
    if (TreeView3->contains(key)) {
        TreeView3->selectKey(key);
        TreeView3->scrollToItem(TreeView3->node(key));
        ListDepartmentStaff(TreeView3->node(key)->text(0));
    }
    模板列表();
}

// Reads the list again from the source of truth for each mode: the database by department code, or
// the file names in the template folder. Local entries get id 0, which is why Command12_Click
// needs a separate marker for them.
void BonusTemplateEditor::模板列表()
{
    if (source_ == Stored) {
        list_->reset(listTemplates(Db::shared(), codeOf(dept_)));
        return;
    }
    std::vector<StoredTemplate> names;
    for (const QString& n : templateNamesInFolder())
        names.push_back({0, n});
    list_->reset(names);
}

// Takes the text of the tree node, not its key. Without the check box, as in the local mode, the
// departed flag passed on is false.
void BonusTemplateEditor::ListDepartmentStaff(const QString& nodeText)
{
    staff_->reset(templateDepartmentStaff(Db::shared(), nodeText, Check1 && Check1->isChecked(), QDate::currentDate()));
}

// Gives an empty name when no template is open, which Command14_Click takes as nothing to save.
// openId answers 0 in the same case, but also for an open local template, so only the name tells
// whether one is open.
QString BonusTemplateEditor::openName() const
{
    const StoredTemplate* t = list_->find(openRow_);
    return t ? t->name : QString();
}

qint64 BonusTemplateEditor::openId() const
{
    const StoredTemplate* t = list_->find(openRow_);
    return t ? t->id : 0;
}

void BonusTemplateEditor::showTotal()
{
    LabelTotal->setText(templateBaseTotal(editor_->rows()).toString(2));
}

// Opens a template. A click outside the data rows, or a failed fetch, returns before openRow_ and
// the editor change, so the two still describe the template opened earlier. On success the
// editor's rows are replaced, including edits that were not saved.
void BonusTemplateEditor::MSFlexGrid1_Click(int row)
{
    Picture4->hide();
    Command17->hide();
    Text5->hide();
    const int r = MSFlexGrid1->sourceRow(row);
    if (r < 0)
        return;
    const QString path = templateFilePath(list_->at(r).name);
    // The stored copy is the master, so the local file is fetched anew on each opening before it
    // is read.
    if (source_ == Stored && !FetchTemplateFile(Db::shared(), list_->at(r).id, path))
        return;
    openRow_ = r;
    selectWholeRow(MSFlexGrid1, row);
    TemplateContent content = ReadTemplateFile(path);
    takeCurrentCategories(Db::shared(), content.rows);
    editor_->reset(content.rows);
    // On opening, the total is the one delivered with the file's content; showTotal replaces it
    // with a sum over the editor's rows after a base is entered.
    LabelTotal->setText(content.baseTotal.toString(2));
    Command13->setEnabled(true);
    // Adding is possible as soon as a template is open, but saving and deleting wait for a click
    // on a staff row.
    Command14->setEnabled(false);
    Command15->setEnabled(false);
}

// Hides both floating controls, then shows one of them: the text box over a base cell, or the
// picker button for a click in another column. Save and delete are switched off first, so a click
// that hits no data row leaves them off.
void BonusTemplateEditor::MSFlexGrid4_Click(int row, int col)
{
    Picture4->hide();
    Text5->hide();
    Command17->hide();
    Command14->setEnabled(false);
    Command15->setEnabled(false);
    if (editor_->size() == 0 || MSFlexGrid4->sourceRow(row) < 0)
        return;
    // Text5, Command15, Command17 and the staff picker find their target through the grid's
    // current row, so it must be set before any of them is used.
    MSFlexGrid4->setRow(row);
    if (col == kBaseCol) {
        const QRect cell = MSFlexGrid4->cellRect(row, col);
        // cellRect is relative to the grid's viewport while the box is a child of the editor,
        // hence the mapping. The picker button below needs the same.
        Text5->setGeometry(QRect(MSFlexGrid4->viewport()->mapTo(this, cell.topLeft()), cell.size()));
        Text5->setText(MSFlexGrid4->textMatrix(row, col));
        Text5->show();
        Text5->raise();
        Text5->selectAll();
        Text5->setFocus();
    } else {
        // The button sits at the right edge of the name cell whichever column was clicked, because
        // picking a person fills the row's identity cells together.
        const QRect cell = MSFlexGrid4->cellRect(row, kNameCol);
        const QPoint at = MSFlexGrid4->viewport()->mapTo(this, cell.topLeft());
        Command17->move(at.x() + cell.width() - Command17->width(), at.y());
        Command17->show();
        Command17->raise();
    }
    Command14->setEnabled(true);
    Command15->setEnabled(true);
    if (col != kBaseCol)
        selectWholeRow(MSFlexGrid4, row);
}

void BonusTemplateEditor::Text5_Enter()
{
    Text5->hide();
    const int r = MSFlexGrid4->currentSourceRow();
    if (r < 0)
        return;
    const QString typed = Text5->text();
    editor_->change(r, [&](TemplateRow& row) {
        // An entry of 1200.5 is kept as 1200.50. An emptied box leaves the cell blank instead of
        // turning it into a zero amount.
        row[kBaseCol - 1] = typed.isEmpty() ? QString() : leadingAmount(typed).toString(2);
    });
    showTotal();
}

// Adds a row only when there is none or the last one already has a department. If the third row
// was just added and nobody was picked, a second click returns to it and does not add a fourth.
// The simulated click on the name column then brings up the picker button and enables saving.
void BonusTemplateEditor::Command13_Click()
{
    if (editor_->size() == 0 || !editor_->rows().back().value(0).isEmpty())
        editor_->append(emptyRow());
    const int row = MSFlexGrid4->gridRow(editor_->size() - 1);
    MSFlexGrid4->setCol(kNameCol);
    MSFlexGrid4_Click(row, kNameCol);
}

// Opens the picker at the department of the person in the row. For a blank row, or a department
// that is not in the tree, the earlier selection stays; the operator's own department is used only
// if nothing is selected.
void BonusTemplateEditor::Command17_Click()
{
    const int r = MSFlexGrid4->currentSourceRow();
    if (r < 0)
        return;
    const TemplateRow current = editor_->at(r);
    if (!current.value(0).isEmpty()) {
        const QString key = organisation::departmentNodeKey(codeOf(current.value(0)));
        if (TreeView3->contains(key)) {
            TreeView3->selectKey(key);
            ListDepartmentStaff(TreeView3->node(key)->text(0));
        }
    }
    if (TreeView3->selectedKey().isEmpty()) {
        const QString mine = organisation::departmentNodeKey(login().OperatorDeptCode);
        if (TreeView3->contains(mine)) {
            TreeView3->selectKey(mine);
            ListDepartmentStaff(TreeView3->node(mine)->text(0));
        }
    }
    Picture4->show();
    Picture4->raise();
}

// Puts the picked person into the current row and goes straight on to the base cell. A staff
// number may occur once per template; the current row is left out of that check, so the same
// person can be picked again to refresh the row.
void BonusTemplateEditor::MSFlexGrid5_Click(int row)
{
    const int s = MSFlexGrid5->sourceRow(row);
    const int r = MSFlexGrid4->currentSourceRow();
    if (s < 0 || r < 0)
        return;
    const BonusStaffRow picked = staff_->at(s);
    for (int i = 0; i < editor_->size(); ++i)
        if (i != r && editor_->at(i).value(4) == picked.staffNo)
            return Messages::info(editor_->at(i).value(4) + QLatin1Char(' ') + editor_->at(i).value(5) +
                                      QStringLiteral("  已经在列表中"),
                                  Messages::programTitle());
    const QStringList fields = pickRowFields(picked.pickText);
    // Only cells 0 to 5 are replaced. The base in cell 6 stays, so exchanging the person keeps the
    // amount. pickRowFields has to deliver at least six fields.
    editor_->change(r, [&](TemplateRow& t) {
        for (int i = 0; i < 6; ++i)
            t[i] = fields[i];
    });
    Picture4->hide();
    MSFlexGrid4_Click(MSFlexGrid4->gridRow(r), kBaseCol);
}

// The file is written first because the database store reads it by its path. A refused write ends
// the save there; a refused store is reported, but the local file already holds the new rows.
void BonusTemplateEditor::Command14_Click()
{
    Text5->hide();
    const QString name = openName();
    if (name.isEmpty())
        return;
    const QString path = templateFilePath(name);
    if (const QString refused = WriteTemplateFile(path, editor_->rows()); !refused.isEmpty())
        return Messages::info(refused, Messages::programTitle());
    if (source_ == Stored)
        if (const QString refused = StoreTemplateFile(Db::shared(), openId(), path); !refused.isEmpty())
            Messages::info(refused, Messages::programTitle());
}

void BonusTemplateEditor::Command15_Click()
{
    const int r = MSFlexGrid4->currentSourceRow();
    if (r < 0)
        return;
    if (!Messages::ask(QStringLiteral("确认要删除") + editor_->at(r).value(5) +
                           QStringLiteral("该名员工的基数？"),
                       Messages::programTitle()))
        return;
    // The save that follows writes the whole editor, so other edits not yet saved go out together
    // with the removal.
    editor_->remove(r);
    Command14_Click();
    // Opened again, from the table where it is the master: a refused save brings the person back.
    MSFlexGrid1_Click(MSFlexGrid1->gridRow(openRow_));
}

void BonusTemplateEditor::Command12_Click()
{
    const StoredTemplate* t = list_->find(openRow_ >= 0 ? openRow_ : MSFlexGrid1->currentSourceRow());
    Text12->setText(t ? t->name : QString());
    // Three cases in one number: 0 means no template to rename, a stored template gives its own
    // id, and a local one, whose id is 0, gives -1. Command19_Click tests only for a value other
    // than 0.
    renaming_ = t ? (t->id != 0 ? t->id : -1) : 0;
    Command19->setEnabled(t != nullptr);
    Command20->setEnabled(t != nullptr);
    importFile_.clear();
    Picture5->show();
    Picture5->raise();
}

void BonusTemplateEditor::Command2_Click()
{
    const QString file =
        QFileDialog::getOpenFileName(this, QString(), templateFolder(), QStringLiteral("模板文件 (*.JJM)"));
    if (file.isEmpty())
        return;
    // The suggested name ends at the first point, so A.2.JJM gives A. The clerk can still change
    // it, since the file itself is remembered separately.
    Text12->setText(QFileInfo(file).fileName().section(QLatin1Char('.'), 0, 0));
    importFile_ = file;
}

// Renames when the panel was opened on a template and one is still selected; otherwise creates.
// The chosen import file matters only when creating.
void BonusTemplateEditor::Command19_Click()
{
    const QString name = Text12->text();
    if (name.isEmpty())
        return Messages::info(QString(), Messages::programTitle());
    const StoredTemplate* selected = list_->find(openRow_ >= 0 ? openRow_ : MSFlexGrid1->currentSourceRow());
    if (renaming_ != 0 && selected) {
        // Without this exit the local check below would find the template's own entry and refuse
        // the unchanged name as already in use.
        if (source_ == LocalFiles && name == selected->name) {
            Picture5->hide(); // nothing to rename
            return;
        }
        // The stored template is shared by every clerk of the department and is renamed only when
        // confirmed; the panel's local file is renamed at once (the next load brings the stored
        // name back).
        if (source_ == Stored &&
            !Messages::ask(QStringLiteral("确认要把 [") + selected->name + QStringLiteral("] 改成 [") + name +
                               QStringLiteral("]？ "),
                           Messages::programTitle()))
            return;
        // Called first with false, which reports a file in the way without replacing it, and a
        // second time with true once the clerk has agreed to overwrite.
        const auto rename = [&](bool replaceFile) {
            if (source_ == Stored)
                return renameTemplate(Db::shared(), selected->id, name, replaceFile);
            if (std::any_of(list_->rows().begin(), list_->rows().end(),
                            [&](const StoredTemplate& t) { return t.name == name; }))
                return TemplateRename{name + kTemplateNameInUseTail};
            return renameTemplateFile(selected->name, name, replaceFile);
        };
        TemplateRename renamed = rename(false);
        if (!renamed.fileInTheWay.isEmpty()) {
            if (!Messages::ask(templateFileOverwriteQuestion(renamed.fileInTheWay), Messages::programTitle()))
                return; // the file and the template stay as they were
            renamed = rename(true);
        }
        if (!renamed.refusal.isEmpty())
            return Messages::info(renamed.refusal, Messages::programTitle());
        const int at = openRow_ >= 0 ? openRow_ : MSFlexGrid1->currentSourceRow();
        // Only the name changes and the row keeps its place, so openRow_ stays valid and the next
        // save of the open template goes to the file under the new name.
        list_->change(at, [&](StoredTemplate& t) { t.name = name; });
        Picture5->hide();
        return;
    }
    if (source_ == Stored) {
        const TemplateWrite made = createTemplate(Db::shared(), codeOf(dept_), name, importFile_);
        if (!made.refusal.isEmpty())
            return Messages::info(made.refusal, Messages::programTitle());
        // Appending leaves the existing indexes as they are, so the open template stays open; the
        // new one must be clicked to be edited.
        list_->append({made.id, name});
    } else {
        if (QString r = templateNameRefusal(name); !r.isEmpty())
            return Messages::info(r, Messages::programTitle());
        if (std::any_of(list_->rows().begin(), list_->rows().end(),
                        [&](const StoredTemplate& t) { return t.name == name; }))
            return Messages::info(name + kTemplateNameInUseTail, Messages::programTitle());
        const QString target = templateFilePath(name);
        // A file already present under this name is kept and listed with its content. Otherwise
        // the import file is copied, or a template without rows is written so that there is a file
        // to open.
        if (!QFile::exists(target)) {
            if (!importFile_.isEmpty())
                QFile::copy(importFile_, target);
            else
                WriteTemplateFile(target, {});
        }
        list_->append({0, name});
    }
    Picture5->hide();
}

void BonusTemplateEditor::Command20_Click()
{
    const StoredTemplate* selected = list_->find(openRow_ >= 0 ? openRow_ : MSFlexGrid1->currentSourceRow());
    if (!selected)
        return;
    if (source_ == LocalFiles) {
        // The panel names the template it deletes, whatever the name box held.
        Text12->setText(selected->name);
        if (!Messages::ask(QStringLiteral("确认要删除 ") + selected->name + QStringLiteral(" 这个模板？"),
                           Messages::programTitle()))
            return;
    } else if (!Messages::ask(QStringLiteral("确认要删除<") + Text12->text() +
                                  QStringLiteral(">这个基数模板？"),
                              Messages::programTitle())) {
        return;
    }
    if (source_ == Stored) {
        if (const QString refused = deleteTemplate(Db::shared(), selected->id); !refused.isEmpty())
            Messages::info(refused, Messages::programTitle());
    } else {
        QFile::remove(templateFilePath(selected->name));
    }
    editor_->reset({});
    openRow_ = -1;
    renaming_ = 0;
    Text12->clear();
    // The list type is spelled out because the three pointers have different classes, and a plain
    // braced list could not be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{Text5, Picture4, Command17})
        w->hide();
    for (QPushButton* b : {Command13, Command14, Command15, Command19, Command20})
        b->setEnabled(false);
    // Read again from the database or the folder, so a template whose deletion was refused is back
    // in the list, though no longer open.
    模板列表();
    Picture5->hide();
}

} // namespace q::payroll
