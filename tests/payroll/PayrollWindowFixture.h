/*
 * Opens a payroll window on the test's database and reaches its controls by object name. A test
 * calls `open` first, since the helpers look inside the window held in `w`.
 */
#pragma once
// Opening a payroll window as its menu command does and finding its controls.

#include "PayrollFixture.h"
#include "WindowDriver.h"

#include "ui/MdiChild.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <memory>

namespace qt_test {

class PayrollWindowTest : public PayrollTest
{
protected:
    // Signals are disconnected first, so closing the window runs no more slots. The window goes
    // before the base class tears down the database it may still use.
    void TearDown() override
    {
        if (w)
            w->disconnect();
        w.reset();
        PayrollTest::TearDown();
    }
    template <class W> W* open()
    {
        auto* win = new W;
        // `w` takes ownership at once and destroys the window opened before, so pointers into that
        // one become invalid.
        w.reset(win);
        win->ensureLoaded();
        win->show();
        QApplication::processEvents();
        return win;
    }
    QLineEdit* box(const char* name) { return ctl<QLineEdit>(w.get(), name); }
    QAbstractButton* button(const char* name) { return ctl<QAbstractButton>(w.get(), name); }
    q::FlexGrid* grid(const char* name) { return ctl<q::FlexGrid>(w.get(), name); }
    QString caption(const char* name) { return button(name)->text(); }
    bool enabled(const char* name) { return button(name)->isEnabled(); }
    void click(const char* name) { press(w.get(), name); }
    std::unique_ptr<q::MdiChild> w;
};

} // namespace qt_test
