#pragma once
// The menu tree of the main window: every top-level menu and entry by its Name, the
// separators with their own Names, the hidden entries, and the window each command opens.

#include <QString>
#include <QStringList>
#include <vector>

namespace q::shell {

struct MenuEntry
{
    QString name; // Name and caption ("-" caption for separators)
    bool separator = false;
    bool hidden = false;
    QString window; // the window the command opens; empty for the commands of the shell itself
    bool hourglass = false;
};

struct TopMenu
{
    QString name;
    bool hidden = false;
    std::vector<MenuEntry> entries;
};

// The menus from left to right, each with its entries from top to bottom.
const std::vector<TopMenu>& menuTree();
// The command of that Name, or nullptr.
const MenuEntry* findMenuCommand(const QString& name);

// Menu controls the menu rights leave enabled unless a granted row names them.
bool isAlwaysEnabledMenu(const QString& name);

} // namespace q::shell
