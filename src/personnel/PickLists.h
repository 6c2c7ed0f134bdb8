#pragma once
// The user-maintained pick lists of personnel data (编辑列表信息): the fourteen
// lists of the settings window with the key each is stored under, and the
// statements that add, change and delete an entry.

#include <QString>
#include <vector>

namespace q {

class Db;

struct PickListTab
{
    QString caption; // shown on the tab
    QString key;     // stored in Index_Text
};

// The lists in the order of the window's tabs.
const std::vector<PickListTab>& personnelPickLists();

qint64 addPickListEntry(Db& db, const QString& key, const QString& value);
// Writes the value and the key of the list it now belongs to.
void changePickListEntry(Db& db, qint64 id, const QString& key, const QString& value);
void deletePickListEntry(Db& db, qint64 id);

} // namespace q
