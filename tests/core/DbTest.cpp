/*
 * Runs the database layer against whichever backend the fixture opens, SQLite or PostgreSQL, and
 * holds both to the same results except where they must differ. CoreDb adds the table t_probe to
 * the base fixture's database. The tests write to it with single statements, batches or bulk calls
 * and read it back with Query or scalar. Where the backends part ways, a test branches on
 * db().backend() or skips. The login test leaves the fixture aside: it makes a database and a role
 * on the server and has to remove both itself.
 */
#include "DbFixture.h"

#include "core/Db.h"
#include "core/RowUpdates.h"
#include "core/Schema.h"

#include <QRegularExpression>
#include <QSet>
#include <QUuid>

using qt_test::DbTest;

namespace {

// Each test gets a new object and so runs SetUp again. The CREATE TABLE there has no IF NOT
// EXISTS, so the base fixture must hand over a database without t_probe. The counts in the tests
// rely on the table being empty at the start.
class CoreDb : public DbTest
{
protected:
    void SetUp() override
    {
        // The base comes first, because it provides the connection that db() and sql() work on.
        DbTest::SetUp();
        // The marks in braces are replaced by the backend's own column types, so one statement
        // serves both. The 50 characters of 名称 are relied on by the tests of column length and of
        // too long texts.
        sql("CREATE TABLE t_probe (ID " + db().dialect().schemaSql("{ID}") + ", 名称 VARCHAR(50), 日期 " +
            db().dialect().schemaSql("{DATE}") + ", 时刻 " + db().dialect().schemaSql("{DATETIME}") +
            ", 标志 " + db().dialect().schemaSql("{BOOL}") + ", 数据 " + db().dialect().schemaSql("{BLOB}") +
            ")");
    }
};

} // namespace

TEST_F(CoreDb, BoundValuesRoundTripAndQuotesStayValues)
{
    // Pasted into the statement, this text would close the literal and drop the table. Bound as a
    // value it must come back letter for letter.
    const QString tricky = QStringLiteral("O'Brien'); DROP TABLE t_probe; --");
    // The binary value begins with a zero byte, so its length is given: read as a C string it
    // would be empty.
    const qint64 id =
        db().insertReturningId("INSERT INTO t_probe (名称, 日期, 时刻, 标志, 数据) VALUES (?, ?, ?, ?, ?)",
                               {tricky, QDate(2026, 2, 28), QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9)),
                                true, QByteArray("\x00\x01\x02", 3)});
    EXPECT_GT(id, 0);
    q::Query r(db(), "SELECT 名称, 日期, 时刻, 标志, 数据 FROM t_probe WHERE ID = ?", {id});
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.str(0), tricky);
    EXPECT_EQ(r.date(1), QDate(2026, 2, 28));
    EXPECT_EQ(r.dateTime(2), QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9)));
    EXPECT_TRUE(r.boolean(3));
    EXPECT_EQ(r.value(4).toByteArray(), QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(r.str("名称"), tricky);
}

TEST_F(CoreDb, DateKeysAndDateComparisonsWorkOnRealDates)
{
    sql("INSERT INTO t_probe (名称, 日期) VALUES (?, ?)", {"a", QDate(2026, 1, 5)});
    sql("INSERT INTO t_probe (名称, 日期) VALUES (?, ?)", {"b", QDate(2026, 12, 31)});
    const q::Dialect d = db().dialect();
    // The database itself turns the date into a key, through an expression of the dialect. The
    // form is the one q::dayKey gives, so keys made in SQL and in C++ can be compared.
    EXPECT_EQ(db().scalar("SELECT " + d.dayKey("日期") + " FROM t_probe WHERE 名称 = 'a'").toString(),
              "20260105");
    EXPECT_EQ(db().scalar("SELECT " + d.monthKey("日期") + " FROM t_probe WHERE 名称 = 'b'").toString(),
              "202612");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_probe WHERE 日期 > ?", {QDate(2026, 6, 1)}).toInt(), 1);
    // The false asks for descending order, so the later date, that of b, comes first.
    EXPECT_EQ(
        db().scalar("SELECT 名称 FROM t_probe ORDER BY " + d.orderNullsFirst("日期", false) + d.limit(1))
            .toString(),
        "b");
    EXPECT_TRUE(q::Query::toDateTime(db().scalar("SELECT " + d.now())).isValid());
}

TEST_F(CoreDb, TransactionRollsBackUnlessCommittedAndSavepointsNest)
{
    {
        // There is no commit, so the destructor rolls the row back at the end of the block.
        q::Transaction t(db());
        sql("INSERT INTO t_probe (名称) VALUES ('lost')");
    }
    {
        q::Transaction outer(db());
        sql("INSERT INTO t_probe (名称) VALUES ('kept')");
        {
            // Inside an open transaction a further one is a savepoint. Leaving it uncommitted
            // undoes only its own row, and "kept" stays for the outer commit.
            q::Transaction inner(db());
            sql("INSERT INTO t_probe (名称) VALUES ('inner-lost')");
        }
        outer.commit();
    }
    q::Query r(db(), "SELECT 名称 FROM t_probe ORDER BY ID");
    QStringList names;
    while (r.next())
        names << r.str(0);
    EXPECT_EQ(names, QStringList{"kept"});
    // Transactions that end without a commit must give back their level too, or the next one would
    // wrongly count as nested.
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(CoreDb, ACommittedInnerTransactionLeavesTheOuterOneInCharge)
{
    auto names = [&] {
        q::Query r(db(), "SELECT 名称 FROM t_probe ORDER BY ID");
        QStringList out;
        while (r.next())
            out << r.str(0);
        return out;
    };
    {
        q::Transaction outer(db());
        sql("INSERT INTO t_probe (名称) VALUES ('a')");
        {
            q::Transaction inner(db());
            sql("INSERT INTO t_probe (名称) VALUES ('b')");
            inner.commit();
        } // its end must not roll anything back
        // The commit has brought the depth from 2 to 1, and the end of inner must not lower it
        // again. Otherwise 'c' would be written outside the outer transaction.
        EXPECT_EQ(db().transactionDepth(), 1);
        sql("INSERT INTO t_probe (名称) VALUES ('c')");
        outer.commit();
    }
    EXPECT_EQ(names(), (QStringList{"a", "b", "c"}));
    {
        q::Transaction outer(db());
        {
            q::Transaction inner(db());
            sql("INSERT INTO t_probe (名称) VALUES ('d')");
            inner.commit();
        }
    } // the outer one was not committed: the inner one's work goes with it
    EXPECT_EQ(names(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(db().transactionDepth(), 0);
    // A commit without a transaction is a fault, never a silent success.
    EXPECT_THROW(db().commit(), q::DbError);
}

TEST_F(CoreDb, OneOfASubSelectMatchesItsValuesOnlyAndBindsInOrder)
{
    for (const char* n : {"a", "b", "c", "d"})
        sql("INSERT INTO t_probe (名称) VALUES (?)", {QString::fromLatin1(n)});
    // Marks are filled in the order they have in the finished text. With a, b, z, c below, the
    // first shuts out a, the sub-select yields a, c, d and z, and the last shuts out c, which
    // leaves d alone.
    const QString where = db().dialect().isOneOf(
        QStringLiteral("名称"), QStringLiteral("SELECT 名称 FROM t_probe WHERE 名称 <> ? UNION ALL SELECT ?"));
    // the sub-select's marks come between the ones before and after it
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_probe WHERE 名称 <> ? AND " + where + " AND 名称 <> ?",
                          {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("z"), QStringLiteral("c")})
                  .toInt(),
              1); // d: a, c are excluded around it, b by the sub-select itself
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_probe WHERE " + where, {QStringLiteral("a"), QStringLiteral("a")})
                  .toInt(),
              4); // every other name, and a from the second part
}

// A bound JSON list read as rows: its texts as texts, its moments compared with a stored moment.
TEST_F(CoreDb, AJsonListBoundAsOneValueIsReadAsRows)
{
    sql("INSERT INTO t_probe (名称, 时刻) VALUES ('a', ?), ('b', ?), ('c', ?)",
        {QDateTime(QDate(2024, 6, 3), QTime(8, 0)), QDateTime(QDate(2024, 6, 3), QTime(9, 0)),
         QDateTime(QDate(2024, 6, 4), QTime(8, 0))});
    // Each pair names a column and says how its JSON text is to be read. The order of the pairs is
    // the order of the values in each inner array.
    const QString rows = db().dialect().jsonListRows(
        {{QStringLiteral("n"), q::JsonValue::Text}, {QStringLiteral("f"), q::JsonValue::Moment},
         {QStringLiteral("u"), q::JsonValue::Moment}});
    QStringList found;
    // The whole list is a single bound value, so its length does not change the statement. The
    // span includes its start and excludes its end: b at 09:00:00 misses its start by one second,
    // and c at 08:00:00 lies one second before its end.
    q::Query q(db(),
            "SELECT t.名称 FROM t_probe t JOIN (" + rows +
                ") AS r ON t.名称 = r.n AND t.时刻 >= r.f AND t.时刻 < r.u ORDER BY t.名称",
            {QStringLiteral(R"([["a", "2024-06-03 00:00:00", "2024-06-04 00:00:00"],)"
                            R"(["b", "2024-06-03 09:00:01", "2024-06-04 00:00:00"],)"
                            R"(["c", "2024-06-04 00:00:00", "2024-06-04 08:00:01"]])")});
    while (q.next())
        found << q.str(0);
    EXPECT_EQ(found, (QStringList{"a", "c"})) << "b's moment lies before its run";
}

TEST_F(CoreDb, BoundValuesAreStoredInTheFormsQueriesCompare)
{
    // SQLite compares dates as text: the stored text must be the one its functions produce.
    sql("INSERT INTO t_probe (名称, 日期, 时刻, 标志) VALUES (?, ?, ?, ?)",
        {QString(), QDate(2026, 3, 1), QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 500)), true});
    // This row differs from the first in its later time, its false flag and its text, which is
    // empty and not null. A null QString is stored as NULL and an empty one as a text, and the
    // cases below count the two apart.
    sql("INSERT INTO t_probe (名称, 日期, 时刻, 标志) VALUES (?, ?, ?, ?)",
        {QString(""), QDate(2026, 3, 1), QDateTime(QDate(2026, 3, 1), QTime(10, 0)), false});
    const q::Dialect d = db().dialect();
    // The 500 milliseconds are cut off when the value is stored. That is why the comparison with
    // exactly 08:00 below finds the row.
    EXPECT_EQ(db().scalar("SELECT " + d.toText("时刻") + " FROM t_probe ORDER BY ID" + d.limit(1)).toString(),
              "2026-03-01 08:00:00");
    EXPECT_EQ(db().scalar("SELECT " + d.toText("日期") + " FROM t_probe ORDER BY ID" + d.limit(1)).toString(),
              "2026-03-01");
    EXPECT_EQ(
        db().scalar("SELECT " + d.dateText("时刻") + " FROM t_probe ORDER BY ID" + d.limit(1)).toString(),
        "2026-03-01");
    struct Case
    {
        QString where;
        std::vector<QVariant> params;
        int count;
    };
    // In the third case a bare date is compared with moments. It has to count as the start of its
    // day, so the rows at 08:00 and 10:00 both lie after it.
    const std::vector<Case> cases = {
        {"时刻 = ?", {QDateTime(QDate(2026, 3, 1), QTime(8, 0))}, 1},
        {"时刻 >= ?", {QDateTime(QDate(2026, 3, 1), QTime(9, 0))}, 1},
        {"时刻 > ?", {QDate(2026, 3, 1)}, 2},
        {"日期 = ?", {QDate(2026, 3, 1)}, 2},
        {"时刻 < " + d.now(), {}, 2},
        {"名称 IS NULL", {}, 1},
        {"名称 = ?", {QString("")}, 1},
        {"标志 = ?", {true}, 1},
        {"标志 = " + d.boolLiteral(false), {}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_probe WHERE " + c.where, c.params).toInt(), c.count)
            << c.where.toStdString();
}

TEST_F(CoreDb, StoredMomentsReadInBulkAreWholeSecondsOfTheStoredTime)
{
    // Moments are counted as in momentOfText: the Julian day number times 86400 plus the second of
    // the day, here 8 * 3600 + 5 * 60 + 9 = 29109.
    const qint64 day = QDate(2026, 3, 1).toJulianDay() * 86400;
    struct Case
    {
        const char* stored; // an SQL literal
        qint64 expected;
    };
    // The embedded file keeps whatever text was written; the server only times.
    const std::vector<Case> cases =
        db().backend() == q::Backend::PostgreSQL
            ? std::vector<Case>{{"'2026-03-01 08:05:09'", day + 29109},
                                {"'1969-12-31 23:59:59'", qint64(2440588) * 86400 - 1},
                                {"NULL", -1}}
            : std::vector<Case>{{"'2026-03-01 08:05:09'", day + 29109},
                                {"'1969-12-31 23:59:59'", qint64(2440588) * 86400 - 1},
                                {"NULL", -1},
                                {"'2026-03-01 08:05'", -1},
                                {"'2026-03-01 08:05:09.500'", -1},
                                {"'2026-02-30 08:00:00'", -1}};
    // The text goes into the statement unbound, because a bound QDateTime would be brought into
    // the normal form and the odd texts could not be stored. The IDs are set by hand so that the
    // rows come back in the order of the cases.
    for (size_t i = 0; i < cases.size(); ++i)
        sql(QStringLiteral("INSERT INTO t_probe (ID, 时刻) VALUES (%1, %2)").arg(i + 1).arg(cases[i].stored));
    const q::Dialect d = db().dialect();
    // Three parts of the dialect belong together: storedMoment is what is selected,
    // storedMomentColumn says how it is fetched, and storedMomentAt turns a fetched cell into
    // seconds. The moment is column 1, after the ID.
    q::ColumnBatch rows({{"ID", q::ColumnBatch::Integer}, d.storedMomentColumn("时刻")});
    db().readBatch("SELECT ID, " + d.storedMoment("时刻") + " FROM t_probe ORDER BY ID", {}, rows);
    ASSERT_EQ(rows.rows(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(d.storedMomentAt(rows, 1, i), cases[i].expected) << cases[i].stored;
}

TEST_F(CoreDb, TextColumnsTellTheirDeclaredLength)
{
    const struct
    {
        const char *table, *column;
        int length;
    } cases[] = {
        {"t_probe", "名称", 50},      {"t_probe", "日期", 0}, // no text
        {"t_probe", "没有", 0},                               // no such column
        {"t_nothing", "名称", 0},                             // no such table
        {"职能部门new", "电话", 100},                         // a name the server keeps in lower case
    };
    // 0 means that there is no length to hold a text to. A column of another type, an unknown
    // column and an unknown table give the same answer and do not throw. The last row needs the
    // schema that the base fixture has applied.
    for (const auto& c : cases)
        EXPECT_EQ(db().textColumnLength(QString::fromUtf8(c.table), QString::fromUtf8(c.column)), c.length)
            << c.table << "." << c.column;
}

TEST_F(CoreDb, TheServerEstimatesTheRowsOfASelectAndTheEmbeddedFileDoesNot)
{
    for (int i = 1; i <= 200; ++i)
        sql("INSERT INTO t_probe (ID, 名称) VALUES (?, 'x')", {i});
    // The server estimates from gathered statistics. Without ANALYZE a table filled a moment ago
    // would give a rough guess instead of 200.
    if (db().backend() == q::Backend::PostgreSQL)
        sql("ANALYZE t_probe");
    const std::optional<qint64> all = db().estimatedRows("SELECT 1 FROM t_probe WHERE ID > ?", {0});
    const std::optional<qint64> few = db().estimatedRows("SELECT 1 FROM t_probe WHERE ID = ?", {7});
    if (db().backend() == q::Backend::PostgreSQL) {
        EXPECT_EQ(all, 200);
        EXPECT_EQ(few, 1);
    } else {
        // No value says that there is no estimate, which a caller must not confuse with an
        // estimate of 0 rows.
        EXPECT_EQ(all, std::nullopt);
        EXPECT_EQ(few, std::nullopt);
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_probe").toInt(), 200) << "nothing was run";
}

TEST_F(CoreDb, BackendFailuresReachTheUserInChineseWithTheOriginalKept)
{
    sql("CREATE TABLE t_keys (代号 VARCHAR(3) NOT NULL UNIQUE)");
    sql("INSERT INTO t_keys (代号) VALUES ('A1')");
    struct Case
    {
        const char* name;
        QString statement;
        std::vector<QVariant> params;
        q::DbError::Kind kind;
        // SQLite does not enforce the length in VARCHAR(3), so a text that is too long cannot fail
        // there.
        bool postgresOnly;
    };
    const std::vector<Case> cases = {
        {"duplicate", "INSERT INTO t_keys (代号) VALUES (?)", {"A1"}, q::DbError::Kind::Duplicate, false},
        {"missing", "INSERT INTO t_keys (代号) VALUES (?)", {QVariant()}, q::DbError::Kind::Missing, false},
        {"nul",
         "INSERT INTO t_keys (代号) VALUES (?)",
         {QString::fromUtf8("A\0", 2)},
         q::DbError::Kind::BadText,
         false},
        {"too long", "INSERT INTO t_keys (代号) VALUES (?)", {"ABCD"}, q::DbError::Kind::TooLong, true},
        {"other", "SELECT * FROM no_such_table_x", {}, q::DbError::Kind::Other, false},
    };
    // A Latin letter in the description would mean that part of the backend's own message, or of
    // the statement, had reached the user. That original text belongs in detail().
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const Case& c : cases) {
        if (c.postgresOnly && db().backend() != q::Backend::PostgreSQL)
            continue;
        try {
            db().exec(c.statement, c.params);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const q::DbError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name << " " << e.detail().toStdString();
            EXPECT_FALSE(e.description().contains(latin)) << c.name << " " << e.description().toStdString();
            EXPECT_FALSE(e.detail().isEmpty()) << c.name;
            // A refused statement must not look like a broken connection, since the same
            // connection runs the next case.
            EXPECT_FALSE(e.connectionLost());
        }
    }
    // Only the A1 from the beginning is there: none of the refused inserts left a row.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_keys").toInt(), 1);
}

TEST_F(CoreDb, ManyRowsInsertedTogetherArriveWholeAndInOrder)
{
    std::vector<std::vector<QVariant>> rows;
    // The number, the date and the flag are derived from i in different ways, so a row that is
    // lost, doubled or moved where one statement ends and the next begins shows up when they are
    // read back.
    for (int i = 0; i < 1234; ++i) // more than one statement holds
        rows.push_back({QStringLiteral("行%1").arg(i), QDate(2026, 1, 1).addDays(i % 300), i % 2 == 0});
    db().insertRows("t_probe", {"名称", "日期", "标志"}, rows);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_probe").toInt(), 1234);
    // Reading by ID must give the order of the list, also across the statements that it was
    // divided into.
    q::Query r(db(), "SELECT 名称, 日期, 标志 FROM t_probe ORDER BY ID");
    for (int i = 0; i < 1234; ++i) {
        ASSERT_TRUE(r.next());
        ASSERT_EQ(r.str(0), QStringLiteral("行%1").arg(i));
        ASSERT_EQ(r.date(1), QDate(2026, 1, 1).addDays(i % 300));
        ASSERT_EQ(r.boolean(2), i % 2 == 0);
    }
    // Names cannot be bound as values can, so one that carries further SQL has to be refused. A
    // row with fewer values than there are columns is refused as well, and the count below shows
    // that neither call wrote anything.
    EXPECT_THROW(db().insertRows("t_probe; DROP TABLE t_probe", {"名称"}, {{"x"}}), q::DbError);
    EXPECT_THROW(db().insertRows("t_probe", {"名称", "日期"}, {{"x"}}), q::DbError);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_probe").toInt(), 1234);
}

TEST_F(CoreDb, ManyRowsInsertedTogetherHandBackTheNewIdsWithTheirKeys)
{
    std::vector<std::vector<QVariant>> rows;
    for (int i = 0; i < 1234; ++i) // more than one statement holds
        rows.push_back({QStringLiteral("行%1").arg(i), QDate(2026, 1, 1).addDays(i % 300)});
    // The last list says what is handed back, and each result has its values in that order: ID,
    // 名称, 日期.
    const auto back = db().insertRowsReturning("t_probe", {"名称", "日期"}, rows, {"ID", "名称", "日期"});
    ASSERT_EQ(back.size(), rows.size());
    QSet<qint64> ids;
    for (const std::vector<QVariant>& b : back) {
        ASSERT_EQ(b.size(), 3u);
        ids.insert(b[0].toLongLong());
        // Each result is looked up by its own ID. What is required is that ID and keys belong to
        // the same row, not that the results come in the order of insertion.
        q::Query r(db(), "SELECT 名称, 日期 FROM t_probe WHERE ID = ?", {b[0]});
        ASSERT_TRUE(r.next());
        ASSERT_EQ(r.str(0), b[1].toString());
        // Only the first ten characters are compared, so a date that comes back with a time behind
        // it is still read.
        ASSERT_EQ(r.date(1), QDate::fromString(b[2].toString().left(10), Qt::ISODate));
    }
    // A set drops duplicates, so 1234 entries mean that no ID was handed back twice.
    EXPECT_EQ(ids.size(), 1234);
    // a binary value has no plain text form: the row still comes back
    const auto one = db().insertRowsReturning("t_probe", {"名称", "数据"},
                                              {{"二进制", QByteArray("\x00\x01", 2)}}, {"ID"});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(db().scalar("SELECT 名称 FROM t_probe WHERE ID = ?", {one[0][0]}).toString(), "二进制");
    EXPECT_THROW(db().insertRowsReturning("t_probe", {"名称"}, {{"x"}}, {"ID; DROP TABLE t_probe"}),
                 q::DbError);
    // Asking for no columns is an error too. The total of 1235 is the 1234 rows and the binary
    // one, so the refused calls wrote nothing.
    EXPECT_THROW(db().insertRowsReturning("t_probe", {"名称"}, {{"x"}}, {}), q::DbError);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_probe").toInt(), 1235);
}

TEST_F(CoreDb, ManyRowsInsertedTogetherKeepAwkwardTextsNullsAndBinaryValues)
{
    // Quotes, backslashes, braces, commas and the word NULL have a meaning of their own in
    // PostgreSQL's text forms for bulk data, as have tabs and line ends. The first entry is empty
    // and the last is null, and the two must not become the same.
    const QStringList texts = {"",           " blanks around ", "NULL",
                               "\"quoted\"", "back\\slash\\",   "{braces},commas",
                               "O'Brien",    "行\t制表\n换行",  QString()};
    std::vector<std::vector<QVariant>> rows;
    for (const QString& t : texts)
        rows.push_back(
            {t.isNull() ? QVariant() : QVariant(t), QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9)), false});
    db().insertRows("t_probe", {"名称", "时刻", "标志"}, rows);
    // a binary value has no plain text form: the rows still arrive whole
    db().insertRows("t_probe", {"名称", "数据"}, {{"二进制", QByteArray("\x00\x01\xff", 3)}});
    q::Query r(db(), "SELECT 名称, 时刻, 标志, 数据 FROM t_probe ORDER BY ID");
    for (const QString& t : texts) {
        ASSERT_TRUE(r.next());
        // Qt treats a null and an empty QString as equal, so the comparison of texts in the next
        // line cannot tell them apart and isNull has to.
        EXPECT_EQ(r.isNull(0), t.isNull()) << t.toStdString();
        EXPECT_EQ(r.str(0), t) << t.toStdString();
        EXPECT_EQ(r.dateTime(1), QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9)));
        EXPECT_FALSE(r.boolean(2));
    }
    // The binary row was inserted last, so it is the one that follows the texts.
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(3).toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_FALSE(r.next());
}

TEST_F(CoreDb, ATooLongTextAmongManyRowsWritesNoneOfThem)
{
    if (db().backend() == q::Backend::SQLite)
        GTEST_SKIP() << "SQLite keeps a text of any length";
    std::vector<std::vector<QVariant>> rows(3000, {QStringLiteral("短")});
    // The bad row stands far down the list, so rows ahead of it may already have been sent when it
    // fails. They have to disappear with it.
    rows[2500] = {QString(51, QLatin1Char('x'))}; // 名称 holds 50
    try {
        q::Transaction t(db());
        // When this throws, t is destroyed without a commit before the handler runs, and its
        // rollback removes what was written.
        db().insertRows("t_probe", {"名称"}, rows);
        t.commit();
        FAIL() << "a text longer than its column was stored";
    } catch (const q::DbError& e) {
        EXPECT_EQ(e.kind(), q::DbError::Kind::TooLong) << e.detail().toStdString();
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_probe").toInt(), 0);
}

TEST_F(CoreDb, ManyRowsUpdatedByTheirIdsTakeTheirOwnValuesAndLeaveTheOthers)
{
    std::vector<std::vector<QVariant>> rows;
    for (int i = 0; i < 1500; ++i) // more than one statement holds on either backend
        rows.push_back({QStringLiteral("旧%1").arg(i), QDate(2026, 1, 1), false});
    db().insertRows("t_probe", {"名称", "日期", "标志"}, rows);
    // Row i is taken to have the ID first + i. The loop that reads back asserts this, so a gap in
    // the IDs would show there and not as a wrong value.
    const qint64 first = db().scalar("SELECT MIN(ID) FROM t_probe").toLongLong();
    const QStringList awkward = {"",      " blanks ", "NULL",   "\"quoted\"", "back\\slash",
                                 "{a,b}", "O'Brien",  QString()};
    std::vector<std::vector<QVariant>> changes;
    for (int i = 0; i < 1500; i += 2) { // every other row
        // i goes up in twos, so i / 2 is used to reach each of the eight entries. With i itself
        // only the even positions would come up.
        const QString name = awkward[i / 2 % awkward.size()];
        changes.push_back(
            {first + i, name.isNull() ? QVariant() : QVariant(name), QDate(2026, 2, 1 + i % 28), true});
    }
    // Each change begins with the key, followed by the values in the order of the column list.
    q::updateRowsByKey(db(), "t_probe", "ID", {"名称", "日期", "标志"}, changes);
    q::Query r(db(), "SELECT ID, 名称, 日期, 标志 FROM t_probe ORDER BY ID");
    for (int i = 0; i < 1500; ++i) {
        ASSERT_TRUE(r.next());
        ASSERT_EQ(r.value(0).toLongLong(), first + i);
        // The odd rows were not among the changes and must still have their old name, date and
        // flag.
        if (i % 2) {
            ASSERT_EQ(r.str(1), QStringLiteral("旧%1").arg(i));
            ASSERT_EQ(r.date(2), QDate(2026, 1, 1));
            ASSERT_FALSE(r.boolean(3));
        } else {
            const QString name = awkward[i / 2 % awkward.size()];
            ASSERT_EQ(r.isNull(1), name.isNull()) << i;
            ASSERT_EQ(r.str(1), name) << i;
            ASSERT_EQ(r.date(2), QDate(2026, 2, 1 + i % 28)) << i;
            ASSERT_TRUE(r.boolean(3)) << i;
        }
    }
    EXPECT_THROW(q::updateRowsByKey(db(), "t_probe", "ID", {"名称; DROP TABLE t_probe"}, {{first, "x"}}),
                 q::DbError);
    // A change needs one value more than there are columns, for the key in front. Here two columns
    // call for three values and there are two, so the call is refused.
    EXPECT_THROW(q::updateRowsByKey(db(), "t_probe", "ID", {"名称", "日期"}, {{first, "x"}}), q::DbError);
}

TEST_F(CoreDb, BatchWritesNothingWhenOneStatementFails)
{
    q::Batch b(db());
    b.add("INSERT INTO t_probe (名称) VALUES (?)", {"one"});
    // add only collects, so the wrong table comes to light in run(), after a statement that is
    // valid by itself. That first insert must be undone.
    b.add("INSERT INTO no_such_table (x) VALUES (1)");
    EXPECT_THROW(b.run(), q::DbError);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_probe").toInt(), 0);
    // The connection is usable afterwards.
    sql("INSERT INTO t_probe (名称) VALUES ('after')");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_probe").toInt(), 1);
}

TEST_F(CoreDb, ErrorsCarryDescription)
{
    try {
        db().exec("SELECT * FROM missing_table_x");
        FAIL();
    } catch (const q::DbError& e) {
        EXPECT_FALSE(e.description().isEmpty());
    }
}

TEST_F(CoreDb, SchemaIsAppliedOnceAndHoldsTheSharedTables)
{
    // SetUp in this class makes only t_probe, so these tables show that the base fixture has
    // applied the schema.
    for (const char* t : {"员工档案", "岗位员工new", "岗位信息new", "职能部门new", "岗位权限设置",
                          "GroupPrivilege", "专项审核权限表", "编辑列表信息", "岗位类别"})
        EXPECT_TRUE(db().tableExists(QString::fromUtf8(t))) << t;
    // An empty result means that nothing was left to apply, so bringing up the schema a second
    // time changes nothing.
    EXPECT_TRUE(q::applySchema(db()).isEmpty());
}

TEST(SchemaText, SplitsAtSemicolonsOutsideQuotesAndDropsComments)
{
    // The comment holds a semicolon as well, so it must not be split there. The semicolon in 'x;y'
    // stays inside its value, and the one at the end does not add an empty third statement.
    const QStringList s =
        q::splitSqlStatements("-- note; here\nCREATE TABLE a (x INT);\nINSERT INTO a VALUES ('x;y');\n");
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[1], "INSERT INTO a VALUES ('x;y')");
}

TEST_F(CoreDb, AStatementRunWhileAnotherIsBeingReadLeavesItsRowsWhole)
{
    for (int i = 1; i <= 300; ++i)
        db().exec("INSERT INTO t_probe (名称) VALUES (?)", {QStringLiteral("n%1").arg(i)});
    // Readers commonly look something up for each row they read; that lookup, with or without
    // bound values, must not cost the outer reading any of its rows.
    q::Query outer(db(), "SELECT 名称 FROM t_probe ORDER BY ID", {});
    int rows = 0;
    while (outer.next()) {
        ++rows;
        // This lookup has a bound value and the next one has none, as the two may take different
        // paths through the driver.
        db().scalar("SELECT COUNT(*) FROM t_probe WHERE 名称 = ?", {outer.str(0)});
        // Only one row of this reading is fetched before it is dropped, so an unfinished result is
        // given up on the same connection each time round.
        q::Query inner(db(), "SELECT ID FROM t_probe ORDER BY ID DESC", {});
        ASSERT_TRUE(inner.next());
    }
    EXPECT_EQ(rows, 300);
}

TEST(PostgresLogin, ARefusedLoginSaysInChineseWhichFailureItIs)
{
    if (!qt_test::usingPostgres())
        GTEST_SKIP() << "logging in to a server";
    const q::ConnectionTarget empty = qt_test::createEmptyDatabase();
    // A role belongs to the whole server, not to one database, so a random part in its name keeps
    // separate runs from colliding.
    const QString role = QStringLiteral("quillon_r_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    {
        // The block closes this connection before the database is dropped further down, because
        // PostgreSQL does not drop a database that is still in use. It also frees the connection
        // name for the second admin.
        q::Db admin(QStringLiteral("login-admin"));
        admin.open(empty);
        admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
    }
    // Opens the target and brings its schema up, as logging in does; the failure's text.
    const auto login = [](const q::ConnectionTarget& t) {
        q::Db d(QStringLiteral("login-probe"));
        try {
            d.open(t);
            // A missing right to create tables does not show on connecting, only when the schema
            // is brought up, so the probe has to go this far.
            q::applySchema(d);
        } catch (const q::DbError& e) {
            return e.description();
        }
        // An empty text stands for a login that succeeded. It contains none of the expected
        // messages, so such a login fails the check.
        return QString();
    };
    q::ConnectionTarget noDatabase = empty;
    noDatabase.database += QStringLiteral("_none");
    q::ConnectionTarget unreachable = empty;
    // Port 1 stands for a server that does not answer there.
    unreachable.port = 1;
    q::ConnectionTarget notOwner = empty; // the database belongs to the administrator
    notOwner.user = role;
    // The role was created without a password, so the administrator's is not sent along with its
    // name.
    notOwner.password.clear();
    const std::pair<q::ConnectionTarget, QString> cases[] = {
        {noDatabase, QStringLiteral("上没有数据库 %1。").arg(noDatabase.database)},
        {unreachable, QStringLiteral("服务器没有响应或不可到达")},
        {notOwner, QStringLiteral("没有在这个数据库中建立表的权限")},
    };
    for (const auto& [target, expected] : cases) {
        const QString said = login(target);
        EXPECT_TRUE(said.contains(expected)) << said.toStdString();
    }
    qt_test::dropEmptyDatabase(empty);
    q::ConnectionTarget server = empty;
    // The test's own database is gone by now, so the role is dropped from the postgres database,
    // which a server normally has.
    server.database = QStringLiteral("postgres");
    q::Db admin(QStringLiteral("login-admin"));
    admin.open(server);
    admin.exec(QStringLiteral("DROP ROLE %1").arg(role));
}
