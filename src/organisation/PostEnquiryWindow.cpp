/*
 * Builds a window of one department tree and three grids lying on the same spot, and fills them
 * from the enquiry functions. A click on a tree node passes the scope test and fills MSFlexGrid1;
 * the other handlers work on from there. Check1 picks the vacant rows out of what MSFlexGrid1
 * shows, Check2 reads the company's vacancies from the database into MSFlexGrid3, which both
 * share, and Command1 lays the history of the current row's post over the listing. onLoad has to
 * decide fullScope_ before a click can list a department outside the operator's own branch.
 */
#include "organisation/PostEnquiryWindow.h"

#include "core/LoginContext.h"
#include "organisation/PostEnquiry.h"
#include "output/ToExcelWindow.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>

namespace q::organisation {

namespace {

// The headings stand in the order of ListingColumn with the running number in front, twelve in
// all, so that 岗位编号 falls on column 10 and 工号 on column 11. Rows are filled by position, so a
// change here has to be made in the enum and in the rows too.
const QString kListingFormat = QStringLiteral("^序   "
                                              "|<部门类别|<部门名称|<岗位类别|<岗位名称|<员工姓名|<入岗日期|<"
                                              "岗位职责|<主要岗位|<部门编号|<岗位编号|<工号");
const QString kHistoryFormat =
    QStringLiteral("^序  |<部门名称|<岗位名称|<工号  |<员工姓名|<入岗日期|<主要岗位|<离岗日期|<离岗说明");
// This caption is also the state of Command1: while the button bears it the history is closed, and
// Command1_Click compares against it.
const QString kShowHistory = QStringLiteral("显示历史员工");
const QColor kHistoryBandColor{208, 218, 255};
// Room beside a heading the sort marker lengthened.
constexpr int kHeadingMarginTwips = 300;

} // namespace

frm部门员工岗位::frm部门员工岗位(QWidget* parent) : MdiChild(ids::frm部门员工岗位, parent)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("部门员工岗位"));
    resizeTwips(this, 13500, 8400);

    Frame1 = kit::frame(this, "Frame1", QStringLiteral("部门信息"), 60, 0, 3000, 7900);
    TreeView1 = tree(Frame1, "TreeView1", 60, 240, 2880, 7600);

    MSFlexGrid1 = grid(this, "MSFlexGrid1", 3120, 60, 10300, 7200, kListingFormat);
    // The vacancy and history listings are shown over the main listing.
    MSFlexGrid3 = grid(this, "MSFlexGrid3", 3120, 60, 10300, 7200, kListingFormat);
    overlay(MSFlexGrid3);
    MSFlexGrid3->hide();
    MSFlexGrid2 = grid(this, "MSFlexGrid2", 3120, 60, 10300, 7200, kHistoryFormat);
    overlay(MSFlexGrid2);
    MSFlexGrid2->hide();

    Picture1 = placed<QWidget>(this, "Picture1", 3120, 7300, 10300, 480);
    Check1 = checkBox(Picture1, "Check1", QStringLiteral("未入岗岗位"), 60, 90);
    Check2 = checkBox(Picture1, "Check2", QStringLiteral("全公司未入岗岗位"), 1650, 90);
    Command1 = button(Picture1, "Command1", kShowHistory, 4000, 45, 1600, 390);
    cmdExcel = button(Picture1, "cmdExcel", QStringLiteral("输出Excel"), 5700, 45, 1300, 390);
    cmdExit = button(Picture1, "cmdExit", QStringLiteral("退出"), 7100, 45, 1300, 390);

    StatusBar1 = operatorStatusBar(this);

    MSFlexGrid1->viewport()->installEventFilter(this);
    for (QTableView* heading : {MSFlexGrid1->fixedRowsView(), MSFlexGrid1->fixedCornerView()})
        heading->viewport()->installEventFilter(this);

    on(TreeView1, &KeyedTree::nodeClicked, this, &frm部门员工岗位::TreeView1_NodeClick);
    on(Check1, &QCheckBox::clicked, this, &frm部门员工岗位::Check1_Click);
    on(Check2, &QCheckBox::clicked, this, &frm部门员工岗位::Check2_Click);
    on(Command1, &QPushButton::clicked, this, &frm部门员工岗位::Command1_Click);
    on(cmdExcel, &QPushButton::clicked, this, &frm部门员工岗位::cmdExcel_Click);
    on(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
    // Last, because it reads the geometry of the grid, the frame, the tree and the status bar,
    // which have to exist by then.
    layoutControls();
}

void frm部门员工岗位::onLoad()
{
    setOpensMaximised(true);
    guard(this, [this] {
        CenterInMdi(this);
        setStatusPanelText(StatusBar1, 2, QLatin1Char(' ') + login().OperatorDeptName);
        setStatusPanelText(StatusBar1, 4, QLatin1Char(' ') + login().OperatorPostName);
        LoadDepartmentTree(*TreeView1, departments_);
        resetListing(MSFlexGrid1);
        // Decided last: when a step before it fails, fullScope_ stays empty and
        // TreeView1_NodeClick treats that as no full scope.
        fullScope_ = enquiry::hasFullScope(Db::shared(), login());
    });
}

// Cuts the grid to its heading row and gives columns 9 to 11 (department code, post code, staff
// number) no width. Their texts are still needed: Command1_Click reads the post code there and
// Check1_Click judges vacancy by the staff number.
void frm部门员工岗位::resetListing(FlexGrid* grid)
{
    grid->setRows(1);
    for (int c = enquiry::ColDeptCode; c < enquiry::ListingColumns; ++c)
        grid->setColWidth(c, 0);
}

void frm部门员工岗位::TreeView1_NodeClick(const QString& key)
{
    QTreeWidgetItem* node = TreeView1->node(key);
    if (!node)
        return;
    TreeView1->setCurrentItem(node);
    const bool wasSet = Check2->isChecked();
    Check2->hide();
    // setChecked does not emit clicked, so Check2_Click does not run here; the company listing is
    // taken away by hand below.
    Check2->setChecked(false);
    if (wasSet) {
        MSFlexGrid3->setRows(1);
        MSFlexGrid3->hide();
    }
    // Without a decided scope (a failed opening) only the own branch is offered.
    if (fullScope_.value_or(false)) {
        Check2->show();
    } else if (!enquiry::inOwnBranch(key, login().OperatorDeptCode,
                                     [this](const QString& k) { return TreeView1->parentKey(k); })) {
        Messages::plain(QStringLiteral("不属于您的部门，无法显示相关人员信息"));
        MSFlexGrid1->setRows(1);
        return;
    }
    departmentListing(departmentCodeFromKey(key));
}

void frm部门员工岗位::departmentListing(const QString& deptCode)
{
    // Emptied before the read, so a failed query leaves the bare heading and not the posts of the
    // department chosen before.
    resetListing(MSFlexGrid1);
    try {
        fillListing(MSFlexGrid1, enquiry::departmentListing(deptCode));
    } catch (const DbError&) {
        // The listing is shown again; the guard reports the failure.
        MSFlexGrid1->setRedraw(true);
        MSFlexGrid1->show();
        throw;
    }
}

void frm部门员工岗位::fillListing(FlexGrid* grid, std::vector<QStringList> rows)
{
    // The grid stays out of sight while it is filled and is shown once at the end; it takes the
    // rows' texts over.
    const bool any = !rows.empty();
    grid->setRedraw(false);
    kit::appendBandedRows(grid, std::move(rows), kListingBandColor);
    grid->setRedraw(true);
    if (any) {
        AutoFitColumns(grid, this);
        // The last row becomes the current one, which gives Command1_Click a post without a click:
        // five posts make rows() 6 and the current row 5. An empty result skips this and the
        // fitting of the columns.
        grid->setRow(grid->rows() - 1);
    }
}

// Takes the main listing's geometry at the moment of showing, since layoutControls sizes
// MSFlexGrid1 and not the overlays.
void frm部门员工岗位::placeOverGrid(FlexGrid* overlay)
{
    overlay->setGeometry(MSFlexGrid1->geometry());
    overlay->show();
    overlay->raise();
}

void frm部门员工岗位::Check1_Click()
{
    if (Check1->isChecked()) {
        if (MSFlexGrid1->rows() <= 1)
            return;
        MSFlexGrid3->setRows(1);
        std::vector<QStringList> listing;
        // Column 0 is dropped because vacantRows expects the data cells alone, as the enquiry
        // returns them. The rows keep the order a heading sort gave them.
        for (int r = 1; r < MSFlexGrid1->rows(); ++r)
            listing.push_back(MSFlexGrid1->rowTexts(r).mid(1));
        const std::vector<QStringList> vacant = enquiry::vacantRows(listing);
        MSFlexGrid3->setRedraw(false);
        MSFlexGrid3->setRows(1 + static_cast<int>(vacant.size()));
        for (int i = 0; i < static_cast<int>(vacant.size()); ++i) {
            const int r = i + 1;
            // The running number starts afresh: vacant posts numbered 3 and 7 in the main listing
            // become 1 and 2.
            MSFlexGrid3->setRowTexts(r, QStringList{QString::number(r)} + vacant[static_cast<size_t>(i)]);
            // The second, fourth ... rows carry the band.
            if (r % 2 == 0)
                for (int c = 1; c < MSFlexGrid3->cols(); ++c)
                    MSFlexGrid3->setCellBackColor(r, c, kListingBandColor);
        }
        MSFlexGrid3->setRedraw(true);
        placeOverGrid(MSFlexGrid3);
    } else {
        MSFlexGrid3->hide();
        MSFlexGrid3->setRows(1);
    }
    AutoFitColumns(MSFlexGrid3, this);
}

void frm部门员工岗位::Check2_Click()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node)
        return;
    if (!Check2->isChecked()) {
        // Done here because TreeView1_NodeClick finds the box already unticked and so skips its
        // own clearing of this grid.
        MSFlexGrid3->setRows(1);
        MSFlexGrid3->hide();
        TreeView1_NodeClick(TreeView1->keyOf(node));
        return;
    }
    MSFlexGrid3->setRows(1);
    try {
        fillListing(MSFlexGrid3, enquiry::companyVacancies());
        placeOverGrid(MSFlexGrid3);
    } catch (const DbError&) {
        MSFlexGrid3->setRedraw(true); // shown again; the guard reports the failure
        throw;
    }
}

void frm部门员工岗位::Command1_Click()
{
    if (Command1->text() != kShowHistory) {
        MSFlexGrid2->hide();
        Command1->setText(kShowHistory);
        return;
    }
    if (MSFlexGrid1->rows() <= 1 || MSFlexGrid1->row() < 1)
        return;
    // The last column but one: with 12 columns that is 10, ColPostCode.
    const QString postCode = MSFlexGrid1->textMatrix(MSFlexGrid1->row(), MSFlexGrid1->cols() - 2);
    // This listing reports a failure as its number and description, and stays hidden.
    const FailureReport failed{.title = Messages::programTitle(),
                               .text = QStringLiteral("{number} {description}"),
                               .icon = MsgIcon::None,
                               .restore = [this] { MSFlexGrid2->setRedraw(true); }};
    const bool listed = guard(this, failed, [&] {
        // Read before the grid is touched, so a failed query leaves its former rows in place.
        const std::vector<QStringList> rows = enquiry::holderHistory(postCode);
        MSFlexGrid2->setRows(1);
        MSFlexGrid2->setRedraw(false);
        kit::appendBandedRows(MSFlexGrid2, rows, kHistoryBandColor);
        MSFlexGrid2->setRedraw(true);
    });
    if (!listed)
        return;
    MSFlexGrid2->setGeometry(MSFlexGrid1->geometry());
    AutoFitColumns(MSFlexGrid2, this);
    MSFlexGrid2->show();
    MSFlexGrid2->raise();
    // Set once the history is in view; a failure returns earlier and leaves the caption, so the
    // next press tries again.
    Command1->setText(QStringLiteral("关闭显示"));
}

void frm部门员工岗位::MSFlexGrid1_MouseDown(int xTwips)
{
    FlexGrid* g = MSFlexGrid1;
    // The first scrollable column shown.
    int leftCol = g->fixedCols();
    while (leftCol < g->cols() - 1 && g->columnViewportPosition(leftCol) < 0)
        ++leftCol;
    // The widths are added from the left until they pass the press. With column 0 at 600 and the
    // next shown columns at 900 and 1200, a press at 1600 lies beyond 1500 and within 2700, so it
    // falls on the second of them; one at 300, on column 0 itself, counts for the first. Columns
    // of no width leave the sum unchanged. Right of the last column col stays -1 and nothing is
    // sorted.
    int sum = g->colWidth(0);
    int col = -1;
    for (int c = leftCol; c < g->cols(); ++c) {
        sum += g->colWidth(c);
        if (sum > xTwips) {
            col = c;
            break;
        }
    }
    if (col >= 0) {
        // A ▼ on the heading means it is sorted ascending now, so this press turns it round; an
        // unmarked heading or one with ▲ is sorted ascending.
        const bool descending = g->textMatrix(0, col).startsWith(enquiry::kSortedAscending);
        for (int c = 0; c < g->cols(); ++c)
            g->setTextMatrix(0, c, enquiry::withoutSortMarker(g->textMatrix(0, c)));
        std::vector<QStringList> rows;
        for (int r = 1; r < g->rows(); ++r)
            rows.push_back(g->rowTexts(r));
        enquiry::sortRows(rows, col, descending);
        for (int r = 1; r < g->rows(); ++r)
            g->setRowTexts(r, rows[static_cast<size_t>(r - 1)]);
        g->setTextMatrix(0, col,
                         (descending ? enquiry::kSortedDescending : enquiry::kSortedAscending) +
                             g->textMatrix(0, col));
        g->widenToText(0, col, kHeadingMarginTwips);
    }
    // The sort carried the old running numbers along with their rows, so they are written again
    // from 1.
    for (int r = 1; r < g->rows(); ++r)
        g->setTextMatrix(r, 0, QString::number(r));
}

bool frm部门员工岗位::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint p = me->position().toPoint();
        const bool inHeading =
            watched == MSFlexGrid1->viewport()
                ? MSFlexGrid1->rowViewportPosition(0) >= 0 && p.y() < twipsToPx(MSFlexGrid1->rowHeight(0))
                : p.y() < twipsToPx(MSFlexGrid1->rowHeight(0));
        // The press as the grid's own x, inside its border, whichever of its parts took it.
        const int x = static_cast<QWidget*>(watched)->mapTo(MSFlexGrid1, p).x() - MSFlexGrid1->frameWidth();
        if (inHeading)
            guard(this, [&] { MSFlexGrid1_MouseDown(pxToTwips(x)); });
    }
    return MdiChild::eventFilter(watched, e);
}

// MSFlexGrid3 serves both vacancy listings, so Check2 and not the grid's visibility tells whether
// the company's one is to be exported.
void frm部门员工岗位::cmdExcel_Click()
{
    {
        // The sheet name is also the title; no subtitle.
        if (Check2->isChecked())
            output::ExportGridToExcel(MSFlexGrid3, QStringLiteral("全公司未入岗部门岗位列表"),
                                      QStringLiteral("全公司未入岗部门岗位列表"));
        else
            output::ExportGridToExcel(MSFlexGrid1, QStringLiteral("部门员工岗位表"),
                                      QStringLiteral("部门员工岗位表"));
    }
}

void frm部门员工岗位::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutControls();
}

void frm部门员工岗位::layoutControls()
{
    // Sizes in twips; a step that would give a negative size is skipped.
    const int sbHeight = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, height() - sbHeight, width(), sbHeight);
    const int w = pxToTwips(width());
    const int h = pxToTwips(height());
    const int bar = pxToTwips(sbHeight);
    const int left = pxToTwips(MSFlexGrid1->x());
    const int top = pxToTwips(MSFlexGrid1->y());
    // Width and height are tested apart, so a window too narrow still gets its height. A window
    // 13500 wide gives the grid 13500 - 3120 - 30 = 10350.
    if (w - left - 30 > 0)
        MSFlexGrid1->resize(twipsToPx(w - left - 30), MSFlexGrid1->height());
    // The 560 make room for Picture1 below: a gap of 45, its height of 480 and 35 to spare.
    if (h - top - bar - 560 > 0)
        MSFlexGrid1->resize(MSFlexGrid1->width(), twipsToPx(h - top - bar - 560));
    const int pictureLeft = pxToTwips(Frame1->x() + Frame1->width()) + 10;
    Picture1->move(twipsToPx(pictureLeft), twipsToPx(top + pxToTwips(MSFlexGrid1->height()) + 45));
    if (w - pictureLeft - 20 > 0)
        Picture1->resize(twipsToPx(w - pictureLeft - 20), Picture1->height());
    const int frameTop = pxToTwips(Frame1->y());
    if (h - frameTop - bar - 30 > 0)
        Frame1->resize(Frame1->width(), twipsToPx(h - frameTop - bar - 30));
    // Taken from the frame's new height, so the frame is sized first: a frame of 7900 with the
    // tree at 240 leaves 7900 - 240 - 60 = 7600.
    const int treeHeight = pxToTwips(Frame1->height()) - pxToTwips(TreeView1->y()) - 60;
    if (treeHeight > 0)
        TreeView1->resize(TreeView1->width(), twipsToPx(treeHeight));
}

} // namespace q::organisation
