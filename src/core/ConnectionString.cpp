#include "core/ConnectionString.h"

#include <QDir>
#include <QHash>

namespace q {

QString buildConnectionString(const QString& password, const QString& userId, const QString& database,
                              const QString& server)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Password=") + password +
           QStringLiteral(";Persist Security Info=False;User ID=") + userId +
           QStringLiteral(";Initial Catalog='") + database + QStringLiteral("';Data Source='") + server +
           QStringLiteral("'");
}

namespace {

QString unquote(QString v)
{
    v = v.trimmed();
    if (v.size() >= 2 && ((v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\''))) ||
                          (v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))))
        v = v.mid(1, v.size() - 2);
    return v;
}

} // namespace

ConnectionTarget targetFromConnectionString(const QString& cs, const QString& dataDir)
{
    if (cs.trimmed().isEmpty())
        throw DbError(-1, QStringLiteral("连接字符串为空"));
    QHash<QString, QString> kv;
    // Values in single quotes may hold ';'.
    QString key, val;
    bool inKey = true, inQuote = false;
    auto flush = [&] {
        if (!key.trimmed().isEmpty())
            kv.insert(key.trimmed().toLower(), unquote(val));
        key.clear();
        val.clear();
        inKey = true;
    };
    for (const QChar c : cs) {
        if (inKey) {
            if (c == QLatin1Char('='))
                inKey = false;
            else if (c == QLatin1Char(';'))
                flush();
            else
                key += c;
            continue;
        }
        if (c == QLatin1Char('\'') && (val.trimmed().isEmpty() || inQuote))
            inQuote = !inQuote;
        if (c == QLatin1Char(';') && !inQuote) {
            flush();
            continue;
        }
        val += c;
    }
    flush();
    if (!kv.contains(QStringLiteral("data source")) && !kv.contains(QStringLiteral("initial catalog")))
        throw DbError(-1, QStringLiteral("连接字符串无效"));

    ConnectionTarget t;
    t.user = kv.value(QStringLiteral("user id"));
    t.password = kv.value(QStringLiteral("password"));
    const QString server = kv.value(QStringLiteral("data source")).trimmed();
    QString database = kv.value(QStringLiteral("initial catalog")).trimmed();
    if (server.isEmpty()) {
        t.backend = Backend::SQLite;
        if (database.isEmpty())
            database = QStringLiteral("quillon.db");
        t.file = QDir::isAbsolutePath(database) ? database : QDir(dataDir).filePath(database);
        return t;
    }
    t.backend = Backend::PostgreSQL;
    t.database = database.isEmpty() ? QStringLiteral("quillon") : database;
    QString host = server;
    int sep = host.lastIndexOf(QLatin1Char(','));
    if (sep < 0 && host.count(QLatin1Char(':')) == 1)
        sep = host.indexOf(QLatin1Char(':'));
    if (sep > 0) {
        bool ok = false;
        const int port = host.mid(sep + 1).trimmed().toInt(&ok);
        if (ok) {
            t.port = port;
            host = host.left(sep).trimmed();
        }
    }
    t.host = host;
    return t;
}

} // namespace q
