#pragma once
// What the two personal-rule roster windows share: the day grids of a month (one column per
// day under a weekday row and a day-number row), the shift-slot list with its rest entry, and
// the tooltip that names the shift of a cell.

#include "scheduling/rulerosters/RuleRosterRules.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace q {

class FlexGrid;

// The weekday headings' text colour.
inline constexpr quint32 kWeekdayHeadingColour = 192;

// Rebuilds the day columns after the `lead` leading columns for the month of `month`: row 0
// the weekday (in the heading colour), row 1 the day as two digits, each day `dayWidth`
// twips wide. The leading columns and the rows stay.
void setUpDayGrid(FlexGrid* g, const QDate& month, int lead, int dayWidth);

// The slot list of a window: entry 0 is always the rest entry ("01" 休息).
using SlotList = std::vector<ShiftSlot>;
ShiftSlot restSlot();
// The first entry of the code, or null.
const ShiftSlot* findSlot(const SlotList& list, const QString& code);
// "休息" for the rest entry, else "name HH:MM-HH:MM".
QString slotTooltip(const ShiftSlot& s);
std::vector<SlotTimes> slotTimes(const SlotList& list);

// Calls `moved(row, col)` whenever the mouse moves over a cell of the grid (heading rows and
// fixed columns included).
void trackGridMouse(FlexGrid* g, std::function<void(int row, int col)> moved);

// The grid's cells of row r from column `from` to the last.
QStringList rowCells(const FlexGrid* g, int r, int from = 0);

} // namespace q
