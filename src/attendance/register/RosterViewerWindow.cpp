/*
 * Shows a department's month of roster and punches as a shaded grid and opens the detail of a day
 * or of a whole month over it. A changed year or month text runs BuildMonthColumns, which lays out
 * the day columns and reads the non-working days before 员工列表 loads the rows; a department click or
 * a sort choice goes straight to 员工列表. The click handlers find the employee through rows_ by grid
 * row, so grid and vector have to be refilled together. onLoad reads the item names and shift
 * times before the first build because the later steps take them from members.
 */
#include "attendance/register/RosterViewerWindow.h"

#include "core/LoginContext.h"
#include "organisation/DepartmentTree.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTreeWidget>

namespace q::attendance {


namespace {

const QColor kDayShift(255, 224, 192);
const QColor kNightShift(192, 192, 192);
const QColor kRest(255, 255, 192);
const QColor kPunchMarker(237, 28, 36);
const QString kMarker = QStringLiteral("●");
// Columns 0 to 5 hold the number, category, post, staff number, name and the 查看 link, so day d
// stands in column d + 5 and day 31 in column 36. The places that write d + 5 or c - 5 depend on
// this value.
constexpr int kFirstDayColumn = 6;
// Both the constructor and layoutBar take the height of the bottom bar from here; the tree and the
// grid end where the bar begins.
constexpr int kBarTwips = 600;

QLabel* swatch(QWidget* parent, const char* name, const QString& caption, const QColor& colour, int left,
               int top)
{
    QLabel* l = kit::label(parent, caption, left, top, 700, name);
    l->setAlignment(Qt::AlignCenter);
    // A label does not fill its background by default, so without this the Window colour set below
    // would not show.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
    l->setFrameShape(QFrame::Box);
    return l;
}

// Pads with a zero, so 7 gives "07". The month list needs this form because rosterDaysInMonth
// gives 0 days for a month text such as "7".
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

frm员工排班及出勤情况::frm员工排班及出勤情况() : MdiChild(ids::frm员工排班及出勤情况)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("员工排班及出勤情况"));
    setFailureTitle(this, Messages::programTitle());
    resizeTwips(this, 15000, 9000);

    label(this, QStringLiteral("部门列表"), 120, 60, 0, "Label1_0");
    TreeView1 = tree(this, "TreeView1", 120, 360, 3200, 7400);
    label(this, QStringLiteral("排班情况"), 3420, 60, 0, "Label1_1");
    MSFlexGrid1 =
        grid(this, "MSFlexGrid1", 3420, 360, 11460, 7400,
             QStringLiteral(
                 "序 |<岗位类别        |<岗位                      |<工号       |<姓名     |^考勤查看"));

    Picture1 = panel(this, "Picture1", 0, 7800, 15000, kBarTwips);
    Option1[0] = option(Picture1, "Option1_0", QStringLiteral("按工号排序"), 120, 150, 1400);
    Option1[1] = option(Picture1, "Option1_1", QStringLiteral("按岗位类别排序"), 1600, 150, 1800);
    Option1[0]->setChecked(true);
    label(Picture1, QStringLiteral("年月"), 3500, 180, 0, "Label3");
    Text1[0] = textBox(Picture1, "Text1_0", 4200, 150, 700, 4);
    Command2[0] = button(Picture1, "Command2_0", QStringLiteral("…"), 4920, 150, 300, kLineTwips);
    Text1[1] = textBox(Picture1, "Text1_1", 5300, 150, 450, 2);
    Command2[1] = button(Picture1, "Command2_1", QStringLiteral("…"), 5770, 150, 300, kLineTwips);
    Label4[0] = swatch(Picture1, "Label4_0", QStringLiteral("白班"), kDayShift, 6250, 150);
    Label4[1] = swatch(Picture1, "Label4_1", QStringLiteral("夜班"), kNightShift, 7050, 150);
    Label4[2] = swatch(Picture1, "Label4_2", QStringLiteral("休息"), kRest, 7850, 150);
    // More than a legend: openDayPanel reads this swatch's Window colour back for the heading band
    // of a day that has no shade.
    Label4[3] = swatch(Picture1, "Label4_3", QStringLiteral("未知"),
                       QApplication::palette().color(QPalette::Base), 8650, 150);
    QLabel* marker = label(Picture1, kMarker, 9500, 150, 240, "Image2_4");
    // The same red as kPunchMarker, so the two have to change together if the legend is to match
    // the grid.
    marker->setStyleSheet(QStringLiteral("color: rgb(237, 28, 36);"));
    Label4[4] = label(Picture1, QStringLiteral("有考勤记录"), 9760, 150, 0, "Label4_4");
    Command1 = button(Picture1, "Command1", QStringLiteral("退出"), 13400, 120, 1000, 360);
    List1 = placed<QListWidget>(this, "List1", 4000, 5000, 900, 2700);
    List2 = placed<QListWidget>(this, "List2", 5100, 5000, 700, 2700);
    for (QListWidget* l : {List1, List2}) {
        overlay(l);
        l->hide();
    }

    // The day panel: roster, actual times, the match and its items, the punches.
    Picture3 = panel(this, "Picture3", 0, 0, 360, 300, true);
    overlay(Picture3);
    Picture3->setStyleSheet(QStringLiteral("#Picture3 { border: 2px solid red; background: transparent; }"));
    Picture3->hide();
    Picture5 = overPanel(this, "Picture5", QStringLiteral("考勤处理情况"), 0, 0, 7400, 4500, true);
    // The band takes the day cell's colour behind the heading.
    Shape1 = label(Picture5, QString(), 60, 380, 7280, "Shape1");
    Shape1->setFixedHeight(twipsToPx(360));
    Shape1->setAutoFillBackground(true);
    Label1_10 = label(Shape1, QString(), 60, 60, 7100, "Label1_10");
    const QStringList captions = {QStringLiteral("排班 上班时间"), QStringLiteral("下班时间"),
                                  QStringLiteral("实际 上班时间"), QStringLiteral("下班时间")};
    // i / 2 picks the line and i % 2 the side: 0 and 1 are the rostered on and off times at top
    // 820, 2 and 3 the actual ones at top 1160. openDayPanel fills Label2 by these indexes.
    for (int i = 0; i < 4; ++i) {
        const int top = 820 + (i / 2) * 340;
        QLabel* caption = label(Picture5, captions[i], i % 2 == 0 ? 60 : 3900, top);
        // QRect::right() is the last pixel inside the caption, hence the + 1; the value then
        // starts 90 twips after the caption's edge, however wide the caption came out.
        const int left = pxToTwips(caption->geometry().right() + 1) + 90;
        Label2[size_t(i)] = label(Picture5, QString(), left, top, 2100,
                                  QStringLiteral("Label2_%1").arg(i).toLatin1().constData());
    }
    MSFlexGrid4 = grid(Picture5, "MSFlexGrid4", 60, 1520, 7280, 700, QStringLiteral("考勤1"));
    // Punches run across, one column each, with the headings in row 0 and the times in row 1.
    // openDayPanel sets the number of columns from the punches it finds.
    MSFlexGrid4->setFixedCols(0);
    MSFlexGrid4->setRows(2);
    MSFlexGrid4->setCols(0);
    MSFlexGrid5 = grid(Picture5, "MSFlexGrid5", 60, 2280, 7280, 1200,
                       QStringLiteral("序 |<考勤项目          |>数量    |<说明                        "));
    label(Picture5, QStringLiteral("考勤数据匹配情况"), 60, 3540, 0, "Label1_11");
    Text2 = memoBox(Picture5, "Text2", 60, 3840, 7280, 560);
    Text2->setReadOnly(true);
    QPushButton* closeDay = button(Picture5, "Image1_2", QStringLiteral("×"), 7000, 40, 340, 300);

    // The month panel: a day per row with the roster and the first four punches.
    Picture2 = overPanel(this, "Picture2", QStringLiteral("考勤情况"), 0, 0, 9000, 6300, true);
    Label1_8 = label(Picture2, QString(), 60, 380, 4000, "Label1_8");
    Label1_9 = label(Picture2, QString(), 4200, 380, 3000, "Label1_9");
    MSFlexGrid2 =
        grid(Picture2, "MSFlexGrid2", 60, 720, 8880, 5500,
             QStringLiteral("^日期|^排班上下班时间                |^考勤  |^考勤  |^考勤  |^考勤  |^更多 |"));
    MSFlexGrid2->setColWidth(1, 3400); // "YYYYMMDD HH:MM - YYYYMMDD HH:MM" whole
    // Column 7 carries the day's punches as one text and is kept without width; the list behind 更多
    // is filled from monthPunches_ instead.
    MSFlexGrid2->setColWidth(7, 0);
    QPushButton* closeMonth = button(Picture2, "Image1_0", QStringLiteral("×"), 8600, 40, 340, 300);
    // A child of Picture2, so it disappears with the month panel and its position is counted from
    // that panel's corner.
    Picture4 = overPanel(Picture2, "Picture4", QStringLiteral("更多考勤记录"), 6000, 900, 2400, 2800, true);
    MSFlexGrid3 = grid(Picture4, "MSFlexGrid3", 60, 380, 2280, 2340, QStringLiteral("^序 |^考勤    "));
    QPushButton* closeMore = button(Picture4, "Image1_1", QStringLiteral("×"), 2000, 40, 340, 300);

    StatusBar1 = hintStatusBar(this, QString());

    // Handlers that reach the database are connected through on; plain connect serves scrolling,
    // closing a panel and unloading.
    on(TreeView1, &KeyedTree::nodeClicked, this, [this] { 员工列表(); });
    for (QRadioButton* o : Option1)
        on(o, &QRadioButton::clicked, this, [this] { 员工列表(); });
    // textChanged comes with each keystroke and also with setText, so a pick from List1 or List2
    // rebuilds the grid without a call of its own, and picking the text already shown does
    // nothing. While the month is half typed, as "1" on the way to "12", it gives 0 days and the
    // grid has no day columns.
    for (QLineEdit* t : Text1)
        on(t, &QLineEdit::textChanged, this, [this] {
            if (!loading_)
                BuildMonthColumns();
        });
    on(Command2[0], &QPushButton::clicked, this, [this] {
        List2->hide();
        List1->show();
        List1->raise();
    });
    on(Command2[1], &QPushButton::clicked, this, [this] {
        List1->hide();
        List2->show();
        List2->raise();
    });
    on(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        Text1[0]->setText(i->text());
        List1->hide();
    });
    on(List2, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        Text1[1]->setText(i->text());
        List2->hide();
    });
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, &frm员工排班及出勤情况::MSFlexGrid1_Click);
    // The day panel and the red frame are placed in window coordinates over a cell and would not
    // follow it when the grid scrolls, so scrolling closes them.
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { hidePanels(); });
    connect(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { hidePanels(); });
    on(MSFlexGrid2, &FlexGrid::cellClicked, this, &frm员工排班及出勤情况::MSFlexGrid2_Click);
    connect(closeDay, &QPushButton::clicked, this, [this] {
        Picture5->hide();
        Picture3->hide();
    });
    connect(closeMonth, &QPushButton::clicked, Picture2, &QWidget::hide);
    connect(closeMore, &QPushButton::clicked, Picture4, &QWidget::hide);
    connect(Command1, &QPushButton::clicked, this, [this] { unload(); });
}

// The department has to be selected before BuildMonthColumns runs, since the listing at its end
// uses the tree's selection. When the operator's department is not in the tree, this method
// selects nothing itself.
void frm员工排班及出勤情况::onLoad()
{
    itemNames_ = attendanceItemNames(Db::shared());
    times_ = readDayShiftTimes(Db::shared());
    organisation::DepartmentTreeList departments;
    organisation::LoadDepartmentTree(*TreeView1, departments);
    if (TreeView1->topLevelItemCount() > 0)
        TreeView1->topLevelItem(0)->setExpanded(true);
    if (QTreeWidgetItem* own = TreeView1->node(QStringLiteral("$") + login().OperatorDeptCode)) {
        // The node can lie several levels down; its ancestors are opened up to the root so that it
        // can be seen and scrolled to.
        for (QTreeWidgetItem* p = own->parent(); p; p = p->parent())
            p->setExpanded(true);
        TreeView1->selectKey(QStringLiteral("$") + login().OperatorDeptCode);
        TreeView1->scrollToItem(own);
    }
    const QDate today = QDate::currentDate();
    // Holds back the textChanged handler while the two boxes are filled. Otherwise the year would
    // trigger a build with the month still empty, and the month a second one; the single build
    // comes below, after the lists are filled.
    loading_ = true;
    Text1[0]->setText(today.toString(QStringLiteral("yyyy")));
    Text1[1]->setText(today.toString(QStringLiteral("MM")));
    loading_ = false;
    // Offers 21 years around the current one: in 2024 the list runs from 2014 to 2034.
    for (int y = today.year() - 10; y <= today.year() + 10; ++y)
        List1->addItem(QString::number(y));
    for (int m = 1; m <= 12; ++m)
        List2->addItem(twoDigits(m));
    BuildMonthColumns();
    layoutBar();
}

void frm员工排班及出勤情况::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutBar();
}

void frm员工排班及出勤情况::layoutBar()
{
    if (!Picture1 || !StatusBar1)
        return;
    // The layout is worked out from the bottom: status bar, then the bar of buttons, then tree and
    // grid stretched down to barTop. The minimum sizes below keep a very small window from giving
    // a negative width or height.
    const int barTop = height() - StatusBar1->height() - twipsToPx(kBarTwips);
    Picture1->setGeometry(0, barTop, width(), twipsToPx(kBarTwips));
    TreeView1->resize(TreeView1->width(), std::max(barTop - TreeView1->y(), 50));
    MSFlexGrid1->resize(std::max(width() - MSFlexGrid1->x() - twipsToPx(60), 100),
                        std::max(barTop - MSFlexGrid1->y(), 50));
    Command1->move(width() - twipsToPx(540) - Command1->width(), Command1->y());
    for (int i = 0; i < 2; ++i) {
        QListWidget* l = i == 0 ? List1 : List2;
        // The lists are children of the window but the buttons are children of Picture1, so barTop
        // is added to turn the button's y into a window position; x needs no shift because the bar
        // starts at 0. Subtracting the list's height puts its bottom edge at the button's top, so
        // the list opens upwards.
        l->move(Command2[size_t(i)]->x() - twipsToPx(600) + (i == 0 ? 0 : twipsToPx(300)),
                Command2[size_t(i)]->y() + barTop - l->height());
    }
    // Centres the month panel over the grid. When the panel is larger than the grid, max keeps it
    // at the grid's top left corner.
    Picture2->move(MSFlexGrid1->x() + std::max((MSFlexGrid1->width() - Picture2->width()) / 2, 0),
                   MSFlexGrid1->y() + std::max((MSFlexGrid1->height() - Picture2->height()) / 2, 0));
}

// None gives an invalid QColor, and the callers test isValid(): the listing leaves such a cell
// uncoloured and the day panel takes the 未知 swatch's colour.
QColor frm员工排班及出勤情况::shadeColour(RosterShade s) const
{
    switch (s) {
    case RosterShade::Day:
        return kDayShift;
    case RosterShade::Night:
        return kNightShift;
    case RosterShade::Rest:
        return kRest;
    case RosterShade::None:
        break;
    }
    return {};
}

void frm员工排班及出勤情况::BuildMonthColumns()
{
    const int days = rosterDaysInMonth(Text1[0]->text(), Text1[1]->text());
    // Cutting back to the employee columns first drops the previous month's day columns, before
    // the new ones are added and headed.
    MSFlexGrid1->setCols(kFirstDayColumn);
    MSFlexGrid1->setCols(kFirstDayColumn + days);
    for (int d = 1; d <= days; ++d) {
        MSFlexGrid1->setTextMatrix(0, d + 5, QString::number(d));
        MSFlexGrid1->setColWidth(d + 5, 360);
    }
    for (int c = 0; c < MSFlexGrid1->cols(); ++c)
        MSFlexGrid1->setFixedAlignment(c, flexAlignCenterCenter);
    // Has to be filled before 员工列表, which passes it to loadRosterMonth. A change of department or
    // order reuses it, as the month is still the same.
    nonWorking_ = nonWorkingDays(Db::shared(), Text1[0]->text(), Text1[1]->text(), days);
    员工列表();
}

// Picture4 needs no mention, being inside Picture2; 考勤记录信息 hides it explicitly before it shows
// Picture2 again.
void frm员工排班及出勤情况::hidePanels()
{
    Picture3->hide();
    Picture5->hide();
    Picture2->hide();
}

// Grid and rows_ are emptied before anything can return or throw. Without a selected department,
// or after a failed load, the grid has its heading row alone and MSFlexGrid1_Click stops there
// instead of indexing an empty vector.
void frm员工排班及出勤情况::员工列表()
{
    hidePanels();
    MSFlexGrid1->setRows(1);
    rows_.clear();
    const QString key = TreeView1->selectedKey();
    if (key.isEmpty())
        return;
    setStatusPanelText(StatusBar1, 1, kRosterListing);
    // A tree key is one leading character and the department code, as onLoad builds it with "$",
    // so mid(1) turns "$0102" into "0102".
    rows_ = loadRosterMonth(Db::shared(),
                            {key.mid(1), Text1[0]->text(), Text1[1]->text(), Option1[1]->isChecked()}, times_,
                            nonWorking_);
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(1 + int(rows_.size()));
    // Taken from the grid and not from the text boxes, so the loop keeps to the columns that
    // BuildMonthColumns laid out.
    const int days = MSFlexGrid1->cols() - kFirstDayColumn;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const int r = int(i) + 1;
        const RosterViewerRow& row = rows_[i];
        MSFlexGrid1->setRowTexts(r, {QString::number(r), row.categoryName, row.postName, row.staffNo,
                                     row.name, QStringLiteral("查看")});
        MSFlexGrid1->setCellForeColor(r, 5, QColor(0, 0, 255));
        MSFlexGrid1->setRowData(r, row.regularDayShift ? 1 : 0);
        // Stops at the shorter of the grid's days and the row's shades. punched is read with the
        // same index and therefore must be at least as long as shade.
        for (int d = 0; d < days && d < int(row.shade.size()); ++d) {
            const int c = kFirstDayColumn + d;
            if (const QColor colour = shadeColour(row.shade[size_t(d)]); colour.isValid())
                MSFlexGrid1->setCellBackColor(r, c, colour);
            // Independent of the shade: a rest day with a punch keeps its rest colour and gets the
            // marker as well.
            if (row.punched[size_t(d)]) {
                MSFlexGrid1->setTextMatrix(r, c, kMarker);
                MSFlexGrid1->setCellForeColor(r, c, kPunchMarker);
                MSFlexGrid1->setCellAlignment(r, c, flexAlignCenterCenter);
            }
        }
    }
    MSFlexGrid1->setRedraw(true);
    setStatusPanelText(StatusBar1, 1, kRosterReady);
}

void frm员工排班及出勤情况::MSFlexGrid1_Click()
{
    hidePanels();
    if (MSFlexGrid1->rows() <= 1)
        return;
    const int r = MSFlexGrid1->row(), c = MSFlexGrid1->col();
    // A click on any of the employee columns opens the month panel, not just one on 查看; a day
    // column opens the day panel.
    if (c >= kFirstDayColumn)
        openDayPanel(r, c);
    else
        考勤记录信息(r);
    // Spans the selection over the employee columns 0 to 5 again. r and c were read before this,
    // since it changes the grid's current column.
    MSFlexGrid1->setCol(0);
    MSFlexGrid1->setColSel(5);
}

void frm员工排班及出勤情况::openDayPanel(int r, int c)
{
    const RosterViewerRow& row = rows_[size_t(r - 1)];
    const int day = c - 5;
    const QRect cell = MSFlexGrid1->cellRect(r, c);
    const QPoint at = MSFlexGrid1->viewport()->mapTo(this, cell.topLeft());
    const int inner = height() - StatusBar1->height();
    // The panel goes below the cell if it ends above the status bar, else above the cell. With a
    // 20 pixel cell at y 500, a panel 300 high and 700 available, 820 does not fit and y becomes
    // 200. The x position flips to the left of the cell in the same way, and both are kept from
    // going below 0.
    const int y = at.y() + Picture5->height() + cell.height() <= inner ? at.y() + cell.height()
                                                                       : at.y() - Picture5->height();
    const int x = at.x() + Picture5->width() <= width() ? at.x() : at.x() - Picture5->width();
    Picture5->move(std::max(x, 0), std::max(y, 0));

    const QString dd = twoDigits(day);
    Label1_10->setText(Text1[0]->text() + QStringLiteral("年 ") + Text1[1]->text() + QStringLiteral("月 ") +
                       dd + QStringLiteral("日   【") + row.staffNo + QLatin1Char(' ') + row.name +
                       QStringLiteral("】"));
    const QColor shade = shadeColour(row.shade[size_t(day - 1)]);
    QPalette p = Shape1->palette();
    p.setColor(QPalette::Window, shade.isValid() ? shade : Label4[3]->palette().color(QPalette::Window));
    Shape1->setPalette(p);
    // The text is the on time, CR LF and the off time, so cut + 2 skips both separator characters.
    // Without a roster text, on and off stay empty, and punchDays then works from the match or the
    // clicked day.
    const QString roster = row.rosterText[size_t(day - 1)];
    QString on, off;
    if (!roster.isEmpty()) {
        const qsizetype cut = roster.indexOf(QStringLiteral("\r\n"));
        Label2[0]->setText(on = roster.left(cut));
        Label2[1]->setText(off = roster.mid(cut + 2));
    } else {
        // A day without times but with a shade is shown as rest; one without either is shown as
        // not rostered.
        Label2[0]->setText(shade.isValid() ? QStringLiteral("休息") : QStringLiteral("未排版"));
        Label2[1]->clear();
    }
    const QDate date(Text1[0]->text().toInt(), Text1[1]->text().toInt(), day);
    const DayMatch m = readDayMatch(Db::shared(), row.staffNo, date, itemNames_);
    Label2[2]->setText(m.actualOn);
    Label2[3]->setText(m.actualOff);
    Text2->setPlainText(m.text);
    // Without a match the two actual times keep the 无 that DayMatch starts with, and the heading
    // gets the note added behind the employee's name.
    if (!m.found)
        Label1_10->setText(Label1_10->text() + kNoMatchYet);
    MSFlexGrid5->setRows(1);
    for (const DayMatchItem& i : m.items) {
        const int n = MSFlexGrid5->rows();
        MSFlexGrid5->setRows(n + 1);
        MSFlexGrid5->setRowTexts(n, {QString::number(n), i.name, i.quantity, i.remark});
    }
    // Two days, because a night shift crosses midnight: rostered from 20240105 20:00 to 20240106
    // 08:00 and without actual times, the punches of both the 5th and the 6th are listed.
    const auto [first, second] = punchDays(date, on, off, m);
    const auto punches = punchesOn(Db::shared(), row.staffNo, {first, second});
    // With no punches this leaves no columns, which also removes those of the day shown before.
    MSFlexGrid4->setCols(int(punches.size()));
    for (size_t i = 0; i < punches.size(); ++i) {
        const int col = int(i);
        MSFlexGrid4->setColWidth(col, 1950); // the whole "YYYY-MM-DD HH:MM"
        MSFlexGrid4->setFixedAlignment(col, flexAlignCenterCenter);
        MSFlexGrid4->setColAlignment(col, flexAlignCenterCenter);
        MSFlexGrid4->setTextMatrix(0, col, QStringLiteral("考勤%1").arg(i + 1));
        MSFlexGrid4->setTextMatrix(1, col, punches[i].toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    }
    const QPoint cellAt = MSFlexGrid1->viewport()->mapTo(this, cell.topLeft());
    // Lays the red frame exactly over the clicked cell. The panel is raised after it and so lies
    // on top where the two meet.
    Picture3->setGeometry(cellAt.x(), cellAt.y(), cell.width(), cell.height());
    Picture3->show();
    Picture3->raise();
    Picture5->show();
    Picture5->raise();
}

void frm员工排班及出勤情况::考勤记录信息(int r)
{
    const RosterViewerRow& row = rows_[size_t(r - 1)];
    Label1_8->setText(QStringLiteral("工号 ") + row.staffNo + QStringLiteral("  姓名 ") + row.name);
    Label1_9->setText(QStringLiteral("日期范围 ") + Text1[0]->text() + QStringLiteral("年 ") +
                      Text1[1]->text() + QStringLiteral("月"));
    const int days = MSFlexGrid1->cols() - kFirstDayColumn;
    MSFlexGrid2->setRows(1);
    // Going through one row first drops the last employee's lines; with 0 days just the heading
    // remains.
    MSFlexGrid2->setRows(days + 1);
    const QDate first(Text1[0]->text().toInt(), Text1[1]->text().toInt(), 1);
    // Kept in a member because MSFlexGrid2_Click later needs the times beyond the fourth, which
    // the visible columns do not hold.
    monthPunches_ = monthPunches(Db::shared(), row.staffNo, first, days);
    const auto& punches = monthPunches_;
    for (int d = 1; d <= days; ++d) {
        QStringList cells{
            twoDigits(d),
            QString(row.rosterText[size_t(d - 1)]).replace(QStringLiteral("\r\n"), QStringLiteral(" - "))};
        QString all;
        // Every punch goes into the joined text, the first four also into columns 2 to 5. Punches
        // at 08:00 and 12:00 give "[]08:00[]12:00".
        for (size_t k = 0; k < punches[size_t(d - 1)].size(); ++k) {
            const QString t = punches[size_t(d - 1)][k].toString(QStringLiteral("HH:mm"));
            all += QStringLiteral("[]") + t;
            if (k < 4)
                cells << t;
        }
        // Blanks fill up to six cells so that 更多 lands in column 6, where MSFlexGrid2_Click looks
        // for it. A day with two punches has four cells here and gets two blanks.
        while (cells.size() < 6)
            cells << QString();
        cells << (punches[size_t(d - 1)].size() > 4 ? QStringLiteral("更多") : QString()) << all;
        MSFlexGrid2->setRowTexts(d, cells);
    }
    // Otherwise a list left open for another employee would come back together with its parent
    // panel.
    Picture4->hide();
    Picture2->show();
    Picture2->raise();
}

void frm员工排班及出勤情况::MSFlexGrid2_Click()
{
    if (MSFlexGrid2->rows() <= 1)
        return;
    // Done before the column is tested, so a click elsewhere in the month grid closes the open
    // list.
    Picture4->hide();
    const int r = MSFlexGrid2->row();
    // "更多" stands in column 6 of a day with more than four punches; the list shows them all.
    if (MSFlexGrid2->col() != 6 || r < 1 || r > int(monthPunches_.size()) ||
        monthPunches_[size_t(r - 1)].size() <= 4)
        return;
    const std::vector<QTime>& day = monthPunches_[size_t(r - 1)];
    MSFlexGrid3->setRows(1);
    for (size_t i = 0; i < day.size(); ++i) {
        MSFlexGrid3->setRows(int(i) + 2);
        MSFlexGrid3->setRowTexts(int(i) + 1, {QString::number(i + 1), day[i].toString(QStringLiteral("HH:mm"))});
    }
    const QRect cell = MSFlexGrid2->cellRect(r, 6);
    const QPoint at = MSFlexGrid2->viewport()->mapTo(Picture2, cell.bottomLeft());
    // bottomLeft() is the cell's last pixel row, so + 1 starts the list directly under the cell.
    // If it would pass the bottom of the month panel, it goes above the cell instead; x stays as
    // the constructor set it.
    const int y = at.y() + 1 + Picture4->height() <= Picture2->height()
                      ? at.y() + 1
                      : at.y() - cell.height() - Picture4->height();
    Picture4->move(Picture4->x(), std::max(y, 0));
    Picture4->show();
    Picture4->raise();
}

} // namespace q::attendance
