/*
 * Turns a ConnectionTarget into connection-string text, and such text or separate settings back
 * into a target. parseConnectionString() splits the text, and targetFromConnectionString() hands
 * the named values to targetFromSettings(), which alone picks the backend and works out file, host
 * and port. quoted() and the parser are two halves of one format, so a change to the quoting rule
 * has to be made in both.
 */
#include "core/ConnectionString.h"

#include <QDir>
#include <QHash>

namespace q {

namespace {

// A value travels unchanged: one holding ';', a quote, '=' or outer blanks (or nothing at all)
// is put in single quotes, its own single quotes doubled.
QString quoted(const QString& v)
{
    const bool plain = !v.isEmpty() && !v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('\'')) &&
                       !v.contains(QLatin1Char('"')) && !v.contains(QLatin1Char('=')) && v.trimmed() == v;
    if (plain)
        return v;
    // Only the enclosing kind of quote is doubled: a;b'c"d becomes 'a;b''c"d'.
    QString q = v;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

} // namespace

QString buildConnectionString(const QString& password, const QString& userId, const QString& database,
                              const QString& server)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Password=") + quoted(password) +
           QStringLiteral(";Persist Security Info=False;User ID=") + quoted(userId) +
           QStringLiteral(";Initial Catalog=") + quoted(database) + QStringLiteral(";Data Source=") +
           quoted(server);
}

QString buildConnectionString(const ConnectionTarget& t)
{
    if (t.backend == Backend::SQLite)
        return buildConnectionString(t.password, t.user, t.file, {});
    // targetFromSettings() looks for a comma before it considers colons, so a host that itself
    // holds colons comes back whole: "::1,5432" gives ::1 and 5432.
    return buildConnectionString(t.password, t.user, t.database,
                                 t.host + QLatin1Char(',') + QString::number(t.port));
}

QHash<QString, QString> parseConnectionString(const QString& cs)
{
    // key=value pairs separated by ';'. A value may be quoted in ' or ", the quote doubled
    // inside; an unquoted value runs to the next ';' and loses its outer blanks.
    QHash<QString, QString> kv;
    const qsizetype n = cs.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype eq = cs.indexOf(QLatin1Char('='), i);
        const qsizetype semi = cs.indexOf(QLatin1Char(';'), i);
        // In "abc;User ID=x" the ';' at 3 comes before the '=' at 11, so reading resumes at 4
        // instead of taking "abc;User ID" as a key.
        if (eq < 0 || (semi >= 0 && semi < eq)) { // a part without '='
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        const QString key = cs.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        // Blanks are skipped first so that a quote after them still opens a quoted value.
        while (i < n && cs.at(i) == QLatin1Char(' '))
            ++i;
        QString value;
        if (i < n && (cs.at(i) == QLatin1Char('\'') || cs.at(i) == QLatin1Char('"'))) {
            const QChar quote = cs.at(i++);
            // Inside the quotes ';' and '=' are plain characters. A value whose quote is never
            // closed runs to the end of the string.
            for (; i < n; ++i) {
                if (cs.at(i) == quote) {
                    if (i + 1 < n && cs.at(i + 1) == quote) {
                        value += quote;
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += cs.at(i);
            }
            // Whatever stands between the closing quote and the next ';' is dropped.
            const qsizetype next = cs.indexOf(QLatin1Char(';'), i);
            i = next < 0 ? n : next + 1;
        } else {
            const qsizetype next = cs.indexOf(QLatin1Char(';'), i);
            value = cs.mid(i, (next < 0 ? n : next) - i).trimmed();
            i = next < 0 ? n : next + 1;
        }
        // insert() replaces an existing entry, so the last of several equal keys wins.
        if (!key.isEmpty())
            kv.insert(key, value);
    }
    return kv;
}

ConnectionTarget targetFromSettings(const QString& server, const QString& userId, const QString& password,
                                    const QString& database0, const QString& dataDir)
{
    ConnectionTarget t;
    t.user = userId;
    t.password = password;
    QString database = database0.trimmed();
    const QString host0 = server.trimmed();
    if (host0.isEmpty()) {
        t.backend = Backend::SQLite;
        if (database.isEmpty())
            database = QStringLiteral("quillon.db");
        t.file = QDir::isAbsolutePath(database) ? database : QDir(dataDir).filePath(database);
        return t;
    }
    t.backend = Backend::PostgreSQL;
    t.database = database.isEmpty() ? QStringLiteral("quillon") : database;
    QString host = host0;
    qsizetype sep = host.lastIndexOf(QLatin1Char(','));
    // A lone colon separates a port; several are left in the host, as in an IPv6 address given
    // without a port.
    if (sep < 0 && host.count(QLatin1Char(':')) == 1)
        sep = host.indexOf(QLatin1Char(':'));
    if (sep > 0) {
        bool ok = false;
        // An empty or non-numeric port fails toInt(), so "db1," throws just as "db1,70000" does,
        // rather than being ignored.
        const int port = host.mid(sep + 1).trimmed().toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            throw DbError(-1, QStringLiteral("数据库服务器设置“%1”中的端口号无效。").arg(host0));
        t.port = port;
        host = host.left(sep).trimmed();
    }
    t.host = host;
    return t;
}

ConnectionTarget targetFromConnectionString(const QString& cs, const QString& dataDir)
{
    if (cs.trimmed().isEmpty())
        throw DbError(-1, QStringLiteral("连接字符串为空"));
    const QHash<QString, QString> kv = parseConnectionString(cs);
    // One of the two keys is enough: without "data source" the server is empty and the target
    // becomes SQLite.
    if (!kv.contains(QStringLiteral("data source")) && !kv.contains(QStringLiteral("initial catalog")))
        throw DbError(-1, QStringLiteral("连接字符串无效"));
    return targetFromSettings(kv.value(QStringLiteral("data source")), kv.value(QStringLiteral("user id")),
                              kv.value(QStringLiteral("password")),
                              kv.value(QStringLiteral("initial catalog")), dataDir);
}

} // namespace q
