/*
 * Shows a roster as three name columns followed by one coloured column per day. The model reads a
 * roster vector it does not own, and setRange drops that pointer, so setRoster has to follow it.
 * The view lays a second table on the same model over its left edge to keep the names in place
 * while the days scroll sideways. The two tables follow each other through their vertical scroll
 * bars, and the cursor, scrolling and cell geometry code allow for the strip the overlay covers.
 */
#include "scheduling/RosterCalendar.h"

#include "ui/Twips.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyleOptionHeader>

namespace q {

namespace {

const QStringList kWeekdays = {QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                               QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                               QStringLiteral("周日")};
constexpr int kDayWidthTwips = 650;
constexpr int kRowHeightTwips = 300;
const int kNameWidthsTwips[3] = {500, 1000, 1100};

} // namespace

// A value with the top bit set takes the palette's button colour, whatever its other bits.
// Otherwise red is in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
QColor calendarColour(quint32 stored)
{
    if (stored & 0x80000000u)
        return QApplication::palette().color(QPalette::Button);
    return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

void RosterCalendarModel::setRange(const QDate& first, int days)
{
    beginResetModel();
    first_ = first;
    days_ = std::max(days, 0);
    // The old roster's day lists were made for the old range, so the table has no rows until
    // setRoster supplies a matching one.
    roster_ = nullptr;
    previewRow_ = -1;
    endResetModel();
}

// Only the pointer is kept: the vector must stay alive and unmoved while it is set here, since
// cells are read straight from it.
void RosterCalendarModel::setRoster(const std::vector<EmployeeRosterDays>* roster)
{
    beginResetModel();
    roster_ = roster;
    previewRow_ = -1;
    endResetModel();
}

void RosterCalendarModel::setDisplay(bool showShiftCode, bool byShiftColour)
{
    showShiftCode_ = showShiftCode;
    byShiftColour_ = byShiftColour;
    // With no days the last column would be 2, before the first day column 3, and with no rows
    // there is no valid index to report.
    if (rowCount() > 0 && days_ > 0)
        Q_EMIT dataChanged(index(0, kNameColumns), index(rowCount() - 1, columnCount() - 1));
}

// Colours the days after selected in this row as if the days point to selected were repeated.
// Needs point <= selected, because cellColour divides by the length of that stretch. Only the
// given row is repainted.
void RosterCalendarModel::setPreview(int row, int point, int selected)
{
    previewRow_ = row;
    previewPoint_ = point;
    previewSelected_ = selected;
    rowChanged(row);
}

void RosterCalendarModel::clearPreview()
{
    // The row is remembered and the preview switched off before the repaint is requested, so that
    // the cells are read back in their real colours.
    const int row = previewRow_;
    previewRow_ = -1;
    if (row >= 0)
        rowChanged(row);
}

void RosterCalendarModel::rowChanged(int row)
{
    if (row >= 0 && row < rowCount() && days_ > 0)
        Q_EMIT dataChanged(index(row, kNameColumns), index(row, columnCount() - 1));
}

quint32 RosterCalendarModel::cellColour(int row, int day) const
{
    const EmployeeRosterDays& e = (*roster_)[static_cast<size_t>(row)];
    // Maps a day after the selection back into the repeated stretch. With point 2 and selected 4
    // the length is 3, so day 5 reads day 2, day 7 reads day 4 and day 8 starts again at day 2.
    // Only the colour is borrowed; data() still takes the shift code from the day itself.
    if (row == previewRow_ && day > previewSelected_) {
        const int length = previewSelected_ - previewPoint_ + 1;
        day = previewPoint_ + (day - previewSelected_ - 1) % length;
    }
    if (day < 0 || day >= static_cast<int>(e.days.size()))
        return 0;
    return dayColour(e.days[static_cast<size_t>(day)], byShiftColour_);
}

int RosterCalendarModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !roster_ ? 0 : static_cast<int>(roster_->size());
}

int RosterCalendarModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kNameColumns + days_;
}

QVariant RosterCalendarModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !roster_)
        return {};
    const int row = index.row(), col = index.column();
    const EmployeeRosterDays& e = (*roster_)[static_cast<size_t>(row)];
    // Staff number and name are left-aligned; the row number and the days are centred.
    if (role == Qt::TextAlignmentRole)
        return col < kNameColumns && col > 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    if (col < kNameColumns) {
        if (role != Qt::DisplayRole)
            return {};
        return col == 0 ? QVariant(QString::number(row + 1)) : col == 1 ? QVariant(e.staffNo) : QVariant(e.staffName);
    }
    const int day = col - kNameColumns;
    // An entry may hold fewer days than the range has columns; the surplus cells stay blank.
    if (day >= static_cast<int>(e.days.size()))
        return {};
    const RosterDay& d = e.days[static_cast<size_t>(day)];
    // The code appears only for a day that is stored or has both times, the same condition
    // dayColour uses before giving a colour.
    if (role == Qt::DisplayRole)
        return showShiftCode_ && (d.stored() || (!d.onTime.isEmpty() && !d.offTime.isEmpty())) ? d.shiftCode
                                                                                               : QString();
    if (role == Qt::BackgroundRole) {
        const quint32 c = cellColour(row, day);
        // Zero means no colour, and the empty variant lets the view paint its normal background.
        return c == 0 ? QVariant() : QVariant(calendarColour(c));
    }
    return {};
}

QVariant RosterCalendarModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    if (section < kNameColumns)
        return QStringList{QStringLiteral("序"), QStringLiteral("工号"), QStringLiteral("姓名")}[section];
    const QDate d = first_.addDays(section - kNameColumns);
    // dayOfWeek runs from 1 for Monday, so Wednesday, 3, picks entry 2. The line break is what
    // paintSection splits on to draw two lines.
    return kWeekdays[d.dayOfWeek() - 1] + QLatin1Char('\n') + d.toString(QStringLiteral("M-d"));
}

void CalendarHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    // The style then draws only the section's background and border; the text is painted below,
    // since its two lines need different colours.
    opt.text.clear();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    const QStringList lines = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString().split(
                                            QLatin1Char('\n'))
                                      : QStringList();
    painter->save();
    if (lines.size() == 2) {
        const QRect top(rect.left(), rect.top(), rect.width(), rect.height() / 2);
        // Takes the height left over by the top half, so an odd height loses no pixel: 41 splits
        // into 20 and 21.
        const QRect bottom(rect.left(), rect.top() + rect.height() / 2, rect.width(), rect.height() - rect.height() / 2);
        painter->setPen(QColor(192, 0, 0));
        painter->drawText(top, Qt::AlignCenter, lines[0]);
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->drawText(bottom, Qt::AlignCenter, lines[1]);
    } else if (!lines.isEmpty()) {
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->drawText(rect, Qt::AlignCenter, lines[0]);
    }
    painter->restore();
}

RosterCalendarView::RosterCalendarView(QWidget* parent) : QTableView(parent), frozen_(new QTableView(this))
{
    // Comes first because the header settings below must reach this header, not the default one it
    // replaces.
    setHorizontalHeader(new CalendarHeader(this));
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(twipsToPx(kRowHeightTwips));
    // A minimum of 1 keeps the style's own minimum from enlarging the small sizes wanted here.
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(twipsToPx(kDayWidthTwips));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setFixedHeight(2 * fontMetrics().height() + 8);

    frozen_->setObjectName(QStringLiteral("MSFlexGrid1Names"));
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->verticalHeader()->hide();
    frozen_->verticalHeader()->setDefaultSectionSize(twipsToPx(kRowHeightTwips));
    frozen_->verticalHeader()->setMinimumSectionSize(1);
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Equal header heights and equal row heights keep each name level with its days.
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollMode(ScrollPerPixel);
    frozen_->setSelectionMode(QAbstractItemView::NoSelection);
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen_->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    // The bars drive each other, so the wheel works over either table. This does not loop, because
    // a slider emits valueChanged only when its value really changes.
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    viewport()->stackUnder(frozen_);
}

void RosterCalendarView::setCalendarModel(RosterCalendarModel* model)
{
    setModel(model);
    frozen_->setModel(model);
    // Connected after both setModel calls, so each table has dealt with a reset itself before the
    // columns are laid out again. The direct call below covers the model's present state, for
    // which no reset arrives.
    connect(model, &QAbstractItemModel::modelReset, this, &RosterCalendarView::layoutColumns);
    layoutColumns();
}

// Has to run after each reset, since a new range changes the number of day columns. The name
// columns get the same widths in both tables so that the overlay covers exactly the ones beneath
// it, and the overlay hides its day columns.
void RosterCalendarView::layoutColumns()
{
    const int cols = model() ? model()->columnCount() : 0;
    for (int c = 0; c < RosterCalendarModel::kNameColumns && c < cols; ++c) {
        setColumnWidth(c, twipsToPx(kNameWidthsTwips[c]));
        frozen_->setColumnWidth(c, twipsToPx(kNameWidthsTwips[c]));
    }
    for (int c = RosterCalendarModel::kNameColumns; c < cols; ++c)
        frozen_->setColumnHidden(c, true);
    placeFrozen();
}

int RosterCalendarView::frozenWidth() const
{
    int w = 0;
    for (int c = 0; c < RosterCalendarModel::kNameColumns; ++c)
        w += columnWidth(c);
    return w;
}

void RosterCalendarView::placeFrozen()
{
    // Starts inside the frame and spans header plus viewport, so it ends above a horizontal scroll
    // bar.
    frozen_->setGeometry(frameWidth(), frameWidth(), frozenWidth(),
                         viewport()->height() + horizontalHeader()->height());
    frozen_->raise();
}

void RosterCalendarView::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    placeFrozen();
}

// Scroll bars or headers can change the viewport's height without the widget being resized, so
// resizeEvent alone would leave the overlay at an old height.
void RosterCalendarView::updateGeometries()
{
    QTableView::updateGeometries();
    placeFrozen();
}

QModelIndex RosterCalendarView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(action, modifiers);
    // The base class counts a cell under the overlay as visible. With an overlay 150 wide, a cell
    // at left 100 and the bar at 300, the bar moves to 250 and the cell to 150, just clear of the
    // names. This relies on scrolling per pixel.
    if (action == MoveLeft && current.column() >= RosterCalendarModel::kNameColumns &&
        visualRect(current).left() < frozenWidth()) {
        const int newValue = horizontalScrollBar()->value() + visualRect(current).left() - frozenWidth();
        horizontalScrollBar()->setValue(newValue);
    }
    return current;
}

void RosterCalendarView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (index.column() < RosterCalendarModel::kNameColumns)
        return;
    QTableView::scrollTo(index, hint);
    // a day scrolled in on the left would lie under the name columns
    if (const int hidden = frozenWidth() - visualRect(index).left(); hidden > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
}

// Gives the cell's place in the coordinates of to, which must be an ancestor of the viewport. The
// result is empty when the cell is scrolled out or wholly under the names; a partly covered cell
// still gives its full rectangle.
QRect RosterCalendarView::cellRect(int row, int column, QWidget* to) const
{
    if (!model())
        return {};
    const QRect r = visualRect(model()->index(row, column));
    if (!r.isValid() || !viewport()->rect().intersects(r) || r.right() < frozenWidth())
        return {};
    return QRect(viewport()->mapTo(to, r.topLeft()), r.size());
}

} // namespace q
