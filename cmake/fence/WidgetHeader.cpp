// Must not build in a fenced target: a widget header.
#include <QtWidgets/QWidget>
