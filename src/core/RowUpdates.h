#pragma once
// Many rows changed at once, each found by its key. A hundred rows or more whose columns each
// hold one kind of value go as Db::updateBatch does; others as one statement per few hundred
// rows on SQLite (a list of values joined to the table) and per few thousand on PostgreSQL (one
// bound array per column, which its parser reads far faster than as many separate values).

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

// One bound value as an element of a PostgreSQL array literal, appended to `out`; false for a
// value without a plain text form (binary data, infinite numbers). A flag goes to a BOOLEAN
// column as t/f and to a number column as 1/0.
bool appendServerArrayElement(QString& out, const QVariant& bound, bool booleanColumn);
// A text as an element of a PostgreSQL array literal, quoted, appended to `out`.
void appendServerArrayText(QString& out, QStringView text);

} // namespace q
