#include "DbFixture.h"

#include "core/Db.h"
#include "core/Schema.h"

using qt_test::DbTest;

namespace {

class CoreDb : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        sql("CREATE TABLE t_probe (ID " + db().dialect().schemaSql("{ID}") + ", 名称 VARCHAR(50), 日期 " +
            db().dialect().schemaSql("{DATE}") + ", 时刻 " + db().dialect().schemaSql("{DATETIME}") +
            ", 标志 " + db().dialect().schemaSql("{BOOL}") + ", 数据 " + db().dialect().schemaSql("{BLOB}") +
            ")");
    }
};

} // namespace

TEST_F(CoreDb, BoundValuesRoundTripAndQuotesStayValues)
{
    const QString tricky = QStringLiteral("O'Brien'); DROP TABLE t_probe; --");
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
    EXPECT_EQ(db().scalar("SELECT " + d.dayKey("日期") + " FROM t_probe WHERE 名称 = 'a'").toString(),
              "20260105");
    EXPECT_EQ(db().scalar("SELECT " + d.monthKey("日期") + " FROM t_probe WHERE 名称 = 'b'").toString(),
              "202612");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_probe WHERE 日期 > ?", {QDate(2026, 6, 1)}).toInt(), 1);
    EXPECT_EQ(
        db().scalar("SELECT 名称 FROM t_probe ORDER BY " + d.orderNullsFirst("日期", false) + d.limit(1))
            .toString(),
        "b");
    EXPECT_TRUE(q::Query::toDateTime(db().scalar("SELECT " + d.now())).isValid());
}

TEST_F(CoreDb, TransactionRollsBackUnlessCommittedAndSavepointsNest)
{
    {
        q::Transaction t(db());
        sql("INSERT INTO t_probe (名称) VALUES ('lost')");
    }
    {
        q::Transaction outer(db());
        sql("INSERT INTO t_probe (名称) VALUES ('kept')");
        {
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
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(CoreDb, BatchWritesNothingWhenOneStatementFails)
{
    q::Batch b(db());
    b.add("INSERT INTO t_probe (名称) VALUES (?)", {"one"});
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
    for (const char* t : {"员工档案", "岗位员工new", "岗位信息new", "职能部门new", "岗位权限设置",
                          "GroupPrivilege", "专项审核权限表", "编辑列表信息", "岗位类别"})
        EXPECT_TRUE(db().tableExists(QString::fromUtf8(t))) << t;
    EXPECT_EQ(q::applySchema(db()), 0);
}

TEST(SchemaText, SplitsAtSemicolonsOutsideQuotesAndDropsComments)
{
    const QStringList s =
        q::splitSqlStatements("-- note; here\nCREATE TABLE a (x INT);\nINSERT INTO a VALUES ('x;y');\n");
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[1], "INSERT INTO a VALUES ('x;y')");
}
