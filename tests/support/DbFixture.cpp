#include "DbFixture.h"

#include "core/ConnectionString.h"
#include "core/LoginContext.h"
#include "core/Schema.h"
#include "core/SchemaBundle.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <optional>
#include <thread>

namespace qt_test {

namespace {

QString env(const char* name, const QString& fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

QString schemaHash()
{
    QCryptographicHash h(QCryptographicHash::Md5);
    for (const auto& f : q::bundledSchemaFiles()) {
        h.addData(f.name.toUtf8());
        h.addData(f.hash.toUtf8());
    }
    return QString::fromLatin1(h.result().toHex().left(12));
}

QString g_sqliteFile;
QString g_pgDatabase;

q::ConnectionTarget pgTarget(const QString& database)
{
    q::ConnectionTarget t;
    t.backend = q::Backend::PostgreSQL;
    t.host = env("QUILLON_TEST_PGHOST", QStringLiteral("127.0.0.1"));
    t.port = env("QUILLON_TEST_PGPORT", QStringLiteral("5432")).toInt();
    t.user = env("QUILLON_TEST_PGUSER", QStringLiteral("postgres"));
    t.password = env("QUILLON_TEST_PGPASSWORD", QString());
    t.database = database;
    return t;
}

QString sqliteTemplate()
{
    const QString dir = QDir::temp().filePath(QStringLiteral("quillon-test-templates"));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("template-%1.db").arg(schemaHash()));
    if (QFile::exists(path))
        return path;
    const QString tmp = path + QStringLiteral(".%1.tmp").arg(QUuid::createUuid().toString(QUuid::Id128));
    {
        q::Db db(QStringLiteral("template_builder"));
        q::ConnectionTarget t;
        t.file = tmp;
        db.open(t);
        q::applySchema(db);
        db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        db.close();
    }
    if (!QFile::rename(tmp, path))
        QFile::remove(tmp); // another process won the race
    QFile::remove(tmp + QStringLiteral("-wal"));
    QFile::remove(tmp + QStringLiteral("-shm"));
    return path;
}

QString pgTemplate(q::Db& admin)
{
    const QString name = QStringLiteral("quillon_tpl_%1").arg(schemaHash());
    admin.exec(QStringLiteral("SELECT pg_advisory_lock(727274)"));
    try {
        if (!admin.exists(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name})) {
            // Built under a temporary name so that a half-built template is never used.
            const QString building = name + QStringLiteral("_b");
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building));
            admin.exec(QStringLiteral("CREATE DATABASE %1").arg(building));
            {
                q::Db db(QStringLiteral("template_builder"));
                db.open(pgTarget(building));
                q::applySchema(db);
                db.close();
            }
            admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
        }
    } catch (...) {
        admin.exec(QStringLiteral("SELECT pg_advisory_unlock(727274)"));
        throw;
    }
    admin.exec(QStringLiteral("SELECT pg_advisory_unlock(727274)"));
    return name;
}

// One connection to the server's own database copies and drops every database of the process:
// each connection costs the server a process of its own, and a test on PostgreSQL is mostly the
// copying and dropping of its database. Never destroyed, as the program's shared connection: it
// must outlive Qt's registry of connections at exit.
q::Db& adminConnection()
{
    static q::Db* admin = new q::Db(QStringLiteral("test_admin"));
    if (!admin->isOpen())
        admin->open(pgTarget(QStringLiteral("postgres")));
    return *admin;
}

// Runs an administrative statement; a connection a test's server restart or termination of
// sessions took away is opened again once.
void administer(const QString& statement)
{
    try {
        adminConnection().exec(statement);
    } catch (const q::DbError&) {
        adminConnection().close();
        adminConnection().exec(statement);
    }
}

// How a test's database is copied from its template. The default since PostgreSQL 15 writes
// every page of the copy to the write-ahead log; copying the files costs two checkpoints instead,
// which on the small test databases takes about half as long, and the copying and dropping of a
// database for every test is most of what a test takes on PostgreSQL. Older servers know one way.
QString copyStrategy(q::Db& admin)
{
    static const QString strategy =
        admin.scalar(QStringLiteral("SELECT current_setting('server_version_num')::int")).toInt() >= 150000
            ? QStringLiteral(" STRATEGY FILE_COPY")
            : QString();
    return strategy;
}

// Drops a database of the process. A session whose connection was just closed lingers on the
// server a moment, and a drop that meets one sleeps a tenth of a second at a time before it
// looks again: waiting here until the server shows none left, looking every millisecond, makes
// the drop that follows start at once. The wait is bounded by about the drop's own first sleep
// (a session a test left open is ended by the drop itself).
void dropDatabase(const QString& name)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 200) {
        bool left = true;
        try {
            left = adminConnection().exists(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE datname = ?"), {name});
        } catch (const q::DbError&) {
            adminConnection().close();
        }
        if (!left)
            break;
        QThread::msleep(1);
    }
    administer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

} // namespace

q::ConnectionTarget createEmptyDatabase()
{
    if (!usingPostgres()) {
        q::ConnectionTarget t;
        t.file = QDir::temp().filePath(
            QStringLiteral("quillon-empty-%1.db").arg(QUuid::createUuid().toString(QUuid::Id128)));
        return t;
    }
    const QString name = QStringLiteral("quillon_e_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    administer(QStringLiteral("CREATE DATABASE %1%2").arg(name, copyStrategy(adminConnection())));
    return pgTarget(name);
}

void dropEmptyDatabase(const q::ConnectionTarget& t)
{
    if (t.backend == q::Backend::SQLite) {
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(t.file + QLatin1String(suffix));
        return;
    }
    dropDatabase(t.database);
}

bool usingPostgres()
{
    return qEnvironmentVariable("QUILLON_TEST_BACKEND") == QLatin1String("pgsql");
}

void openFreshDatabase()
{
    q::login() = q::LoginContext{};
    if (!usingPostgres()) {
        const QString tpl = sqliteTemplate();
        g_sqliteFile = QDir::temp().filePath(
            QStringLiteral("quillon-test-%1.db").arg(QUuid::createUuid().toString(QUuid::Id128)));
        QFile::copy(tpl, g_sqliteFile);
        QFile::setPermissions(g_sqliteFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        q::login().MainTarget = q::ConnectionTarget{};
        q::login().MainTarget.file = g_sqliteFile;
    } else {
        q::Db& admin = adminConnection();
        const QString tpl = pgTemplate(admin);
        g_pgDatabase = QStringLiteral("quillon_t_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
        administer(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3").arg(g_pgDatabase, tpl, copyStrategy(admin)));
        q::login().MainTarget = pgTarget(g_pgDatabase);
    }
    q::login().MainConnectionString = q::buildConnectionString(q::login().MainTarget);
    q::Db::shared().open(q::login().MainTarget);
    // A test's database is thrown away at its end and never outlives a crash of the machine, so
    // its file is not synced: a checkpoint's syncs and the closing one are most of what a short
    // case costs on a busy disk.
    if (!usingPostgres())
        q::Db::shared().exec(QStringLiteral("PRAGMA synchronous=OFF"));
}

void dropFreshDatabase()
{
    q::Db::shared().close();
    if (!g_sqliteFile.isEmpty()) {
        QFile::remove(g_sqliteFile);
        QFile::remove(g_sqliteFile + QStringLiteral("-wal"));
        QFile::remove(g_sqliteFile + QStringLiteral("-shm"));
        g_sqliteFile.clear();
    }
    if (!g_pgDatabase.isEmpty()) {
        dropDatabase(g_pgDatabase);
        g_pgDatabase.clear();
    }
}

std::vector<q::SchemaFile> schemaFilesBefore(const QString& firstNew)
{
    std::vector<q::SchemaFile> before;
    for (const q::SchemaFile& f : q::bundledSchemaFiles()) {
        if (f.name.startsWith(firstNew))
            return before;
        before.push_back(f);
    }
    ADD_FAILURE() << "no schema file begins with " << firstNew.toStdString();
    return before;
}

std::vector<q::SchemaFile> schemaFilesWithout(const QStringList& missing)
{
    std::vector<q::SchemaFile> kept;
    QStringList unmatched = missing;
    for (const q::SchemaFile& f : q::bundledSchemaFiles()) {
        bool left = false;
        for (const QString& m : missing)
            if (f.name.startsWith(m)) {
                left = true;
                unmatched.removeAll(m);
            }
        if (!left)
            kept.push_back(f);
    }
    for (const QString& m : unmatched)
        ADD_FAILURE() << "no schema file begins with " << m.toStdString();
    return kept;
}

void upgradeDatabase(q::Db& db, const q::ConnectionTarget& target)
{
    db.open(target);
    try {
        q::applySchema(db);
    } catch (const q::DbError& e) {
        FAIL() << qPrintable(e.description() + " / " + e.detail());
    }
}

void OlderDatabaseTest::SetUp()
{
    DbTest::SetUp();
    target_ = createEmptyDatabase();
    older_.open(target_);
}

void OlderDatabaseTest::TearDown()
{
    older_.close();
    dropEmptyDatabase(target_);
    DbTest::TearDown();
}

void DbTest::SetUp()
{
    openFreshDatabase();
}

void DbTest::TearDown()
{
    q::Db::setCommitObserver({});
    dropFreshDatabase();
}

void DbTest::afterNextCommit(std::function<void()> otherUser)
{
    q::Db::setCommitObserver([otherUser = std::move(otherUser)](q::Db& committed) {
        if (&committed != &q::Db::shared())
            return;
        q::Db::setCommitObserver({});
        otherUser();
    });
}

struct SecondUser::State
{
    std::atomic<bool> waiting{false}, done{false};
    std::atomic<qint64> pid{0};
    QString failure; // written by the thread before `done`
    q::DbError::Kind kind = q::DbError::Kind::Other;
};

SecondUser::SecondUser(std::function<void(q::Db&)> work, const QString& connectionName)
    : state_(std::make_shared<State>())
{
    // SQLite's busy handler tells the wait indicator; the server is asked (waitUntilItWaits).
    q::Db::setWaitIndicator([state = state_](bool on) {
        if (on)
            state->waiting = true;
    });
    const q::ConnectionTarget target = q::login().MainTarget;
    thread_ = std::thread([state = state_, work = std::move(work), target, connectionName] {
        try {
            q::Db d(connectionName);
            d.open(target);
            if (d.backend() == q::Backend::PostgreSQL)
                state->pid = d.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
            work(d);
        } catch (const q::DbError& e) {
            state->failure = e.description() + QStringLiteral(" / ") + e.detail();
            state->kind = e.kind();
        }
        state->done = true;
    });
}

SecondUser::~SecondUser()
{
    finish();
}

bool SecondUser::waitUntilItWaits(q::Db& holder)
{
    // Polled, not slept on: the loop ends as soon as the second is seen waiting or done; its
    // bound only keeps a second that neither waits nor ends from hanging the run.
    for (int i = 0; i < 12000 && !state_->done; ++i) {
        if (state_->waiting)
            return true;
        if (const qint64 pid = state_->pid; pid != 0 &&
            holder.scalar(QStringLiteral("SELECT cardinality(pg_blocking_pids(?))"), {pid}).toInt() > 0)
            return true; // the server's lock
        QThread::msleep(5);
    }
    return state_->waiting;
}

q::DbError::Kind SecondUser::failureKind() const
{
    return state_->kind;
}

bool SecondUser::ended() const
{
    return state_->done;
}

QString SecondUser::finish()
{
    if (thread_.joinable()) {
        thread_.join();
        q::Db::setWaitIndicator({});
    }
    return state_->failure;
}

QString DbTest::oneAfterTheOther(const std::function<void(q::Db&)>& first,
                                 const std::function<void(q::Db&)>& second, bool* waited)
{
    // Declared first, so that a failure of the first rolls its transaction back before the
    // second is waited for.
    std::optional<SecondUser> other;
    q::Transaction t(db());
    first(db());
    other.emplace(second, QStringLiteral("second_clerk"));
    const bool seen = other->waitUntilItWaits(db());
    if (waited)
        *waited = seen;
    t.commit();
    return other->finish();
}

QString DbTest::atOnce(const std::function<void(int who, q::Db&)>& work)
{
    std::atomic<bool> ready{false}, go{false};
    SecondUser other([&](q::Db& second) {
        ready = true;
        while (!go)
            std::this_thread::yield();
        work(1, second);
    });
    while (!ready && !other.ended())
        std::this_thread::yield();
    go = true;
    QString mine;
    try {
        work(0, db());
    } catch (const q::DbError& e) {
        mine = e.description() + QStringLiteral(" / ") + e.detail();
    }
    const QString theirs = other.finish();
    return mine.isEmpty() ? theirs : mine;
}

void DbTest::sql(const QString& statement, const std::vector<QVariant>& params)
{
    try {
        db().exec(statement, params);
    } catch (const q::DbError& e) {
        FAIL() << e.description().toStdString() << "\n" << statement.toStdString();
    }
}

void DbTest::failWritesOf(const QString& table, const QString& column, const QString& value)
{
    if (!usingPostgres()) {
        for (const char* op : {"INSERT", "UPDATE", "DELETE"}) {
            const QString row =
                QLatin1String(op) == QLatin1String("DELETE") ? QStringLiteral("OLD") : QStringLiteral("NEW");
            sql(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %2 ON %3 WHEN %4.%5 = '%6' "
                               "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                    .arg(++triggers_)
                    .arg(QLatin1String(op), table, row, column, value));
        }
        return;
    }
    const int n = ++triggers_;
    sql(QStringLiteral(
            "CREATE FUNCTION fail_fn_%1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF (TG_OP = 'DELETE' AND OLD.%2 = '%3') OR (TG_OP <> 'DELETE' AND NEW.%2 = '%3') THEN "
            "RAISE EXCEPTION 'injected failure'; END IF; "
            "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $$")
            .arg(n)
            .arg(column, value));
    sql(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE INSERT OR UPDATE OR DELETE ON %2 FOR EACH ROW "
                       "EXECUTE FUNCTION fail_fn_%1()")
            .arg(n)
            .arg(table));
}

} // namespace qt_test
