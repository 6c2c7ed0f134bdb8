// The review panels of the records browser: the department's staged hires and record changes
// (Frame2) and its employees on probation (Frame3), laid over the employee list. The typed rows
// beside each list decide what a click, a submission or a withdrawal acts on; the grids only
// show them.

#include "core/Dates.h"
#include "core/LoginContext.h"
#include "personnel/browser/RecordsBrowserWindow.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/requests/PersonnelRequests.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

namespace q::personnel {

using namespace personnel;

namespace {

// Fields are parted by "|" and a leading "<", "^" or ">" sets the alignment. Column numbers used
// below count from these positions: 员工编号 is 2, 员工姓名 is 3, 审批日期 is 26, followed by two blank
// captions. Inserting a field shifts the constants as well as the order expected of a request's
// cells.
const QString kPendingFormat = QStringLiteral(
    "<序号|<类别    |<员工编号|<员工姓名|提交审批|审批结果|<身份证号   |<性别|<出生日期  |<民族 |<籍贯       "
    "|<居住地地址|<联系电话(手机)|<婚姻状况|<政治面貌|<文化程度|<技能等级|<职称  |<参加工作日期|<入司日期|"
    "试用期截止日期|<员工类别|工作种类|<合同类型|>基本工资|<岗位编号|<审批日期||");
// Positions matter here too: 选择 is column 1 (the tick), 提交审批 is 6 and 审批结果 is 7, the two cells
// that Command19_Click overwrites after a submission. The trailing "|" makes a blank last column
// that buildReviewPanels hides.
const QString kProbationFormat = QStringLiteral("<序  |^选择|<所属部门                      |<员工编号     "
                                                "|<员工姓名    |<试用截止日期  |^提交审批|^审批结果|"
                                                "<身份证号                        |<性别|<出生日期      "
                                                "|<入司日期      |<合同类型              |<试用情况    "
                                                "            |<审批日期       |岗位编号|");
// Six captioned columns and a blank seventh. showTrail writes the step id into the seventh, which
// trailAndFindBox gives zero width.
const QString kPendingTrailFormat = QStringLiteral(
    "序|部门               |审核人 |审核日期   |审核意见（退回原因）                     |审核结果|");
const QString kProbationTrailFormat = QStringLiteral("序  |<部门               |<审核人   |<审核日期     "
                                                     "|<审核意见（退回原因）                     |审核结果|");

// Columns the panels address.
constexpr int kPendingStaffNoCol = 2, kPendingNameCol = 3, kPendingLastTinted = 26;
constexpr int kProbationTickCol = 1, kProbationStaffNoCol = 3, kProbationNameCol = 4;
constexpr int kTrailOpinionCol = 4;

constexpr int kBarHeight = 3000;       // Picture7
constexpr int kProbationBar = 3450;    // Picture5
constexpr int kBandFrom = 4;           // the first tinted column of an even row
constexpr int kColumnMarginTwips = 90; // room beside the widest text of a pending column

const QString kNotFound = QStringLiteral("未找到符合条件的记录");
const QString kFindDone = QStringLiteral("查找完成");
const QString kFind = QStringLiteral("定位");
const QString kFindNext = QStringLiteral("下一条");

// Odd rows are left untouched, not reset. A caller that moves rows about must therefore clear
// their old colour itself, as Command17_Click does.
void tintEvenRow(FlexGrid* g, int row, int lastCol)
{
    if (row % 2 != 0)
        return;
    for (int c = kBandFrom; c <= lastCol; ++c)
        g->setCellBackColor(row, c, kListingBandColor);
}

void centreFixedCells(FlexGrid* g)
{
    for (int c = 0; c < g->cols(); ++c)
        g->setFixedAlignment(c, flexAlignCenterCenter);
}

// The lower part of a panel's bar: the trail grid under its caption, and the find box beside it.
struct BarParts
{
    FlexGrid* trail;
    QGroupBox* find;
    QLineEdit* text;
    QPushButton *search, *reset;
    QLabel* result;
};
// Both panels share this builder. The six names go, in order, to the trail grid, the find group,
// its text box, the search button, the reset button and the result label, so a swapped pair would
// give widgets each other's object names.
BarParts trailAndFindBox(QFrame* bar, int top, const QString& trailFormat,
                         const std::array<const char*, 6>& names)
{
    using namespace kit;
    BarParts p{};
    label(bar, QStringLiteral("审核情况"), 60, top);
    p.trail = grid(bar, names[0], 60, top + 270, 12000, 2550, trailFormat);
    // The last column holds the step id written by showTrail, which the user does not need to see.
    p.trail->setColWidth(p.trail->cols() - 1, 0);
    centreFixedCells(p.trail);
    p.trail->setRows(1);
    p.find = kit::frame(bar, names[1], QStringLiteral("员工定位"), 12200, top + 270, 3600, 2550);
    label(p.find, QStringLiteral("姓名（工号）"), 120, 330);
    p.text = textBox(p.find, names[2], 120, 680, 3300);
    p.search = button(p.find, names[3], kFind, 120, 1150, 1500);
    p.reset = button(p.find, names[4], QStringLiteral("撤销"), 1920, 1150, 1500);
    p.result = redLabel(p.find, {}, 120, 1700, 3300, names[5]);
    return p;
}

// Lays out a panel's bar: the buttons at its right edge, the find box left of them, the trail
// grid up to the find box, its opinion column taking what is left.
void layoutBar(QFrame* bar, std::initializer_list<QPushButton*> buttons, QGroupBox* find, FlexGrid* trail)
{
    // The first button's width sets the left edge for the whole column of buttons, so the list
    // must not be empty and its buttons should be equally wide. Only x changes; the y given at
    // creation stays.
    const int right = bar->contentsRect().width() - (*buttons.begin())->width() - twipsToPx(90);
    for (QPushButton* b : buttons)
        b->move(std::max(0, right), b->y());
    find->move(std::max(0, right - find->width() - twipsToPx(120)), find->y());
    trail->resize(std::max(twipsToPx(1000), find->x() - trail->x() - twipsToPx(90)), trail->height());
    // Starts with an allowance of 360 twips, then adds the width of the other columns, so that the
    // opinion column does not claim the full remainder.
    int others = 360;
    for (int c = 0; c < trail->cols(); ++c)
        if (c != kTrailOpinionCol)
            others += trail->colWidth(c);
    // With a grid 12000 twips wide and other columns of 6000 together, the opinion column gets
    // 12000 - 6000 - 360 = 5640. When nothing is left it keeps its present width.
    const int rest = pxToTwips(trail->width()) - others;
    if (rest > 0)
        trail->setColWidth(kTrailOpinionCol, rest);
}

} // namespace

frm员工档案::~frm员工档案() = default;

// Creates both panels hidden and with header rows only; 员工审批列表 and 转正员工列表 fill them later. It must
// run once, as it appends to pendingWidthTwips_ and connects signals.
void frm员工档案::buildReviewPanels()
{
    using namespace kit;
    // ---- staged hires and record changes
    Frame2 = kit::frame(this, "Frame2", QStringLiteral("审核之中员工信息"), 3420, 580, 19900, 11800);
    overlay(Frame2);
    Frame2->setAutoFillBackground(true); // it covers the employee list
    MSFlexGrid2 = grid(Frame2, "MSFlexGrid2", 90, 300, 19700, 8300, kPendingFormat);
    // Row number, kind, staff number and name stay in view while the many other columns scroll
    // sideways.
    MSFlexGrid2->setFixedCols(4);
    MSFlexGrid2->setColWidth(kReviewListColumns - 2, 0);
    MSFlexGrid2->setColWidth(kReviewListColumns - 1, 0);
    centreFixedCells(MSFlexGrid2);
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setSelectionModeFlex(FlexSelection::ByRow);
    // Records the starting widths, one per column, after the hidden ones were set to 0.
    // showPendingRow compares against this list and would index past its end if it were not
    // filled.
    for (int c = 0; c < MSFlexGrid2->cols(); ++c)
        pendingWidthTwips_.push_back(MSFlexGrid2->colWidth(c));

    Picture7 = panel(Frame2, "Picture7", 60, 8700, 19760, kBarHeight);
    BarParts bar =
        trailAndFindBox(Picture7, 60, kPendingTrailFormat,
                        {"MSFlexGrid3", "Frame4", "Text5", "Command21_0", "Command21_1", "Label1_9"});
    MSFlexGrid3 = bar.trail;
    Frame4 = bar.find;
    Text5 = bar.text;
    Command21_0 = bar.search;
    Command21_1 = bar.reset;
    Label1_9 = bar.result;
    Command14 = button(Picture7, "Command14", QStringLiteral("修改"), 16000, 330);
    Command15 = button(Picture7, "Command15", QStringLiteral("提交"), 16000, 800);
    Command17 = button(Picture7, "Command17", QStringLiteral("删除"), 16000, 1270);
    Command16 = button(Picture7, "Command16", QStringLiteral("关闭"), 16000, 1740);
    Frame2->hide();

    // ---- employees on probation
    Frame3 = kit::frame(this, "Frame3", QStringLiteral("待转正员工"), 3420, 580, 19900, 11800);
    overlay(Frame3);
    Frame3->setAutoFillBackground(true);
    MSFlexGrid5 = grid(Frame3, "MSFlexGrid5", 90, 300, 19700, 7900, kProbationFormat);
    MSFlexGrid5->setColWidth(kProbationListColumns - 1, 0);
    centreFixedCells(MSFlexGrid5);
    MSFlexGrid5->setColAlignment(kProbationTickCol, flexAlignCenterCenter);
    MSFlexGrid5->setRows(1);
    MSFlexGrid5->setSelectionModeFlex(FlexSelection::ByRow);

    Picture5 = panel(Frame3, "Picture5", 60, 8300, 19760, kProbationBar);
    Text4 = textBox(Picture5, "Text4", 0, 45, 1800);
    Command2 = button(Picture5, "Command2", QStringLiteral("…"), 0, 45, 360, 315);
    Text3 = textBox(Picture5, "Text3", 0, 45, 8000,
                    columnLength(Db::shared(), QStringLiteral("员工档案"), QStringLiteral("试用情况")));
    flow(Picture5, 60, 45, {QStringLiteral("转正日期"), Text4, Command2, QStringLiteral("试用情况"), Text3},
         60);
    // The same local is reused; that works because the first panel's pointers were copied into
    // members above.
    bar = trailAndFindBox(Picture5, 480, kProbationTrailFormat,
                          {"MSFlexGrid4", "Frame5", "Text6", "Command22_0", "Command22_1", "Label1_11"});
    MSFlexGrid4 = bar.trail;
    Frame5 = bar.find;
    Text6 = bar.text;
    Command22_0 = bar.search;
    Command22_1 = bar.reset;
    Label1_11 = bar.result;
    Command19 = button(Picture5, "Command19", QStringLiteral("提交"), 16000, 780);
    Command18 = button(Picture5, "Command18", QStringLiteral("关闭"), 16000, 1250);
    // The calendar is a child of Frame3, not of the bar, so it can open upwards over the grid
    // without being cut off at the bar's edge.
    MonthView1 = placed<QCalendarWidget>(Frame3, "MonthView1", 0, 0, 4000, 3000);
    overlay(MonthView1);
    MonthView1->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthView1->hide();
    Frame3->hide();

    // No row has been chosen yet. The click handlers enable these buttons according to the state
    // of the row.
    for (QPushButton* b : {Command14, Command15, Command17, Command19})
        b->setEnabled(false);

    // The matcher reads pending_ when it is called, so a reloaded list needs no new FindBox. Grid
    // row 1 is pending_[0]; at() throws if grid and list ever differ in length.
    pendingFind_ = std::make_unique<FindBox>(
        FindBox{Text5, Command21_0, Label1_9, MSFlexGrid2, [this](int row, const QString& t) {
                    const PendingRequest& p = pending_.at(row - 1);
                    return p.staffNo == t || p.name == t;
                }});
    probationFind_ = std::make_unique<FindBox>(
        FindBox{Text6, Command22_0, Label1_11, MSFlexGrid5, [this](int row, const QString& t) {
                    const ProbationRequest& p = probation_.at(row - 1);
                    return p.staffNo == t || p.name == t;
                }});

    // A click outside the data rows leaves the current row alone, yet the handler still runs and
    // refreshes that current row.
    on(MSFlexGrid2, &FlexGrid::cellClicked, this, [this](int row, int) {
        if (row >= 1 && row < MSFlexGrid2->rows())
            MSFlexGrid2->setRow(row);
        MSFlexGrid2_Click();
    });
    on(MSFlexGrid5, &FlexGrid::cellClicked, this, [this](int row, int) { MSFlexGrid5_Click(row); });
    on(Command14, &QPushButton::clicked, this, &frm员工档案::Command14_Click);
    on(Command15, &QPushButton::clicked, this, &frm员工档案::Command15_Click);
    on(Command17, &QPushButton::clicked, this, &frm员工档案::Command17_Click);
    on(Command16, &QPushButton::clicked, this, [this] { Frame2->hide(); });
    on(Command18, &QPushButton::clicked, this, [this] { Frame3->hide(); });
    on(Command19, &QPushButton::clicked, this, &frm员工档案::Command19_Click);
    on(Command2, &QPushButton::clicked, this, &frm员工档案::Command2_Click);
    on(MonthView1, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        Text4->setText(isoDate(d));
        MonthView1->hide();
        Text4->setFocus();
    });
    on(Command21_0, &QPushButton::clicked, this, [this] { findClick(*pendingFind_, 0); });
    on(Command21_1, &QPushButton::clicked, this, [this] { findClick(*pendingFind_, 1); });
    on(Command22_0, &QPushButton::clicked, this, [this] { findClick(*probationFind_, 0); });
    on(Command22_1, &QPushButton::clicked, this, [this] { findClick(*probationFind_, 1); });
}

// Runs on more than a resize: showTrail calls it too, because new column widths change what is
// left for the opinion column. Both panels are laid out, hidden or not.
void frm员工档案::layoutReviewPanels()
{
    const int gap = twipsToPx(45);
    for (QGroupBox* f : {Frame2, Frame3}) {
        f->setGeometry(Frame1->geometry());
        // isVisibleTo also holds for a panel that is shown while the window itself is not, so an
        // open panel keeps its place above the employee list.
        if (f->isVisibleTo(this))
            f->raise();
    }
    const int fw = Frame2->width(), fh = Frame2->height();
    const auto place = [&](QFrame* bar, FlexGrid* list) {
        // The bar sits at the bottom, but at least 600 twips below the list's top; the list then
        // fills the space above it, so the bar must be placed first. For a frame 11800 high, a bar
        // of 3000 and a list at 300, the bar goes to max(900, 11800 - 3000 - 45) = 8755 and the
        // list becomes 8755 - 300 - 60 = 8395 high.
        bar->setGeometry(bar->x(), std::max(list->y() + twipsToPx(600), fh - bar->height() - gap),
                         std::max(twipsToPx(6000), fw - bar->x() - twipsToPx(30)), bar->height());
        list->setGeometry(list->x(), list->y(), std::max(twipsToPx(1000), fw - list->x() - gap),
                          std::max(twipsToPx(600), bar->y() - list->y() - twipsToPx(60)));
    };
    place(Picture7, MSFlexGrid2);
    place(Picture5, MSFlexGrid5);
    // Comes after place, since layoutBar measures from the bar's new width.
    layoutBar(Picture7, {Command14, Command15, Command17, Command16}, Frame4, MSFlexGrid3);
    Text3->resize(std::max(twipsToPx(1500), Picture5->width() - Text3->x() - twipsToPx(50)), Text3->height());
    layoutBar(Picture5, {Command19, Command18}, Frame5, MSFlexGrid4);
}

// ---------------------------------------------------------------- opening the panels

void frm员工档案::Command12_Click()
{
    // With the department unchanged the rows already in memory are shown without another query;
    // requestStaged and the click handler refresh them one at a time.
    if (reviewDepartment() != pendingDept_)
        员工审批列表(); // the super user chose another department since the list was read
    Frame2->show();
    Frame2->raise();
}

void frm员工档案::Command13_Click()
{
    // Read afresh on each opening, which also drops the ticks set earlier.
    转正员工列表();
    Frame3->show();
    Frame3->raise();
}

// ---------------------------------------------------------------- staged requests

QString frm员工档案::reviewDepartment() const
{
    // Both lists take their department from here, worked out from the operator's department code
    // and the tree's selected text, so the two panels agree.
    return submittingDepartment(login().OperatorDeptCode, selectedNodeText());
}

void frm员工档案::员工审批列表()
{
    for (QPushButton* b : {Command14, Command15, Command17})
        b->setEnabled(false);
    const QDate today = today_.isValid() ? today_ : QDate::currentDate();
    // Remembered so that Command12_Click can tell whether the list still belongs to the chosen
    // department.
    pendingDept_ = reviewDepartment();
    pending_ = departmentRequests(Db::shared(), pendingDept_, today);
    FlexGrid* g = MSFlexGrid2;
    g->setRedraw(false);
    // Shrinking to the header first discards the old rows, so no text or colour of the previous
    // list is carried into the new one.
    g->setRows(1);
    g->setRows(1 + static_cast<int>(pending_.size()));
    for (int r = 1; r < g->rows(); ++r)
        showPendingRow(r);
    g->setRedraw(true);
    MSFlexGrid3->setRows(1);
}

// Writes list row `row` from its typed request: the row number, its cells, the band of an even
// row, and wider columns where its texts need them (columns never narrow).
void frm员工档案::showPendingRow(int row)
{
    FlexGrid* g = MSFlexGrid2;
    // A copy, because cell 0 is replaced by the row number for display while the typed request
    // stays as it was read.
    QStringList cells = pending_.at(static_cast<size_t>(row - 1)).cells;
    cells[0] = QString::number(row);
    g->setRowTexts(row, cells);
    tintEvenRow(g, row, kPendingLastTinted);
    const QFontMetrics fm(g->font());
    for (int c = 0; c <= kPendingLastTinted && c < cells.size(); ++c) {
        // At 96 dpi a pixel is 15 twips, so a text 100 pixels wide needs 100 * 15 + 90 = 1590
        // twips.
        const int need = pxToTwips(fm.horizontalAdvance(cells.at(c))) + kColumnMarginTwips;
        // The loop stops at column 26, so the hidden columns behind it are not widened back into
        // view.
        int& widest = pendingWidthTwips_[static_cast<size_t>(c)];
        if (need > widest) {
            widest = need;
            g->setColWidth(c, need);
        }
    }
}

// Returns 0 for the header or a row beyond the list, which OpenHireForm takes as "nothing chosen".
// Grid row 3 is pending_[2].
qint64 frm员工档案::currentRequestId() const
{
    const int r = MSFlexGrid2->row();
    return r >= 1 && r <= static_cast<int>(pending_.size()) ? pending_[static_cast<size_t>(r - 1)].id : 0;
}

// Works on the grid's current row, so callers set the row first. Buttons and trail are cleared
// before anything else; an early return therefore leaves no action open on a row that could not be
// read.
void frm员工档案::MSFlexGrid2_Click()
{
    for (QPushButton* b : {Command14, Command15, Command17})
        b->setEnabled(false);
    MSFlexGrid3->setRows(1);
    const int r = MSFlexGrid2->row();
    if (pending_.empty() || r < 1 || r > static_cast<int>(pending_.size()))
        return;
    // The row is read again: the hire form, the desk or another clerk may have moved it on.
    const std::optional<PendingRequest> fresh =
        pendingRequest(Db::shared(), pending_[static_cast<size_t>(r - 1)].id);
    // The request no longer exists. Its line stays in the list, but with the buttons disabled and
    // an empty trail.
    if (!fresh)
        return;
    pending_[static_cast<size_t>(r - 1)] = *fresh;
    showPendingRow(r);
    const PendingRequest& p = *fresh;
    // An unsubmitted request can be edited, submitted or withdrawn. A returned one can be edited
    // and submitted again but not withdrawn, and in other states the three buttons stay disabled.
    if (p.state == PendingState::Unsubmitted) {
        for (QPushButton* b : {Command14, Command15, Command17})
            b->setEnabled(true);
    } else if (p.state == PendingState::Returned) {
        Command14->setEnabled(true);
        Command15->setEnabled(true);
    }
    MSFlexGrid2->setRowSel(r);
    showTrail(MSFlexGrid3, approvalTrail(Db::shared(), p.kind, p.id));
}

// Fills the trail grid of either panel, one row per approval step, numbered from 1 and replacing
// what was there.
void frm员工档案::showTrail(FlexGrid* g, const std::vector<TrailLine>& lines)
{
    g->setRedraw(false);
    g->setRows(1);
    g->setRows(1 + static_cast<int>(lines.size()));
    int r = 0;
    for (const TrailLine& t : lines) {
        ++r;
        g->setRowTexts(r, {QString::number(r), t.dept, t.approver, t.date, t.opinion, t.result,
                           QString::number(t.stepId)});
        // A step that was handed back gets twice the header's height, which leaves room for a
        // longer reason in the opinion column.
        if (t.handedBack)
            g->setRowHeight(r, 2 * g->rowHeight(0));
    }
    // Departments, names, dates and results are never clipped; the opinion column takes the rest
    // of the grid's width (layoutReviewPanels).
    const QFontMetrics fm(g->font());
    // Starting from the present width means these columns grow but do not shrink. Column 4, the
    // opinion, is left out because the layout sizes it last.
    for (const int c : {1, 2, 3, 5}) {
        int need = g->colWidth(c);
        for (int row = 1; row < g->rows(); ++row)
            need =
                std::max(need, pxToTwips(fm.horizontalAdvance(g->textMatrix(row, c))) + kColumnMarginTwips);
        g->setColWidth(c, need);
    }
    g->setRedraw(true);
    layoutReviewPanels();
}

// Brings one request into the list without reading the whole list again: a known id is replaced in
// place, a new one goes to the end. Nothing happens if the id cannot be read. The current row, the
// buttons and the trail are not touched.
void frm员工档案::requestStaged(qint64 tempId)
{
    const std::optional<PendingRequest> p = pendingRequest(Db::shared(), tempId);
    if (!p)
        return;
    int row = 0;
    for (size_t i = 0; i < pending_.size() && row == 0; ++i)
        if (pending_[i].id == tempId)
            row = static_cast<int>(i) + 1;
    if (row == 0) {
        pending_.push_back(*p);
        row = static_cast<int>(pending_.size());
        // One more than the row number because of the header: the third request is row 3 and needs
        // 4 rows. The row must exist before showPendingRow writes to it.
        MSFlexGrid2->setRows(row + 1);
    } else {
        pending_[static_cast<size_t>(row - 1)] = *p;
    }
    showPendingRow(row);
}

// The hire form in one of its four modes; it learns the staged request it edits from the
// "RequestId" property (the 员工档案Temp.ID) and reads the department from the tree.
void frm员工档案::OpenHireForm(bool edit)
{
    // The mode string carries two choices, the personnel or department side and edit or add.
    // Access level 2 needs no tree selection; other levels must choose a department first, for
    // editing as well.
    QString mode;
    if (RecordsAccessLevel() == 2) {
        mode = edit ? QStringLiteral("人事修改") : QStringLiteral("人事新增");
    } else {
        if (!TreeView1->currentItem()) {
            Messages::info(kChooseDepartmentFirst, Messages::executableName());
            return;
        }
        mode = edit ? QStringLiteral("部门修改") : QStringLiteral("部门新增");
    }
    const qint64 request = edit ? currentRequestId() : 0;
    if (edit && request == 0)
        return;
    MdiChild* w = WindowRegistry::instance().create(ids::frm员工录用信息);
    if (!w) {
        notYetAvailable();
        return;
    }
    // Mode and request id are set before ensureLoaded, so that they are already there when the
    // form loads and looks for them. An id of 0 goes with a new request.
    w->setTag(mode);
    w->setProperty("RequestId", request);
    w->ensureLoaded();
    WindowRegistry::instance().show(ids::frm员工录用信息);
}

void frm员工档案::Command11_Click()
{
    OpenHireForm(false);
}

void frm员工档案::Command14_Click()
{
    OpenHireForm(true);
}

void frm员工档案::Command15_Click()
{
    const int r = MSFlexGrid2->row();
    if (r < 1 || r > static_cast<int>(pending_.size()))
        return;
    const PendingRequest p = pending_[static_cast<size_t>(r - 1)];
    // The tests run from cheap to costly: the photo is looked up just for an unsubmitted hire, and
    // the question appears when none is staged. A returned hire is sent again without being asked.
    if (p.kind == RequestKind::Hire && p.state == PendingState::Unsubmitted &&
        !hasStagedPhoto(Db::shared(), p.staffNo) &&
        !Messages::ask(kNoPhotoQuestion, Messages::executableName()))
        return;
    const LoginContext& l = login();
    const approval::EngineResult result = submitRequest(
        Db::shared(), {l.OperatorName, l.OperatorDeptCode, l.OperatorDeptName, l.OperatorPostCode}, p.kind,
        p.id);
    // After a refusal the row, the buttons and the trail stay as they are, so the user can correct
    // the request and try again.
    if (!result.done()) {
        Messages::info(result.message, Messages::executableName());
        return;
    }
    // Running the click handler reads the request again, which brings the new state, the matching
    // buttons and the trail onto the screen.
    MSFlexGrid2->setRow(r);
    MSFlexGrid2_Click();
}

void frm员工档案::Command17_Click()
{
    const int r = MSFlexGrid2->row();
    if (r < 1 || r > static_cast<int>(pending_.size()))
        return;
    const PendingRequest p = pending_[static_cast<size_t>(r - 1)];
    if (!Messages::ask(withdrawQuestion(p.kind, p.name), Messages::executableName()))
        return;
    // An empty string means the withdrawal went through; otherwise it is the reason to show, and
    // list and grid are left unchanged.
    if (const QString refusal = withdrawRequest(Db::shared(), p.id); !refusal.isEmpty()) {
        Messages::info(refusal, Messages::executableName());
        return;
    }
    // List and grid must lose the same row, since grid row r is looked up as pending_[r - 1]
    // everywhere in this panel.
    pending_.erase(pending_.begin() + (r - 1));
    FlexGrid* g = MSFlexGrid2;
    if (pending_.empty()) {
        g->setRows(1);
    } else {
        g->removeItem(r);
        // Rows below the removed one move up, so their numbers and bands no longer fit. After
        // removing row 3 the old row 4 becomes 3 and loses its tint, while the old row 5 becomes 4
        // and gains one; hence odd rows are cleared explicitly.
        for (int row = r; row < g->rows(); ++row) {
            g->setTextMatrix(row, 0, QString::number(row));
            for (int c = kBandFrom; c <= kPendingLastTinted; ++c)
                g->setCellBackColor(row, c, row % 2 == 0 ? kListingBandColor : QColor());
        }
        // Keeps the same position, or steps back to the new last row: removing row 5 of 5 selects
        // row 4.
        g->setRow(std::min(r, g->rows() - 1));
    }
    // Refreshes buttons and trail for the row now current. With an empty list it just disables the
    // buttons and clears the trail.
    MSFlexGrid2_Click();
}

// ---------------------------------------------------------------- employees on probation

void frm员工档案::转正员工列表()
{
    Command19->setEnabled(false);
    const QDate today = today_.isValid() ? today_ : QDate::currentDate();
    probation_ = probationRequests(Db::shared(), reviewDepartment(), today);
    // One flag per employee, by the same index as probation_. It must be sized before the loop,
    // because showProbationRow reads it.
    ticked_.assign(probation_.size(), false);
    FlexGrid* g = MSFlexGrid5;
    g->setRedraw(false);
    g->setRows(1);
    g->setRows(1 + static_cast<int>(probation_.size()));
    for (int r = 1; r < g->rows(); ++r) {
        showProbationRow(r);
        tintEvenRow(g, r, g->cols() - 1);
    }
    g->setRedraw(true);
    MSFlexGrid4->setRows(1);
}

void frm员工档案::showProbationRow(int row)
{
    const size_t i = static_cast<size_t>(row - 1);
    const ProbationRequest& p = probation_.at(i);
    QStringList cells = p.cells;
    cells[0] = QString::number(row);
    // An employee who cannot be ticked gets an empty cell instead of an unticked box.
    cells[kProbationTickCol] = p.tickable() ? (ticked_[i] ? kit::kTicked : kit::kUnticked) : QString();
    MSFlexGrid5->setRowTexts(row, cells);
}

void frm员工档案::转正审批列表()
{
    const int r = MSFlexGrid5->row();
    if (probation_.empty() || r < 1 || r > static_cast<int>(probation_.size()))
        return;
    showTrail(MSFlexGrid4, approvalTrail(Db::shared(), RequestKind::Confirmation,
                                         probation_[static_cast<size_t>(r - 1)].id));
}

// A click on a tickable row toggles its tick, wherever in the row it falls. The header and rows
// outside the list are ignored.
void frm员工档案::MSFlexGrid5_Click(int row)
{
    const int rows = static_cast<int>(probation_.size());
    if (row < 1 || row > rows)
        return;
    MSFlexGrid5->setRow(row);
    // A row that cannot be ticked becomes current and shows its trail; the ticks, the submit
    // button and the assessment text stay as they were.
    if (!probation_[static_cast<size_t>(row - 1)].tickable()) {
        转正审批列表();
        return;
    }
    const size_t i = static_cast<size_t>(row - 1);
    ticked_[i] = !ticked_[i];
    showProbationRow(row);
    if (!ticked_[i]) {
        // Unticking moves to the first ticked employee, or to the last row when none is.
        int r = 1;
        while (r < rows && !ticked_[static_cast<size_t>(r - 1)])
            ++r;
        MSFlexGrid5->setRow(r);
    }
    // Reads the grid's row again instead of using the parameter, since unticking may have moved
    // it. Unticking row 2 with row 4 still ticked makes row 4 the source of the button state, the
    // trail and the assessment.
    const ProbationRequest& p = probation_[static_cast<size_t>(MSFlexGrid5->row() - 1)];
    Command19->setEnabled(p.tickable());
    MSFlexGrid5->setRowSel(MSFlexGrid5->row());
    转正审批列表();
    Text3->setText(p.assessment);
}

void frm员工档案::Command19_Click()
{
    // The ticks decide who is submitted, not the current row. One assessment text and one date go
    // with all the ticked employees.
    ConfirmationInput in{{}, Text3->text(), Text4->text()};
    for (size_t i = 0; i < probation_.size(); ++i)
        if (ticked_[i])
            in.ids.push_back(probation_[i].id);
    const LoginContext& l = login();
    const ConfirmationResult result = submitConfirmations(
        Db::shared(), {l.OperatorName, l.OperatorDeptCode, l.OperatorDeptName, l.OperatorPostCode}, in);
    // Submitted ids and a refusal are handled independently, so if the result carries both, the
    // finished rows are updated before the message appears.
    for (const qint64 id : result.submitted) {
        for (size_t i = 0; i < probation_.size(); ++i) {
            if (probation_[i].id != id)
                continue;
            ProbationRequest& p = probation_[i];
            // The row is updated in memory without reading the list again, so the ticks of
            // employees not submitted survive.
            p.state = PendingState::InApproval;
            const PendingStateCells texts = pendingStateCells(p.state);
            p.cells[6] = texts.submission;
            p.cells[7] = texts.result;
            ticked_[i] = false;
            showProbationRow(static_cast<int>(i) + 1);
        }
    }
    if (!result.refusal.isEmpty())
        Messages::info(result.refusal, Messages::executableName());
}

// ---------------------------------------------------------------- calendar and find boxes

void frm员工档案::Command2_Click()
{
    // Both points are converted to Frame3's coordinates, the calendar's parent. Its right edge
    // lines up with the date box and its bottom overlaps the bar by 10 twips; max keeps it from
    // starting outside the frame.
    const QPoint textRight = Text4->mapTo(Frame3, QPoint(Text4->width(), 0));
    const QPoint barTop = Picture5->mapTo(Frame3, QPoint(0, 0));
    MonthView1->move(std::max(0, textRight.x() - MonthView1->width()),
                     std::max(0, barTop.y() - MonthView1->height() + twipsToPx(10)));
    MonthView1->setVisible(!MonthView1->isVisible());
    if (MonthView1->isVisible())
        MonthView1->raise();
}

// Index 1 resets. Index 0 searches from the first row when idle, else goes on after the current
// match. A match equals the typed text exactly, as staff number or as name.
void frm员工档案::findClick(FindBox& box, int index)
{
    if (index == 1) {
        box.result->clear();
        box.current = 0;
        box.search->setText(kFind);
        return;
    }
    FlexGrid* g = box.grid;
    const QString text = box.text->text();
    const auto select = [&](int r) {
        g->setRow(r);
        if (!g->rowIsVisible(r))
            g->setTopRow(r);
        // The selection runs from this column to the last one, so the match shows as a highlighted
        // stretch of the row.
        g->setCol(std::min(3, g->cols() - 1));
        g->setRowSel(r);
        g->setColSel(g->cols() - 1);
    };
    // The button's caption is the state of the search: kFind means idle, kFindNext means a match
    // is current. Changing the caption elsewhere would change what the next click does.
    if (box.search->text() == kFind) {
        box.current = 0;
        box.result->setText(kNotFound);
        int found = 0;
        // Goes through the whole list to count, but remembers the first match. With matches in
        // rows 2, 5 and 9 it reports 3 and selects row 2; later clicks select 5 and 9, and the one
        // after that ends the search.
        for (int r = 1; r < g->rows(); ++r) {
            if (!box.matches(r, text))
                continue;
            if (found++ == 0)
                box.current = r;
        }
        if (found > 0) {
            box.result->setText(QStringLiteral("共找到 %1 条符合的记录").arg(found));
            select(box.current);
            box.search->setText(kFindNext);
        }
        return;
    }
    for (int r = box.current + 1; r < g->rows(); ++r) {
        if (box.matches(r, text)) {
            box.current = r;
            select(r);
            return;
        }
    }
    // Past the last match the box goes idle again, so the next click starts over from row 1.
    box.result->setText(kFindDone);
    box.search->setText(kFind);
    box.current = 0;
}

} // namespace q::personnel
