/*
 * Inserts many rows and returns their identity values in the order the rows were given. On
 * PostgreSQL the values are drawn first and written as a leading column; on the other backend the
 * rows go in without them and the values are read back afterwards. Rows with shared columns are
 * widened and passed to the plain overload, while both batch overloads go through one template.
 * Drawing, inserting and reading back happen inside one transaction, committed only once there is
 * exactly one value per row.
 */
#include "core/NewRowIds.h"

#include "core/ColumnBatch.h"
#include "core/Db.h"

#include <functional>

#include <QRegularExpression>

namespace q {

namespace {

void checkIdentifiers(const QString& table, const QString& idColumn)
{
    // Names cannot be bound, so they are spliced into the SQL text unquoted. A dot, a space, a
    // quote or an empty name is refused, which also rules out schema-qualified tables; the Unicode
    // option lets Chinese names through.
    static const QRegularExpression plain(QStringLiteral("^\\w+$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    if (!plain.match(idColumn).hasMatch() || !plain.match(table).hasMatch())
        throw DbError(-1, QStringLiteral("无效的表名或列名：%1").arg(table + QLatin1Char('.') + idColumn));
}

// The values of a batch's one column, which must hold `count` of them.
std::vector<qint64> numbers(const ColumnBatch& column, size_t count, const QString& table)
{
    // Callers pair value i with row i, so a short or long result must stop the insert before it is
    // committed.
    if (column.rows() != count)
        throw DbError(-1, QStringLiteral("未能取得新行的编号。"), table);
    std::vector<qint64> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = column.number(0, i);
    return out;
}

// The server keeps unquoted names with their ASCII letters in lower case.
QString serverName(const QString& name)
{
    QString column = name;
    for (QChar& c : column)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return column;
}

// PostgreSQL: `count` values drawn from the identity column's own sequence, in one statement;
// other users drawing meanwhile get other values.
std::vector<qint64> drawIds(Db& db, const QString& table, const QString& idColumn, size_t count)
{
    // pg_get_serial_sequence takes its column argument literally instead of folding its case, so
    // "ID" has to be passed as "id" to be found.
    const QString column = serverName(idColumn);
    // The sequence's name is looked up once, not once per value.
    ColumnBatch drawn({{QStringLiteral("ID"), ColumnBatch::Integer}});
    // One value comes back per number of the series; the ordering makes them ascend with the row
    // index.
    db.readBatch(QStringLiteral(
                     "WITH s AS MATERIALIZED (SELECT CAST(pg_get_serial_sequence(?, ?) AS regclass) AS seq) "
                     "SELECT nextval(s.seq) FROM s, generate_series(1, ?) ORDER BY 1"),
                 {table, column, static_cast<qint64>(count)}, drawn);
    return numbers(drawn, count, table);
}

// SQLite: the write transaction holds the database's one write lock, so every row above the
// highest value before the insert is one of ours, numbered in the rows' order.
std::vector<qint64> insertNumbered(Db& db, const QString& table, const QString& idColumn, size_t count,
                                   const std::function<void()>& insert)
{
    // Must be read before the insert. With a highest value of 41, three new rows are read back as
    // 42, 43 and 44; on an empty table MAX is NULL, which counts as 0.
    const qint64 before =
        db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(idColumn, table)).toLongLong();
    insert();
    ColumnBatch stored({{idColumn, ColumnBatch::Integer}});
    db.readBatch(QStringLiteral("SELECT %1 FROM %2 WHERE %1 > ? ORDER BY %1").arg(idColumn, table), {before},
                 stored);
    return numbers(stored, count, table);
}

} // namespace

std::vector<qint64> insertRowsReturningIds(Db& db, const QString& table, const QString& idColumn,
                                           const QStringList& sharedColumns,
                                           const std::vector<QVariant>& sharedValues,
                                           const QStringList& columns,
                                           const std::vector<std::vector<QVariant>>& rows)
{
    checkIdentifiers(table, idColumn);
    // A mismatch would shift every later value under the wrong column name.
    if (sharedColumns.size() != static_cast<qsizetype>(sharedValues.size()))
        throw std::logic_error("every shared column takes one value");
    if (rows.empty())
        return {};
    std::vector<std::vector<QVariant>> whole;
    whole.reserve(rows.size());
    for (const std::vector<QVariant>& row : rows) {
        // Shared values go first, matching sharedColumns + columns below: shared {7} and row {1,
        // 2} become {7, 1, 2}.
        std::vector<QVariant> r(sharedValues);
        r.insert(r.end(), row.begin(), row.end());
        whole.push_back(std::move(r));
    }
    return insertRowsReturningIds(db, table, idColumn, sharedColumns + columns, whole);
}

std::vector<qint64> insertRowsReturningIds(Db& db, const QString& table, const QString& idColumn,
                                           const QStringList& columns,
                                           const std::vector<std::vector<QVariant>>& rows)
{
    checkIdentifiers(table, idColumn);
    std::vector<qint64> ids;
    if (rows.empty())
        return ids;
    // Opened before any value is drawn or read, so the old maximum, the insert and the reading
    // back belong together.
    Transaction t(db);
    if (db.backend() == Backend::PostgreSQL) {
        ids = drawIds(db, table, idColumn, rows.size());
        std::vector<std::vector<QVariant>> withIds;
        withIds.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            std::vector<QVariant> row;
            row.reserve(rows[i].size() + 1);
            // The value leads the row because idColumn leads the column list given to insertRows.
            row.push_back(ids[i]);
            row.insert(row.end(), rows[i].begin(), rows[i].end());
            withIds.push_back(std::move(row));
        }
        db.insertRows(table, QStringList{idColumn} + columns, withIds);
    } else {
        ids = insertNumbered(db, table, idColumn, rows.size(), [&] { db.insertRows(table, columns, rows); });
    }
    t.commit();
    return ids;
}

namespace {

// Batch binds to a const batch or to one given up, so one body serves both overloads.
template <class Batch>
std::vector<qint64> insertReturningIds(Db& db, const QString& table, const QString& idColumn, Batch&& batch)
{
    checkIdentifiers(table, idColumn);
    std::vector<qint64> ids;
    if (batch.rows() == 0)
        return ids;
    Transaction t(db);
    if (db.backend() == Backend::PostgreSQL) {
        ids = drawIds(db, table, idColumn, batch.rows());
        // Forwarding lets a batch that was given up be reused instead of copied. Its row count is
        // taken beforehand, and nothing may read the batch after this call.
        db.insertBatch(table, std::forward<Batch>(batch).withLeadingIntegers(idColumn, ids));
    } else {
        ids = insertNumbered(db, table, idColumn, batch.rows(), [&] { db.insertBatch(table, batch); });
    }
    t.commit();
    return ids;
}

} // namespace

std::vector<qint64> insertBatchReturningIds(Db& db, const QString& table, const QString& idColumn,
                                            const ColumnBatch& batch)
{
    return insertReturningIds(db, table, idColumn, batch);
}

std::vector<qint64> insertBatchReturningIds(Db& db, const QString& table, const QString& idColumn,
                                            ColumnBatch&& batch)
{
    // A named parameter is an lvalue; without the move this would take the copying path.
    return insertReturningIds(db, table, idColumn, std::move(batch));
}

} // namespace q
