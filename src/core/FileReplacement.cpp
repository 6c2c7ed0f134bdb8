#include "core/FileReplacement.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace q {

namespace {

QByteArray nativeName(const QString& path)
{
    return QFile::encodeName(path);
}

// A name beside the target that shows whose temporary it is: ".~book-k3Zq8a.xlsx".
QString temporaryName(const QFileInfo& target)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString random;
    for (int i = 0; i < 6; ++i)
        random += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    const QString suffix = target.suffix();
    const QString name = QStringLiteral(".~") + target.completeBaseName() + QLatin1Char('-') + random +
                         (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    // A name the file system takes may be too long with the marks added: then the marks alone.
    if (QFile::encodeName(name).size() > NAME_MAX)
        return target.absolutePath() + QStringLiteral("/.~") + random;
    return target.absolutePath() + QLatin1Char('/') + name;
}

int closeRetried(int fd)
{
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

// Renames `from` to `to`. Where no file was there when the writing began, one that appeared
// since (another user's, another window's) is not replaced unseen: the rename fails with EEXIST.
int place(const QByteArray& from, const QByteArray& to, bool replacing)
{
    if (replacing)
        return std::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that rename: a new link fails just as well on a name that is taken.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    return errno == EPERM ? (std::rename(from.constData(), to.constData()) == 0 ? 0 : errno) : errno;
}

} // namespace

FileReplacement::FileReplacement(const QString& target, FileMode mode) : target_(target), access_(mode) {}

FileReplacement::~FileReplacement()
{
    discard();
}

bool FileReplacement::fail(Failure f, int error)
{
    failure_ = f;
    error_ = error;
    discard();
    return false;
}

void FileReplacement::discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty())
        ::unlink(nativeName(temp_).constData());
    temp_.clear();
}

bool FileReplacement::open()
{
    discard();
    failure_ = Failure::None;
    error_ = 0;
    const QFileInfo target(target_);
    if (QFile::encodeName(target.fileName()).size() > NAME_MAX)
        return fail(Failure::Create, ENAMETOOLONG);
    // A file replaced keeps its mode, and its content is no more readable while the new one is
    // written; a new file is created with the mode new files get, the umask applied by the system.
    struct stat old
    {
    };
    replacing_ = ::stat(nativeName(target_).constData(), &old) == 0;
    const bool ownerOnly = access_ == FileMode::OwnerOnly || (access_ == FileMode::NewOwnerOnly && !replacing_);
    const mode_t createMode = replacing_ || ownerOnly ? S_IRUSR | S_IWUSR : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = temporaryName(target);
        const int fd = ::open(nativeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return fail(Failure::Create, errno);
        fd_ = fd;
        temp_ = name;
        struct stat made
        {
        };
        if (ownerOnly)
            mode_ = S_IRUSR | S_IWUSR;
        else if (replacing_)
            mode_ = old.st_mode & 0777;
        else if (::fstat(fd, &made) == 0)
            mode_ = made.st_mode & 0777;
        else
            return fail(Failure::Create, errno);
        return true;
    }
    return fail(Failure::Create, EEXIST);
}

bool FileReplacement::write(const char* data, qint64 size)
{
    if (failure_ != Failure::None)
        return false;
    if (fd_ < 0)
        return fail(Failure::Write, EBADF);
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(Failure::Write, errno);
        data += n;
        size -= n;
    }
    return true;
}

bool FileReplacement::commit()
{
    if (failure_ != Failure::None)
        return false; // the first failure stands
    if (temp_.isEmpty())
        return fail(Failure::Write, EBADF);
    if (fd_ >= 0) {
        const int fd = fd_;
        fd_ = -1;
        if (const int error = closeRetried(fd); error != 0)
            return fail(Failure::Write, error);
    }
    // Opened again by name: a library may have written the file anew under it.
    const int fd = ::open(nativeName(temp_).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(Failure::Write, errno);
    fd_ = fd;
    // A file system may find the disk full only when the data leave the cache.
    if (::fchmod(fd, mode_) != 0 || ::fsync(fd) != 0)
        return fail(Failure::Write, errno);
    fd_ = -1;
    if (const int error = closeRetried(fd); error != 0)
        return fail(Failure::Write, error);
    if (const int error = place(nativeName(temp_), nativeName(target_), replacing_); error != 0)
        return fail(Failure::Place, error);
    temp_.clear();
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(nativeName(QFileInfo(target_).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

int replaceFile(const QString& target, const QByteArray& bytes, FileMode mode)
{
    FileReplacement f(target, mode);
    if (!f.open() || !f.write(bytes) || !f.commit())
        return f.error();
    return 0;
}

} // namespace q
