/*
 * Checks the core helpers that turn outside text into values: connection strings, the settings
 * file, typed codes, dates and times, passwords, login fields, and the division of work among
 * threads. Most tests are tables of input and expected result run through one loop, with the input
 * streamed into the failure message, so a new case is usually one new row. The connection and
 * settings tests chain two steps instead and read back through one call what another call or a
 * hand-written file has put down. The Settings tests share the one file at Settings::filePath(),
 * so each writes what it needs before reading. The affinity test changes which cores its thread
 * may use and puts them back at the end.
 */
#include "core/CodePage.h"
#include "core/Codes.h"
#include "core/ConnectionString.h"
#include "core/Dates.h"
#include "core/Db.h"
#include "core/LoginContext.h"
#include "core/Numbers.h"
#include "core/Parallel.h"
#include "core/Password.h"
#include "core/Settings.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

TEST(ConnectionString, MapsServerAndFileToTheirBackends)
{
    // buildConnectionString takes password, user, database, server, while targetFromSettings takes
    // server, user, password, database. They are texts alike, so a mix-up still compiles and only
    // checks like these show it.
    const q::ConnectionTarget pg =
        q::targetFromConnectionString(q::buildConnectionString("pw", "sa", "hr", "db.local,5433"), "/data");
    EXPECT_EQ(pg.backend, q::Backend::PostgreSQL);
    EXPECT_EQ(pg.host, "db.local");
    EXPECT_EQ(pg.port, 5433);
    EXPECT_EQ(pg.database, "hr");
    EXPECT_EQ(pg.user, "sa");
    EXPECT_EQ(pg.password, "pw");
    // A colon before the port is read as well as the comma used above.
    EXPECT_EQ(q::targetFromSettings("db.local:6000", "", "", "", "/data").port, 6000);

    // Four empty settings still build a text that can be read, and it selects the embedded file
    // under the folder given as second argument.
    const q::ConnectionTarget embedded =
        q::targetFromConnectionString(q::buildConnectionString("", "", "", ""), "/data");
    EXPECT_EQ(embedded.backend, q::Backend::SQLite);
    EXPECT_EQ(embedded.file, "/data/quillon.db");
    // A host's own text in the older form still reads.
    const q::ConnectionTarget host = q::targetFromConnectionString(
        "Provider=SQLOLEDB.1;Password=p w;Persist Security Info=False;User ID=sa;Initial Catalog='hr';"
        "Data Source='db.local'",
        "/data");
    // The password is not quoted and holds a blank, so a value runs up to the next semicolon, not
    // to the next space. The single quotes around the database and the server are taken off.
    EXPECT_EQ(host.password, "p w");
    EXPECT_EQ(host.database, "hr");
    EXPECT_EQ(host.host, "db.local");
    // An empty text does not fall back to the embedded file, unlike a text built from four empty
    // settings. A text without any key and a port that is not a number are refused too, so a
    // typing mistake cannot silently open another database.
    EXPECT_THROW(q::targetFromConnectionString("", "/data"), q::DbError);
    EXPECT_THROW(q::targetFromConnectionString("garbage", "/data"), q::DbError);
    EXPECT_THROW(q::targetFromSettings("db.local,port", "", "", "", "/data"), q::DbError);
}

TEST(ConnectionString, AwkwardValuesSurviveTheRoundTrip)
{
    // The entries use the characters that the key=value; form needs for itself: the separator,
    // both kinds of quote and the equals sign. Others have blanks at an edge, which a trim would
    // eat, or are '' alone, which could be taken for an empty quoted value.
    const QStringList awkward = {"pa;ss",  "it's", "say \"hi\"", " lead",
                                 "trail ", "''",   "a=b",        "semi;'quote\";mix ",
                                 ";",      "",     "密码；中文", "x''y"};
    for (const QString& v : awkward) {
        // The same value serves as password and as user, and the fixed host and database are
        // checked as well, because a quote closed in the wrong place would spoil a neighbouring
        // field too.
        const QString cs = q::buildConnectionString(v, v, "hr", "db.local,5432");
        const q::ConnectionTarget t = q::targetFromConnectionString(cs, "/data");
        EXPECT_EQ(t.password, v) << cs.toStdString();
        EXPECT_EQ(t.user, v) << cs.toStdString();
        EXPECT_EQ(t.host, "db.local");
        EXPECT_EQ(t.database, "hr");
    }
}

TEST(Settings, TheReadmeBlockReadsBackAsTyped)
{
    // The block is written straight to the file, not through Settings::set, so the reader meets
    // text as a person types it. The folder has to be made first, since QFile::open does not
    // create folders.
    QFile f(q::Settings::filePath());
    QDir().mkpath(QFileInfo(f).absolutePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Svr holds an unquoted comma. Qt's own INI reader takes such a value for a list, so get has
    // to give back the one text, or the port would be lost.
    f.write("[DBConfig]\n"
            "Svr=db.example.local,5432\n"
            "UID=quillon\n"
            "PWD=secret\n"
            "DBname=quillon\n");
    // Closing writes out the buffered bytes before get reads the file.
    f.close();
    EXPECT_EQ(q::Settings::get("DBConfig", "Svr"), "db.example.local,5432");
    const q::ConnectionTarget t = q::targetFromSettings(
        q::Settings::get("DBConfig", "Svr"), q::Settings::get("DBConfig", "UID"),
        q::Settings::get("DBConfig", "PWD"), q::Settings::get("DBConfig", "DBname"), "/data");
    EXPECT_EQ(t.backend, q::Backend::PostgreSQL);
    EXPECT_EQ(t.host, "db.example.local");
    EXPECT_EQ(t.port, 5432);
    EXPECT_EQ(t.user, "quillon");
    EXPECT_EQ(t.password, "secret");
    EXPECT_EQ(t.database, "quillon");
    // The third argument comes back when the section has no such key.
    EXPECT_EQ(q::Settings::get("DBConfig", "Missing", "fallback"), "fallback");

    // Values the program writes come back exactly, whatever they hold.
    for (const QString& v : {QString("a,b"), QString(" x;y "), QString("it's \"q\""), QString("a, b,,c")}) {
        // Each pass overwrites the same key. The value "a, b,,c" has a blank after a comma and an
        // empty item, two things that splitting at commas and joining again easily loses.
        q::Settings::set("DBConfig", "PWD", v);
        EXPECT_EQ(q::Settings::get("DBConfig", "PWD"), v);
    }
}

TEST(Settings, AHandTypedValueWithCommasKeepsItsBlanks)
{
    struct Case
    {
        const char* line; // as typed after "Name="
        QString value;
    };
    // The last row stands in the file as tab\t, x\\y, because the C++ literal doubles each
    // backslash. The reader must turn the two escapes into a real tab and a single backslash.
    const Case cases[] = {
        {"示例公司, 上海分公司", QStringLiteral("示例公司, 上海分公司")},
        {"a ,  b,c", "a ,  b,c"},
        {"  lead, trail  ", "lead, trail"}, // the blanks around the whole value are not part of it
        {"\"quoted, text\"", "quoted, text"},
        {"tab\\t, x\\\\y", "tab\t, x\\y"},
    };
    for (const Case& c : cases) {
        QFile f(q::Settings::filePath());
        QDir().mkpath(QFileInfo(f).absolutePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Name also stands in an earlier section with another value, which catches a reader that
        // looks for the key without minding the section. Name_ENG catches one that compares only
        // the beginning of a key.
        f.write(QByteArray("[DBConfig]\nName=wrong section, x\n[CompanyName]\nName=") + c.line +
                "\nName_ENG=Example\n");
        f.close();
        EXPECT_EQ(q::Settings::get("CompanyName", "Name"), c.value) << c.line;
    }
}

TEST(Settings, FilesOthersCouldReadAreTightened)
{
    q::Settings::set("CompanyName", "Name", "示例");
    const QString path = q::Settings::filePath();
    // Group and others are given read access first, so that the tightening has something to take
    // away.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_TRUE(q::Settings::tightenFilePermissions());
    // In Qt's permission flags the mask 0x7077 keeps the digits for owner, group and others and
    // leaves out the one for the current user. 0x6000 is read and write for the owner and nothing
    // for the rest.
    EXPECT_EQ(QFile::permissions(path).toInt() & 0x7077, 0x6000);
    EXPECT_FALSE(q::Settings::tightenFilePermissions()); // said once
    const QFileInfo dir(q::Settings::dataDir());
    // A folder needs the owner's execute bit as well, or it could not be entered: 0x7000 instead
    // of 0x6000.
    EXPECT_EQ(dir.permissions().toInt() & 0x7077, 0x7000);
}

TEST(DatabaseFiles, ANewEmbeddedDatabaseAndItsJournalsAreTheOwners)
{
    QTemporaryDir dir;
    // QTemporaryDir makes a folder private to its owner. Opening it to group and others means that
    // the modes of the files alone must keep them out.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    // The backend is left as a new target has it, so the test relies on SQLite being the default.
    q::ConnectionTarget t;
    t.file = QDir(dir.path()).filePath("quillon.db");
    q::Db db("file_modes");
    db.open(t);
    db.exec("CREATE TABLE x (a INTEGER)");
    db.exec("INSERT INTO x VALUES (1)");
    // SQLite removes the -wal and -shm files when the last connection closes, so they are checked
    // after a write and while db is still open.
    for (const QString& f : {t.file, t.file + "-wal", t.file + "-shm"}) {
        ASSERT_TRUE(QFile::exists(f)) << f.toStdString();
        EXPECT_EQ(QFile::permissions(f).toInt() & 0x7077, 0x6000) << f.toStdString();
    }
}

TEST(Codes, CodeNameSplitAndNaturalOrder)
{
    // The code ends at the first blank, and later blanks belong to the name. A text without a
    // blank is all code.
    EXPECT_EQ(q::codeOf("0101 财务部 一科"), "0101");
    EXPECT_EQ(q::nameOf("0101 财务部 一科"), "财务部 一科");
    EXPECT_EQ(q::codeOf("0101"), "0101");
    // Numbers inside codes compare by value: as plain text "9" would come after "10".
    EXPECT_TRUE(q::codeLess("9", "10"));
    EXPECT_TRUE(q::codeLess("10", "11"));
    EXPECT_FALSE(q::codeLess("11", "9"));
}

TEST(Codes, StoredTextsSortByCodePointAndTheSecondOrderCountsCharactersFirst)
{
    const QString beyond = QString::fromUcs4(U"\U00020000"); // one character, two UTF-16 units
    const struct
    {
        QString a, b;
        // less is the order by code point alone, shorterLess the one that puts fewer characters
        // first. E2 against E10 is false in the first, where 2 is compared with 1, and true in the
        // second, where two characters come before three.
        bool less, shorterLess;
    } cases[] = {
        {"E2", "E10", false, true},
        {"E10", "E2", true, false},
        {"D1", "D1", false, false},
        {"A", "AB", true, true},
        {"\uFF21", beyond, true, true}, // U+FF21 comes before U+20000, not
                                        // after as in UTF-16
        {beyond, "\uFF21", false, false},
        {beyond, "AB", false, true}, // one character before two
        {"\uD7FF", beyond, true, true},
        {"E000000002", "E000000010", true, true}, // alike in their first eight units
    };
    for (const auto& c : cases) {
        EXPECT_EQ(q::storedTextLess(c.a, c.b), c.less) << c.a.toStdString() << " < " << c.b.toStdString();
        EXPECT_EQ(q::shorterStoredTextLess(c.a, c.b), c.shorterLess)
            << c.a.toStdString() << " < " << c.b.toStdString();
        // The heads order the texts alike, or are equal where the texts are alike that far.
        const q::StoredTextHead ha = q::storedTextHead(c.a), hb = q::storedTextHead(c.b);
        // left(8) counts UTF-16 units. E000000002 and E000000010 share E0000000, so their heads
        // must be equal and the whole texts have to decide. For the other rows the head alone must
        // already give the answer of less.
        if (c.a.left(8) == c.b.left(8) && std::max(c.a.size(), c.b.size()) > 8)
            EXPECT_EQ(ha, hb) << c.a.toStdString();
        else
            EXPECT_EQ(ha < hb, c.less) << c.a.toStdString() << " < " << c.b.toStdString();
    }
}

TEST(Codes, ATypedCodeIsTrimmedAndRefusedWithBlanksInvisiblesOrTooManyCharacters)
{
    const QString wide = QString::fromUcs4(U"\U00020000"); // one character, two UTF-16 units
    // 0xD800 is the first half of a surrogate pair, here without its second half. It must be
    // refused as it stands, not dropped or replaced.
    const QChar halfPair[] = {QChar(u'A'), QChar(0xD800)};
    const QString lone(halfPair, 2);
    // The expected refusals are made by the helpers, so the rows check which refusal is chosen and
    // not how it is worded.
    const QString empty = q::codeEmptyRefusal("编号"), blank = q::codeBlankRefusal("编号"),
                  invisible = q::codeInvisibleRefusal("编号"), tooLong = q::codeTooLongRefusal("编号", 5);
    const struct
    {
        QString typed;
        int maxLength;
        // code is filled in for a refused text too, trimmed and normalised, so a caller can show
        // it beside the refusal. The trim works before the count and at the ends only: a tab at an
        // edge goes, a tab inside is refused.
        QString code, refusal;
    } cases[] = {
        {" \tAB12\r\n ", 5, "AB12", {}},
        {"", 5, "", empty},
        {" \t ", 5, "", empty},
        {"A B", 5, "A B", blank},
        {"A\u00A0B", 5, "A B", blank}, // compared and shown in its NFKC form
        {"A\u3000B", 5, "A B", blank},
        {"A\tB", 5, "A\tB", invisible},
        {"A\nB", 5, "A\nB", invisible},
        {"A\u2028B", 5, "A\u2028B", invisible},
        {"A\u200B", 5, "A\u200B", invisible},
        {"A\u200DB", 5, "A\u200DB", invisible},
        {QStringLiteral("\uFEFFA"), 5, QStringLiteral("\uFEFFA"), invisible}, // fromUtf8 would drop it
        {"A\u00ADB", 5, "A\u00ADB", invisible},
        {lone, 5, lone, invisible},
        {"ABCDE", 5, "ABCDE", {}},
        {"ABCDEF", 5, "ABCDEF", tooLong},
        {wide.repeated(5), 5, wide.repeated(5), {}}, // characters are counted, as the server does
        {wide.repeated(6), 5, wide.repeated(6), tooLong},
        {QString(300, QLatin1Char('A')), 0, QString(300, QLatin1Char('A')), {}}, // 0: no bound
    };
    for (const auto& c : cases) {
        const q::TypedCode t = q::typedCode(c.typed, "编号", c.maxLength);
        EXPECT_EQ(t.code, c.code) << c.typed.toStdString();
        EXPECT_EQ(t.refusal, c.refusal) << c.typed.toStdString();
        // An empty refusal is what marks a code as accepted.
        EXPECT_EQ(t.ok(), c.refusal.isEmpty());
    }
    // An area's own words for a blank inside replace the common ones, for blanks only.
    EXPECT_EQ(q::typedCode("A B", "编号", 5, "不能有空格").refusal, "不能有空格");
    EXPECT_EQ(q::typedCode("A\tB", "编号", 5, "不能有空格").refusal, invisible);
}

// The refused points include unassigned ones such as 0x0378, private use such as 0xE000,
// noncharacters such as 0xFDD0 and tags such as 0xE0041. A check against a list of known invisible
// characters would miss some of them.
TEST(Codes, ATypedCodeHoldsOnlyAssignedVisibleCharacters)
{
    const QString invisible = q::codeInvisibleRefusal("编号");
    // Each between two letters, so that the trim cannot take it away.
    const struct
    {
        char32_t point;
        bool refused;
    } cases[] = {
        {0x2065, true},
        {0xFFF0, true},
        {0xFFF8, true},
        {0xE0000, true},
        {0xE0080, true},
        {0xE01F0, true},
        {0xE000, true},
        {0xF8FF, true},
        {0xF0000, true},
        {0x10FFFD, true},
        {0x0378, true},
        {0xFDD0, true},
        {0xFDEF, true},
        {0xFFFE, true},
        {0x1FFFE, true},
        {0x10FFFF, true},
        {0xE0001, true},
        {0xE0041, true},
        // Assigned and visible: a letter, a CJK ideograph beyond the first plane, a sign.
        {0x00E9, false},
        {0x20000, false},
        {0x4E00, false},
        {0x2116, false},
        {0x00B7, false},
    };
    for (const auto& c : cases) {
        // One code point becomes one or two UTF-16 units here, so 0x20000 also shows that a
        // surrogate pair is judged as one character and not by its halves.
        const QString typed = QStringLiteral("A") + QString::fromUcs4(&c.point, 1) + QStringLiteral("B");
        // The bound 0 switches off the length check, which leaves the kind of character as the
        // thing tested.
        const q::TypedCode t = q::typedCode(typed, "编号", 0);
        EXPECT_EQ(t.refusal, c.refused ? invisible : QString()) << std::hex << quint32(c.point);
    }
}

TEST(Numbers, ATypedTextGivesTheNumberItBeginsWith)
{
    // Blanks in front, one sign, digits and one point are read, up to the first character that
    // does not fit. So "1.2.3" gives 1.2, "1e3" gives 1 because exponents are not read, and a text
    // without a leading number gives 0.
    const std::pair<const char*, double> cases[] = {
        {"21.5天", 21.5}, {"  35岁", 35},  {"-5", -5},    {"+2.", 2}, {".5", 0.5}, {"-.25x", -0.25},
        {"1.2.3", 1.2},   {"7a", 7},       {"\t8", 8},    {"", 0},    {"是", 0},   {"-", 0},
        {".", 0},         {"a1", 0},       {"1e3", 1},    {"0", 0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(q::leadingNumber(QString::fromUtf8(text)), expected) << text;
}

TEST(CodePage, TheCharactersGbkLacksAreFoundAndTheOthersPass)
{
    // "€" has only Microsoft's single byte 0x80; 䶮 only GB18030's code.
    const std::pair<const char*, const char*> cases[] = {
        {"张三 工资 1234.50", ""}, {"ABC，。", ""}, {"欧元€", "€"}, {"刘䶮", "䶮"},
        {"王𠀀", "𠀀"},           {"李😀四", "😀"}, {"", ""},
    };
    // An empty result means that the whole text passes. Otherwise the character comes back
    // complete, even one like 𠀀 that takes two UTF-16 units.
    for (const auto& [text, first] : cases)
        EXPECT_EQ(q::firstOutsideGbk(QString::fromUtf8(text)), QString::fromUtf8(first)) << text;
}

TEST(Codes, DocumentNumbersSkipUsedSerials)
{
    const QStringList used{"GZ2026120004", "GZ2026120005"};
    // The 3 is the last serial known, so the search starts at 0004. That one and 0005 are taken,
    // which gives 0006. The predicate is asked about the complete number, prefix and month
    // included.
    EXPECT_EQ(q::nextDocumentNumber("GZ", "202612", 3, 4, [&](const QString& s) { return used.contains(s); }),
              "GZ2026120006");
    // Without a predicate the next serial is used directly, filled up with zeros to four digits.
    EXPECT_EQ(q::nextDocumentNumber("GZ", "202612", 0, 4), "GZ2026120001");
}

TEST(Dates, KeysAndStamps)
{
    const QDate d(2026, 3, 7);
    EXPECT_EQ(q::dayKey(d), "20260307");
    EXPECT_EQ(q::isoDate(d), "2026-03-07");
    // Written by hand for the years of four digits, as the locale writes every other.
    for (const QDate& other : {QDate(1000, 1, 1), QDate(9999, 12, 31), QDate(999, 1, 2), QDate(10000, 1, 2),
                               QDate(-44, 3, 15), QDate()}) {
        // 1000 and 9999 are the first and last year of the hand-written path. The others must
        // match what Qt writes, down to the text for an invalid date.
        EXPECT_EQ(q::isoDate(other), other.toString("yyyy-MM-dd")) << other.year();
        EXPECT_EQ(q::dayKey(other), other.toString("yyyyMMdd")) << other.year();
    }
    EXPECT_EQ(q::monthKey(d), "202603");
    EXPECT_EQ(q::updateStamp(QDateTime(d, QTime(9, 4, 5))), "2026/03/07 09:04:05");
    EXPECT_EQ(q::parseDate("2026/03/07"), d);
    EXPECT_EQ(q::parseDate("20260307"), d);
    // Read by form, not by length: short dates of eight characters are dates too, and so are
    // the short dates written with dots.
    for (const char* text : {"2026/3/7", "2026-3-7", "2026-03-07 08:30:00", "2026-03-07T08:30",
                             " 2026/03/07 ", "2026.3.7", "2026.03.07", "2026.3.7 08:30"})
        EXPECT_EQ(q::parseDate(text), d) << text;
    // A compact date needs eight digits, a year at the end is not guessed at, and a month without
    // a day is no date.
    for (const char* text : {"2026037", "2026-13-07", "07/03/2026", "", "2026.13.7", "7.3.2026", "2026.3"})
        EXPECT_FALSE(q::parseDate(text).isValid()) << text;
    EXPECT_EQ(q::Query::toDate(QString("2026/3/7")), d);
    EXPECT_EQ(q::zeroDate(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

// The time may have minutes only, seconds or milliseconds, after a blank or a T, and a bare date
// means midnight. A time without a date, or a day or time that does not exist, gives an invalid
// value instead of rolling over to a neighbouring one.
TEST(Dates, StoredDateTimeTextsAreReadInEveryFormTheyAreWritten)
{
    const QDate d(2026, 3, 1);
    const struct
    {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"2026-03-01 08:00", QDateTime(d, QTime(8, 0))}, // minutes only, as punches are kept
        {"2026-03-01 08:00:05", QDateTime(d, QTime(8, 0, 5))},
        {"2026/03/01 08:00:05", QDateTime(d, QTime(8, 0, 5))},
        {"2026-03-01T08:00:05", QDateTime(d, QTime(8, 0, 5))},
        {"2026-03-01 08:00:05.250", QDateTime(d, QTime(8, 0, 5, 250))},
        {" 2026-03-01 23:59 ", QDateTime(d, QTime(23, 59))},
        {"2026-03-01", QDateTime(d, QTime(0, 0))},
        {"2026-03-01 24:00", QDateTime()},
        {"2026-02-30 08:00:05", QDateTime()}, // the stored form's places, of no day
        {"2026-03-01 08:60:00", QDateTime()},
        {"08:00", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(q::Query::toDateTime(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(Dates, MomentsAreCountedForWholeSecondsOfOneFormOnly)
{
    // A moment is the Julian day number times 86400 plus the second of the day. 08:05:09 adds
    // 28800 + 300 + 9 = 29109.
    const qint64 day = QDate(2026, 3, 1).toJulianDay() * 86400;
    const struct
    {
        const char* text;
        qint64 expected;
    } cases[] = {
        {"2026-03-01 08:05:09", day + 8 * 3600 + 5 * 60 + 9},
        {"1970-01-01 00:00:00", qint64(2440588) * 86400},
        {"2026-03-01 08:05", -1},
        {"2026-03-01T08:05:09", -1},
        {"2026-03-01 08:05:09.5", -1},
        {"2026-02-30 08:00:00", -1},
        {"2026-03-01 24:00:00", -1},
        {"2026-03-01 08:0x:09", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(q::momentOfText(QString::fromUtf8(c.text)), c.expected) << c.text;
        // Both readers must accept the same texts. -1 marks a text that cannot be read, so a
        // result of 0 or more means a valid one.
        EXPECT_EQ(q::dateTimeOfText(QString::fromUtf8(c.text)).isValid(), c.expected >= 0) << c.text;
    }
    EXPECT_EQ(q::dateTimeOfText(u"2026-03-01 08:05:09"), QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9)));
}

// The three readers must agree on what is readable: -1, an empty text and an invalid time mean the
// same refusal. Hour and minute may have one digit, so "8:5" is 8 * 60 + 5 = 485, but seconds need
// two.
TEST(Dates, StoredTimesOfDayMeanTheSameWithOrWithoutSeconds)
{
    const struct
    {
        const char* text;
        int minute;        // minuteOfDay
        const char* clock; // clockText
        QTime time;        // timeOfDay
    } cases[] = {
        {"08:00", 480, "08:00", QTime(8, 0)},           // rosters, vouchers, older rows
        {"08:00:00", 480, "08:00", QTime(8, 0)},        // what the setting windows store
        {"17:35:59", 1055, "17:35", QTime(17, 35, 59)}, // seconds are cut, never rounded
        {"8:05", 485, "08:05", QTime(8, 5)},
        {" 23:59:00 ", 1439, "23:59", QTime(23, 59)},
        {"00:00", 0, "00:00", QTime(0, 0)},
        {"24:00", -1, "", QTime()},
        {"08:60", -1, "", QTime()},
        {"08:00:60", -1, "", QTime()},
        {"8:5", 485, "08:05", QTime(8, 5)}, // typed into the roster calendar's boxes
        {"08:000", -1, "", QTime()},
        {"08:00:0", -1, "", QTime()},
        {"08:", -1, "", QTime()},
        {"080:00", -1, "", QTime()},
        {"0800", -1, "", QTime()},
        {"08:00 ", 480, "08:00", QTime(8, 0)},
        {"20261102 08:00", -1, "", QTime()}, // a dated roster time is read by the roster's reader
        {"8:o0", -1, "", QTime()},
        {"", -1, "", QTime()},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // For 17:35:59 the minute is 17 * 60 + 35 = 1055 and the clock text 17:35, while timeOfDay
        // keeps the 59 seconds.
        EXPECT_EQ(q::minuteOfDay(text), c.minute) << c.text;
        EXPECT_EQ(q::clockText(text), QString::fromUtf8(c.clock)) << c.text;
        EXPECT_EQ(q::timeOfDay(text), c.time) << c.text;
    }
}

TEST(DatabaseFiles, OnlyAnEmbeddedFileThatIsNotThereIsMissing)
{
    QTemporaryDir dir;
    const QString there = QDir(dir.path()).filePath("there.db");
    // Opening for writing creates an empty file. That is enough, because the question is whether a
    // file is there, not whether it holds a database.
    QFile f(there);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const struct
    {
        q::Backend backend;
        QString file;
        bool missing;
    } cases[] = {
        {q::Backend::SQLite, there, false},
        {q::Backend::SQLite, QDir(dir.path()).filePath("gone.db"), true},
        {q::Backend::SQLite, dir.path(), true}, // a folder is no database file
        {q::Backend::PostgreSQL, QString(), false},
    };
    for (const auto& c : cases) {
        q::ConnectionTarget t;
        t.backend = c.backend;
        t.file = c.file;
        // The PostgreSQL row has no file name at all and still is not missing: the question
        // concerns the embedded backend only.
        EXPECT_EQ(t.fileMissing(), c.missing) << c.file.toStdString();
    }
}

TEST(Password, HashVerifiesOnlyTheSamePassword)
{
    // The encoded Argon2 form carries its own salt and parameters, so the check below needs only
    // this text and the password.
    const QString h = q::hashPassword("secret 1");
    EXPECT_TRUE(h.startsWith("$argon2id$"));
    EXPECT_TRUE(q::verifyPassword(h, "secret 1"));
    EXPECT_FALSE(q::verifyPassword(h, "secret 2"));
    EXPECT_FALSE(q::verifyPassword("secret 1", "secret 1")); // a plain text is never a hash
}

TEST(LoginContext, PostChoiceFieldsInOrder)
{
    // The ten fields are matched by position. The first and the last carry a blank, which shows
    // that trimmed() reaches both ends.
    const q::PostChoice c =
        q::PostChoice::fromFields({" 001", "张三", "01", "财务部", "P1", "会计", "K", "职能", "C", "管理 "});
    q::LoginContext ctx;
    ctx.setFrom(c.trimmed());
    EXPECT_EQ(ctx.OperatorNo, "001");
    EXPECT_EQ(ctx.OperatorPostCategoryName, "管理");
    EXPECT_EQ(ctx.OperatorPostCode, "P1");
    // A list that is too short leaves the remaining fields empty instead of reading past its end.
    EXPECT_EQ(q::PostChoice::fromFields({"1"}).姓名, "");
}

// Every piece is worked exactly once, also past failing pieces, and the failure thrown is the
// one of the lowest failing piece, whichever thread met it first.
TEST(Parallel, EveryPieceOnceAndTheFirstFailure)
{
    // With four threads piece 500 may fail before piece 100 has been reached, yet 100 must still
    // be the failure thrown.
    for (const size_t threads : {size_t(1), size_t(4)}) {
        // The counters are atomic because threads raise them at the same time, and a lost count
        // could hide a piece worked twice. The vectors get their size at once, since atomics
        // cannot be moved when a vector grows.
        std::vector<std::atomic<int>> worked(1000);
        std::vector<std::atomic<int>> byThread(threads);
        try {
            q::runEach(threads, worked.size(), [&](size_t thread, size_t i) {
                // Both counts go up before the throw, so the failing pieces are counted as worked
                // too.
                ++byThread[thread];
                ++worked[i];
                if (i == 500)
                    throw std::runtime_error("500");
                if (i == 100)
                    throw std::runtime_error("100");
            });
            ADD_FAILURE() << "no failure thrown";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "100");
        }
        for (size_t i = 0; i < worked.size(); ++i)
            ASSERT_EQ(worked[i].load(), 1) << i;
        EXPECT_GE(byThread[0].load(), 1); // the calling thread works too
    }
    // Even no work gets one thread, and a large amount gets no more than four, however many cores
    // there are.
    EXPECT_GE(q::threadsFor(0, 64), 1u);
    EXPECT_LE(q::threadsFor(100000, 64), 4u);
}

#if defined(__linux__)
// Pinned to one core, a job starts no helper; given two, one helper at most.
TEST(Parallel, ThreadsFollowTheCoresTheProcessMayUse)
{
    // The affinity stays with the thread after the test, so the old mask is kept to be put back.
    // Otherwise later tests would run on the reduced set.
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
    std::vector<int> cpus;
    // The cores are picked from those already allowed, because core 0 need not be among them, for
    // instance in a container. With only one allowed, the loop below ends after its first pass.
    for (int c = 0; c < CPU_SETSIZE && cpus.size() < 2; ++c)
        if (CPU_ISSET(c, &saved))
            cpus.push_back(c);
    for (size_t n = 1; n <= cpus.size(); ++n) {
        cpu_set_t set;
        // A cpu_set_t starts with undefined bits, which would otherwise add cores by chance.
        CPU_ZERO(&set);
        for (size_t i = 0; i < n; ++i)
            CPU_SET(cpus[i], &set);
        ASSERT_EQ(sched_setaffinity(0, sizeof(set), &set), 0);
        // The mask changes between the passes, so usableCores has to ask the system again on each
        // call. A remembered value would fail the second pass.
        EXPECT_EQ(q::usableCores(), n);
        EXPECT_EQ(q::threadsFor(100000, 64), n);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof(saved), &saved), 0);
}
#endif
