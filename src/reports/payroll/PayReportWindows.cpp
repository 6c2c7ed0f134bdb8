/*
 * Four payroll report windows share one frame, which comes in two layouts: a floating conditions
 * panel over the grid, or a conditions column docked beside it. Loading fills the department tree
 * and the pay-item picker. A run gathers ticked departments, ticked items and the two months into
 * one request, hands it to the pivot function of the window's report, and writes the result to the
 * grid. Print and export then work from that grid. Code that changes ticks itself holds the trees'
 * signals, because a tick change otherwise runs the handlers that pass it down to child nodes.
 */
#include "reports/payroll/PayReportWindows.h"

#include "core/Db.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentTree.h"
#include "output/GridPrint.h"
#include "output/ToExcelWindow.h"
#include "reports/shared/ReportScope.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WaitCursor.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidgetItemIterator>

namespace q::reports {

namespace {

const QString kPayWorking = QStringLiteral("请稍候，正在统计...");
const QString kPayDone = QStringLiteral("统计完成！");
// All these measures are twips, as are the literal positions in the constructor; layoutControls
// converts pixel sizes to twips before it compares them.
constexpr int kPayBarH = 435;
constexpr int kPayPanelW = 7700, kPayPanelH = 6450;
constexpr int kPayStripW = 330, kPayDockW = 4005, kPayDockButtonsH = 1905;

// Call it after the nodes are added, since it only reaches nodes already in the tree. Setting a
// check state emits itemChanged, so callers hold the tree's signals around it.
void makePayTickable(KeyedTree* tree)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        (*it)->setFlags((*it)->flags() | Qt::ItemIsUserCheckable);
        (*it)->setCheckState(0, Qt::Unchecked);
    }
}

// The box shows only year and month, but its date still carries today's day. That does no harm to
// a range within one month, because the pivots ignore days.
QDateEdit* payMonthBox(QWidget* parent, const char* name, int left, int top)
{
    QDateEdit* d = kit::dateBox(parent, name, left, top, 1275, QStringLiteral("yyyyMM"));
    d->setDate(QDate::currentDate());
    return d;
}

// A label that answers a click (the docked window's condition switch).
class PaySwitchLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // May stay empty; a click then does nothing.
    std::function<void()> clicked;

protected:
    // Counts as a click only when the button is released inside the label, so dragging off it
    // before letting go cancels, as with a push button.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QLabel::mouseReleaseEvent(e);
        if (clicked && rect().contains(e->position().toPoint()))
            clicked();
    }
};

} // namespace

// ---- shared pieces of the report windows

int widestTextTwips(const QFontMetrics& font, const FlexGrid* grid, int col)
{
    // Starts at row 0, so the heading counts as well as the data. The widest text is found in
    // pixels and converted once at the end; a grid without rows gives 0.
    int widest = 0;
    for (int r = 0; r < grid->rows(); ++r)
        widest = std::max(widest, font.horizontalAdvance(grid->textMatrix(r, col)));
    return pxToTwips(widest);
}

// Columns only grow, by the widest text plus a margin of 180 twips: text of 1200 twips widens a
// column of 1000 to 1380 and leaves one of 1500 alone. A column of width 0 stays hidden.
void growColumnsToText(FlexGrid* grid)
{
    const QFontMetrics fm(grid->font());
    for (int c = 0; c < grid->cols(); ++c)
        if (const int w = widestTextTwips(fm, grid, c) + 180; grid->colWidth(c) != 0 && w > grid->colWidth(c))
            grid->setColWidth(c, w);
}

// The walk goes from the top down, a parent before its children, and the codes come out in that
// order, which the pivots use for their rows. Each node counts by its own tick: a ticked parent
// adds only its own code here.
QStringList tickedDepartments(const KeyedTree* tree)
{
    QStringList out;
    // The iterator takes only a non-const tree; nothing is changed through it.
    for (QTreeWidgetItemIterator it(const_cast<KeyedTree*>(tree)); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            out << organisation::departmentCodeFromKey(tree->keyOf(*it));
    return out;
}

void loadReportDepartments(KeyedTree* tree, organisation::DepartmentTreeList& list, bool all)
{
    organisation::DepartmentTreeOptions options{.order = organisation::DepartmentOrder::Code};
    if (!all) // a code no department has when the operator has none
        options.onlyDepartment =
            login().OperatorDeptCode.isEmpty() ? QStringLiteral("\x01") : login().OperatorDeptCode;
    // Held until the function returns, so that neither adding nodes nor giving them check boxes
    // runs the tick handler for each node.
    const QSignalBlocker quiet(tree);
    organisation::LoadDepartmentTree(*tree, list, options);
    makePayTickable(tree);
}

// The list and its check box may both be null, as in the docked layout; the picker then works on
// the tree alone. The handlers are connected here, so the widgets must exist before the picker is
// made.
PayItemPicker::PayItemPicker(QWidget* window, KeyedTree* tree, KeyedTree* list, QCheckBox* selectAll,
                             QCheckBox* ordered, PayItemTreeOrder order)
    : TreeView2(tree), TreeView3(list), Check2(selectAll), Check3(ordered), order_(order)
{
    on(Check2, &QCheckBox::clicked, window, [this] { Check2_Click(); });
    if (Check3)
        on(Check3, &QCheckBox::clicked, window, [this] { Check3_Click(); });
    // itemChanged also reports changes made by code, not just the user's clicks. That is why the
    // ticking calls in this class pass TickSignals::Held.
    on(TreeView2, &QTreeWidget::itemChanged, window,
       [this](QTreeWidgetItem* item, int) { TreeView2_NodeCheck(item); });
}

// Rebuilds the tree from the database and so drops its ticks. payItemTree returns a category
// before its items, so the parent key is there when an item is added. The ordered list is not
// filled here but when the user switches to it.
void PayItemPicker::load()
{
    const QSignalBlocker quiet(TreeView2);
    TreeView2->clearNodes();
    for (const PayItemNode& n : payItemTree(Db::shared(), order_))
        TreeView2->addNode(n.parentKey, n.key, n.text);
    makePayTickable(TreeView2);
}

// Without the check box there is no list, so the tree is in use.
bool PayItemPicker::fromList() const
{
    return Check3 && Check3->isChecked();
}

// Select-all and the reading of ticks both go through this, so ticks left in the hidden one of the
// two do not reach a report.
KeyedTree* PayItemPicker::inUse() const
{
    return fromList() ? TreeView3 : TreeView2;
}

// Category nodes can be ticked too, but their keys start with F, so they are passed over: a ticked
// category with three ticked items gives three choices. Code and name are read back from the
// node's text, which must therefore keep the "code name" form.
std::vector<PayItemChoice> PayItemPicker::ticked() const
{
    std::vector<PayItemChoice> out;
    KeyedTree* tree = inUse();
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked && tree->keyOf(*it).startsWith(QLatin1Char('X')))
            out.push_back(payItemOfNodeText((*it)->text(0)));
    return out;
}

// Acts on whichever of tree and list is showing. With signals held, the child handler does not run
// again for each node.
void PayItemPicker::Check2_Click()
{
    tickAll(inUse(), Check2->isChecked(), TickSignals::Held);
}

void PayItemPicker::Check3_Click()
{
    // Ticks never pass from one list to the other; the ordered list starts without ticks.
    if (Check2->isChecked()) {
        // setChecked does not emit clicked, so Check2_Click does not run; the ticks are cleared
        // explicitly in the next step.
        Check2->setChecked(false);
        // Check3 has already changed when its click arrives, so inUse() means the one being
        // switched to.
        tickAll(inUse(), false, TickSignals::Held);
    }
    TreeView2->setVisible(!Check3->isChecked());
    TreeView3->setVisible(Check3->isChecked());
    if (!Check3->isChecked())
        return;
    // The list is rebuilt at each switch to it, so it shows the items offered at that moment. Its
    // nodes have no parent, but their keys keep the X prefix that ticked() looks for.
    const QSignalBlocker quiet(TreeView3);
    TreeView3->clearNodes();
    for (const PayItemChoice& item : offeredPayItems(Db::shared()))
        TreeView3->addNode({}, QStringLiteral("X") + item.code, item.text());
    makePayTickable(TreeView3);
}

// Items sit directly under their category, so one level is enough. An item has no children, and
// its tick goes no further.
void PayItemPicker::TreeView2_NodeCheck(QTreeWidgetItem* item)
{
    tickDescendants(item, TickReach::Children, TickSignals::Held);
}

// ---- the frame

PayReportFrame::PayReportFrame(const QString& id, const Texts& texts, QWidget* parent)
    : MdiChild(id, parent), texts_(texts)
{
    using namespace kit;
    setWindowTitle(texts.caption);
    setFailureReport(this,
                     {.title = Messages::executableName(), .text = QStringLiteral("{number} {description}")});
    resizeTwips(this, 15105, 11400);
    // In the docked layout the grid starts right of the strip and the conditions column: 330 +
    // 4005 = 4335 twips.
    const int gridLeft = docked() ? kPayStripW + kPayDockW : 0;
    Label5 = label(this, texts.title, gridLeft + 30, 30, 15075 - gridLeft, "Label5");
    Label5->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("黑体"));
    f.setPointSizeF(10.5);
    Label5->setFont(f);
    // Taken after the font is set, since the hint depends on it. layoutControls reads the label's
    // height to place the grid below.
    Label5->setMinimumHeight(Label5->sizeHint().height());
    MSFlexGrid1 = grid(this, "MSFlexGrid1", gridLeft, 330, 15105 - gridLeft, 9000, texts.gridFormat);
    // Only the heading row until the first run.
    MSFlexGrid1->setRows(1);
    StatusBar1 = operatorStatusBar(this, "StatusBar1");

    // Both branches set the parent and the place of the item tree, which is then created once for
    // either layout.
    QWidget* conditions; // where the trees go
    int itemsLeft, itemsTop, itemsH, treeW, treeH;
    if (!docked()) {
        Picture1 = panel(this, "Picture1", 0, 9330, 15105, kPayBarH);
        Command4 = button(Picture1, "Command4", QStringLiteral("统计条件"), 10000, 30, 1005, 375);
        Command7 = button(Picture1, "Command7", QStringLiteral("打印"), 11100, 30, 1005, 375);
        Command5 = button(Picture1, "Command5", QStringLiteral("输出EXCEL"), 12200, 30, 1005, 375);
        Command6 = button(Picture1, "Command6", QStringLiteral("退出"), 13300, 30, 1005, 375);
        // Floats over the grid and stays hidden until Command4 shows it.
        Picture3 = panel(this, "Picture3", 4590, 1230, kPayPanelW, kPayPanelH, true);
        Picture3->setStyleSheet(QStringLiteral("#Picture3 { background: #BDD2D5; }"));
        overlay(Picture3);
        conditions = Picture3;
        label(conditions, QStringLiteral("选择部门"), 90, 90, 0, "Label1");
        Check1 = checkBox(conditions, "Check1", QStringLiteral("全选"), 3100, 90);
        TreeView1 = tree(conditions, "TreeView1", 60, 450, 3915, 5880);
        itemsLeft = 4020, itemsTop = 450, itemsH = 4100, treeW = 3480, treeH = 4100;
        label(conditions, QStringLiteral("工资项目"), 4080, 90, 0, "Label2");
        Check2 = checkBox(conditions, "Check2", QStringLiteral("全选"), 6700, 90);
        Check3 = checkBox(conditions, "Check3", QStringLiteral("按先后顺序显示工资项目"), 4050, 4620);
        label(conditions, QStringLiteral("年月范围"), 4110, 4980, 0, "Label4");
        DTPicker1 = payMonthBox(conditions, "DTPicker1", 4110, 5340);
        label(conditions, QStringLiteral("至"), 5470, 5370, 0, "Label3");
        DTPicker2 = payMonthBox(conditions, "DTPicker2", 5790, 5340);
        Command1 = button(conditions, "Command1", QStringLiteral("统计"), 5300, 5900, 1005, 375);
        Command3 = button(conditions, "Command3", QStringLiteral("关闭"), 6420, 5900, 1005, 375);
        Picture3->hide();
    } else {
        // The strip is a sibling of the conditions column, not part of it, so its label stays in
        // reach to bring the column back once hidden.
        Picture4 = panel(this, "Picture4", 0, 0, kPayStripW, 11000, true);
        Picture4->setStyleSheet(QStringLiteral("#Picture4 { background: #D7D7D7; }"));
        auto* switchLabel = new PaySwitchLabel(Picture4);
        Label6 = named(switchLabel, "Label6");
        Label6->setText(QStringLiteral("隐\n藏\n条\n件"));
        Label6->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        placeTwips(Label6, 15, 90, kPayStripW - 30, 1200);
        Label6->setCursor(Qt::PointingHandCursor);
        // The click comes through a plain function rather than a signal, so it is wrapped in guard
        // here by hand.
        switchLabel->clicked = [this] { guard(this, [this] { Label6_Click(); }); };
        Picture1 = panel(this, "Picture1", kPayStripW, 0, kPayDockW, 11000);
        conditions = Picture1;
        label(conditions, QStringLiteral("选择部门"), 30, 90, 0, "Label1");
        Check1 = checkBox(conditions, "Check1", QStringLiteral("全选"), 3100, 90);
        TreeView1 = tree(conditions, "TreeView1", 0, 450, 3975, 5355);
        label(conditions, QStringLiteral("工资项目"), 60, 5850, 0, "Label2");
        Check2 = checkBox(conditions, "Check2", QStringLiteral("全选"), 3100, 5850);
        itemsLeft = 30, itemsTop = 6210, itemsH = 3555, treeW = 3975, treeH = 3555;
        // Period and buttons share one panel, so layoutControls can move them as a block when the
        // item tree changes height.
        Picture2 = panel(conditions, "Picture2", 30, 9810, 3945, kPayDockButtonsH);
        label(Picture2, QStringLiteral("年月范围"), 210, 60, 0, "Label4");
        DTPicker1 = payMonthBox(Picture2, "DTPicker1", 420, 360);
        label(Picture2, QStringLiteral("至"), 1820, 400, 0, "Label3");
        DTPicker2 = payMonthBox(Picture2, "DTPicker2", 2160, 360);
        Command1 = button(Picture2, "Command1", QStringLiteral("统计"), 90, 840, 1005, 375);
        // Kept in Command5 although the widget's object name is Command2, so the export connection
        // below serves both layouts.
        Command5 = button(Picture2, "Command2", QStringLiteral("输出EXCEL"), 1170, 840, 1005, 375);
        Command3 = button(Picture2, "Command3", QStringLiteral("退出"), 2760, 840, 1005, 375);
        Command7 = button(Picture2, "Command7", QStringLiteral("打印"), 1170, 1320, 1005, 375);
    }
    (void)itemsH;
    TreeView2 = tree(conditions, "TreeView2", itemsLeft, itemsTop, treeW, treeH);
    // The list lies exactly over the tree, and only one of the two is shown at a time.
    if (Check3) {
        TreeView3 = tree(conditions, "TreeView3", itemsLeft, itemsTop, treeW, treeH);
        overlay(TreeView3);
        overlay(TreeView2);
        TreeView3->hide();
    }
    picker_ =
        std::make_unique<PayItemPicker>(this, TreeView2, TreeView3, Check2, Check3,
                                        docked() ? PayItemTreeOrder::ByCode : PayItemTreeOrder::ByCategory);

    on(Command1, &QPushButton::clicked, this, &PayReportFrame::Command1_Click);
    on(Command5, &QPushButton::clicked, this, &PayReportFrame::exportGrid);
    on(Command7, &QPushButton::clicked, this, &PayReportFrame::printGrid);
    on(Check1, &QCheckBox::clicked, this, &PayReportFrame::Check1_Click);
    on(TreeView1, &QTreeWidget::itemChanged, this,
       [this](QTreeWidgetItem* item, int) { TreeView1_NodeCheck(item); });
    // The same button means different things: docked, Command3 closes the window; floating, it
    // only hides the conditions panel, and Command6 closes the window.
    if (docked()) {
        on(Command3, &QPushButton::clicked, this, [this] { unload(); });
    } else {
        on(Command3, &QPushButton::clicked, this, [this] { Picture3->hide(); });
        on(Command4, &QPushButton::clicked, this, &PayReportFrame::Command4_Click);
        on(Command6, &QPushButton::clicked, this, [this] { unload(); });
    }
    // Comes last because it places controls created above; later calls come from resizing and from
    // the docked switch.
    layoutControls();
}

void PayReportFrame::onLoad()
{
    setOpensMaximised(true);
    WaitCursor wait;
    // The operator's rights decide the department tree: with scope.all every department is loaded,
    // otherwise only the operator's own.
    const ReportScope scope = reportScope(
        Db::shared(), login(), {.check = shell::SpecialRightScope::DepartmentAndPost, .withSubDepartments = false});
    loadReportDepartments(TreeView1, departments_, scope.all);
    // A failure of the item tree is told on its own; the window stays usable with the period.
    guard(this,
          {.title = Messages::programTitle(),
           .text = QStringLiteral("错误：{description}"),
           .icon = MsgIcon::Exclamation},
          [this] { picker_->load(); });
}

void PayReportFrame::Check1_Click()
{
    tickAll(TreeView1, Check1->isChecked(), TickSignals::Held);
}

void PayReportFrame::TreeView1_NodeCheck(QTreeWidgetItem* item)
{
    // The user's tick on a department reaches every department below it; the parent is left as it is.
    tickDescendants(item, TickReach::AllBelow, TickSignals::Held);
}

// Centred again each time, as the window may have been resized meanwhile, and raised so that the
// grid does not cover it.
void PayReportFrame::Command4_Click()
{
    Picture3->setVisible(!Picture3->isVisible());
    Picture3->move((width() - Picture3->width()) / 2, (height() - Picture3->height()) / 2);
    Picture3->raise();
}

// Reads the conditions afresh at each run. A refusal returns before fill, so the grid keeps its
// previous contents.
void PayReportFrame::Command1_Click()
{
    WaitCursor wait;
    setStatusPanelText(StatusBar1, 5, kPayWorking);
    const PayPivotRequest r{tickedDepartments(TreeView1), picker_->ticked(), DTPicker1->date(),
                            DTPicker2->date()};
    // The item headings: the picker's node texts; right-aligned in every report but the summary.
    const QString separator =
        texts_.report == Report::DepartmentSummary ? QStringLiteral("|") : QStringLiteral("|>");
    // An alignment mark belongs to the column after the bar, so the last item's separator also
    // aligns the gross column that follows it.
    QString items;
    for (const PayItemChoice& item : r.items)
        items += item.text() + separator;
    PayPivot pivot;
    QString heading;
    // Each heading must name 序 plus exactly the text columns its pivot returns, in the same order,
    // or the amounts land under wrong headings. Employee detail, for example, has three texts and
    // so four columns before the first item.
    switch (texts_.report) {
    case Report::DepartmentSummary:
        pivot = departmentPaySummary(Db::shared(), r);
        heading = QStringLiteral("<序|<部门名称         |");
        break;
    case Report::EmployeeDetail:
        pivot = employeePayDetail(Db::shared(), r);
        heading = QStringLiteral("^序  |<部门名称         |<员工编号  |<员工姓名|");
        break;
    case Report::Months:
        pivot = monthPaySummary(Db::shared(), r);
        heading = QStringLiteral("^序  |<年月       |");
        break;
    case Report::EmployeeMonths:
        pivot = employeeMonthPay(Db::shared(), r);
        heading = QStringLiteral("^序  |<部门     |<员工编号|<员工姓名|<年月     |");
        break;
    }
    if (!pivot.refusal.isEmpty()) {
        // Some refusals come without a title; those are shown under the program's name.
        if (pivot.refusalTitle.isEmpty())
            Messages::plain(pivot.refusal, Messages::programTitle());
        else
            Messages::info(pivot.refusal, pivot.refusalTitle);
        return;
    }
    fill(pivot, heading + items + QStringLiteral("应发金额  |>实发金额  "));
    setStatusPanelText(StatusBar1, 5, kPayDone);
}

// The format must have one column for each cell of a row: 序, the texts, the items, gross and net.
// Drawing is off while the grid is rebuilt and comes back on at the end.
void PayReportFrame::fill(const PayPivot& pivot, const QString& format)
{
    const bool merged = texts_.report != Report::DepartmentSummary;
    const int rows = static_cast<int>(pivot.rows.size());
    MSFlexGrid1->setRedraw(false);
    // Shrinking to one cell first drops the previous run's rows and columns, which may have been
    // more than the new ones.
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setCols(1);
    kit::applyFormatString(MSFlexGrid1, format);
    // Follows the format string, which creates the columns. Employee detail keeps 序, department
    // and staff number in place while scrolling; the others keep 序 and the first text column.
    MSFlexGrid1->setFixedCols(texts_.report == Report::EmployeeDetail ? 3 : 2);
    // Heading, data and, if there are totals, one more: 12 data rows make 14 rows in all.
    MSFlexGrid1->setRows(1 + rows + (pivot.totals.empty() ? 0 : 1));
    for (int i = 0; i < rows; ++i) {
        const PayPivotRow& row = pivot.rows[static_cast<size_t>(i)];
        QStringList cells{QString::number(i + 1)};
        cells << row.texts;
        for (const auto& amount : row.amounts)
            cells << amountCell(amount);
        MSFlexGrid1->setRowTexts(i + 1, cells);
    }
    if (!pivot.totals.empty()) {
        // Totals are empty whenever there are no rows, so a first row exists here.
        const int textColumns = static_cast<int>(pivot.rows.front().texts.size());
        // The total row carries on the numbering: after 12 data rows it is number 13.
        QStringList cells{QString::number(rows + 1), QStringLiteral("合计")};
        // Blank cells fill the remaining text columns so that the totals stand under their
        // amounts. With four text columns the row is padded to five cells, and the first total
        // falls in column 5.
        while (cells.size() < 1 + textColumns)
            cells << QString();
        for (const Money& m : pivot.totals)
            cells << m.toString(2);
        MSFlexGrid1->setRowTexts(rows + 1, cells);
    }
    // Runs after the total row is written, since a total is often the longest text in its column.
    growColumnsToText(MSFlexGrid1);
    if (merged) {
        // Column 1 holds the department, or the month in the months report, and equal neighbours
        // show as one cell. The summary has one row per department and needs no merging.
        MSFlexGrid1->setMergeCells(FlexMerge::RestrictColumns);
        MSFlexGrid1->setMergeCol(1, true);
    }
    MSFlexGrid1->setRedraw(true);
}

// Ends with the approved-only note, so a printed or exported report states what it counts.
QString PayReportFrame::subtitle() const
{
    const QString f = QStringLiteral("yyyy年MM月");
    return QStringLiteral("年月范围：") + DTPicker1->date().toString(f) + QLatin1Char('-') +
           DTPicker2->date().toString(f) + kApprovedSheetsOnly;
}

void PayReportFrame::exportGrid()
{
    output::ExportGridToExcel(MSFlexGrid1, texts_.exportName, texts_.exportName, subtitle());
}

void PayReportFrame::printGrid()
{
    // A print error carries its own message as UTF-8 text and is shown here; other exceptions pass
    // on to the caller.
    try {
        output::PrintGrid(MSFlexGrid1, output::printScaleTwips, texts_.title, subtitle(), false, 0);
    } catch (const output::PrintError& e) {
        Messages::exclamation(QString::fromUtf8(e.what()), Messages::programTitle());
    }
}

void PayReportFrame::Label6_Click()
{
    // isHidden asks about the panel's own state; isVisible would also be false while the window
    // itself is not shown.
    const bool hide = !Picture1->isHidden();
    Picture1->setVisible(!hide);
    // The label names what the next click will do, not the present state.
    Label6->setText(hide ? QStringLiteral("显\n示\n条\n件") : QStringLiteral("隐\n藏\n条\n件"));
    layoutControls();
}

void PayReportFrame::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutControls();
}

void PayReportFrame::layoutControls()
{
    // Twips; a step that would give a negative size is skipped, the others still happen.
    const int w = pxToTwips(width());
    // The status bar's height is taken off first, so nothing is placed beneath it.
    const int h = pxToTwips(height()) - pxToTwips(StatusBar1->height());
    const int titleH = pxToTwips(Label5->height());
    if (docked()) {
        // Hiding the conditions moves the grid's left edge from 4335 to 330 twips.
        const int left = kPayStripW + (Picture1->isHidden() ? 0 : kPayDockW);
        if (h > 0) {
            placeTwips(Picture4, 0, 0, kPayStripW, h);
            placeTwips(Picture1, kPayStripW, 0, kPayDockW, h);
        }
        // The item tree takes the height left between its fixed top and the button panel: a height
        // of 11000 gives 11000 - 6210 - 1905 = 2885, and the panel starts at 9095. At 300 or less
        // both keep their last place.
        const int itemsH = h - 6210 - kPayDockButtonsH;
        if (itemsH > 300) {
            placeTwips(TreeView2, 30, 6210, 3975, itemsH);
            placeTwips(Picture2, 30, 6210 + itemsH, 3945, kPayDockButtonsH);
        }
        if (w - left - 20 > 0) {
            placeTwips(Label5, left + 30, 30, w - left - 50, titleH);
            if (const int gridH = h - 30 - titleH - 40; gridH > 0)
                placeTwips(MSFlexGrid1, left, 30 + titleH, w - left - 20, gridH);
        }
        return;
    }
    if (w - 20 > 0)
        placeTwips(Label5, 30, 30, w - 50, titleH);
    const int gridTop = 30 + titleH + 30;
    // Grid and button bar move together, so the bar stays right under the grid. With h = 10000 and
    // a title of 300, the grid starts at 360 and is 9145 high, the bar starts at 9505, and 60
    // twips remain below it.
    if (const int gridH = h - gridTop - kPayBarH - 60; gridH > 0 && w - 20 > 0) {
        placeTwips(MSFlexGrid1, 0, gridTop, w - 20, gridH);
        placeTwips(Picture1, 0, gridTop + gridH, w - 20, kPayBarH);
    }
    // Buttons are set from the right edge inwards, 20 twips apart, so the list runs from the
    // rightmost to the leftmost. Each takes 1005 + 20 = 1025 twips; a bar without room for four
    // leaves them where they are. In a bar of 15000, Command6 starts at 13975 and Command5 at
    // 12950.
    int right = pxToTwips(Picture1->width()) - 20;
    if (right - 4 * 1025 > 0)
        for (QPushButton* b : {Command6, Command5, Command7, Command4}) {
            right -= pxToTwips(b->width());
            b->move(twipsToPx(right), b->y());
            right -= 20;
        }
}

// ---- the four windows

frmRpt工资汇总表::frmRpt工资汇总表(QWidget* parent)
    : PayReportFrame(ids::frmRpt工资汇总表,
                     {QStringLiteral("工资汇总统计"), QStringLiteral("工资汇总统计"),
                      QStringLiteral("人事工资汇总统计"), QStringLiteral("<序|<部门名称      |"),
                      Report::DepartmentSummary},
                     parent)
{
}

// The format string given here heads only the empty grid; the first run replaces it with one that
// includes the ticked items.
frmRpt工资明细统计::frmRpt工资明细统计(QWidget* parent)
    : PayReportFrame(ids::frmRpt工资明细统计,
                     {QStringLiteral("工资明细统计"), QStringLiteral("工资明细统计"),
                      QStringLiteral("人事工资明细统计"),
                      QStringLiteral("^序  |<部门名称      |<员工编号  |"), Report::EmployeeDetail},
                     parent)
{
}

// Rows are months rather than departments or employees, so the month is the one text column, and
// equal neighbours would merge on it.
frmRpt工资项目按年月统计::frmRpt工资项目按年月统计(QWidget* parent)
    : PayReportFrame(ids::frmRpt工资项目按年月统计,
                     {QStringLiteral("工资项目按年月统计"), QStringLiteral("工资项目按年月统计"),
                      QStringLiteral("工资项目按年月统计"), QStringLiteral("^序  |<年月     |"),
                      Report::Months},
                     parent)
{
}

// Has the most text columns of the four, with the month last, because an employee gets a row for
// each month.
frm工资项目按员工年月统计::frm工资项目按员工年月统计(QWidget* parent)
    : PayReportFrame(ids::frm工资项目按员工年月统计,
                     {QStringLiteral("员工工资按年月统计"), QStringLiteral("员工工资按年月明细统计"),
                      QStringLiteral("工资项目按年月统计"),
                      QStringLiteral("^序  |<部门     |员工编号|员工姓名"), Report::EmployeeMonths},
                     parent)
{
}

} // namespace q::reports
