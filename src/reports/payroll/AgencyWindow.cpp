/*
 * Collects the conditions for the agency transfer list on a floating panel, runs the list and
 * writes the result into two grids that lie on the same spot. Command1_Click turns the widgets'
 * state into an AgencyListRequest, and fill then loads the detail grid and the summary grid from
 * the one AgencyList. After that Option3 and Option4 switch between the grids without another
 * query, and the export and the print ask the same option which grid and title to use. The
 * constructor only builds the controls; onLoad has to fill the trees and lists before there is
 * anything to choose from.
 */
#include "reports/payroll/AgencyWindow.h"

#include "core/Db.h"
#include "core/LoginContext.h"
#include "output/GridPrint.h"
#include "output/ToExcelWindow.h"
#include "reports/payroll/PayReportWindows.h"
#include "reports/shared/ReportScope.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/ScopeChooser.h"
#include "ui/Twips.h"
#include "ui/WaitCursor.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

namespace q::reports {

namespace {

// In twips. The bar height serves both the constructor and layoutControls, which subtracts it from
// the room left for the grids.
constexpr int kAgencyPanelW = 7605, kAgencyPanelH = 7455, kAgencyBarH = 465;
const QColor kSubtotalGrey(224, 224, 224);
// Seven headings in the order of the cells from agencyRowCells; the chosen items' headings are
// appended behind them, so a column added here needs its cell there too.
const QString kAgencyDetailHeading = QStringLiteral("^序  |<部门名称             |<员工编号       |<员工姓名 "
                                                    "    |< 身份证号           |< 岗位       |< 单位名称     "
                                                    "               ");

// Starts at column 0, so the fixed serial column is coloured with the rest of the row.
void paintRow(FlexGrid* grid, int r)
{
    for (int c = 0; c < grid->cols(); ++c)
        grid->setCellBackColor(r, c, kSubtotalGrey);
}

} // namespace

void AdjustColWidth(const QWidget* form, FlexGrid* grid, int extra)
{
    const QFontMetrics fm(form->font());
    // The width is set outright, so a column may shrink as well as grow: a widest text of 900
    // twips with an extra of 0 gives 1100, whatever the width was before.
    for (int c = 0; c < grid->cols(); ++c)
        if (grid->colWidth(c) != 0)
            grid->setColWidth(c, widestTextTwips(fm, grid, c) + extra + 200);
}

FrmRpt劳务员工划账明细::FrmRpt劳务员工划账明细(QWidget* parent)
    : MdiChild(ids::FrmRpt劳务员工划账明细, parent)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("员工工资统计"));
    setFailureReport(this,
                     {.title = Messages::executableName(), .text = QStringLiteral("{number} {description}")});
    resizeTwips(this, 15105, 11000);
    Label5 = label(this, QStringLiteral("工资明细统计"), 30, 0, 15075, "Label5");
    Label5->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("黑体"));
    f.setPointSizeF(10.5);
    Label5->setFont(f);
    // Taken after setFont because the size hint depends on the font; layoutControls reads this
    // label's height to place the grids below it.
    Label5->setMinimumHeight(Label5->sizeHint().height());
    const QString opening = QStringLiteral("^序  |<部门名称      |<员工编号  |");
    MSFlexGrid1 = grid(this, "MSFlexGrid1", 0, 330, 15075, 9500, opening);
    MSFlexGrid2 = grid(this, "MSFlexGrid2", 0, 330, 15075, 9500, opening);
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2})
        g->setRows(1);
    overlay(MSFlexGrid2);
    // Agrees with Option4 being ticked below: the window opens on the detail grid, and the two
    // must not be visible together.
    MSFlexGrid2->hide();
    Picture2 = panel(this, "Picture2", 0, 9830, 15075, kAgencyBarH);
    Option3 = option(Picture2, "Option3", QStringLiteral("汇总"), 6500, 90);
    Option4 = option(Picture2, "Option4", QStringLiteral("明细"), 7500, 90);
    Option4->setChecked(true);
    Command4 = button(Picture2, "Command4", QStringLiteral("统计条件"), 9000, 45, 1005, 375);
    Command7 = button(Picture2, "Command7", QStringLiteral("打印"), 10100, 45, 1005, 375);
    Command5 = button(Picture2, "Command5", QStringLiteral("输出EXCEL"), 11200, 45, 1005, 375);
    Command6 = button(Picture2, "Command6", QStringLiteral("退出"), 12400, 45, 1005, 375);
    StatusBar1 = operatorStatusBar(this, "StatusBar1");

    Picture3 = panel(this, "Picture3", 3700, 1200, kAgencyPanelW, kAgencyPanelH, true);
    Picture3->setStyleSheet(QStringLiteral("#Picture3 { background: white; }"));
    overlay(Picture3);
    const QString all = QStringLiteral("全选");
    TreeView1 = scopeTreeColumn(Picture3, {"TreeView1", 60, 420, 3825, 3200, "Label1",
                                           QStringLiteral("选择部门"), 60, 60, "Check1", all, 3150, 60})
                    .entries;
    // A unit counts as chosen when its entry is selected in the list, which is what Command1_Click
    // reads through selectedTexts; List2 works the same way.
    List1 = scopeListColumn(Picture3,
                            {"List1", 60, 4170, 3795, 1320, "Label2", QStringLiteral("选择劳务单位"), 60,
                             3800, "Check4", all, 3150, 3800},
                            ScopeMarks::Selection)
                .entries;
    List2 = scopeListColumn(Picture3,
                            {"List2", 120, 5910, 3735, 1290, "Label3", QStringLiteral("选择员工类别"), 60,
                             5550, "Check5", all, 3150, 5550},
                            ScopeMarks::Selection)
                .entries;
    Check3 = checkBox(Picture3, "Check3", QStringLiteral("按顺序显示工资项目"), 3990, 60);
    Check2 = checkBox(Picture3, "Check2", QStringLiteral("全选"), 6720, 60);
    // Both item trees occupy one rectangle, so one of them starts hidden; the picker below is
    // given the pair.
    TreeView2 = tree(Picture3, "TreeView2", 4020, 420, 3255, 4900);
    TreeView3 = tree(Picture3, "TreeView3", 4020, 420, 3255, 4900);
    overlay(TreeView2);
    overlay(TreeView3);
    TreeView3->hide();
    label(Picture3, QStringLiteral("统计年月"), 4020, 5640, 0, "Label4");
    DTPicker1 = dateBox(Picture3, "DTPicker1", 4860, 5610, 1275, QStringLiteral("yyyyMM"));
    Check6 = checkBox(Picture3, "Check6", QStringLiteral("为零不显示"), 6240, 5640);
    Check6->setChecked(true);
    QGroupBox* Frame1 = kit::frame(Picture3, "Frame1", QStringLiteral("小计类型"), 4020, 6000, 3405, 795);
    // Radio buttons exclude each other within one parent. These two sit in Frame1 and Option3 and
    // Option4 in Picture2, so the subtotal kind and the view are chosen independently.
    Option1 = option(Frame1, "Option1", QStringLiteral("按部门"), 200, 330);
    Option2 = option(Frame1, "Option2", QStringLiteral("按劳务单位"), 1700, 330);
    Option1->setChecked(true);
    Command1 = button(Picture3, "Command1", QStringLiteral("统计"), 4350, 6930, 1005, 375);
    Command3 = button(Picture3, "Command3", QStringLiteral("关闭"), 5820, 6930, 1005, 375);
    Picture3->hide();
    // Works on the two trees and check boxes passed in, so it can be made only after them; its
    // items are loaded in onLoad.
    picker_ = std::make_unique<PayItemPicker>(this, TreeView2, TreeView3, Check2, Check3,
                                              PayItemTreeOrder::ByCategory);

    on(Command1, &QPushButton::clicked, this, &FrmRpt劳务员工划账明细::Command1_Click);
    // Only hides the panel, so the conditions chosen are still there when it is opened again.
    on(Command3, &QPushButton::clicked, this, [this] { Picture3->hide(); });
    on(Command4, &QPushButton::clicked, this, &FrmRpt劳务员工划账明细::Command4_Click);
    on(Command5, &QPushButton::clicked, this, &FrmRpt劳务员工划账明细::Command5_Click);
    on(Command7, &QPushButton::clicked, this, &FrmRpt劳务员工划账明细::Command7_Click);
    on(Command6, &QPushButton::clicked, this, [this] { unload(); });
    on(Option3, &QRadioButton::clicked, this, &FrmRpt劳务员工划账明细::Option3_Click);
    on(Option4, &QRadioButton::clicked, this, &FrmRpt劳务员工划账明细::Option4_Click);
    layoutControls();
}

// Defined here because the header only forward-declares PayItemPicker, and unique_ptr needs the
// complete type to delete it.
FrmRpt劳务员工划账明细::~FrmRpt劳务员工划账明细() = default;

void FrmRpt劳务员工划账明细::onLoad()
{
    setOpensMaximised(true);
    WaitCursor wait;
    Db& db = Db::shared();
    // Every department when the operator's department holds the personnel right, whatever his post.
    const ReportScope scope =
        reportScope(db, login(), {.check = shell::SpecialRightScope::DepartmentOnly, .withSubDepartments = false});
    loadReportDepartments(TreeView1, departments_, scope.all);
    picker_->load();
    DTPicker1->setDate(QDate::currentDate());
    List1->clear();
    // The empty name that stands for "no unit" is shown as a readable label; Command1_Click turns
    // the label back into the empty string.
    for (const QString& unit : agencyUnits(db))
        List1->addItem(unit.isEmpty() ? kNoAgencyUnit : unit);
    List2->addItems(employeeCategoryEntries(db));
}

void FrmRpt劳务员工划账明细::Command4_Click()
{
    // The same button opens and closes the panel. It is a sibling of the grids, so it is raised to
    // lie above them.
    Picture3->setVisible(!Picture3->isVisible());
    Picture3->move((width() - Picture3->width()) / 2, (height() - Picture3->height()) / 2);
    Picture3->raise();
}

// Checks nothing itself: agencyTransferList decides whether the request can run. A refusal is
// shown and ends the method, leaving the panel open and both grids with their earlier contents.
void FrmRpt劳务员工划账明细::Command1_Click()
{
    AgencyListRequest r;
    r.departments = tickedDepartments(TreeView1);
    for (const QString& unit : selectedTexts(List1))
        r.units << (unit == kNoAgencyUnit ? QString() : unit);
    // Keeps what follows the first blank of "code name": "01 AB" has its blank at 2, so mid(3)
    // gives "AB". Without a blank indexOf gives -1 and the whole text is kept. No selection leaves
    // the list empty, which means every category, whereas an empty unit list is refused.
    for (const QString& entry : selectedTexts(List2))
        r.categories << entry.mid(entry.indexOf(QLatin1Char(' ')) + 1);
    r.items = picker_->ticked();
    r.month = DTPicker1->date().toString(QStringLiteral("yyyyMM"));
    r.byUnit = Option2->isChecked();
    r.dropZeroRows = Check6->isChecked();
    WaitCursor wait;
    setStatusPanelText(StatusBar1, 5, QStringLiteral("请稍候，正在统计..."));
    const AgencyList list = agencyTransferList(Db::shared(), r);
    if (!list.refusal.isEmpty()) {
        if (list.refusalTitle.isEmpty())
            Messages::plain(list.refusal, Messages::programTitle());
        else
            Messages::info(list.refusal, list.refusalTitle);
        return;
    }
    // The item headings carry the item's name alone; the blanks give the column its first width.
    const QString blanks = picker_->fromList() ? QStringLiteral("   ") : QStringLiteral("    ");
    QString headings;
    // Each heading begins with the column separator because the string is joined to the end of the
    // fixed headings in fill.
    for (const PayItemChoice& item : r.items)
        headings += QLatin1Char('|') + item.name + blanks;
    fill(list, headings);
    if (Option3->isChecked()) {
        Option3_Click();
        AdjustColWidth(this, MSFlexGrid1, 0);
    } else {
        Option4_Click();
    }
    setStatusPanelText(StatusBar1, 5, QStringLiteral("统计完成！"));
    Picture3->hide();
}

void FrmRpt劳务员工划账明细::fill(const AgencyList& list, const QString& itemHeadings)
{
    const QString group = Option2->isChecked() ? QStringLiteral("单位名称") : QStringLiteral("部门名称");
    // Cutting both grids to one row and one column first drops the item columns of an earlier run
    // that had more items. Redrawing stays off until the last loop.
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) {
        g->setRedraw(false);
        g->setRows(1);
        g->setCols(1);
    }
    kit::applyFormatString(MSFlexGrid1, kAgencyDetailHeading + itemHeadings);
    // Option2 is read again here for the heading; it still agrees with the request's byUnit
    // because both are read within the same click.
    kit::applyFormatString(MSFlexGrid2,
                           QStringLiteral("^序  |<%1             |<人数 ").arg(group) + itemHeadings);
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) {
        g->setRowHeight(0, 360);
        // Comes after the headings, which have by then widened the grid beyond its single column.
        g->setFixedCols(1);
    }
    // Row 0 holds the headings, so list row i goes to grid row i + 1: 12 list rows make 13 grid
    // rows.
    MSFlexGrid1->setRows(1 + static_cast<int>(list.rows.size()));
    for (int i = 0; i < static_cast<int>(list.rows.size()); ++i) {
        const AgencyRow& row = list.rows[static_cast<size_t>(i)];
        MSFlexGrid1->setRowTexts(i + 1, agencyRowCells(row));
        if (row.kind == AgencyRow::Subtotal)
            paintRow(MSFlexGrid1, i + 1);
    }
    MSFlexGrid2->setRows(1 + static_cast<int>(list.summary.size()));
    for (int i = 0; i < static_cast<int>(list.summary.size()); ++i)
        MSFlexGrid2->setRowTexts(i + 1, agencySummaryCells(list.summary[static_cast<size_t>(i)], i + 1));
    // The summary ends with its total, so the last row is the one painted. With an empty summary
    // rows() - 1 would be 0, the heading row.
    if (!list.summary.empty())
        paintRow(MSFlexGrid2, MSFlexGrid2->rows() - 1);
    growColumnsToText(MSFlexGrid1); // the detail keeps its designed widths unless a text needs more
    AdjustColWidth(this, MSFlexGrid2, 0);
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2})
        g->setRedraw(true);
}

void FrmRpt劳务员工划账明细::Option3_Click()
{
    // The summary was built with the list; the view only changes which grid is shown.
    MSFlexGrid1->hide();
    MSFlexGrid2->show();
}

void FrmRpt劳务员工划账明细::Option4_Click()
{
    MSFlexGrid2->hide();
    MSFlexGrid1->show();
}

// Goes by the option and not by the grids' visibility, so it must agree with what Option3_Click
// and Option4_Click show.
FlexGrid* FrmRpt劳务员工划账明细::gridInView() const
{
    return Option3->isChecked() ? MSFlexGrid2 : MSFlexGrid1;
}

QString FrmRpt劳务员工划账明细::viewTitle() const
{
    return Option3->isChecked() ? QStringLiteral("人事工资汇总统计") : QStringLiteral("人事工资明细统计");
}

void FrmRpt劳务员工划账明细::Command5_Click()
{
    output::ExportGridToExcel(gridInView(), viewTitle(), viewTitle(),
                      QStringLiteral("统计年月：") +
                          DTPicker1->date().toString(QStringLiteral("yyyy年MM月")) + kApprovedSheetsOnly);
}

void FrmRpt劳务员工划账明细::Command7_Click()
{
    try {
        // Only PrintError is turned into a message here; any other exception leaves the method.
        output::PrintGrid(gridInView(), output::printScaleTwips, viewTitle(),
                  QStringLiteral("统计年月：") + DTPicker1->date().toString(QStringLiteral("yyyy年MM月")) +
                      kApprovedSheetsOnly,
                  false, 0);
    } catch (const output::PrintError& e) {
        Messages::exclamation(QString::fromUtf8(e.what()), Messages::programTitle());
    }
}

void FrmRpt劳务员工划账明细::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutControls();
}

void FrmRpt劳务员工划账明细::layoutControls()
{
    // Twips; a step that would give a negative size is skipped, the others still happen.
    const int w = pxToTwips(width());
    // The status bar takes its share of the window's height first; the rest is for title, grids
    // and button bar.
    const int h = pxToTwips(height()) - pxToTwips(StatusBar1->height());
    const int titleH = pxToTwips(Label5->height());
    if (w - 20 > 0)
        placeTwips(Label5, 30, 0, w - 50, titleH);
    const int gridTop = titleH + 30;
    // With h 10000 and a title of 300, gridTop is 330, gridH is 10000 - 330 - 465 - 15 = 9190, and
    // the bar runs from 9520 to 9985.
    if (const int gridH = h - gridTop - kAgencyBarH - 15; gridH > 0 && w - 20 > 0) {
        for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2})
            placeTwips(g, 0, gridTop, w - 20, gridH);
        placeTwips(Picture2, 0, gridTop + gridH, w - 20, kAgencyBarH);
    }
    // Read after Picture2 has been given its new width, since the buttons are lined up from its
    // right edge. The test leaves them in place when the bar has no room for six steps of 1025, a
    // button's 1005 plus the gap of 20.
    int right = pxToTwips(Picture2->width()) - 20;
    if (right - 6 * 1025 > 0)
        for (QWidget* c :
             std::initializer_list<QWidget*>{Command6, Command5, Command7, Command4, Option4, Option3}) {
            // Goes from right to left: in a bar of 15075 the first right edge is 15055, Command6
            // starts near 14050 and Command5 ends near 14030. Only x changes; each control keeps
            // its y.
            right -= pxToTwips(c->width());
            c->move(twipsToPx(right), c->y());
            right -= 20;
        }
    // In pixels, unlike the steps above, and done even while the panel is hidden.
    Picture3->move((width() - Picture3->width()) / 2, (height() - Picture3->height()) / 2);
}

} // namespace q::reports
