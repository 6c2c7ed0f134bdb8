/*
 * Shows a roster as a calendar grid: a person per row, the name columns first, then a column for
 * each day of the range. The model only points at the caller's roster, so that vector must stay
 * alive while it is shown. setRange comes before setRoster, because it drops the current roster.
 * Both reset the model, and the view answers a reset by laying out headings and widths again if
 * the first day or column count has changed. Callers speak in roster rows, which the view converts
 * to and from grid rows below its headings.
 */
#include "scheduling/calendar/RosterCalendar.h"

#include "ui/Twips.h"

#include <QApplication>
#include <QPalette>

namespace q::scheduling {

namespace {

const QStringList kWeekdays = {QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                               QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                               QStringLiteral("周日")};
// Twips are 1440 to the inch, so at 96 dpi 15 make a pixel and a row of 300 is 20 pixels high.
constexpr int kDayWidthTwips = 650;
constexpr int kRowHeightTwips = 300;
const int kNameWidthsTwips[3] = {500, 1000, 1100};

} // namespace

// Red sits in the lowest byte, so 0x00C0FF gives red 255, green 192, blue 0. A value with the top
// bit set holds no RGB and takes the palette's button colour.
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
    // The days of a roster are found by their offset from first_, so one loaded for the old range
    // would appear under the wrong dates.
    roster_ = nullptr;
    previewRow_ = -1;
    endResetModel();
}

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
    // index() needs at least one row and one day column here. The name columns depend on neither
    // setting and are left out.
    if (rowCount() > 0 && days_ > 0)
        Q_EMIT dataChanged(index(0, kNameColumns), index(rowCount() - 1, columnCount() - 1));
}

void RosterCalendarModel::setPreview(int row, int point, int selected)
{
    previewRow_ = row;
    previewPoint_ = point;
    previewSelected_ = selected;
    rowChanged(row);
}

void RosterCalendarModel::clearPreview()
{
    // The row is kept aside because previewRow_ must already be -1 when the repaint asks for
    // colours again.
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
    // Days after the selected one repeat the colours from the point to the selected day. With
    // point 3 and selected 5 the length is 3, so day 6 shows day 3, day 8 shows day 5 and day 9
    // day 3 again. The point must not lie after the selected day, or the length is no longer
    // positive. Only the background follows the preview; data() takes the text from the day
    // itself.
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
    if (role == Qt::TextAlignmentRole)
        return col < kNameColumns && col > 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    if (col < kNameColumns) {
        if (role != Qt::DisplayRole)
            return {};
        return col == 0   ? QVariant(QString::number(row + 1))
               : col == 1 ? QVariant(e.staffNo)
                          : QVariant(e.staffName);
    }
    const int day = col - kNameColumns;
    if (day >= static_cast<int>(e.days.size()))
        return {};
    const RosterDay& d = e.days[static_cast<size_t>(day)];
    // A day that is not stored still shows its code once it has both an on and an off time.
    if (role == Qt::DisplayRole)
        return showShiftCode_ && (d.stored() || (!d.onTime.isEmpty() && !d.offTime.isEmpty())) ? d.shiftCode
                                                                                               : QString();
    if (role == Qt::BackgroundRole) {
        const quint32 c = cellColour(row, day);
        // 0 means no colour, so it leaves the grid's own background instead of painting black.
        return c == 0 ? QVariant() : QVariant(calendarColour(c));
    }
    return {};
}

QVariant RosterCalendarModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::ForegroundRole && section >= kNameColumns)
        return QColor(192, 0, 0);
    if (o == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    if (section < kNameColumns)
        return QStringList{QStringLiteral("序"), QStringLiteral("工号"), QStringLiteral("姓名")}[section];
    // "M-d" by its numbers: a year's headings would otherwise each parse a format.
    const QDate d = first_.addDays(section - kNameColumns);
    // dayOfWeek() runs from 1 for Monday to 7, hence the -1. Monday 1 January gives "周一" and
    // "1-1", and layoutColumns splits them at the line feed into the two heading rows.
    return kWeekdays[d.dayOfWeek() - 1] + QLatin1Char('\n') + QString::number(d.month()) + QLatin1Char('-') +
           QString::number(d.day());
}

RosterCalendarView::RosterCalendarView(QWidget* parent) : FlexGrid(parent)
{
    // the selected day is shown by the window's marker, so that a cell keeps its colour
    setSelectionMode(QAbstractItemView::NoSelection);
    setDefaultRowHeight(kRowHeightTwips);
    setFixedRows(kHeadingRows);
    setFixedCols(RosterCalendarModel::kNameColumns);
    fixedColsView()->setObjectName(QStringLiteral("MSFlexGrid1Names"));
    connect(this, &FlexGrid::cellClicked, this, [this](int r, int c) {
        // A negative source row means the click hit no roster row, and it is dropped. The column
        // goes out unchanged, still counting the name columns.
        if (const int row = sourceRow(r); row >= 0)
            Q_EMIT calendarClicked(row, c);
    });
}

void RosterCalendarView::setCalendarModel(RosterCalendarModel* model)
{
    calendar_ = model;
    // No column count equals -1, so the next layoutColumns cannot take its early return.
    laidColumns_ = -1;
    setSourceModel(model);
    // After the grid has taken the model's new rows and columns: headings and widths for them.
    connect(model, &QAbstractItemModel::modelReset, this, &RosterCalendarView::layoutColumns);
    layoutColumns();
}

void RosterCalendarView::layoutColumns()
{
    // The grid keeps its heading rows and widths when the model's rows are read again: a new
    // roster over the same days (every load after the range is set) leaves them as they are.
    if (laidFirst_ == calendar_->first() && laidColumns_ == cols())
        return;
    laidFirst_ = calendar_->first();
    laidColumns_ = cols();
    // The previous redraw state is put back at the end, so a caller that had already switched
    // drawing off keeps it off.
    const bool wasOn = redraw();
    setRedraw(false);
    for (int c = 0; c < cols(); ++c) {
        const QStringList lines =
            calendar_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().split(QLatin1Char('\n'));
        const QColor fore = calendar_->headerData(c, Qt::Horizontal, Qt::ForegroundRole).value<QColor>();
        for (int r = 0; r < kHeadingRows; ++r) {
            // A name column gets the same text in both heading rows, which lets them merge; a day
            // column gets weekday and date.
            setTextMatrix(r, c, lines.value(c < RosterCalendarModel::kNameColumns ? 0 : r));
            setCellForeColor(r, c, fore);
        }
        setFixedAlignment(c, flexAlignCenterCenter);
        setColWidth(c, c < RosterCalendarModel::kNameColumns ? kNameWidthsTwips[c] : kDayWidthTwips);
    }
    // the names' headings stand over both heading rows; body rows never merge, 序 tells them apart
    setMergeCells(FlexMerge::RestrictColumns);
    for (int c = 0; c < RosterCalendarModel::kNameColumns; ++c)
        setMergeCol(c, true);
    setRedraw(wasOn);
}

// The rectangle is in the coordinates of "to", which must be an ancestor of the viewport for
// mapTo. A cell without a visible area gives an empty rectangle.
QRect RosterCalendarView::cellRect(int row, int column, QWidget* to) const
{
    const QRect r = FlexGrid::cellRect(gridRow(row), column);
    if (r.isEmpty())
        return {};
    return QRect(viewport()->mapTo(to, r.topLeft()), r.size());
}

// Takes a roster row but a grid column, name columns included. A cell outside the grid is ignored.
void RosterCalendarView::setCurrentCell(int row, int column)
{
    const int r = gridRow(row);
    if (r >= 0 && column >= 0 && column < cols())
        setCurrentIndex(flexModel()->index(r, column));
}

void RosterCalendarView::scrollToCell(int row, int column)
{
    const int r = gridRow(row);
    if (r >= 0 && column >= 0 && column < cols())
        scrollTo(flexModel()->index(r, column));
}

} // namespace q::scheduling
