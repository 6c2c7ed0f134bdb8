#pragma once
// Kept for windows not yet moved to the one kit: everything here now lives in ui/FormKit.h
// and ui/Guard.h. New code includes those.

#include "ui/FormKit.h"
#include "ui/Guard.h"

class QPlainTextEdit;
class QStatusBar;
class QWidget;

namespace q {

class DbError;
class FlexGrid;
class MdiChild;

using kit::placed;

inline FlexGrid* makeFormattedGrid(QWidget* parent, const QString& objectName, const QString& format)
{
    return kit::grid(parent, objectName.toUtf8().constData(), 0, 0, 0, 0, format);
}

inline QStatusBar* makeOperatorStatusBar(QWidget* parent, const QString&, const QString&)
{
    return kit::operatorStatusBar(parent);
}

inline void errorBoxTitled(const DbError& e, const QString& title)
{
    reportDbError(e, title);
}

} // namespace q
