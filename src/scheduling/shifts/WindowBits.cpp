/*
 * Layout helpers that measure first and change a size only when the measurement calls for it.
 */
#include "scheduling/shifts/WindowBits.h"

#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"

#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace q::scheduling {

QString schedulingTitle()
{
    return Messages::programTitle();
}

void captionPanel(QWidget* panel, const QString& caption)
{
    panel->setProperty("Tag", caption);
    kit::overlay(panel);
}

void widenColumnsToRow(FlexGrid* grid, int r, int first, int last, const QFontMetrics& fm)
{
    for (int c = first; c <= last; ++c) {
        // Text 600 twips wide needs 690: a column of 500 grows to 690, one of 700 stays.
        const int need = pxToTwips(fm.horizontalAdvance(grid->textMatrix(r, c))) + 90;
        if (need > grid->colWidth(c))
            grid->setColWidth(c, need);
    }
}

void openInsideWorkArea(QWidget* window)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (sub && sub->mdiArea()) {
        // Width and height are limited separately: 900x700 in a 1000x600 viewport becomes 900x600.
        const QSize fitted = sub->size().boundedTo(sub->mdiArea()->viewport()->size());
        if (fitted != sub->size())
            sub->resize(fitted);
    }
    // Centring comes last because it depends on the final size.
    CenterInMdi(window);
}

} // namespace q::scheduling
