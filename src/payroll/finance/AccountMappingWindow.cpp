/*
 * Shows the stored mappings in a grid and edits them through controls laid over the current cell.
 * A row's data holds the mapping's ID, 0 while it is unsaved, and the buttons take their state
 * from it. Clicking a cell places the matching editor and drop-down button. A choice goes into the
 * grid text, and saving reads that text, not the editors. Cells with several values hold one value
 * a line, so the texts offered by the pickers must be free of line breaks and equal to the stored
 * lines to be ticked again.
 */
#include "payroll/finance/AccountMappingWindow.h"

#include "organisation/PostCategoryRules.h"
#include "payroll/bonus/BudgetAccounts.h"
#include "payroll/finance/AccountMappingRules.h"
#include "payroll/items/PayItemRules.h"
#include "payroll/sheettypes/PaySheetTypeRules.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTextDocument>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

#include <stdexcept>

namespace q::payroll {

namespace {

// The order is that of the headings in the constructor's format string. Two more columns, 7 and 8,
// follow there and are given width 0.
enum Col { colNo = 0, colNumber, colNote, colAccount, colItems, colAttribute, colCategories };

// The caption of Command1 is also its state: Command1_Click compares it with kNew to choose
// between adding a row and cancelling one. Whoever changes the row's mode has to set the caption
// too.
const QString kNew = QStringLiteral("新增");
const QString kCancelNew = QStringLiteral("取消新增");

// Pay items and categories are stored in a cell one a line, so a break inside a name would make
// linesOf return two entries for it, neither of which matches the picker.
QString noLineBreaks(QString s)
{
    return s.remove(QStringLiteral("\r\n")).remove(QLatin1Char('\n'));
}

// visualRect counts from the grid's viewport, while the editors are children of the window that
// holds the grid. The viewport's offset and the grid's own position are therefore added before an
// editor is placed.
QRect cellRect(FlexGrid* g, int row, int col)
{
    const QRect r = g->visualRect(g->model()->index(row, col));
    return {g->mapTo(g->parentWidget(), r.topLeft() + g->viewport()->pos()), r.size()};
}

} // namespace

frm工资项目对应财务科目设置::frm工资项目对应财务科目设置() : MdiChild(ids::frm工资项目对应财务科目设置)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("工资项目对应财务科目设置"));
    setOpensMaximised(true);
    resizeTwips(this, 14400, 8400);

    Picture1_1 = panel(this, "Picture1_1", 0, 0, 14400, 480);
    label(Picture1_1, QStringLiteral("工资项目对应财务科目设置"), 240, 90, 0, "Label1");
    MSFlexGrid1 =
        grid(this, "MSFlexGrid1", 240, 540, 14070, 6900,
             QStringLiteral(
                 "<序  |<编号       |说明                    |<财务科目                                   "
                 "        |<工资项目                           |岗位属性                              "
                 "|员工类别                                                                   ||"));
    // Only the heading row exists until loadGrid runs, so data rows start at 1 and rows() is one
    // more than their count.
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setColAlignment(colNo, flexAlignRightTop);
    MSFlexGrid1->setFixedAlignment(colNo, flexAlignRightTop);
    for (int c = colNumber; c <= colCategories; ++c)
        MSFlexGrid1->setColAlignment(c, flexAlignLeftTop);
    MSFlexGrid1->setColWidth(7, 0);
    MSFlexGrid1->setColWidth(8, 0);
    Picture2 = named(new QLabel(QStringLiteral("▶"), this), "Picture2");
    placeTwips(Picture2, 30, 540, 200, 240);
    overlay(Picture2);
    Picture2->hide();

    Picture1_0 = panel(this, "Picture1_0", 0, 7560, 14400, 600);
    Command1 = button(Picture1_0, "Command1", kNew, 8400, 120, 1300);
    Command2 = button(Picture1_0, "Command2", QStringLiteral("保存"), 9840, 120, 1300);
    Command3 = button(Picture1_0, "Command3", QStringLiteral("删除"), 11280, 120, 1300);
    Command4 = button(Picture1_0, "Command4", QStringLiteral("退出"), 12720, 120, 1300);

    // The cell editors and drop-down buttons, laid over the current cell.
    Text1 = textBox(this, "Text1", 0, 0, 1000);
    Text2 = memoBox(this, "Text2", 0, 0, 1000, 600);
    Text3 = memoBox(this, "Text3", 0, 0, 1000, 600);
    // Items and categories are changed through their pickers only; these boxes just show the
    // cell's lines. Unlike Text1 they have no handler that writes into the grid, so the pickers'
    // confirm buttons do it.
    for (QPlainTextEdit* t : {Text2, Text3}) {
        t->setReadOnly(true);
        t->document()->setDocumentMargin(0); // the lines stand where the cell shows them
        t->setFrameShape(QFrame::NoFrame);
    }
    Command5 = button(this, "Command5", QStringLiteral("▼"), 0, 0, 255, 300);
    Command6 = button(this, "Command6", QStringLiteral("▼"), 0, 0, 255, 300);
    Command7 = button(this, "Command7", QStringLiteral("▼"), 0, 0, 255, 300);
    Command8 = button(this, "Command8", QStringLiteral("▼"), 0, 0, 255, 300);
    for (QWidget* c :
         std::initializer_list<QWidget*>{Text1, Text2, Text3, Command5, Command6, Command7, Command8}) {
        overlay(c);
        c->hide();
    }

    // The account tree and the post-attribute list drop down from their buttons.
    TreeView2 = tree(this, "TreeView2", 0, 0, 4800, 4200);
    List1 = placed<QListWidget>(this, "List1", 0, 0, 3600, 2400);
    for (QWidget* c : std::initializer_list<QWidget*>{TreeView2, List1}) {
        overlay(c);
        c->hide();
    }

    // The pay-item picker.
    Picture4 = overPanel(this, "Picture4", QStringLiteral("工资项目"), 0, 0, 4500, 5100, true);
    TreeView1 = tree(Picture4, "TreeView1", 60, 360, 4380, 4080);
    Check2 = checkBox(Picture4, "Check2", QStringLiteral("全选"), 120, 4560);
    Command12 = button(Picture4, "Command12", QStringLiteral("确定"), 2040, 4530, 1100);
    Command11 = button(Picture4, "Command11", QStringLiteral("取消"), 3240, 4530, 1100);
    Image2 = button(Picture4, "Image2", QStringLiteral("×"), 4140, 30, 300, 300);

    // The employee-category picker.
    Picture3 = overPanel(this, "Picture3", QStringLiteral("员工类别"), 0, 0, 3900, 4500, true);
    List2 = placed<QListWidget>(Picture3, "List2", 60, 360, 3780, 3480);
    Check1 = checkBox(Picture3, "Check1", QStringLiteral("全选"), 120, 3960);
    Command9 = button(Picture3, "Command9", QStringLiteral("确定"), 1440, 3930, 1100);
    Command10 = button(Picture3, "Command10", QStringLiteral("取消"), 2640, 3930, 1100);
    Image1 = button(Picture3, "Image1", QStringLiteral("×"), 3540, 30, 300, 300);

    on(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid1_Click(); });
    on(Command1, &QPushButton::clicked, this, &frm工资项目对应财务科目设置::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm工资项目对应财务科目设置::Command2_Click);
    on(Command3, &QPushButton::clicked, this, &frm工资项目对应财务科目设置::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, [this] { unload(); });
    on(Command5, &QPushButton::clicked, this, &frm工资项目对应财务科目设置::Command5_Click);
    on(Command6, &QPushButton::clicked, this, &frm工资项目对应财务科目设置::Command6_Click);
    on(Command7, &QPushButton::clicked, this, &frm工资项目对应财务科目设置::Command7_Click);
    on(Command8, &QPushButton::clicked, this, &frm工资项目对应财务科目设置::Command8_Click);
    on(Command9, &QPushButton::clicked, this, &frm工资项目对应财务科目设置::Command9_Click);
    on(Command12, &QPushButton::clicked, this, &frm工资项目对应财务科目设置::Command12_Click);
    // Cancelling only hides the picker. The cell is untouched, and the ticks are set again from
    // the cell's lines the next time the picker is opened.
    for (QPushButton* b : {Command10, Image1})
        connect(b, &QPushButton::clicked, Picture3, &QWidget::hide);
    for (QPushButton* b : {Command11, Image2})
        connect(b, &QPushButton::clicked, Picture4, &QWidget::hide);
    // A change of the one-line editor goes into the cell it edits at once: this is how a choice
    // from the account tree or the attribute list reaches the cell.
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Row 0 holds the headings and -1 means that no cell is being edited. The upper bound
        // covers a row that has been removed since the editor was placed on it.
        if (editRow_ > 0 && editRow_ < MSFlexGrid1->rows())
            MSFlexGrid1->setTextMatrix(editRow_, editCol_, t);
    });
    on(TreeView2, &QTreeWidget::itemClicked, this,
       [this](QTreeWidgetItem* n, int) { Text1->setText(n->text(0)); });
    on(TreeView2, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* n, int) {
        Text1->setText(n->text(0));
        TreeView2->hide();
    });
    on(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        Text1->setText(i->text());
        List1->hide();
    });
    on(Check2, &QCheckBox::clicked, this, [this](bool on) { tickAll(TreeView1, on); });
    // A category's tick ticks or clears its items.
    on(TreeView1, &QTreeWidget::itemChanged, this,
       [](QTreeWidgetItem* n, int) { tickDescendants(n, TickReach::Children); });
    on(Check1, &QCheckBox::clicked, this, [this](bool on) { tickAll(List2, on); });
}

void frm工资项目对应财务科目设置::onLoad()
{
    guard(this, [&] {
        Db& db = Db::shared();
        // This list reports its own errors and returns, so a faulty pay item does not keep the
        // other lists and the grid from loading.
        工资项目列表();
        财务科目列表();
        List2->clear();
        for (const CodeName& c : employeeCategoriesByCode(db)) {
            // The name alone is the text here, as the category cell holds names without codes and
            // Command8_Click compares the two.
            auto* item = new QListWidgetItem(noLineBreaks(c.name), List2);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        List1->clear();
        for (const CodeName& a : organisation::postcategories::attributes(db))
            List1->addItem(a.text());
        loadGrid();
    });
}

void frm工资项目对应财务科目设置::财务科目列表()
{
    // Parents before their children, each level in the order read (shorter codes first, equal
    // lengths by code descending). An account whose parent is unknown, or that takes part in a
    // circle of parents, stands at the top level; a second account with a code in use is left out.
    TreeView2->clearNodes();
    std::vector<FinanceAccount> left = readFinanceAccounts(Db::shared());
    QSet<QString> codes;
    // The codes are collected before the first pass, so that a parent that comes later in the list
    // can be told from one that does not exist.
    for (const FinanceAccount& a : left)
        codes.insert(a.code);
    const auto add = [&](const FinanceAccount& a, const QString& parentKey) {
        if (QTreeWidgetItem* n =
                TreeView2->addNode(parentKey, QStringLiteral("K") + a.code, codeAndName(a.code, a.name)))
            TreeView2->setTag(n, a.parent);
    };
    // Each pass places the accounts whose parent already stands in the tree and keeps the rest for
    // the next. If 100101 is read before its parent 1001, the first pass places 1001 and the
    // second 100101. A pass that places nothing ends the loop, which leaves only circles and what
    // hangs below them.
    bool progress = true;
    while (!left.empty() && progress) {
        progress = false;
        std::vector<FinanceAccount> next;
        for (const FinanceAccount& a : left) {
            const QString parentKey = QStringLiteral("K") + a.parent;
            if (a.parent.isEmpty() || !codes.contains(a.parent) || a.parent == a.code) {
                add(a, {});
                // Set even when addNode returned no node for a repeated code: the account has left
                // the list either way, so the loop still comes to an end.
                progress = true;
            } else if (TreeView2->contains(parentKey)) {
                add(a, parentKey);
                progress = true;
            } else {
                next.push_back(a);
            }
        }
        left.swap(next);
    }
    for (const FinanceAccount& a : left) // circles of parents
        add(a, {});
    TreeView2->collapseAll();
}

void frm工资项目对应财务科目设置::工资项目列表()
{
    TreeView1->clear();
    TreeView1->clearNodes();
    // The nodes these pointers refer to went with the clearing of the tree, so the list has to be
    // emptied along with it.
    payItemNodes_.clear();
    // Setting a check state fires itemChanged, whose handler passes the tick on to the children.
    // While the tree is being built that is unwanted work.
    const QSignalBlocker quiet(TreeView1);
    try {
        Db& db = Db::shared();
        const auto addNode = [&](const QString& parent, const QString& key, const QString& text) {
            QTreeWidgetItem* n = TreeView1->addNode(parent, key, text);
            if (!n)
                throw std::runtime_error(
                    QStringLiteral("节点“%1”重复或其上级不存在").arg(text).toStdString());
            n->setCheckState(0, Qt::Unchecked);
            return n;
        };
        for (const PayCategory& c : payCategories(db))
            addNode({}, QStringLiteral("F") + c.code.trimmed(),
                    codeAndName(c.code.trimmed(), c.name.trimmed()));
        // An item cannot be added below a missing category, and the failure would end the whole
        // list. This node gives items of category GDS a parent when the category table has none.
        if (!TreeView1->contains(QStringLiteral("FGDS")))
            addNode({}, QStringLiteral("FGDS"), QStringLiteral("GDS 个人调节税"));
        for (const PayItem& i : payItemsWithCategory(db)) {
            const QString category = i.category.trimmed();
            // Only item nodes are remembered, not categories, so a ticked category can never end
            // up among the chosen lines. The keys start with F or X, which keeps a category and an
            // item of equal code apart.
            payItemNodes_.push_back(addNode(QStringLiteral("F") + category,
                                            QStringLiteral("X") + i.code.trimmed(),
                                            codeAndName(i.code.trimmed(), noLineBreaks(i.name.trimmed()))));
        }
    } catch (const std::exception& e) {
        // What was added stays; the window opens all the same.
        Messages::exclamation(QStringLiteral("错误：") + QString::fromUtf8(e.what()));
    }
}

void frm工资项目对应财务科目设置::loadGrid()
{
    MSFlexGrid1->setRows(1);
    const std::vector<AccountMapping> all = loadAccountMappings(Db::shared());
    for (const AccountMapping& m : all) {
        const int r = MSFlexGrid1->rows();
        MSFlexGrid1->setRows(r + 1);
        // The line breaks joined in here are what linesOf splits at when the row is edited or
        // saved.
        MSFlexGrid1->setRowTexts(r, {QString::number(r), m.number, m.note, m.account.text(),
                                     m.items.join('\n'), m.postAttribute.text(), m.categories.join('\n')});
        MSFlexGrid1->setRowData(r, m.id);
        setRowHeightFor(r, std::max<int>({1, int(m.items.size()), int(m.categories.size())}));
    }
    // With no mapping stored, the window opens on an unsaved row. selectCell runs the click
    // handler, which enables saving and sets the caption to cancel. Otherwise save and delete stay
    // disabled until a row is clicked.
    if (all.empty()) {
        appendEmptyRow(QStringLiteral("[自动]"));
        selectCell(1, colNote);
    } else {
        Command2->setEnabled(false);
        Command3->setEnabled(false);
    }
}

// Row data 0 marks the row as unsaved. The running number in column 0 stays blank until
// Command2_Click fills it in.
void frm工资项目对应财务科目设置::appendEmptyRow(const QString& number)
{
    const int r = MSFlexGrid1->rows();
    MSFlexGrid1->setRows(r + 1);
    MSFlexGrid1->setTextMatrix(r, colNumber, number);
    MSFlexGrid1->setRowData(r, 0);
}

// Skipping empty parts makes an empty cell an empty list. Without it the cell would give one empty
// line, and the save would no longer see that the items or categories are missing.
QStringList frm工资项目对应财务科目设置::linesOf(const QString& cell)
{
    return cell.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Half a line is added as spacing, and an empty cell counts as one line. With a line of 240 twips,
// three lines give 120 + 720 = 840.
void frm工资项目对应财务科目设置::setRowHeightFor(int row, int lines)
{
    const int h = pxToTwips(fontMetrics().lineSpacing());
    MSFlexGrid1->setRowHeight(row, h / 2 + h * std::max(1, lines));
}

// Only ever makes the row higher. The other multi-line cell of the row may need the present
// height, and this method is told the line count of just one of them.
void frm工资项目对应财务科目设置::raiseRowHeight(int row, int lines)
{
    const int h = pxToTwips(fontMetrics().lineSpacing());
    if (const int need = h / 2 + h * std::max(1, lines); need > MSFlexGrid1->rowHeight(row))
        MSFlexGrid1->setRowHeight(row, need);
}

// The row marker stays unless asked for, since after a save, for instance, the same row remains
// current.
void frm工资项目对应财务科目设置::closePopups(bool marker)
{
    for (QWidget* c : std::initializer_list<QWidget*>{TreeView2, Command5, Command6, Command7, Command8,
                                                      Text1, Text2, Text3, List1, Picture3})
        c->hide();
    if (marker)
        Picture2->hide();
}

// A stored row can be deleted, and Command1 offers to add another. An unsaved one cannot be
// deleted, only cancelled through Command1. Saving is possible in both cases.
void frm工资项目对应财务科目设置::setEditMode(bool stored)
{
    Command1->setText(stored ? kNew : kCancelNew);
    Command3->setEnabled(stored);
    Command2->setEnabled(true);
}

// The click handler reads the grid's current row and column, so both are set before it is called.
void frm工资项目对应财务科目设置::selectCell(int row, int col)
{
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(col);
    MSFlexGrid1_Click();
}

void frm工资项目对应财务科目设置::MSFlexGrid1_Click()
{
    closePopups(true);
    // Only the heading row is left, so there is no cell to edit.
    if (MSFlexGrid1->rows() < 2)
        return;
    const int r = MSFlexGrid1->row(), c = MSFlexGrid1->col();
    editRow_ = -1; // no writing back while the editors are set up
    const QRect cell = cellRect(MSFlexGrid1, r, c);
    Picture2->move(Picture2->x(), cell.top());
    Picture2->show();
    Picture2->raise();
    setEditMode(MSFlexGrid1->rowData(r) != 0);

    // The number columns get no editor: the mapping number is given by the save and the running
    // number follows the row.
    QWidget* editor = c == colItems                          ? static_cast<QWidget*>(Text3)
                      : c == colCategories                   ? static_cast<QWidget*>(Text2)
                      : (c >= colNote && c <= colCategories) ? static_cast<QWidget*>(Text1)
                                                             : nullptr;
    if (!editor)
        return;
    editor->setGeometry(cell);
    if (editor == Text1) {
        // Only the note is typed, within the 255 characters that saveAccountMapping accepts.
        // Account and attribute are read-only and filled by a choice. The limit is set before the
        // text, because the 255 left from a note would cut a longer text.
        Text1->setReadOnly(c != colNote);
        Text1->setMaxLength(c == colNote ? 255 : 32767);
        Text1->setText(MSFlexGrid1->text());
    } else {
        static_cast<QPlainTextEdit*>(editor)->setPlainText(MSFlexGrid1->text());
    }
    editor->show();
    editor->raise();
    // From here on changes of Text1 reach the grid. Until now its text still belonged to the cell
    // edited before, and loading the new text would have been written there.
    editRow_ = r;
    editCol_ = c;
    QPushButton* drop = c == colAccount      ? Command5
                        : c == colItems      ? Command6
                        : c == colAttribute  ? Command7
                        : c == colCategories ? Command8
                                             : nullptr;
    if (drop) {
        // The button covers the right end of the cell; 255 twips is the width it was created with.
        drop->move(cell.left() + cell.width() - twipsToPx(255), cell.top());
        drop->show();
        drop->raise();
    }
}

// Opens the list below the button with their right edges aligned, or above it if it would run into
// the button bar. A second click on the same button closes it again, so callers that prepare the
// content must allow for either outcome.
void frm工资项目对应财务科目设置::placeDropDown(QPushButton* b, QWidget* d)
{
    int top = b->y() + twipsToPx(300);
    if (top + d->height() > Picture1_0->y())
        top = b->y() - d->height() - twipsToPx(15);
    d->move(std::max(0, b->x() + twipsToPx(255) - d->width()), std::max(0, top));
    d->setVisible(!d->isVisible());
    d->raise();
}

void frm工资项目对应财务科目设置::Command5_Click()
{
    placeDropDown(Command5, TreeView2);
    // The click has just closed the tree, so there is nothing to look up.
    if (!TreeView2->isVisible())
        return;
    // The tree opens folded except for the path to the cell's account, which scrollToItem unfolds.
    // An account that is no longer in the tree leaves all of it folded.
    TreeView2->collapseAll();
    for (QTreeWidgetItemIterator it(TreeView2); *it; ++it) {
        if (!Text1->text().isEmpty() && (*it)->text(0) == Text1->text()) {
            TreeView2->setCurrentItem(*it);
            TreeView2->scrollToItem(*it);
            break;
        }
    }
}

void frm工资项目对应财务科目设置::Command7_Click()
{
    placeDropDown(Command7, List1);
}

void frm工资项目对应财务科目设置::Command6_Click()
{
    placeDropDown(Command6, Picture4);
    TreeView1->expandAll(); // the ticks of the items are seen
    // The ticks are set one by one from the cell's lines. With signals on, each change would also
    // be passed on to the children of the node.
    const QSignalBlocker quiet(TreeView1);
    const QStringList lines = linesOf(Text3->toPlainText());
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        (*it)->setCheckState(0, Qt::Unchecked);
    // Matching is by the full text, code and name. A line that equals no item's text gets no tick,
    // and confirming the picker then leaves it out of the cell.
    for (QTreeWidgetItem* n : payItemNodes_)
        if (lines.contains(n->text(0)))
            n->setCheckState(0, Qt::Checked);
}

void frm工资项目对应财务科目设置::Command12_Click()
{
    // The ticked items in the order they were added; a category's tick only ticks its items.
    QStringList chosen;
    for (QTreeWidgetItem* n : payItemNodes_)
        if (n->checkState(0) == Qt::Checked)
            chosen << n->text(0);
    // The target is the grid's current row, checked because the row count may have changed while
    // the picker was open.
    const int r = MSFlexGrid1->row();
    if (r > 0 && r < MSFlexGrid1->rows()) {
        MSFlexGrid1->setTextMatrix(r, colItems, chosen.join('\n'));
        raiseRowHeight(r, int(chosen.size()));
        // The higher row changes the size of the cell, so the box over it is placed again after
        // the text is set. If the box is hidden or belongs to another row, only the grid is
        // updated.
        if (Text3->isVisible() && editRow_ == r) {
            Text3->setPlainText(chosen.join('\n'));
            Text3->setGeometry(cellRect(MSFlexGrid1, r, colItems));
        }
    }
    Picture4->hide();
}

void frm工资项目对应财务科目设置::Command8_Click()
{
    // The ticks are rebuilt from the cell at each click, so ticks that were made and then
    // cancelled do not come back.
    const QStringList lines = linesOf(Text2->toPlainText());
    for (int i = 0; i < List2->count(); ++i)
        List2->item(i)->setCheckState(lines.contains(List2->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    placeDropDown(Command8, Picture3);
}

void frm工资项目对应财务科目设置::Command9_Click()
{
    QStringList chosen;
    for (int i = 0; i < List2->count(); ++i)
        if (List2->item(i)->checkState() == Qt::Checked)
            chosen << List2->item(i)->text();
    const int r = MSFlexGrid1->row();
    if (r > 0 && r < MSFlexGrid1->rows()) {
        // Text2 does not write into the grid by itself, so the cell is set first and the box then
        // brought in line with it.
        MSFlexGrid1->setTextMatrix(r, colCategories, chosen.join('\n'));
        raiseRowHeight(r, int(chosen.size()));
        Text2->setPlainText(chosen.join('\n'));
        Text2->setGeometry(cellRect(MSFlexGrid1, r, colCategories));
    }
    Picture3->hide();
}

void frm工资项目对应财务科目设置::Command1_Click()
{
    closePopups();
    const int last = MSFlexGrid1->rows() - 1;
    if (Command1->text() == kNew) {
        setEditMode(false);
        // An unsaved row is always the last one and there is at most one. The caption can read
        // kNew although such a row exists, after a click on a stored row; that row is then
        // selected again, with what was entered in it.
        if (last < 1 || MSFlexGrid1->rowData(last) != 0)
            appendEmptyRow({});
        selectCell(MSFlexGrid1->rows() - 1, colNumber);
        return;
    }
    // Only an unsaved last row can be cancelled. The question comes after this check, so it is not
    // asked for nothing.
    if (last < 1 || MSFlexGrid1->rowData(last) != 0)
        return;
    if (!Messages::ask(QStringLiteral("是否要取消新增设置？"), {}, MsgIcon::None))
        return;
    // The grid always keeps one row: a new row that is the only one stays.
    if (last > 1) {
        // Row numbers count from 0, so setting the count to the last row's number drops just that
        // row: with last = 4, rows 0 to 3 remain.
        MSFlexGrid1->setRows(last);
        Command2->setEnabled(false);
        Command3->setEnabled(false);
        Command1->setText(kNew);
        Picture2->hide();
    }
}

void frm工资项目对应财务科目设置::Command2_Click()
{
    const int r = MSFlexGrid1->row();
    if (r < 1 || r >= MSFlexGrid1->rows())
        return;
    // The grid already holds every edit: Text1 writes each change through, and the pickers write
    // on confirmation.
    const auto cell = [&](int c) { return MSFlexGrid1->textMatrix(r, c); };
    AccountMapping m;
    m.id = MSFlexGrid1->rowData(r);
    m.note = cell(colNote);
    m.account = {codeOf(cell(colAccount)), nameOf(cell(colAccount))};
    m.items = linesOf(cell(colItems));
    m.postAttribute = {codeOf(cell(colAttribute)), nameOf(cell(colAttribute))};
    m.categories = linesOf(cell(colCategories));
    const MappingSaved saved = saveAccountMapping(Db::shared(), m);
    // After a refusal the row and its editors stay as they are, so the user can complete the entry
    // and save again.
    if (!saved.refusal.isEmpty()) {
        Messages::plain(saved.refusal);
        return;
    }
    // The ID turns a new row into a stored one. Without it the next save of the row would insert a
    // second mapping.
    MSFlexGrid1->setRowData(r, saved.mapping.id);
    MSFlexGrid1->setTextMatrix(r, colNumber, saved.mapping.number);
    MSFlexGrid1->setTextMatrix(r, colNo, QString::number(r));
    closePopups();
    setEditMode(true);
}

void frm工资项目对应财务科目设置::Command3_Click()
{
    const int r = MSFlexGrid1->row();
    // An unsaved row has nothing in the database to delete.
    if (r < 1 || r >= MSFlexGrid1->rows() || MSFlexGrid1->rowData(r) == 0)
        return;
    if (!Messages::ask(QStringLiteral("确认删除%1行的工资项目对应财务科目关系设置？").arg(r), {},
                       MsgIcon::None))
        return;
    // The database comes first: if the delete throws, the grid still shows the row.
    deleteAccountMapping(Db::shared(), MSFlexGrid1->rowData(r));
    closePopups(true);
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    // The heading and the deleted row are all there is, so the grid is reset to one blank unsaved
    // row. The caption is set to match, as the row can be filled in and saved at once.
    if (MSFlexGrid1->rows() == 2) {
        MSFlexGrid1->setRows(1);
        appendEmptyRow({});
        Command1->setText(kCancelNew);
        selectCell(1, colNumber);
        return;
    }
    MSFlexGrid1->removeItem(r);
    // The rows below have moved up by one, so their running numbers are written anew from the
    // deleted place on.
    for (int i = r; i < MSFlexGrid1->rows(); ++i)
        MSFlexGrid1->setTextMatrix(i, colNo, QString::number(i));
}

void frm工资项目对应财务科目设置::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    Picture1_1->resize(width(), Picture1_1->height());
    Picture1_0->setGeometry(0, height() - Picture1_0->height(), width(), Picture1_0->height());
    const QList<QPushButton*> buttons{Command1, Command2, Command3, Command4};
    // The buttons are set from right to left, Command4 outermost, each 120 twips from the next. In
    // a very narrow window they stop at the left edge.
    int x = width() - twipsToPx(240);
    for (auto it = buttons.crbegin(); it != buttons.crend(); ++it) {
        x -= (*it)->width();
        (*it)->move(std::max(0, x), (*it)->y());
        x -= twipsToPx(120);
    }
    // The grid takes the space down to the button bar, so the bar has to be placed first. The size
    // is kept at 1 or more, since the difference turns negative in a very small window.
    MSFlexGrid1->resize(std::max(1, width() - MSFlexGrid1->x() - twipsToPx(90)),
                        std::max(1, Picture1_0->y() - MSFlexGrid1->y()));
}

} // namespace q::payroll
