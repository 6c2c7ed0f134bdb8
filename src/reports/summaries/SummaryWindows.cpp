/*
 * Three summary windows built on one frame: a result grid, a button strip and a panel of
 * conditions that lies over the grid. The frame's constructor makes the shared controls, and each
 * window then adds its own conditions to the same panel. On loading, the department tree is filled
 * first and the window's own conditions after it. Confirming collects the ticked departments, lets
 * the window run its query through runSummary, and passes the rows to fillGrid. A window can
 * override fillGrid to set up its columns before the shared filling runs.
 */
#include "reports/summaries/SummaryWindows.h"

#include "core/Db.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentTree.h"
#include "output/ToExcelWindow.h"
#include "personnel/browser/RecordDetailWindow.h"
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
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidgetItemIterator>

namespace q::reports {

namespace {

// Twips. kPanelH also places the tree and the lower buttons: 6000 - 540 = 5460 is both the tree's
// height and the buttons' top, so the tree, starting at 420, ends 120 above the panel's lower
// edge.
constexpr int kPanelW = 9000, kPanelH = 6000;
constexpr int kOwnLeft = 4600; // where a window's own conditions start in the panel
constexpr int kSummaryStripH = 560;
const QString kWorking = QStringLiteral("请稍候，正在统计...");
const QString kDone = QStringLiteral("统计完成！");

// Both ends of a range start as today, so an untouched range covers a single day.
QDateEdit* todayBox(QWidget* parent, const char* name, int left, int top)
{
    QDateEdit* d = kit::dateBox(parent, name, left, top, 1700);
    d->setDate(QDate::currentDate());
    return d;
}

// Gives, for example, 年月范围：2024年01月-2024年03月; the days chosen in the boxes are left out.
QString months(const QDateEdit* from, const QDateEdit* to)
{
    const QString f = QStringLiteral("yyyy年MM月");
    return QStringLiteral("年月范围：") + from->date().toString(f) + QLatin1Char('-') +
           to->date().toString(f);
}

} // namespace

// Everything the derived constructors touch, Picture1 above all, must exist when this one ends.
// The tree stays empty here and is filled in onLoad, so constructing the window loads no
// departments.
SummaryFrame::SummaryFrame(const QString& id, const Texts& texts, QWidget* parent)
    : MdiChild(id, parent), texts_(texts)
{
    using namespace kit;
    setWindowTitle(texts.caption);
    setFailureReport(this, {.text = QStringLiteral("{number} {description}")});
    resizeTwips(this, 15000, 9000);
    Label5 = label(this, texts.title, 10, 60, 14980, "Label5");
    Label5->setAlignment(Qt::AlignCenter);
    QFont f = Label5->font();
    f.setPointSizeF(14);
    Label5->setFont(f);
    // Taken after the larger font is set, since the size hint depends on it; layoutControls reads
    // the label's height to place the grid below.
    Label5->setMinimumHeight(Label5->sizeHint().height());
    MSFlexGrid1 = grid(this, "MSFlexGrid1", 10, 520, 14980, 7000, texts.gridFormat);
    // Leaves only the heading row until a summary has been run.
    MSFlexGrid1->setRows(1);
    Picture2 = panel(this, "Picture2", 10, 7520, 14980, kSummaryStripH);
    Command4 = button(Picture2, "Command4", QStringLiteral("统计条件"), 10000, 90, 1400, 375);
    Command5 = button(Picture2, "Command5", QStringLiteral("输出EXCEL"), 11420, 90, 1400, 375);
    Command6 = button(Picture2, "Command6", QStringLiteral("退出"), 12840, 90, 1400, 375);
    StatusBar1 = operatorStatusBar(this, "StatusBar1");

    // The position is provisional: Command4_Click centres the panel each time it is used.
    Picture1 = panel(this, "Picture1", 3000, 1000, kPanelW, kPanelH, true);
    overlay(Picture1);
    Label1 = label(Picture1, QStringLiteral("选择部门"), 120, 90, 0, "Label1");
    Check1 = checkBox(Picture1, "Check1", QStringLiteral("全选"), 3300, 90);
    TreeView1 = tree(Picture1, "TreeView1", 120, 420, 4300, kPanelH - 540);
    Command1 = button(Picture1, "Command1", QStringLiteral("确定"), 5600, kPanelH - 540, 1200, 375);
    Command3 = button(Picture1, "Command3", QStringLiteral("关闭"), 7000, kPanelH - 540, 1200, 375);
    Picture1->hide();

    on(Command1, &QPushButton::clicked, this, &SummaryFrame::Command1_Click);
    // Closing only hides the panel, so ticks and dates are still there when it is opened again.
    on(Command3, &QPushButton::clicked, this, [this] { Picture1->hide(); });
    on(Command4, &QPushButton::clicked, this, &SummaryFrame::Command4_Click);
    on(Command5, &QPushButton::clicked, this, &SummaryFrame::Command5_Click);
    on(Command6, &QPushButton::clicked, this, [this] { unload(); });
    on(Check1, &QCheckBox::clicked, this, &SummaryFrame::Check1_Click);
    // itemChanged is also emitted when code sets a check state, not just on a click. Code that
    // ticks nodes therefore has to hold the signals back, as onLoad does.
    on(TreeView1, &QTreeWidget::itemChanged, this,
       [this](QTreeWidgetItem* item, int) { TreeView1_NodeCheck(item); });
    on(MSFlexGrid1, &FlexGrid::cellDoubleClicked, this, [this](int, int) { MSFlexGrid1_DblClick(); });
    // Comes last because it moves the controls created above.
    layoutControls();
}

// Order matters: the operator's scope decides which departments are loaded, and the check boxes
// can be set only once the nodes exist.
void SummaryFrame::onLoad()
{
    setOpensMaximised(true);
    WaitCursor wait;
    // The whole organisation with the personnel right of the operator's post; else his own
    // department alone.
    const ReportScope scope = reportScope(
        Db::shared(), login(), {.check = shell::SpecialRightScope::DepartmentAndPost, .withSubDepartments = false});
    // With a limited scope, an operator without a department gets the code \x01, so onlyDepartment
    // is never set to an empty text.
    organisation::DepartmentTreeOptions options{.order = organisation::DepartmentOrder::Code};
    if (!scope.all)
        options.onlyDepartment =
            login().OperatorDeptCode.isEmpty() ? QStringLiteral("\x01") : login().OperatorDeptCode;
    {
        // Without the blocker every setCheckState below would run TreeView1_NodeCheck. It ends
        // with this block, before loadConditions, so the operator's later ticks are noticed.
        const QSignalBlocker quiet(TreeView1);
        organisation::LoadDepartmentTree(*TreeView1, departments_, options);
        // Qt draws a check box only once a check state has been set, so the flag alone would not
        // do.
        for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
            (*it)->setFlags((*it)->flags() | Qt::ItemIsUserCheckable);
            (*it)->setCheckState(0, Qt::Unchecked);
        }
    }
    loadConditions();
}

// Connected to clicked, which setChecked does not emit, so only the operator sets this off.
// Signals are held because each node changed would otherwise come back through
// TreeView1_NodeCheck.
void SummaryFrame::Check1_Click()
{
    tickAll(TreeView1, Check1->isChecked(), TickSignals::Held);
}

// A tick or its removal is carried to all departments below the node. Holding the signals keeps
// each changed child from entering this handler again.
void SummaryFrame::TreeView1_NodeCheck(QTreeWidgetItem* item)
{
    tickDescendants(item, TickReach::AllBelow, TickSignals::Held);
}

// The condition checks live in the summary functions, not here; this method only shows the refusal
// they return.
void SummaryFrame::Command1_Click()
{
    WaitCursor wait;
    setStatusPanelText(StatusBar1, 5, kWorking);
    QStringList departments;
    // Visits collapsed nodes too. Each ticked node adds just its own code: a department below a
    // ticked one counts through its own tick, so one that was unticked again is left out.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            departments << organisation::departmentCodeFromKey(TreeView1->keyOf(*it));
    const SummaryRows rows = runSummary(departments);
    // On a refusal the panel stays open for correction and the grid keeps the rows of the previous
    // run.
    if (!rows.refusal.isEmpty()) {
        Messages::plain(rows.refusal);
        return;
    }
    // Virtual: the new-hire window sets its columns here before the shared filling.
    fillGrid(rows);
    Picture1->hide();
    setStatusPanelText(StatusBar1, 5, kDone);
}

// Row 0 is the heading and column 0 the running number, so data cell c of record i goes to row i +
// 1, column c + 1.
void SummaryFrame::fillGrid(const SummaryRows& rows)
{
    const QFontMetrics fm(font());
    const int n = static_cast<int>(rows.rows.size());
    // Dropping to the heading row first removes the earlier result, so no old text is left in
    // cells the new rows do not fill.
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setFixedCols(3);
    // One heading, n records and perhaps a totals row: five records with totals make 7 rows.
    MSFlexGrid1->setRows(1 + n + (rows.totals.isEmpty() ? 0 : 1));
    auto put = [&](int r, const QStringList& cells) {
        // Cells past the last column are dropped without notice, so the column count must be right
        // before this runs.
        for (int c = 0; c < cells.size() && c + 1 < MSFlexGrid1->cols(); ++c) {
            MSFlexGrid1->setTextMatrix(r, c + 1, cells.at(c));
            // Columns only grow here, never shrink: a cell needs its text width plus 180 twips,
            // and the widest one seen stays in force.
            if (const int w = pxToTwips(fm.horizontalAdvance(cells.at(c))) + 180;
                w > MSFlexGrid1->colWidth(c + 1))
                MSFlexGrid1->setColWidth(c + 1, w);
        }
    };
    for (int i = 0; i < n; ++i) {
        MSFlexGrid1->setTextMatrix(i + 1, 0, QString::number(i + 1));
        put(i + 1, rows.rows[static_cast<size_t>(i)]);
    }
    // The totals row gets no running number; its label sits in column 1, as the cells already
    // start after column 0.
    if (!rows.totals.isEmpty())
        put(n + 1, rows.totals);
}

// Opens and closes the panel with the same button. Centring is done in pixels from the window's
// present size, so a resize between two openings is taken into account.
void SummaryFrame::Command4_Click()
{
    Picture1->setVisible(!Picture1->isVisible());
    Picture1->move((width() - Picture1->width()) / 2, (height() - Picture1->height()) / 2);
    Picture1->raise();
}

// Exports the grid as it stands; the subtitle comes from the window's own override.
void SummaryFrame::Command5_Click()
{
    output::ExportGridToExcel(MSFlexGrid1, texts_.exportTitle, texts_.exportTitle, exportSubtitle());
}

void SummaryFrame::MSFlexGrid1_DblClick()
{
    // Uses the grid's current row, not the signal's arguments. Row 0 is the heading and is
    // ignored. The staff number is in column 3 for new hires and leavers but in column 1 for post
    // changes, hence the column given in texts_.
    const int r = MSFlexGrid1->row();
    if (r < 1 || r >= MSFlexGrid1->rows())
        return;
    personnel::OpenRecordDetail(MSFlexGrid1->textMatrix(r, texts_.staffNoColumn));
}

// The base class handles the event first, then the controls are placed for the new size.
void SummaryFrame::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutControls();
}

void SummaryFrame::layoutControls()
{
    // Twips; a step that would give a negative size is skipped, the others still happen.
    const int w = pxToTwips(width()) - 20;
    const int titleH = pxToTwips(Label5->height());
    const int gridTop = 60 + titleH + 30;
    // The grid takes what the title, strip and status bar leave. For a height of 9000, a title of
    // 400 and a status bar of 300, gridTop is 490 and gridH is 9000 - 490 - 560 - 300 - 10 = 7640,
    // so the strip starts at 8130 and ends 10 above the status bar.
    const int gridH = pxToTwips(height()) - gridTop - kSummaryStripH - pxToTwips(StatusBar1->height()) - 10;
    if (w > 0)
        placeTwips(Label5, 10, 60, w, titleH);
    if (w > 0 && gridH > 0) {
        placeTwips(MSFlexGrid1, 10, gridTop, w, gridH);
        placeTwips(Picture2, 10, gridTop + gridH, w, kSummaryStripH);
    }
    // Read after Picture2 has been placed, so the buttons follow the new width. A strip of 14980
    // gives 13560 for Command6, 12140 for Command5 and 10720 for Command4: buttons 1400 wide with
    // gaps of 20.
    const int right = pxToTwips(Picture2->width()) - 20 - 1400;
    // Below this width Command4 would have no positive left position, so all three buttons stay
    // where they are.
    if (right - 2 * 1420 > 0) {
        Command6->move(twipsToPx(right), Command6->y());
        Command5->move(twipsToPx(right - 1420), Command5->y());
        Command4->move(twipsToPx(right - 2840), Command4->y());
    }
}

// ---- 新进人员汇总表

frmRPT人事新进人员汇总表::frmRPT人事新进人员汇总表(QWidget* parent)
    : SummaryFrame(
          ids::frmRPT人事新进人员汇总表,
          {QStringLiteral("新进人员汇总表"), QStringLiteral("新进人员汇总统计"),
           QStringLiteral("新进人员汇总统计"),
           QStringLiteral(
               "^序  |<部门名称      |<岗位名称  |<员工编号  |<员工姓名 |<员工类别|<入司日期|<薪资起始日期"
               "|<身份证号                |>"),
           3},
          parent)
{
    using namespace kit;
    // A flat list with check boxes; loadConditions fills it, since the pay items come from the
    // database.
    TreeView3 = placed<QListWidget>(Picture1, "TreeView3", kOwnLeft, 420, 4200, 2800);
    Check2 = checkBox(Picture1, "Check2", QStringLiteral("入司日期"), kOwnLeft, 3300);
    DTPicker1 = todayBox(Picture1, "DTPicker1", kOwnLeft, 3640);
    label(Picture1, QStringLiteral("至"), kOwnLeft + 1820, 3680, 0, "Label3");
    DTPicker2 = todayBox(Picture1, "DTPicker2", kOwnLeft + 2200, 3640);
    Check3 = checkBox(Picture1, "Check3", QStringLiteral("薪资起始日期"), kOwnLeft, 4100);
    DTPicker3 = todayBox(Picture1, "DTPicker3", kOwnLeft, 4440);
    label(Picture1, QStringLiteral("至"), kOwnLeft + 1820, 4480, 0, "Label2");
    DTPicker4 = todayBox(Picture1, "DTPicker4", kOwnLeft + 2200, 4440);
}

void frmRPT人事新进人员汇总表::loadConditions()
{
    // items_ and the list are filled in the same order, and runSummary finds a ticked item by its
    // row number. Sorting or filtering one without the other would sum the wrong items.
    items_ = offeredPayItems(Db::shared());
    TreeView3->clear();
    for (const PayItemChoice& item : items_) {
        auto* node = new QListWidgetItem(item.text(), TreeView3);
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(Qt::Unchecked);
    }
}

SummaryRows frmRPT人事新进人员汇总表::runSummary(const QStringList& departments)
{
    // Filled by position, so it depends on the field order of NewHireRequest; the ticked items are
    // added below. Both date ranges are passed whether or not their boxes are ticked, and
    // newHireSummary decides which one applies.
    NewHireRequest r{departments,         Check2->isChecked(), DTPicker1->date(), DTPicker2->date(),
                     Check3->isChecked(), DTPicker3->date(),   DTPicker4->date()};
    for (int i = 0; i < TreeView3->count() && i < static_cast<int>(items_.size()); ++i)
        if (TreeView3->item(i)->checkState() == Qt::Checked)
            r.items.push_back(items_[static_cast<size_t>(i)]);
    return newHireSummary(Db::shared(), r);
}

// The columns must be settled before the shared filling, which drops cells beyond the last column
// and only widens columns.
void frmRPT人事新进人员汇总表::fillGrid(const SummaryRows& rows)
{
    // Ten columns, the last without a heading, then one right-aligned column per pay item.
    MSFlexGrid1->setRows(1);
    // Back to ten columns on each run, as an earlier run may have added more for its pay items.
    MSFlexGrid1->setCols(10);
    MSFlexGrid1->setColWidth(9, 0);
    MSFlexGrid1->setTextMatrix(0, 9, QString());
    if (!rows.extraHeadings.isEmpty()) {
        // The first item takes over column 9, the one without a heading: one item keeps ten
        // columns, three items make twelve, numbered 9 to 11 for the amounts.
        MSFlexGrid1->setCols(9 + static_cast<int>(rows.extraHeadings.size()));
        for (int i = 0; i < rows.extraHeadings.size(); ++i) {
            MSFlexGrid1->setTextMatrix(0, 9 + i, rows.extraHeadings.at(i));
            MSFlexGrid1->setColAlignment(9 + i, flexAlignRightCenter);
            MSFlexGrid1->setColWidth(
                9 + i, pxToTwips(fontMetrics().horizontalAdvance(rows.extraHeadings.at(i))) + 180);
        }
    }
    SummaryFrame::fillGrid(rows);
}

QString frmRPT人事新进人员汇总表::exportSubtitle() const
{
    return months(DTPicker1, DTPicker2);
}

// ---- 离职人员汇总表

frmRPT人事离职人员汇总表::frmRPT人事离职人员汇总表(QWidget* parent)
    : SummaryFrame(
          ids::frmRPT人事离职人员汇总表,
          {QStringLiteral("离职人员汇总表"), QStringLiteral("离职人员汇总统计"),
           QStringLiteral("离职人员汇总统计"),
           QStringLiteral(
               "^序  |<部门名称      |<岗位名称  |<员工编号  |<员工姓名 |<员工类别|<离职日期|<薪资停止日期"
               "|<离职原因"),
           3},
          parent)
{
    using namespace kit;
    // These conditions need nothing from the database, so they are complete once constructed.
    Check2 = checkBox(Picture1, "Check2", QStringLiteral("离职日期"), kOwnLeft, 420);
    DTPicker1 = todayBox(Picture1, "DTPicker1", kOwnLeft, 760);
    label(Picture1, QStringLiteral("至"), kOwnLeft + 1820, 800, 0, "Label3");
    DTPicker2 = todayBox(Picture1, "DTPicker2", kOwnLeft + 2200, 760);
    Check3 = checkBox(Picture1, "Check3", QStringLiteral("薪资停止日期"), kOwnLeft, 1300);
    DTPicker3 = todayBox(Picture1, "DTPicker3", kOwnLeft, 1640);
    label(Picture1, QStringLiteral("至"), kOwnLeft + 1820, 1680, 0, "Label2");
    DTPicker4 = todayBox(Picture1, "DTPicker4", kOwnLeft + 2200, 1640);
}

SummaryRows frmRPT人事离职人员汇总表::runSummary(const QStringList& departments)
{
    // Given in the field order of LeaverRequest: flag, from, to for leaving, then the same for pay
    // stop. A range whose box is not ticked is passed along but not used by leaverSummary.
    return leaverSummary(Db::shared(),
                         {departments, Check2->isChecked(), DTPicker1->date(), DTPicker2->date(),
                          Check3->isChecked(), DTPicker3->date(), DTPicker4->date()});
}

QString frmRPT人事离职人员汇总表::exportSubtitle() const
{
    return months(DTPicker1, DTPicker2);
}

// ---- 岗位变动汇总表

frmRpt岗位变动汇总表::frmRpt岗位变动汇总表(QWidget* parent)
    : SummaryFrame(
          ids::frmRpt岗位变动汇总表,
          {QStringLiteral("岗位变动汇总表"), QStringLiteral("岗位变动汇总表"),
           QStringLiteral("员工岗位变动汇总统计"),
           QStringLiteral(
               "^序  |<员工编号 |<姓名      |<原部门        |<原岗位      |<现部门        |<现岗位      "
               "|<调动日期  |<备注    "),
           1},
          parent)
{
    using namespace kit;
    label(Picture1, QStringLiteral("变动类型"), kOwnLeft, 90, 0, "Label2");
    Check3 = checkBox(Picture1, "Check3", QStringLiteral("全选"), kOwnLeft + 1500, 90);
    List1 = placed<QListWidget>(Picture1, "List1", kOwnLeft, 420, 4200, 2200);
    // The text shown is also the value looked up in the log, as runSummary reads it back from the
    // item. Rewording an entry for display would change what the query finds.
    for (const QString& kind : kPostChangeKinds) {
        auto* item = new QListWidgetItem(kind, List1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    label(Picture1, QStringLiteral("日期范围"), kOwnLeft, 2800, 0, "Label4");
    DTPicker1 = todayBox(Picture1, "DTPicker1", kOwnLeft, 3140);
    label(Picture1, QStringLiteral("至"), kOwnLeft + 1820, 3180, 0, "Label3");
    DTPicker2 = todayBox(Picture1, "DTPicker2", kOwnLeft + 2200, 3140);
    // Sets or clears every kind at once; no handler listens to the list itself, so changing its
    // items triggers nothing further here.
    on(Check3, &QCheckBox::clicked, this, [this] { tickAll(List1, Check3->isChecked()); });
}

// No tick at all gives an empty list, which postChangeSummary refuses after it has checked the
// departments.
SummaryRows frmRpt岗位变动汇总表::runSummary(const QStringList& departments)
{
    QStringList kinds;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->checkState() == Qt::Checked)
            kinds << List1->item(i)->text();
    return postChangeSummary(Db::shared(), {departments, kinds, DTPicker1->date(), DTPicker2->date()});
}

// Shows whole dates instead of months, because this summary compares the log entries with the
// exact days chosen.
QString frmRpt岗位变动汇总表::exportSubtitle() const
{
    const QString f = QStringLiteral("yyyy年MM月dd日");
    return QStringLiteral("变动日期范围：") + DTPicker1->date().toString(f) + QLatin1Char('-') +
           DTPicker2->date().toString(f);
}

} // namespace q::reports
