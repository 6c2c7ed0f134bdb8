#pragma once
// Small pieces the scheduling windows share.

#include <QColor>
#include <QString>

class QWidget;

namespace q {

// A colour stored as 0x00BBGGRR.
inline QColor storedColour(quint32 bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The title of the information boxes of these windows: the program's name.
QString schedulingTitle();
// The captioned panel look (a "Tag" caption) for a frame, marked as lying over its siblings.
void captionPanel(QWidget* panel, const QString& caption);

} // namespace q
