#pragma once
// Each test gets a fresh database on the backend chosen for the run
// (QUILLON_TEST_BACKEND=sqlite, the default, or pgsql with QUILLON_TEST_PGHOST,
// QUILLON_TEST_PGPORT, QUILLON_TEST_PGUSER). Databases are copied from a template
// that holds the whole schema, so a test starts in milliseconds.

#include "core/Db.h"
#include "core/Schema.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <thread>
#include <gtest/gtest.h>

namespace qt_test {

bool usingPostgres();
// Creates a fresh database, points MainConnectionString at it and opens the shared connection.
void openFreshDatabase();
// Closes the shared connection and drops the database made for the test.
void dropFreshDatabase();
// A database without any schema on the run's backend, and its removal.
q::ConnectionTarget createEmptyDatabase();
void dropEmptyDatabase(const q::ConnectionTarget& target);

// The bundled schema files before the first one whose name starts with `firstNew`: the schema a
// database made by the version before that file holds. A name no file starts with fails the test.
std::vector<q::SchemaFile> schemaFilesBefore(const QString& firstNew);
// The bundled schema files but those whose name starts with one of `missing`: the schema of a
// database from before those files, when files after them do not depend on them. A name no file
// starts with fails the test.
std::vector<q::SchemaFile> schemaFilesWithout(const QStringList& missing);
// Opens `db` on `target`, an older database the test built, and brings it to the whole bundled
// schema; a database error fails the test (fatally: ASSERT_NO_FATAL_FAILURE in the caller).
void upgradeDatabase(q::Db& db, const q::ConnectionTarget& target);

// Another user on the test's database: `work` runs on a second connection, opened in a thread
// of its own (a connection belongs to the thread that opened it), from the construction on. The
// test orders the two users by the database's own locks, never by a guessed time: while it holds
// a lock the second needs, waitUntilItWaits() returns once the server shows the second blocked by
// the holder's session (PostgreSQL) or the second's busy handler has been called (SQLite), or once
// the second has ended without waiting. The one harness of two connections in the tests
// (DbTest::oneAfterTheOther and atOnce go through it).
class SecondUser
{
public:
    explicit SecondUser(std::function<void(q::Db&)> work, const QString& connectionName = QStringLiteral("second_user"));
    ~SecondUser();
    SecondUser(const SecondUser&) = delete;
    SecondUser& operator=(const SecondUser&) = delete;

    // `holder` is the connection whose lock the second meets. True when the second was seen
    // waiting; false when it ended first (or neither happened within a minute).
    bool waitUntilItWaits(q::Db& holder);
    // Whether the second has ended.
    bool ended() const;
    // Waits for the second to end; its failure text (a DbError), empty when it ran through.
    QString finish();
    // The kind of the second's failure (Other when it ran through); after finish().
    q::DbError::Kind failureKind() const;

private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

class DbTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    q::Db& db() { return q::Db::shared(); }
    // Runs a statement; fails the test on error.
    void sql(const QString& statement, const std::vector<QVariant>& params = {});
    // Makes every insert, update and delete of a row of `table` whose `column` holds `value`
    // fail, so that an action can be made to fail part-way (atomicity tests). Names and value
    // are constants of the test.
    void failWritesOf(const QString& table, const QString& column, const QString& value);
    // Runs `otherUser` once, right after the shared connection's next commit: another user's
    // change landing between a rule's commit and whatever the rule reads after it.
    void afterNextCommit(std::function<void()> otherUser);
    // Two users at once: `first` runs on this connection in a transaction that stays open until
    // `second`, started meanwhile on another connection, waits for it (or has run through without
    // waiting); then the first commits and the second goes on. The order is the database's own:
    // the first commits once the server shows the second blocked by its lock (PostgreSQL) or the
    // second's busy handler has been called (SQLite), never after a guessed time. Returns the
    // second's failure text (a DbError), empty when it ran through; `waited`, when given, tells
    // whether the second was seen waiting for the first.
    QString oneAfterTheOther(const std::function<void(q::Db&)>& first,
                             const std::function<void(q::Db&)>& second, bool* waited = nullptr);
    // Two users at once: `work(who, db)` runs on this test's connection (who 0) and at the same
    // moment on a second connection to the same database (who 1), opened in a thread of its own
    // (a connection belongs to the thread that opened it). Returns the database failure of
    // either, the test connection's first (empty: none).
    QString atOnce(const std::function<void(int who, q::Db&)>& work);

private:
    int triggers_ = 0;
};

// A test with a second database beside its fresh one, empty at the start, in which the test
// builds a database of an older version (schemaFilesBefore) to upgrade.
class OlderDatabaseTest : public DbTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    q::Db& older() { return older_; }

private:
    q::ConnectionTarget target_;
    q::Db older_{QStringLiteral("older_database")};
};

} // namespace qt_test
