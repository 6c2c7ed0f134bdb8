/*
 * Prepares the month grids, the shift-slot list, the department drop-down and the mouse tracking
 * that roster windows show. The month functions of RuleEngine supply dates and headings, so a
 * day's column and its roster date are counted from the same first day. A slot list must begin
 * with the entry from restSlot, because fillSlotGrid knows the rest row by its position while
 * slotTooltip knows it by its code. loadRosterScope reads the group id only after the clerk check
 * has run, since that check sets it.
 */
#include "scheduling/rulerosters/RosterGrids.h"

#include "core/Codes.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentTree.h"
#include "scheduling/calendar/ClerkGroup.h"
#include "scheduling/calendar/RosterCalendar.h"
#include "scheduling/calendar/RosterDays.h"
#include "scheduling/rulerosters/RuleEngine.h"
#include "scheduling/shifts/WindowBits.h"
#include "shell/SpecialRights.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>

namespace q::scheduling {

void setUpDayGrid(FlexGrid* g, const QDate& month, const QStringList& leadNames, int dayWidth, QLabel* label)
{
    const int lead = static_cast<int>(leadNames.size());
    g->setCols(lead);
    for (int c = 0; c < lead; ++c)
        g->setTextMatrix(1, c, leadNames[c]);
    const QDate first = periodFirstDay(month);
    const int days = first.daysInMonth();
    // With two lead names and a 30-day month this makes 32 columns: day 1 stands in column 2 and
    // day 30 in column 31.
    g->setCols(lead + days);
    for (int d = 0; d < days; ++d) {
        const int c = lead + d;
        g->setTextMatrix(0, c, weekdayHeading(first.addDays(d)));
        g->setCellForeColor(0, c, storedColour(kWeekdayHeadingColour));
        g->setTextMatrix(1, c, QStringLiteral("%1").arg(d + 1, 2, 10, QLatin1Char('0')));
        g->setColWidth(c, dayWidth);
        g->setFixedAlignment(c, flexAlignCenterCenter);
        g->setColAlignment(c, flexAlignCenterCenter);
    }
    label->setText(periodLabel(first, periodLastDay(first)));
    label->adjustSize();
}

ShiftSlot restSlot()
{
    // The times and the day count stay empty, so slotTimes gives this entry 0 days.
    ShiftSlot s;
    s.code = kRestCode;
    s.name = QStringLiteral("休息");
    return s;
}

// The pointer leads into `list` itself and must not be kept once the list is changed or destroyed.
const ShiftSlot* findSlot(const SlotList& list, const QString& code)
{
    for (const ShiftSlot& s : list)
        if (s.code == code)
            return &s;
    return nullptr;
}

QString slotTooltip(const ShiftSlot& s)
{
    if (s.code == kRestCode)
        return s.name;
    return s.name + QLatin1Char(' ') + s.on + QLatin1Char('-') + s.off;
}

std::vector<SlotTimes> slotTimes(const SlotList& list)
{
    std::vector<SlotTimes> out;
    // An empty or non-numeric day count becomes 0, and writePeriodRoster then stores plain clock
    // times for the shift.
    for (const ShiftSlot& s : list)
        out.push_back({s.code, s.on, s.off, s.days.trimmed().toInt()});
    return out;
}

void fillSlotGrid(FlexGrid* g, const SlotList& list, const QString& categoryName, const QFontMetrics& fm,
                  bool colours)
{
    const QString dash = QStringLiteral("--");
    // Cutting back to the heading row first drops the rows of the previous list before new ones
    // are made.
    g->setRows(1);
    g->setRows(static_cast<int>(list.size()) + 1);
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const ShiftSlot& s = list[static_cast<size_t>(i)];
        const int r = i + 1;
        // Position decides here, not the code: whatever stands first in the list gets the dashes.
        const bool rest = i == 0;
        QStringList texts{QString::number(r),
                          categoryName,
                          s.code,
                          s.name,
                          rest ? dash : s.on,
                          rest ? dash : s.off,
                          rest ? dash : s.days,
                          rest ? dash : s.capacity,
                          rest ? dash : s.from.toString(QStringLiteral("yyyy-MM-dd")),
                          rest ? dash : s.to.toString(QStringLiteral("yyyy-MM-dd"))};
        // The first ten texts fill columns 0 to 9. Column 10 stays without text for a shift,
        // because its background carries the colour.
        if (colours)
            texts << (rest ? dash : QString());
        g->setRowTexts(r, texts);
        if (colours && !rest)
            g->setCellBackColor(r, 10,
                                s.hasColour ? calendarColour(s.colour)
                                            : QApplication::palette().color(QPalette::Button));
        g->setRowData(r, s.id);
        widenColumnsToRow(g, r, 0, 9, fm);
    }
}

// The group is looked up by the operator's department and post, not by his own number. Nothing
// here enables the widgets again after a failure.
std::optional<qint64> clerkGroupOrTell(std::initializer_list<QWidget*> disable)
{
    const ClerkGroup g =
        FindClerkAttendanceGroup(Db::shared(), login().OperatorDeptCode, login().OperatorPostCode);
    if (g.found)
        return g.考勤ID;
    Messages::plain(kNotAClerkText);
    for (QWidget* w : disable)
        w->setEnabled(false);
    return std::nullopt;
}

bool loadRosterScope(KeyedTree& tree, organisation::DepartmentTreeList& list, const std::function<bool()>& isClerk,
                     const qint64& group)
{
    // A holder of the right never reaches the clerk check, so he sees no message and `group` keeps
    // the value it had.
    if (shell::HasSpecialRight(kRosterRight, shell::SpecialRightScope::DepartmentAndPost)) {
        organisation::LoadDepartmentTree(tree, list, {.order = organisation::DepartmentOrder::Code});
        return true;
    }
    if (!isClerk())
        return false;
    tree.clearNodes();
    // `group` is a reference because isClerk() has only just set it; a copy taken at the call
    // would still hold the earlier id.
    for (const auto& [code, name] : attendanceGroupDepartments(Db::shared(), group))
        tree.addNode(QString(), organisation::departmentNodeKey(code), codeAndName(code, name));
    return true;
}

void toggleDropDown(QWidget* tree, const QRect& where)
{
    if (tree->isVisible()) {
        tree->hide();
        return;
    }
    // The place is set at each opening, so the tree follows its button after the window was
    // resized.
    tree->setGeometry(where);
    tree->show();
    tree->raise();
}

void showOperatorPanels(QWidget* window)
{
    if (QStatusBar* bar = window->findChild<QStatusBar*>(QStringLiteral("StatusBar1"))) {
        kit::setStatusPanelText(bar, 2, login().OperatorDeptName + QLatin1Char(' '));
        kit::setStatusPanelText(bar, 4, login().OperatorPostName + QLatin1Char(' '));
    }
}

namespace {

// Event filter that turns mouse moves over the grid's views into cell positions. It is a child of
// the grid and so is destroyed with it, which keeps grid_ valid for as long as the filter exists.
class MouseTracker : public QObject
{
public:
    MouseTracker(FlexGrid* g, std::function<void(int, int)> moved)
        : QObject(g), grid_(g), moved_(std::move(moved))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove) {
            auto* view = qobject_cast<QWidget*>(watched);
            // The event's position belongs to the view under the mouse, which may be a heading
            // view, while indexAt expects coordinates of the grid's own viewport.
            const QPoint p =
                view->mapTo(grid_->viewport(), static_cast<QMouseEvent*>(e)->position().toPoint());
            const QModelIndex i = grid_->indexAt(p);
            if (i.isValid())
                moved_(i.row(), i.column());
        }
        // The event is only observed; returning true would keep it from the view and break
        // selecting and dragging.
        return false;
    }

private:
    FlexGrid* grid_;
    std::function<void(int, int)> moved_;
};

} // namespace

void trackGridMouse(FlexGrid* g, std::function<void(int row, int col)> moved)
{
    auto* t = new MouseTracker(g, std::move(moved));
    for (QTableView* v :
         {static_cast<QTableView*>(g), g->fixedRowsView(), g->fixedColsView(), g->fixedCornerView()})
        if (v) {
            // Without tracking, Qt reports moves only while a button is held. Both calls go to the
            // viewport, because that is the widget which receives a table view's mouse events.
            v->viewport()->setMouseTracking(true);
            v->viewport()->installEventFilter(t);
        }
}

// With `from` at 0 the list index equals the column number, which is what ContinueShiftRule
// expects of its row and `last`.
QStringList rowCells(const FlexGrid* g, int r, int from)
{
    QStringList out;
    for (int c = from; c < g->cols(); ++c)
        out << g->textMatrix(r, c);
    return out;
}

} // namespace q::scheduling
