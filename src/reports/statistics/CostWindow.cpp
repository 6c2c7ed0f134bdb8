/*
 * Collects the cost conditions, runs the calculation and shows its result in two grids, one behind
 * each tab. Loading settles the operator's scope first; ticking a department and starting a run
 * both consult it later. Each run reads the controls afresh, passes a request to personnelCost and
 * either reopens the condition panel on a refusal or refills both grids. Switching tabs or
 * exporting then works on the filled grids without another query.
 */
#include "reports/statistics/CostWindow.h"

#include "core/Db.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentTree.h"
#include "output/ToExcelWindow.h"
#include "personnel/settings/PickLists.h"
#include "reports/statistics/FootBar.h"
#include "reports/statistics/HeadcountRules.h"
#include "shell/SpecialRights.h"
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
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTreeWidgetItemIterator>

namespace q::reports {

namespace {

// In twips. The grids start directly under the tab bar, at 60 + 360 = 420.
constexpr int kCostBarH = 560, kCostTabTop = 60, kCostTabH = 360;

void fillTickList(QListWidget* list, const QStringList& items)
{
    list->clear();
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state; the flag alone does not draw
        // one.
        item->setCheckState(Qt::Unchecked);
    }
}

// Returns the texts in list order. They go into the request as they are and are compared with the
// category names in the database, so the lists must show exactly those names.
QStringList tickedItems(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

} // namespace

frm人事成本统计::frm人事成本统计(QWidget* parent) : MdiChild(ids::frm人事成本统计, parent)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("人事成本统计"));
    setFailureReport(this, {.title = Messages::executableName(), .text = QStringLiteral("{description}")});
    resizeTwips(this, 15000, 9000);

    TabStrip1 = placed<QTabBar>(this, "TabStrip1", 60, kCostTabTop, 14800, kCostTabH);
    TabStrip1->addTab(QStringLiteral("汇总统计"));
    TabStrip1->addTab(QStringLiteral("明细资料"));
    MSFlexGrid2 = grid(this, "MSFlexGrid2", 60, kCostTabTop + kCostTabH, 14800, 7400,
                       QStringLiteral("序 |部门                 |人数"));
    // One row means headings only, which is also how fill leaves the grids when nothing was
    // posted.
    MSFlexGrid2->setRows(1);
    MSFlexGrid1 = grid(this, "MSFlexGrid1", 60, kCostTabTop + kCostTabH, 14800, 7400,
                       QStringLiteral("<序  |<部门名称       |<员工编号|<员工姓名"));
    MSFlexGrid1->setRows(1);
    // The tab handler is connected further down, so the state that belongs to the first tab is set
    // by hand here.
    MSFlexGrid1->hide();

    Picture4 = panel(this, "Picture4", 0, 8000, 15000, kCostBarH);
    Command6 = button(Picture4, "Command6", QStringLiteral("统计条件确定"), 120, 90, 1500, 375);
    Command1 = button(Picture4, "Command1", QStringLiteral("统计"), 1700, 90, 1200, 375);
    Command5 = button(Picture4, "Command5", QStringLiteral("输出至Excel"), 2980, 90, 1400, 375);
    Command4 = button(Picture4, "Command4", QStringLiteral("退出"), 13600, 90, 1200, 375);
    StatusBar1 = operatorStatusBar(this, "StatusBar1");

    Picture2 = panel(this, "Picture2", 30, 2000, 9600, 5400, true);
    overlay(Picture2);
    label(Picture2, QStringLiteral("部门选择"), 90, 60, 0, "Label1_0");
    TreeView1 = tree(Picture2, "TreeView1", 90, 360, 3900, 4100);
    Check2 = checkBox(Picture2, "Check2", QStringLiteral("父节点联动子节点"), 90, 4580);
    Check2->setChecked(true);
    Command2 = button(Picture2, "Command2", QStringLiteral("选择全部"), 2500, 4900, 1400, 360);
    Frame1 = kit::frame(Picture2, "Frame1", QStringLiteral("统计条件"), 4100, 0, 5400, 5340);
    Text1 = textBox(Frame1, "Text1", 1200, 300, 1200, 6);
    captioned(Frame1, QStringLiteral("统计年月"), Text1, 120, "Label1_2");
    label(Frame1, QStringLiteral("格式：YYYYMM 例“201109”表示2011年9月"), 120, 700, 0, "Label1_1");
    Check1_9 = checkBox(Frame1, "Check1_9", QStringLiteral("岗位类别"), 120, 1100);
    List7 = placed<QListWidget>(Frame1, "List7", 120, 1440, 2500, 3200);
    Check1_7 = checkBox(Frame1, "Check1_7", QStringLiteral("员工类别"), 2760, 1100);
    List8 = placed<QListWidget>(Frame1, "List8", 2760, 1440, 2500, 3200);
    List7->setEnabled(false);
    List8->setEnabled(false);
    Command7 = button(Frame1, "Command7", QStringLiteral("确定"), 4000, 4800, 1200, 375);
    Picture2->hide();

    // Each box switches its list on and off. Unticking also clears the list, so ticking the box
    // again starts with nothing chosen, and a run is refused until a category is ticked.
    for (const auto& [box, list] : {std::pair{Check1_9, List7}, std::pair{Check1_7, List8}})
        on(box, &QCheckBox::clicked, this, [box, list] {
            if (!box->isChecked())
                tickAll(list, false);
            list->setEnabled(box->isChecked());
        });
    on(Command6, &QPushButton::clicked, this, &frm人事成本统计::showPanel);
    // The panel is hidden before the run because a refusal shows it again; hiding it afterwards
    // would undo that.
    on(Command7, &QPushButton::clicked, this, [this] {
        Picture2->hide();
        run();
    });
    on(Command1, &QPushButton::clicked, this, &frm人事成本统计::run);
    on(Command2, &QPushButton::clicked, this, &frm人事成本统计::Command2_Click);
    on(Command5, &QPushButton::clicked, this, &frm人事成本统计::Command5_Click);
    on(Command4, &QPushButton::clicked, this, [this] { unload(); });
    // Tab 0 is the summary grid, the other tab the detail grid. Both are filled by every
    // successful run, so only visibility changes here.
    on(TabStrip1, &QTabBar::currentChanged, this, [this](int tab) {
        MSFlexGrid2->setVisible(tab == 0);
        MSFlexGrid1->setVisible(tab != 0);
    });
    on(TreeView1, &QTreeWidget::itemChanged, this,
       [this](QTreeWidgetItem* item, int) { TreeView1_NodeCheck(item); });
    // Needs the status bar, the button bar, the exit button, the tabs and both grids, so it comes
    // after all of them are created.
    layoutControls();
}

void frm人事成本统计::onLoad()
{
    setOpensMaximised(true);
    WaitCursor wait;
    // The month starts as the current one in the form the query compares, so September 2011 gives
    // 201109.
    Text1->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    Db& db = Db::shared();
    // Every department with the personnel right of the operator's department; with the right
    // to see the departments below his own (of his post), those too; else his own alone.
    const bool below = shell::holdsSpecialRight(db, login(), QStringLiteral("人事查看下级部门"),
                                                shell::SpecialRightScope::DepartmentAndPost);
    scope_ = reportScope(db, login(), {.withSubDepartments = below});
    // Ticking everything at once is open only to an operator whose scope is every department.
    Command2->setEnabled(scope_.all);
    // The post category names come from the same column the cost condition filters on.
    fillTickList(List7, q::personnel::FillListFromTable(db, QStringLiteral("岗位类别"),
                                                        QStringLiteral("岗位类别名称"), {}));
    fillTickList(List8, q::personnel::FillListFromTable(db, QStringLiteral("员工类别"),
                                                        QStringLiteral("类别名称"), {}));
    // Filling the tree and setting flags and check states would each raise itemChanged and run the
    // tick handler for every node.
    const QSignalBlocker quiet(TreeView1);
    organisation::LoadDepartmentTree(*TreeView1, departments_, {.order = organisation::DepartmentOrder::Code});
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        (*it)->setFlags((*it)->flags() | Qt::ItemIsUserCheckable);
        (*it)->setCheckState(0, Qt::Unchecked);
    }
}

// Places the panel at the lower left, 30 twips above the status bar. With a window 9000 twips
// high, a panel of 5400 and a status bar of 300, its top is 9000 - 5400 - 300 - 30 = 3270. In a
// window too short for it the top stays at 0, so the upper controls remain reachable.
void frm人事成本统计::showPanel()
{
    const int top =
        pxToTwips(height()) - pxToTwips(Picture2->height()) - pxToTwips(StatusBar1->height()) - 30;
    Picture2->move(twipsToPx(30), twipsToPx(std::max(0, top)));
    Picture2->show();
    Picture2->raise();
}

// Only ticking is tested against the scope; unticking is allowed for any department. A refused
// tick is taken back and the method returns before it reaches the descendants, so they keep their
// state. The signals are blocked because changing a check state here would call this handler
// again.
void frm人事成本统计::TreeView1_NodeCheck(QTreeWidgetItem* item)
{
    const QSignalBlocker quiet(TreeView1);
    if (item->checkState(0) == Qt::Checked && !scope_.admits(organisation::departmentCodeFromKey(TreeView1->keyOf(item)))) {
        item->setCheckState(0, Qt::Unchecked);
        TreeView1->viewport()->update();
        Messages::plain(QStringLiteral("您不能查看这个部门的人事成本信息"));
        return;
    }
    if (!Check2->isChecked())
        return;
    tickDescendants(item, TickReach::AllBelow, TickSignals::Held);
}

// The button's caption is its state: 选择全部 means the next click ticks all, 全部不选 that it clears all.
// The text must therefore match the caption set in the constructor. Ticks made by hand do not
// change it.
void frm人事成本统计::Command2_Click()
{
    const bool all = Command2->text() == QStringLiteral("选择全部");
    tickAll(TreeView1, all, TickSignals::Held);
    Command2->setText(all ? QStringLiteral("全部不选") : QStringLiteral("选择全部"));
}

// If none of the ticked departments is within the scope, the request goes out with no departments
// and is refused as if nothing had been ticked. A refusal leaves the former result in the grids,
// as fill is not reached.
void frm人事成本统计::run()
{
    CostRequest r;
    // Ticks that came down from a parent (父节点联动子节点, 选择全部) passed no rights test: the
    // scope is asked here, where the costs are read, so that a department below the operator's
    // own counts only with the right to see those.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        if ((*it)->checkState(0) != Qt::Checked)
            continue;
        const QString code = organisation::departmentCodeFromKey(TreeView1->keyOf(*it));
        if (scope_.admits(code))
            r.departments << code;
    }
    // Passed on as typed; personnelCost trims it. A month that matches no posting is not refused
    // but yields a result without items.
    r.month = Text1->text();
    r.byPostCategory = Check1_9->isChecked();
    r.postCategories = tickedItems(List7);
    r.byEmployeeCategory = Check1_7->isChecked();
    r.employeeCategories = tickedItems(List8);
    WaitCursor wait;
    const CostResult result = personnelCost(Db::shared(), r);
    if (!result.refusal.isEmpty()) {
        Messages::plain(result.refusal);
        showPanel();
        return;
    }
    fill(result);
}

// Rebuilds both grids from the result. The item columns follow the fixed ones, four in the detail
// grid and three in the summary, so with two items the grids have 6 and 5 columns and the first
// item stands in column 4 and column 3.
void frm人事成本统计::fill(const CostResult& r)
{
    const int items = static_cast<int>(r.items.size());
    const QFontMetrics fm(font());
    // Cutting back to the heading row first drops the former result, so no old rows survive when
    // this one is shorter or empty.
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setCols(4 + items);
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setCols(3 + items);
    for (int k = 0; k < items; ++k) {
        const QString& name = r.items[static_cast<size_t>(k)].name;
        // The heading's width plus a margin of 90 twips is the least a column gets; one that is
        // already wider keeps its width.
        const int w = pxToTwips(fm.horizontalAdvance(name)) + 90;
        for (auto [g, c] : {std::pair{MSFlexGrid1, 4 + k}, std::pair{MSFlexGrid2, 3 + k}}) {
            g->setTextMatrix(0, c, name);
            g->setColAlignment(c, flexAlignRightCenter);
            g->setColWidth(c, std::max(g->colWidth(c), w));
        }
    }
    // Without items there are no rows either, so the grids keep their headings and get no total
    // row.
    if (items == 0)
        return;
    std::vector<Money> total(static_cast<size_t>(items));
    int people = 0;
    // One row for the headings and one for the total: three employees need 5 rows, with the data
    // in rows 1 to 3 and the total in row 4.
    MSFlexGrid1->setRows(2 + static_cast<int>(r.detail.size()));
    for (int i = 0; i < static_cast<int>(r.detail.size()); ++i) {
        const CostDetailRow& d = r.detail[static_cast<size_t>(i)];
        // The order must match the detail headings: number, department, staff number, name. The
        // amounts then fall under their items, since each row holds one amount per item.
        QStringList cells{QString::number(i + 1), d.department, d.staffNo, d.name};
        for (const Money& m : d.amounts)
            cells << m.toString(2);
        MSFlexGrid1->setRowTexts(i + 1, cells);
    }
    MSFlexGrid2->setRows(2 + static_cast<int>(r.summary.size()));
    for (int i = 0; i < static_cast<int>(r.summary.size()); ++i) {
        const CostSummaryRow& s = r.summary[static_cast<size_t>(i)];
        QStringList cells{QString::number(i + 1), s.department, QString::number(s.people)};
        for (int k = 0; k < items; ++k) {
            cells << s.amounts[static_cast<size_t>(k)].toString(2);
            total[static_cast<size_t>(k)] = total[static_cast<size_t>(k)] + s.amounts[static_cast<size_t>(k)];
        }
        people += s.people;
        MSFlexGrid2->setRowTexts(i + 1, cells);
    }
    // One set of totals serves both grids: personnelCost adds every amount to an employee row and
    // to that employee's department row, so both sum to the same figures.
    QStringList summaryTotal{QString(), QStringLiteral("合计"), QString::number(people)};
    QStringList detailTotal{QString(), QString(), QString(), QStringLiteral("合计")};
    for (const Money& m : total) {
        summaryTotal << m.toString(2);
        detailTotal << m.toString(2);
    }
    MSFlexGrid2->setRowTexts(MSFlexGrid2->rows() - 1, summaryTotal);
    MSFlexGrid1->setRowTexts(MSFlexGrid1->rows() - 1, detailTotal);
    // Joins equal department cells that lie one below the other. The rows come sorted by
    // department, so each department forms one block.
    MSFlexGrid1->setMergeCells(FlexMerge::Free);
    MSFlexGrid1->setMergeCol(1, true);
}

void frm人事成本统计::Command5_Click()
{
    if (TabStrip1->currentIndex() == 0)
        output::ExportGridToExcel(MSFlexGrid2, QStringLiteral("人事费用汇总统计"),
                          QStringLiteral("人事费用汇总统计"));
    else
        output::ExportGridToExcel(MSFlexGrid1, QStringLiteral("人事费用明细统计"),
                          QStringLiteral("人事费用明细统计"));
}

void frm人事成本统计::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutControls();
}

void frm人事成本统计::layoutControls()
{
    // Twips; a step that would give a negative size is skipped, the others still happen.
    const auto [w, h] = placeFootBar(this, StatusBar1, Picture4, kCostBarH);
    // What remains after the button bar, the tabs and their margins: with h at 8700 it is 8700 -
    // 560 - 60 - 360 - 45 = 7675.
    const int gridH = h - kCostBarH - kCostTabTop - kCostTabH - 45;
    if (w - 90 > 0 && gridH > 0) {
        placeTwips(TabStrip1, 60, kCostTabTop, w - 90, kCostTabH);
        for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2})
            placeTwips(g, 60, kCostTabTop + kCostTabH, w - 90, gridH);
    }
    // Keeps the exit button, 1200 wide, 120 from the right edge: a width of 15000 puts it at
    // 13680. The export button ends at 2980 + 1400 = 4380, so below 4500 the exit button stays
    // where it is rather than run into it.
    if (const int left = w - 1200 - 120; left > 4500)
        Command4->move(twipsToPx(left), Command4->y());
}

} // namespace q::reports
