// The import of punches from the external attendance database, against a fixture database
// with the external system's tables on the run's backend.

#include "PunchTestSupport.h"

#include "attendance/punches/ExternalAttendanceDb.h"
#include "attendance/punches/PunchImportRules.h"
#include "attendance/punches/PunchOwners.h"
#include "core/Settings.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <optional>

using namespace q;
using namespace q::attendance;
using namespace qt_test;

namespace {

class PunchImportTest : public PunchTest
{
protected:
    void SetUp() override
    {
        PunchTest::SetUp();
        target = createEmptyDatabase();
        ext.open(target);
        for (const char* ddl :
             {"CREATE TABLE KQZ_Brch (BrchID VARCHAR(20), BrchName VARCHAR(100))",
              "CREATE TABLE KQZ_Employee (EmployeeID INTEGER, EmployeeCode VARCHAR(20), EmployeeName "
              "VARCHAR(50), BrchID VARCHAR(20))",
              "CREATE TABLE KQZ_Card (CardID INTEGER, EmployeeID INTEGER, CardTime {DATETIME})"})
            ext.exec(ext.dialect().schemaSql(QString::fromUtf8(ddl)));
        ext.exec("INSERT INTO KQZ_Brch VALUES ('1', '生产部'), ('2', '销售部'), ('-3', '生产部')");
        // 123 is the 工号 000123; 9001 is 乙's 正式工号 009001; 555 matches nobody; 777 is in the
        // other department and 888 in the excluded one.
        ext.exec("INSERT INTO KQZ_Employee VALUES (1, '123', '甲', '1'), (2, '9001', '乙', '1'), "
                 "(3, '555', '丙', '1'), (4, '777', '丁', '2'), (5, '888', '戊', '-3')");
        int id = 0;
        for (int emp = 1; emp <= 5; ++emp)
            for (const char* t : {"2026-11-30 23:59:59", "2026-12-01 00:00:00", "2026-12-01 08:00:00",
                                  "2026-12-31 00:00:00", "2026-12-31 00:00:01"})
                ext.exec("INSERT INTO KQZ_Card (CardID, EmployeeID, CardTime) VALUES (?, ?, ?)",
                         {++id, emp, QDateTime::fromString(QString::fromLatin1(t), "yyyy-MM-dd HH:mm:ss")});
        employee("000123", "甲");
        employee("T77", "乙", "009001");
    }
    void TearDown() override
    {
        ext.close();
        dropEmptyDatabase(target);
        PunchTest::TearDown();
    }
    ExternalRead read(bool byCode = true) { return readExternalPunches(ext, "生产部", start, end, byCode); }
    // An external database in an SQLite file of `dir`, as another program keeps it (times as
    // text, as typed there): 甲 (123) with the punch times given.
    static QString sqliteSource(const QTemporaryDir& dir, const QStringList& times)
    {
        const QString file = dir.filePath("HWATT.db");
        {
            QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "other_program");
            d.setDatabaseName(file);
            d.open();
            QSqlQuery q(d);
            for (const char* ddl :
                 {"CREATE TABLE KQZ_Brch (BrchID TEXT, BrchName TEXT)",
                  "CREATE TABLE KQZ_Employee (EmployeeID INTEGER, EmployeeCode TEXT, "
                  "EmployeeName TEXT, BrchID TEXT)",
                  "CREATE TABLE KQZ_Card (CardID INTEGER, EmployeeID INTEGER, CardTime TEXT)",
                  "INSERT INTO KQZ_Brch VALUES ('1', '生产部')",
                  "INSERT INTO KQZ_Employee VALUES (1, '123', '甲', '1')"})
                q.exec(QString::fromUtf8(ddl));
            for (int i = 0; i < times.size(); ++i) {
                q.prepare("INSERT INTO KQZ_Card VALUES (?, 1, ?)");
                q.addBindValue(i + 1);
                q.addBindValue(times.at(i));
                q.exec();
            }
            d.close();
        }
        QSqlDatabase::removeDatabase("other_program");
        return file;
    }
    ConnectionTarget target;
    Db ext{QStringLiteral("test_external")};
    const QDateTime start{QDate(2026, 12, 1), QTime(0, 0)};
    const QDateTime end{QDate(2026, 12, 31), QTime(0, 0)};
};

} // namespace

TEST(PunchImportRules, CodesAreWrittenWithSixDigitsAndComparedAsNumbers)
{
    const struct
    {
        const char* code;
        const char* six;
        const char* key;
    } cases[] = {{"123", "000123", "123"},
                 {"000123", "000123", "123"},
                 {"1234567", "1234567", "1234567"},
                 {"0001234567", "1234567", "1234567"},
                 {"A12", "A12", "A12"},
                 {"0", "000000", "0"},
                 {"１２３", "000123", "123"}, // read in NFKC, as numbers are typed
                 {"Ｅ０００００５", "E000005", "E000005"},
                 {"", "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(sixDigitStaffNo(QString::fromUtf8(c.code)), QString::fromLatin1(c.six)) << c.code;
        EXPECT_EQ(staffNoKey(QString::fromUtf8(c.code)), QString::fromLatin1(c.key)) << c.code;
    }
}

TEST(PunchImportRules, ATypesCutOffDaySetsThePeriodOfTheShownMonth)
{
    const struct
    {
        int cutoff;
        QDate shown, start, end;
    } cases[] = {
        {30, QDate(2018, 3, 10), QDate(2018, 3, 3), QDate(2018, 3, 30)},  // 31 February runs into March
        {30, QDate(2018, 1, 1), QDate(2017, 12, 31), QDate(2018, 1, 30)}, // starts the year before
        {25, QDate(2026, 12, 1), QDate(2026, 11, 26), QDate(2026, 12, 25)},
        {0, QDate(2024, 2, 10), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {31, QDate(2026, 4, 1), QDate(2026, 4, 1), QDate()}, // no 31 April: no end
    };
    for (const auto& c : cases) {
        const ImportPeriod p = attendancePeriod(c.cutoff, c.shown);
        EXPECT_EQ(p.start, c.start) << c.cutoff;
        EXPECT_EQ(p.end, c.end) << c.cutoff;
    }
    EXPECT_EQ(serverMonthEnd(QDateTime(QDate(2027, 1, 31), QTime(10, 0))),
              QDateTime(QDate(2027, 1, 28), QTime(10, 0)));
    EXPECT_EQ(serverMonthEnd(QDateTime(QDate(2026, 12, 14), QTime(9, 30))),
              QDateTime(QDate(2026, 12, 31), QTime(9, 30)));
}

TEST_F(PunchImportTest, TheReadTakesTheDepartmentsPunchesOfThePeriodBothBoundsIncluded)
{
    ExternalRead r = read();
    ASSERT_TRUE(r.departmentFound);
    QStringList got;
    for (const ExternalPunch& p : r.punches)
        got << p.code + ' ' + p.time.mid(5);
    EXPECT_EQ(got, QStringList({"123 12-01 00:00:00", "123 12-01 08:00:00", "123 12-31 00:00:00",
                                "555 12-01 00:00:00", "555 12-01 08:00:00", "555 12-31 00:00:00",
                                "9001 12-01 00:00:00", "9001 12-01 08:00:00", "9001 12-31 00:00:00"}));
    ASSERT_EQ(r.entries.size(), 3u);
    EXPECT_EQ(r.entries[0].code + r.entries[1].code + r.entries[2].code, "1235559001");
    EXPECT_EQ(read(false).punches.at(1).code, "555") << "by time, then by code";
    EXPECT_FALSE(readExternalPunches(ext, "财务部", start, end, true).departmentFound);
}

TEST_F(PunchImportTest, TheCheckFindsCodesAsStaffNumbersFirstThenAsFormalNumbers)
{
    // 9001 is both a 工号 and a 正式工号, as an older program could leave it (the numbers' owner
    // refuses one number to two): it counts as a 工号.
    recordLeftByAnOlderProgram("009001", "另一人");
    ExternalRead r = read();
    EXPECT_EQ(checkStaffCodes(db(), r.entries), 2);
    EXPECT_TRUE(r.entries[0].found && r.entries[0].foundAsStaffNo);
    EXPECT_FALSE(r.entries[1].found);
    EXPECT_TRUE(r.entries[2].foundAsStaffNo);
}

// A code the clock keeps in full-width characters is the number it shows, as a typed number is.
TEST_F(PunchImportTest, ACodeIsReadInItsCompatibilityForm)
{
    std::vector<ReadEntry> entries{{QStringLiteral("１２３"), {}},
                                   {QStringLiteral("Ｔ７７"), {}},
                                   {QStringLiteral("９００１"), {}},
                                   {QStringLiteral("Ｔ７８"), {}}};
    EXPECT_EQ(checkStaffCodes(db(), entries), 3);
    EXPECT_TRUE(entries[0].foundAsStaffNo);
    EXPECT_TRUE(entries[1].foundAsStaffNo);
    EXPECT_TRUE(entries[2].found && !entries[2].foundAsStaffNo) << "乙's 正式工号";
    EXPECT_FALSE(entries[3].found);
}

TEST_F(PunchImportTest, PunchesAreImportedUnderTheStaffNumberAndAReimportReplacesThem)
{
    // Earlier rows of 甲 stored without leading zeros, of 乙 in and out of the period, of someone else.
    sql("INSERT INTO 考勤机数据 (CodeNo, 时间) VALUES ('123', ?), ('T77', ?), ('T77', ?), ('000124', ?)",
        {QDateTime(QDate(2026, 12, 5), QTime(8, 0)), QDateTime(QDate(2026, 12, 6), QTime(8, 0)),
         QDateTime(QDate(2026, 12, 31), QTime(0, 0, 1)), QDateTime(QDate(2026, 12, 5), QTime(8, 0))});
    // A terminal's punch of the card 00000123 is no punch of 000123.
    sql("INSERT INTO 考勤机数据 (CodeNo, 时间, 考勤机编号) VALUES ('00000123', ?, 7)",
        {QDateTime(QDate(2026, 12, 5), QTime(8, 0))});
    for (int round = 0; round < 2; ++round) {
        ExternalRead r = read();
        checkStaffCodes(db(), r.entries);
        EXPECT_EQ(importPunches(db(), r.entries, r.punches, start, end).imported, 6);
    }
    EXPECT_EQ(punchRows("CodeNo IN ('000123', '123')"),
              QStringList({"000123|2026-12-01 00:00:00||1", "000123|2026-12-01 08:00:00||1",
                           "000123|2026-12-31 00:00:00||1"}));
    EXPECT_EQ(punchRows("CodeNo = 'T77'"),
              QStringList({"T77|2026-12-01 00:00:00||0", "T77|2026-12-01 08:00:00||0",
                           "T77|2026-12-31 00:00:00||0", "T77|2026-12-31 00:00:01||"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据 WHERE CodeNo = '000124'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据 WHERE CodeNo = '00000123'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据 WHERE CodeNo LIKE '%555%'"), 0);
}

// Staff numbers kept with fewer than six digits: the code finds its employee whether either
// side carries leading zeros, the punches are filed under the 工号 as his record holds it (so
// that the sheets find them), and the closing message counts the punches of nobody.
TEST_F(PunchImportTest, ShortStaffNumbersAreFoundAndThePunchesOfNobodyAreCounted)
{
    employee("124", "己");
    employee("T88", "庚", "92");
    ext.exec("INSERT INTO KQZ_Employee VALUES (6, '124', '己', '1'), (7, '0092', '庚', '1'), (8, '0124', '己', '1')");
    ext.exec("INSERT INTO KQZ_Card (CardID, EmployeeID, CardTime) VALUES (61, 6, ?), (71, 7, ?), (81, 8, ?)",
             {QDateTime(QDate(2026, 12, 2), QTime(8, 0)), QDateTime(QDate(2026, 12, 2), QTime(8, 5)),
              QDateTime(QDate(2026, 12, 2), QTime(17, 0))});
    for (int round = 0; round < 2; ++round) {
        ExternalRead r = read();
        EXPECT_EQ(checkStaffCodes(db(), r.entries), 5) << "123, 124, 0092, 0124 and 9001; not 555";
        const ImportedPunches done = importPunches(db(), r.entries, r.punches, start, end);
        EXPECT_EQ(done.imported, 9);
        EXPECT_EQ(done.unmatched, 3);
        EXPECT_EQ(importDoneText(done), "数据导入成功！另有 3 条打卡记录未匹配到员工，没有导入。");
    }
    EXPECT_EQ(punchRows("CodeNo IN ('124', '000124', 'T88', '92', '000092')"),
              QStringList({"124|2026-12-02 08:00:00||1", "T88|2026-12-02 08:05:00||0",
                           "124|2026-12-02 17:00:00||1"}));
    const auto times = [&](const QString& staff) {
        QStringList out;
        for (const QDateTime& t : attendance::clockPunchesOf(db(), staff, start, end))
            out << t.toString("dd HH:mm");
        return out;
    };
    EXPECT_EQ(times("124"), QStringList({"02 08:00", "02 17:00"}));
    EXPECT_EQ(times("T88"), QStringList({"02 08:05"}));
}

// One employee punching under two codes (124 and 0124), a moment under both and one under the
// second code earlier than the last under the first: read by code or by time, each punch is
// stored once, and a second import finds every row stored and keeps it under its ID.
TEST_F(PunchImportTest, PunchesOutOfOrderAndUnderTwoCodesAreStoredOnceAndKeptOnReimport)
{
    employee("124", "己");
    ext.exec("INSERT INTO KQZ_Employee VALUES (6, '124', '己', '1'), (8, '0124', '己', '1')");
    const auto at = [](int day, int hour) { return QDateTime(QDate(2026, 12, day), QTime(hour, 0)); };
    ext.exec("INSERT INTO KQZ_Card (CardID, EmployeeID, CardTime) VALUES (61, 6, ?), (62, 6, ?), (81, 8, ?), "
             "(82, 8, ?)",
             {at(2, 8), at(3, 8), at(2, 8), at(2, 12)});
    const auto ids = [&] {
        QStringList out;
        Query q(db(), "SELECT ID, CodeNo, 时间, 是否工号 FROM 考勤机数据 ORDER BY ID");
        while (q.next())
            out << q.str(0) + '|' + q.str(1) + '|' + q.dateTime(2).toString("dd hh:mm") + '|' + q.str(3);
        return out;
    };
    for (const bool byCode : {true, false}) {
        SCOPED_TRACE(byCode ? "read by code" : "read by time");
        sql("DELETE FROM 考勤机数据");
        ExternalRead r = read(byCode);
        checkStaffCodes(db(), r.entries);
        EXPECT_EQ(importPunches(db(), r.entries, r.punches, start, end).imported, 9);
        const QStringList first = ids();
        EXPECT_EQ(punchRows("CodeNo = '124'"),
                  QStringList({"124|2026-12-02 08:00:00||1", "124|2026-12-02 12:00:00||1",
                               "124|2026-12-03 08:00:00||1"}));
        r = read(!byCode);
        checkStaffCodes(db(), r.entries);
        EXPECT_EQ(importPunches(db(), r.entries, r.punches, start, end).imported, 9);
        EXPECT_EQ(ids(), first);
    }
}

TEST_F(PunchImportTest, AReimportLeavesExactlyThePunchesReadWhateverTheStoredRowsHeld)
{
    const auto at = [](int day, int hour) { return QDateTime(QDate(2026, 12, day), QTime(hour, 0)); };
    // Besides the rows below: none, or 600 rows of 甲 under his old code "123", too many to remove
    // one by one; with someone else's row in the period, or with the period holding only theirs,
    // or holding far more of other people's rows than the import brings.
    struct Case
    {
        int oldRows;
        bool othersStored;
        int manyOthers = 0;
    };
    for (const Case c : {Case{0, true}, Case{600, true}, Case{0, false}, Case{600, false}, Case{0, true, 1500},
                         Case{600, true, 1500}}) {
        const int oldRows = c.oldRows;
        const bool othersStored = c.othersStored;
        SCOPED_TRACE(othersStored ? "someone else's row stored" : "only theirs stored");
        SCOPED_TRACE(c.manyOthers);
        sql("DELETE FROM 考勤机数据");
        // 甲's punch of 00:00 stored twice, that of 08:00 taken by a sheet, that of the 31st with the
        // wrong marker, and a day item on the 31st (it names an item: no punch, and it stays); 乙's
        // punch of 08:00 as the import writes it and one of the 5th the terminal no longer holds;
        // someone else's; a terminal's.
        sql("INSERT INTO 考勤机数据 (CodeNo, 时间, 是否工号, 读取, 考勤项目编号) VALUES "
            "('000123', ?, 1, 0, NULL), ('000123', ?, 1, 0, NULL), ('000123', ?, 1, 1, NULL), "
            "('000123', ?, 0, 0, NULL), ('000123', ?, 1, 0, '01'), ('T77', ?, 0, 0, NULL), "
            "('T77', ?, 0, 0, NULL)",
            {at(1, 0), at(1, 0), at(1, 8), at(31, 0), at(31, 0), at(1, 8), at(5, 8)});
        if (othersStored)
            sql("INSERT INTO 考勤机数据 (CodeNo, 时间, 是否工号) VALUES ('000124', ?, 1)", {at(1, 8)});
        sql("INSERT INTO 考勤机数据 (CodeNo, 时间, 考勤机编号) VALUES ('000123', ?, 7)", {at(1, 8)});
        std::vector<std::vector<QVariant>> old;
        for (int i = 0; i < oldRows; ++i)
            old.push_back({"123", at(2, 0).addSecs(i), 1});
        for (int i = 0; i < c.manyOthers; ++i)
            old.push_back({"000125", at(3, 0).addSecs(i), 1});
        db().insertRows("考勤机数据", {"CodeNo", "时间", "是否工号"}, old);
        ExternalRead r = read();
        checkStaffCodes(db(), r.entries);
        EXPECT_EQ(importPunches(db(), r.entries, r.punches, start, end).imported, 6);
        QStringList got;
        Query q(db(), "SELECT CodeNo, 时间, 考勤机编号, 是否工号, 读取, 考勤项目编号 FROM 考勤机数据");
        int othersKept = 0;
        while (q.next()) {
            if (q.str(0) == "000125") {
                ++othersKept;
                continue;
            }
            QStringList row{q.str(0), q.dateTime(1).toString("MM-dd hh:mm")};
            for (int c = 2; c < 6; ++c)
                row << (q.isNull(c) ? QString() : q.str(c));
            got << row.join('|');
        }
        got.sort();
        QStringList expected({"000123|12-01 00:00||1|0|", "000123|12-01 08:00|7||0|",
                              "000123|12-01 08:00||1|0|", "000123|12-31 00:00||1|0|",
                              "000123|12-31 00:00||1|0|01", "000124|12-01 08:00||1|0|",
                              "T77|12-01 00:00||0|0|", "T77|12-01 08:00||0|0|", "T77|12-31 00:00||0|0|"});
        if (!othersStored)
            expected.removeAll("000124|12-01 08:00||1|0|");
        EXPECT_EQ(got, expected) << oldRows;
        EXPECT_EQ(othersKept, c.manyOthers);
    }
}

TEST_F(PunchImportTest, AReimportKeepsTheStoredRowsAndAddsOnlyTheNewPunches)
{
    const auto ids = [&] {
        QStringList out;
        Query q(db(), "SELECT ID, CodeNo, 时间 FROM 考勤机数据 ORDER BY ID");
        while (q.next())
            out << q.str(0) + '|' + q.str(1) + '|' + q.dateTime(2).toString("dd hh:mm:ss");
        return out;
    };
    ExternalRead r = read();
    checkStaffCodes(db(), r.entries);
    ASSERT_EQ(importPunches(db(), r.entries, r.punches, start, end).imported, 6);
    const QStringList first = ids();
    // Nothing new: every row stays as it is, under its ID.
    EXPECT_EQ(importPunches(db(), r.entries, r.punches, start, end).imported, 6);
    EXPECT_EQ(ids(), first);
    // One punch more of 甲: only it is written.
    ext.exec("INSERT INTO KQZ_Card (CardID, EmployeeID, CardTime) VALUES (99, 1, ?)",
             {QDateTime(QDate(2026, 12, 15), QTime(12, 0))});
    r = read();
    checkStaffCodes(db(), r.entries);
    EXPECT_EQ(importPunches(db(), r.entries, r.punches, start, end).imported, 7);
    const QStringList second = ids();
    ASSERT_EQ(second.size(), first.size() + 1);
    EXPECT_EQ(second.mid(0, first.size()), first);
    EXPECT_TRUE(second.last().endsWith("|000123|15 12:00:00")) << second.last().toStdString();
}

// Two clerks importing the same department's month at once: the second waits for the first and
// finds its punches stored, so every punch is stored once.
TEST_F(PunchImportTest, TwoClerksImportingTheSameMonthAtOnceStoreEachPunchOnce)
{
    ExternalRead r = read();
    checkStaffCodes(db(), r.entries);
    std::optional<qt_test::SecondUser> other;
    bool waited = false;
    const auto meanwhile = [&] {
        other.emplace([&](Db& second) { importPunches(second, r.entries, r.punches, start, end); });
        waited = other->waitUntilItWaits(db()); // the other clerk's import meets this one's lock
    };
    EXPECT_EQ(importPunches(db(), r.entries, r.punches, start, end, meanwhile).imported, 6);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->finish(), QString());
    EXPECT_TRUE(waited);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 考勤机数据").toInt(), 6);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM (SELECT DISTINCT CodeNo, 时间 FROM 考勤机数据) d").toInt(), 6);
}

TEST_F(PunchImportTest, AFailedImportLeavesThePunchTableAsItWas)
{
    sql("INSERT INTO 考勤机数据 (CodeNo, 时间) VALUES ('000123', ?)",
        {QDateTime(QDate(2026, 12, 5), QTime(8, 0))});
    failWritesOf("考勤机数据", "CodeNo", "T77");
    ExternalRead r = read();
    checkStaffCodes(db(), r.entries);
    EXPECT_THROW(importPunches(db(), r.entries, r.punches, start, end), DbError);
    EXPECT_EQ(punchRows(), QStringList({"000123|2026-12-05 08:00:00||"}));
    EXPECT_EQ(importPunches(db(), r.entries, {}, start, end).imported, 0);
}

TEST_F(PunchImportTest, TheExternalDatabaseIsReachedThroughItsOwnSettings)
{
    Db other(QStringLiteral("test_external_2"));
    EXPECT_THROW(openExternalAttendanceDb(other, readExternalAttendanceSettings()), DbError)
        << "nothing is built in";
    ExternalAttendanceSettings s;
    s.server =
        target.backend == Backend::PostgreSQL ? target.host + ',' + QString::number(target.port) : QString();
    s.database = target.backend == Backend::PostgreSQL ? target.database : target.file;
    s.user = target.user;
    s.password = target.password;
    saveExternalAttendanceSettings(s);
    openExternalAttendanceDb(other, readExternalAttendanceSettings());
    EXPECT_TRUE(readExternalPunches(other, "生产部", start, end, true).departmentFound);
    EXPECT_NE(other.connectionName(), Db::shared().connectionName());
    other.close();
}

TEST_F(PunchImportTest, AnSQLiteSourceThatIsNotThereIsRefusedAndNotMade)
{
    const QTemporaryDir dir;
    ExternalAttendanceSettings s;
    s.database = dir.filePath("HWATT.db");
    saveExternalAttendanceSettings(s);
    Db other(QStringLiteral("test_external_missing"));
    try {
        openExternalAttendanceDb(other, readExternalAttendanceSettings());
        ADD_FAILURE() << "opened";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("考勤数据库文件 %1 不存在。").arg(s.database));
    }
    EXPECT_FALSE(QFile::exists(s.database));
    EXPECT_FALSE(other.isOpen());
}

TEST_F(PunchImportTest, TheReadOpensWithTheMonthOfTheServersClock)
{
    const QDate today = Query::toDate(db().scalar("SELECT " + db().dialect().today()));
    const QDate end = serverMonthEnd(QDateTime(today, QTime(12, 0))).date();
    const ImportTimes t = openingImportTimes(db());
    EXPECT_EQ(t.start, QDateTime(QDate(end.year(), end.month(), 1), QTime(0, 0)));
    EXPECT_EQ(t.end.date(), end);
}

TEST_F(PunchImportTest, OnlyATimeOfAWholeDayAndSecondIsReadAndDaysSharedByPunchesKeepTheirOwnTimes)
{
    std::vector<ExternalPunch> punches;
    for (const char* t : {"2026-12-01 08:00:00", "2026-12-01 17:30:59", "2026-12-02 00:00:00",
                          // no day, no second of a day, or not in the form
                          "2026-02-30 08:00:00", "2026-12-32 08:00:00", "2026-12-01 24:00:00", "2026-12-01 08:60:00",
                          "2026-12-01 08:00:60", "2026-12-01T08:00:00", "2026-12-1 08:00:00", "2026-12-01 08:00:0x",
                          "2026-12-01 08:00:00 ", "", "2026-12-03 07:15:00"})
        punches.push_back({"123", "甲", QString::fromLatin1(t), "1"});
    std::vector<ReadEntry> entries{{"123", "甲"}};
    checkStaffCodes(db(), entries);
    for (int round = 0; round < 2; ++round) {
        const ImportedPunches done = importPunches(db(), entries, punches, start, end);
        EXPECT_EQ(done.imported, 4);
        EXPECT_EQ(done.unreadable, 10);
    }
    EXPECT_EQ(punchRows(), QStringList({"000123|2026-12-01 08:00:00||1", "000123|2026-12-01 17:30:59||1",
                                        "000123|2026-12-02 00:00:00||1", "000123|2026-12-03 07:15:00||1"}));
}

TEST_F(PunchImportTest, PunchesWithoutAReadableTimeAreCountedAndTheSourcesDuplicatesImportedOnce)
{
    const QTemporaryDir dir;
    ConnectionTarget t;
    t.file = sqliteSource(
        dir, {"2026-12-01 08:00:00", "2026-12-01 08:00:00", "2026-12-02 25:00:00", "2026-12-03 17:30:00"});
    t.foreign = true;
    Db source(QStringLiteral("test_sqlite_source"));
    source.open(t);
    // A row an import wrote without a time before such punches were left out; a day item.
    sql("INSERT INTO 考勤机数据 (CodeNo, 时间, 是否工号) VALUES ('000123', NULL, 1)");
    sql("INSERT INTO 考勤机数据 (CodeNo, 时间, 考勤项目编号) VALUES ('000123', NULL, '01')");
    for (int round = 0; round < 2; ++round) {
        ExternalRead r = readExternalPunches(source, "生产部", start, end, true);
        EXPECT_EQ(r.punches.size(), 4u) << "the list shows what the source holds";
        checkStaffCodes(db(), r.entries);
        const ImportedPunches done = importPunches(db(), r.entries, r.punches, start, end);
        EXPECT_EQ(done.imported, 2);
        EXPECT_EQ(done.unreadable, 1);
        EXPECT_EQ(importDoneText(done), "数据导入成功！另有 1 条打卡记录的时间无法识别，没有导入。");
    }
    EXPECT_EQ(punchRows("CodeNo = '000123' AND 时间 IS NOT NULL"),
              QStringList({"000123|2026-12-01 08:00:00||1", "000123|2026-12-03 17:30:00||1"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据 WHERE 时间 IS NULL"), 1) << "the day item stays";
    EXPECT_EQ(importDoneText({2, 0}), "数据导入成功！");
    source.close();
}

TEST_F(PunchImportTest, AnSQLiteSourceIsOnlyReadAndKeepsItsModeAndJournal)
{
    const QTemporaryDir dir;
    const QString file = sqliteSource(dir, {"2026-12-01 08:00:00"});
    const auto mode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // The owner's, group's and others' bits (the current user's are the owner's again).
    const auto modeOf = [](const QString& f) {
        return QFile::permissions(f) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    QFile::setPermissions(file, mode);
    saveExternalAttendanceSettings({{}, file, {}, {}});
    Db other(QStringLiteral("test_external_2"));
    openExternalAttendanceDb(other, readExternalAttendanceSettings());
    EXPECT_EQ(readExternalPunches(other, "生产部", start, end, true).punches.size(), 1u);
    EXPECT_THROW(other.exec("DELETE FROM KQZ_Card"), DbError);
    other.close();
    EXPECT_EQ(modeOf(file), mode);
    EXPECT_FALSE(QFile::exists(file + "-wal"));
    Db look(QStringLiteral("test_look"));
    ConnectionTarget t;
    t.file = file;
    t.foreign = true;
    look.open(t);
    EXPECT_EQ(look.scalar("PRAGMA journal_mode").toString(), "delete");
    look.close();
}

TEST_F(PunchImportTest, APeriodWithMorePunchesThanOneReadTakesReadsNothing)
{
    const ExternalRead over = readExternalPunches(ext, "生产部", start, end, true, 8);
    EXPECT_EQ(over.tooMany, 9);
    EXPECT_TRUE(over.punches.empty());
    EXPECT_TRUE(over.entries.empty());
    const ExternalRead fits = readExternalPunches(ext, "生产部", start, end, true, 9);
    EXPECT_EQ(fits.tooMany, 0);
    EXPECT_EQ(fits.punches.size(), 9u);
}
