/*
 * Drives a window with a department tree, an employee list and panels over that list. The first
 * activation works out the operator's access level, keeps it as text in the window's tag and loads
 * the tree. A tree node, the company-wide box or a search then yields an EmployeeList, which
 * FillEmployeeGrid streams into the grid; the button states come from RecordsBrowserRules as
 * name-to-state maps. A click on a row stores its number in chosenRow_, and the record, post,
 * contract, pay, departure and deletion handlers read the person's keys from that row's hidden
 * columns. Whatever reorders, refills or shortens the list must therefore reset chosenRow_
 * together with the grid's selection.
 */
#include "personnel/browser/RecordsBrowserWindow.h"

#include "core/Dates.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentTree.h"
#include "organisation/PostEnquiry.h"
#include "output/ToExcelWindow.h"
#include "personnel/browser/RecordsBrowserRules.h"
#include "personnel/record/EmployeeRecordFields.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/record/EmployeeRecordWindow.h"
#include "personnel/requests/PersonnelRequests.h"
#include "personnel/settings/PickLists.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>

namespace q::personnel {

using namespace personnel;

namespace {

// Shown when the window registry has no window to create for a requested name.
const QString kNotAvailable = QStringLiteral("该功能尚未提供");
// Room added to the widest text of a list column, in twips.
constexpr int kListColumnMarginTwips = 300;

// Qt keeps override cursors on a stack, so the destructor pops exactly the one the constructor
// pushed, also when an exception leaves the scope. Copying is forbidden because a second
// destructor would pop a cursor it never pushed.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// Creates the controls, then connects the signals, and calls layoutWindow last because that
// positions nearly everything built before it. Access-dependent work waits for Form_Activate.
frm员工档案::frm员工档案() : MdiChild(ids::frm员工档案)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("员工档案"));
    setOpensMaximised(true);
    resizeTwips(this, 23400, 13500);

    // The top bar: the tree buttons, the search and the close button.
    Picture2 = panel(this, "Picture2", 0, 0, 23400, 520);
    // The quoted names matter beyond this constructor: applyButtons looks controls up by them, so
    // a renamed button would silently stop following its access rules.
    Command29 = button(Picture2, "Command29", QStringLiteral("隐藏部门"), 0, 0);
    Command28 = button(Picture2, "Command28", QStringLiteral("显示部门"), 0, 0);
    Combo6 = combo(Picture2, "Combo6", 0, 0, 1500);
    // The entries must stay in the order of SearchField, because Command3_Click casts the combo's
    // index straight to that enum.
    Combo6->addItems(kSearchEntries);
    // Adding items to an empty combo selects the first one. Going back to -1 makes the user
    // choose, and Command3_Click tests for it.
    Combo6->setCurrentIndex(-1);
    Text1 = textBox(Picture2, "Text1", 0, 0, 2600);
    Command3 = button(Picture2, "Command3", QStringLiteral("查询"), 0, 0);
    comClose = button(Picture2, "comClose", QStringLiteral("退出"), 0, 0);
    flow(Picture2, 60, 60,
         {Command29, QStringLiteral("查询方式"), Combo6, QStringLiteral("查询值"), Text1, Command3}, 120);
    // The two tree buttons share one spot and are shown in turn; Command28 appears only while the
    // tree is hidden.
    Command28->move(Command29->pos());
    Command28->hide();

    TreeView1 = tree(this, "TreeView1", 60, 580, 3300, 11800);

    Frame1 = kit::frame(this, "Frame1", QStringLiteral("员工信息列表"), 3420, 580, 19900, 11800);
    Check1 = checkBox(Frame1, "Check1", QStringLiteral("全公司"), 18500, 0);
    MSFlexGrid1 = grid(Frame1, "MSFlexGrid1", 90, 300, 19700, 10400, employeeGridFormat());
    for (int c = 0; c < MSFlexGrid1->cols(); ++c)
        MSFlexGrid1->setFixedAlignment(c, flexAlignCenterCenter);
    // The hidden columns take no width but still carry the leaving date, post code, staff number
    // and ID that the handlers read through cell().
    for (int c = colLeftHidden; c < kEmployeeCols; ++c)
        MSFlexGrid1->setColWidth(c, 0);
    // The heading is row 0 and counts in rows(), so an empty list has one row and people start at
    // row 1.
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setSelectionModeFlex(FlexSelection::ByRow);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Widest text met so far in each column, in pixels, indexed by column number. FillEmployeeGrid
    // raises these values and does not reset them between lists.
    maxWidthPx_.assign(static_cast<size_t>(kEmployeeCols), 0);

    Picture3 = panel(Frame1, "Picture3", 60, 10800, 19760, 960);
    comAdd = button(Picture3, "comAdd", QStringLiteral("新增"), 0, 0);
    Command4 = button(Picture3, "Command4", QStringLiteral("修改/查看"), 0, 0);
    comDel = button(Picture3, "comDel", QStringLiteral("删除"), 0, 0);
    comRG = button(Picture3, "comRG", QStringLiteral("入岗/调岗"), 0, 0);
    comLG = button(Picture3, "comLG", QStringLiteral("离岗"), 0, 0);
    Command5 = button(Picture3, "Command5", QStringLiteral("离职"), 0, 0);
    Command20 = button(Picture3, "Command20", QStringLiteral("合同信息"), 0, 0);
    Command1 = button(Picture3, "Command1", QStringLiteral("考勤与薪资"), 0, 0);
    Command8 = button(Picture3, "Command8", QStringLiteral("导出EXCEL"), 0, 0);
    Command9 = button(Picture3, "Command9", QStringLiteral("统计信息"), 0, 0);
    Command11 = button(Picture3, "Command11", QStringLiteral("新员工录用"), 0, 0);
    Command12 = button(Picture3, "Command12", QStringLiteral("员工录用及信息修正审核情况"), 0, 0);
    Command13 = button(Picture3, "Command13", QStringLiteral("转正员工列表"), 0, 0);
    // 删除 stays hidden: nothing in the window shows it.
    comDel->setVisible(false);
    flow(Picture3, 60, 60, {comAdd, Command4, comRG, comLG, Command5, Command20, Command1, Command8}, 90);
    flow(Picture3, 60, 510, {Command11, Command12, Command13}, 90);
    // These stay disabled until the first activation knows the operator's level and applies the
    // states for it.
    for (QPushButton* b : {Command4, comAdd, comDel, Command1, Command11, comRG, comLG, Command5})
        b->setEnabled(false);

    // The departure panel, over the list.
    Picture1 = panel(this, "Picture1", 8000, 3000, 5600, 2800, true);
    overlay(Picture1);
    Label3 = label(Picture1, QStringLiteral("离职处理"), 120, 90, 0, "Label3");
    DTPicker1 = dateBox(Picture1, "DTPicker1", 1700, 520, 1800);
    captioned(Picture1, QStringLiteral("输入离职日期"), DTPicker1, 120);
    // Editable, so a leaving type that is not in the pick list can be typed; Form_Activate takes
    // care to keep such a text.
    Combo1 = combo(Picture1, "Combo1", 1700, 980, 3700);
    Combo1->setEditable(true);
    captioned(Picture1, QStringLiteral("离职类型"), Combo1, 120);
    // The length limit comes from the database column itself, so building the window already needs
    // a working connection.
    Text2 = textBox(Picture1, "Text2", 1700, 1440, 3700,
                    columnLength(Db::shared(), QStringLiteral("员工档案"), QStringLiteral("离职原因")));
    captioned(Picture1, QStringLiteral("离职说明"), Text2, 120);
    Command6 = button(Picture1, "Command6", QStringLiteral("确定"), 1700, 2050);
    Command7 = button(Picture1, "Command7", QStringLiteral("关闭"), 3000, 2050);
    Picture1->hide();

    // The headcount panel, over the list.
    Picture4 = panel(this, "Picture4", 9000, 2500, 4200, 4600, true);
    overlay(Picture4);
    label(Picture4, QStringLiteral("部门统计信息"), 120, 90, 0, "Label4");
    List1 = placed<QListWidget>(Picture4, "List1", 120, 450, 3960, 3400);
    Command10 = button(Picture4, "Command10", QStringLiteral("确定"), 1550, 4000);
    Picture4->hide();

    StatusBar1 = operatorStatusBar(this);
    buildReviewPanels();

    // The heading row: the fixed columns' part of it is the grid's corner.
    for (QTableView* heading : {MSFlexGrid1->fixedRowsView(), MSFlexGrid1->fixedCornerView()})
        heading->viewport()->installEventFilter(this);
    Text1->installEventFilter(this);

    on(TreeView1, &KeyedTree::nodeClicked, this, &frm员工档案::TreeView1_NodeClick);
    on(Check1, &QCheckBox::clicked, this, &frm员工档案::Check1_Click);
    on(Command3, &QPushButton::clicked, this, &frm员工档案::Command3_Click);
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, &frm员工档案::MSFlexGrid1_Click);
    on(comAdd, &QPushButton::clicked, this, &frm员工档案::comAdd_Click);
    on(Command4, &QPushButton::clicked, this, &frm员工档案::Command4_Click);
    on(comDel, &QPushButton::clicked, this, &frm员工档案::comDel_Click);
    on(comRG, &QPushButton::clicked, this, &frm员工档案::comRG_Click);
    on(comLG, &QPushButton::clicked, this, &frm员工档案::comLG_Click);
    on(Command20, &QPushButton::clicked, this, &frm员工档案::Command20_Click);
    on(Command1, &QPushButton::clicked, this, &frm员工档案::Command1_Click);
    on(Command8, &QPushButton::clicked, this, &frm员工档案::Command8_Click);
    // Only opens the panel. Whether a person is chosen is tested when the departure is confirmed
    // in Command6_Click.
    on(Command5, &QPushButton::clicked, this, [this] {
        Picture1->show();
        Picture1->raise();
    });
    on(Command7, &QPushButton::clicked, this, [this] { Picture1->hide(); });
    on(Command6, &QPushButton::clicked, this, &frm员工档案::Command6_Click);
    on(Command9, &QPushButton::clicked, this, &frm员工档案::Command9_Click);
    on(Command10, &QPushButton::clicked, this, [this] { Picture4->hide(); });
    on(Command11, &QPushButton::clicked, this, &frm员工档案::Command11_Click);
    on(Command12, &QPushButton::clicked, this, &frm员工档案::Command12_Click);
    on(Command13, &QPushButton::clicked, this, &frm员工档案::Command13_Click);
    on(Command29, &QPushButton::clicked, this, &frm员工档案::Command29_Click);
    on(Command28, &QPushButton::clicked, this, &frm员工档案::Command28_Click);
    on(comClose, &QPushButton::clicked, this, [this] { unload(); });
    layoutWindow();
}

// Inside an MDI area each activation of this window runs Form_Activate again; without a host it
// runs once, here.
void frm员工档案::onLoad()
{
    if (QMdiArea* area = WindowRegistry::instance().host()) {
        on(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            // Qt passes a null pointer when no subwindow is active any more, and the signal also
            // arrives for other windows, so both cases are filtered out.
            if (sub && sub == frame())
                Form_Activate();
        });
    } else {
        Form_Activate();
    }
}

// Gives -1 until the first activation has set the tag. Callers that test for "<= 0" therefore
// treat an unknown level like level 0.
int frm员工档案::RecordsAccessLevel() const
{
    return tag().isEmpty() ? -1 : tag().toInt();
}

// Empty when the tree has no current node.
QString frm员工档案::selectedNodeText() const
{
    const QTreeWidgetItem* n = TreeView1->currentItem();
    return n ? n->text(0) : QString();
}

// Runs on every activation. An empty tag marks the first one, which alone sets the level, the
// buttons and the tree; the date, the leaving types and the review lists are refreshed each time.
void frm员工档案::Form_Activate()
{
    guard(this, [&] {
        DTPicker1->setDate(QDate::currentDate());
        Db& db = Db::shared();
        if (tag().isEmpty()) {
            // The super user holds every special right, so he browses at the top level.
            const int level = login().isSuperUser() ? 2
                                                    : recordsAccessLevel(db, login().OperatorDeptCode,
                                                                         login().OperatorPostCode);
            // The tag must be set before the tree is loaded: LoadBrowserTree reads the level back
            // from it to decide on the pseudo-nodes.
            setTag(QString::number(level));
            applyButtons(levelButtons(level));
            LoadBrowserTree();
        }
        // Clearing and refilling the combo overwrites its edit text, so what the user had typed is
        // put aside and restored after the refill. Otherwise switching windows in the middle of a
        // departure would lose it.
        const QString typed = Combo1->currentText();
        Combo1->clear();
        Combo1->addItems(FillListFromTable(db, kPickListTable, kPickListText, QStringLiteral("离职类别")));
        Combo1->setEditText(typed);
        MonthView1->setSelectedDate(QDate::currentDate());
        员工审批列表();
        转正员工列表();
    });
}

void frm员工档案::LoadBrowserTree()
{
    organisation::DepartmentTreeOptions o;
    // Shorter codes come first, then text order, so "9" stands before "10", which plain text order
    // would reverse.
    o.order = organisation::DepartmentOrder::CodeLengthThenCode;
    // Above level 0 the tree also gets the unplaced and departed nodes. Their key equals their
    // text, which lets MSFlexGrid1_Click select them by the same constants.
    if (RecordsAccessLevel() > 0)
        o.extraTopNodes = {{kUnplacedNodeText, kUnplacedNodeText}, {kDepartedNodeText, kDepartedNodeText}};
    organisation::LoadDepartmentTree(*TreeView1, departments_, o);
}

void frm员工档案::applyButtons(const std::map<QString, bool>& states)
{
    // Controls missing from the map keep their state, and a name without a matching widget is
    // skipped. For Check1 the flag means shown or hidden, which Command9_Click later reads to
    // choose the headcount scope.
    for (const auto& [name, on] : states) {
        if (name == QLatin1String("Check1")) {
            Check1->setVisible(on);
            continue;
        }
        if (auto* w = findChild<QWidget*>(name))
            w->setEnabled(on);
    }
}

// ---------------------------------------------------------------- the list

void frm员工档案::FillEmployeeGrid(const EmployeeList& list)
{
    const WaitCursor wait;
    // recordSaved picks its day by the same rule, so a row rewritten after a save is worded for
    // the same day as the rows filled here.
    const QDate today = today_.isValid() ? today_ : QDate::currentDate();
    FlexGrid* g = MSFlexGrid1;
    // Redrawing is off while rows pour in; both the normal end and the catch block must switch it
    // on again, or the grid would stay frozen.
    g->setRedraw(false);
    g->setRows(1);
    // Texts are measured a character at a time: a list of thousands of rows is measured in a
    // few milliseconds, and a column only ever grows.
    const QFontMetrics fm(g->font());
    // One slot for each possible UTF-16 unit, with -1 meaning not measured yet. Adding single
    // advances ignores kerning, so a width is an estimate; the column margin leaves room for the
    // difference.
    std::vector<int> advance(0x10000, -1); // per UTF-16 unit, measured when first met
    const auto widthOf = [&](const QString& s) {
        int px = 0;
        for (const QChar c : s) {
            int& a = advance[c.unicode()];
            if (a < 0)
                a = fm.horizontalAdvance(c);
            px += a;
        }
        return px;
    };
    // Each row goes into the grid as it is read; the grid takes as many rows as the list tells,
    // or grows by doubling, and is cut to the rows read at the end.
    int r = 0;
    // Rows are written while the statement is still being read, so a database failure can strike
    // with the grid half filled.
    try {
        readEmployees(
            Db::shared(), list,
            [&](EmployeeListRow&& row) {
                // r is raised first, so the first person lands in row 1 below the heading. Without
                // a known count the grid goes from 1 row to 1024 at the first person, then to 2048
                // when r reaches 1024.
                if (++r >= g->rows())
                    g->setRows(std::max(2 * g->rows(), 1024));
                // The row gives its texts away here, so it must not be read after this line.
                EmployeeRowTexts cells = employeeRowTexts(std::move(row), today);
                // The array has no entry for column 0, hence the index c - 1. The widths are taken
                // before the texts are handed to the grid in the next step.
                for (int c = colDept; c <= kLastShownCol; ++c)
                    maxWidthPx_[static_cast<size_t>(c)] = std::max(
                        maxWidthPx_[static_cast<size_t>(c)], widthOf(cells[static_cast<size_t>(c - 1)]));
                g->takeRowTexts(r, colDept, cells);
                g->setTextMatrix(r, colNo, QString::number(r));
                bandRow(r, true);
            },
            [g](size_t rows) { g->setRows(1 + static_cast<int>(rows)); });
    } catch (...) {
        // A failed read leaves an empty list instead of a partial one that could pass for
        // complete. With one row left, currentEmployeeRow answers 0 even though chosenRow_ is not
        // reset here. The exception then goes on to the caller.
        g->setRows(1);
        g->setRedraw(true);
        throw;
    }
    // Cuts the spare rows: 1500 people read without a count leave 2048 rows, which become 1501
    // with the heading.
    g->setRows(1 + r);
    g->setRedraw(true);
    for (int c = colDept; c <= kLastShownCol; ++c) {
        // A column is widened but not narrowed, so one the user has drawn wider keeps its width. A
        // column in which no text was met stays at the width it has.
        const int want = pxToTwips(maxWidthPx_[static_cast<size_t>(c)]) + kListColumnMarginTwips;
        if (maxWidthPx_[static_cast<size_t>(c)] > 0 && want > g->colWidth(c))
            g->setColWidth(c, want);
    }
    // Nobody is chosen until the user clicks a row.
    chosenRow_ = 0;
    g->selectionModel()->clear();
}

void frm员工档案::bandRows(int from)
{
    // Starting at 1 at the lowest keeps the heading out of the banding.
    for (int r = std::max(from, 1); r < MSFlexGrid1->rows(); ++r)
        bandRow(r, false);
}

// Even rows get the band colour, odd ones the default. A new odd row has no colour to clear, so
// the call is saved during a large fill. For an existing row it is needed: when row 5 is removed,
// the banded row 6 moves up to 5 and must lose its band.
void frm员工档案::bandRow(int r, bool newRow)
{
    if (r % 2 == 0 || !newRow)
        MSFlexGrid1->setRowBackColor(r, colDept, kLastShownCol, r % 2 == 0 ? kListingBandColor : QColor());
}

// Column 0 shows the position in the list, not anything of the person, so it is rewritten after a
// removal or a sort.
void frm员工档案::renumber(int from)
{
    for (int r = std::max(from, 1); r < MSFlexGrid1->rows(); ++r)
        MSFlexGrid1->setTextMatrix(r, colNo, QString::number(r));
}

// Gives 0, the heading's row, for "nobody chosen". The upper bound covers a list that has become
// shorter than the remembered row.
int frm员工档案::currentEmployeeRow() const
{
    return chosenRow_ >= 1 && chosenRow_ < MSFlexGrid1->rows() ? chosenRow_ : 0;
}

QString frm员工档案::cell(int row, int col) const
{
    return MSFlexGrid1->textMatrix(row, col);
}

void frm员工档案::TreeView1_NodeClick(const QString& key)
{
    Picture1->hide();
    Picture4->hide();
    Frame2->hide();
    Frame3->hide();
    // The new list is no longer the company-wide one. setChecked does not emit clicked, so this
    // does not start Check1_Click.
    Check1->setChecked(false);
    QTreeWidgetItem* node = TreeView1->node(key);
    if (!node)
        return;
    TreeView1->setCurrentItem(node);
    const int level = RecordsAccessLevel();
    // Without the personnel right the clicked node must lie in the operator's own branch;
    // inOwnBranch is given the tree's parent lookup to climb from the node.
    if (level <= 0 &&
        !organisation::enquiry::inOwnBranch(key, login().OperatorDeptCode,
                                            [this](const QString& k) { return TreeView1->parentKey(k); })) {
        Messages::plain(QStringLiteral("不属于您的部门，无法显示相关人员信息"));
        // The list is emptied so that the rows of the node shown before do not stay under the
        // refused one.
        MSFlexGrid1->setRows(1);
        applyButtons(refusedNodeButtons());
        return;
    }
    const QString text = node->text(0);
    const NodeKind kind = nodeKindOf(text);
    Db& db = Db::shared();
    EmployeeList list;
    switch (kind) {
    case NodeKind::Department: {
        // The department name is whatever follows the first blank of the node text: "0102 Stores
        // East" gives "Stores East". Later blanks stay in the name, and a text without a blank
        // gives an empty name.
        const int blank = static_cast<int>(text.indexOf(QLatin1Char(' ')));
        list = departmentEmployees(db, organisation::departmentCodeFromKey(key),
                                   blank < 0 ? QString() : text.mid(blank + 1));
        break;
    }
    case NodeKind::Unplaced:
        list = unplacedEmployees(db);
        break;
    case NodeKind::Departed:
        list = departedEmployees(db);
        break;
    }
    // The list is filled before the buttons change, so a failed read leaves the button states as
    // they were.
    FillEmployeeGrid(list);
    applyButtons(nodeButtons(kind, level));
}

void frm员工档案::Check1_Click()
{
    // Unticking reloads nothing; the company list stays until another node, search or tick
    // replaces it.
    if (!Check1->isChecked())
        return;
    FillEmployeeGrid(companyEmployees(Db::shared()));
    applyButtons(companyWideButtons(RecordsAccessLevel()));
}

void frm员工档案::Command3_Click()
{
    if (Combo6->currentIndex() < 0) {
        Messages::info(kChooseSearchField, Messages::executableName());
        Combo6->setFocus();
        return;
    }
    if (Text1->text().trimmed().isEmpty()) {
        Messages::info(kEnterSearchValue, Messages::executableName());
        Text1->setFocus();
        return;
    }
    // Index 2, for example, becomes SearchField::StaffNo. The buttons are left as they are until a
    // row of the result is clicked.
    FillEmployeeGrid(searchEmployees(static_cast<SearchField>(Combo6->currentIndex()), Text1->text()));
}

void frm员工档案::MSFlexGrid1_Click(int row, int)
{
    if (row < 1 || row >= MSFlexGrid1->rows())
        return;
    MSFlexGrid1->setRow(row);
    chosenRow_ = row;
    // The node that fits the row: the department of its post, or a pseudo-node.
    const QString post = cell(row, colPostCodeHidden);
    // The post decides first: a row with a post code counts as placed even if it also has a
    // leaving date. Without a post, a leaving date makes it departed, and neither makes it
    // unplaced.
    NodeKind kind = NodeKind::Unplaced;
    QString key = kUnplacedNodeText;
    if (!post.isEmpty()) {
        kind = NodeKind::Department;
        const std::optional<QString> dept = departmentOfPost(Db::shared(), post);
        // A post whose department cannot be found gives an empty key, and the tree selection then
        // stays where it is.
        key = dept ? organisation::departmentNodeKey(*dept) : QString();
    } else if (!cell(row, colLeftHidden).isEmpty()) {
        kind = NodeKind::Departed;
        key = kDepartedNodeText;
    }
    // The key can be absent from the tree: at level 0 the pseudo-nodes are not loaded.
    if (!key.isEmpty() && TreeView1->contains(key))
        TreeView1->selectKey(key);
    applyButtons(rowClickButtons(kind, RecordsAccessLevel()));
}

// A press in the heading row sorts the list on that column: ascending first ("▼" in front of
// the heading), descending on the next press ("▲").
void frm员工档案::headingPressed(int col)
{
    FlexGrid* g = MSFlexGrid1;
    if (col == colNo) {
        // The row-number heading sorts the first column in view.
        col = -1;
        // Takes the first visible column whose left edge is not scrolled out of view, so a column
        // cut off on the left is passed over. If there is none, col stays -1 and the list is just
        // renumbered.
        for (int c = colDept; c < g->cols() && col < 0; ++c)
            if (!g->isColumnHidden(c) && g->columnViewportPosition(c) >= 0)
                col = c;
    }
    if (col > 0) {
        // Must be read before the markers are stripped below. A heading with "▼" sorts descending
        // now and gets "▲"; pressed again it no longer starts with "▼" and sorts ascending. A
        // column without a marker starts ascending.
        const bool descending = g->textMatrix(0, col).startsWith(organisation::enquiry::kSortedAscending);
        for (int c = 0; c < g->cols(); ++c)
            g->setTextMatrix(0, c, organisation::enquiry::withoutSortMarker(g->textMatrix(0, c)));
        std::vector<QStringList> rows;
        rows.reserve(static_cast<size_t>(g->rows()));
        // Whole rows are sorted, hidden columns included, so each person's ID, staff number and
        // post code move along with the visible texts.
        for (int r = 1; r < g->rows(); ++r)
            rows.push_back(g->rowTexts(r));
        organisation::enquiry::sortRows(rows, col, descending);
        g->setRedraw(false);
        for (int r = 1; r < g->rows(); ++r)
            g->setRowTexts(r, rows[static_cast<size_t>(r - 1)]);
        // The row numbers have to count from 1 again in the new order.
        renumber(1);
        bandRows(1);
        g->setRedraw(true);
        // The remembered number would now point at whoever was sorted into that row, and the next
        // action would hit the wrong person.
        chosenRow_ = 0;
        g->selectionModel()->clear();
        g->setTextMatrix(0, col,
                         (descending ? organisation::enquiry::kSortedDescending
                                     : organisation::enquiry::kSortedAscending) +
                             g->textMatrix(0, col));
        // The marker makes the heading longer, so the column may need more room.
        g->widenToText(0, col, kListColumnMarginTwips);
    } else {
        renumber(1);
    }
}

bool frm员工档案::eventFilter(QObject* watched, QEvent* e)
{
    for (const QTableView* heading : {MSFlexGrid1->fixedRowsView(), MSFlexGrid1->fixedCornerView()}) {
        // The corner view shows the fixed column and the other view the remaining headings, so a
        // press can come from either one.
        if (watched != heading->viewport() || e->type() != QEvent::MouseButtonPress)
            continue;
        const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
        // Only a press within the heading row's own height sorts. The event is not swallowed, so
        // the view still handles it in its usual way. columnAt gives -1 beside the columns, which
        // headingPressed answers by renumbering.
        if (p.y() < heading->rowViewportPosition(0) + heading->rowHeight(0))
            guard(this, [&] { headingPressed(heading->columnAt(p.x())); });
    }
    if (watched == Text1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Return starts the search as the button would. It is swallowed even while the button is
        // disabled, so it has no other effect in the window.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (Command3->isEnabled())
                guard(this, [&] { Command3_Click(); });
            return true;
        }
    }
    return MdiChild::eventFilter(watched, e);
}

// ---------------------------------------------------------------- doors into other windows

void frm员工档案::notYetAvailable()
{
    Messages::info(kNotAvailable);
}

void frm员工档案::comAdd_Click()
{
    // A new record has no ID or staff number to hand over.
    openRecordForm(RecordOpening{true, {}, {}, selectedNodeText(), RecordsAccessLevel()});
}

void frm员工档案::Command4_Click()
{
    const int row = currentEmployeeRow();
    if (row == 0)
        return;
    // The record is identified by the hidden ID and staff number, not by the number shown in the
    // list.
    openRecordForm(RecordOpening{false, cell(row, colIdHidden), cell(row, colStaffNoHidden),
                                 selectedNodeText(), RecordsAccessLevel()});
}

void frm员工档案::openRecordForm(const RecordOpening& o)
{
    frm员工信息编辑* form = frm员工信息编辑::OpenRecordEditor(o);
    if (!form)
        return;
    // The form tells what it stored: a new person becomes the list's last row, a change
    // rewrites the row it was opened from.
    const int row = o.newRecord ? 0 : currentEmployeeRow();
    form->onSaved(this,
                  [this, row](const RecordSaved& saved) { guard(this, [&] { recordSaved(saved, row); }); });
}

void frm员工档案::recordSaved(const RecordSaved& saved, int row)
{
    // A staged save is a request still to be dealt with, so it goes to requestStaged and the list
    // is not touched.
    if (saved.kind == RecordSaved::Kind::Staged) {
        requestStaged(saved.id);
        return;
    }
    // The row is rebuilt from the database rather than from the form, and nothing happens if the
    // record is already gone.
    const std::optional<EmployeeListRow> person = employeeById(Db::shared(), saved.id);
    if (!person)
        return;
    const QDate today = today_.isValid() ? today_ : QDate::currentDate();
    QStringList cells = employeeRowCells(*person, today);
    FlexGrid* g = MSFlexGrid1;
    if (saved.kind == RecordSaved::Kind::Added) {
        // rows() counts the heading, so it is also the number of the next free row: with 4 people
        // it is 5, and the grid grows to 6 rows.
        row = g->rows();
        g->setRows(row + 1);
        g->setTextMatrix(row, colNo, QString::number(row));
        bandRows(row);
    } else {
        // The row stays the row of the post it listed; only the person's own cells change.
        if (row < 1 || row >= g->rows() || cell(row, colIdHidden) != QString::number(saved.id))
            return;
        // employeeById answers with the person's main post, while this row may list another of his
        // posts, so its own post cells are put back. The cells start at column 1, hence c - 1.
        for (const int c : {colDept, colPost, colPostCodeHidden})
            cells[c - 1] = cell(row, c);
    }
    // Runs over the hidden columns too, so that later actions work with the new keys.
    for (int c = colDept; c < kEmployeeCols; ++c)
        g->setTextMatrix(row, c, cells.at(c - 1));
    // The row's texts show whole, as a filled list's do.
    for (int c = colDept; c <= kLastShownCol; ++c)
        g->widenToText(row, c, kListColumnMarginTwips);
}

void frm员工档案::comRG_Click()
{
    if (currentEmployeeRow() == 0)
        return;
    const NodeKind kind = nodeKindOf(selectedNodeText());
    // Outside a department node, giving a person a post takes more than level 0.
    if (kind != NodeKind::Department && RecordsAccessLevel() <= 0) {
        Messages::info(QStringLiteral("没有入岗权限！"), Messages::executableName());
        return;
    }
    // The post dialogs belong to a later area: reached by their window names, given the
    // employee through their tag and properties; they set "moved" when the row is to go.
    MdiChild* w = WindowRegistry::instance().create(ids::frm员工入岗);
    if (!w) {
        notYetAvailable();
        return;
    }
    const int row = currentEmployeeRow();
    const QString staffNo = cell(row, colStaffNoHidden);
    // Empty for a person without a post.
    w->setTag(cell(row, colPostCodeHidden));
    w->setProperty("EntryStaffNo", staffNo);
    // Comes before loading and showing, so the flag starts out false and the dialog cannot close
    // unnoticed.
    removeRowWhenMoved(w, row, staffNo);
    w->ensureLoaded(); // after the employee is handed over: the load reads him
    WindowRegistry::instance().show(ids::frm员工入岗);
}

void frm员工档案::removeRowWhenMoved(MdiChild* dialog, int row, const QString& staffNo)
{
    // Clears a flag the dialog may still carry, so that closing it without a move does not remove
    // a row.
    dialog->setProperty("moved", false);
    connect(
        dialog, &MdiChild::unloaded, this,
        [this, dialog, row, staffNo] {
            // The row goes only if the dialog reports a move and the row still holds the same
            // staff number. If row 7 was sorted elsewhere in the meantime, the numbers differ and
            // nothing is removed. The single-shot connection keeps a later closing of the same
            // dialog from acting on this old row.
            if (dialog->property("moved").toBool() && row < MSFlexGrid1->rows() &&
                cell(row, colStaffNoHidden) == staffNo)
                removeEmployeeRow(row);
        },
        Qt::SingleShotConnection);
}

void frm员工档案::comLG_Click()
{
    const int row = currentEmployeeRow();
    if (row == 0 || cell(row, colStaffNoHidden).isEmpty()) {
        Messages::info(kNoEmployeeChosen);
        return;
    }
    MdiChild* w = WindowRegistry::instance().create(ids::frm员工离岗);
    if (!w) {
        notYetAvailable();
        return;
    }
    const QString staffNo = cell(row, colStaffNoHidden);
    const QString post = cell(row, colPostCodeHidden);
    // The dialog's boxes are found by object name, and one that is not there is skipped without a
    // message.
    if (auto* name = w->findChild<QLineEdit*>(QStringLiteral("txtName")))
        name->setText(staffNo + QLatin1Char(' ') + cell(row, colName));
    if (auto* leave = w->findChild<QLineEdit*>(QStringLiteral("txtLG"))) {
        leave->setText(post.isEmpty() ? QString() : post + QLatin1Char(' ') + cell(row, colPost));
        // The box shows code and name together, so the bare code goes separately into a property;
        // it is empty for a person without a post.
        leave->setProperty("tag", post);
    }
    removeRowWhenMoved(w, row, staffNo);
    w->ensureLoaded();
    WindowRegistry::instance().show(ids::frm员工离岗);
}

void frm员工档案::Command20_Click()
{
    const int row = currentEmployeeRow();
    if (row == 0)
        return;
    // The contract register belongs to a later area: reached by its window name, given the
    // employee through its boxes and his current contract's number through its tag; showing it
    // activates it, which reads his contracts.
    MdiChild* w = WindowRegistry::instance().create(ids::frm员工合同信息);
    if (!w) {
        notYetAvailable();
        return;
    }
    const QString contract = cell(row, colContract);
    // The cell holds the contract number, a blank and the status text. "C12 valid to May" puts
    // "C12" into the tag and adds "valid to May" to the status label. Without a contract the tag
    // is empty and the label stays unchanged.
    w->setTag(contract.section(QLatin1Char(' '), 0, 0));
    const std::pair<const char*, int> boxes[] = {
        {"Text1_6", colStaffNoHidden}, {"Text1_8", colName}, {"Text1_9", colCategory}};
    for (const auto& [name, col] : boxes)
        if (auto* box = w->findChild<QLineEdit*>(QLatin1String(name)))
            box->setText(cell(row, col));
    if (auto* status = w->findChild<QLabel*>(QStringLiteral("Label1_11")); status && !contract.isEmpty())
        status->setText(status->text() + contract.section(QLatin1Char(' '), 1));
    w->ensureLoaded();
    WindowRegistry::instance().show(ids::frm员工合同信息);
}

void frm员工档案::Command1_Click()
{
    const int row = currentEmployeeRow();
    if (row == 0)
        return;
    // The pay assignment dialog belongs to a later area: it is reached by its window name and
    // given the employee-post through its boxes; showing it activates it, which reloads it.
    MdiChild* w = WindowRegistry::instance().create(ids::frm员工对应工资项目设置);
    if (!w) {
        notYetAvailable();
        return;
    }
    // Unlike the post dialogs, this one is loaded before its boxes are filled.
    w->ensureLoaded(); // its load hooks the activation that reloads it
    const std::pair<const char*, int> boxes[] = {{"txtBM", colDept},
                                                 {"txtGW", colPost},
                                                 {"txtBH", colStaffNoHidden},
                                                 {"txtXM", colName},
                                                 {"txtYGLB", colCategory}};
    for (const auto& [name, col] : boxes)
        if (auto* box = w->findChild<QLineEdit*>(QLatin1String(name)))
            box->setText(cell(row, col));
    if (auto* post = w->findChild<QLineEdit*>(QStringLiteral("txtGW")))
        post->setProperty("tag", cell(row, colPostCodeHidden));
    // Shown last, because the activation this causes works from the boxes filled above.
    WindowRegistry::instance().show(ids::frm员工对应工资项目设置);
}

void frm员工档案::Command8_Click()
{
    output::ExportGridToExcel(MSFlexGrid1, QStringLiteral("员工名册"),
                              QStringLiteral("员工名册 ") + selectedNodeText());
}

// ---------------------------------------------------------------- departure

void frm员工档案::Command6_Click()
{
    const int row = currentEmployeeRow();
    // Row 0 means nobody is chosen; it must not be passed to cell(), which would return the
    // heading's text.
    const QString staffNo = row ? cell(row, colStaffNoHidden) : QString();
    if (staffNo.isEmpty()) {
        Messages::info(kNoEmployeeChosen);
        return;
    }
    const QDate date = DTPicker1->date();
    // The question names the person by the number shown in the list, while the departure itself
    // uses the hidden staff number.
    const QString person = cell(row, colStaffNo) + QLatin1Char(' ') + cell(row, colName) + QLatin1Char(' ');
    const QString when = isoDate(date);
    if (Messages::show(QStringLiteral("是否要将 ") + person + QStringLiteral("在 ") + when +
                           QStringLiteral(" 做离职处理？"),
                       MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // Asked a second time on purpose of the wording: both answers must be Yes before anything is
    // written.
    if (Messages::show(QStringLiteral("确认是否要将 ") + person + QStringLiteral("在 ") + when +
                           QStringLiteral(" 做离职处理？"),
                       MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    const QString refusal =
        departEmployee(Db::shared(), {staffNo, date, Combo1->currentText(), Text2->text()});
    // An empty text means the departure was stored. After a refusal the panel stays open with its
    // entries, so they can be changed and tried again.
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        return;
    }
    removeEmployeeRow(row);
    Picture1->hide();
}

void frm员工档案::removeEmployeeRow(int row)
{
    // More than 2 rows means at least two people besides the heading. The rows below the removed
    // one move up, so numbers and bands are redone from that row on. The last person is removed by
    // cutting the grid back to its heading.
    if (MSFlexGrid1->rows() > 2) {
        MSFlexGrid1->removeItem(row);
        renumber(row);
        bandRows(row);
    } else {
        MSFlexGrid1->setRows(1);
    }
    chosenRow_ = 0;
    MSFlexGrid1->selectionModel()->clear();
}

// ---------------------------------------------------------------- deletion

void frm员工档案::comDel_Click()
{
    // Tested here as well as through the button states, since deletion is limited to the top
    // level.
    if (RecordsAccessLevel() != 2)
        return;
    const int row = currentEmployeeRow();
    const QString staffNo = row ? cell(row, colStaffNoHidden) : QString();
    if (staffNo.isEmpty()) {
        Messages::info(kNoEmployeeChosen);
        return;
    }
    if (Messages::show(QStringLiteral("是否要删除 ") + cell(row, colStaffNo) + QLatin1Char(' ') +
                           cell(row, colName) + QStringLiteral(" 的档案信息？"),
                       MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // The rules make the final decision in their own transaction; the row leaves the list only
    // when they return no refusal.
    const QString refusal = deleteUnplacedEmployee(Db::shared(), staffNo);
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        return;
    }
    removeEmployeeRow(row);
}

// ---------------------------------------------------------------- headcount

void frm员工档案::Command9_Click()
{
    List1->clear();
    const QTreeWidgetItem* node = TreeView1->currentItem();
    const HeadcountScope scope =
        headcountScope(Check1->isVisibleTo(this), Check1->isChecked(),
                       node ? TreeView1->keyOf(node) : QString(), login().OperatorDeptCode);
    const QStringList lines = headcountLines(Db::shared(), scope);
    List1->addItems(lines);
    // With no lines to show, the panel is not opened.
    if (List1->count() > 0) {
        Picture4->show();
        Picture4->raise();
    }
}

// ---------------------------------------------------------------- layout

void frm员工档案::Command29_Click()
{
    TreeView1->hide();
    Command29->hide();
    Command28->show();
    // layoutWindow reads the tree's visibility, so it has to run after the tree is hidden or
    // shown.
    layoutWindow();
}

void frm员工档案::Command28_Click()
{
    TreeView1->show();
    Command28->hide();
    Command29->show();
    layoutWindow();
}

void frm员工档案::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutWindow();
}

void frm员工档案::layoutWindow()
{
    const int w = width();
    const int h = height();
    const int gap = twipsToPx(45);
    Picture2->setGeometry(0, 0, w, Picture2->height());
    comClose->move(std::max(0, w - comClose->width() - twipsToPx(100)), comClose->y());
    const int top = Picture2->height() + twipsToPx(30);
    const int bottom = h - StatusBar1->sizeHint().height() - twipsToPx(30);
    // Below 3000 twips the list area stops shrinking and runs out of the window instead of
    // collapsing.
    const int height = std::max(twipsToPx(3000), bottom - top);
    TreeView1->setGeometry(TreeView1->x(), top, TreeView1->width(), height);
    // isVisibleTo also works before the window is first shown, when isVisible would be false for
    // every child. With the tree hidden the list starts near the left edge.
    const int left = TreeView1->isVisibleTo(this) ? TreeView1->x() + TreeView1->width() + gap : twipsToPx(10);
    Frame1->setGeometry(left, top, std::max(twipsToPx(6000), w - left - gap), height);
    const int fw = Frame1->width();
    const int fh = Frame1->height();
    Check1->move(std::max(0, fw - Check1->width() - twipsToPx(60)), Check1->y());
    Picture3->setGeometry(Picture3->x(), fh - Picture3->height() - twipsToPx(30), fw - 2 * Picture3->x(),
                          Picture3->height());
    // Shares the height of the lower button row but stands at the right end of the panel.
    Command9->move(std::max(0, Picture3->width() - Command9->width() - twipsToPx(40)), Command11->y());
    // Fills the space between the box above and the button panel below, so both must be placed
    // first. The 60 twips taken off are the 30 above the grid and 30 below it.
    MSFlexGrid1->setGeometry(MSFlexGrid1->x(), Check1->y() + Check1->height() + twipsToPx(30),
                             fw - 2 * MSFlexGrid1->x(),
                             Picture3->y() - Check1->y() - Check1->height() - twipsToPx(60));
    layoutReviewPanels();
    // The panels stand in the middle of the list.
    for (QFrame* p : {Picture1, Picture4})
        p->move(Frame1->x() + std::max(0, (fw - p->width()) / 2),
                Frame1->y() + std::max(0, (fh - p->height()) / 3));
}

} // namespace q::personnel
