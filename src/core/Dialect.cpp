/*
 * Builds the SQL fragments whose wording differs between SQLite and PostgreSQL, choosing by the
 * backend the Dialect was made with. Nothing is executed here: the results are strings to be
 * joined into a larger statement, and the arguments are pasted in as SQL text, so they must be
 * expressions or names, with values bound separately. A date and time travels through three
 * matching pieces: storedMoment selects it, storedMomentColumn gives the batch column its type,
 * and storedMomentAt turns what was read into one common count of seconds. Changing the form in
 * one of them means changing the others.
 */
#include "core/Dialect.h"

#include "core/Dates.h"
#include "core/Db.h"
#include "core/RowReading.h"

#include <QStringList>

namespace q {

QString Dialect::dayKey(const QString& e) const
{
    // Gives text like 20240305 on both backends, so keys sort in date order. arg() replaces only
    // %1; the letters after the other percent signs pass through to strftime.
    return backend_ == Backend::SQLite ? QStringLiteral("strftime('%Y%m%d', %1)").arg(e)
                                       : QStringLiteral("to_char(%1, 'YYYYMMDD')").arg(e);
}

QString Dialect::monthKey(const QString& e) const
{
    return backend_ == Backend::SQLite ? QStringLiteral("strftime('%Y%m', %1)").arg(e)
                                       : QStringLiteral("to_char(%1, 'YYYYMM')").arg(e);
}

QString Dialect::dateText(const QString& e) const
{
    return backend_ == Backend::SQLite ? QStringLiteral("strftime('%Y-%m-%d', %1)").arg(e)
                                       : QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(e);
}

QString Dialect::storedDateTimeText(const QString& column) const
{
    return backend_ == Backend::SQLite ? column
                                       : QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS')").arg(column);
}

QString Dialect::asDate(const QString& e) const
{
    return backend_ == Backend::SQLite ? QStringLiteral("date(%1)").arg(e)
                                       : QStringLiteral("CAST(%1 AS DATE)").arg(e);
}

QString Dialect::now() const
{
    // Local time in whole seconds on both. PostgreSQL's value is fixed when the transaction
    // begins, so repeated uses inside one transaction agree; SQLite reads the clock again for a
    // later statement.
    return backend_ == Backend::SQLite ? QStringLiteral("datetime('now', 'localtime')")
                                       : QStringLiteral("LOCALTIMESTAMP(0)");
}

QString Dialect::today() const
{
    return backend_ == Backend::SQLite ? QStringLiteral("date('now', 'localtime')")
                                       : QStringLiteral("CURRENT_DATE");
}

QString Dialect::length(const QString& e) const
{
    return QStringLiteral("length(%1)").arg(e);
}

QString Dialect::isOneOf(const QString& column, const QString& subSelect) const
{
    // The array form lets PostgreSQL evaluate an independent sub-select once and then look its
    // values up through an index on the column. An empty sub-select matches no row in either form.
    if (backend_ == Backend::PostgreSQL)
        return column + QStringLiteral(" = ANY (ARRAY(") + subSelect + QStringLiteral("))");
    return column + QStringLiteral(" IN (") + subSelect + QLatin1Char(')');
}

// Makes a SELECT that unpacks one bound JSON text, an array of arrays, into rows; entry i of
// `columns` names element i of each inner array, counted from 0. Binding [["a",1],["b",2]] gives
// two rows of two columns.
QString Dialect::jsonListRows(const std::vector<std::pair<QString, JsonValue>>& columns) const
{
    QStringList parts;
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto& [name, kind] = columns[i];
        if (backend_ == Backend::PostgreSQL) {
            // The ->> operator yields text whatever the JSON type, so a moment needs its cast
            // before it can meet a TIMESTAMP column.
            const QString element = QStringLiteral("r->>%1").arg(i);
            parts << (kind == JsonValue::Moment ? QStringLiteral("CAST(%1 AS TIMESTAMP)").arg(element) : element) +
                         QStringLiteral(" AS ") + name;
        } else {
            // json_extract keeps JSON numbers as numbers, and moments are text on SQLite anyway,
            // so the kind plays no part here.
            parts << QStringLiteral("json_extract(value, '$[%1]') AS ").arg(i) + name;
        }
    }
    if (backend_ == Backend::PostgreSQL)
        return QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")) +
               QStringLiteral(" FROM json_array_elements(CAST(? AS json)) AS r");
    return QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" FROM json_each(?)");
}

QString Dialect::forUpdate() const
{
    // The leading space lets callers append the result directly to a SELECT. SQLite has no row
    // locks and no such clause, hence the empty text.
    return backend_ == Backend::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
}

QString Dialect::forUpdateOf(const QString& table) const
{
    // In a join, locks only the rows of the named table. PostgreSQL expects the alias here if the
    // query gives the table one.
    return backend_ == Backend::PostgreSQL ? QStringLiteral(" FOR UPDATE OF ") + table : QString();
}

QString Dialect::forShare() const
{
    return backend_ == Backend::PostgreSQL ? QStringLiteral(" FOR SHARE") : QString();
}

QString Dialect::lockTableAgainstWriters(const QString& quotedTable) const
{
    // This mode blocks other writers and a second holder of the same lock, while plain SELECTs go
    // on. It lasts until the transaction ends, so it has to be taken inside one. An empty result
    // means there is no statement to run.
    return backend_ == Backend::PostgreSQL
               ? QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(quotedTable)
               : QString();
}

QString Dialect::storedMoment(const QString& column) const
{
    return backend_ == Backend::PostgreSQL
               ? QStringLiteral("CAST(date_part('epoch', %1) AS BIGINT)").arg(column)
               : column;
}

ColumnBatch::Column Dialect::storedMomentColumn(const QString& name) const
{
    return {name, backend_ == Backend::PostgreSQL ? ColumnBatch::Integer : ColumnBatch::Text};
}

namespace {

// Days times seconds per day, 210,866,803,200, which does not fit 32 bits; hence the widening
// before the multiplication.
constexpr qint64 kUnixEpoch = qint64(2440588) * 86400; // 1970-01-01 as momentOfText counts

} // namespace

// The column must have been selected through storedMoment. A server value of 86410 (1970-01-02
// 00:00:10) becomes 210,866,889,610, the same count momentOfText uses for SQLite's text. NULL
// gives -1.
qint64 Dialect::storedMomentAt(const ColumnBatch& rows, int column, size_t row) const
{
    if (rows.isNull(column, row))
        return -1;
    return backend_ == Backend::PostgreSQL ? kUnixEpoch + rows.number(column, row)
                                           : momentOfText(rows.text(column, row));
}

qint64 storedMomentAt(const Dialect& d, ReadRow& row, int column)
{
    if (row.isNull(column))
        return -1;
    // ownText suits moments, which are mostly distinct: it compares only with the value just
    // before.
    return d.backend() == Backend::PostgreSQL ? kUnixEpoch + row.integer(column)
                                           : momentOfText(row.ownText(column));
}

bool Dialect::statementsAreRoundTrips() const
{
    return backend_ == Backend::PostgreSQL;
}

bool Dialect::groupsBySorting() const
{
    return backend_ == Backend::SQLite;
}

QString Dialect::limit(int n) const
{
    return QStringLiteral(" LIMIT %1").arg(n);
}

QString Dialect::orderNullsFirst(const QString& e, bool asc) const
{
    // Spelled out because the defaults are opposite: SQLite sorts NULL as the smallest value,
    // PostgreSQL as the largest.
    return e + (asc ? QStringLiteral(" ASC") : QStringLiteral(" DESC")) + QStringLiteral(" NULLS FIRST");
}

QString Dialect::orderNullsLast(const QString& e, bool asc) const
{
    return e + (asc ? QStringLiteral(" ASC") : QStringLiteral(" DESC")) + QStringLiteral(" NULLS LAST");
}

QString Dialect::boolLiteral(bool v) const
{
    if (backend_ == Backend::SQLite)
        return v ? QStringLiteral("1") : QStringLiteral("0");
    return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString Dialect::intDiv(const QString& a, const QString& b) const
{
    // The parentheses keep operands such as x + 1 whole. Both backends drop the fraction only when
    // both operands are integers.
    return QStringLiteral("((%1) / (%2))").arg(a, b);
}

QString Dialect::toText(const QString& e) const
{
    return backend_ == Backend::SQLite ? QStringLiteral("CAST(%1 AS TEXT)").arg(e)
                                       : QStringLiteral("CAST(%1 AS VARCHAR)").arg(e);
}

// Translates a neutral schema statement by replacing its placeholders. A leading backend tag
// limits the statement to that backend; for the other one the result is empty, and there is
// nothing to run.
QString Dialect::schemaSql(const QString& neutral) const
{
    QString s = neutral;
    static const QLatin1String serverOnly("{POSTGRESQL}");
    static const QLatin1String embeddedOnly("{SQLITE}");
    if (s.trimmed().startsWith(serverOnly)) {
        if (backend_ == Backend::SQLite)
            return {};
        s = s.trimmed().mid(serverOnly.size());
    } else if (s.trimmed().startsWith(embeddedOnly)) {
        if (backend_ != Backend::SQLite)
            return {};
        s = s.trimmed().mid(embeddedOnly.size());
    }
    if (backend_ == Backend::SQLite) {
        s.replace(QLatin1String("{ID}"), QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"));
        s.replace(QLatin1String("{BOOL}"), QLatin1String("INTEGER"));
        s.replace(QLatin1String("{DATE}"), QLatin1String("DATE"));
        s.replace(QLatin1String("{DATETIME}"), QLatin1String("DATETIME"));
        s.replace(QLatin1String("{BLOB}"), QLatin1String("BLOB"));
        // Amounts and exact quantities are whole numbers of ten-thousandths: SQLite keeps a
        // NUMERIC with a fraction as a binary float, and sums of those drift.
        s.replace(QLatin1String("{MONEY}"), QLatin1String("INTEGER"));
        // 12.5 is therefore stored as 125000, matching the four decimals of the server's
        // NUMERIC(19,4).
        s.replace(QLatin1String("{DECIMAL}"), QLatin1String("INTEGER"));
        s.replace(QLatin1String("{REAL}"), QLatin1String("REAL"));
        s.replace(QLatin1String("{TRUE}"), QLatin1String("1"));
        s.replace(QLatin1String("{FALSE}"), QLatin1String("0"));
    } else {
        s.replace(QLatin1String("{ID}"),
                  QLatin1String("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
        s.replace(QLatin1String("{BOOL}"), QLatin1String("BOOLEAN"));
        s.replace(QLatin1String("{DATE}"), QLatin1String("DATE"));
        // Whole seconds, so the cast to BIGINT in storedMoment loses nothing.
        s.replace(QLatin1String("{DATETIME}"), QLatin1String("TIMESTAMP(0)"));
        s.replace(QLatin1String("{BLOB}"), QLatin1String("BYTEA"));
        s.replace(QLatin1String("{MONEY}"), QLatin1String("NUMERIC(19,4)"));
        s.replace(QLatin1String("{DECIMAL}"), QLatin1String("NUMERIC(19,4)"));
        s.replace(QLatin1String("{REAL}"), QLatin1String("DOUBLE PRECISION"));
        s.replace(QLatin1String("{TRUE}"), QLatin1String("TRUE"));
        s.replace(QLatin1String("{FALSE}"), QLatin1String("FALSE"));
    }
    return s;
}

} // namespace q
