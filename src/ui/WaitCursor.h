#pragma once
// The hourglass over the whole program while a window works: shown for the life of the object,
// taken away when it goes, also when the work throws.

#include "ui/Kit.h"

#include <QApplication>

namespace q {

class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace q
