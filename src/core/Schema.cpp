/*
 * Splits schema files into statements and applies those a database has not recorded yet.
 * applySchema opens a transaction, takes the lock, reads quillon_schema, refuses a database with
 * unknown or altered files, and only then runs the new files in list order. Statements go through
 * the dialect's translation, except "{STEP}" ones, which runStep hands to C++ functions registered
 * by installSchemaStep. Those steps share one static table, so they must be registered before
 * applySchema reaches a file that needs them.
 */
#include "core/Schema.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace q {

QStringList splitSqlStatements(const QString& sql)
{
    QStringList out;
    QString cur;
    // A quote written twice inside a literal flips this flag twice, so 'it''s; ok' stays one
    // literal and its semicolon does not split.
    bool inQuote = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!inQuote && c == QLatin1Char('-') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('-')) {
            // The scan stops on the newline and the loop's own ++i steps past it; the newline
            // added below keeps the words on either side of the comment apart.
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
    // The last statement needs no closing semicolon: "a; -- x", a newline and "b" give "a" and
    // "b".
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

namespace {

// Any fixed number shared by every client of one database.
constexpr qint64 kSchemaLockKey = 7274210117;

QHash<QString, SchemaStep>& installedSteps()
{
    // Built at the first call, so a step can be registered even while other static objects are
    // still being set up.
    static QHash<QString, SchemaStep> steps;
    return steps;
}

const QLatin1String kStep("{STEP}");

// A "{STEP} <name> <query>" statement of a schema file (see installSchemaStep).
void runStep(Db& db, const QString& statement, const QString& file)
{
    // "{STEP} fold SELECT 1 FROM t" gives the name "fold" and the query "SELECT 1 FROM t"; without
    // a query the step runs unconditionally.
    const QString rest = statement.mid(kStep.size()).trimmed();
    const qsizetype blank = rest.indexOf(QRegularExpression(QStringLiteral("\\s")));
    const QString name = blank < 0 ? rest : rest.left(blank);
    const QString query = blank < 0 ? QString() : rest.mid(blank).trimmed();
    // Asked before the step is looked up, so a database with nothing to treat does not need the
    // step installed.
    if (!query.isEmpty() && !db.exists(query))
        return;
    const SchemaStep step = installedSteps().value(name);
    if (!step)
        throw DbError(-1, QStringLiteral("结构文件 %1 需要程序的升级步骤 %2 才能升级此数据库，本程序没有这一步骤。"
                                         "请用完整的程序打开数据库。")
                              .arg(file, name));
    step(db);
}

} // namespace

QStringList applySchema(Db& db, const std::vector<SchemaFile>& files)
{
    const Dialect d = db.dialect();
    // One client at a time: PostgreSQL through an advisory lock held to the end of the
    // transaction, SQLite through the write lock its transaction takes at once.
    Transaction t(db);
    if (db.backend() == Backend::PostgreSQL)
        db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kSchemaLockKey});
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS quillon_schema (name VARCHAR(100) PRIMARY KEY, "
                           "hash VARCHAR(40), applied VARCHAR(20))"));
    // Read after the lock is taken, so a client that waited sees the files the one before it
    // recorded and does not apply them again.
    QHash<QString, QString> recorded;
    {
        Query r(db, QStringLiteral("SELECT name, hash FROM quillon_schema"));
        while (r.next())
            recorded.insert(r.str(0), r.str(1));
    }
    QSet<QString> known;
    for (const SchemaFile& f : files)
        known.insert(f.name);
    QStringList unknown;
    for (auto it = recorded.cbegin(); it != recorded.cend(); ++it)
        if (!known.contains(it.key()))
            unknown << it.key();
    if (!unknown.isEmpty()) {
        // QHash has no fixed order; sorting keeps the message the same from run to run.
        unknown.sort();
        throw DbError(-1, QStringLiteral("该数据库已由更新版本的程序升级（含本程序不认识的结构变更：%1），"
                                         "本程序不能使用它。请安装新版本的程序。")
                              .arg(unknown.join(QStringLiteral("、"))));
    }
    // Every recorded hash is compared before the first new file runs.
    for (const SchemaFile& f : files) {
        const auto it = recorded.constFind(f.name);
        if (it != recorded.constEnd() && *it != f.hash)
            throw DbError(-1, QStringLiteral("结构文件 %1 已用于此数据库，之后其内容又被修改过。"
                                             "已使用的结构文件不得修改，改动须写进新的结构文件。")
                                  .arg(f.name));
    }
    QStringList applied;
    for (const SchemaFile& f : files) {
        if (recorded.contains(f.name))
            continue;
        for (const QString& stmt : splitSqlStatements(f.sql)) {
            // The splitter trims its statements, so the marker is found at the start even when
            // comment lines stood before it.
            if (stmt.startsWith(kStep)) {
                runStep(db, stmt, f.name);
                continue;
            }
            if (const QString sql = d.schemaSql(stmt); !sql.isEmpty())
                db.exec(sql);
        }
        // Recorded in the same transaction as the file's statements, so the two are committed
        // together.
        db.exec(
            QStringLiteral("INSERT INTO quillon_schema (name, hash, applied) VALUES (?, ?, ?)"),
            {f.name, f.hash, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        applied << f.name;
    }
    t.commit();
    return applied;
}

void installSchemaStep(const QString& name, SchemaStep step)
{
    // A second step under the same name replaces the first.
    installedSteps().insert(name, std::move(step));
}

} // namespace q
