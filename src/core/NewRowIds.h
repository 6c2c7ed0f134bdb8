#pragma once
// Many new rows whose identity values the caller needs, written a few statements in all rather
// than one round trip per row.

#include "core/Db.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace q {

class ColumnBatch;

// Inserts `rows` into `table` (its identity column `idColumn`) and returns their new identity
// values in the rows' order. Table and column names are the program's own identifiers; every
// value is bound. Opens its own transaction (a savepoint inside the caller's). Throws DbError.
std::vector<qint64> insertRowsReturningIds(Db& db, const QString& table, const QString& idColumn,
                                           const QStringList& columns,
                                           const std::vector<std::vector<QVariant>>& rows);

// The same for rows that share the values of some columns (`sharedColumns`, `sharedValues`),
// given once rather than in every row.
std::vector<qint64> insertRowsReturningIds(Db& db, const QString& table, const QString& idColumn,
                                           const QStringList& sharedColumns,
                                           const std::vector<QVariant>& sharedValues,
                                           const QStringList& columns,
                                           const std::vector<std::vector<QVariant>>& rows);

// The same for rows on the bulk path (Db::insertBatch), which must not name the identity
// column: its values are taken into a copy of the batch on PostgreSQL (into the batch itself
// when it is given up), and read back by their order on SQLite.
std::vector<qint64> insertBatchReturningIds(Db& db, const QString& table, const QString& idColumn,
                                            const ColumnBatch& batch);
std::vector<qint64> insertBatchReturningIds(Db& db, const QString& table, const QString& idColumn,
                                            ColumnBatch&& batch);

} // namespace q
