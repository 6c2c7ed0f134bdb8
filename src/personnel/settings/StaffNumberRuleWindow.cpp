/*
 * Lets a user keep the rule categories of staff numbers: the option and zeros mask that shape a
 * number, the employee categories it covers, and its counters by department and post category.
 * onLoad fills the department tree and the post category list first, because counter rows look
 * their names up there. A click in the rule tree reads that rule category afresh into current_,
 * and the frames then work on this copy. Choosing an option writes at once, while the mask and the
 * counter rows wait for their 确定 buttons. After a save the row is read again, so that the next
 * save is checked against current data.
 */
#include "personnel/settings/StaffNumberRuleWindow.h"

#include "core/Codes.h"
#include "core/Db.h"
#include "personnel/settings/RowCheckPrompt.h"
#include "personnel/settings/StaffNumber.h"
#include "personnel/settings/StaffNumberRules.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace q::personnel {

using namespace personnel;

namespace {

// The order must match the headings and widths given to the grid in buildCounterFrame, and Enter
// in Text4 steps along it to the next column. The ID column has width 0 and is left unfilled: a
// row's ID is kept as its rowData, where 0 marks a row not saved yet.
enum Col { ColNo = 0, ColDept, ColDeptText, ColPost, ColPostText, ColId, ColCount };

// Put before a code to make a tree key, for rule categories and employee categories alike: code
// "02" has the key "LB02". TreeView1 and TreeView4 share these keys, so a node can move between
// them, and cutting off the prefix gives the code back.
const QString kNodePrefix = QStringLiteral("LB");
// Text4_KeyPress takes character codes, not Qt keys; eventFilter translates into these two.
constexpr int kKeyEnter = 13;
constexpr int kKeyBackspace = 8;

// The options whose prefix holds the post text, as staffNumberPrefix composes them: rule+post,
// dept+post and dept+rule+post. The department part needs no such function, since it belongs to
// the options from 3 up; 6, for instance, is dept+rule and gives false here.
bool usesPostText(int option)
{
    return option == 2 || option == 4 || option == 5;
}

} // namespace

// Makes and connects the widgets; the data is read later, in onLoad. The two pickers are built
// last because they overlap the frames, and Qt stacks a later child above its earlier siblings.
frm工号规则设置::frm工号规则设置() : MdiChild(ids::frm工号规则设置)
{
    setWindowTitle(QStringLiteral("工号编号规则设置"));
    resizeTwips(this, 13320, 8520);
    buildRuleCategoryTree();
    buildRuleCategoryFrame();
    buildCounterFrame();
    buildEmployeeCategoryPicker();
    buildDepartmentPicker();
}

// The rule categories on the left; a click shows one in the frames beside.
void frm工号规则设置::buildRuleCategoryTree()
{
    TreeView3 = kit::tree(this, "TreeView3", 120, 120, 2820, 8280);

    on(TreeView3, &KeyedTree::nodeClicked, this, [this](const QString& key) { TreeView3_NodeClick(key); });
}

// 编码类别: the rule category's name, code and serial-number width (with the count of its digits),
// 添加, 删除 and 确定, and the employee categories it numbers (对应员工类别) with their 添加 and 删除.
void frm工号规则设置::buildRuleCategoryFrame()
{
    Frame1 = new QGroupBox(QStringLiteral("编码类别"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 3060, 60, 10140, 2460);
    kit::label(Frame1, QStringLiteral("名称"), 180, 345, 900);
    Text2 = kit::textBox(Frame1, "Text2", 1140, 300, 2400);
    Text2->setMaxLength(kRuleNameLength);
    kit::label(Frame1, QStringLiteral("类别码"), 180, 765, 900);
    Text3 = kit::textBox(Frame1, "Text3", 1140, 720, 2400);
    Text3->setMaxLength(kRuleCodeLength);
    Text3->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Text3));
    kit::label(Frame1, QStringLiteral("流水号位数"), 180, 1185, 960);
    Text1 = kit::textBox(Frame1, "Text1", 1140, 1140, 1200);
    Text1->setMaxLength(kRuleCodeLength);
    Text1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("0*")), Text1));
    Text1->setText(QStringLiteral("000"));
    // Written by hand to agree with the three zeros set above: the signal that renews this count
    // is connected further down, after that text is already in place.
    lblMaskLength = kit::label(Frame1, QStringLiteral("3 位数"), 2460, 1185, 900, "lblMaskLength");
    Command10 = kit::button(Frame1, "Command10", QStringLiteral("添加"), 180, 1800, 855, 345);
    Command11 = kit::button(Frame1, "Command11", QStringLiteral("删除"), 1200, 1800, 855, 345);
    Command12 = kit::button(Frame1, "Command12", QStringLiteral("确定"), 2220, 1800, 855, 345);
    kit::label(Frame1, QStringLiteral("对应员工类别"), 4200, 300, 1500);
    TreeView4 = kit::tree(Frame1, "TreeView4", 4200, 600, 3600, 1740);
    Command13 = kit::button(Frame1, "Command13", QStringLiteral("添加"), 7980, 600, 855, 345);
    Command14 = kit::button(Frame1, "Command14", QStringLiteral("删除"), 7980, 1080, 855, 345);

    on(TreeView4, &KeyedTree::nodeClicked, this, &frm工号规则设置::TreeView4_NodeClick);
    on(Command10, &QPushButton::clicked, this, &frm工号规则设置::Command10_Click);
    on(Command11, &QPushButton::clicked, this, &frm工号规则设置::Command11_Click);
    on(Command12, &QPushButton::clicked, this, &frm工号规则设置::Command12_Click);
    on(Command13, &QPushButton::clicked, this, &frm工号规则设置::Command13_Click);
    on(Command14, &QPushButton::clicked, this, &frm工号规则设置::Command14_Click);
    // The mask is a row of zeros, so its length is the number of digits: "0000" shows 4. The
    // example in the frame below is not renewed here; it follows when an option is applied or a
    // saved counter row is clicked.
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& t) {
        lblMaskLength->setText(QString::number(t.size()) + QStringLiteral("位数"));
    });
}

// 编号规则明细: how a staff number is made (the options), its parts with an example, and the grid
// of counters by department and post category with 添加, 删除 and 确定; the box a code is typed
// into, the … buttons that pick a department or a post category, and that list of post categories.
void frm工号规则设置::buildCounterFrame()
{
    Frame2 = new QGroupBox(QStringLiteral("编号规则明细"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    placeTwips(Frame2, 3060, 2580, 10140, 5820);
    for (int k = 0; k < kStaffNumberOptionCount; ++k) {
        auto* o = new QRadioButton(staffNumberOptionCaption(k), Frame2);
        o->setObjectName(QStringLiteral("Option1"));
        o->setProperty("Index", k);
        placeTwips(o, 180, 300 + k * 330, 4200, 300);
        Option1[static_cast<size_t>(k)] = o;
    }
    // Checked before the toggled signals are connected. Option1_Click would otherwise run now and
    // reach for labels and a grid that do not exist yet.
    Option1[0]->setChecked(true);
    lblDeptHeading = kit::label(Frame2, QStringLiteral("部门码"), 4800, 300, 900, "lblDeptHeading");
    lblRuleHeading = kit::label(Frame2, QStringLiteral("类别码"), 5760, 300, 900, "lblRuleHeading");
    lblPostHeading = kit::label(Frame2, QStringLiteral("岗位码"), 6720, 300, 900, "lblPostHeading");
    lblSerialHeading = kit::label(Frame2, QStringLiteral("流水号"), 7680, 300, 900, "lblSerialHeading");
    lblDept = kit::label(Frame2, QString(), 4800, 600, 900, "lblDept");
    lblRule = kit::label(Frame2, QString(), 5760, 600, 900, "lblRule");
    lblPost = kit::label(Frame2, QString(), 6720, 600, 900, "lblPost");
    lblSerial = kit::label(Frame2, QString(), 7680, 600, 900, "lblSerial");
    kit::label(Frame2, QStringLiteral("例"), 4800, 1020, 300);
    lblExample = kit::label(Frame2, QString(), 5160, 1020, 3000, "lblExample");
    for (QLabel* l : {lblDept, lblRule, lblPost, lblSerial, lblExample})
        l->setStyleSheet(QStringLiteral("color: blue;"));

    MSFlexGrid1 =
        kit::grid(Frame2, "MSFlexGrid1", 180, 2700, 8400, 2940,
                  QStringLiteral("^序|<部门|^部门码|<岗位类别|^岗位码|"), {450, 2700, 900, 2700, 900, 0});
    for (int c = 0; c < MSFlexGrid1->cols(); ++c)
        MSFlexGrid1->setFixedAlignment(c, flexAlignCenterCenter);
    Command2 = kit::button(Frame2, "Command2", QStringLiteral("添加"), 8760, 2700, 855, 345);
    Command3 = kit::button(Frame2, "Command3", QStringLiteral("删除"), 8760, 3180, 855, 345);
    Command4 = kit::button(Frame2, "Command4", QStringLiteral("确定"), 8760, 3660, 855, 345);

    // The text box and the two … buttons float over grid cells. They are children of Frame2, as
    // the grid is, because placeOverCell maps cell positions into the parent of the widget it
    // places.
    Text4 = new QLineEdit(Frame2);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->setMaxLength(kCounterTextLength);
    Text4->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Text4));
    Text4->installEventFilter(this);
    Text4->hide();
    Command1 = new QPushButton(QStringLiteral("…"), Frame2);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->hide();
    Command6 = new QPushButton(QStringLiteral("…"), Frame2);
    Command6->setObjectName(QStringLiteral("Command6"));
    Command6->hide();
    // A child of the window, not of Frame2: Qt clips a child to its parent, and the list may have
    // to reach beyond the frame's edge. Command6_Click therefore works out its position in window
    // coordinates.
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    resizeTwips(List1, 2700, 1800);
    List1->hide();

    for (int k = 0; k < kStaffNumberOptionCount; ++k)
        on(Option1[static_cast<size_t>(k)], &QRadioButton::toggled, this, [this, k](bool checked) {
            if (checked)
                Option1_Click(k);
        });
    // Clicks on the heading row are passed over, as no counter stands behind it.
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int r, int) {
        if (r >= MSFlexGrid1->fixedRows())
            MSFlexGrid1_Click();
    });
    on(Command1, &QPushButton::clicked, this, &frm工号规则设置::Command1_Click);
    on(Command6, &QPushButton::clicked, this, &frm工号规则设置::Command6_Click);
    connectListChoice(List1, [this](QListWidgetItem*) { guard(this, [this] { List1_Click(); }); });
    on(Command2, &QPushButton::clicked, this, &frm工号规则设置::Command2_Click);
    on(Command3, &QPushButton::clicked, this, &frm工号规则设置::Command3_Click);
    on(Command4, &QPushButton::clicked, this, &frm工号规则设置::Command4_Click);
}

// 员工类别选择: the employee categories no rule category numbers yet, offered to 对应员工类别.
void frm工号规则设置::buildEmployeeCategoryPicker()
{
    fraCategoryPicker = new QFrame(this);
    fraCategoryPicker->setObjectName(QStringLiteral("fraCategoryPicker"));
    fraCategoryPicker->setFrameShape(QFrame::Box);
    fraCategoryPicker->setAutoFillBackground(true);
    placeTwips(fraCategoryPicker, 7260, 600, 3900, 4500);
    kit::label(fraCategoryPicker, QStringLiteral("员工类别选择"), 120, 120, 3000);
    auto* onlyFree =
        kit::label(fraCategoryPicker, QStringLiteral("【只显示没有设置的员工类别】"), 120, 420, 3600);
    onlyFree->setStyleSheet(QStringLiteral("color: red;"));
    TreeView1 = kit::tree(fraCategoryPicker, "TreeView1", 120, 720, 3660, 3180);
    Command9 = kit::button(fraCategoryPicker, "Command9", QStringLiteral("添加确定"), 1500, 4020, 1100, 345);
    Command8 = kit::button(fraCategoryPicker, "Command8", QStringLiteral("取消"), 2700, 4020, 1000, 345);
    fraCategoryPicker->hide();

    on(TreeView1, &KeyedTree::nodeClicked, this, &frm工号规则设置::TreeView1_NodeClick);
    on(Command9, &QPushButton::clicked, this, &frm工号规则设置::Command9_Click);
    on(Command8, &QPushButton::clicked, this, &frm工号规则设置::Command8_Click);
}

// 请选择部门: the department of a counter row.
void frm工号规则设置::buildDepartmentPicker()
{
    fraDepartmentPicker = new QFrame(this);
    fraDepartmentPicker->setObjectName(QStringLiteral("fraDepartmentPicker"));
    fraDepartmentPicker->setFrameShape(QFrame::Box);
    fraDepartmentPicker->setAutoFillBackground(true);
    placeTwips(fraDepartmentPicker, 4200, 3000, 3900, 5100);
    kit::label(fraDepartmentPicker, QStringLiteral("请选择部门"), 120, 120, 3000);
    TreeView2 = kit::tree(fraDepartmentPicker, "TreeView2", 120, 420, 3660, 4080);
    Command5 =
        kit::button(fraDepartmentPicker, "Command5", QStringLiteral("选择确定"), 1500, 4620, 1100, 345);
    Command7 = kit::button(fraDepartmentPicker, "Command7", QStringLiteral("取消"), 2700, 4620, 1000, 345);
    fraDepartmentPicker->hide();

    on(Command5, &QPushButton::clicked, this, &frm工号规则设置::Command5_Click);
    on(Command7, &QPushButton::clicked, this, &frm工号规则设置::Command7_Click);
}

// Reads the lists, then puts the window into its state without a rule category: the lower frame
// and the buttons that need one are disabled until TreeView3_NodeClick shows one. 添加 stays
// enabled, so a first rule category can be entered.
void frm工号规则设置::onLoad()
{
    CenterInMdi(this);
    guard(this, [this] {
        organisation::DepartmentTreeOptions options;
        options.order = organisation::DepartmentOrder::CodeLengthThenCode;
        organisation::LoadDepartmentTree(*TreeView2, departments_, options);
        if (TreeView2->topLevelItemCount() > 0)
            TreeView2->topLevelItem(0)->setExpanded(true);
        员工类别列表();
        loadRuleCategories();
        // The entries have the form "code name". 获取岗位名称 finds a post category by the code in this
        // text, and counterRowAt takes the code out of the cell again, so the form must stay one
        // that codeOf can read.
        List1->clear();
        for (const CodeName& p : postCategoryEntries(Db::shared()))
            List1->addItem(p.code + QLatin1Char(' ') + p.name);
    });
    emptyGrid();
    MSFlexGrid1->setColWidth(ColId, 0);
    // No rule category is shown at this point, so code() is empty and applying option 0 sets up
    // the display without asking for a default counter.
    selectOptionQuietly(0);
    Frame2->setEnabled(false);
    Command11->setEnabled(false);
    Command12->setEnabled(false);
    // Members can only be added to a rule category that is shown.
    Command13->setEnabled(false);
    Command14->setEnabled(false);
    fraCategoryPicker->hide();
    fraDepartmentPicker->hide();
}

// ---------------------------------------------------------------- helpers

const RuleCategory* frm工号规则设置::currentRule() const
{
    // The pointer leads into current_. It is void once current_ is reset or read again, so take
    // what is needed from it before calling clearRuleDetails or reloadCurrentRule.
    return current_ ? &current_->rule : nullptr;
}

// For a rule category that is shown this is its stored code, as the box is then read-only; after
// 添加 it is whatever has been typed so far, possibly nothing.
QString frm工号规则设置::code() const
{
    return Text3->text();
}

// Gives 0 as well when no button is checked, which is how selectOptionQuietly leaves the buttons
// for an option outside the known ones.
int frm工号规则设置::selectedOption() const
{
    for (int k = 0; k < kStaffNumberOptionCount; ++k)
        if (Option1[static_cast<size_t>(k)]->isChecked())
            return k;
    return 0;
}

// Counts the rows below the heading, including one added by 添加 and not saved yet.
int frm工号规则设置::dataRows() const
{
    return MSFlexGrid1->rows() - MSFlexGrid1->fixedRows();
}

// One row remains, the heading. The stamps belong to the rows that were read, so they go together
// with them.
void frm工号规则设置::emptyGrid()
{
    MSFlexGrid1->setRows(1);
    counterStamps_.clear();
}

// Builds the row from what the grid shows, not from what was loaded, so picks and typed texts not
// yet saved are included. The ID is 0 for a new row.
CounterRow frm工号规则设置::counterRowAt(int r) const
{
    CounterRow row;
    row.id = MSFlexGrid1->rowData(r);
    // The department and post category cells hold code-name texts; the code is what is stored.
    row.deptCode = codeOf(MSFlexGrid1->textMatrix(r, ColDept));
    row.deptText = MSFlexGrid1->textMatrix(r, ColDeptText);
    row.postCategoryCode = codeOf(MSFlexGrid1->textMatrix(r, ColPost));
    row.postText = MSFlexGrid1->textMatrix(r, ColPostText);
    return row;
}

// Finds a row again after 列表 has rebuilt the grid, when its old row number no longer counts. False
// when the row is gone, and the selection is then left as it was.
bool frm工号规则设置::selectCounterRow(qint64 id)
{
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        if (MSFlexGrid1->rowData(r) == id) {
            MSFlexGrid1->setRow(r);
            return true;
        }
    return false;
}

// Hides whatever floats over a cell, before another cell, row or rule category is shown. With
// `pickers` the employee category picker goes too; a grid click leaves that one open, since it
// belongs to the rule category and not to a cell. Text in Text4 not confirmed with Enter is not
// taken into the grid.
void frm工号规则设置::hideCellTools(bool pickers)
{
    if (pickers)
        fraCategoryPicker->hide();
    fraDepartmentPicker->hide();
    Command1->hide();
    Command6->hide();
    Text4->hide();
    List1->hide();
}

// Lays a widget over a cell: the whole cell, or with `rightEdge` a square at its right end. For a
// cell at x 30, 180 wide and 20 high, the square has side 20 and starts at x 30 + 180 - 20 = 190.
void frm工号规则设置::placeOverCell(QWidget* w, int row, int col, bool rightEdge)
{
    // Scrolled into view first, since the rectangle read next is the cell's place in the viewport
    // as it is scrolled at that moment.
    MSFlexGrid1->scrollTo(MSFlexGrid1->model()->index(row, col));
    const QRect cell = MSFlexGrid1->visualRect(MSFlexGrid1->model()->index(row, col));
    const QPoint topLeft = MSFlexGrid1->viewport()->mapTo(w->parentWidget(), cell.topLeft());
    if (rightEdge) {
        const int side = cell.height();
        w->setGeometry(topLeft.x() + cell.width() - side, topLeft.y(), side, side);
    } else {
        w->setGeometry(QRect(topLeft, cell.size()));
    }
}

// Shows the parts of a sample number and greys the headings of parts not in use. The serial
// heading is not touched, as the example has no switch for it.
void frm工号规则设置::showExample(const StaffNumberExample& e)
{
    lblDept->setText(e.dept);
    lblRule->setText(e.rule);
    lblPost->setText(e.post);
    lblSerial->setText(e.serial);
    lblExample->setText(e.number);
    lblDeptHeading->setEnabled(e.deptOn);
    lblRuleHeading->setEnabled(e.ruleOn);
    lblPostHeading->setEnabled(e.postOn);
}

// A rule category enters held_ only if the tree took its node, so a click on a node finds its
// entry there.
void frm工号规则设置::addRuleNode(const RuleCategory& rule)
{
    const QString key = kNodePrefix + rule.code;
    if (TreeView3->addNode(QString(), key, rule.code + QLatin1Char(' ') + rule.name))
        held_[key] = rule;
}

// Rebuilds the tree and held_ together, and drops the current rule category first, because its key
// may not exist among the new nodes.
void frm工号规则设置::loadRuleCategories()
{
    TreeView3->clearNodes();
    held_.clear();
    currentKey_.clear();
    current_.reset();
    // The qualifier is needed: without it the name would mean this member function, not the free
    // function that reads the rows.
    for (const RuleCategory& r : personnel::loadRuleCategories(Db::shared()))
        addRuleNode(r);
}

// ---------------------------------------------------------------- public procedures

void frm工号规则设置::员工类别列表()
{
    TreeView1->clearNodes();
    for (const CodeName& c : unassignedEmployeeCategories(Db::shared()))
        TreeView1->addNode(QString(), kNodePrefix + c.code, c.code + QLatin1Char(' ') + c.name);
    // Clearing the tree took the selection away, and 添加确定 works on a selected node.
    Command9->setEnabled(false);
}

// Fills the grid with the counters of a rule category and keeps each row's stamp for its next
// save. An empty code leaves just the heading. Rows added but not saved are lost, so callers save
// or discard them first.
void frm工号规则设置::列表(const QString& ruleCode)
{
    emptyGrid();
    if (ruleCode.isEmpty())
        return;
    const std::vector<LoadedCounterRow> rows = loadCounterRows(Db::shared(), ruleCode);
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(1 + static_cast<int>(rows.size()));
    int r = 1;
    for (const LoadedCounterRow& l : rows) {
        const CounterRow& row = l.row;
        MSFlexGrid1->setTextMatrix(r, ColNo, QString::number(r));
        // The cell gets the text of the department's tree node, the same text Command5_Click
        // writes for a pick, so counterRowAt can take the code from either.
        MSFlexGrid1->setTextMatrix(r, ColDept,
                                   row.deptCode.isEmpty() ? QString() : 获取部门名称(row.deptCode));
        MSFlexGrid1->setTextMatrix(r, ColDeptText, row.deptText);
        MSFlexGrid1->setTextMatrix(
            r, ColPost, row.postCategoryCode.isEmpty() ? QString() : 获取岗位名称(row.postCategoryCode));
        MSFlexGrid1->setTextMatrix(r, ColPostText, row.postText);
        MSFlexGrid1->setRowData(r, row.id);
        // Keyed by ID and not by row number, so that Command4_Click can find the stamp from the
        // row it is about to save.
        counterStamps_[row.id] = l.stamp;
        ++r;
    }
    MSFlexGrid1->setRedraw(true);
}

// Looks in the tree filled by onLoad, not in the database; empty when the tree has no node for the
// code.
QString frm工号规则设置::获取部门名称(const QString& deptCode) const
{
    const QTreeWidgetItem* node = TreeView2->node(organisation::departmentNodeKey(deptCode));
    return node ? node->text(0) : QString();
}

// Searches the entries onLoad put into List1 and returns the whole "code name" text, the same that
// a pick in the list writes into the cell. Empty when no entry has the code.
QString frm工号规则设置::获取岗位名称(const QString& postCategoryCode) const
{
    for (int i = 0; i < List1->count(); ++i) {
        const QString text = List1->item(i)->text();
        if (codeOf(text) == postCategoryCode)
            return text;
    }
    return {};
}

// ---------------------------------------------------------------- rule categories

void frm工号规则设置::TreeView3_NodeClick(const QString& key)
{
    auto it = held_.find(key);
    if (it == held_.end())
        return;
    currentKey_ = key;
    TreeView3->selectKey(key);
    hideCellTools(true);
    // The rule category as it stands now: another user may have changed it since the tree was read.
    current_ = readRuleCategory(Db::shared(), it->second.id);
    if (!current_) {
        // The rule category no longer exists in the database. `key` may be currentKey_ itself,
        // passed by reloadCurrentRule, and clearRuleDetails empties that; the node and the held_
        // entry must therefore be removed before it is called. The employee categories are listed
        // again, since those it numbered may be free now.
        TreeView3->removeNode(key);
        held_.erase(key);
        clearRuleDetails();
        员工类别列表();
        return;
    }
    it->second = current_->rule;
    Command12->setEnabled(true);
    const RuleCategory rule = current_->rule;
    Text1->setText(rule.mask);
    Text2->setText(rule.name);
    Text3->setText(rule.code);
    // Name and code are fixed once the rule category exists: saveRuleCategory is handed the option
    // and the mask from the boxes, while members and counters are looked up by the code.
    Text2->setReadOnly(true);
    Text3->setReadOnly(true);
    TreeView4->clearNodes();
    for (const CodeName& c : ruleMembers(Db::shared(), rule.code))
        TreeView4->addNode(QString(), kNodePrefix + c.code, c.code + QLatin1Char(' ') + c.name);
    Command14->setEnabled(false);
    // Comes after the mask and code boxes are filled: applying the option composes the example
    // from Text1 and reads or prepares the counters for the code in Text3. Quietly, because
    // showing a stored option must not ask whether to change it.
    selectOptionQuietly(rule.option);
    Frame2->setEnabled(true);
    Command13->setEnabled(true);
    Command11->setEnabled(true);
}

void frm工号规则设置::reloadCurrentRule()
{
    TreeView3_NodeClick(currentKey_);
}

// Leaves the window without a rule category. The mask and the option buttons keep their last
// state; the lower frame is disabled, so the option cannot be changed meanwhile.
void frm工号规则设置::clearRuleDetails()
{
    currentKey_.clear();
    current_.reset();
    Text2->clear();
    Text3->clear();
    emptyGrid();
    Command11->setEnabled(false);
    Command12->setEnabled(false);
    hideCellTools(true);
    Frame2->setEnabled(false);
    TreeView4->clearNodes();
    Command13->setEnabled(false);
    Command14->setEnabled(false);
}

// Starts the entry of a new rule category: with current_ empty, 确定 creates instead of saving. The
// option and mask last shown carry over as its starting values, and the option can be changed
// after creation, when the lower frame is enabled again.
void frm工号规则设置::Command10_Click()
{
    currentKey_.clear();
    current_.reset();
    TreeView3->setCurrentItem(nullptr);
    Text2->clear();
    Text3->clear();
    Text2->setReadOnly(false);
    Text3->setReadOnly(false);
    Text2->setFocus();
    Command11->setEnabled(false);
    Command12->setEnabled(true);
    emptyGrid();
    Frame2->setEnabled(false);
    hideCellTools(true);
    TreeView4->clearNodes();
    Command13->setEnabled(false);
    Command14->setEnabled(false);
}

void frm工号规则设置::Command12_Click()
{
    if (Text1->text().isEmpty()) {
        Messages::plain(QStringLiteral("请输入流水号位数  提示用0的数量表示"));
        return;
    }
    if (Text2->text().isEmpty()) {
        Messages::plain(QStringLiteral("请输入名称"));
        return;
    }
    const int option = selectedOption();
    // An existing rule category is saved against the state held in current_. Its option was
    // already written when it was chosen, so what usually changes here is the mask.
    if (current_) {
        const QString refusal = saveRuleCategory(Db::shared(), *current_, option, Text1->text());
        // A refusal that rowCheckRefused deals with ends here, with the reload handed to it; other
        // refusals are shown as plain text.
        if (rowCheckRefused(refusal, [this] { reloadCurrentRule(); }))
            return;
        if (!refusal.isEmpty()) {
            Messages::plain(refusal);
            return;
        }
        // Read back, so that the next save is checked against what this one wrote.
        current_ = readRuleCategory(Db::shared(), current_->rule.id);
        if (current_)
            held_[currentKey_] = current_->rule;
        return;
    }
    // The ID starts as 0 and createRuleCategory fills it in. It must be there before the node is
    // added, because showing the rule category reads it back by that ID.
    RuleCategory rule{0, Text3->text(), Text2->text(), option, Text1->text()};
    if (const QString refusal = createRuleCategory(Db::shared(), rule, &rule.id); !refusal.isEmpty()) {
        Messages::plain(refusal);
        return;
    }
    addRuleNode(rule);
    // The new rule category is shown as if it had been clicked.
    TreeView3_NodeClick(kNodePrefix + Text3->text());
}

void frm工号规则设置::Command11_Click()
{
    const RuleCategory* rule = currentRule();
    if (!rule)
        return;
    if (!Messages::ask(QStringLiteral("是否要删除") + Text2->text() + QStringLiteral("?"), {}, MsgIcon::None))
        return;
    // The code is used while current_ still holds it: `rule` points into current_, and
    // clearRuleDetails resets that along with currentKey_. Deleting the row, the node and the
    // held_ entry therefore comes first.
    deleteRuleCategory(Db::shared(), rule->code);
    TreeView3->removeNode(currentKey_);
    held_.erase(currentKey_);
    clearRuleDetails();
    员工类别列表();
}

// ---------------------------------------------------------------- members

void frm工号规则设置::Command13_Click()
{
    if (!currentRule())
        return;
    fraCategoryPicker->show();
    fraCategoryPicker->raise();
}

void frm工号规则设置::TreeView1_NodeClick()
{
    Command9->setEnabled(!TreeView1->selectedKey().isEmpty());
}

void frm工号规则设置::TreeView4_NodeClick()
{
    Command14->setEnabled(!TreeView4->selectedKey().isEmpty());
}

// Moves an employee category from the free ones to the members of the rule category shown. The
// picker stays open, so several can be added one after another.
void frm工号规则设置::Command9_Click()
{
    const RuleCategory* rule = currentRule();
    const QString key = TreeView1->selectedKey();
    if (!rule || key.isEmpty())
        return;
    const QString text = TreeView1->node(key)->text(0);
    // Written before the trees change, so that if the write throws, both still show the earlier
    // state. Both trees use one key form, so the key serves unchanged for the new node.
    addRuleMember(Db::shared(), rule->code, key.mid(kNodePrefix.size()));
    TreeView4->addNode(QString(), key, text);
    TreeView1->removeNode(key);
    Command9->setEnabled(false);
}

void frm工号规则设置::Command8_Click()
{
    fraCategoryPicker->hide();
}

void frm工号规则设置::Command14_Click()
{
    const QString key = TreeView4->selectedKey();
    if (key.isEmpty())
        return;
    const QString text = TreeView4->node(key)->text(0);
    if (!Messages::ask(QStringLiteral("是否要删除") + text + QStringLiteral("这个员工类别？"), {},
                       MsgIcon::None))
        return;
    // The employee category's code is enough to remove it. It belongs to no rule category
    // afterwards, so the list of free ones is read again and offers it.
    removeRuleMember(Db::shared(), key.mid(kNodePrefix.size()));
    TreeView4->removeNode(key);
    Command14->setEnabled(false);
    员工类别列表();
}

// ---------------------------------------------------------------- option

void frm工号规则设置::selectOptionQuietly(int option)
{
    quietOption_ = true;
    if (!isStaffNumberOption(option)) {
        // An option this window never writes: no button stands for it.
        for (QRadioButton* o : Option1) {
            // An auto-exclusive group keeps one button checked, so exclusiveness is lifted for a
            // moment to let the button go off.
            o->setAutoExclusive(false);
            o->setChecked(false);
            o->setAutoExclusive(true);
        }
        Option1_Click(option);
        return;
    }
    QRadioButton* o = Option1[static_cast<size_t>(option)];
    // Checking a button that is already checked sends no signal, so the handler is called
    // directly; otherwise the flag would stay set and the user's next choice would go through
    // unasked.
    if (o->isChecked())
        Option1_Click(option);
    else
        o->setChecked(true); // runs Option1_Click
}

// Runs for a user's choice and for selectOptionQuietly. A user's choice on a shown rule category
// is confirmed, written and read back; a no or a refusal puts the held option back. Example: going
// from 3 to 4 and answering no checks button 3 again, which re-enters here quietly and redraws
// option 3.
void frm工号规则设置::Option1_Click(int index)
{
    if (!quietOption_ && current_) {
        const int held = current_->rule.option;
        const QString caption = staffNumberOptionCaption(index);
        if (!Messages::ask(QStringLiteral("确定要改成") + caption + QStringLiteral("?"), {}, MsgIcon::None)) {
            selectOptionQuietly(held);
            return;
        }
        bool dropCounters = false;
        // Counters in the grid were set up for the old option, so a second question warns that
        // they will be deleted. A row added but not saved counts as well. Under options 0 and 1
        // the grid is kept empty, so this question does not come up.
        if (dataRows() > 0) {
            if (!Messages::ask(QStringLiteral("您已经设置了具体的编码规则，是否确认要改成") + caption +
                                   QStringLiteral("?\r\n【提醒】如果选择[是]系统将自动删除已设置的具体规则"),
                               {}, MsgIcon::None)) {
                selectOptionQuietly(held);
                return;
            }
            dropCounters = true;
        }
        const QString refusal = changeRuleOption(Db::shared(), *current_, index, dropCounters);
        if (!refusal.isEmpty()) {
            // The button is put back before the message appears, so the window already shows the
            // stored option while the user reads it.
            selectOptionQuietly(held);
            if (!rowCheckRefused(refusal, [this] { reloadCurrentRule(); }))
                Messages::plain(refusal);
            return;
        }
        current_ = readRuleCategory(Db::shared(), current_->rule.id);
        if (current_)
            held_[currentKey_] = current_->rule;
        if (dropCounters)
            emptyGrid();
    }
    quietOption_ = false;
    applyOptionDisplay(index);
}

// Fits the lower frame to an option. With 0 or 1 the number has no department or post part, so one
// default counter is made sure of and the grid stays empty. From 2 up the counters are listed; 2
// (rule+post) enables the post category button alone, 3 (dept) the department button alone, and 4
// both.
void frm工号规则设置::applyOptionDisplay(int option)
{
    showExample(optionExample(option, Text1->text()));
    Command1->hide();
    Command6->hide();
    Text4->hide();
    List1->hide();
    Command3->setEnabled(false);
    Command4->setEnabled(false);
    emptyGrid();
    if (!isStaffNumberOption(option) || option <= 1) {
        Command2->setEnabled(false);
        // Skipped for an unknown option, and while the code is empty, as when the window opens.
        if (isStaffNumberOption(option) && !code().isEmpty())
            ensureDefaultCounter(Db::shared(), code());
        return;
    }
    列表(code());
    Command2->setEnabled(true);
    Command1->setEnabled(option >= 3);
    Command6->setEnabled(usesPostText(option));
}

// ---------------------------------------------------------------- counter rows

void frm工号规则设置::MSFlexGrid1_Click()
{
    hideCellTools(false);
    const int r = MSFlexGrid1->row();
    if (dataRows() < 1 || r < 1)
        return;
    // A saved row shows its example and may be deleted. A new one has nothing stored to delete,
    // but can be saved.
    if (MSFlexGrid1->rowData(r) != 0) {
        showExample(counterExample(MSFlexGrid1->textMatrix(r, ColDeptText), code(),
                                   MSFlexGrid1->textMatrix(r, ColPostText), Text1->text()));
        Command3->setEnabled(true);
    } else {
        Command3->setEnabled(false);
    }
    Command4->setEnabled(true);
    switch (MSFlexGrid1->col()) {
    case ColDept:
        placeOverCell(Command1, r, ColDept, true);
        Command1->show();
        Command1->raise();
        break;
    case ColDeptText:
    case ColPostText: {
        const int option = currentRule() ? currentRule()->option : selectedOption();
        const bool editable = MSFlexGrid1->col() == ColDeptText ? option >= 3 : usesPostText(option);
        placeOverCell(Text4, r, MSFlexGrid1->col(), false);
        Text4->setText(MSFlexGrid1->textMatrix(r, MSFlexGrid1->col()));
        // A text the option does not use is shown but cannot be typed over. The box still takes
        // the focus, so Enter works there too.
        Text4->setReadOnly(!editable);
        Text4->show();
        Text4->setFocus();
        Text4->raise();
        break;
    }
    case ColPost:
        placeOverCell(Command6, r, ColPost, true);
        Command6->show();
        Command6->raise();
        break;
    default:
        break;
    }
}

// Answers whether a character may be typed into Text4: digits and Backspace, if the option uses
// the column's text. Enter first puts the text into the cell, then saves the row from the post
// text column, or moves on; from the department text that is the post category column, where the …
// button appears.
bool frm工号规则设置::Text4_KeyPress(int keyAscii)
{
    const int r = MSFlexGrid1->row();
    const int c = MSFlexGrid1->col();
    if (dataRows() < 1 || r < 1)
        return false;
    if (keyAscii == kKeyEnter) {
        MSFlexGrid1->setTextMatrix(r, c, Text4->text());
        if (c == ColPostText) {
            Command4_Click();
        } else if (c + 1 < ColId) {
            MSFlexGrid1->setCol(c + 1);
            MSFlexGrid1_Click();
        }
        return false;
    }
    const int option = currentRule() ? currentRule()->option : selectedOption();
    if (c == ColDeptText && option <= 2)
        return false;
    if (c == ColPostText && !usesPostText(option))
        return false;
    return (keyAscii >= '0' && keyAscii <= '9') || keyAscii == kKeyBackspace;
}

// Turns key presses in Text4 into character codes for Text4_KeyPress and swallows those it
// refuses. Code 0 stands for a key that is no character and goes through untouched; so does a
// paste with Ctrl+V, whose text the box's own validator holds to digits.
bool frm工号规则设置::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text4 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            guard(this, [this] { Text4_KeyPress(kKeyEnter); });
            // Consumed whatever Text4_KeyPress returned, as the box may be hidden by now and the
            // key has done its work.
            return true;
        }
        int code = 0;
        if (k->key() == Qt::Key_Backspace)
            code = kKeyBackspace;
        else if (!k->text().isEmpty() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            code = k->text().at(0).unicode();
        // Delete, arrows and other commands are not characters: they edit as usual.
        if (code != kKeyBackspace && (code < 32 || code == 127))
            code = 0;
        bool accepted = true;
        guard(this, [&] { accepted = code == 0 || Text4_KeyPress(code); });
        if (!accepted)
            return true;
    }
    return MdiChild::eventFilter(watched, event);
}

void frm工号规则设置::Command1_Click()
{
    fraDepartmentPicker->show();
    fraDepartmentPicker->raise();
}

// Puts the picked department into the current row's cell, whichever column is current. It is
// stored when the row is saved with 确定.
void frm工号规则设置::Command5_Click()
{
    const QTreeWidgetItem* node = TreeView2->currentItem();
    const int r = MSFlexGrid1->row();
    if (node && dataRows() > 0 && r >= 1)
        MSFlexGrid1->setTextMatrix(r, ColDept, node->text(0));
    fraDepartmentPicker->hide();
}

void frm工号规则设置::Command7_Click()
{
    fraDepartmentPicker->hide();
}

// Opens the post category list under the … button, or closes it when open. It goes above the
// button if it would pass the window's lower edge: in a window 560 high, a list of 120 under a
// button ending at 480 would reach 600.
void frm工号规则设置::Command6_Click()
{
    const QPoint below = Command6->mapTo(this, QPoint(0, Command6->height()));
    QPoint at = below;
    if (below.y() + List1->height() > height())
        at = Command6->mapTo(this, QPoint(0, -List1->height()));
    List1->move(at);
    List1->setVisible(!List1->isVisible());
    List1->raise();
}

// Writes into the current column, which is the post category: the … button that opens the list is
// put up only when that column is current.
void frm工号规则设置::List1_Click()
{
    const QListWidgetItem* item = List1->currentItem();
    const int r = MSFlexGrid1->row();
    if (item && dataRows() > 0 && r >= 1)
        MSFlexGrid1->setTextMatrix(r, MSFlexGrid1->col(), item->text());
    List1->hide();
}

// Adds a row for a new counter, or returns to the unsaved last one, so unsaved rows do not pile
// up. With three saved rows the grid grows from 4 rows to 5; a second click finds rowData 0 in the
// last row and adds nothing.
void frm工号规则设置::Command2_Click()
{
    const int last = MSFlexGrid1->rows() - 1;
    if (dataRows() == 0)
        MSFlexGrid1->setRows(2);
    else if (MSFlexGrid1->rowData(last) != 0)
        MSFlexGrid1->setRows(MSFlexGrid1->rows() + 1);
    MSFlexGrid1->setRow(MSFlexGrid1->rows() - 1);
    MSFlexGrid1->setCol(ColDept);
    MSFlexGrid1_Click();
}

// Saves the current row, new or changed, with the stamp from when it was read. ID 0 has no stamp,
// so a new row goes with an empty one, and `id` receives the ID by which the row is selected again
// after the reload.
void frm工号规则设置::Command4_Click()
{
    const RuleCategory* rule = currentRule();
    const int r = MSFlexGrid1->row();
    if (!rule || dataRows() < 1 || r < 1)
        return;
    const CounterRow row = counterRowAt(r);
    const auto stamp = counterStamps_.find(row.id);
    qint64 id = 0;
    const QString refusal = saveCounterRow(Db::shared(), code(), rule->option, row,
                                           stamp == counterStamps_.end() ? RowStamp{} : stamp->second, &id);
    // The row is captured by value, because the reload rebuilds the grid. If it still exists it is
    // selected and its cell made ready again, now with the stored values.
    if (rowCheckRefused(refusal, [this, row] {
            列表(code());
            if (selectCounterRow(row.id))
                MSFlexGrid1_Click();
        }))
        return;
    if (!refusal.isEmpty()) {
        Messages::plain(refusal);
        return;
    }
    // Read back, so that the row's next save is checked against what this one wrote.
    列表(code());
    selectCounterRow(id);
    hideCellTools(false);
}

// Deletes a saved counter after a question naming its department and post category, leaving out
// whichever is empty. A row not saved yet is passed over. The grid is then read again, which also
// renumbers the rows.
void frm工号规则设置::Command3_Click()
{
    const int r = MSFlexGrid1->row();
    if (dataRows() < 1 || r < 1 || MSFlexGrid1->rowData(r) == 0)
        return;
    QString question = QStringLiteral("确认要删除");
    if (const QString dept = MSFlexGrid1->textMatrix(r, ColDept); !dept.isEmpty())
        question += dept + QStringLiteral("部门");
    if (const QString post = MSFlexGrid1->textMatrix(r, ColPost); !post.isEmpty())
        question += QStringLiteral(" 岗位类别为：") + post;
    question += QStringLiteral(" 的编码规则?");
    if (!Messages::ask(question, {}, MsgIcon::None))
        return;
    deleteCounterRow(Db::shared(), MSFlexGrid1->rowData(r));
    列表(code());
    Command3->setEnabled(false);
    Command4->setEnabled(false);
    hideCellTools(false);
}

} // namespace q::personnel
