/*
 * Gives the scheduling windows a common box title, a captioned panel look and columns widened to
 * fit their text.
 */
#include "scheduling/WindowBits.h"

#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Messages.h"
#include "ui/Twips.h"

#include <QFontMetrics>
#include <QWidget>

namespace q {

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
        // Adds 90 twips of margin: text of 600 needs 690. Columns never shrink here.
        const int need = pxToTwips(fm.horizontalAdvance(grid->textMatrix(r, c))) + 90;
        if (need > grid->colWidth(c))
            grid->setColWidth(c, need);
    }
}

} // namespace q
