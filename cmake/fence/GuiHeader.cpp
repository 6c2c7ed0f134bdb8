// Must not build in a fenced target: a Qt Gui header.
#include <QtGui/QColor>
