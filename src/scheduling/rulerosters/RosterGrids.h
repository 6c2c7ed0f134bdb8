#pragma once
// What the two personal-rule roster windows share: the day grids of a month (one column per
// day under a weekday row and a day-number row), the shift-slot list with its rest entry, and
// the tooltip that names the shift of a cell.

#include "scheduling/rulerosters/RuleRosterRules.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QFontMetrics;
class QLabel;
class QRect;
class QWidget;

namespace q::organisation {
class DepartmentTreeList;
}
namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::scheduling {

// The weekday headings' text colour.
inline constexpr quint32 kWeekdayHeadingColour = 192;

// Rebuilds a day grid for the month of `month`: the grid is cut back to its leading columns,
// whose row-1 headings become `leadNames` (the columns cut take their cells with them, so the
// rows stay with empty days); then one column per day: row 0 the weekday (in the heading
// colour), row 1 the day as two digits, `dayWidth` twips wide. `label` gets the period,
// "YYYY-MM-DD至YYYY-MM-DD".
void setUpDayGrid(FlexGrid* g, const QDate& month, const QStringList& leadNames, int dayWidth, QLabel* label);

// The slot list of a window: entry 0 is always the rest entry ("01" 休息).
using SlotList = std::vector<ShiftSlot>;
ShiftSlot restSlot();
// The first entry of the code, or null.
const ShiftSlot* findSlot(const SlotList& list, const QString& code);
// "休息" for the rest entry, else "name HH:MM-HH:MM".
QString slotTooltip(const ShiftSlot& s);
std::vector<SlotTimes> slotTimes(const SlotList& list);

// Fills a slot-list grid: row 1 the rest entry ("--" for what it lacks), then one row per slot
// with its ID in the row data; columns 0 to 9 widen to their texts. With `colours`, column 10
// shows each shift's colour (the button face for one without).
void fillSlotGrid(FlexGrid* g, const SlotList& list, const QString& categoryName, const QFontMetrics& fm,
                  bool colours);

// The clerk check of a roster window: the operator's attendance group, or nothing after the
// message that he keeps none, with `disable` disabled.
std::optional<qint64> clerkGroupOrTell(std::initializer_list<QWidget*> disable);

// The departments the operator may roster, into the drop-down: the whole tree (by code) with
// the right 排班设置; else, when `isClerk()` (the window's clerk check, which sets `group`),
// the departments his attendance group covers, flat, in the database's order; else none, and
// false: he works on his own department only.
bool loadRosterScope(KeyedTree& tree, organisation::DepartmentTreeList& list, const std::function<bool()>& isClerk,
                     const qint64& group);

// The department drop-down's button: hides the tree when it is shown, else shows it at `where`
// (pixels of its parent) over everything else.
void toggleDropDown(QWidget* tree, const QRect& where);

// Panels 2 and 4 of the window's status bar: the operator's department and post.
void showOperatorPanels(QWidget* window);

// Calls `moved(row, col)` whenever the mouse moves over a cell of the grid (heading rows and
// fixed columns included).
void trackGridMouse(FlexGrid* g, std::function<void(int row, int col)> moved);

// The grid's cells of row r from column `from` to the last.
QStringList rowCells(const FlexGrid* g, int r, int from = 0);

} // namespace q::scheduling
