#include "scheduling/rulerosters/RosterGrids.h"

#include "scheduling/WindowBits.h"
#include "scheduling/rulerosters/RuleEngine.h"
#include "ui/FlexGrid.h"

#include <QEvent>
#include <QMouseEvent>

namespace q {

void setUpDayGrid(FlexGrid* g, const QDate& month, int lead, int dayWidth)
{
    g->setCols(lead);
    const QDate first = periodFirstDay(month);
    const int days = first.daysInMonth();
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
}

ShiftSlot restSlot()
{
    ShiftSlot s;
    s.code = kRestCode;
    s.name = QStringLiteral("休息");
    return s;
}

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
    for (const ShiftSlot& s : list)
        out.push_back({s.code, s.on, s.off});
    return out;
}

namespace {

class MouseTracker : public QObject
{
public:
    MouseTracker(FlexGrid* g, std::function<void(int, int)> moved) : QObject(g), grid_(g), moved_(std::move(moved))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove) {
            auto* view = qobject_cast<QWidget*>(watched);
            const QPoint p = view->mapTo(grid_->viewport(), static_cast<QMouseEvent*>(e)->position().toPoint());
            const QModelIndex i = grid_->indexAt(p);
            if (i.isValid())
                moved_(i.row(), i.column());
        }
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
    for (QTableView* v : {static_cast<QTableView*>(g), g->fixedRowsView(), g->fixedColsView(), g->fixedCornerView()})
        if (v) {
            v->viewport()->setMouseTracking(true);
            v->viewport()->installEventFilter(t);
        }
}

QStringList rowCells(const FlexGrid* g, int r, int from)
{
    QStringList out;
    for (int c = from; c < g->cols(); ++c)
        out << g->textMatrix(r, c);
    return out;
}

} // namespace q
