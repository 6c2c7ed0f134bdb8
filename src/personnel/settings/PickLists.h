#pragma once
// The user-maintained pick lists of personnel data (编辑列表信息): the fourteen lists of
// the settings window with the key each is stored under, and the rules that add, change
// and delete an entry. No widgets. Refusals come back as the text to show (empty = done);
// database failures are thrown as DbError.

#include "core/RowCheck.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace q {
class Db;
}

namespace q::personnel {

struct PickListTab
{
    QString caption; // shown on the tab
    QString key;     // stored in Index_Text
};

// The lists in the order of the window's tabs.
const std::vector<PickListTab>& pickLists();

// The longest entry the table keeps (NewAdd_Text).
inline constexpr int kPickListValueLength = 255;

inline const QString kPickListValueEmpty = QStringLiteral("请输入内容！");
inline const QString kPickListValueExists = QStringLiteral("新增信息已存在！");
inline const QString kPickListNothingSelected = QStringLiteral("没有选中要修改的条目");

struct PickListEntry
{
    qint64 id = 0;
    QString value;
    RowStamp stamp; // of the entry as it was read
};

// The table of the pick lists and the column of an entry's text, as FillListFromTable reads them.
inline const QString kPickListTable = QStringLiteral("编辑列表信息");
inline const QString kPickListText = QStringLiteral("NewAdd_Text");

// Passes every entry of the list `key` to each, in ID order, as (ID, value), for the windows
// that show the list (each adds the entry to its list box or combo; the kit runs no SQL). An
// entry without a value is thrown as DbError once the entries before it were passed.
void FillPickList(Db& db, const QString& key, const std::function<void(qint64 id, const QString& value)>& each);

// Passes the value of `column` of every row of `table` to each, in the order of the table's ID;
// with a list name, only the rows whose Index_Text names that list (a pick list of
// kPickListTable), with an empty one every row. Table and column are the program's own
// identifiers, never typed text; the list name is bound. A row without a value is thrown as
// DbError once the rows before it were passed.
void FillListFromTable(Db& db, const QString& table, const QString& column, const QString& listName,
                       const std::function<void(const QString& value)>& each);
// The same values as a list, for a window that fills a control of its own kind with them.
QStringList FillListFromTable(Db& db, const QString& table, const QString& column, const QString& listName);

// Whether the list `key` holds value in an entry other than exceptId (0: any entry counts).
bool pickListHolds(Db& db, const QString& key, const QString& value, qint64 exceptId = 0);

// The entry as it stands now, with its stamp; nullopt when it is gone.
std::optional<PickListEntry> readPickListEntry(Db& db, qint64 id);

// Adds value (trimmed) to the list `key`. Refuses an empty value and one the list already holds.
QString addPickListEntry(Db& db, const QString& key, const QString& value);
// Rewrites the entry read as `loaded` with value (trimmed) and the key of the list it now
// belongs to. Refuses, in this order, an empty value, a value the list already holds (the
// entry itself included), no entry (loaded null), and an entry another user changed or
// deleted since it was read.
QString changePickListEntry(Db& db, const PickListEntry* loaded, const QString& key, const QString& value);
// Deletes the entry; refuses one another user changed since it was read.
QString deletePickListEntry(Db& db, const PickListEntry& loaded);

} // namespace q::personnel
