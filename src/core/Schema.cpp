#include "core/Schema.h"

namespace q {

QStringList splitSqlStatements(const QString& sql)
{
    QStringList out;
    QString cur;
    bool inQuote = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!inQuote && c == QLatin1Char('-') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < sql.size() && sql.at(i) != QLatin1Char('\n'))
                ++i;
            cur += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('\''))
            inQuote = !inQuote;
        if (!inQuote && c == QLatin1Char(';')) {
            if (!cur.trimmed().isEmpty())
                out << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

int applySchema(Db& db, const std::vector<SchemaFile>& files)
{
    const Dialect d = db.dialect();
    Transaction t(db);
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS quillon_schema (name VARCHAR(100) PRIMARY KEY, "
                           "hash VARCHAR(40), applied VARCHAR(20))"));
    int applied = 0;
    for (const SchemaFile& f : files) {
        if (db.exists(QStringLiteral("SELECT 1 FROM quillon_schema WHERE name = ?"), {f.name}))
            continue;
        for (const QString& stmt : splitSqlStatements(f.sql))
            db.exec(d.schemaSql(stmt));
        db.exec(
            QStringLiteral("INSERT INTO quillon_schema (name, hash, applied) VALUES (?, ?, ?)"),
            {f.name, f.hash, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        ++applied;
    }
    t.commit();
    return applied;
}

} // namespace q
