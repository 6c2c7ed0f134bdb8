#include "core/RowUpdates.h"

#include "core/ColumnBatch.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace q {

void appendServerArrayText(QString& out, QStringView text)
{
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
}

bool appendServerArrayElement(QString& out, const QVariant& v, bool booleanColumn)
{
    if (v.isNull()) {
        out += QLatin1String("NULL");
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        if (booleanColumn)
            out += v.toBool() ? QLatin1Char('t') : QLatin1Char('f');
        else
            out += v.toBool() ? QLatin1Char('1') : QLatin1Char('0');
        return true;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        out += QString::number(v.toLongLong());
        return true;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        out += QString::number(v.toULongLong());
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return false;
        out += QString::number(d, 'g', QLocale::FloatingPointShortest);
        return true;
    }
    case QMetaType::QString:
        appendServerArrayText(out, v.toString());
        return true;
    default:
        return false;
    }
}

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

bool updateAsArrays(Db& db, const QString& table, const QString& key, const QStringList& columns,
                    const std::vector<std::vector<QVariant>>& rows)
{
    QStringList types;
    for (const QString& name : QStringList{key} + columns) {
        const QString type = db.columnArrayType(table, name);
        if (type.isEmpty())
            return false; // an unknown name: the general road reports it
        types << type;
    }
    QStringList arrays, names{QStringLiteral("k")}, sets;
    for (qsizetype c = 0; c < types.size(); ++c)
        arrays << QStringLiteral("CAST(? AS %1[])").arg(types[c]);
    for (qsizetype c = 0; c < columns.size(); ++c) {
        names << QStringLiteral("c%1").arg(c);
        sets << QStringLiteral("%1 = v.c%2").arg(columns[c]).arg(c);
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %2 FROM unnest(%3) AS v(%4) WHERE %1.%5 = v.k")
                            .arg(table, sets.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")),
                                 names.join(QStringLiteral(", ")), key);
    std::vector<bool> booleanColumn;
    for (const QString& type : types)
        booleanColumn.push_back(type == QLatin1String("bool"));
    std::vector<std::vector<QVariant>> statements;
    if (!db.columnArrays(sql, rows, booleanColumn, statements))
        return false;
    for (const std::vector<QVariant>& params : statements)
        db.exec(sql, params);
    return true;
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
    // Many rows whose columns each hold one kind of value take the bulk path.
    if (rows.size() >= ColumnBatch::kValueRowsForBatch) {
        ColumnBatch batch({});
        if (ColumnBatch::fromValues(QStringList{key} + columns, rows, batch) &&
            batch.type(0) == ColumnBatch::Integer) {
            db.updateBatch(table, key, batch);
            return;
        }
    }
    if (db.backend() == Backend::PostgreSQL && updateAsArrays(db, table, key, columns, rows))
        return;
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
