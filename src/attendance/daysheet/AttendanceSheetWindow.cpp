/*
 * Runs the monthly attendance sheet window: a group and a month are chosen, a tree lists the
 * stored sheets, and one sheet is opened or newly built into sheet_, from which both grids are
 * drawn. The processing view loads the day results into the same model, and a click on a day opens
 * a panel for its items, vouchers, leave, punch times and attachments. curRow_ and curDay_ name
 * the current day and are both -1 when there is none, so handlers test cellOpen() before using
 * them. In batch mode batch_ holds the marked days and Picture9 their markers. Database calls
 * answer with a refusal text, empty on success, and stamp_ goes along with each save so that
 * another clerk's change is noticed.
 */
#include "attendance/daysheet/AttendanceSheetWindow.h"

#include "attendance/daysheet/Attachments.h"
#include "attendance/setup/AttendanceGroupCombo.h"
#include "attendance/vouchers/PublicLeaveRules.h"
#include "attendance/vouchers/VoucherRules.h"
#include "core/Codes.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "output/ToExcelWindow.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WaitCursor.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <numeric>

namespace q::attendance {

namespace g = attendance::gridmap;

namespace {

// Gives today in the form of the day keys. Year, month and day stand in fixed width, so comparing
// two keys as text compares the dates: "20240305" sorts before "20240312". openDayPanel relies on
// this to turn away days that lie ahead.
QString todayKey()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// "YYYY-MM-DD HH:MM" shown as "YYYYMMDD HH:MM".
QString shownTime(const QString& actual)
{
    // An empty time means that the day has no punch for that side, which differs from a day not
    // matched yet; openDayPanel handles the latter itself. Otherwise "2024-03-05 08:01" becomes
    // "20240305 08:01".
    if (actual.isEmpty())
        return QStringLiteral("无");
    QString t = actual;
    return t.remove(QLatin1Char('-'));
}

} // namespace

// Maps a day's state to its cell colour. None gives an invalid QColor, which callers recognise
// with isValid() and replace by yellow, so a new state without a case here would also show as
// yellow.
QColor frm考勤表::colourOf(DayPaint p)
{
    switch (p) {
    case DayPaint::Processed:
        return {255, 128, 0};
    case DayPaint::NightShift:
        return {192, 192, 192};
    case DayPaint::NoPunch:
        return {0, 192, 192};
    case DayPaint::LateOrEarly:
        return {255, 224, 192};
    case DayPaint::Overtime:
        return {128, 255, 128};
    case DayPaint::OnePunchMissing:
        return {192, 192, 0};
    case DayPaint::None:
        break;
    }
    return {};
}

void frm考勤表::onLoad()
{
    Text6->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
    VoucherNumberPrefix = voucherPrefix(Db::shared());
    tolerances_ = readTolerances(Db::shared(), login().OperatorDeptCode);
    const int year = QDate::currentDate().year();
    // Offers five years either side of the current one, both ends included: in 2024 the list runs
    // from 2019 to 2029.
    for (int y = year - 5; y <= year + 5; ++y)
        List3->addItem(QString::number(y));
    readAutoProcessingSettings(autoProcessingSettingsPath(), autoSettings_);
    // Restored from maximised, the window takes its designed size, which may be larger than the
    // work area: it is fitted into the area then, so that the button bar stays in view.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame()))
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates, Qt::WindowStates now) {
                    // The zero timer puts the fitting off until the event loop runs again, so that
                    // it works on the size the window has after the state change. A window still
                    // maximised or minimised is left alone.
                    if (!(now & (Qt::WindowMaximized | Qt::WindowMinimized)))
                        QTimer::singleShot(0, this, [this] { fitIntoWorkArea(); });
                });
    LoadAttendanceGroupList(Combo2, false);
    // Settings and tolerances are read before this point, because choosing the group goes straight
    // on to its own settings and the year's sheets. With an empty combo no group is loaded here,
    // and the commands that need one return while CurrentGroupId is 0.
    if (Combo2->count() > 0) {
        Combo2->setCurrentIndex(0);
        Combo2_Click(0);
    }
    layoutWindow();
}

// ---------------------------------------------------------------- layout

void frm考勤表::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutWindow();
}

// Computes every position afresh from the current sizes, so it can be called after a resize, a
// splitter move or a change of view alike. The order matters: the wrapped buttons fix the height
// of the lower bar, the bar fixes the bottom of the grids, and only then can the panels that hang
// on that bottom edge be placed.
void frm考勤表::layoutWindow()
{
    const int w = width();
    const int h = height();
    const int status = twipsToPx(330);
    // The bar's buttons run left to right, the batch ones (shown only while marking) in their
    // places too, and wrap into a further row where the window is too narrow for them beside
    // 退出 at the right of the first row.
    const int gap = twipsToPx(120);
    const int rowGap = twipsToPx(90);
    const int barTop = twipsToPx(110);
    const int exitX = w - Command6->width() - twipsToPx(300);
    int x = gap, y = barTop;
    for (QPushButton* b : {Command4, Command13, Command11, Command10, Command19, Command3, Command2, Command9,
                           Command17, Command18}) {
        // The test on x keeps the first button of a row from wrapping, which would otherwise leave
        // an empty row in a very narrow window. Further rows stop at the same right limit as the
        // first.
        if (x > gap && x + b->width() > exitX - gap) {
            x = gap;
            y += b->height() + rowGap;
        }
        b->move(x, y);
        x += b->width() + gap;
    }
    const int barH = std::max(twipsToPx(600), y + Command4->height() + barTop);
    Picture11->setGeometry(0, 0, w, twipsToPx(480));
    Picture1->setGeometry(0, h - status - barH, w, barH);
    Command6->move(exitX, barTop);
    const int top = Picture11->height();
    const int bottom = Picture1->y();
    TreeView1->setGeometry(0, top, twipsToPx(2600), std::max(40, bottom - top));
    // isHidden() tells only whether the tree itself was hidden. isVisible() would also be false
    // before the window is first shown, and the grid would then be laid out over the tree during
    // loading.
    const int left = !TreeView1->isHidden() ? TreeView1->width() + twipsToPx(30) : twipsToPx(30);
    const int gw = std::max(100, w - left - twipsToPx(45));
    if (!matchView_) {
        MSFlexGrid1->setGeometry(left, top, gw, std::max(60, bottom - top));
    } else {
        // A splitter outside its range, as before its first use or after the window shrank, goes
        // back to the middle. With top 32 and bottom 632 the positions 73 to 551 are kept, and any
        // other gives 332.
        if (splitterY_ <= top + 40 || splitterY_ >= bottom - 80)
            splitterY_ = top + (bottom - top) / 2;
        MSFlexGrid1->setGeometry(left, top, gw, splitterY_ - top);
        Picture10->setGeometry(left, splitterY_, gw, twipsToPx(75));
        // The processing buttons keep to the legend's line while the grid leaves room for them
        // there, and otherwise start a second line, so that neither is cut off.
        const int besideLegend = twipsToPx(legendEnd_ + 400);
        const bool ownLine = besideLegend + Image2->width() + Label7_3->width() + twipsToPx(240) > gw;
        Image2->move(ownLine ? twipsToPx(120) : besideLegend, twipsToPx(ownLine ? 465 : 45));
        Label7_3->move(Image2->geometry().right() + 1 + twipsToPx(120), Image2->y());
        Picture2->setGeometry(left, Picture10->geometry().bottom() + 1, gw, twipsToPx(ownLine ? 840 : 420));
        const int mt = Picture2->geometry().bottom() + 1;
        MSFlexGrid2->setGeometry(left, mt, gw, std::max(40, bottom - mt - twipsToPx(60)));
    }
    Picture7->setGeometry(left, std::max(top, bottom - Picture7->height()), gw, Picture7->height());
    MSFlexGrid3->resize(Picture7->width() - twipsToPx(240), MSFlexGrid3->height());
    Command16->move(Picture7->width() - Command16->width() - twipsToPx(120), Command16->y());
    // The opinion column takes the rest of the trail's width, but never less than 4050 twips.
    if (MSFlexGrid3->cols() > 6)
        MSFlexGrid3->setColWidth(6, 0);
    int fixedTwips = 0;
    for (int c = 0; c < 5; ++c)
        fixedTwips += MSFlexGrid3->colWidth(c);
    // With a trail 10000 twips wide and 5000 taken by the first five columns, the column gets
    // 4880. At 8000 twips only 2880 would be left, so 4050 is used and the trail becomes wider
    // than its grid.
    MSFlexGrid3->setColWidth(5, std::max(4050, pxToTwips(MSFlexGrid3->width()) - fixedTwips - 120));
    Picture17->move(std::max(0, left + (gw - Picture17->width()) / 2),
                    std::max(0, bottom - Picture17->height() - twipsToPx(90)));
    for (QWidget* p : {static_cast<QWidget*>(Picture4), static_cast<QWidget*>(Picture6),
                       static_cast<QWidget*>(Picture12), static_cast<QWidget*>(Picture14),
                       static_cast<QWidget*>(Picture15), static_cast<QWidget*>(Picture17)})
        keepInside(p);
    // The grid cells may have moved, so the frame, the markers and the day panel have to be put
    // over their cells again.
    if (matchView_)
        MSFlexGrid2_Scroll();
}

// Only shrinks the window, then shifts it into the area. A window 800 wide in an area of 1000 may
// keep an x between 0 and 200; one at 350 moves to 200. The left and top edges win when there is
// no room to spare.
void frm考勤表::fitIntoWorkArea()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(frame());
    if (!sub || !sub->mdiArea() || sub->isMaximized() || sub->isMinimized())
        return;
    const QSize area = sub->mdiArea()->viewport()->size();
    const QSize size = sub->size().boundedTo(area);
    sub->resize(size);
    sub->move(std::clamp(sub->x(), 0, std::max(0, area.width() - size.width())),
              std::clamp(sub->y(), 0, std::max(0, area.height() - size.height())));
}

// Shifts a panel so that it lies within the window above the status bar. For a panel larger than
// the window the upper limit would be negative; std::max raises it to 0, since std::clamp needs
// its upper limit not below its lower one. Such a panel then starts at the top left.
void frm考勤表::keepInside(QWidget* panel)
{
    const int bottom = height() - (StatusBar1->isVisible() ? StatusBar1->height() : 0);
    panel->move(std::clamp(panel->x(), 0, std::max(0, width() - panel->width())),
                std::clamp(panel->y(), 0, std::max(0, bottom - panel->height())));
}

bool frm考勤表::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        // The position found is also the index into Picture9. Handling the click may remove a
        // marker from the vector, so the iterator must not be used after this call. Returning true
        // keeps the press from reaching the grid beneath.
        const auto marker = std::find(Picture9.begin(), Picture9.end(), o);
        if (marker != Picture9.end()) {
            Picture9_Click(size_t(marker - Picture9.begin()));
            return true;
        }
    }
    if (o == Picture10 && e->type() == QEvent::MouseMove) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->buttons() & Qt::LeftButton) {
            // The pointer is converted to window coordinates because the splitter itself moves
            // under it; its own coordinates would shift with each step. layoutWindow then checks
            // the position against the allowed range.
            splitterY_ = Picture10->mapTo(this, m->position().toPoint()).y();
            layoutWindow();
        }
    }
    if (o == MSFlexGrid1 && e->type() == QEvent::KeyPress && !matchView_) {
        // Arrow keys move within the member rows and the item columns.
        auto* k = static_cast<QKeyEvent*>(e);
        const int r = MSFlexGrid1->row(), c = MSFlexGrid1->col();
        // The last two columns are helpers of zero width, so the rightmost item column is cols() -
        // 3. On the left the movement ends at column 6: from 7 the key goes to 6, and from 6 it
        // stays.
        const int lastItemCol = MSFlexGrid1->cols() - 3;
        int nr = r, nc = c;
        switch (k->key()) {
        case Qt::Key_Left:
            nc = c > 6 ? c - 1 : c;
            break;
        case Qt::Key_Right:
            nc = c < lastItemCol ? c + 1 : c;
            break;
        case Qt::Key_Up:
            nr = r > g::kSheetHeadingRows ? r - 1 : r;
            break;
        case Qt::Key_Down:
            nr = r < MSFlexGrid1->rows() - 1 ? r + 1 : r;
            break;
        default:
            return MdiChild::eventFilter(o, e);
        }
        MSFlexGrid1->setRow(nr);
        MSFlexGrid1->setCol(nc);
        // Setting the row and column does not move the highlight by itself here, so the click
        // handler is run to do it. Returning true stops the grid from handling the same key a
        // second time.
        MSFlexGrid1_Click();
        return true;
    }
    return MdiChild::eventFilter(o, e);
}

// ---------------------------------------------------------------- type, month, tree

void frm考勤表::Combo2_Click(int index)
{
    // A combo box without a selection has index -1, for which there is no group to load.
    if (index < 0)
        return;
    CurrentGroupId = Combo2->itemData(index).toLongLong();
    loadTypeSettings();
}

void frm考勤表::loadTypeSettings()
{
    // Reset before reading, so that the cut-off day of the group chosen earlier cannot be used for
    // this one when no settings are found. In that case the commands are disabled and the tree is
    // left as it is.
    CutOffDay = 0;
    const auto s = readTypeSettings(Db::shared(), CurrentGroupId);
    if (!s) {
        Messages::info(kNotAClerk);
        for (QPushButton* b : {Command2, Command3, Command4, Command9, Command10, Command11})
            b->setEnabled(false);
        Label9->setText(QStringLiteral("考勤截止日期： 0"));
        return;
    }
    DeptHeadApprovesFirst = s->deptHeadFirst;
    CutOffDay = s->cutOffDay;
    Label9->setText(QStringLiteral("考勤截止日期： %1").arg(CutOffDay));
    考勤表列表();
}

// Rebuilds the month tree for the year in Text6. Month nodes have keys such as "202403K" and sheet
// nodes the sheet id followed by B, such as "57B"; TreeView1_NodeClick tells them apart by that
// last letter. The twelve months have to be added first, since each sheet names its month node as
// parent.
void frm考勤表::考勤表列表()
{
    TreeView1->clearNodes();
    const int year = Text6->text().left(4).toInt();
    const QString y = QString::number(year);
    for (int m = 1; m <= 12; ++m) {
        const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        auto* n = TreeView1->addNode({}, y + mm + QStringLiteral("K"), y + mm);
        // The month of today's date is opened whichever year is shown.
        if (m == QDate::currentDate().month())
            n->setExpanded(true);
    }
    for (const SheetEntry& s : sheetsOfYear(Db::shared(), CurrentGroupId, year))
        TreeView1->addNode(s.monthKey + QStringLiteral("K"), QString::number(s.id) + QStringLiteral("B"),
                           s.text());
}

void frm考勤表::List3_Click()
{
    if (!List3->currentItem())
        return;
    // Only the year was chosen, so the month falls back to January: "2024" becomes "2024-01". The
    // tree is rebuilt after the text is set because it takes its year from there.
    Text6->setText(List3->currentItem()->text() + QStringLiteral("-01"));
    考勤表列表();
    List3->hide();
}

// Brings the window back to having no sheet, with a single grid and no panels. It does not touch
// Text6, so callers may still take the month from it afterwards.
void frm考勤表::resetWindow()
{
    matchView_ = false;
    // The grids stop showing the sheet before it is emptied; the sheet grid keeps its headings.
    MSFlexGrid1->setSourceModel(nullptr);
    MSFlexGrid2->setSourceModel(nullptr);
    sheet_ = SheetModel{};
    stamp_ = RowStamp{};
    Picture10->hide();
    Picture2->hide();
    MSFlexGrid2->hide();
    Command3->setEnabled(false);
    closeSidePanels();
    Picture5->hide();
    Picture17->hide();
    Picture7->hide();
    Picture3->hide();
    // Must come before cancelBatch, which opens the day panel again for a current cell while the
    // processing view is on. With both cleared it only removes the markers.
    curRow_ = curDay_ = -1;
    cancelBatch();
    layoutWindow();
}

// A month node only sets the month and switches off the commands that need a sheet. A sheet node
// takes the month from its parent's key, "202403K" giving "2024-03-01", and opens the sheet whose
// id precedes the final letter, 57 for "57B".
void frm考勤表::TreeView1_NodeClick(const QString& key)
{
    resetWindow();
    if (key.endsWith(QLatin1Char('K'))) {
        for (QPushButton* b : {Command10, Command11, Command3, Command2})
            b->setEnabled(false);
        Text6->setText(key.left(4) + QLatin1Char('-') + key.mid(4, 2) + QStringLiteral("-01"));
        return;
    }
    const QString parent = TreeView1->parentKey(key);
    Text6->setText(parent.left(4) + QLatin1Char('-') + parent.mid(4, 2) + QStringLiteral("-01"));
    // Reading a stored sheet tells a failure by its description alone.
    guard(this, {.text = QStringLiteral("{description}")}, [&] { openSheet(key.chopped(1).toLongLong()); });
}

void frm考勤表::openSheet(qint64 sheetId)
{
    WaitCursor wait;
    auto read = readSheet(Db::shared(), sheetId);
    // No result means that the sheet can no longer be read under this id, so the tree is listed
    // again and the model is left untouched.
    if (!read) {
        考勤表列表();
        return;
    }
    sheet_ = std::move(read->model);
    // The stamp belongs to exactly the model taken over on the line above. saveSheet receives
    // both, and the two must be replaced together or the comparison with the stored rows would be
    // against the wrong reading.
    stamp_ = read->stamp;
    // The month tree names the sheet with the state just read (another clerk may have
    // submitted it since the tree was listed).
    if (auto* n = TreeView1->node(QString::number(sheet_.sheetId) + QStringLiteral("B")))
        n->setText(0, sheet_.sheetNumber + QLatin1Char(' ') + sheet_.state);
    fillSheetGrid();
    if (matchView_) // read again after another user's change: the days follow the sheet read
        showProcessingView();
    // The trail is loaded in advance but stays out of sight; Command10_Click shows it when asked.
    showTrail();
    Picture7->hide();
    applySheetState();
}

// Derives the buttons from two facts, whether the sheet is stored and whether it may be edited. An
// unsaved sheet cannot be submitted, a stored editable one offers submission in bold, and a stored
// locked one turns the same button into a view of the approval trail. It has to run again after
// any change of sheet_.state, sheetId or matchView_.
void frm考勤表::applySheetState()
{
    const bool editable = sheet_.editable();
    const bool stored = sheet_.sheetId != 0;
    Command10->setText(stored && !editable ? QStringLiteral("审批情况") : QStringLiteral("提交考勤表"));
    QFont bold = Command10->font();
    bold.setBold(!(stored && !editable));
    Command10->setFont(bold);
    Command10->setEnabled(stored);
    Command11->setEnabled(editable && !sheet_.rows.empty());
    Command2->setEnabled(editable && !sheet_.rows.empty());
    Command3->setEnabled(matchView_ && editable);
}

// ---------------------------------------------------------------- sheet grid

void frm考勤表::fillSheetGrid()
{
    FlexGrid* gr = MSFlexGrid1;
    gr->setRedraw(false);
    gr->setSourceModel(nullptr);
    gr->setCols(g::sheetColumnCount(int(sheet_.items.size())));
    const QStringList second{QStringLiteral("序"),       QStringLiteral("部门"),
                             QStringLiteral("岗位"),     QStringLiteral("员工编号"),
                             QStringLiteral("姓名"),     QStringLiteral("常日班"),
                             QStringLiteral("按工时"),   QStringLiteral("标准工时"),
                             QStringLiteral("实际工时"), QStringLiteral("夜班数")};
    for (int c = 0; c < g::kSheetFixedColumns; ++c)
        gr->setTextMatrix(1, c, second[c]);
    // Equal neighbours in the first heading row are merged further down, so columns 5 and 6 share
    // one heading, as do adjacent items of the same category.
    gr->setTextMatrix(0, 5, QStringLiteral("考勤"));
    gr->setTextMatrix(0, 6, QStringLiteral("考勤"));
    for (size_t i = 0; i < sheet_.items.size(); ++i) {
        const int c = g::sheetColumnOfItem(int(i));
        const ItemColumn& it = sheet_.items[i];
        gr->setTextMatrix(0, c, it.categoryCode + QLatin1Char(' ') + it.categoryName);
        gr->setTextMatrix(1, c, it.code + QStringLiteral(" \n") + it.name);
        const QFontMetrics fm(gr->font());
        const int textTwips =
            15 * std::max({fm.horizontalAdvance(it.name), fm.horizontalAdvance(it.code + QLatin1Char(' ')),
                           fm.horizontalAdvance(it.categoryCode + QLatin1Char(' ') + it.categoryName)});
        // Text is measured in pixels and widths are set in twips, 15 to the pixel. A longest
        // heading of 60 pixels gives 900 + 240 = 1140 twips; one of 20 pixels would give 540 and
        // is raised to 600.
        gr->setColWidth(c, std::max(600, textTwips + 240));
    }
    for (int c = 0; c < gr->cols(); ++c)
        gr->setFixedAlignment(c, flexAlignCenterCenter);
    // The last two columns carry no visible content and get no width. The arrow keys in
    // eventFilter leave out the same two, so a change to their number has to be made in both
    // places.
    gr->setColWidth(gr->cols() - 2, 0);
    gr->setColWidth(gr->cols() - 1, 0);
    // The second heading row holds two lines: the item's code and its name.
    gr->setRowHeight(1, std::max(560, pxToTwips(2 * QFontMetrics(gr->font()).lineSpacing()) + 250));
    gr->setMergeCells(FlexMerge::FixedOnly);
    gr->setMergeRow(0, true);
    for (int c : {0, 1, 2, 3, 4, 9})
        gr->setMergeCol(c, true);
    sheetRows_->reload();
    gr->setSourceModel(sheetRows_);
    const QFontMetrics fm(gr->font());
    // Starting values are the smallest widths. The widest text in any row can raise them, up to
    // the limits set after the loop, so that one long department name does not push the items out
    // of view.
    int deptTwips = 900, postTwips = 1400, nameTwips = 900;
    for (int r = 0; r < sheet_.rowCount(); ++r) {
        gr->setRowHeight(g::sheetRowOf(r), 560);
        const SheetRow& row = sheet_.rows[size_t(r)];
        deptTwips = std::max(deptTwips,
                             15 * fm.horizontalAdvance(row.deptCode + QLatin1Char(' ') + row.deptName) + 240);
        postTwips = std::max(
            postTwips,
            15 * std::max(fm.horizontalAdvance(row.postName), fm.horizontalAdvance(row.postCode)) + 240);
        nameTwips = std::max(nameTwips, 15 * fm.horizontalAdvance(row.name) + 240);
    }
    gr->setColWidth(1, std::min(deptTwips, 3600));
    gr->setColWidth(2, std::min(postTwips, 3600));
    gr->setColWidth(4, std::min(nameTwips, 2400));
    gr->setRedraw(true);
}

// Recomputes the totals of the given sheet rows in sheet_ and then tells the row model about each.
// The order matters, because the grid reads the values from the model when it is told of the
// change. The rows are indices into sheet_.rows, not grid rows.
void frm考勤表::refreshRows(const std::vector<int>& rows)
{
    refreshRowsTotals(Db::shared(), sheet_, rows);
    for (int r : rows)
        sheetRows_->rowChanged(r);
}

void frm考勤表::refreshAllRows()
{
    std::vector<int> rows(size_t(sheet_.rowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    refreshRows(rows);
}

void frm考勤表::MSFlexGrid1_Click()
{
    const int r = MSFlexGrid1->row();
    // Heading rows have no employee behind them. For the others the grid row is translated to the
    // model's row before it is highlighted.
    if (r < g::kSheetHeadingRows)
        return;
    sheetRows_->highlight(MSFlexGrid1->sourceRow(r), palette().color(QPalette::Highlight),
                          palette().color(QPalette::HighlightedText));
}

void frm考勤表::Command4_Click()
{
    if (CurrentGroupId == 0)
        return;
    const QDate month = parseDate(Text6->text().left(7) + QStringLiteral("-01"));
    // The month is settled first, and only a true answer leads to a new sheet. With No to
    // replacing, the existing sheet is opened instead, because openOnNo is true here.
    if (settleMonth(checkMonthForNewSheet(Db::shared(), CurrentGroupId, monthKey(month)), true))
        buildNewSheet();
}

void frm考勤表::openSheetNode(qint64 sheetId)
{
    const QString key = QString::number(sheetId) + QStringLiteral("B");
    if (!TreeView1->node(key))
        考勤表列表(); // saved by another clerk since the tree was read
    TreeView1->selectKey(key);
    TreeView1_NodeClick(key);
}

// Clears the way for a sheet of the month and returns true only if no other stands in it. A
// blocking sheet can merely be opened. A replaceable one is deleted after a Yes; a No, or a
// refused deletion, returns false. openOnNo is false when saving, so that answering No leaves the
// unsaved sheet in the window.
bool frm考勤表::settleMonth(const attendance::MonthCheck& check, bool openOnNo)
{
    if (check.blocking) {
        if (Messages::ask(monthQuestion(check)))
            openSheetNode(check.blocking->id);
        return false;
    }
    if (!check.replaceable)
        return true;
    if (!Messages::ask(kReplaceQuestion)) {
        if (openOnNo)
            openSheetNode(check.replaceable->id);
        return false;
    }
    if (QString r = deleteSheet(Db::shared(), check.replaceable->id); !r.isEmpty()) {
        Messages::info(r);
        考勤表列表();
        return false;
    }
    考勤表列表();
    return true;
}

// Builds the month's sheet in memory without saving it; saveCommand stores it later. Missing
// holidays are only reported, and the sheet is shown all the same. resetWindow comes first so that
// the grids no longer show the old model when sheet_ is replaced.
void frm考勤表::buildNewSheet()
{
    resetWindow();
    WaitCursor wait;
    const QDate month = parseDate(Text6->text().left(7) + QStringLiteral("-01"));
    BuildResult b = buildSheet(Db::shared(), {CurrentGroupId, month, CutOffDay, tolerances_.mealBreakHours});
    if (!b.holidaysMissing.isEmpty())
        Messages::info(b.holidaysMissing);
    sheet_ = std::move(b.model);
    fillSheetGrid();
    applySheetState();
}

void frm考勤表::Command13_Click()
{
    if (CurrentGroupId == 0)
        return;
    // This command tells a failure by number and description, under the program's title.
    guard(this,
          {.title = Messages::programTitle(), .text = QStringLiteral("{number} {description}"), .icon = MsgIcon::None},
          [&] {
              // The period of the month chosen, computed before the import.
              const QDate month = parseDate(Text6->text().left(7) + QStringLiteral("-01"));
              importTypedItems(Db::shared(), CurrentGroupId,
                               newSheetPeriodOf(Db::shared(), CurrentGroupId, month, CutOffDay));
              Command4_Click();
          });
}

void frm考勤表::Command11_Click()
{
    saveCommand();
}

// Saves the sheet after a question and returns true only when it was written. Command10_Click
// depends on that result: any No or refusal must end the submission too.
bool frm考勤表::saveCommand()
{
    if (!Messages::ask(QStringLiteral("是否要保存%1月的考勤表？").arg(sheet_.period.monthKey()), {},
                       MsgIcon::Information))
        return false;
    // Has to precede the hiding of the day panel, since cancelBatch opens that panel again while a
    // cell is current.
    cancelBatch();
    // The day panel closes, as by its close button: nothing reopens it until a cell is chosen.
    Picture5->hide();
    Picture3->hide();
    curRow_ = curDay_ = -1;
    // Noted before the save, because a new sheet has its id only afterwards. The answer decides
    // whether a node is added to the tree or the existing one is kept.
    const bool isNew = sheet_.sheetId == 0;
    SaveResult r = saveSheet(Db::shared(), sheet_, {login().OperatorDeptCode, login().OperatorName}, stamp_);
    if (r.month) {
        // Another clerk saved the month's sheet since this one was built: the same questions as
        // the new-sheet command, and the save goes ahead only when that sheet was replaced.
        if (!settleMonth(*r.month, false))
            return false;
        r = saveSheet(Db::shared(), sheet_, {login().OperatorDeptCode, login().OperatorName}, stamp_);
    }
    if (!r.refusal.isEmpty()) {
        Messages::info(r.refusal);
        // Only these two refusals mean that the window holds an outdated sheet. A changed row can
        // be cured by reading the sheet again, which drops the edits made here; for a deleted row
        // the window is emptied and the tree listed anew. Either way this save counts as failed.
        if ((r.refusal == kRowChangedByOtherUser || r.refusal == kRowDeletedByOtherUser) &&
            Messages::ask(kReloadQuestion)) {
            if (r.refusal == kRowDeletedByOtherUser) {
                resetWindow();
                考勤表列表();
            } else {
                openSheet(sheet_.sheetId);
            }
        }
        return false;
    }
    stamp_ = r.stamp;
    fillSheetGrid();
    if (isNew) {
        const QString key = QString::number(sheet_.sheetId) + QStringLiteral("B");
        TreeView1->addNode(sheet_.period.monthKey() + QStringLiteral("K"), key,
                           sheet_.sheetNumber + QLatin1Char(' ') + sheet_.state);
        TreeView1->selectKey(key);
        Messages::info(QStringLiteral("保存成功！"));
    } else {
        Messages::info(QStringLiteral("修改成功！"));
    }
    applySheetState();
    return true;
}

void frm考勤表::showTrail()
{
    trailRows_->reset(approvalTrail(Db::shared(), sheet_.sheetNumber));
}

// Serves two purposes, like the caption set in applySheetState: a stored locked sheet shows its
// approval trail, any other goes through submission. Submission runs in a fixed order: question,
// check for an earlier submission, day check, save, submit. Each step may end it, and nothing is
// submitted unless the sheet was saved just before.
void frm考勤表::Command10_Click()
{
    if (sheet_.sheetId != 0 && !sheet_.editable()) {
        showTrail();
        Picture7->show();
        Picture7->raise();
        return;
    }
    if (!Messages::ask(QStringLiteral("确认要考勤表提交审批吗？"), QStringLiteral("提交审批"),
                       MsgIcon::Information))
        return;
    // Submitted meanwhile (here or by another clerk): nothing is written.
    if (sheet_.sheetId != 0 && isSubmitted(Db::shared(), sheet_.sheetId))
        return Messages::info(kAlreadySubmitted);
    // The filter is cleared and the days are loaded from the database, so that the check below
    // sees their present state and the clerk has all days in view when some are still to be
    // processed.
    Check2->setChecked(false);
    showProcessingView();
    if (hasUnprocessedAbnormalDays(sheet_))
        return Messages::info(kUnprocessedDays);
    if (!saveCommand())
        return; // answered No, or refused: nothing is submitted
    const QString refusal =
        submitSheet(Db::shared(), sheet_.sheetId,
                    {CurrentGroupId, DeptHeadApprovesFirst, login().OperatorDeptCode, sheet_.period},
                    QDateTime::currentDateTime());
    if (!refusal.isEmpty())
        return Messages::info(refusal);
    sheet_.state = kStateInApproval;
    // Submitting changed the stored sheet, so the old stamp no longer describes it. The new one
    // and the new state keep the window in step without reading the whole sheet again.
    stamp_ = stampSheet(Db::shared(), sheet_.sheetId);
    if (auto* n = TreeView1->node(QString::number(sheet_.sheetId) + QStringLiteral("B")))
        n->setText(0, sheet_.sheetNumber + QLatin1Char(' ') + kStateInApproval);
    showTrail();
    Messages::show(kSubmitted, MsgButtons::Ok, MsgIcon::Information, QStringLiteral("提示"));
    applySheetState();
}

void frm考勤表::Command19_Click()
{
    if (sheet_.rows.empty())
        return Messages::info(kNothingToExport);
    // The sheet's own month is used when it has one; otherwise the month in the window's text.
    // March 2024 gives "2024年03月" as the beginning of the title.
    const QString m =
        sheet_.period.month.isValid()
            ? sheet_.period.month.toString(QStringLiteral("yyyy年MM月"))
            : parseDate(Text6->text().left(7) + QStringLiteral("-01")).toString(QStringLiteral("yyyy年MM月"));
    output::ExportGridToExcel(MSFlexGrid1, m + QStringLiteral("考勤汇总表"), m + QStringLiteral("考勤汇总表"),
                      QStringLiteral("考勤年月：") + m);
}

// ---------------------------------------------------------------- match view

void frm考勤表::Command2_Click()
{
    showProcessingView();
}

// Loads the day results and builds the lower grid with one column per day of the period. It also
// serves as a refresh after matching, before submission and after a reload, so it first closes the
// panels and gives up the current cell. A batch in progress is dropped with them.
void frm考勤表::showProcessingView()
{
    WaitCursor wait;
    closeSidePanels();
    Picture5->hide();
    Picture17->hide();
    Picture3->hide();
    curRow_ = curDay_ = -1;
    cancelBatch();
    loadDayResults(Db::shared(), sheet_);
    refreshAllRows();
    FlexGrid* m = MSFlexGrid2;
    m->setRedraw(false);
    m->setSourceModel(nullptr);
    const int days = sheet_.period.days();
    // The column for the day after the last one equals the number of columns needed: days run from
    // 0 to days - 1.
    m->setCols(g::matchColumnOfDay(days));
    for (int d = 0; d < days; ++d) {
        const int c = g::matchColumnOfDay(d);
        m->setTextMatrix(0, c, sheet_.period.day(d).toString(QStringLiteral("dd")));
        m->setColWidth(c, 450);
        m->setColAlignment(c, flexAlignCenterCenter);
        m->setFixedAlignment(c, flexAlignCenterCenter);
    }
    matchDays_->showMatchOnly(Check2->isChecked());
    matchDays_->reload();
    m->setSourceModel(matchDays_);
    m->setColWidth(1, 0);
    m->setColWidth(2, 0);
    m->setRedraw(true);
    // Set before applySheetState, which enables the matching button only in this view, and before
    // layoutWindow, which makes room for the second grid only then.
    matchView_ = true;
    Picture10->show();
    Picture2->show();
    m->show();
    applySheetState();
    layoutWindow();
}

void frm考勤表::Check2_Click()
{
    matchDays_->showMatchOnly(Check2->isChecked());
}

void frm考勤表::Command3_Click()
{
    Picture17->show();
    Picture17->raise();
}

void frm考勤表::runMatchingCommand()
{
    // The default touches unmatched days only and needs no question. The two wider scopes may
    // overwrite times specified by hand, which is why each asks first and a No leaves the option
    // panel open.
    MatchScope scope = MatchScope::Unmatched;
    if (Option3[0]->isChecked()) {
        if (!Messages::ask(QStringLiteral(
                "选择全部匹配处理，可能会导致已经指定过实际上下班时间记录被覆盖\r\n\r\n是否要继续？")))
            return;
        scope = MatchScope::All;
    } else if (Option3[2]->isChecked()) {
        if (!Messages::ask(QStringLiteral("选择不处理已匹配的记录处理，可能会导致已经指定过实际上下班时间记录"
                                          "被覆盖\r\n\r\n是否要继续？")))
            return;
        scope = MatchScope::Unprocessed;
    }
    Picture17->hide();
    if (!sheet_.editable())
        return Messages::info(kResultsLocked);
    QString refusal;
    {
        // The inner block ends the wait cursor before any message is shown. The view is then
        // rebuilt whether or not there was a refusal, so that it shows what the database holds.
        WaitCursor wait;
        runMatching(Db::shared(), sheet_, scope, tolerances_.punch, QDate::currentDate(), &refusal);
    }
    if (!refusal.isEmpty())
        Messages::info(refusal);
    showProcessingView();
}

// ---------------------------------------------------------------- day panel

void frm考勤表::closeSidePanels()
{
    for (QWidget* p :
         {static_cast<QWidget*>(Picture4), static_cast<QWidget*>(Picture12), static_cast<QWidget*>(Picture14),
          static_cast<QWidget*>(Picture15), static_cast<QWidget*>(Picture16)})
        p->hide();
    // Command1_Click disables this button while a voucher, offset or leave panel is open, so
    // closing those panels has to enable it again.
    Command7->setEnabled(true);
}

// Needs a current cell: with curRow_ at -1 the cast to size_t would turn the index into a huge
// number. Callers test cellOpen() first.
QString frm考勤表::dayKeyText() const
{
    return sheet_.rows[size_t(curRow_)].days[size_t(curDay_)].dayText;
}

// Does one of two things with a cell: in batch mode it marks the day, otherwise it opens the day's
// panel. Clicks on headings or beside the days give indices out of range and are ignored.
void frm考勤表::MSFlexGrid2_Click(int gridRow, int gridCol)
{
    const int row = g::rowOfMatchRow(gridRow);
    const int day = g::dayOfMatchColumn(gridCol);
    if (row < 0 || row >= sheet_.rowCount() || day < 0 || day >= sheet_.period.days())
        return;
    if (Check1->isChecked()) {
        // A cell may be marked again; a start cell without a colour of its own matches nothing.
        const CellRef start{curRow_, curDay_}, cell{row, day};
        const bool same = paintOf(curDay()) != DayPaint::None &&
                          (cell == start || mayJoinBatch(sheet_, start, cell, QDate::currentDate()));
        if (!same)
            return Messages::plain(QStringLiteral("只能选择考勤匹配情况一致的格子"));
        // batch_ and Picture9 grow together, and the entry batch_[i - 1] belongs to Picture9[i],
        // since marker 0 is the start cell. With three days marked the newest is marker 3, so
        // placing from batch_.size() touches only that one.
        batch_.push_back(cell);
        addMarker();
        placeMarkers(batch_.size());
        return;
    }
    openDayPanel(row, day);
}

// Makes a day current and fills its panel from the model and the database. It begins by closing
// whatever belonged to the previous day, and is also used to refresh the panel after times were
// specified.
void frm考勤表::openDayPanel(int row, int day)
{
    closeSidePanels();
    Picture5->hide();
    Picture3->hide();
    Picture6->hide();
    Picture17->hide();
    Text3->clear();
    Text4->clear();
    Combo1->setCurrentIndex(-1);
    Command1->setEnabled(false);
    // A day after today has nothing to process. The panel remains closed and no cell is current,
    // so the day commands do nothing until another cell is chosen.
    if (sheet_.rows[size_t(row)].days[size_t(day)].dayText > todayKey()) {
        curRow_ = curDay_ = -1;
        return;
    }
    curRow_ = row;
    curDay_ = day;
    const attendance::DayRecord& d = curDay();
    const SheetRow& r = curSheetRow();
    const QColor colour = colourOf(paintOf(d, Check2->isChecked()));
    QPalette pal = Label1_10->palette();
    pal.setColor(QPalette::Window, colour.isValid() ? colour : QColor(255, 255, 0));
    Label1_10->setPalette(pal);
    Label1_10->setText(QStringLiteral("日期 %1 工号 %2  姓名 %3")
                           .arg(dateOfDayKey(d.dayText)
                                    .toString(QStringLiteral("yyyy-MM-dd")),
                                r.staffNo, r.name));
    Label1_14->setText(!d.overtimeHours.isZero()
                           ? QStringLiteral("加班 %1 小时").arg(d.overtimeHours.toString(2))
                           : QString());
    if (!d.scheduledOn.isEmpty() || !d.scheduledOff.isEmpty()) {
        Label2->setText(QStringLiteral("上班时间：") +
                        (d.scheduledOn.isEmpty() ? QStringLiteral("未设置上班时间") : d.scheduledOn));
        Label3->setText(QStringLiteral("下班时间：") +
                        (d.scheduledOff.isEmpty() ? QStringLiteral("未设置下班时间") : d.scheduledOff));
    } else {
        Label2->setText(QStringLiteral("休息"));
        Label3->clear();
    }
    Text7->setPlainText(d.matchText);
    // The match text is the sign that a day went through matching. That keeps two cases apart: a
    // matched day without a punch shows 无, an unmatched one 尚未匹配.
    const bool matched = !d.matchText.isEmpty();
    Label1_38->setText(matched ? shownTime(d.actualOn) : QStringLiteral("尚未匹配"));
    Label1_39->setText(matched ? shownTime(d.actualOff) : QStringLiteral("尚未匹配"));
    const bool editable = sheet_.editable();
    for (QWidget* w : {static_cast<QWidget*>(Command7), static_cast<QWidget*>(Command14),
                       static_cast<QWidget*>(Command15)})
        w->setVisible(editable);
    Combo1->setEnabled(editable);
    // Comes after the loop that shows the three buttons together, because confirming asks for more
    // than an editable sheet: the day must have been matched as well.
    Command7->setVisible(editable && matched);
    // Punches of the day (both dates of a night shift).
    QList<QDate> dates{dateOfDayKey(d.dayText)};
    // The first eight characters of the scheduled end are its date. A shift of 20240305 ending
    // "20240306 06:00" adds 6 March, and the punches of both dates are listed; an end on the same
    // day adds nothing.
    if (d.scheduledOff.size() >= 8) {
        const QDate off = dateOfDayKey(d.scheduledOff.left(8));
        if (off.isValid() && off != dates.front())
            dates << off;
    }
    const QStringList punches = punchesOnDays(Db::shared(), r.staffNo, dates);
    punchRows_->reset({punches.begin(), punches.end()});
    // Combo1: the built-in items, then the sheet's items.
    Combo1->clear();
    // Positions count here. Combo1_Click treats the entries 0 to 4 as the built-in items and takes
    // entry 5 as the first item of the sheet, so the built-in list must keep its five entries and
    // its order.
    Combo1->addItems(kBuiltInItems);
    for (const ItemColumn& it : sheet_.items)
        Combo1->addItem(it.code + QLatin1Char(' ') + it.name);
    Combo1->setCurrentIndex(-1);
    loadItems();
    drawCurrentFrame();
    // The panel is moved only if the cell can be seen. When it is scrolled out of view there is no
    // rectangle to align to, and the panel opens where it last stood.
    if (const auto cell = dayCellRect({row, day}))
        placeDayPanel(inWindow(*cell));
    Picture5->show();
    Picture5->raise();
    MSFlexGrid1->setRow(g::sheetRowOf(row));
    MSFlexGrid1_Click();
}

void frm考勤表::Image3_Click(int index)
{
    // The arrows sit on the day panel, which batch mode hides.
    if (!cellOpen() || Check1->isChecked())
        return;
    FlexGrid* m = MSFlexGrid2;
    int r = g::matchRowOf(curRow_), c = g::matchColumnOfDay(curDay_);
    const int firstRow = g::matchRowOf(0), firstCol = g::matchColumnOfDay(0);
    // 0 goes to the next day, 1 to the previous day, 2 to the employee above and any other value
    // to the one below. At an edge the target is the same cell, which is then simply opened again.
    switch (index) {
    case 0:
        c = std::min(c + 1, m->cols() - 1);
        break;
    case 1:
        c = std::max(c - 1, firstCol);
        break;
    case 2:
        r = std::max(r - 1, firstRow);
        break;
    default:
        r = std::min(r + 1, m->rows() - 1);
        break;
    }
    m->setRow(r);
    m->setCol(c);
    m->scrollTo(m->flexModel()->index(r, c));
    // The panel stays where it is while the new cell is in view beside it, so that the arrows
    // stay under the pointer; it moves only when it would cover the cell.
    const bool wasOpen = Picture5->isVisible();
    const QPoint kept = Picture5->pos();
    MSFlexGrid2_Click(r, c);
    // The panel stays closed if the new cell is a day after today, and then there is nothing to
    // move back.
    if (wasOpen && Picture5->isVisible()) {
        const auto cell = dayCellRect({g::rowOfMatchRow(r), g::dayOfMatchColumn(c)});
        if (cell && !QRect(kept, Picture5->size()).intersects(inWindow(*cell))) {
            Picture5->move(kept);
            keepInside(Picture5);
        }
    }
}

// Reads the items of the current day into the list and selects the empty line at its end. Combo1
// must be filled beforehand, as each item's display text is looked up there by code; a code that
// is not found leaves the text empty. A day without a result id has no stored items.
void frm考勤表::loadItems()
{
    const auto items =
        curDay().resultId ? loadDayItems(Db::shared(), curDay().resultId) : std::vector<DayItem>{};
    auto entryOf = [this](const QString& code) {
        for (int i = 0; i < Combo1->count(); ++i)
            if (codeOf(Combo1->itemText(i)) == code)
                return Combo1->itemText(i);
        return QString();
    };
    std::vector<ItemLine> lines;
    for (const DayItem& it : items)
        lines.push_back({it, entryOf(it.code)});
    lines.push_back({}); // where a new item is entered
    itemLines_->reset(std::move(lines));
    MSFlexGrid5->setRow(MSFlexGrid5->rows() - 1);
    MSFlexGrid5_Click(MSFlexGrid5->rows() - 1);
}

std::vector<DayItem> frm考勤表::dayItems() const
{
    std::vector<DayItem> out;
    // The empty entry line carries no item and is left out, so an empty result really means that
    // the day has none.
    for (const ItemLine& l : itemLines_->rows())
        if (l.item)
            out.push_back(*l.item);
    return out;
}

const ItemLine* frm考勤表::currentLine() const
{
    return itemLines_->find(MSFlexGrid5->currentSourceRow());
}

// Returns 0 on the empty entry line, which is how the save, voucher, offset and leave requests
// carry a new item as opposed to a stored one.
qint64 frm考勤表::currentItemId() const
{
    const ItemLine* l = currentLine();
    return l && l->item ? l->item->id : 0;
}

// Shows one line of the item list in the entry fields. The fields are emptied first, so that
// nothing of the line shown before remains when the new one is the empty entry line.
void frm考勤表::MSFlexGrid5_Click(int gridRow)
{
    const ItemLine* line = itemLines_->find(MSFlexGrid5->sourceRow(gridRow));
    if (!line)
        return;
    MSFlexGrid5->setRow(gridRow);
    Combo1->setCurrentIndex(-1);
    Command15->setEnabled(false);
    Label1_34->hide();
    Command1->setProperty("ref", QString());
    Text3->setText(line->item ? quantityText(*line->item) : QString());
    Text4->setText(line->item ? line->item->remark : QString());
    if (!line->entry.isEmpty()) {
        // Disabling the combo has to come before Combo1_Click: that method takes a disabled combo
        // with a stored line as the sign that an item is being displayed and skips its question
        // about duplicates.
        Combo1->setEnabled(false);
        Combo1->setCurrentIndex(Combo1->findText(line->entry));
        Combo1_Click(Combo1->currentIndex());
        // Combo1_Click sets the unit that goes with the kind of item; the unit stored with this
        // very item replaces it here.
        Label6_1->setText(line->item ? line->item->unit : QString());
    } else {
        Combo1->setEnabled(sheet_.editable());
        Command1->setEnabled(false);
    }
    if (line->item)
        Command15->setEnabled(true);
}

// Adapts the entry fields to the chosen kind of item: unit, default quantity, status text and the
// caption of Command1. It runs both when a new item is picked and when MSFlexGrid5_Click displays
// a stored one.
void frm考勤表::Combo1_Click(int index)
{
    if (index < 0)
        return;
    const ItemLine* line = currentLine();
    const DayItem* stored = line && line->item ? &*line->item : nullptr;
    // For a new choice, an item already in the list is not entered twice: Yes jumps to its line,
    // No clears the choice. The jump comes back into this method with the combo disabled and the
    // stored line current, so the search is skipped and there is no endless loop.
    if (!(stored && !Combo1->isEnabled())) { // not showing a stored item
        const auto& lines = itemLines_->rows();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].item && lines[i].entry == Combo1->itemText(index)) {
                if (Messages::ask(Combo1->itemText(index) +
                                  QStringLiteral(" 这个项目已经在列表之中\r\n\r\n是否要查看考勤情况？")))
                    MSFlexGrid5_Click(MSFlexGrid5->gridRow(int(i)));
                else
                    Combo1->setCurrentIndex(-1);
                return;
            }
    }
    Command14->setEnabled(true);
    QString unit;
    // Entries 1 to 3 cannot be saved with Command14. They go through the panels that Command1
    // opens, where the voucher or the booking is written along with the item.
    switch (index) {
    case 0:
        break;
    case 1:
    case 2:
        unit = QStringLiteral("小时");
        Command14->setEnabled(false);
        break;
    case 3:
        unit = QStringLiteral("天");
        Command14->setEnabled(false);
        break;
    case 4:
        unit = QStringLiteral("次数");
        break;
    default:
        // Employees counted by hours have hours as the unit whatever the item says. For the others
        // the item's own unit applies; entry 7, for example, is items[2].
        unit = curSheetRow().byHours ? QStringLiteral("小时") : sheet_.items[size_t(index - 5)].unit;
    }
    Label6_1->setText(unit);
    Text3->setReadOnly(false);
    Label1_34->show();
    const QString qty = stored ? quantityText(*stored) : QString();
    // A stored quantity comes first. A new item counted in times starts at 1 and others at 0,
    // while public leave is raised from 0 to 1 day in the switch below.
    Text3->setText(!qty.isEmpty()                   ? qty
                   : unit == QStringLiteral("次数") ? QStringLiteral("1")
                                                    : QStringLiteral("0"));
    const bool issued = stored && stored->voucherIssued;
    const QString ref = stored ? stored->reference() : QString();
    // Command1_Click reads this property to know the vouchers or the booking behind the item, and
    // chooses its action by the button's caption. The captions set below therefore control
    // behaviour: a change of wording must be made in both methods.
    Command1->setProperty("ref", ref);
    Command1->setEnabled(index >= 1 && index <= 3);
    switch (index) {
    case 0:
        Text3->setReadOnly(true);
        Label1_34->hide();
        break;
    case 1:
        Command1->setText(issued ? QStringLiteral("查看调休单") : QStringLiteral("签发调休单"));
        Label1_34->setText(issued ? QStringLiteral("调休单已签发") : QStringLiteral("调休单未签发"));
        break;
    case 2:
        Command1->setText(!ref.isEmpty() ? QStringLiteral("核销的调休单") : QStringLiteral("选择调休单"));
        Label1_34->setText(!ref.isEmpty() ? QStringLiteral("已核销调休单")
                                          : QStringLiteral("请选择已签发的调休单"));
        break;
    case 3:
        if (qty.isEmpty())
            Text3->setText(QStringLiteral("1"));
        Command1->setText(!ref.isEmpty() ? QStringLiteral("查看公休处理") : QStringLiteral("公休处理"));
        Label1_34->setText(!ref.isEmpty() ? QStringLiteral("已公休处理")
                                          : QStringLiteral("尚未进行公休处理"));
        break;
    case 4:
        Text3->setReadOnly(true);
        Label1_34->hide();
        break;
    default:
        Label1_34->hide();
    }
    Text3->selectAll();
    Text3->setFocus();
}

// Collects the marked days for a request. Outside batch mode the list is empty, so a save or a
// confirmation then concerns the current day alone.
std::vector<BatchDay> frm考勤表::batchDays() const
{
    std::vector<BatchDay> out;
    if (!Check1->isChecked())
        return out;
    for (const CellRef& c : batch_) {
        const SheetRow& r = sheet_.rows[size_t(c.row)];
        const attendance::DayRecord& d = r.days[size_t(c.day)];
        out.push_back({d.resultId, r.staffNo, d.dayText, d.overtimeHours});
    }
    return out;
}

void frm考勤表::refreshDayRow()
{
    // The sheet follows the day items at once, for the panel's employee and the batch days.
    std::vector<int> rows{curRow_};
    for (const CellRef& c : batch_)
        rows.push_back(c.row);
    // std::unique removes only neighbouring repeats, so the rows are sorted first: 4, 2, 4 becomes
    // 2, 4, and each row is recomputed once.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    refreshRows(rows);
    loadItems();
}

// Saves the entered item for the current day and the marked ones. The plain checks on the input
// run first, then the questions that decide what happens to other items; nothing is written before
// all are answered. Code 00, the normal day, does not stand beside other items without the clerk
// being asked.
void frm考勤表::Command14_Click()
{
    if (!cellOpen())
        return;
    SaveItemRequest r;
    r.resultId = curDay().resultId;
    r.entry = Combo1->currentIndex() >= 0 ? Combo1->currentText() : QString();
    r.quantityText = Text3->text();
    r.unit = Label6_1->text();
    r.remark = Text4->text();
    r.matchText = Text7->toPlainText();
    r.sheet = sheetRefOf(sheet_);
    r.batch = batchDays();
    r.voucherPrefix = VoucherNumberPrefix;
    r.issuer = login().OperatorName;
    r.now = QDateTime::currentDateTime();
    r.itemId = currentItemId();
    if (QString refusal = checkDayItem(r); !refusal.isEmpty())
        return Messages::plain(refusal);
    const std::vector<DayItem> items = dayItems();
    // A normal day at the head of the list gives way to the new item. Saving a different item
    // while row 7 holds code 00 asks first and then sends 7 for removal; editing row 7 itself does
    // not ask.
    if (!items.empty() && items.front().code == QLatin1String("00") && r.itemId != items.front().id) {
        if (!Messages::ask(kNormalFirstQuestion, QStringLiteral("提醒"), MsgIcon::Information))
            return;
        r.removeNormalRowId = items.front().id;
    }
    if (codeOf(r.entry) == QLatin1String("00")) {
        const attendance::DayRecord& d = curDay();
        if (needsNightConfirmation({}, d.actualOn, d.actualOff, d.scheduledOn, d.scheduledOff) &&
            !Messages::ask(kNormalNightQuestion))
            return;
        // Rows already due for removal and the row being edited do not count as others. Without
        // this, saving code 00 over an existing 00 would raise a needless question.
        const bool others = std::any_of(items.begin(), items.end(), [&](const DayItem& i) {
            return i.id != r.removeNormalRowId && i.id != r.itemId;
        });
        if (others) {
            if (!Messages::ask(kNormalOthersQuestion))
                return;
            r.replaceOthers = true;
        }
    }
    if (QString refusal = saveDayItem(Db::shared(), r); !refusal.isEmpty())
        return Messages::plain(refusal);
    refreshDayRow();
}

void frm考勤表::Command15_Click()
{
    const ItemLine* line = currentLine();
    if (!line || !line->item)
        return;
    const qint64 id = line->item->id;
    if (!Messages::ask(QStringLiteral("确认要删除") + line->entry + QStringLiteral("?")))
        return;
    // Only the selected item of the open day is removed; marked batch days are not part of this
    // request.
    if (QString r = removeDayItem(Db::shared(), id, sheetRefOf(sheet_)); !r.isEmpty())
        return Messages::plain(r);
    loadItems();
}

// Confirms the current day and the marked ones as processed. A day without items is turned away
// first with its own message. Otherwise the question about night shifts comes next, then all
// reasons for refusal are shown one after the other, and any of them stops the confirmation.
void frm考勤表::Command7_Click()
{
    if (!cellOpen())
        return;
    attendance::DayRecord& d = curDay();
    const std::vector<DayItem> items = dayItems();
    const QStringList refusals = confirmRefusals(items, Text7->toPlainText());
    if (items.empty())
        return Messages::plain(kConfirmNoItems);
    if (needsNightConfirmation(items, d.actualOn, d.actualOff, d.scheduledOn, d.scheduledOff) &&
        !Messages::ask(kNightConfirmQuestion))
        return;
    for (const QString& r : refusals)
        Messages::plain(r);
    if (!refusals.isEmpty())
        return;
    std::vector<qint64> batchIds;
    for (const BatchDay& b : batchDays())
        batchIds.push_back(b.resultId);
    QString refusal;
    const std::vector<qint64> done =
        confirmDays(Db::shared(), sheetRefOf(sheet_), d.resultId, batchIds, &refusal);
    if (!refusal.isEmpty())
        return Messages::plain(refusal);
    for (int r = 0; r < sheet_.rowCount(); ++r)
        for (int k = 0; k < sheet_.period.days(); ++k) {
            DayRecord& day = sheet_.rows[size_t(r)].days[size_t(k)];
            // Only the days reported as done are marked, so the grid follows the database instead
            // of the request. Days without a stored result have id 0 and are passed over.
            if (day.resultId != 0 && std::find(done.begin(), done.end(), day.resultId) != done.end()) {
                day.processed = true;
                matchDays_->dayChanged(r, k);
            }
        }
    MSFlexGrid2->setEnabled(true);
}

void frm考勤表::centreOverDayPanel(QWidget* panel)
{
    // Half the difference in size goes on each side: a panel 300 wide over one of 800 starts 250
    // further right. A larger panel gets a negative offset, which keepInside corrects at the
    // window's edge.
    panel->move(Picture5->x() + (Picture5->width() - panel->width()) / 2,
                Picture5->y() + (Picture5->height() - panel->height()) / 2);
    keepInside(panel);
    panel->show();
    panel->raise();
}

// Opens the panel that goes with the chosen item, picked by the caption Combo1_Click gave the
// button. Nothing is written here; Command8, the offset command and Command20 do that from their
// panels. Confirming the day is disabled while such a panel is open.
void frm考勤表::Command1_Click()
{
    if (!cellOpen())
        return;
    const QString caption = Command1->text();
    const QString ref = Command1->property("ref").toString();
    const SheetRow& r = curSheetRow();
    if (caption == QStringLiteral("签发调休单")) {
        const std::vector<DayItem> items = dayItems();
        const bool offsetItem = std::any_of(items.begin(), items.end(),
                                            [](const DayItem& i) { return i.code == QLatin1String("DD"); });
        const auto qty = parseQuantity(Text3->text());
        if (!qty)
            return Messages::plain(kBadQuantity);
        if (QString refusal = voucherIssueRefusal(Text7->toPlainText(), offsetItem, *qty); !refusal.isEmpty())
            return Messages::plain(refusal);
        // This placeholder is also a signal: Command8_Click issues a new voucher when it finds
        // exactly this text and otherwise changes the voucher whose number stands here.
        Label8_2->setText(QStringLiteral("<自动生成编号>"));
        Label8_4->setText(r.staffNo);
        Label8_6->setText(r.name);
        Label8_8->setText(dateOfDayKey(dayKeyText())
                              .toString(QStringLiteral("yyyy-MM-dd")));
        Text5->setText(plainNumber(*qty));
        Label8_12->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        Label8_14->setText(login().OperatorName);
        Command8->setText(QStringLiteral("签发确定"));
        Command8->setEnabled(true);
        Command7->setEnabled(false);
        centreOverDayPanel(Picture4);
    } else if (caption == QStringLiteral("查看调休单")) {
        // If the voucher cannot be read, only its number and the employee's name are shown and the
        // change button stays disabled.
        const auto v = readVoucher(Db::shared(), ref);
        Label8_2->setText(v ? v->number : ref);
        Label8_4->setText(v ? v->staffNo : QString());
        Label8_6->setText(r.name);
        Label8_8->setText(v ? v->dayText : QString());
        Text5->setText(v ? plainNumber(v->hours) : QString());
        Text2->setPlainText(v ? v->reason : QString());
        Label8_12->setText(v ? v->issued.toString(QStringLiteral("yyyy-MM-dd")) : QString());
        Label8_14->setText(v ? v->issuer : QString());
        Command8->setText(QStringLiteral("修改确定"));
        Command8->setEnabled(sheet_.editable() && v.has_value());
        Command7->setEnabled(false);
        centreOverDayPanel(Picture4);
    } else if (caption == QStringLiteral("选择调休单") || caption == QStringLiteral("核销的调休单")) {
        const auto qty = parseQuantity(Text3->text());
        // A first choice of vouchers needs hours to offset, so an unreadable or zero quantity is
        // refused. Looking at vouchers already offset needs none.
        if (caption == QStringLiteral("选择调休单") && (!qty || qty->isZero()))
            return Messages::plain(kEnterQuantity);
        // The reference is a list of numbers separated by commas. Those numbers are ticked in
        // advance and kept in offsetListed_, so that offsetCommand can pass on the earlier choice
        // along with the new one.
        offsetListed_ = ref.split(QLatin1Char(','), Qt::SkipEmptyParts);
        std::vector<OffsetTick> lines;
        for (const Voucher& v : vouchersForOffset(Db::shared(), r.staffNo, offsetListed_))
            lines.push_back({v, offsetListed_.contains(v.number)});
        offsetLines_->reset(std::move(lines));
        showTickedHours();
        Command7->setEnabled(false);
        centreOverDayPanel(Picture12);
    } else if (caption == QStringLiteral("公休处理") || caption == QStringLiteral("查看公休处理")) {
        const bool processing = caption == QStringLiteral("公休处理");
        const int year = sheet_.period.month.year();
        const LeaveSummary s = publicLeaveOf(Db::shared(), year, r.staffNo);
        std::vector<LeaveLine> lines;
        for (const LeaveBooking& b : s.bookings)
            lines.push_back({b.day, b.days.toString(1), b.id, true});
        Label1_45->setText(QStringLiteral("年度公休天数：%1 天").arg(plainNumber(s.allowance)));
        Label1_46->setText(QStringLiteral("已休假天数：%1 天").arg(s.used.toString(1)));
        Label1_47->setText(QStringLiteral("剩余天数：%1 天").arg(s.remaining().toString(1)));
        Command20->hide();
        if (processing) {
            if (QString refusal = bookingRefusal(s); !refusal.isEmpty()) {
                Messages::plain(refusal);
            } else {
                // The line for the new booking has no id and is not marked as booked, and it
                // stands last. Command20_Click recognises it by exactly that. When booking is
                // refused no such line is added, and the earlier bookings are still listed.
                lines.push_back({dateOfDayKey(dayKeyText()), Text3->text()});
                Command20->show();
            }
        }
        leaveLines_->reset(std::move(lines));
        Command7->setEnabled(false);
        centreOverDayPanel(Picture14);
    }
}

void frm考勤表::Command8_Click()
{
    if (!cellOpen())
        return;
    // Disabled at once so that a second click cannot issue another voucher. A refused issue
    // enables the button again for a new try.
    Command8->setEnabled(false);
    if (Label8_2->text() == QStringLiteral("<自动生成编号>")) {
        IssueForDay r;
        r.resultId = curDay().resultId;
        r.itemId = currentItemId();
        r.remark = Text4->text();
        r.sheet = sheetRefOf(sheet_);
        // The values are assigned by position: employee, day, hours, reason, issuer, number prefix
        // and time of issue. A change to the order of the fields must be followed here.
        r.voucher = {curSheetRow().staffNo,       dayKeyText(),         leadingDecimal(Text5->text()),
                     Text2->toPlainText(),        login().OperatorName, VoucherNumberPrefix,
                     QDateTime::currentDateTime()};
        const IssueResult res = issueVoucherForDay(Db::shared(), r);
        if (!res.refusal.isEmpty()) {
            Command8->setEnabled(true);
            return Messages::plain(res.refusal);
        }
        Label8_2->setText(res.number);
        Command8->setText(QStringLiteral("修改确定"));
        refreshDayRow();
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    if (QString r = changeVoucherReason(Db::shared(), sheetRefOf(sheet_), Label8_2->text(),
                                        Text2->toPlainText(), login().OperatorName, now);
        !r.isEmpty())
        return Messages::plain(r);
    Label8_12->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
    Label8_14->setText(login().OperatorName);
}

void frm考勤表::showTickedHours()
{
    Label1_19->setText(QString::number(tickedHours(offsetLines_->rows()).toDouble(), 'f', 2));
}

void frm考勤表::MSFlexGrid7_Click(int gridRow)
{
    const int r = MSFlexGrid7->sourceRow(gridRow);
    if (!offsetLines_->find(r))
        return;
    offsetLines_->change(r, [](OffsetTick& l) { l.ticked = !l.ticked; });
    showTickedHours();
}

void frm考勤表::offsetCommand()
{
    QStringList chosen;
    for (const OffsetTick& l : offsetLines_->rows())
        if (l.ticked)
            chosen << l.voucher.number;
    const Decimal hours = leadingDecimal(Text3->text());
    if (chosen.isEmpty()) {
        if (!Messages::ask(QStringLiteral("您没有选择任何抵充调休单，请核对\r\n是否要继续?")))
            return;
        Picture12->hide();
        Command7->setEnabled(true);
        return;
    }
    if (hours > tickedHours(offsetLines_->rows()) &&
        !Messages::ask(
            QStringLiteral("您所选择的抵充调休单的加班时数合计小于实际调休时间，请核对\r\n是否要继续?")))
        return;
    OffsetRequest r;
    r.resultId = curDay().resultId;
    r.itemId = currentItemId();
    r.staffNo = curSheetRow().staffNo;
    r.dayText = dayKeyText();
    r.hours = hours;
    r.remark = Text4->text();
    r.chosen = chosen;
    // The vouchers listed when the panel was opened go along with the ones chosen now, so that the
    // request carries both the old and the new state.
    r.previouslyListed = offsetListed_;
    r.sheet = sheetRefOf(sheet_);
    if (QString refusal = offsetDay(Db::shared(), r); !refusal.isEmpty())
        return Messages::plain(refusal);
    Picture12->hide();
    Command7->setEnabled(true);
    refreshDayRow();
}

void frm考勤表::Command20_Click()
{
    // The line of the day to book, after the days booked before.
    const auto& lines = leaveLines_->rows();
    // If the last line is already booked, Command1_Click found no booking possible and there is
    // nothing to write.
    if (lines.empty() || lines.back().booked)
        return;
    BookLeave b;
    b.year = sheet_.period.month.year();
    b.staffNo = curSheetRow().staffNo;
    b.day = dateOfDayKey(dayKeyText());
    b.daysText = lines.back().days;
    b.resultId = curDay().resultId;
    b.itemId = currentItemId();
    b.remark = Text4->text();
    b.sheet = sheetRefOf(sheet_);
    if (QString r = bookPublicLeave(Db::shared(), b); !r.isEmpty())
        return Messages::plain(r);
    Picture14->hide();
    Command7->setEnabled(true);
    refreshDayRow();
}

// ---------------------------------------------------------------- specified times

void frm考勤表::MSFlexGrid4_Click(int gridRow)
{
    const QString* punch = punchRows_->find(MSFlexGrid4->sourceRow(gridRow));
    if (!punch)
        return;
    clickedPunch_ = *punch;
    // A radio button in an exclusive group cannot be unchecked by setChecked(false). Exclusivity
    // is lifted for a moment, so that the panel opens without a choice left over from the previous
    // punch.
    for (auto* o : Option2) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    Combo3->clear();
    Combo3->setEnabled(false);
    Label1_50->setEnabled(false);
    Picture16->show();
    Picture16->raise();
}

void frm考勤表::Option2_Click(int index)
{
    Combo3->clear();
    Combo3->setEnabled(false);
    Label1_50->setEnabled(index == 1);
    // Only the second option, the start of a night shift, needs another time. The shift ends on
    // the following day, so the punches of the day after the clicked one are offered: a punch
    // dated 2024-03-05 lists those of 6 March.
    if (index != 1)
        return;
    const QDate next = parseDate(clickedPunch_.left(10)).addDays(1);
    Combo3->addItems(punchesOnDays(Db::shared(), curSheetRow().staffNo, {next}));
    Combo3->setCurrentIndex(-1);
    Combo3->setEnabled(true);
}

void frm考勤表::specifyTimesCommand()
{
    if (!cellOpen())
        return;
    int choice = -1;
    for (int i = 0; i < 4; ++i)
        if (Option2[size_t(i)]->isChecked())
            choice = i;
    if (choice >= 0) {
        // The order follows the option buttons, whose index picks the entry, so buttons and table
        // must be changed together. If no option is checked, nothing is written and the panel just
        // closes.
        static const TimeChoice kinds[] = {TimeChoice::Off, TimeChoice::NightOn, TimeChoice::NoOn,
                                           TimeChoice::NoOff};
        const QString refusal =
            specifyTimes(Db::shared(), sheet_, curRow_, curDay_, kinds[choice], clickedPunch_,
                         Combo3->currentIndex() >= 0 ? Combo3->currentText() : QString(), tolerances_.punch,
                         QDate::currentDate());
        if (!refusal.isEmpty())
            return Messages::plain(refusal);
        // The row's cells show the days as now evaluated (a night shift's start may fall on
        // another day of the row).
        matchDays_->rowChanged(curRow_);
    }
    Picture16->hide();
    openDayPanel(curRow_, curDay_);
}

// ---------------------------------------------------------------- attachments

void frm考勤表::showAttachments()
{
    if (!cellOpen())
        return;
    Label7_7->setEnabled(false);
    attachmentRows_->reset(curDay().resultId ? attachmentsOf(Db::shared(), curDay().resultId)
                                             : std::vector<Attachment>{});
    Label1_48->setText(QStringLiteral("共有 %1 件").arg(attachmentRows_->size()));
    Picture15->move(Picture5->x(), Picture5->y() + twipsToPx(990));
    keepInside(Picture15);
    Picture15->show();
    Picture15->raise();
}

void frm考勤表::addAttachmentCommand()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("添加附件"), {},
        QStringLiteral("图片文件 (*.jpg *.bmp *.jpeg);;PDF文件 (*.pdf);;Office文件 (*.doc *.docx *.xls "
                       "*.xlsx);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    if (QString r = addAttachment(Db::shared(), curDay().resultId, path); !r.isEmpty())
        return Messages::plain(r);
    showAttachments();
}

void frm考勤表::deleteAttachmentCommand()
{
    const Attachment* a = attachmentRows_->find(MSFlexGrid9->currentSourceRow());
    if (!a)
        return;
    // The id is copied before the question is asked, so the deletion does not depend on the
    // pointer into the list staying valid while the message box is open.
    const qint64 id = a->id;
    if (!Messages::ask(QStringLiteral("确认要删除 %1 这个附件？").arg(a->name)))
        return;
    if (QString r = deleteAttachment(Db::shared(), id); !r.isEmpty())
        return Messages::plain(r);
    showAttachments();
}

void frm考勤表::MSFlexGrid9_Click(int gridRow, int gridCol)
{
    const Attachment* a = attachmentRows_->find(MSFlexGrid9->sourceRow(gridRow));
    if (!a)
        return;
    Label7_7->setEnabled(true);
    // A click in any column selects the attachment for deletion, but only column 1 opens it. The
    // file is handed to the system's own program for its type; an empty path opens nothing.
    if (gridCol != 1)
        return;
    const QString copy = privateCopyOf(Db::shared(), a->id);
    if (!copy.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(copy));
}

// ---------------------------------------------------------------- automatic processing

void frm考勤表::showSettings()
{
    // Filled from autoSettings_ at each opening, so changes left unsaved in the panel do not come
    // back.
    settingsToPanel();
    // Centred right of the tree, between the top bar and the button bar.
    const int left = TreeView1->isHidden() ? 0 : TreeView1->width();
    const int top = Picture11->height();
    Picture6->move(left + (width() - left - Picture6->width()) / 2,
                   top + (Picture1->y() - top - Picture6->height()) / 2);
    keepInside(Picture6);
    Picture6->show();
    Picture6->raise();
}

void frm考勤表::settingsToPanel()
{
    QStringList entries;
    // Without an open sheet there are no items in the model, so the item list is read from the
    // database and the settings can still be edited.
    for (const ItemColumn& it : sheet_.items.empty() ? readItemColumns(Db::shared()) : sheet_.items)
        entries << it.code + QLatin1Char(' ') + it.name;
    for (AutoGroup& grp : autoGroups_) {
        // Each group holds a pointer to its rule inside the settings, which lets one loop serve
        // all groups here and in settingsFromPanel.
        const AutoRule& r = autoSettings_.*grp.rule;
        for (auto& [choice, o] : grp.options)
            o->setChecked(choice == r.choice);
        if (grp.item) {
            grp.item->clear();
            grp.item->addItem(QString());
            grp.item->addItems(entries);
            // A stored item missing from the current list is added, since otherwise the combo
            // would show nothing and the next save would lose the setting.
            if (!r.item.isEmpty() && grp.item->findText(r.item) < 0)
                grp.item->addItem(r.item);
            grp.item->setCurrentIndex(grp.item->findText(r.item));
        }
    }
    Check3[0]->setChecked(autoSettings_.nightCount);
    Check3[1]->setChecked(autoSettings_.nightItemsCount);
    const QStringList night = autoSettings_.nightItems.split(QLatin1Char(','), Qt::SkipEmptyParts);
    List2->clear();
    // Items chosen earlier but no longer in the list are kept in the same way. With entries A and
    // B and B and C chosen, the list shows A, B ticked and C ticked; the second B is skipped.
    for (const QString& e : entries + night) {
        if (!List2->findItems(e, Qt::MatchExactly).isEmpty())
            continue;
        auto* item = new QListWidgetItem(e, List2);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(night.contains(e) ? Qt::Checked : Qt::Unchecked);
    }
}

AutoProcessingSettings frm考勤表::settingsFromPanel() const
{
    // Starts from the settings in force, so whatever the panel does not show is kept, and so is
    // the choice of a group with no option checked.
    AutoProcessingSettings s = autoSettings_;
    for (const AutoGroup& grp : autoGroups_) {
        AutoRule& r = s.*grp.rule;
        for (const auto& [choice, o] : grp.options)
            if (o->isChecked())
                r.choice = choice;
        if (grp.item)
            r.item = grp.item->currentText();
    }
    s.nightCount = Check3[0]->isChecked();
    s.nightItemsCount = Check3[1]->isChecked();
    QStringList night;
    for (int i = 0; i < List2->count(); ++i)
        if (List2->item(i)->checkState() == Qt::Checked)
            night << List2->item(i)->text();
    s.nightItems = night.join(QLatin1Char(','));
    return s;
}

void frm考勤表::保存自动处理设置()
{
    // The settings take effect in this window at once, even if the file cannot be written. In that
    // case the panel stays open after the message.
    autoSettings_ = settingsFromPanel();
    if (QString r = writeAutoProcessingSettings(autoProcessingSettingsPath(), autoSettings_); !r.isEmpty())
        return Messages::info(r);
    Picture6->hide();
}

// Processes the days of the whole sheet by the settings in force; changes in the panel count only
// after they were saved. The sheet grid and the day grid are refreshed even after a refusal, so
// both follow what sheet_ now holds.
void frm考勤表::全部自动处理()
{
    if (!sheet_.editable())
        return Messages::info(kResultsLocked);
    Check2->setChecked(false);
    QString refusal;
    {
        WaitCursor wait;
        autoProcessDays(Db::shared(), sheet_,
                        {autoSettings_, login().OperatorName, VoucherNumberPrefix,
                         QDateTime::currentDateTime(), QDate::currentDate()},
                        &refusal);
    }
    if (!refusal.isEmpty())
        Messages::info(refusal);
    refreshAllRows();
    Check2_Click();
}

// ---------------------------------------------------------------- cell geometry

std::optional<QRect> frm考勤表::dayCellRect(CellRef cell) const
{
    const FlexGrid* m = MSFlexGrid2;
    if (!m->isVisible() || cell.row < 0 || cell.day < 0)
        return std::nullopt;
    const QRect rect = m->cellRect(g::matchRowOf(cell.row), g::matchColumnOfDay(cell.day));
    if (rect.isEmpty())
        return std::nullopt;
    return rect;
}

QRect frm考勤表::inWindow(const QRect& viewportRect) const
{
    return {MSFlexGrid2->viewport()->mapTo(this, viewportRect.topLeft()), viewportRect.size()};
}

// The rectangle is in viewport coordinates, so the widget has to be a child of that viewport, as
// the markers from addMarker are. Panels of the window itself go through inWindow instead.
bool frm考勤表::placeOverCell(QWidget* w, CellRef cell)
{
    const auto rect = dayCellRect(cell);
    if (!rect) {
        w->hide();
        return false;
    }
    w->setGeometry(*rect);
    w->show();
    w->raise();
    return true;
}

// Places the panel below the cell, or above it if it would run past the bottom. With the bottom at
// 600, a cell from 380 to 399 and a panel 250 high, 400 + 250 is too much and the panel starts at
// 130. keepInside comes last, for windows with room on neither side.
void frm考勤表::placeDayPanel(const QRect& cell)
{
    const int bottom = height() - (StatusBar1->isVisible() ? StatusBar1->height() : 0);
    int top = cell.bottom() + 1;
    if (top + Picture5->height() > bottom)
        top = cell.top() - Picture5->height();
    int left = cell.left();
    if (left + Picture5->width() > width())
        left = cell.left() - Picture5->width();
    Picture5->move(left, top);
    keepInside(Picture5);
}

// The frame over the current cell carries the cell's colour (yellow when it has none) and text.
void frm考勤表::drawCurrentFrame()
{
    if (!cellOpen())
        return Picture3->hide();
    const QColor colour = colourOf(paintOf(curDay(), Check2->isChecked()));
    QPalette pal = Picture3->palette();
    pal.setColor(QPalette::Window, colour.isValid() ? colour : QColor(255, 255, 0));
    Picture3->setPalette(pal);
    Picture3->setText(matchDays_->text(curRow_, curDay_));
    placeOverCell(Picture3, {curRow_, curDay_});
}

void frm考勤表::MSFlexGrid2_Scroll()
{
    if (!MSFlexGrid2->isVisible())
        return; // placed again when the grid is shown
    // The current cell stays current while it is scrolled out of view. Its frame and panel are
    // only hidden, so they return when it is scrolled back. In batch mode the start marker is
    // shown in place of the panel.
    if (cellOpen()) {
        const CellRef cur{curRow_, curDay_};
        if (const auto cell = dayCellRect(cur)) {
            placeDayPanel(inWindow(*cell));
            placeOverCell(Picture3, cur);
            if (Check1->isChecked()) {
                placeOverCell(Picture9[0], cur);
            } else {
                Picture5->show();
                Picture5->raise();
            }
        } else {
            Picture3->hide();
            Picture5->hide();
            Picture9[0]->hide();
        }
    }
    placeMarkers();
}

// ---------------------------------------------------------------- batch

// A marker's tag: the grid row and column of its cell, as "row,column".
static QString cellTag(CellRef cell)
{
    return QStringLiteral("%1,%2").arg(g::matchRowOf(cell.row)).arg(g::matchColumnOfDay(cell.day));
}

// Creates one more marker, hidden until placeMarkers has a cell for it. As a child of the viewport
// it is clipped at the grid's edge, and the event filter is what brings its clicks to
// Picture9_Click. The caller must have added the matching entry to batch_.
void frm考勤表::addMarker()
{
    auto* m = new QLabel(MSFlexGrid2->viewport());
    m->setObjectName(QStringLiteral("Picture9_%1").arg(Picture9.size()));
    m->setAutoFillBackground(true);
    m->setBackgroundRole(QPalette::Window);
    QPalette pal = m->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 255, 150));
    m->setPalette(pal);
    m->setCursor(Qt::PointingHandCursor);
    m->installEventFilter(this);
    m->hide();
    Picture9.push_back(m);
}

void frm考勤表::unloadLastMarker()
{
    QLabel* m = Picture9.back();
    Picture9.pop_back();
    m->hide();
    // The label lives on until the event loop deletes it, while a new marker may take the same
    // number at once. Clearing the name avoids two widgets with one name.
    m->setObjectName({});
    m->deleteLater(); // it may be the marker whose click is being handled
}

void frm考勤表::unloadMarkers()
{
    batch_.clear();
    // Marker 0 belongs to the start cell and is kept for the next batch; other code uses
    // Picture9[0] without checking that it exists.
    while (Picture9.size() > 1)
        unloadLastMarker();
}

void frm考勤表::placeMarkers(size_t from)
{
    // Begins at 1 at the lowest, since marker 0 has no entry in batch_ and i - 1 would wrap
    // around.
    for (size_t i = std::max<size_t>(from, 1); i < Picture9.size(); ++i) {
        const CellRef cell = batch_[i - 1];
        Picture9[i]->setProperty("Tag", cellTag(cell));
        placeOverCell(Picture9[i], cell);
    }
}

// Takes a day out of the batch. The last marker is removed instead of the clicked one, and the
// later markers move up: with days A, B, C and a click on marker 1, marker 3 goes and markers 1
// and 2 now stand on B and C.
void frm考勤表::Picture9_Click(size_t index)
{
    if (index == 0 || index >= Picture9.size())
        return; // the start cell stays
    batch_.erase(batch_.begin() + std::ptrdiff_t(index - 1));
    unloadLastMarker();
    placeMarkers(index);
}

void frm考勤表::Check1_Click(bool on)
{
    if (!on) {
        cancelBatch();
        return;
    }
    if (!cellOpen()) {
        Check1->setChecked(false); // the batch starts from the day whose panel is open
        return;
    }
    // The panel makes way for marking, while curRow_ and curDay_ stay set as the start cell with
    // which further days are compared.
    Picture5->hide();
    for (QPushButton* b : {Command9, Command17, Command18})
        b->show();
    unloadMarkers();
    Picture9[0]->setProperty("Tag", cellTag({curRow_, curDay_}));
    placeOverCell(Picture9[0], {curRow_, curDay_});
}

void frm考勤表::Command9_Click()
{
    if (!cellOpen())
        return;
    // The start cell becomes the top-left cell of the grid, as far as the grid can scroll.
    MSFlexGrid2->setTopRow(g::matchRowOf(curRow_));
    const int col = g::matchColumnOfDay(curDay_);
    int ordinal = 0;
    // The scroll position is given as the number of visible columns left of the day, so hidden
    // columns must not be counted.
    for (int c = 0; c < col; ++c)
        if (!MSFlexGrid2->isColumnHidden(c))
            ++ordinal;
    MSFlexGrid2->horizontalScrollBar()->setValue(ordinal);
    MSFlexGrid2_Scroll();
    // MSFlexGrid2_Scroll does not open the panel in batch mode, so it is opened here, for entering
    // items that apply to all marked days.
    if (dayCellRect({curRow_, curDay_})) {
        Picture5->show();
        Picture5->raise();
    }
}

void frm考勤表::Command18_Click()
{
    if (!cellOpen())
        return;
    unloadMarkers();
    // Every unprocessed day of the start cell's state up to today, row by row and day by day;
    // the start cell itself again when it is unprocessed.
    const CellRef start{curRow_, curDay_};
    std::vector<CellRef> cells = sameStateCells(sheet_, start, QDate::currentDate());
    if (!curDay().processed) {
        // Finds the first cell after the start in reading order, so that the list stays sorted.
        // With the start at row 2, day 5 and cells (1, 3) and (2, 7), it goes between them; with
        // no later cell it goes to the end.
        const auto at = std::find_if(cells.begin(), cells.end(), [&](const CellRef& c) {
            return c.row > start.row || (c.row == start.row && c.day > start.day);
        });
        cells.insert(at, start);
    }
    for (const CellRef& c : cells) {
        batch_.push_back(c);
        addMarker();
    }
    placeMarkers();
}

// Ends batch mode and removes its markers and buttons. If a cell is still current in the
// processing view, its day panel is opened again, so callers that want it closed must clear
// curRow_ and curDay_ beforehand or hide the panel afterwards.
void frm考勤表::cancelBatch()
{
    Check1->setChecked(false);
    for (QPushButton* b : {Command9, Command17, Command18})
        b->hide();
    Picture9[0]->hide();
    unloadMarkers();
    if (!cellOpen() || !matchView_)
        return;
    // The start cell is current again, with its day panel open beside it.
    const int r = g::matchRowOf(curRow_), c = g::matchColumnOfDay(curDay_);
    MSFlexGrid2->setRow(r);
    MSFlexGrid2->setCol(c);
    MSFlexGrid2->scrollTo(MSFlexGrid2->model()->index(r, c));
    if (const auto cell = dayCellRect({curRow_, curDay_}))
        placeDayPanel(inWindow(*cell));
    Picture5->show();
    Picture5->raise();
    placeOverCell(Picture3, {curRow_, curDay_});
}

} // namespace q::attendance
