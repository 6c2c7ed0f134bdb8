/*
 * Writes rows in bulk through insertBatch, updateBatch and the ID-returning inserts, then reads
 * them back to check values, NULLs and row order. A test fills a ColumnBatch by chaining one call
 * per column in declared order, hands it to db(), and compares the result with the source data
 * through Query, readBatch or readEach. Batches of thousands of rows make a write span several
 * statements, so that all-or-nothing behaviour and order are tested across them. The failure tests
 * pair a good row with a bad one and then count what is left in the table.
 */
#include "DbFixture.h"

#include "core/ColumnBatch.h"
#include "core/Dates.h"
#include "core/Db.h"
#include "core/Money.h"
#include "core/NewRowIds.h"

#include <stdexcept>

using q::ColumnBatch;
using q::Decimal;
using q::Money;
using qt_test::DbTest;

namespace {

// Gives the tests a table t_bulk with one column per batch type. batch() and the table must stay
// in step: a column added to one needs the other, and the chained calls in the tests follow the
// same order.
class BulkInsert : public DbTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below already use db().
        DbTest::SetUp();
        const q::Dialect d = db().dialect();
        // The placeholders in braces are filled in by the dialect, so one text serves the
        // different databases. Apart from ID, 工号 alone is NOT NULL, which lets a test write a row
        // of a key and nothing but NULLs.
        sql(d.schemaSql("CREATE TABLE t_bulk (ID {ID}, 工号 BIGINT NOT NULL, 姓名 VARCHAR(50), 日期 {DATE}, "
                        "金额 {MONEY}, 天数 {DECIMAL}, 在岗 {BOOL})"));
        // Duplicate keys in the failure tests come from this index. Both its name and its column
        // contain 工号, the word those tests look for in the error detail.
        sql("CREATE UNIQUE INDEX t_bulk_工号 ON t_bulk (工号)");
    }
    static ColumnBatch batch()
    {
        // ID is left out, so the database numbers the rows itself. The index of a column here is
        // also the one the read tests pass to read.text(1, i) or read.number(3, i).
        return ColumnBatch({{"工号", ColumnBatch::Integer},
                            {"姓名", ColumnBatch::Text},
                            {"日期", ColumnBatch::Day},
                            {"金额", ColumnBatch::Amount},
                            {"天数", ColumnBatch::Quantity},
                            {"在岗", ColumnBatch::Flag}});
    }
    int count() { return db().scalar("SELECT COUNT(*) FROM t_bulk").toInt(); }
};

// The result of parse is taken without a check, so the text has to be a well-formed amount of at
// most four decimals.
Money m(const char* text)
{
    return Money::parse(QString::fromUtf8(text)).value();
}

} // namespace

TEST_F(BulkInsert, ValuesOfEveryTypeAndNullsReadBackAsGiven)
{
    struct Case
    {
        qint64 id;
        QString name; // a null text is NULL
        QDate date;   // an invalid date is NULL
        Money amount;
        Decimal days;
        bool flag;
    };
    // The values sit at the edges. -9007199254740993 is -(2^53 + 1), which a double cannot hold,
    // so a detour through floating point would change it. The two large amounts are the ends of a
    // 64-bit count of ten-thousandths. Quotes, braces, a backslash, the word NULL, a tab and a
    // newline would break careless quoting, and the empty name must stay distinct from the null
    // one in the last row.
    const Case cases[] = {
        {1, "张三", QDate(2026, 2, 28), m("8123.45"), Decimal::parse(u"21.5").value(), true},
        {-9007199254740993LL, "", QDate(1900, 1, 1), m("-0.0001"), Decimal(), false},
        {3, "\"quoted\",{braces}\\ NULL 'x'", QDate(9999, 12, 31), m("922337203685477.5807"),
         Decimal::parse(u"-0.5").value(), true},
        {4, "行\t制表\n换行", QDate(2024, 2, 29), m("-922337203685477.5808"),
         Decimal::parse(u"0.0001").value(), false},
        {5, QString(), QDate(), Money(), Decimal(), false},
    };
    ColumnBatch b = batch();
    for (const Case& c : cases)
        b.add().integer(c.id).text(c.name).date(c.date).money(c.amount).decimal(c.days).flag(c.flag);
    // Here NULL is asked for explicitly in all five nullable columns, while the row before it gets
    // its NULLs from a null text and an invalid date and still holds zero amounts.
    b.add().integer(6).null().null().null().null().null();
    try {
        // The error is caught so that the failure message shows the database's detail text, which
        // an escaping exception might not.
        db().insertBatch("t_bulk", b);
    } catch (const q::DbError& e) {
        FAIL() << e.detail().toStdString();
    }

    // Sorting by ID gives the order of writing. Sorting by 工号 would put the negative key of the
    // second case first.
    q::Query r(db(), "SELECT 工号, 姓名, 日期, 金额, 天数, 在岗 FROM t_bulk ORDER BY ID");
    for (const Case& c : cases) {
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.value(0).toLongLong(), c.id);
        // NULL is checked apart from the text because Qt compares a null QString equal to an empty
        // one, so the next line alone would not tell them apart.
        EXPECT_EQ(r.isNull(1), c.name.isNull()) << c.id;
        EXPECT_EQ(r.str(1), c.name);
        EXPECT_EQ(r.isNull(2), !c.date.isValid()) << c.id;
        EXPECT_EQ(r.date(2), c.date);
        EXPECT_EQ(r.money(3), c.amount) << c.id;
        EXPECT_EQ(r.decimal(4), c.days) << c.id;
        EXPECT_EQ(r.boolean(5), c.flag) << c.id;
    }
    ASSERT_TRUE(r.next());
    // Column 0 is skipped, as the key of this row is 6 and not NULL.
    for (int col = 1; col <= 5; ++col)
        EXPECT_TRUE(r.isNull(col)) << col;
    EXPECT_FALSE(r.next());
    // Where the database compares the values, they are what the rest of the program writes.
    EXPECT_EQ(db().scalar("SELECT 工号 FROM t_bulk WHERE 日期 = ? AND 在岗 = ? AND 金额 = ?",
                          {QDate(2026, 2, 28), true, QVariant::fromValue(m("8123.45"))})
                  .toInt(),
              1);
}

TEST_F(BulkInsert, AmountsAreExactWhateverTheirNumber)
{
    ColumnBatch b({{"工号", ColumnBatch::Integer}, {"金额", ColumnBatch::Amount}});
    b.reserve(12000);
    // Rows 0 to 4999 hold 0.10 and the other 7000 hold 1234567.8901. A tenth has no exact binary
    // form, so sums taken over doubles would drift from the expected totals.
    for (int i = 0; i < 12000; ++i) // more rows than one statement takes on a server
        b.add().integer(i).money(i < 5000 ? m("0.10") : m("1234567.8901"));
    db().insertBatch("t_bulk", b);
    q::Query dimes(db(), "SELECT SUM(金额) FROM t_bulk WHERE 工号 < 5000");
    ASSERT_TRUE(dimes.next());
    EXPECT_EQ(dimes.money(0), m("500.00"));
    q::Query all(db(), "SELECT SUM(金额), MIN(金额), COUNT(*) FROM t_bulk");
    ASSERT_TRUE(all.next());
    // Worked through: 5000 times 0.10 is 500, and 7000 times 1234567.8901 is 8641975230.7,
    // together 8641975730.7, to be met to the last digit.
    EXPECT_EQ(all.money(0), m("500") + m("1234567.8901") * 7000);
    EXPECT_EQ(all.money(1), m("0.1"));
    EXPECT_EQ(all.integer(2), 12000);
}

TEST_F(BulkInsert, AFailingRowWritesNoneOfTheBatch)
{
    // The three cases differ in how much was already sent when the bad row comes, and in whether
    // the caller gives up or carries on after the failure.
    struct Case
    {
        const char* what;
        int badRow;        // its 工号 is the first row's again
        bool callerGoesOn; // the caller's transaction catches the failure and commits
    };
    for (const Case& c : {Case{"first statement", 10, false}, Case{"after a whole statement", 7000, false},
                          Case{"caller commits", 7000, true}}) {
        SCOPED_TRACE(c.what);
        sql("DELETE FROM t_bulk");
        ColumnBatch b = batch();
        // The bad row repeats key 0 of the first row. With badRow 7000, the rows before it have
        // already filled a whole statement, which must be undone as well.
        for (int i = 0; i < 8000; ++i)
            b.add()
                .integer(i == c.badRow ? 0 : i)
                .text("甲")
                .date(QDate(2026, 3, 1))
                .money(m("1"))
                .decimal(Decimal())
                .flag(true);
        try {
            q::Transaction t(db());
            // This row belongs to the caller and not to the batch. It shows afterwards whether the
            // failed batch took back just its own rows or the caller's work too.
            sql("INSERT INTO t_bulk (工号) VALUES (-1)");
            try {
                db().insertBatch("t_bulk", b);
                ADD_FAILURE() << "a duplicate key was written";
            } catch (const q::DbError& e) {
                EXPECT_EQ(e.kind(), q::DbError::Kind::Duplicate) << e.detail().toStdString();
                // The database's own words, naming the key, for the log.
                EXPECT_TRUE(e.detail().contains("工号")) << e.detail().toStdString();
                // Throwing on leaves the scope of t before commit is reached, so the caller's own
                // row is rolled back with the rest.
                if (!c.callerGoesOn)
                    throw;
            }
            t.commit();
        } catch (const q::DbError&) {
        }
        // When the caller commits, the one row left is the caller's -1. Otherwise the table is
        // empty.
        EXPECT_EQ(count(), c.callerGoesOn ? 1 : 0);
        // A depth other than 0 would mean a failed batch had left a transaction or a nested level
        // open, and the next case would then run inside it.
        EXPECT_EQ(db().transactionDepth(), 0);
    }
    // Without a transaction of the caller's the batch is one of its own.
    ColumnBatch b = batch();
    // The first of these two rows is valid on its own. It must vanish too, although no outer
    // transaction is there to roll it back.
    b.add().integer(100).null().null().null().null().null();
    b.add().integer(100).null().null().null().null().null();
    EXPECT_THROW(db().insertBatch("t_bulk", b), q::DbError);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_bulk WHERE 工号 = 100").toInt(), 0);
}

// Two kinds of error are told apart: std::logic_error for a batch filled wrongly by the caller,
// and DbError for a name or a text that is refused.
TEST_F(BulkInsert, NamesAndRowsThatCannotBeRightAreRefusedBeforeAnythingIsWritten)
{
    ColumnBatch b({{"工号", ColumnBatch::Integer}, {"姓名", ColumnBatch::Text}});
    b.add().integer(1).text("x");
    // The table name carries a second statement. It has to be refused as a name, since t_bulk is
    // still needed by the rest of the test.
    EXPECT_THROW(db().insertBatch("t_bulk; DROP TABLE t_bulk", b), q::DbError);
    EXPECT_THROW(db().insertBatch("t_nowhere", b), q::DbError);
    // The row begun here stays unfinished, so b is not written again after this line.
    EXPECT_THROW(b.add().text("x"), std::logic_error); // a text in the integer column
    ColumnBatch shortRow({{"工号", ColumnBatch::Integer}, {"姓名", ColumnBatch::Text}});
    // The second column is never filled, so the columns have unequal lengths. The insert has to
    // notice this before it sends a row.
    shortRow.add().integer(2);
    EXPECT_THROW(db().insertBatch("t_bulk", shortRow), std::logic_error);
    ColumnBatch nul({{"工号", ColumnBatch::Integer}, {"姓名", ColumnBatch::Text}});
    // The NUL is put in as a QChar between two literals, giving a text of three characters that
    // does not end at the NUL.
    nul.add().integer(3).text(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    try {
        db().insertBatch("t_bulk", nul);
        ADD_FAILURE() << "a NUL character was written";
    } catch (const q::DbError& e) {
        EXPECT_EQ(e.kind(), q::DbError::Kind::BadText);
    }
    // One count at the end covers all the attempts above, including the good row 1 that went along
    // with the two bad table names.
    EXPECT_EQ(count(), 0);
}

TEST_F(BulkInsert, RowsUpdatedByTheirKeysTakeTheirOwnValuesAllOrNone)
{
    ColumnBatch rows = batch();
    for (int i = 1; i <= 6000; ++i) // more rows than one statement takes on a server
        rows.add().integer(i).text("甲").date(QDate(2026, 3, 1)).money(m("1")).decimal(Decimal()).flag(false);
    db().insertBatch("t_bulk", rows);
    ColumnBatch change({{"工号", ColumnBatch::Integer},
                        {"姓名", ColumnBatch::Text},
                        {"金额", ColumnBatch::Amount},
                        {"在岗", ColumnBatch::Flag}});
    // Even keys are changed and odd ones left alone, so a value that lands in a neighbouring row
    // is noticed. Key 2 gets a NULL name, and the amount grows with the key: 0.0002 for key 2, 0.6
    // for key 6000.
    for (int i = 2; i <= 6000; i += 2)
        change.add()
            .integer(i)
            .text(i == 2 ? QString() : QStringLiteral("乙%1").arg(i))
            .money(m("0.0001") * i)
            .flag(true);
    // The key column is named apart from the batch but is also one of its columns. It picks the
    // row, and the remaining columns are set.
    db().updateBatch("t_bulk", "工号", change);
    q::Query r(db(), "SELECT 工号, 姓名, 金额, 在岗, 日期 FROM t_bulk ORDER BY 工号");
    for (int i = 1; i <= 6000; ++i) {
        ASSERT_TRUE(r.next());
        const bool changed = i % 2 == 0;
        // ASSERT is used in this loop so that one misplaced row stops the test instead of printing
        // thousands of failures.
        ASSERT_EQ(r.isNull(1), i == 2);
        ASSERT_EQ(r.str(1),
                  changed ? (i == 2 ? QString() : QStringLiteral("乙%1").arg(i)) : QStringLiteral("甲"));
        ASSERT_EQ(r.money(2), changed ? m("0.0001") * i : m("1")) << i;
        ASSERT_EQ(r.boolean(3), changed);
        ASSERT_EQ(r.date(4), QDate(2026, 3, 1)); // a column the update does not name stays
    }
    // A failing row (工号 is unique) takes back the rows before it, even past a whole statement
    // and with the caller going on.
    ColumnBatch clash(
        {{"ID", ColumnBatch::Integer}, {"工号", ColumnBatch::Integer}, {"金额", ColumnBatch::Amount}});
    // The test counts on the fresh table having numbered its rows 1 to 6000 in the order of
    // writing, so IDs 1 to 5999 keep their own 工号. The last row asks for 1, which the first row
    // holds, and is the one that clashes.
    for (int id = 1; id <= 6000; ++id)
        clash.add().integer(id).integer(id == 6000 ? 1 : id).money(m("7"));
    // This transaction stays open across the failed update and is committed later, so the failure
    // has to be undone within it without ending it.
    q::Transaction t(db());
    try {
        db().updateBatch("t_bulk", "ID", clash);
        ADD_FAILURE() << "a duplicate key was written";
    } catch (const q::DbError& e) {
        EXPECT_EQ(e.kind(), q::DbError::Kind::Duplicate) << e.detail().toStdString();
    }
    // Later bulk updates of the same transaction go on as if the failed one had not been tried.
    for (const char* amount : {"8", "9"}) {
        ColumnBatch one({{"工号", ColumnBatch::Integer}, {"金额", ColumnBatch::Amount}});
        one.add().integer(1).money(m(amount));
        db().updateBatch("t_bulk", "工号", one);
    }
    t.commit();
    // Amount 7 was given by the failed update alone. A count above 0 would mean some of its first
    // 5999 rows had survived.
    EXPECT_EQ(
        db().scalar("SELECT COUNT(*) FROM t_bulk WHERE 金额 = ?", {QVariant::fromValue(m("7"))}).toInt(), 0);
    q::Query one(db(), "SELECT 金额 FROM t_bulk WHERE 工号 = 1");
    ASSERT_TRUE(one.next());
    EXPECT_EQ(one.money(0), m("9"));
}

// New rows' identity values come back in the rows' order, also past a gap left by deleted
// rows, and each belongs to the row it is given for.
TEST_F(BulkInsert, NewRowsIdsComeBackInTheRowsOrder)
{
    ColumnBatch first = batch();
    for (int i = 0; i < 3; ++i)
        first.add().integer(100 + i).text("x").null().null().null().null();
    // These three rows use up the first identity values and are then deleted, which leaves the gap
    // that the larger insert has to start after.
    ASSERT_EQ(q::insertBatchReturningIds(db(), "t_bulk", "ID", first).size(), 3u);
    sql("DELETE FROM t_bulk");

    ColumnBatch b = batch();
    const int rows = 1200; // more than one statement carries
    for (int i = 0; i < rows; ++i)
        b.add()
            .integer(rows - i)
            .text(QString::number(i))
            .null()
            .null()
            .decimal(Decimal::fromUnits(i))
            .flag(i % 2);
    const std::vector<qint64> ids = q::insertBatchReturningIds(db(), "t_bulk", "ID", b);
    ASSERT_EQ(ids.size(), size_t(rows));
    // A step of 97 checks 13 rows spread over the whole batch, from 0 to 1164, with one query each
    // instead of 1200.
    for (int i = 0; i < rows; i += 97) {
        q::Query r(db(), "SELECT 工号, 姓名, 天数 FROM t_bulk WHERE ID = ?", {ids[size_t(i)]});
        ASSERT_TRUE(r.next()) << i;
        EXPECT_EQ(r.value(0).toLongLong(), rows - i);
        EXPECT_EQ(r.str(1), QString::number(i));
        EXPECT_EQ(r.decimal(2), Decimal::fromUnits(i));
    }
    // A column that took the highest present ID plus one would begin again at 1 in the emptied
    // table, and an old ID could then mean a new row.
    EXPECT_GT(ids.front(), 3) << "no value of a deleted row is given again";
}

TEST_F(BulkInsert, NewRowsSharingValuesGetThemAllAndTheirIdsInTheRowsOrder)
{
    sql(db().dialect().schemaSql(
        "CREATE TABLE t_shared (ID {ID}, 类型 INTEGER NOT NULL, 日期 {DATE} NOT NULL, "
        "名称 VARCHAR(20), 在岗 {BOOL}, 数据 {BLOB})"));
    const QDate day(2026, 12, 1);
    const struct
    {
        const char* name;
        int rows;
        bool blob; // a value no array carries: the rows take the general road
    } cases[] = {
        {"one", 1, false}, {"more than one statement carries", 5001, false}, {"with a blob", 3, true}};
    qint64 type = 0;
    for (const auto& c : cases) {
        // The type number keeps the cases apart in one table: 1, 2 and 3 in the order of the list.
        // The last query relies on the blob case being 3.
        ++type;
        std::vector<std::vector<QVariant>> rows;
        // The quote in the name tests the escaping. Only row 1 of the blob case carries bytes, so
        // its neighbours show that NULL and a blob can share a column. The length 2 is given
        // because the bytes start with a zero, which would end a C string.
        for (int i = 0; i < c.rows; ++i)
            rows.push_back({QStringLiteral("名'%1").arg(i), i % 2 == 0,
                            c.blob && i == 1 ? QVariant(QByteArray("\x00\x01", 2)) : QVariant()});
        // Type and day are passed once for the whole call, while each inner vector holds just the
        // three values that differ from row to row.
        const std::vector<qint64> ids = q::insertRowsReturningIds(
            db(), "t_shared", "ID", {"类型", "日期"}, {type, day}, {"名称", "在岗", "数据"}, rows);
        ASSERT_EQ(ids.size(), size_t(c.rows)) << c.name;
        EXPECT_EQ(
            db().scalar("SELECT COUNT(*) FROM t_shared WHERE 类型 = ? AND 日期 = ?", {type, day}).toInt(),
            c.rows)
            << c.name;
        // In the case of 5001 rows this checks six of them, from 0 to 4985. In the smaller cases
        // it checks row 0 alone, so the blob in row 1 has its own check after the loop.
        for (int i = 0; i < c.rows; i += 997) {
            q::Query r(db(), "SELECT 名称, 在岗, 数据 FROM t_shared WHERE ID = ?", {ids[size_t(i)]});
            ASSERT_TRUE(r.next()) << c.name << " " << i;
            EXPECT_EQ(r.str(0), QStringLiteral("名'%1").arg(i)) << c.name;
            EXPECT_EQ(r.boolean(1), i % 2 == 0) << c.name;
        }
    }
    EXPECT_EQ(db().scalar("SELECT 数据 FROM t_shared WHERE 类型 = 3 AND 名称 = ?", {QStringLiteral("名'1")})
                  .toByteArray(),
              QByteArray("\x00\x01", 2));
}

// A text read right after an equal one shares it; every other one is its own: a longer or
// shorter text that starts the same, an empty text beside NULL, one that comes back later.
TEST_F(BulkInsert, RepeatedTextsReadIntoABatchAreEachTheirOwnValue)
{
    // The first eleven names cover repeats, shared beginnings and NULL between empty texts. The
    // loops below add 280 more, a code and a long text by turns, so no text there follows an equal
    // one and sharing with the previous value is not enough.
    QStringList names = {"甲", "甲", "甲乙", "甲", "", "", QString(), "", "甲", "乙", "甲"};
    // Codes taking turns (a member's item codes), more distinct ones than a column keeps, and
    // long texts that differ only at their end.
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < 70; ++k)
            names << QStringLiteral("项%1").arg(k % (round == 0 ? 5 : 70))
                  << QStringLiteral("很长的说明文字").repeated(3) + QString::number(k % 3);
    ColumnBatch written = batch();
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The index serves as the key, so that reading in order of 工号 gives the names back in the
        // order of this list.
        ColumnBatch::Row row = written.add().integer(i);
        (names[i].isNull() ? row.null() : row.text(names[i])).null().null().null().null();
    }
    db().insertBatch("t_bulk", written);
    ColumnBatch read = batch();
    db().readBatch("SELECT 工号, 姓名, 日期, 金额, 天数, 在岗 FROM t_bulk ORDER BY 工号", {}, read);
    ASSERT_EQ(read.rows(), size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.isNull(1, size_t(i)), names[i].isNull());
        // The null state of the text itself is checked as well as the column's, because the
        // comparison below takes a null and an empty text as equal.
        EXPECT_EQ(read.text(1, size_t(i)).isNull(), names[i].isNull());
        EXPECT_EQ(read.text(1, size_t(i)), names[i]);
    }
    // Read row by row, the same texts come back whether the column is taken as one of few
    // values or of values each its own; NULL reads as a null text, 0 and an invalid date.
    QStringList few, own;
    std::vector<bool> noChars;
    // text and ownText are called on the same column of the same row, so the two ways of reading
    // can be compared value by value. The 6 is the number of columns the statement must return.
    db().readEach("SELECT 工号, 姓名, 日期, 金额, 天数, 在岗 FROM t_bulk ORDER BY 工号", {}, 6, [&](q::ReadRow& r) {
        noChars.push_back(r.bytes(1).data() == nullptr);
        few << r.text(1);
        own << r.ownText(1);
        EXPECT_FALSE(r.day(2).isValid());
        EXPECT_EQ(r.units(3), 0);
        EXPECT_FALSE(r.flag(5));
    });
    ASSERT_EQ(few.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(few[i].isNull(), names[i].isNull());
        EXPECT_EQ(own[i].isNull(), names[i].isNull());
        EXPECT_EQ(noChars[size_t(i)], names[i].isNull()) << "a NULL's bytes have no characters, an empty text's do";
        EXPECT_EQ(few[i], names[i]);
        EXPECT_EQ(own[i], names[i]);
    }
    // The statement gives one column and the caller announces two. That is a mistake in the
    // calling code, hence logic_error and not DbError.
    EXPECT_THROW(db().readEach("SELECT 工号 FROM t_bulk", {}, 2, [](q::ReadRow&) {}), std::logic_error);
}

// A day reads as the same date in every form a database may hold it in: SQLite keeps what it
// was given, a text of either form, a number or a BLOB of the text's bytes.
TEST_F(BulkInsert, ADayReadRowByRowIsTheSameDateInEveryFormItIsStoredIn)
{
    std::vector<QVariant> forms{QStringLiteral("2024-03-05")};
    // The other forms are tried on SQLite alone, which stores a value of another type in a date
    // column as it comes.
    if (db().backend() == q::Backend::SQLite)
        forms.insert(forms.end(), {QStringLiteral("20240305"), qint64(20240305), QByteArray("2024-03-05")});
    for (size_t i = 0; i < forms.size(); ++i)
        db().exec(QStringLiteral("INSERT INTO t_bulk (工号, 日期) VALUES (?, ?)"), {qint64(i), forms[i]});
    // Key 99 sorts behind the keys of the forms, which start at 0, so this row without a date is
    // the last one read.
    sql("INSERT INTO t_bulk (工号) VALUES (99)");
    std::vector<QDate> read;
    db().readEach("SELECT 日期 FROM t_bulk ORDER BY 工号", {}, 1, [&](q::ReadRow& r) { read.push_back(r.day(0)); });
    ASSERT_EQ(read.size(), forms.size() + 1);
    for (size_t i = 0; i < forms.size(); ++i)
        EXPECT_EQ(read[i], QDate(2024, 3, 5)) << qPrintable(forms[i].toString());
    EXPECT_FALSE(read.back().isValid()) << "NULL";
}

TEST_F(BulkInsert, RowsReadIntoABatchKeepTheirTypesAndNulls)
{
    struct Case
    {
        qint64 id;
        QString name; // a null text is NULL
        QDate date;   // an invalid date is NULL
        Money amount;
        Decimal days;
        bool flag;
    };
    const Case cases[] = {
        {1, "张三 ü", QDate(2026, 2, 28), m("8123.45"), Decimal::parse(u"21.5").value(), true},
        {-9007199254740993LL, "", QDate(1900, 1, 1), m("-0.0001"), Decimal(), false},
        {3, "引号'?' \"?\" {,}\\", QDate(9999, 12, 31), m("922337203685477.5807"),
         Decimal::parse(u"-0.5").value(), true},
        {4, "行\t制表\n换行", QDate(2024, 2, 29), m("-922337203685477.5808"),
         Decimal::parse(u"0.0001").value(), false},
    };
    ColumnBatch written = batch();
    for (const Case& c : cases)
        written.add().integer(c.id).text(c.name).date(c.date).money(c.amount).decimal(c.days).flag(c.flag);
    // This row has index 4, one past the cases, which is why the NULL checks further down use
    // std::size(cases) as the row.
    written.add().integer(5).null().null().null().null().null();
    db().insertBatch("t_bulk", written);

    // A mark inside a quoted text is no value to bind.
    ColumnBatch read = batch();
    db().readBatch("SELECT 工号, 姓名, 日期, 金额, 天数, 在岗 FROM t_bulk WHERE 工号 <> ? AND "
                   "COALESCE(姓名, '?') <> '\?\?' ORDER BY ID",
                   {QVariant(qint64(99))}, read);
    ASSERT_EQ(read.rows(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.id);
        EXPECT_EQ(read.number(0, i), c.id);
        EXPECT_FALSE(read.isNull(1, i));
        EXPECT_FALSE(read.text(1, i).isNull());
        EXPECT_EQ(read.text(1, i), c.name);
        EXPECT_EQ(read.date(2, i), c.date);
        // Amounts and quantities lie in the batch as whole numbers of units and have to be turned
        // back with fromUnits before comparing.
        EXPECT_EQ(Money::fromUnits(read.number(3, i)), c.amount);
        EXPECT_EQ(Decimal::fromUnits(read.number(4, i)), c.days);
        EXPECT_EQ(read.number(5, i), c.flag ? 1 : 0);
    }
    for (int col = 1; col <= 5; ++col)
        EXPECT_TRUE(read.isNull(col, std::size(cases))) << col;
    EXPECT_TRUE(read.text(1, std::size(cases)).isNull());

    // Rows are appended; a batch of other columns than the statement's is the caller's fault,
    // a statement the database refuses a DbError.
    db().readBatch("SELECT 工号, 姓名, 日期, 金额, 天数, 在岗 FROM t_bulk WHERE 工号 = ?", {qint64(1)}, read);
    // The batch held five rows, the four cases and the NULL row. The sixth is the row just read
    // again, so reading does not clear what was there.
    EXPECT_EQ(read.rows(), std::size(cases) + 2);
    ColumnBatch narrow({{"工号", ColumnBatch::Integer}});
    EXPECT_THROW(db().readBatch("SELECT 工号, 姓名 FROM t_bulk", {}, narrow), std::logic_error);
    EXPECT_THROW(db().readBatch("SELECT 工号 FROM t_nowhere", {}, narrow), q::DbError);
    // Neither of the two refused reads may leave a transaction open.
    EXPECT_EQ(db().transactionDepth(), 0);
}

namespace {

// Columns whose type is not the batch column's own: the value is written as its column takes it.
class BulkPairs : public DbTest
{
public:
    struct Row
    {
        QDateTime moment; // invalid: NULL
        QDate day;        // invalid: NULL
        int order;
        int yes;
        bool mark;
        QString dayText; // a date as text; null: NULL
        QString code;
    };

protected:
    void SetUp() override
    {
        DbTest::SetUp();
        sql(db().dialect().schemaSql(
            "CREATE TABLE t_pairs (ID {ID}, 号 INTEGER UNIQUE, 时刻 {DATETIME}, 日起 {DATETIME}, "
            "序 SMALLINT, 是否 {BOOL}, 标记 INTEGER, 文本日 {DATE}, 码 CHAR(4))"));
    }
    // With keyed set, the first column is ID and the batch suits updateBatch. Without it the first
    // column is 号 and the batch suits insertBatch. The other seven columns are the same, so one
    // add() fills both.
    static ColumnBatch pairs(bool keyed)
    {
        return ColumnBatch({{keyed ? "ID" : "号", ColumnBatch::Integer},
                            {"时刻", ColumnBatch::Moment},
                            {"日起", ColumnBatch::Day},
                            {"序", ColumnBatch::Integer},
                            {"是否", ColumnBatch::Integer},
                            {"标记", ColumnBatch::Flag},
                            {"文本日", ColumnBatch::Text},
                            {"码", ColumnBatch::Text}});
    }
    // The order of the calls has to match the columns in pairs(), since values are placed by
    // position.
    static void add(ColumnBatch& b, qint64 key, const Row& r)
    {
        b.add()
            .integer(key)
            .moment(r.moment)
            .date(r.day)
            .integer(r.order)
            .integer(r.yes)
            .flag(r.mark)
            .text(r.dayText)
            .text(r.code);
    }
    // Rows are expected in order of 号, which the update leaves alone, so the same check works
    // after the insert and after the update.
    void expectRows(const std::vector<Row>& rows)
    {
        q::Query q(db(), "SELECT 时刻, 日起, 序, 是否, 标记, 文本日, 码 FROM t_pairs ORDER BY 号");
        for (const Row& r : rows) {
            ASSERT_TRUE(q.next());
            SCOPED_TRACE(r.code.toStdString());
            EXPECT_EQ(q.isNull(0), !r.moment.isValid());
            EXPECT_EQ(q.dateTime(0),
                      r.moment.isValid() ? QDateTime(r.moment.date(), r.moment.time()) : QDateTime());
            // A day written to a column of date and time has to come back as midnight of that day.
            EXPECT_EQ(q.dateTime(1), r.day.isValid() ? QDateTime(r.day, QTime(0, 0)) : QDateTime());
            EXPECT_EQ(q.integer(2), r.order);
            // Any whole number other than 0 counts as true, so the 7 in the third row reads as
            // true.
            EXPECT_EQ(q.boolean(3), r.yes != 0);
            EXPECT_EQ(q.integer(4), r.mark ? 1 : 0);
            EXPECT_EQ(q.date(5), q::parseDate(r.dayText));
            // A CHAR(4) column may pad a short code with blanks, so "x" can come back as "x" and
            // three spaces. Trimming is harmless to the other codes, whose tabs and line breaks
            // stand between letters.
            EXPECT_EQ(q.str(6).trimmed(), r.code);
        }
        EXPECT_FALSE(q.next());
    }
};

// The orders -32768 and 32767 are the ends of SMALLINT. The codes fill their four characters with
// Chinese letters or with a tab, carriage return, newline and backslash, which have a meaning of
// their own in text formats for bulk loading. The last row has NULL in its nullable dates.
const std::vector<BulkPairs::Row> kPairRows{
    {QDateTime(QDate(2026, 12, 1), QTime(7, 59, 58)), QDate(2026, 12, 1), -32768, 1, true, "2026-12-01",
     "甲乙丙丁"},
    {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), QDate(9999, 12, 31), 32767, 0, false, "1999-01-31", "c\t\rd"},
    {QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), QDate(2000, 1, 1), 0, 7, true, "2000-01-01", "a\n\\b"},
    {QDateTime(), QDate(), 1, 0, false, QString(), "x"},
};

} // namespace

TEST_F(BulkPairs, ValuesReachColumnsOfOtherTypesAsTheyReadOnInsertAndUpdate)
{
    ColumnBatch b = pairs(false);
    for (size_t i = 0; i < kPairRows.size(); ++i)
        add(b, qint64(i), kPairRows[i]);
    try {
        db().insertBatch("t_pairs", b);
    } catch (const q::DbError& e) {
        FAIL() << e.detail().toStdString();
    }
    expectRows(kPairRows);

    // Each row takes the values of the row after it.
    ColumnBatch u = pairs(true);
    std::vector<Row> shifted;
    q::Query ids(db(), "SELECT ID FROM t_pairs ORDER BY 号");
    for (size_t i = 0; ids.next(); ++i) {
        // The last row wraps round to the values of the first. The all-NULL row moves up one
        // place, so the update both clears filled columns and fills empty ones.
        shifted.push_back(kPairRows[(i + 1) % kPairRows.size()]);
        add(u, ids.value(0).toLongLong(), shifted.back());
    }
    db().updateBatch("t_pairs", "ID", u);
    expectRows(shifted);
}

TEST_F(BulkPairs, AValueItsColumnCannotHoldWritesNothing)
{
    if (db().backend() == q::Backend::SQLite)
        GTEST_SKIP() << "an embedded database's whole numbers have no narrower columns";
    // The first pass inserts two new rows, and the second updates the existing row twice by its
    // ID.
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed);
        sql("DELETE FROM t_pairs");
        sql("INSERT INTO t_pairs (号, 序) VALUES (1, 5)");
        const qint64 id = db().scalar("SELECT ID FROM t_pairs").toLongLong();
        ColumnBatch b = pairs(keyed);
        // A valid row goes first, with order -32768. If it were kept after the failure, the insert
        // would raise the count and the update would replace the 5.
        add(b, keyed ? id : 2, kPairRows[0]);
        Row tooLarge = kPairRows[1];
        // 32768 is one more than a SMALLINT holds. The number is also searched for in the error
        // detail, which has to name the refused value.
        tooLarge.order = 32768;
        add(b, keyed ? id : 3, tooLarge);
        try {
            keyed ? db().updateBatch("t_pairs", "ID", b) : db().insertBatch("t_pairs", b);
            ADD_FAILURE() << "a value beyond its column was written";
        } catch (const q::DbError& e) {
            EXPECT_TRUE(e.detail().contains("32768")) << e.detail().toStdString();
        }
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_pairs").toInt(), 1);
        EXPECT_EQ(db().scalar("SELECT 序 FROM t_pairs").toInt(), 5);
    }
}

// Each typed range of the server's binary COPY at both ends: its first and last value are
// written, the value just outside either end is refused and the batch writes nothing (a value
// below a 16-bit column's range must not wrap round into it: -40000 is no 25536).
TEST_F(BulkInsert, EachTypedRangeHoldsBothItsEndsAndRefusesTheValuesJustBeyond)
{
    if (db().backend() == q::Backend::SQLite)
        GTEST_SKIP() << "an embedded database's whole numbers and dates have no narrower columns";
    sql("CREATE TABLE t_ends (s SMALLINT, i INTEGER, d DATE, t TIMESTAMP(0))");
    constexpr qint64 kLastDateDay = 2147483493, kLastTimestampDay = 109203489; // Julian days
    struct End
    {
        const char* column;
        ColumnBatch::Type type;
        qint64 low, high; // the range's ends
    };
    // Moments are given in seconds counted from Julian day 0. Their upper end is the last second
    // of the last day: 109203489 times 86400 plus 86399 is 9435181535999.
    const End ends[] = {
        {"s", ColumnBatch::Integer, -32768, 32767},
        {"i", ColumnBatch::Integer, -2147483648LL, 2147483647LL},
        {"d", ColumnBatch::Day, 0, kLastDateDay},
        {"t", ColumnBatch::Moment, 0, kLastTimestampDay * 86400 + 86399},
    };
    // The batch names a single column, so the other three columns of the new row stay NULL. The
    // caller gets any DbError.
    const auto write = [&](const End& e, qint64 v) {
        ColumnBatch b({{e.column, e.type}});
        if (e.type == ColumnBatch::Integer)
            b.add().integer(v);
        else if (e.type == ColumnBatch::Day)
            b.add().date(QDate::fromJulianDay(v));
        else
            b.add().momentSeconds(v);
        db().insertBatch("t_ends", b);
    };
    for (const End& e : ends) {
        SCOPED_TRACE(e.column);
        sql("DELETE FROM t_ends");
        // Moments move by a whole day, so the values tried beyond the range fall on a day outside
        // it and not merely on another second.
        const qint64 step = e.type == ColumnBatch::Moment ? 86400 : 1; // one day, one unit
        // The two ends are written as separate batches, so a refusal of one is reported with its
        // value and does not hide the other.
        for (const qint64 v : {e.low, e.high})
            try {
                write(e, v);
            } catch (const q::DbError& x) {
                ADD_FAILURE() << v << ": " << x.detail().toStdString();
            }
        // COUNT of a column passes over NULL, so an end that was silently stored as NULL would
        // give less than 2.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(%1) FROM t_ends").arg(e.column)).toInt(), 2);
        // For s this is -32768 - 7232 = -40000, far enough below to land inside the range if its
        // upper bits were dropped. For days it is -2, for moments two days before the start.
        const qint64 farBelow = e.type == ColumnBatch::Integer ? e.low - 7232 : e.low - 2 * step;
        for (const qint64 v : {e.low - step, e.high + step, farBelow})
            EXPECT_THROW(write(e, v), q::DbError) << v;
        // COUNT(*) takes in rows with NULL as well, so a refused value that still left an empty
        // row behind would show here.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_ends").toInt(), 2) << "nothing beyond a range is written";
        if (e.type == ColumnBatch::Integer) {
            const QString range = QStringLiteral("SELECT MIN(%1), MAX(%1) FROM t_ends").arg(e.column);
            q::Query q(db(), range);
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toLongLong(), e.low);
            EXPECT_EQ(q.value(1).toLongLong(), e.high);
        }
    }
}

TEST_F(BulkInsert, TimesOfDayAreWrittenAndReadToTheSecond)
{
    sql(db().dialect().schemaSql("CREATE TABLE t_times (ID {ID}, 时间 {DATETIME}, 备注 VARCHAR(20))"));
    // The times include the first second of 1970, the last second of a leap day and one with
    // seconds other than 0. The invalid last one is to be stored as NULL.
    const QDateTime times[] = {QDateTime(QDate(2026, 12, 15), QTime(8, 0, 59)),
                               QDateTime(QDate(1970, 1, 1), QTime(0, 0)),
                               QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), QDateTime()};
    ColumnBatch b({{"时间", ColumnBatch::Moment}, {"备注", ColumnBatch::Text}});
    for (const QDateTime& t : times)
        b.add().moment(t).text("x");
    db().insertBatch("t_times", b);
    // As the rest of the program writes and compares them.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_times WHERE 时间 = ?", {times[0]}).toInt(), 1);
    // This batch has the time column alone, matching the statement it is filled from. ORDER BY ID
    // brings the rows back in the order of the array.
    ColumnBatch read({{"时间", ColumnBatch::Moment}});
    db().readBatch("SELECT 时间 FROM t_times ORDER BY ID", {}, read);
    ASSERT_EQ(read.rows(), std::size(times));
    for (size_t i = 0; i < std::size(times); ++i) {
        EXPECT_EQ(read.isNull(0, i), !times[i].isValid());
        if (times[i].isValid()) {
            EXPECT_EQ(read.moment(0, i), times[i]) << i;
        }
    }
    // A time stored by another program, in another form.
    sql("INSERT INTO t_times (时间) VALUES ('2026-12-15 08:00')");
    ColumnBatch other({{"时间", ColumnBatch::Moment}});
    // The rows written by the batch all have "x" as 备注, so this condition finds just the row
    // inserted by hand. Its text has no seconds, and they read as 0.
    db().readBatch("SELECT 时间 FROM t_times WHERE 备注 IS NULL", {}, other);
    ASSERT_EQ(other.rows(), 1u);
    EXPECT_EQ(other.moment(0, 0), QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
}
