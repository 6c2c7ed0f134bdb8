#pragma once
// Many rows changed at once, each found by its key. Rows whose columns each hold one kind of
// value go as Db::updateBatch does (on PostgreSQL always, on SQLite from a hundred rows on);
// others as one statement per few hundred rows (a list of values joined to the table).

#include "core/Db.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace q {

// Sets `columns` of each row whose `key` (an integer column, such as the row's ID) equals the
// row's first value to the row's other values. Table and column names are the program's own identifiers;
// every value is bound. Join the caller's transaction, or wrap the call in one, for all-or-nothing. Throws
// DbError.
void updateRowsByKey(Db& db, const QString& table, const QString& key, const QStringList& columns,
                     const std::vector<std::vector<QVariant>>& rows);

} // namespace q
