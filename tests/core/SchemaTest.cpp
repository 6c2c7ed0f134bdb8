/*
 * Exercises applySchema against an empty database kept apart from the fixture's own: which files
 * it applies and records, when it refuses, and whether stored data survives an upgrade. A test
 * first brings other_ to an older state, from small made-up files or a part of the bundled ones,
 * then applies more and looks at the outcome. Where the resulting structure matters, catalog()
 * turns both databases into sorted text, and db(), set up by the base fixture, is the reference.
 */
#include "DbFixture.h"

#include "core/Schema.h"
#include "core/SchemaBundle.h"

#include <QRegularExpression>
#include <thread>

using qt_test::DbTest;

namespace {

// An empty database of the run's backend, opened on a connection of its own.
class EmptyDb : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        target_ = qt_test::createEmptyDatabase();
        other_.open(target_);
    }
    void TearDown() override
    {
        // The connection has to go before the database does: PostgreSQL refuses to drop a database
        // that still has sessions.
        other_.close();
        qt_test::dropEmptyDatabase(target_);
        DbTest::TearDown();
    }
    q::ConnectionTarget target_;
    q::Db other_{QStringLiteral("schema_other")};
};

// The second field is a hash of the SQL in hex, so giving the same name with other SQL yields a
// file that differs from the one applied before, which is how a test imitates a changed file.
q::SchemaFile file(const QString& name, const QString& sql)
{
    return {name, QString::number(qHash(sql), 16), sql};
}

// Every table's columns, indexes and row count, in an order that does not depend on history.
QStringList catalog(q::Db& db)
{
    QStringList out;
    QStringList tables;
    if (db.backend() == q::Backend::SQLite) {
        q::Query t(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
        while (t.next())
            tables << t.str(0);
        for (const QString& table : tables) {
            // Field 0, the column's position, is left out on purpose: a column added by a later
            // ALTER TABLE stands last, while a fresh table may have it elsewhere. Name, type,
            // not-null, default and primary key are compared.
            q::Query c(db, QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
            while (c.next())
                out << QStringList{table, c.str(1), c.str(2), c.str(3), c.str(4), c.str(5)}.join('|');
        }
        q::Query i(
            db, "SELECT name, tbl_name, sql FROM sqlite_master WHERE type IN ('index', 'trigger', 'view')");
        while (i.next())
            out << QStringList{"index", i.str(0), i.str(1), i.str(2)}.join('|');
    } else {
        q::Query t(db,
                   "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()");
        while (t.next())
            tables << t.str(0);
        // As on SQLite, the ordinal position is not read, so only what a column is counts, not
        // where it stands in its table.
        q::Query c(db,
                   "SELECT table_name, column_name, data_type, character_maximum_length, numeric_precision, "
                   "numeric_scale, is_nullable, column_default, is_identity FROM information_schema.columns "
                   "WHERE table_schema = current_schema()");
        while (c.next()) {
            QStringList row;
            for (int k = 0; k < 9; ++k)
                row << c.str(k);
            out << row.join('|');
        }
        q::Query i(
            db, "SELECT indexname, tablename, indexdef FROM pg_indexes WHERE schemaname = current_schema()");
        while (i.next())
            out << QStringList{"index", i.str(0), i.str(1), i.str(2)}.join('|');
    }
    // Row counts bring in rows that the schema files themselves insert; an upgrade that left some
    // out or inserted them twice would differ here even with equal tables.
    for (const QString& table : tables)
        out << table + "|rows|" +
                   db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toString();
    // Neither engine promises an order for these queries, so the lists can be compared with ==
    // only once sorted.
    out.sort();
    return out;
}

} // namespace

TEST_F(EmptyDb, AFileChangedAfterItWasAppliedStopsWithItsName)
{
    q::applySchema(other_, {file("90_a", "CREATE TABLE t_a (x INTEGER)")});
    try {
        // 90_a comes back under its recorded name with different SQL, followed by a file not
        // applied yet; the refusal must also keep that second file out.
        q::applySchema(other_, {file("90_a", "CREATE TABLE t_a (x INTEGER, y INTEGER)"),
                                file("90_2_b", "CREATE TABLE t_b (x INTEGER)")});
        FAIL() << "a changed file was accepted";
    } catch (const q::DbError& e) {
        EXPECT_TRUE(e.description().contains("90_a")) << e.description().toStdString();
    }
    EXPECT_FALSE(other_.tableExists("t_b")); // nothing of the run was kept
    // A run that throws must not leave its transaction open on the connection, or later statements
    // would silently join it.
    EXPECT_EQ(other_.transactionDepth(), 0);
}

TEST_F(EmptyDb, ADatabaseANewerProgramUpgradedIsRefused)
{
    const q::SchemaFile a = file("90_a", "CREATE TABLE t_a (x INTEGER)");
    const q::SchemaFile b = file("90_2_b", "ALTER TABLE t_a ADD COLUMN y INTEGER");
    // The return value lists the names applied by this call, in the order they were given.
    EXPECT_EQ(q::applySchema(other_, {a, b}), (QStringList{"90_a", "90_2_b"}));
    try {
        q::applySchema(other_, {a});
        FAIL() << "an unknown entry was accepted";
    } catch (const q::DbError& e) {
        EXPECT_TRUE(e.description().contains("90_2_b")) << e.description().toStdString();
    }
    // With the full list again the database is accepted and nothing is left to apply, so the
    // refusal did not disturb the records.
    EXPECT_TRUE(q::applySchema(other_, {a, b}).isEmpty());
}

// A step of an upgrade SQL cannot write runs where its file asks for it, over the rows its query
// finds; with no row there is nothing to upgrade, and with rows but no step installed the upgrade
// stops, naming the file, and records nothing.
TEST_F(EmptyDb, AnUpgradeStepRunsOverTheRowsItsFileFindsAndStopsTheUpgradeWhenItIsMissing)
{
    const q::SchemaFile table = file("90_a", "CREATE TABLE t_a (x INTEGER)");
    // No row yet, as in a new database: nothing to upgrade, no step needed.
    const q::SchemaFile onNothing = file("90_2_b", "{STEP} probe_missing SELECT 1 FROM t_a");
    EXPECT_EQ(q::applySchema(other_, {table, onNothing}), (QStringList{"90_a", "90_2_b"}));
    other_.exec(QStringLiteral("INSERT INTO t_a (x) VALUES (2)"));
    const q::SchemaFile stepped = file("90_3_c", "{STEP} probe_doubled SELECT 1 FROM t_a");
    try {
        q::applySchema(other_, {table, onNothing, stepped});
        FAIL() << "a file was applied without the step it asks for";
    } catch (const q::DbError& e) {
        EXPECT_TRUE(e.description().contains("90_3_c")) << e.description().toStdString();
    }
    EXPECT_FALSE(other_.exists(QStringLiteral("SELECT 1 FROM quillon_schema WHERE name = '90_3_c'")));

    q::installSchemaStep(QStringLiteral("probe_doubled"),
                         [](q::Db& d) { d.exec(QStringLiteral("UPDATE t_a SET x = x * 2")); });
    // Only 90_3_c runs. The query of 90_2_b would find a row by now and its step is still not
    // installed, but that file is already recorded and is not run a second time.
    EXPECT_EQ(q::applySchema(other_, {table, onNothing, stepped}), QStringList{"90_3_c"});
    // A step is installed without naming a database, so it is not tied to other_; the empty
    // function replaces it so that the doubling does not outlive this test.
    q::installSchemaStep(QStringLiteral("probe_doubled"), {});
    // The stored 2 doubled once gives 4; 8 would mean the step ran twice, 2 that it did not run.
    EXPECT_EQ(other_.scalar(QStringLiteral("SELECT x FROM t_a")).toInt(), 4);
}

TEST_F(EmptyDb, LaterFilesAppliedToAnOlderDatabaseGiveTheFreshSchema)
{
    // An older database: only each subsystem's first file (NN_name), as the first version made it.
    static const QRegularExpression later(QStringLiteral("^\\d+_\\d+_"));
    std::vector<q::SchemaFile> first;
    // A name such as 03_2_revocation_moments matches the pattern and is held back; one with a
    // single leading number is kept.
    for (const q::SchemaFile& f : q::bundledSchemaFiles())
        if (!later.match(f.name).hasMatch())
            first.push_back(f);
    // Without a later file the upgrade below would do nothing and the comparison would prove
    // nothing.
    ASSERT_LT(first.size(), q::bundledSchemaFiles().size()) << "no later file to apply";
    q::applySchema(other_, first);
    // Called without a list, applySchema works from the bundled files, so exactly those held back
    // above should be applied now.
    const QStringList applied = q::applySchema(other_);
    EXPECT_EQ(applied.size(), static_cast<qsizetype>(q::bundledSchemaFiles().size() - first.size()));
    EXPECT_EQ(catalog(other_), catalog(db())); // db() was made fresh from every file
}

TEST_F(EmptyDb, TwoClientsStartingTogetherOnAnEmptyDatabaseBothSucceed)
{
    // Leaves the database to the two clients alone; it is opened again below to look at the
    // result.
    other_.close();
    QString failures[2];
    std::vector<std::thread> clients;
    for (int i = 0; i < 2; ++i)
        clients.emplace_back([&, i] {
            // An exception leaving a std::thread ends the whole program, so it is turned into text
            // here. Each thread has its own connection and writes only its own element of
            // failures, and i is captured by value because the loop goes on changing it; no lock
            // is needed.
            try {
                q::Db c(QStringLiteral("schema_client_%1").arg(i));
                c.open(target_);
                q::applySchema(c);
            } catch (const q::DbError& e) {
                failures[i] = e.description() + " / " + e.detail();
            }
        });
    for (auto& t : clients)
        t.join();
    EXPECT_EQ(failures[0], QString());
    EXPECT_EQ(failures[1], QString());
    other_.open(target_);
    // One record for each bundled file: the clients together applied the set once, not once each.
    EXPECT_EQ(other_.scalar("SELECT COUNT(*) FROM quillon_schema").toInt(),
              static_cast<int>(q::bundledSchemaFiles().size()));
    EXPECT_EQ(catalog(other_), catalog(db()));
}

TEST_F(EmptyDb, EndDatesStoredBeforeTheyKeptTheTimeOfDaySurviveTheChangeOfTheirType)
{
    // A database made before department and post ends became date-times, with an ended row each.
    q::applySchema(other_, qt_test::schemaFilesBefore(QStringLiteral("03_2_revocation_moments")));
    other_.exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 终止日期) VALUES ('D1', '甲', ?)",
                {QDate(2024, 5, 6)});
    other_.exec("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 终止日期) VALUES ('P1', '岗', ?)",
                {QDate(2024, 5, 7)});

    q::applySchema(other_);

    const struct
    {
        const char* table;
        const char* key;
        QDate ended;
    } rows[] = {{"职能部门new", "职能部门编号 = 'D1'", QDate(2024, 5, 6)},
                {"岗位信息new", "岗位代号 = 'P1'", QDate(2024, 5, 7)}};
    for (const auto& r : rows) {
        const QString select = QStringLiteral("SELECT 终止日期 FROM %1 WHERE %2").arg(r.table, r.key);
        // A date stored without a time must read back as midnight of the same day, so 2024-05-06
        // becomes 2024-05-06 00:00:00.
        EXPECT_EQ(q::Query::toDateTime(other_.scalar(select)), QDateTime(r.ended, QTime(0, 0))) << r.table;
        const QDateTime when(QDate(2025, 1, 2), QTime(15, 4, 5));
        other_.exec(QStringLiteral("UPDATE %1 SET 终止日期 = ? WHERE %2").arg(r.table, r.key), {when});
        EXPECT_EQ(q::Query::toDateTime(other_.scalar(select)), when)
            << r.table << ": the time of day is kept";
    }
}

TEST_F(EmptyDb, AServerOnlyStorageSettingRunsOnThePostgreSQLServerAndIsSkippedOnSQLite)
{
    // The comment line and the marked statement stand between two ordinary ones, so the test also
    // shows that neither disturbs how the file is split into statements. SQLite has no ALTER TABLE
    // ... SET, so running it there would make the upgrade fail.
    EXPECT_EQ(q::applySchema(other_, {file("90_a", "CREATE TABLE t_a (x INTEGER);\n"
                                                   "-- room on each page for changed rows\n"
                                                   "{POSTGRESQL} ALTER TABLE t_a SET (fillfactor = 60);\n"
                                                   "INSERT INTO t_a (x) VALUES (1)")}),
              QStringList{"90_a"});
    EXPECT_EQ(other_.scalar("SELECT COUNT(*) FROM t_a").toInt(), 1); // the statement after it ran too
    if (other_.backend() == q::Backend::PostgreSQL) {
        EXPECT_EQ(other_.scalar("SELECT array_to_string(reloptions, ',') FROM pg_class WHERE relname = 't_a'")
                      .toString(),
                  "fillfactor=60");
    }
}

TEST_F(EmptyDb, AmountsStoredBeforeTheyBecameExactKeepTheirValue)
{
    // A database made before voucher amounts became exact, holding amounts as the program then
    // wrote them: binary floating-point numbers of yuan.
    q::applySchema(other_, qt_test::schemaFilesBefore(QStringLiteral("16_4_exact_voucher_amounts")));
    const double stored[] = {0.1, 12345.67, -2.675, 99999999.99};
    for (double v : stored)
        other_.exec("INSERT INTO 员工调休单 (工号, 核销金额) VALUES ('E1', ?)", {v});
    // An amount never entered must stay NULL through the change of type and not turn into zero.
    other_.exec("INSERT INTO 员工调休单 (工号, 核销金额) VALUES ('E2', NULL)");

    q::applySchema(other_);

    QStringList read;
    // Ordered by ID so that the amounts line up with the order in which they were inserted.
    q::Query r(other_, "SELECT 核销金额 FROM 员工调休单 WHERE 工号 = 'E1' ORDER BY ID");
    while (r.next())
        read << r.money(0).toString();
    // The third decimal of -2.675 must survive: the conversion may drop the binary noise but not
    // round to cents.
    EXPECT_EQ(read, (QStringList{"0.1", "12345.67", "-2.675", "99999999.99"}));
    EXPECT_EQ(other_.scalar("SELECT COUNT(*) FROM 员工调休单 WHERE 核销金额 IS NULL").toInt(), 1);
    // SUM passes over the NULL of E2, leaving 0.1 + 12345.67 - 2.675 + 99999999.99 =
    // 100012343.085, which must match exactly, without a tolerance.
    q::Query sum(other_, "SELECT SUM(核销金额) FROM 员工调休单");
    ASSERT_TRUE(sum.next());
    EXPECT_EQ(sum.money(0), *q::Money::parse(QStringLiteral("100012343.085")));
}
