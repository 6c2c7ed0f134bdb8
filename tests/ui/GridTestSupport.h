#pragma once
// Shown grids and wheel turns for the grid tests.

#include "ui/FlexGrid.h"

#include <QApplication>
#include <QWheelEvent>

namespace ui_test {

// A shown grid of n rows (one fixed) and 3 columns, 20 px rows, about 10 body rows high;
// column 1 holds the row number.
struct ShownGrid
{
    q::FlexGrid grid;
    explicit ShownGrid(int n)
    {
        grid.setCols(3);
        grid.setRows(n);
        grid.setDefaultRowHeight(300);
        for (int r = 0; r < n; ++r)
            grid.setTextMatrix(r, 1, QString::number(r));
        grid.resize(300, 2 + 20 * 11 + 2);
        grid.show();
        QApplication::processEvents();
    }
};

// One turn of the vertical wheel over target (120 a notch, negative toward the user).
inline void wheel(QWidget* target, int delta)
{
    QWheelEvent e(QPointF(10, 30), target->mapToGlobal(QPointF(10, 30)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

} // namespace ui_test
