#pragma once
// The calendar grid of the per-person roster: a model that shows RosterDays as they are (one
// row per post holding, columns 序, 工号, 姓名 and one per day of the range) and paints each
// day from its data, and the kit's grid showing it with the three name columns fixed while
// the days scroll. Nothing is copied into cells: a repaint after a save or a change of the
// display options reads the roster again, so a year of 500 holders costs no more than its rows.

#include "scheduling/calendar/RosterDays.h"
#include "ui/FlexGrid.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <vector>

namespace q::scheduling {

class RosterCalendarModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kNameColumns = 3; // 序, 工号, 姓名; day d is column 3 + d

    explicit RosterCalendarModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // The range's columns and the roster's rows (the roster is read, never copied).
    void setRange(const QDate& first, int days);
    void setRoster(const std::vector<EmployeeRosterDays>* roster);
    void setDisplay(bool showShiftCode, bool byShiftColour);
    // The continuation preview: the days of `row` after `selected` take the colours of the
    // stretch from `point` through `selected`, repeated.
    void setPreview(int row, int point, int selected);
    void clearPreview();
    bool previewing() const { return previewRow_ >= 0; }
    // Repaints the row after its days changed.
    void rowChanged(int row);

    QDate first() const { return first_; }
    int days() const { return days_; }
    // 0x00BBGGRR colour of a day cell (0: the grid's own background), preview included.
    quint32 cellColour(int row, int day) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    const std::vector<EmployeeRosterDays>* roster_ = nullptr;
    QDate first_;
    int days_ = 0;
    bool showShiftCode_ = false, byShiftColour_ = false;
    int previewRow_ = -1, previewPoint_ = 0, previewSelected_ = 0;
};

// The colour of a stored 0x00BBGGRR value; a system colour (high bit set) as the palette's.
QColor calendarColour(quint32 stored);

// The kit's grid over the calendar model: two heading rows (weekday, then month-day) and the
// three name columns fixed, so they stay in place while the days scroll. The current cell is
// shown by the window's marker, not by a selection, so that a cell keeps its colour.
class RosterCalendarView : public FlexGrid
{
    Q_OBJECT
public:
    static constexpr int kHeadingRows = 2;

    explicit RosterCalendarView(QWidget* parent = nullptr);
    void setCalendarModel(RosterCalendarModel* model);
    // The view that shows the name columns over the left edge.
    QTableView* nameColumns() const { return fixedColsView(); }

    // These address a cell by the calendar model's row and column (the grid's rows start
    // below the headings).
    // The cell's part in view in the coordinates of `to`; empty when it is scrolled out of sight.
    QRect cellRect(int row, int column, QWidget* to) const;
    using FlexGrid::cellRect;
    // Makes the cell current, without selecting it (the view follows it, as any current cell).
    void setCurrentCell(int row, int column);
    void scrollToCell(int row, int column);

Q_SIGNALS:
    // A click on a cell of the calendar (not on its headings).
    void calendarClicked(int row, int column);

private:
    void layoutColumns();
    RosterCalendarModel* calendar_ = nullptr;
    QDate laidFirst_; // the first day and the columns the headings were laid out for
    int laidColumns_ = -1;
};

} // namespace q::scheduling
