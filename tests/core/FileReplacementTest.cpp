/*
 * Exercises an atomic file writer against a real temporary folder, both through the one-call
 * q::replaceFile and through the q::FileReplacement object behind the stepwise cases. Content goes
 * to a temporary beside the target, and commit() then puts it in place. The small helpers read
 * back what a test needs to judge the outcome: the bytes, the permission bits and the folder's
 * listing. The listing matters as much as the content, because a leftover temporary shows up there
 * as an extra entry.
 */
#include "core/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// A file that cannot be opened reads as empty, just like an empty one, so callers compare with
// text that is not empty.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only this helper, not the calling test. The bytes are flushed when `f` is
// destroyed, so they can be read as soon as put() returns.
void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives 0 when stat() fails. The mask keeps only the nine permission bits, so results compare
// directly with octal literals such as 0640.
mode_t modeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// Hidden entries are listed too, since a temporary whose name starts with a dot would otherwise go
// unnoticed. Sorting by name gives the comparisons a fixed order.
QStringList entriesOf(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The umask of this test while `body` runs; the writer itself never sets it.
void withUmask(mode_t mask, const std::function<void()>& body)
{
    // umask() can only be read by setting it, and it holds for the whole process, so the earlier
    // value is put back once `body` is done.
    const mode_t before = ::umask(mask);
    body();
    ::umask(before);
}

} // namespace

// A new file gets 0666 less the umask: 0666 under 022 gives 0644, and under 077 gives 0600. A
// replaced file keeps its exact bits, so 0666 stays 0666 even under 077, which a temporary simply
// created and renamed would not manage.
TEST(FileReplacement, ANewFileGetsTheUsualModeAndAReplacedOneKeepsItsOwn)
{
    struct Case
    {
        const char* name;
        mode_t umask;
        int oldMode; // -1: no file there before
        mode_t expected;
    };
    const Case cases[] = {
        {"new under 022", 022, -1, 0644},
        {"new under 077", 077, -1, 0600},
        {"new under 002", 002, -1, 0664},
        {"replaced 0640 under 022", 022, 0640, 0640},
        {"replaced 0666 under 077", 077, 0666, 0666},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("book.xlsx"));
        // The mode is set by chmod() after the file is made, because the mode given at creation
        // would be cut by the umask in force.
        if (c.oldMode >= 0) {
            put(target, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode_t(c.oldMode)), 0);
        }
        withUmask(c.umask, [&] { EXPECT_EQ(q::replaceFile(target, "new content"), 0); });
        EXPECT_EQ(contentOf(target), "new content");
        EXPECT_EQ(modeOf(target), c.expected);
        EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("book.xlsx")});
    }
}

// OwnerOnly forces 0600 even over a file that had 0644, while NewOwnerOnly decides only for a file
// that was not there and otherwise keeps the old bits.
TEST(FileReplacement, APayFileIsItsOwnersAloneNewOrReplacingOneOthersCouldRead)
{
    struct Case
    {
        const char* name;
        q::FileMode mode;
        int oldMode; // -1: no file there before
        mode_t expected;
    };
    const Case cases[] = {
        {"owner only, new", q::FileMode::OwnerOnly, -1, 0600},
        {"owner only, replacing 0644", q::FileMode::OwnerOnly, 0644, 0600},
        {"new owner only, new", q::FileMode::NewOwnerOnly, -1, 0600},
        {"new owner only, replacing 0640", q::FileMode::NewOwnerOnly, 0640, 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("pay.pdf"));
        if (c.oldMode >= 0) {
            put(target, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode_t(c.oldMode)), 0);
        }
        // Under 022 an ordinary new file would be 0644, so a result of 0600 can come only from the
        // mode passed in.
        withUmask(022, [&] { EXPECT_EQ(q::replaceFile(target, "new content", c.mode), 0); });
        EXPECT_EQ(contentOf(target), "new content");
        EXPECT_EQ(modeOf(target), c.expected);
        EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("pay.pdf")});
    }
}

TEST(FileReplacement, ANameTooLongIsToldByItsCauseAndANameThatFitsIsWrittenThoughTheMarksWouldNot)
{
    QTemporaryDir dir;
    // 85 three-byte characters: 255 bytes, the longest name the file system takes.
    const QString fits = dir.filePath(QString(81, QChar(0x5DE5)) + QStringLiteral(".pdf"));
    // 81 characters of three bytes plus the four of ".pdf" make 247, leaving just eight bytes for
    // anything added to the name.
    ASSERT_EQ(QFile::encodeName(QFileInfo(fits).fileName()).size(), 247);
    const QString longest = dir.filePath(QString(83, QChar(0x5DE5)) + QStringLiteral(".pdf") + QStringLiteral("xx"));
    // 83 times 3 is 249, and six ASCII characters bring it to 255. A temporary named after the
    // target plus a suffix would be too long here, so the writer must name it otherwise.
    ASSERT_EQ(QFile::encodeName(QFileInfo(longest).fileName()).size(), 255);
    EXPECT_EQ(q::replaceFile(fits, "a"), 0);
    EXPECT_EQ(q::replaceFile(longest, "b"), 0);
    EXPECT_EQ(contentOf(longest), "b");

    // 86 times 3 is 258 bytes, over the limit for the target itself. That has to surface at
    // open(), before any content is written.
    q::FileReplacement tooLong(dir.filePath(QString(86, QChar(0x5DE5))));
    EXPECT_FALSE(tooLong.open());
    EXPECT_EQ(tooLong.failure(), q::FileReplacement::Failure::Create);
    EXPECT_EQ(tooLong.error(), ENAMETOOLONG);
    EXPECT_EQ(entriesOf(dir.path()).size(), 2);
}

TEST(FileReplacement, ALibraryWritesTheTemporaryByNameAndTheCommitPlacesIt)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("report.xlsx"));
    put(target, "old");
    q::FileReplacement f(target);
    ASSERT_TRUE(f.open());
    // The temporary must share the target's folder, since a rename is atomic only within one file
    // system.
    EXPECT_EQ(QFileInfo(f.path()).absolutePath(), QFileInfo(target).absolutePath());
    // A library that removes the file and makes it anew under the same name.
    ASSERT_TRUE(QFile::remove(f.path()));
    put(f.path(), "from the library");
    // Until commit() the target still holds its old content, however often the temporary is
    // rewritten.
    EXPECT_EQ(contentOf(target), "old");
    // The file first opened is gone by now, so commit() has to go by the name: a descriptor kept
    // from open() would refer to the removed file.
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(contentOf(target), "from the library");
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("report.xlsx")});
}

TEST(FileReplacement, AFailureLeavesTheOldFileAsItWasAndNoTemporaryBehind)
{
    struct Case
    {
        const char* name;
        q::FileReplacement::Failure failure;
        // Writes through `f` and fails somewhere; returns whether it got as far as commit().
        std::function<bool(q::FileReplacement& f, const QString& dir)> run;
    };
    const Case cases[] = {
        {"the content does not fit (a full disk)", q::FileReplacement::Failure::Write,
         [](q::FileReplacement& f, const QString&) {
             // The file size limit stands for a full disk: the write stops short.
             std::signal(SIGXFSZ, SIG_IGN);
             // Only the soft limit is lowered, so it can be raised again afterwards. SIGXFSZ is
             // ignored meanwhile because its default action ends the process; ignored, the write
             // fails with an error instead.
             rlimit before{};
             ::getrlimit(RLIMIT_FSIZE, &before);
             rlimit small = before;
             small.rlim_cur = 4;
             ::setrlimit(RLIMIT_FSIZE, &small);
             const bool written = f.open() && f.write(QByteArray("more than four bytes"));
             ::setrlimit(RLIMIT_FSIZE, &before);
             std::signal(SIGXFSZ, SIG_DFL);
             // commit() is tried after the failed write and must refuse as well. Had the write
             // succeeded, this would also return false, but failure() would then not be Write and
             // the check in the loop would catch it.
             return !written && f.commit();
         }},
        {"the library gave up before the commit", q::FileReplacement::Failure::None,
         [](q::FileReplacement& f, const QString&) {
             EXPECT_TRUE(f.open());
             put(f.path(), "half a workbook");
             return false;
         }},
        {"the temporary vanished before the commit", q::FileReplacement::Failure::Write,
         [](q::FileReplacement& f, const QString&) {
             EXPECT_TRUE(f.open() && f.write(QByteArray("new")));
             QFile::remove(f.path());
             return f.commit();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("pay.txt"));
        put(target, "the old content");
        {
            // The inner block ends the life of `f` before the folder is examined, so cleanup by
            // the destructor counts. The case that never calls commit() depends on it.
            q::FileReplacement f(target);
            EXPECT_FALSE(c.run(f, dir.path()));
            EXPECT_EQ(f.failure(), c.failure);
            if (c.failure != q::FileReplacement::Failure::None) {
                EXPECT_NE(f.error(), 0);
            }
        }
        EXPECT_EQ(contentOf(target), "the old content");
        EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("pay.txt")});
    }
}

TEST(FileReplacement, AFolderThatIsNotThereOrAPlaceTheFileCannotTakeLeavesWhatIsThere)
{
    QTemporaryDir missing;
    q::FileReplacement nowhere(missing.filePath(QStringLiteral("gone/pay.txt")));
    EXPECT_FALSE(nowhere.open());
    EXPECT_EQ(nowhere.failure(), q::FileReplacement::Failure::Create);
    // The missing folder "gone" must not be created on the way.
    EXPECT_TRUE(entriesOf(missing.path()).isEmpty());

    // A folder of the target's name: the rename fails after the content reached the disk.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("taken"));
    // The subfolder keeps "taken" from being empty, and a file cannot be renamed over a folder.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("taken/inside")));
    EXPECT_NE(q::replaceFile(target, "new"), 0);
    q::FileReplacement f(target);
    ASSERT_TRUE(f.open() && f.write(QByteArray("new")));
    EXPECT_FALSE(f.commit());
    EXPECT_EQ(f.failure(), q::FileReplacement::Failure::Place);
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/inside")).isDir());
    // `f` is still alive here, so the failed commit() itself has already removed the temporary.
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("taken")});

    // Where nothing was when the writing began, a file made meanwhile by someone else stays.
    const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
    // Nothing bears this name when open() runs, so commit() may only create the file, never
    // replace one. The file put there in between makes it fail with Place.
    q::FileReplacement late(fresh);
    ASSERT_TRUE(late.open() && late.write(QByteArray("mine")));
    put(fresh, "theirs");
    EXPECT_FALSE(late.commit());
    EXPECT_EQ(late.failure(), q::FileReplacement::Failure::Place);
    EXPECT_EQ(contentOf(fresh), "theirs");
    EXPECT_EQ(entriesOf(dir.path()), (QStringList{QStringLiteral("fresh.txt"), QStringLiteral("taken")}));
}
