/*
 * Checks the services beneath the shell's windows: moving byte fields to and from files, hex
 * digits, the server's date, the post transfer log, the extra database connections and the writers
 * handed over at start. The file tests each work in a temporary folder, while the database tests
 * run on DbTest under the name ShellServices. Reported failures are checked both by the return
 * value and by the entries in q::Messages, which outlive a single call. The umask and the file
 * size limit belong to the whole process, so the tests that change them put them back.
 */
#include "ShellFixture.h"

#include "app/Startup.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "core/Settings.h"
#include "personnel/settings/EmployeeCategories.h"
#include "shell/Connection.h"
#include "shell/FieldFiles.h"
#include "shell/Hex.h"
#include "shell/PostTransferLog.h"
#include "workflow/postmoves/PostMoveRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using qt_test::DbTest;
using qt_test::messageTexts;

namespace {

// The i / 2048 term shifts each block of 2048 bytes by one more, so a block that is lost, repeated
// or swapped changes the result. Byte 0 is 0 and byte 2048 is (14336 + 1) % 251 = 30. The leading
// zero also exposes code that handles the value as a C string.
QByteArray pattern(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>((i * 7 + i / 2048) % 251);
    return b;
}

// GoogleTest builds a new fixture for each test, so each has its own folder, removed with its
// contents when dir is destroyed. The message log outlives the fixture and must be cleared first,
// or the tests that expect exactly one entry would count older ones.
class FieldFiles : public ::testing::Test
{
protected:
    void SetUp() override { q::Messages::clearLog(); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // ASSERT_TRUE needs a void function and leaves only this helper, so the calling test carries
    // on after a failed open. The bytes are flushed when f closes at the end of the scope.
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, so comparing the result with a non-empty
    // pattern also fails when the file is missing.
    QByteArray readFile(const QString& name)
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(FieldFiles, AFileReplacesTheFieldWhateverItsLengthAgainstTheBlocks)
{
    // The lengths lie on both sides of a 2048 byte block: one short of it, exact, one over, two
    // whole blocks, and 5000 = 2 * 2048 + 904 with a partial last block.
    for (int n : {1, 2047, 2048, 2049, 4096, 5000}) {
        writeFile("in.bin", pattern(n));
        QByteArray field = "previous value";
        EXPECT_TRUE(q::shell::WriteFileToField(field, path("in.bin")));
        EXPECT_EQ(field, pattern(n)) << n;
    }
    // An empty file counts as success but does not clear the field, and no message is logged.
    writeFile("empty.bin", {});
    QByteArray field = "kept";
    EXPECT_TRUE(q::shell::WriteFileToField(field, path("empty.bin")));
    EXPECT_EQ(field, "kept");
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(FieldFiles, AMissingFileIsReportedAndLeavesTheField)
{
    QByteArray field = "kept";
    EXPECT_FALSE(q::shell::WriteFileToField(field, path("none.bin")));
    EXPECT_EQ(field, "kept");
    // ASSERT stops the test here if the log is empty, before log()[0] is read.
    ASSERT_EQ(q::Messages::log().size(), 1u);
    EXPECT_EQ(q::Messages::log()[0].title, "写图像数据出错!");
    EXPECT_EQ(q::Messages::log()[0].icon, q::MsgIcon::Information);
}

TEST_F(FieldFiles, AFieldIsWrittenExactlyAndSmallValuesCountAsEmpty)
{
    // Values below 8 bytes are refused silently: the result is false, but no file is created and
    // no message logged. The loop below starts at 8, the smallest length that is written.
    EXPECT_FALSE(q::shell::WriteFieldToFile(QByteArray(), path("null.bin")));
    EXPECT_FALSE(q::shell::WriteFieldToFile(pattern(7), path("seven.bin")));
    EXPECT_FALSE(QFile::exists(path("null.bin")));
    EXPECT_FALSE(QFile::exists(path("seven.bin")));
    EXPECT_TRUE(messageTexts().isEmpty());

    for (int n : {8, 2048, 2049, 6000}) {
        writeFile("out.bin", pattern(9000)); // a longer file is cut to the value
        EXPECT_TRUE(q::shell::WriteFieldToFile(pattern(n), path("out.bin")));
        EXPECT_EQ(readFile("out.bin"), pattern(n)) << n;
    }

    // A missing folder is a real failure and is reported, unlike the small values above. The
    // single entry also shows that the successful writes logged nothing.
    EXPECT_FALSE(q::shell::WriteFieldToFile(pattern(100), path("no/such/dir/out.bin")));
    ASSERT_EQ(q::Messages::log().size(), 1u);
    EXPECT_EQ(q::Messages::log()[0].title, "下载文件出错!");
    EXPECT_EQ(q::Messages::log()[0].icon, q::MsgIcon::Critical);
}

// The process may write files of at most `bytes` while it lives: a disk that fills up.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with an error instead, so this must come before the limit is lowered.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = saved_;
        // Only the soft limit changes. The hard limit stays, so the destructor can raise the soft
        // one again without special rights.
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(FieldFiles, AFailedWriteLeavesTheOldFileWholeAndNoDebris)
{
    writeFile("photo.jpg", pattern(3000));
    {
        // The 20000 bytes cannot fit under 4096, so the write fails partway. The inner block lifts
        // the limit before the results are examined.
        const FileSizeLimit full(4096);
        EXPECT_FALSE(q::shell::WriteFieldToFile(pattern(20000), path("photo.jpg")));
    }
    EXPECT_EQ(readFile("photo.jpg"), pattern(3000));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be
    // noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"photo.jpg"});
    ASSERT_EQ(q::Messages::log().size(), 1u);
    EXPECT_EQ(q::Messages::log()[0].title, "下载文件出错!");
}

TEST_F(FieldFiles, ALinkIsFollowedToItsFileAndStaysALink)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    writeFile("real/a.bin", pattern(50));
    ASSERT_TRUE(QFile::link(path("real/a.bin"), path("a.lnk")));
    ASSERT_TRUE(QFile::link(path("real/new.bin"), path("new.lnk"))); // points to no file yet

    EXPECT_TRUE(q::shell::WriteFieldToFile(pattern(5000), path("a.lnk")));
    EXPECT_TRUE(q::shell::WriteFieldToFile(pattern(9), path("new.lnk")));
    // Reading through the target alone would not show whether the link had been replaced by a
    // plain file, so the links themselves are checked as well.
    EXPECT_TRUE(QFileInfo(path("a.lnk")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("new.lnk")).isSymLink());
    EXPECT_EQ(readFile("real/a.bin"), pattern(5000));
    EXPECT_EQ(readFile("real/new.bin"), pattern(9));
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(FieldFiles, NewFilesGetTheUsualModeAndOldOnesKeepTheirs)
{
    // A new file gets 0666 without the mask bits: 0666 & ~027 = 0640. The existing file is set to
    // 0600, which the mask alone would not give, so keeping its mode can be told from making a new
    // one.
    const mode_t mask = ::umask(027);
    EXPECT_TRUE(q::shell::WriteFieldToFile(pattern(100), path("new.bin")));
    writeFile("own.bin", pattern(10));
    QFile::setPermissions(path("own.bin"), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_TRUE(q::shell::WriteFieldToFile(pattern(100), path("own.bin")));
    ::umask(mask);
    auto mode = [this](const char* name) {
        struct stat st
        {
        };
        ::stat(QFile::encodeName(path(name)).constData(), &st);
        // The mask drops the file type bits and leaves the permissions.
        return st.st_mode & 0777;
    };
    EXPECT_EQ(mode("new.bin"), 0640u);
    EXPECT_EQ(mode("own.bin"), 0600u);
}

TEST_F(FieldFiles, AnotherUsersLinkInASharedFolderIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    ASSERT_TRUE(QDir(dir.path()).mkdir("shared"));
    // Mode 01777 is a folder where everyone may write, with the sticky bit, as /tmp usually is.
    // The refusal depends on this together with the link's foreign owner.
    ASSERT_EQ(::chmod(QFile::encodeName(path("shared")).constData(), 01777), 0);
    writeFile("mine.txt", "my own file's text");
    ASSERT_TRUE(QFile::link(path("mine.txt"), path("shared/trap.bin")));
    // lchown changes the owner of the link itself; chown would follow it and change mine.txt.
    ASSERT_EQ(::lchown(QFile::encodeName(path("shared/trap.bin")).constData(), 54321, 54321), 0);

    EXPECT_FALSE(q::shell::WriteFieldToFile(pattern(100), path("shared/trap.bin")));
    EXPECT_EQ(readFile("mine.txt"), "my own file's text");
    EXPECT_EQ(messageTexts(), QStringList{"文件是其他用户建立的链接，不能写入：" + path("shared/trap.bin")});

    // The same link in a folder of the user's own is his to follow.
    ASSERT_EQ(::chmod(QFile::encodeName(path("shared")).constData(), 0755), 0);
    EXPECT_TRUE(q::shell::WriteFieldToFile(pattern(100), path("shared/trap.bin")));
    EXPECT_EQ(readFile("mine.txt"), pattern(100));
}

TEST(Hex, BytesAndNibbles)
{
    // ByteToHex pads to two upper-case digits: 171 = 10 * 16 + 11 gives "AB". NibbleToHex returns
    // an empty string outside 0 to 15.
    const std::pair<int, const char*> bytes[] = {{0, "00"}, {10, "0A"}, {171, "AB"}, {255, "FF"}};
    for (const auto& [v, text] : bytes)
        EXPECT_EQ(q::shell::ByteToHex(static_cast<unsigned char>(v)), QString::fromLatin1(text));
    EXPECT_EQ(q::shell::NibbleToHex(9), "9");
    EXPECT_EQ(q::shell::NibbleToHex(15), "F");
    EXPECT_EQ(q::shell::NibbleToHex(16), "");
    EXPECT_EQ(q::shell::NibbleToHex(-1), "");
}

using ShellServices = DbTest;

TEST_F(ShellServices, ServerDateIsTheServersClockOrTheZeroDateAfterAReport)
{
    // Five seconds of slack on either side absorb rounding and small differences between the
    // clocks.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
    const QDateTime t = q::shell::GetServerDate();
    EXPECT_GE(t, before);
    EXPECT_LE(t, QDateTime::currentDateTime().addSecs(5));
    EXPECT_TRUE(messageTexts().isEmpty());

    // With the connection closed the call does not throw: it logs one message and returns the zero
    // date, which callers must tell from a real one.
    q::shell::SharedConnection().close();
    EXPECT_EQ(q::shell::GetServerDate(), q::zeroDate());
    ASSERT_EQ(q::Messages::log().size(), 1u);
    EXPECT_EQ(q::Messages::log()[0].title, "quillon");
    EXPECT_TRUE(q::Messages::log()[0].text.startsWith("-1 "));
}

TEST_F(ShellServices, PostChangesAreLoggedWithNullForAMissingPost)
{
    q::login().OperatorNo = "E0";
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    // The three calls give the same day as a QDate, with dashes and with dots, and all must be
    // stored as 2026-03-02. An empty post is stored as NULL, shown by nullptr in the rows below.
    EXPECT_TRUE(q::shell::InsertPostTransferLog("E1", "离岗", "P1", "", QDate(2026, 3, 2)));
    EXPECT_TRUE(q::shell::InsertPostTransferLog("E1", "入岗", "", "P2", QStringLiteral("2026-03-02")));
    EXPECT_TRUE(q::shell::InsertPostTransferLog("E1", "调岗", "P2", "P3", QStringLiteral("2026.03.02")));
    EXPECT_TRUE(messageTexts().isEmpty());

    q::Query r(
        db(), "SELECT 工号, 类别, 原岗位, 新岗位, 日期, UpdateDate, CzyDH FROM 员工岗位调动信息 ORDER BY ID");
    const struct
    {
        const char* kind;
        const char* from;
        const char* to;
    } rows[] = {{"离岗", "P1", nullptr}, {"入岗", nullptr, "P2"}, {"调岗", "P2", "P3"}};
    for (const auto& row : rows) {
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.str(1), QString::fromUtf8(row.kind));
        EXPECT_EQ(r.isNull(2), row.from == nullptr);
        EXPECT_EQ(r.isNull(3), row.to == nullptr);
        if (row.from) {
            EXPECT_EQ(r.str(2), QString::fromUtf8(row.from));
        }
        if (row.to) {
            EXPECT_EQ(r.str(3), QString::fromUtf8(row.to));
        }
        EXPECT_EQ(r.date(4), QDate(2026, 3, 2));
        EXPECT_GE(r.dateTime(5), before);
        EXPECT_EQ(r.str(6), "E0");
    }
    EXPECT_FALSE(r.next());

    // 30 February does not exist, so the entry is reported and no row is added; the count stays at
    // 3.
    EXPECT_FALSE(q::shell::InsertPostTransferLog("E1", "入岗", "", "P2", QStringLiteral("2026-02-30")));
    ASSERT_EQ(q::Messages::log().size(), 1u);
    EXPECT_TRUE(q::Messages::log()[0].text.contains('|'));
    EXPECT_EQ(q::Messages::log()[0].icon, q::MsgIcon::None);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 员工岗位调动信息").toInt(), 3);
}

TEST_F(ShellServices, PostChangeLogDatesAreReadByTheirForm)
{
    const struct
    {
        const char* text;
        QDate date;
    } cases[] = {
        {"2024/3/5", QDate(2024, 3, 5)},
        {"2024-3-5", QDate(2024, 3, 5)},
        {"2024.03.05", QDate(2024, 3, 5)},
        {"20240305", QDate(2024, 3, 5)},
        {"2024-12-25", QDate(2024, 12, 25)},
        {"2024/13/1", QDate()},
        {"2024-02-30", QDate()},
        {"3/5/2024", QDate()},
        {"2024-3-5x", QDate()},
    };
    // The year must come first, and month and day may lack leading zeros when separated. An
    // impossible date, a year at the end or trailing text gives an invalid QDate.
    for (const auto& c : cases)
        EXPECT_EQ(q::shell::readLogDate(QString::fromUtf8(c.text)), c.date) << c.text;
    EXPECT_TRUE(q::shell::InsertPostTransferLog("E1", "入岗", "", "P2", QStringLiteral("2024/3/5")));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 员工岗位调动信息").toInt(), 1);
}

TEST_F(ShellServices, TheExternalAttendanceServerHasItsOwnConnection)
{
    EXPECT_TRUE(
        q::shell::OpenServerConnection(QString(), QString(), QStringLiteral("external-attendance.db"), QString()));
    EXPECT_TRUE(q::shell::AttendanceServerConnection().isOpen());
    // The shared connection still reaches the main database.
    EXPECT_TRUE(db().tableExists("员工档案"));
    // The connection stays open after the test unless closed here, and it must let go of the file
    // before that is removed.
    q::shell::AttendanceServerConnection().close();
    QFile::remove(q::Settings::dataFile("external-attendance.db"));
}

TEST_F(ShellServices, ReopeningAClosedSharedConnectionFails)
{
    q::shell::ReopenSharedConnection();
    EXPECT_TRUE(db().tableExists("员工档案"));
    // Reopening works only from an open connection: the first call succeeds, and after this close
    // the same call throws DbError.
    db().close();
    EXPECT_THROW(q::shell::ReopenSharedConnection(), q::DbError);
}

TEST_F(ShellServices, AMissingAttendanceFileIsReportedAndTheFirstStaysOpen)
{
    const QString mdf = q::Settings::dataFile("Attendance.mdf");
    const QString ldf = q::Settings::dataFile("Attendance.Ldf");
    // A file left by an earlier run would make the first call succeed.
    QFile::remove(ldf);
    QFile f(mdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)); // an empty file is an empty database
    f.close();
    EXPECT_FALSE(q::shell::OpenAttendanceFiles());
    EXPECT_EQ(messageTexts(), QStringList{"无法连接数据库，请核对数据库文件是否正常"});
    EXPECT_TRUE(q::shell::AttendanceMdfConnection().isOpen());
    EXPECT_FALSE(q::shell::AttendanceLdfConnection().isOpen());

    // The first call left the Mdf connection open, so the second must also cope with one that is
    // already open.
    QFile::copy(mdf, ldf);
    EXPECT_TRUE(q::shell::OpenAttendanceFiles());
    EXPECT_TRUE(q::shell::AttendanceLdfConnection().isOpen());
    q::shell::AttendanceMdfConnection().close();
    q::shell::AttendanceLdfConnection().close();
    QFile::remove(mdf);
    QFile::remove(ldf);
}

// The areas built before payroll write the pay memberships through the writers the program hands
// them at start: without them a post move would fail, and a category change would leave the
// memberships' copy behind.
TEST(ConnectAreas, GivesThePostMovesAndTheCategoriesPayrollsMembershipWriters)
{
    // Other tests in the same process may have connected the writers already; clearing them proves
    // that connectAreas sets them.
    q::workflow::setPayMembershipWriters({});
    q::personnel::setMembershipCategoryWriters({});
    q::connectAreas();
    EXPECT_TRUE(q::workflow::payMembershipWriters().carry && q::workflow::payMembershipWriters().end);
    EXPECT_TRUE(q::personnel::membershipCategoryWriters().rename &&
                q::personnel::membershipCategoryWriters().carry);
}
