#include "core/Codes.h"
#include "core/ConnectionString.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "core/Password.h"

#include <gtest/gtest.h>

TEST(ConnectionString, BuiltFromSettingsUnchangedAndMappedToBackends)
{
    const QString cs = q::buildConnectionString("p'w", "sa", "hr", "db.local,5433");
    EXPECT_EQ(cs,
              "Provider=SQLOLEDB.1;Password=p'w;Persist Security Info=False;User ID=sa;Initial Catalog='hr';"
              "Data Source='db.local,5433'");
    const q::ConnectionTarget pg = q::targetFromConnectionString(cs, "/data");
    EXPECT_EQ(pg.backend, q::Backend::PostgreSQL);
    EXPECT_EQ(pg.host, "db.local");
    EXPECT_EQ(pg.port, 5433);
    EXPECT_EQ(pg.database, "hr");
    EXPECT_EQ(pg.user, "sa");
    EXPECT_EQ(pg.password, "p'w");

    const q::ConnectionTarget embedded =
        q::targetFromConnectionString(q::buildConnectionString("", "", "", ""), "/data");
    EXPECT_EQ(embedded.backend, q::Backend::SQLite);
    EXPECT_EQ(embedded.file, "/data/quillon.db");
    EXPECT_THROW(q::targetFromConnectionString("", "/data"), q::DbError);
    EXPECT_THROW(q::targetFromConnectionString("garbage", "/data"), q::DbError);
}

TEST(Codes, CodeNameSplitAndNaturalOrder)
{
    EXPECT_EQ(q::codeOf("0101 财务部 一科"), "0101");
    EXPECT_EQ(q::nameOf("0101 财务部 一科"), "财务部 一科");
    EXPECT_EQ(q::codeOf("0101"), "0101");
    EXPECT_TRUE(q::codeLess("9", "10"));
    EXPECT_TRUE(q::codeLess("10", "11"));
    EXPECT_FALSE(q::codeLess("11", "9"));
}

TEST(Codes, DocumentNumbersSkipUsedSerials)
{
    const QStringList used{"GZ2026120004", "GZ2026120005"};
    EXPECT_EQ(q::nextDocumentNumber("GZ", "202612", 3, 4, [&](const QString& s) { return used.contains(s); }),
              "GZ2026120006");
    EXPECT_EQ(q::nextDocumentNumber("GZ", "202612", 0, 4), "GZ2026120001");
}

TEST(Dates, KeysAndStamps)
{
    const QDate d(2026, 3, 7);
    EXPECT_EQ(q::dayKey(d), "20260307");
    EXPECT_EQ(q::monthKey(d), "202603");
    EXPECT_EQ(q::updateStamp(QDateTime(d, QTime(9, 4, 5))), "2026/03/07 09:04:05");
    EXPECT_EQ(q::parseDate("2026/03/07"), d);
    EXPECT_EQ(q::parseDate("20260307"), d);
    EXPECT_EQ(q::zeroDate(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

TEST(Password, HashVerifiesOnlyTheSamePassword)
{
    const QString h = q::hashPassword("secret 1");
    EXPECT_TRUE(h.startsWith("$argon2id$"));
    EXPECT_TRUE(q::verifyPassword(h, "secret 1"));
    EXPECT_FALSE(q::verifyPassword(h, "secret 2"));
    EXPECT_FALSE(q::verifyPassword("secret 1", "secret 1")); // a plain text is never a hash
}

TEST(LoginContext, PostChoiceFieldsInOrder)
{
    const q::PostChoice c =
        q::PostChoice::fromFields({" 001", "张三", "01", "财务部", "P1", "会计", "K", "职能", "C", "管理 "});
    q::LoginContext ctx;
    ctx.setFrom(c.trimmed());
    EXPECT_EQ(ctx.OperatorNo, "001");
    EXPECT_EQ(ctx.OperatorPostCategoryName, "管理");
    EXPECT_EQ(ctx.OperatorPostCode, "P1");
    EXPECT_EQ(q::PostChoice::fromFields({"1"}).姓名, "");
}
