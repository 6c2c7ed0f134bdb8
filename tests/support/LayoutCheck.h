#pragma once
// The check every window passes on screen: no visible label or button whose text does not
// fit it, no visible control reaching out of the panel that holds it, and no two visible
// sibling controls that overlap, unless the window's design lays one over the other
// (kit::overlay). Controls arranged by a layout and the inner parts of Qt's own composite
// controls are left alone.

#include <QStringList>

class QWidget;

namespace qt_test {

// One line per fault, naming the control by its object name (or its text).
QStringList layoutFaults(QWidget* window);

} // namespace qt_test
