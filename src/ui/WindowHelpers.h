#pragma once
// Small helpers every window uses on its grids, trees and child windows: centring a
// child window, fitting grid columns to their texts, painting one grid row, colouring the
// control that has the focus, the placeholder child of trees that load a level only when
// it is opened, the mouse-wheel hook of grids, and the entries of multi-selection lists and
// check lists.

#include "ui/Kit.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class QFontMetrics;
class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace q {

class FlexGrid;
class KeyedTree;

// Background of the control that has the focus.
inline const QColor kFocusBackColor{242, 255, 255};
// Background and text of a painted grid row.
inline const QColor kPaintedRowBackColor{240, 250, 255};
inline const QColor kPaintedRowForeColor{0, 0, 0};
// Margin added to the widest text of a column, in twips.
inline constexpr int kColumnFitMarginTwips = 90;

// Centres a child window in the client area of the MDI area that holds it: its MDI
// sub-window frame when it has one, else the window itself. Left and Top may become
// negative when the window is larger than the area. A window outside any MDI area is
// centred in its parent widget, or on its screen when it is a top-level window.
void CenterInMdi(QWidget* child);

// The width in twips a column gets from fitting: its widest text over all rows (fixed rows
// included) measured with fm, plus 90. 0 for a column whose FixedAlignment is 9 (general),
// which is never fitted, and for a grid without rows.
int FittedColumnWidth(const FlexGrid* grid, int col, const QFontMetrics& fm);

// Fits every column to its texts (FittedColumnWidth). Columns of FixedAlignment 9 keep their
// width; a column of empty texts becomes 90 twips wide. The texts are measured in the font of
// `measuring` (the window that holds the grid; the grid's own font when null).
void AutoFitColumns(FlexGrid* grid, const QFontMetrics& fm);
void AutoFitColumns(FlexGrid* grid, QWidget* measuring);

// Paints one row: columns 1 to Cols - 1 get the painted-row background and black text
// (column 0 keeps its colours). The current cell is left on the row's last column. A row
// out of range throws std::out_of_range and paints nothing.
void PaintGridRow(int& row, FlexGrid* grid);

// Focus colouring, for focus-in / focus-out handlers of text boxes: HighlightFocused sets the
// focus background (and selects the whole text of a line edit or text edit);
// ClearFocusHighlight puts back the system's background for windows (QPalette::Base).
void HighlightFocused(QWidget* control);
void ClearFocusHighlight(QWidget* control);

// Text and Tag of the placeholder child of a node whose children are not loaded yet.
QString LoadingChildText(); // "正在读入..."
QString LoadingChildTag();  // "null"
// The placeholder's key: "null " + the node's key + the node's index (KeyedTree::nodeIndex).
QString LoadingChildKey(const KeyedTree* tree, const QTreeWidgetItem* node);

// Gives node exactly one placeholder child (an old one is replaced) and collapses it.
// Returns an empty text, or the description of the failure (no tree, no node, a node
// that is not in the tree).
QString AddLoadingChild(KeyedTree* tree, QTreeWidgetItem* node);

// Whether node still has a placeholder child (Tag "null"). When it has: action 1 removes
// the placeholder, action 2 makes it visible (expands the node and scrolls to it); any
// other action does nothing more.
bool HasLoadingChild(KeyedTree* tree, QTreeWidgetItem* node, int action);

// ---- mouse wheel
// Grids scroll by the wheel rule of FlexGrid::wheelTopRow. The hook lets a window send the
// wheel turns over one of its controls to the grid it designated last (WheelGrid):
// a window hooks the clicked grid when it holds no hook yet, designates the grid with
// setWheelGrid, and unhooks the same control when the grid loses the focus.
// One hook is in place at a time: hooking another control first releases the previous hook,
// hooking the same control twice changes nothing. While hooked, wheel events over the
// control scroll WheelGrid (nothing at all when none is designated) and are not passed on;
// every other event reaches the control unchanged.
void HookMouseWheel(QWidget* control);
void UnhookMouseWheel(QWidget* control);
// The control currently hooked, or null.
QWidget* HookedWheelControl();
// The grid that wheel turns over the hooked control scroll; kept after the unhook.
void setWheelGrid(FlexGrid* grid);
FlexGrid* WheelGrid();
// Applies one wheel turn (delta in eighths of a degree, 120 a notch) to the grid by the rule.
void WheelScrollGrid(FlexGrid* grid, int delta);

// ---- list choice
// Calls onChoose when the user chooses an entry of the list: by a click (also on the entry
// already selected) or by moving to it with the keyboard. Choosing from code does not call it.
// The nodes of a tree in their order (depth first).
QList<QTreeWidgetItem*> allNodes(QTreeWidget* tree);

void connectListChoice(QListWidget* list, const std::function<void(QListWidgetItem*)>& onChoose);

// ---- multi-selection lists
// The texts of the selected entries, in list order.
QStringList selectedTexts(const QListWidget* list);
// Selects or deselects every entry; the list's own signals stay quiet, the caller acts once.
void selectAll(QListWidget* list, bool on);

// ---- check lists and check trees
// A list offered for ticking keeps each entry's code in the entry's data (Qt::UserRole), never
// in its text.

// Empties the list and gives it one tickable, unticked entry for each (text, code).
void fillCheckList(QListWidget* list, const QList<std::pair<QString, QString>>& textAndCode);
// The same for entries that show text() and keep a code (CodeName and its kind).
template <class Entry> void fillCheckList(QListWidget* list, const std::vector<Entry>& entries)
{
    QList<std::pair<QString, QString>> shown;
    shown.reserve(qsizetype(entries.size()));
    for (const Entry& e : entries)
        shown.append({e.text(), e.code});
    fillCheckList(list, shown);
}
// Whether a tree tells of each tick as it is made (itemChanged), or holds its signals for the
// walk and repaints once: a window whose own tick handler passes ticks down holds them, so that
// the walk is not walked again from every node it ticks.
enum class TickSignals { Sent, Held };
// How far a node's tick goes down: to every node below it, or to its own children alone (a
// window that lets a child keep the ticks of its own children).
enum class TickReach { AllBelow, Children };

// Ticks (on) or clears every entry of a list, or every node of a tree in allNodes order.
void tickAll(QListWidget* list, bool on);
void tickAll(QTreeWidget* tree, bool on, TickSignals signals = TickSignals::Sent);
// Gives the nodes below `node` (as far as reach says) the node's own check state; a node is
// ticked before the nodes below it.
void tickDescendants(QTreeWidgetItem* node, TickReach reach = TickReach::AllBelow,
                     TickSignals signals = TickSignals::Sent);

} // namespace q
