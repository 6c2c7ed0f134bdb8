// Every window against the menu tree, and every window on screen.

#include "LayoutCheck.h"
#include "ShellFixture.h"

#include "app/Startup.h"
#include "core/LoginContext.h"
#include "shell/MenuTree.h"
#include "ui/MdiChild.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <iostream>
#include <map>

namespace {

QSet<QString> menuWindows()
{
    QSet<QString> out;
    for (const q::shell::TopMenu& top : q::shell::menuTree())
        for (const q::shell::MenuEntry& e : top.entries)
            if (!e.window.isEmpty())
                out.insert(e.window);
    return out;
}

class WindowCatalogue : public shell_test::ShellDb
{
};

// Windows whose layout is still being mended by their area; taken off as each is mended (the
// test fails while a listed window has no fault left).
const QStringList kLayoutBeingMended = {};

} // namespace

TEST_F(WindowCatalogue, EveryRegisteredWindowIsReachedByAMenuCommandOrListedAsOpenedElsewhere)
{
    q::registerAllWindows();
    const QSet<QString> menu = menuWindows();
    for (const QString& name : q::WindowRegistry::instance().names())
        EXPECT_TRUE(menu.contains(name) || q::ids::kOpenedWithoutMenu.contains(name))
            << name.toStdString() << " is registered but no menu command opens it";
}

TEST_F(WindowCatalogue, EveryMenuCommandNamesARegisteredWindowOrOneNotBuiltYet)
{
    q::registerAllWindows();
    const q::WindowRegistry& r = q::WindowRegistry::instance();
    const QSet<QString> menu = menuWindows();
    for (const QString& name : menu)
        EXPECT_TRUE(r.has(name) || q::ids::kNotBuiltYet.contains(name))
            << "a menu command opens " << name.toStdString() << ", which no area registers";
    for (const QString& name : q::ids::kNotBuiltYet)
        EXPECT_FALSE(r.has(name)) << name.toStdString() << " is built now: take it off ids::kNotBuiltYet";
    for (const QString& name : q::ids::kOpenedWithoutMenu)
        EXPECT_FALSE(menu.contains(name)) << name.toStdString() << " is opened by a menu command";
}

// Opens each registered window in the main window's area at its designed size and looks at
// it as a clerk would: texts that do not fit their control, controls over each other.
TEST_F(WindowCatalogue, EveryWindowShowsItsTextsWholeAndItsControlsApart)
{
    seedOrganisation();
    addEmployee("0001", "张三", "pw");
    addPost("0001", "P1", true);
    q::login().OperatorNo = "0001";
    q::login().OperatorDeptCode = "D1";
    q::login().OperatorPostCode = "P1";
    q::registerAllWindows();
    QMdiArea area;
    area.resize(1600, 1000);
    area.show();
    q::WindowRegistry::instance().setHost(&area);
    // A window that asks on opening gets the box's default answer here.
    auto before = q::Messages::setUnansweredHandler({});
    std::map<QString, QStringList> faults;
    for (const QString& name : q::WindowRegistry::instance().names()) {
        q::MdiChild* w = q::WindowRegistry::instance().show(name, false);
        if (!w)
            continue;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->frame()))
            sub->showNormal();
        QApplication::processEvents();
        faults[name] = qt_test::layoutFaults(w);
        w->unload();
        QApplication::processEvents();
    }
    q::WindowRegistry::instance().setHost(nullptr);
    q::Messages::setUnansweredHandler(before);
    q::Messages::clearLog();
    for (const auto& [name, list] : faults) {
        if (kLayoutBeingMended.contains(name)) {
            EXPECT_FALSE(list.isEmpty())
                << name.toStdString() << " is mended: take it off kLayoutBeingMended";
            if (!list.isEmpty())
                std::cout << name.toStdString() << " (being mended):\n  "
                          << list.join(QStringLiteral("\n  ")).toStdString() << "\n";
            continue;
        }
        EXPECT_TRUE(list.isEmpty()) << name.toStdString() << ":\n  "
                                    << list.join(QStringLiteral("\n  ")).toStdString();
    }
}
