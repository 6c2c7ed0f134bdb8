#include "DbFixture.h"

#include "core/ColumnBatch.h"
#include "core/LoginContext.h"
#include "core/RowCheck.h"

#include <QProcess>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using qt_test::DbTest;

namespace {

// Two users on one database: the test's own connection and a second one used from a thread.
class TwoUsers : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        sql("CREATE TABLE t_counter (ID INTEGER PRIMARY KEY, n INTEGER NOT NULL, 名称 VARCHAR(20))");
        sql("INSERT INTO t_counter (ID, n, 名称) VALUES (1, 0, 'a')");
    }
    void TearDown() override
    {
        q::Db::setWriteWaitLimit(15000);
        q::Db::setWaitIndicator({});
        DbTest::TearDown();
    }

    // A second user (the harness's SecondUser) running `work`; joined, its failure text lands in
    // `failure` (empty = done) and the failure's kind in kind_.
    struct Second
    {
        std::unique_ptr<qt_test::SecondUser> user;
        QString* failure;
        std::atomic<q::DbError::Kind>* kind;
        void join()
        {
            *failure = user->finish();
            if (!failure->isEmpty())
                *kind = user->failureKind();
        }
    };
    Second second(std::function<void(q::Db&)> work, QString& failure, const QString& name = "second")
    {
        return {std::make_unique<qt_test::SecondUser>(std::move(work), name), &failure, &kind_};
    }

    // Ends the session of the test's own connection from a second one, as an administrator or a
    // server restart does, and waits until it is gone.
    void cutOff()
    {
        const int pid = db().scalar("SELECT pg_backend_pid()").toInt();
        QString failure;
        second(
            [pid](q::Db& other) {
                other.exec("SELECT pg_terminate_backend(?)", {pid});
                for (int i = 0;
                     i < 200 && other.exists("SELECT 1 FROM pg_stat_activity WHERE pid = ?", {pid}); ++i)
                    QThread::msleep(10);
            },
            failure)
            .join();
        ASSERT_EQ(failure, QString());
    }

    // A second writer waits for the row lock or the database's write lock this long at most.
    static void waitAtMost(q::Db& other, int ms)
    {
        if (other.backend() == q::Backend::PostgreSQL)
            other.exec(QStringLiteral("SET lock_timeout = '%1ms'").arg(ms));
        else
            q::Db::setWriteWaitLimit(ms);
    }

    std::atomic<q::DbError::Kind> kind_{q::DbError::Kind::Other};
};

// As a rule that writes what it read does: on PostgreSQL it locks what it read (RowCheck and
// lockTableForNewCodes do so); on SQLite the transaction holds the write lock from its start.
void readThenIncrement(q::Db& db)
{
    q::Transaction t(db);
    const QString lock = db.backend() == q::Backend::PostgreSQL ? " FOR UPDATE" : "";
    const int n = db.scalar("SELECT n FROM t_counter WHERE ID = 1" + lock).toInt();
    db.exec("UPDATE t_counter SET n = ? WHERE ID = 1", {n + 1});
    t.commit();
}

} // namespace

TEST_F(TwoUsers, ASecondWriterWaitsForTheFirstAndThenSucceeds)
{
    // The first commits once the second is seen waiting for its lock (the hourglass shown, on
    // SQLite), however long the second takes to get there.
    bool waited = false;
    const QString failure = oneAfterTheOther(
        [](q::Db& first) { first.exec("UPDATE t_counter SET n = n + 1 WHERE ID = 1"); }, readThenIncrement,
        &waited);
    EXPECT_EQ(failure, QString());
    EXPECT_TRUE(waited);
    EXPECT_EQ(db().scalar("SELECT n FROM t_counter WHERE ID = 1").toInt(), 2); // no update lost
}

TEST_F(TwoUsers, AWriterThatWaitsTooLongGivesUpWithAChineseMessageAndWritesNothing)
{
    QString failure;
    {
        q::Transaction t(db());
        db().exec("UPDATE t_counter SET n = 5 WHERE ID = 1");
        auto b = second(
            [](q::Db& other) {
                waitAtMost(other, 200);
                readThenIncrement(other);
            },
            failure);
        b.join();
        t.commit();
    }
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(kind_.load(), q::DbError::Kind::Busy) << failure.toStdString();
    EXPECT_EQ(db().scalar("SELECT n FROM t_counter WHERE ID = 1").toInt(), 5);
}

TEST_F(TwoUsers, ARowCheckedForSavingIsLockedAgainstASecondWriterUntilCommit)
{
    const q::RowStamp stamp = q::stampRow(db(), "t_counter", {"ID"}, {1});
    auto rename = [](q::Db& other) {
        waitAtMost(other, 200);
        other.exec("UPDATE t_counter SET 名称 = 'b' WHERE ID = 1");
    };
    QString during, after;
    {
        q::Transaction t(db());
        EXPECT_EQ(q::checkRowUnchanged(db(), stamp), QString());
        second(rename, during, "during").join(); // refused: the row is locked
        db().exec("UPDATE t_counter SET n = 7 WHERE ID = 1");
        t.commit();
    }
    EXPECT_FALSE(during.isEmpty());
    second(rename, after, "after").join();
    EXPECT_EQ(after, QString());
    EXPECT_EQ(db().scalar("SELECT n FROM t_counter WHERE ID = 1").toInt(), 7);
    EXPECT_EQ(db().scalar("SELECT 名称 FROM t_counter WHERE ID = 1").toString(), "b");
}

TEST_F(TwoUsers, RowsLockedForAWriteKeepOtherWritersOffThemAlone)
{
    sql("INSERT INTO t_counter (ID, n, 名称) VALUES (2, 0, 'b'), (3, 0, 'c')");
    sql("CREATE TABLE t_owner (ID INTEGER PRIMARY KEY, 计数ID INTEGER NOT NULL)");
    sql("INSERT INTO t_owner (ID, 计数ID) VALUES (1, 3)");
    // The server leaves every row not locked to other writers; the embedded file holds its one
    // write lock for the whole transaction.
    const bool server = db().backend() == q::Backend::PostgreSQL;
    const auto listed = [](q::Db& d) { q::lockRowsInKeyOrder(d, "t_counter", "ID", {2, 1}); };
    const auto joined = [](q::Db& d) {
        q::Query(d,
                 "SELECT o.ID FROM t_owner o JOIN t_counter c ON c.ID = o.计数ID" +
                     d.dialect().forUpdateOf("o"),
                 {})
            .next();
    };
    const struct
    {
        const char* name;
        std::function<void(q::Db&)> lock;
        const char* write; // by the second user meanwhile
        bool waits;
    } cases[] = {
        {"listed", listed, "UPDATE t_counter SET n = 1 WHERE ID = 1", true},
        {"not listed", listed, "UPDATE t_counter SET n = 1 WHERE ID = 3", !server},
        {"read through a join", joined, "UPDATE t_owner SET 计数ID = 2 WHERE ID = 1", true},
        {"joined to it", joined, "UPDATE t_counter SET n = 1 WHERE ID = 3", !server},
    };
    for (const auto& c : cases) {
        QString failure;
        {
            q::Transaction t(db());
            c.lock(db());
            second(
                [&c](q::Db& other) {
                    waitAtMost(other, 200);
                    other.exec(QString::fromUtf8(c.write));
                },
                failure, c.name)
                .join();
        }
        EXPECT_EQ(!failure.isEmpty(), c.waits) << c.name << " " << failure.toStdString();
    }
}

TEST_F(TwoUsers, ARowCheckSeesAnotherUsersChangeOrDeletion)
{
    const q::RowStamp stamp = q::stampRow(db(), "t_counter", {"ID"}, {1});
    // Outside a saving transaction the check could not hold its lock: a developer's mistake.
    EXPECT_THROW(q::checkRowUnchanged(db(), stamp), q::DbError);
    QString failure;
    second([](q::Db& other) { other.exec("UPDATE t_counter SET n = 1 WHERE ID = 1"); }, failure).join();
    {
        q::Transaction t(db());
        EXPECT_EQ(q::checkRowUnchanged(db(), stamp), q::kRowChangedByOtherUser);
    }
    const q::RowStamp again = q::stampRow(db(), "t_counter", {"ID"}, {1});
    second([](q::Db& other) { other.exec("DELETE FROM t_counter WHERE ID = 1"); }, failure).join();
    {
        q::Transaction t(db());
        EXPECT_EQ(q::checkRowUnchanged(db(), again), q::kRowDeletedByOtherUser);
        EXPECT_EQ(q::checkRowUnchanged(db(), q::RowStamp{}), QString());
    }
    EXPECT_EQ(failure, QString());
}

TEST_F(TwoUsers, AnEditRefusesAStampTakenOfARowAlreadyGoneWhereANewRowsSaveLetsItPass)
{
    QString failure;
    const auto byOther = [&](const char* statement) {
        second([=](q::Db& other) { other.exec(QString::fromUtf8(statement)); }, failure).join();
    };
    byOther("DELETE FROM t_counter WHERE ID = 1");
    const q::RowStamp gone = q::stampRow(db(), "t_counter", {"ID"}, {1}); // the form found it a moment ago
    {
        q::Transaction t(db());
        EXPECT_EQ(q::checkEditedRowUnchanged(db(), gone), q::kRowDeletedByOtherUser);
        EXPECT_EQ(q::checkRowUnchanged(db(), gone), QString()) << "a one-row setting not entered yet";
        EXPECT_EQ(q::checkEditedRowUnchanged(db(), q::RowStamp{}), QString());
    }
    byOther("INSERT INTO t_counter (ID, n, 名称) VALUES (1, 0, 'a')");
    {
        q::Transaction t(db());
        EXPECT_EQ(q::checkEditedRowUnchanged(db(), gone), q::kRowChangedByOtherUser) << "entered again since";
    }
    // A stamp of a row that was there is checked as checkRowUnchanged checks it.
    const q::RowStamp there = q::stampRow(db(), "t_counter", {"ID"}, {1});
    const struct
    {
        const char* other; // what the other user does after the stamp, if anything
        QString refusal;
    } cases[] = {
        {nullptr, QString()},
        {"UPDATE t_counter SET n = 1 WHERE ID = 1", q::kRowChangedByOtherUser},
        {"DELETE FROM t_counter WHERE ID = 1", q::kRowDeletedByOtherUser},
    };
    for (const auto& c : cases) {
        if (c.other)
            byOther(c.other);
        q::Transaction t(db());
        EXPECT_EQ(q::checkEditedRowUnchanged(db(), there), c.refusal) << (c.other ? c.other : "unchanged");
    }
    EXPECT_EQ(failure, QString());
}

TEST_F(TwoUsers, AStampOfSomeColumnsSeesChangesOfThoseOnly)
{
    const q::RowStamp names = q::stampRow(db(), "t_counter", {"ID"}, {1}, {"名称"});
    QString failure;
    second([](q::Db& other) { other.exec("UPDATE t_counter SET n = 5 WHERE ID = 1"); }, failure).join();
    {
        q::Transaction t(db());
        EXPECT_EQ(q::checkEditedRowUnchanged(db(), names), QString()) << "n is not stamped";
    }
    second([](q::Db& other) { other.exec("UPDATE t_counter SET 名称 = 'b' WHERE ID = 1"); }, failure).join();
    {
        q::Transaction t(db());
        EXPECT_EQ(q::checkEditedRowUnchanged(db(), names), q::kRowChangedByOtherUser);
    }
    EXPECT_EQ(failure, QString());
}

// The server stops under a running session and comes back a little later (a restart that takes
// longer than the few tries at once): the actions during the outage are reported as not done;
// the next one, begun just before the server is back, runs on a connection opened again. Needs the commands
// that stop and start the test's own throwaway server, in QUILLON_TEST_PGSTOP and
// QUILLON_TEST_PGSTART.
TEST_F(TwoUsers, AfterTheServerRestartsTheNextStatementReopensTheConnection)
{
    const QString stop = qEnvironmentVariable("QUILLON_TEST_PGSTOP");
    const QString start = qEnvironmentVariable("QUILLON_TEST_PGSTART");
    if (db().backend() != q::Backend::PostgreSQL || stop.isEmpty() || start.isEmpty())
        GTEST_SKIP() << "needs the commands that stop and start the test server";
    sql("CREATE TABLE t_restart (x INTEGER)");
    sql("INSERT INTO t_restart VALUES (1)");
    const auto shell = [](const QString& command) {
        return QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    };
    ASSERT_EQ(shell(stop), 0);
    try {
        db().scalar("SELECT COUNT(*) FROM t_restart");
        FAIL() << "no failure while the server was down";
    } catch (const q::DbError& e) {
        EXPECT_TRUE(e.connectionLost()) << e.detail().toStdString();
        EXPECT_EQ(e.description(), q::kConnectionLostNoReopenText);
    }
    try { // still down: the next statement tries again, and says so again
        db().exec("INSERT INTO t_restart VALUES (2)");
        FAIL() << "no failure while the server was down";
    } catch (const q::DbError& e) {
        EXPECT_TRUE(e.connectionLost());
    }
    // Back half a second after the next statement began: that statement waits through its few
    // tries at once and runs on the connection opened again.
    int started = -1;
    std::thread later([&] {
        QThread::msleep(500);
        started = shell(start);
    });
    int rows = -1;
    QString failure;
    try {
        rows = db().scalar("SELECT COUNT(*) FROM t_restart").toInt();
    } catch (const q::DbError& e) {
        failure = e.description();
    }
    later.join();
    ASSERT_EQ(started, 0);
    EXPECT_EQ(failure.toStdString(), "");
    EXPECT_EQ(rows, 1);
    {
        q::Transaction t(db());
        db().exec("INSERT INTO t_restart VALUES (3)");
        t.commit();
    }
    EXPECT_EQ(db().scalar("SELECT SUM(x) FROM t_restart").toInt(), 4);
}

TEST_F(TwoUsers, ALostConnectionIsReopenedAndTheActionReportedAsNotDone)
{
    if (db().backend() != q::Backend::PostgreSQL)
        GTEST_SKIP() << "an embedded database has no server to lose";
    sql("CREATE TABLE t_lost (x INTEGER)");

    cutOff();
    try {
        db().scalar("SELECT COUNT(*) FROM t_lost");
        FAIL() << "no failure after the connection was cut";
    } catch (const q::DbError& e) {
        EXPECT_TRUE(e.connectionLost()) << e.detail().toStdString();
        EXPECT_EQ(e.description(), q::kConnectionLostText);
        EXPECT_FALSE(e.description().contains("错误号"));
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_lost").toInt(), 0); // usable again

    // Inside a transaction: nothing of it is kept, and its commit cannot report success.
    {
        q::Transaction t(db());
        db().exec("INSERT INTO t_lost VALUES (1)");
        cutOff();
        EXPECT_THROW(db().exec("INSERT INTO t_lost VALUES (2)"), q::DbError);
        try {
            t.commit();
            FAIL() << "a commit after a lost connection reported success";
        } catch (const q::DbError& e) {
            EXPECT_TRUE(e.connectionLost());
        }
    }
    EXPECT_EQ(db().transactionDepth(), 0);
    q::Transaction t(db());
    db().exec("INSERT INTO t_lost VALUES (3)");
    t.commit();
    EXPECT_EQ(db().scalar("SELECT SUM(x) FROM t_lost").toInt(), 3);

    // Lost in the middle of a bulk write, inside the caller's transaction: the row 13 ends the
    // session that writes it. Nothing of the batch stays, and the same batch without it goes
    // through on the connection opened again.
    sql("CREATE FUNCTION t_lost_cut() RETURNS trigger AS $$ BEGIN "
        "IF NEW.x = 13 THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END $$ "
        "LANGUAGE plpgsql");
    sql("CREATE TRIGGER t_lost_cut BEFORE INSERT OR UPDATE ON t_lost FOR EACH ROW EXECUTE FUNCTION "
        "t_lost_cut()");
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update);
        q::ColumnBatch rows(update ? std::vector<q::ColumnBatch::Column>{{"x", q::ColumnBatch::Integer},
                                                                         {"x", q::ColumnBatch::Integer}}
                                   : std::vector<q::ColumnBatch::Column>{{"x", q::ColumnBatch::Integer}});
        for (int i = 0; i < 30000; ++i) {
            if (update) // only the row 3 is there to change
                rows.add().integer(i == 20000 ? 3 : 1000 + i).integer(13);
            else
                rows.add().integer(i == 20000 ? 13 : 10);
        }
        try {
            q::Transaction inner(db());
            update ? db().updateBatch("t_lost", "x", rows) : db().insertBatch("t_lost", rows);
            inner.commit();
            FAIL() << "a bulk write on a lost connection reported success";
        } catch (const q::DbError& e) {
            EXPECT_TRUE(e.connectionLost()) << e.detail().toStdString();
        }
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_EQ(db().scalar("SELECT SUM(x) FROM t_lost").toInt(), 3);
    }
    q::ColumnBatch again({{"x", q::ColumnBatch::Integer}});
    for (int i = 0; i < 30000; ++i)
        again.add().integer(10);
    db().insertBatch("t_lost", again);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_lost WHERE x = 10").toInt(), 30000);
}

// The session is lost in the middle of a transaction (an administrator ends it, or the server
// restarts). The server rolled back what the transaction wrote; none of its later statements
// may run on their own on the session opened again, so each is refused until the transaction
// has ended, its commit fails, and nothing of it stays. The next transaction runs as usual.
TEST_F(TwoUsers, AfterItsSessionIsLostATransactionRunsNothingMoreUntilItEnds)
{
    if (db().backend() != q::Backend::PostgreSQL)
        GTEST_SKIP() << "an embedded database has no server to lose";
    sql("CREATE TABLE t_orphan (x INTEGER)");
    const auto refused = [](const std::function<void()>& statement) {
        try {
            statement();
        } catch (const q::DbError& e) {
            return e.connectionLost();
        }
        return false;
    };
    {
        q::Transaction outer(db());
        db().exec("INSERT INTO t_orphan VALUES (1)");
        q::Transaction inner(db());
        db().exec("INSERT INTO t_orphan VALUES (2)");
        cutOff();
        EXPECT_TRUE(refused([&] { db().exec("INSERT INTO t_orphan VALUES (3)"); })); // finds it lost
        EXPECT_TRUE(refused([&] { db().exec("INSERT INTO t_orphan VALUES (4)"); }));
        EXPECT_TRUE(refused([&] { db().scalar("SELECT COUNT(*) FROM t_orphan"); }));
        EXPECT_TRUE(refused([&] { q::Transaction nested(db()); }));
        q::ColumnBatch rows({{"x", q::ColumnBatch::Integer}});
        rows.add().integer(5);
        EXPECT_TRUE(refused([&] { db().insertBatch("t_orphan", rows); }));
        EXPECT_TRUE(refused([&] { inner.commit(); }));
        EXPECT_TRUE(refused([&] { db().exec("INSERT INTO t_orphan VALUES (6)"); }));
        EXPECT_TRUE(refused([&] { outer.commit(); }));
    }
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_orphan").toInt(), 0);

    // Ended by its rollback instead of a commit, the same.
    {
        q::Transaction t(db());
        db().exec("INSERT INTO t_orphan VALUES (7)");
        cutOff();
        EXPECT_TRUE(refused([&] { db().exec("INSERT INTO t_orphan VALUES (8)"); }));
        EXPECT_TRUE(refused([&] { db().exec("INSERT INTO t_orphan VALUES (9)"); }));
    }
    q::Transaction next(db());
    db().exec("INSERT INTO t_orphan VALUES (10)");
    next.commit();
    EXPECT_EQ(db().scalar("SELECT SUM(x) FROM t_orphan").toInt(), 10);
}
