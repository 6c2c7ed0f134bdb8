#pragma once
// Small pieces the scheduling windows share.

#include <QColor>
#include <QString>

class QFontMetrics;
class QWidget;

namespace q {
class FlexGrid;
}

namespace q::scheduling {

// A colour stored as 0x00BBGGRR.
inline QColor storedColour(quint32 bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The title of the information boxes of these windows: the program's name.
QString schedulingTitle();
// The captioned panel look (a "Tag" caption) for a frame, marked as lying over its siblings.
void captionPanel(QWidget* panel, const QString& caption);
// Column fitting while a grid is filled row by row: each of the columns first to last becomes
// as wide as row r's text in it (measured with fm) plus 90 twips where that is wider; columns
// are never narrowed.
void widenColumnsToRow(FlexGrid* grid, int r, int first, int last, const QFontMetrics& fm);
// Call when the window opens: its frame is cut to the work area when it is larger (the window
// lays its controls out again on the resize), then centred there, so that it opens whole
// inside the main window whatever windows are open already.
void openInsideWorkArea(QWidget* window);

} // namespace q::scheduling
