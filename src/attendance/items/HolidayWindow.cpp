/*
 * Shows one month as a grid of weeks, lets the user mark days by kind and saves the month as a
 * whole. Choosing a year refills the month list, and choosing a month reads its rows into loaded_
 * and the calendar into shown_. Marks change only shown_ and the grid until Command1_Click hands
 * shown_ and loaded_ to saveHolidayMonth. shownMonth_ is 0 whenever there is no month that may be
 * saved.
 */
#include "attendance/items/HolidayWindow.h"

#include "core/RowCheck.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>

namespace q::attendance {

namespace {

const QColor kWeekendColour{255, 192, 128};
const QColor kHolidayColour{128, 255, 255};

// Builds a legend square. Its palette colour is more than decoration: colourOf reads it back to
// paint the day cells, so legend and grid cannot differ.
QLabel* square(QWidget* parent, const char* name, const QColor& colour, int left, int top)
{
    QLabel* l = kit::placed<QLabel>(parent, name, left, top, 300, 240);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
    l->setFrameShape(QFrame::Box);
    return l;
}

} // namespace

frm年度假期设置::frm年度假期设置() : MdiChild(ids::frm年度假期设置)
{
    // A failure is told by its description alone, titled with the program's name.
    setFailureReport(this, {.title = Messages::executableName(), .text = QStringLiteral("{description}")});
    using namespace kit;
    setWindowTitle(QStringLiteral("年度假期设置"));
    resizeTwips(this, 9000, 6400);

    Label8 = label(this, QString(), 120, 120, 6400, "Label8");
    QPalette red = Label8->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label8->setPalette(red);
    Label8->hide();
    MSFlexGrid1 =
        grid(this, "MSFlexGrid1", 120, 480, 6345, 5180,
             QStringLiteral("^日      |^一      |^二      |^三      |^四      |^五      |^六      "));
    // No fixed columns, because column 0 is Sunday and must be selectable like the other days. The
    // seven rows are the weekday header and the six weeks of MonthCalendar.
    MSFlexGrid1->setFixedCols(0);
    MSFlexGrid1->setRows(7);
    for (int c = 0; c < 7; ++c) {
        MSFlexGrid1->setColWidth(c, 900);
        MSFlexGrid1->setFixedAlignment(c, flexAlignCenterCenter);
        MSFlexGrid1->setColAlignment(c, flexAlignCenterCenter);
        MSFlexGrid1->setTextMatrix(0, c, MSFlexGrid1->textMatrix(0, c).trimmed());
    }

    const int legendTop = 5800;
    // Working days take the palette's base colour.
    Label6 = square(this, "Label6", QApplication::palette().color(QPalette::Base), 120, legendTop);
    label(this, QStringLiteral("代表工作日"), 480, legendTop, 0, "Label7");
    Label2 = square(this, "Label2", kWeekendColour, 2100, legendTop);
    label(this, QStringLiteral("代表双休日"), 2460, legendTop, 0, "Label3");
    Label4 = square(this, "Label4", kHolidayColour, 4080, legendTop);
    label(this, QStringLiteral("代表国定假日"), 4440, legendTop, 0, "Label5");

    const int x = 6660, w = 2180;
    Text1 = textBox(this, "Text1", x + 600, 120, 800, 4);
    captioned(this, QStringLiteral("年份"), Text1, x);
    Command3[0] = button(this, "Command3_0", QStringLiteral("▲"), x + 1460, 100, 360, 340);
    Command3[1] = button(this, "Command3_1", QStringLiteral("▼"), x + 1820, 100, 360, 340);
    List1 = placed<QListWidget>(this, "List1", x, 520, w, 2700);
    Command6 = button(this, "Command6", QStringLiteral("设为工作日"), x, 3350, w, 375);
    Command4 = button(this, "Command4", QStringLiteral("设为双休日"), x, 3800, w, 375);
    Command5 = button(this, "Command5", QStringLiteral("设为国定假"), x, 4250, w, 375);
    Command1 = button(this, "Command1", QStringLiteral("设置确定"), x, 4850, w, 375);
    Command2 = button(this, "Command2", QStringLiteral("关闭"), x, 5300, w, 375);
    setFailureTitle(this, Messages::executableName());

    on(Command3[0], &QPushButton::clicked, this, [this] { Command3_Click(0); });
    on(Command3[1], &QPushButton::clicked, this, [this] { Command3_Click(1); });
    on(List1, &QListWidget::itemClicked, this, &frm年度假期设置::List1_Click);
    on(Command6, &QPushButton::clicked, this, [this] { mark(DayKind::Working); });
    on(Command4, &QPushButton::clicked, this, [this] { mark(DayKind::Weekend); });
    on(Command5, &QPushButton::clicked, this, [this] { mark(DayKind::Holiday); });
    on(Command1, &QPushButton::clicked, this, &frm年度假期设置::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, [this] { unload(); });
}

void frm年度假期设置::onLoad()
{
    CenterInMdi(this);
    const int week = MSFlexGrid1->colWidth(0) - 90;
    for (int r = 1; r <= 6; ++r)
        MSFlexGrid1->setRowHeight(r, week);
    const QDate today = QDate::currentDate();
    Text1->setText(QString::number(today.year()));
    fillMonths();
    // The list starts with month 01 at row 0, so March is row 2. List1_Click is called by hand
    // because selecting a row in code does not emit itemClicked.
    List1->setCurrentRow(today.month() - 1);
    List1_Click();
}

// Any kind other than Weekend and Holiday falls back to the working day colour.
QColor frm年度假期设置::colourOf(DayKind kind) const
{
    const QLabel* l = kind == DayKind::Weekend ? Label2 : kind == DayKind::Holiday ? Label4 : Label6;
    return l->palette().color(QPalette::Window);
}

void frm年度假期设置::fillMonths()
{
    List1->clear();
    List1->addItems(monthItems(Text1->text()));
}

// When the year cannot be lowered the box keeps its text, yet the list is still refilled and its
// first month shown. Marks not yet saved are lost with the reload.
void frm年度假期设置::Command3_Click(int index)
{
    if (index == 0) {
        if (const std::optional<int> y = previousYear(Text1->text()))
            Text1->setText(QString::number(*y));
    } else {
        Text1->setText(QString::number(nextYear(Text1->text())));
    }
    fillMonths();
    List1->setCurrentRow(0);
    List1_Click();
}

// Copies one cell of shown_ to the grid. The grid row is one higher because row 0 holds the
// weekday names, and day 0 is shown as an empty text.
void frm年度假期设置::paintCell(int r, int c)
{
    const CalendarCell& cell = shown_[size_t(r)][size_t(c)];
    MSFlexGrid1->setTextMatrix(r + 1, c, cell.day ? QString::number(cell.day) : QString());
    MSFlexGrid1->setCellBackColor(r + 1, c, colourOf(cell.kind));
}

void frm年度假期设置::clearGrid()
{
    shown_ = {};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c)
            paintCell(r, c);
}

// Clearing comes first because showMonth returns early for an item that is not a valid month; the
// grid is then blank instead of still showing the previous month.
void frm年度假期设置::List1_Click()
{
    if (!List1->currentItem())
        return;
    clearGrid();
    showMonth();
}

void frm年度假期设置::showMonth()
{
    // Reset before the read, so that if reading throws, shownMonth_ stays 0 and Command1_Click has
    // nothing to save.
    shownMonth_ = 0;
    loaded_.clear();
    const QString item = List1->currentItem()->text();
    const std::optional<int> month = monthNumber(item);
    if (!month) {
        Label8->hide();
        return;
    }
    loaded_ = readHolidayMonth(Db::shared(), *month);
    shownMonth_ = *month;
    // 202405 splits into year 2024 and month 5.
    shown_ = monthView(*month / 100, *month % 100, loaded_);
    // Redrawing is held back while the 42 cells are filled.
    MSFlexGrid1->setRedraw(false);
    for (int r = 0; r < 6; ++r)
        for (int col = 0; col < 7; ++col) {
            CalendarCell& cell = shown_[size_t(r)][size_t(col)];
            if (!cell.day)
                cell.kind = DayKind::Working; // a cell outside the month shows no kind
            paintCell(r, col);
        }
    MSFlexGrid1->setRedraw(true);
    Label8->setText(item + QStringLiteral("未进行节假日设置"));
    Label8->setVisible(loaded_.empty());
}

// Marks the selected rectangle. A selection may run in either direction, so the corners are
// sorted: row 4 with rowSel 2 gives rows 2 to 4. The lower bound of 1 keeps the header out, and
// with only the header selected the loop does not run, as r0 is 1 and r1 is 0.
void frm年度假期设置::mark(DayKind kind)
{
    const int r0 = std::max(1, std::min(MSFlexGrid1->row(), MSFlexGrid1->rowSel()));
    const int r1 = std::max(MSFlexGrid1->row(), MSFlexGrid1->rowSel());
    const int c0 = std::min(MSFlexGrid1->col(), MSFlexGrid1->colSel());
    const int c1 = std::max(MSFlexGrid1->col(), MSFlexGrid1->colSel());
    // Cells outside the month take the mark as well; the save passes them over.
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            shown_[size_t(r - 1)][size_t(c)].kind = kind;
            paintCell(r - 1, c);
        }
    // Shrinks the selection to its bottom left cell, so the next mark touches that cell alone
    // unless the user selects again.
    MSFlexGrid1->setRow(r1);
    MSFlexGrid1->setCol(c0);
    MSFlexGrid1->setRowSel(r1);
    MSFlexGrid1->setColSel(c0);
}

void frm年度假期设置::Command1_Click()
{
    if (shownMonth_ == 0)
        return;
    const QString refusal = saveHolidayMonth(Db::shared(), shownMonth_, shown_, loaded_);
    // Accepting the reload reads the other user's month and drops the marks made here. Declining
    // keeps the marks and the old loaded_, so another save is refused as long as the stored rows
    // still differ from it.
    if (!refusal.isEmpty()) {
        Messages::info(refusal, Messages::executableName());
        if (Messages::ask(kReloadQuestion, Messages::executableName()))
            showMonth();
        return;
    }
    // Read again so that the next save compares with what this one wrote; with the old rows it
    // would be refused as another user's change.
    loaded_ = readHolidayMonth(Db::shared(), shownMonth_);
    Label8->setVisible(loaded_.empty());
}

} // namespace q::attendance
