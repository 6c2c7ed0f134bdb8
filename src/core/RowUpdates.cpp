#include "core/RowUpdates.h"

#include "core/ColumnBatch.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace q {

namespace {

void checkNames(const QString& table, const QString& key, const QStringList& columns)
{
    static const QRegularExpression plain(QStringLiteral("^\\w+$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QStringList names = columns;
    names << table << key;
    for (const QString& name : names)
        if (!plain.match(name).hasMatch())
            throw DbError(-1, QStringLiteral("无效的表名或列名：%1").arg(name));
}

} // namespace

void updateRowsByKey(Db& db, const QString& table, const QString& key, const QStringList& columns,
                     const std::vector<std::vector<QVariant>>& rows)
{
    checkNames(table, key, columns);
    if (columns.isEmpty() || rows.empty())
        return;
    for (const std::vector<QVariant>& row : rows)
        if (row.size() != static_cast<size_t>(columns.size()) + 1)
            throw DbError(-1, QStringLiteral("更新的值与列数不符。"), table);
    // Rows whose columns each hold one kind of value take the bulk path: on PostgreSQL always, as
    // its COPY gives every value to its column as a bound value of the column's own type would;
    // on SQLite from a hundred rows on, where fewer go as quickly by one statement.
    if (db.backend() == Backend::PostgreSQL || rows.size() >= ColumnBatch::kValueRowsForBatch) {
        ColumnBatch batch({});
        if (ColumnBatch::fromValues(QStringList{key} + columns, rows, batch) &&
            batch.type(0) == ColumnBatch::Integer) {
            db.updateBatch(table, key, batch);
            return;
        }
    }
    // Both backends name the columns of a VALUES list column1, column2 ...; the key's type is
    // given to the first row, as a list of bound values has none of its own on the server.
    const size_t perStatement = std::max<size_t>(1, 900 / static_cast<size_t>(columns.size() + 1));
    QStringList sets;
    for (qsizetype c = 0; c < columns.size(); ++c)
        sets << QStringLiteral("%1 = v.column%2").arg(columns[c]).arg(c + 2);
    const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    for (size_t start = 0; start < rows.size(); start += perStatement) {
        const size_t end = std::min(rows.size(), start + perStatement);
        QString values;
        std::vector<QVariant> params;
        for (size_t r = start; r < end; ++r) {
            values += r == start ? QStringLiteral("(CAST(? AS INTEGER), %1)").arg(marks)
                                 : QStringLiteral(", (CAST(? AS INTEGER), %1)").arg(marks);
            params.insert(params.end(), rows[r].begin(), rows[r].end());
        }
        db.exec(QStringLiteral("UPDATE %1 SET %2 FROM (VALUES %3) AS v WHERE %1.%4 = v.column1")
                    .arg(table, sets.join(QStringLiteral(", ")), values, key),
                params);
    }
}

} // namespace q
