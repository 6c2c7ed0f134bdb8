#include "core/NewRowIds.h"

#include "core/Db.h"

#include <QRegularExpression>

namespace q {

std::vector<qint64> insertRowsReturningIds(Db& db, const QString& table, const QString& idColumn,
                                           const QStringList& columns,
                                           const std::vector<std::vector<QVariant>>& rows)
{
    static const QRegularExpression plain(QStringLiteral("^\\w+$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    if (!plain.match(idColumn).hasMatch() || !plain.match(table).hasMatch())
        throw DbError(-1, QStringLiteral("无效的表名或列名：%1").arg(table + QLatin1Char('.') + idColumn));
    std::vector<qint64> ids;
    if (rows.empty())
        return ids;
    ids.reserve(rows.size());
    Transaction t(db);
    if (db.backend() == Backend::PostgreSQL) {
        // The values are drawn from the column's own sequence first, in one statement, and written
        // with the rows; other users drawing meanwhile get other values.
        QString column = idColumn;
        for (QChar& c : column)
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                c = QChar(c.unicode() + ('a' - 'A'));
        // The sequence's name is looked up once, not once per value.
        Query q(db,
                QStringLiteral(
                    "WITH s AS MATERIALIZED (SELECT CAST(pg_get_serial_sequence(?, ?) AS regclass) AS seq) "
                    "SELECT nextval(s.seq) FROM s, generate_series(1, ?) ORDER BY 1"),
                {table, column, static_cast<qint64>(rows.size())});
        while (q.next())
            ids.push_back(q.value(0).toLongLong());
        if (ids.size() != rows.size())
            throw DbError(-1, QStringLiteral("未能取得新行的编号。"), table);
        std::vector<std::vector<QVariant>> withIds;
        withIds.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            std::vector<QVariant> row;
            row.reserve(rows[i].size() + 1);
            row.push_back(ids[i]);
            row.insert(row.end(), rows[i].begin(), rows[i].end());
            withIds.push_back(std::move(row));
        }
        db.insertRows(table, QStringList{idColumn} + columns, withIds);
    } else {
        // The write transaction holds the database's one write lock, so every row above the
        // highest value before the insert is one of ours, numbered in the rows' order.
        const qint64 before =
            db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(idColumn, table)).toLongLong();
        db.insertRows(table, columns, rows);
        Query q(db, QStringLiteral("SELECT %1 FROM %2 WHERE %1 > ? ORDER BY %1").arg(idColumn, table),
                {before});
        while (q.next())
            ids.push_back(q.value(0).toLongLong());
        if (ids.size() != rows.size())
            throw DbError(-1, QStringLiteral("未能取得新行的编号。"), table);
    }
    t.commit();
    return ids;
}

} // namespace q
