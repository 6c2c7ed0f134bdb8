/*
 * Detects that a row changed between loading and saving by comparing SHA-256 digests of its
 * values. stampRow reads the row without a lock and keeps its key, column list and digest in a
 * RowStamp. The checks build the same SELECT from that stamp, now with the dialect's lock clause,
 * digest the row again and turn a difference into a refusal text. Both readings go through
 * digestRow, so unchanged values give equal digests. The remaining functions take locks for
 * writers that have to queue up.
 */
#include "core/RowCheck.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSqlRecord>

namespace q {

namespace {

// Names are checked, not quoted: unquoted, they fold to the case the schema's own unquoted
// names were given (PostgreSQL keeps "ID" as id).
QString quoted(const QString& identifier)
{
    static const QRegularExpression plain(QStringLiteral("^[\\w]+$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    if (!plain.match(identifier).hasMatch())
        throw DbError(0, QStringLiteral("无效的表名或列名：%1").arg(identifier));
    return identifier;
}

QString selectRow(const RowStamp& s, bool forUpdate, const Dialect& dialect)
{
    // The placeholders follow keyColumns, so keyValues must hold the values in that same order.
    // Table T with key ID and columns A, B gives "SELECT A, B FROM T WHERE ID = ?".
    QStringList where;
    for (const QString& c : s.keyColumns)
        where << quoted(c) + QStringLiteral(" = ?");
    QStringList columns;
    for (const QString& c : s.columns)
        columns << quoted(c);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(", ")),
                           quoted(s.table), where.join(QStringLiteral(" AND ")));
    if (forUpdate)
        sql += dialect.forUpdate();
    return sql;
}

// Reads the row and digests it; false when there is no such row.
bool digestRow(Db& db, const RowStamp& key, bool forUpdate, QByteArray& digest)
{
    Query q(db, selectRow(key, forUpdate, db.dialect()), key.keyValues);
    if (!q.next())
        return false;
    QCryptographicHash h(QCryptographicHash::Sha256);
    const QSqlRecord rec = q.raw().record();
    for (int i = 0; i < rec.count(); ++i) {
        const QVariant v = q.value(i);
        h.addData(rec.fieldName(i).toUtf8());
        // NULL has a marker of its own, so it digests differently from an empty text, which goes
        // in as the V marker followed by "0:".
        if (v.isNull()) {
            h.addData(QByteArrayView("\x01N", 2));
            continue;
        }
        QByteArray text;
        switch (v.typeId()) {
        case QMetaType::Double:
            // Seventeen significant digits tell any two different finite doubles apart, so even
            // the smallest change reaches the digest.
            text = QByteArray::number(v.toDouble(), 'g', 17);
            break;
        case QMetaType::QDateTime:
            text = v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
            break;
        case QMetaType::QByteArray:
            text = v.toByteArray();
            break;
        default:
            text = v.toString().toUtf8();
        }
        // The length written before the text fixes where the value ends; "ab" goes in as the
        // marker, "2:" and then "ab".
        h.addData(QByteArrayView("\x01V", 2));
        h.addData(QByteArray::number(text.size()));
        h.addData(QByteArrayView(":", 1));
        h.addData(text);
    }
    digest = h.result();
    return true;
}

} // namespace

RowStamp stampRow(Db& db, const QString& table, const QStringList& keyColumns,
                  const std::vector<QVariant>& keyValues, const QStringList& columns)
{
    RowStamp s;
    s.table = table;
    s.keyColumns = keyColumns;
    s.keyValues = keyValues;
    s.columns = columns;
    // When no row is found, existed is false and the digest stays empty, but the key is kept so
    // that the check can look for the row again.
    s.existed = digestRow(db, s, false, s.digest);
    return s;
}

QString checkRowUnchanged(Db& db, const RowStamp& loaded)
{
    if (loaded.isNull())
        return {};
    // Only inside the saving transaction does the lock last until the write is committed.
    if (db.transactionDepth() == 0)
        throw DbError(-1, QStringLiteral("修改检查须在保存的事务之内进行。"), loaded.table);
    QByteArray now;
    const bool exists = digestRow(db, loaded, true, now);
    // No row now is a deletion only if there was one at loading; none then and none now passes as
    // unchanged.
    if (!exists)
        return loaded.existed ? kRowDeletedByOtherUser : QString();
    // A row that has appeared since a stamp of no row counts as changed, since saving would
    // overwrite values the form did not show.
    if (!loaded.existed || now != loaded.digest)
        return kRowChangedByOtherUser;
    return {};
}

QString checkEditedRowUnchanged(Db& db, const RowStamp& loaded)
{
    QString refusal = checkRowUnchanged(db, loaded);
    // Only the case the first check lets pass is left here: no row at loading and still none now.
    if (refusal.isEmpty() && !loaded.isNull() && !loaded.existed)
        refusal = kRowDeletedByOtherUser;
    return refusal;
}

void lockTableAgainstOtherWriters(Db& db, const QString& table)
{
    if (const QString sql = db.dialect().lockTableAgainstWriters(quoted(table)); !sql.isEmpty())
        db.exec(sql);
}

void lockRowsInKeyOrder(Db& db, const QString& table, const QString& keyColumn,
                        const std::vector<QVariant>& keys)
{
    // Where the write transaction holds the database's one write lock there is no order to keep.
    if (keys.empty() || db.dialect().forUpdate().isEmpty())
        return;
    QString marks;
    for (size_t i = 0; i < keys.size(); ++i)
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    const QString key = quoted(keyColumn);
    // The body is empty because the rows are fetched only for the locks the query takes; ORDER BY
    // gives the common order.
    for (Query q(
             db,
             QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (%3) ORDER BY %1").arg(key, quoted(table), marks) +
                 db.dialect().forUpdate(),
             keys);
         q.next();) {
    }
}

void lockTableForNewCodes(Db& db, const QString& table)
{
    lockTableAgainstOtherWriters(db, table);
}

} // namespace q
