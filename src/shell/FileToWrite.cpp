/*
 * Finds the path a write should land on, and puts errno values into words. fileToWrite follows
 * links one at a time instead of asking for the final target at once, because ownership has to be
 * checked at every step of the chain. It only inspects the file system and opens nothing.
 */
#include "shell/FileToWrite.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace q::shell {

QString fileToWrite(const QString& path, QString* refusal)
{
    QFileInfo fi(QFileInfo(path).absoluteFilePath());
    for (int depth = 0; fi.isSymLink(); ++depth) {
        // Forty links are followed, at depths 0 to 39; a forty-first is refused, which also ends a
        // loop such as a to b to a.
        if (depth == 40) {
            *refusal = QStringLiteral("文件的链接太多或成环：") + path;
            return {};
        }
        struct stat linkInfo
        {
        }, folderInfo{};
        // lstat describes the link itself, while stat describes its folder, so the two owners can
        // be compared below.
        if (::lstat(QFile::encodeName(fi.filePath()).constData(), &linkInfo) != 0 ||
            ::stat(QFile::encodeName(fi.absolutePath()).constData(), &folderInfo) != 0) {
            *refusal = QStringLiteral("文件无法写入：") + path;
            return {};
        }
        // Both bits are required: mode 1777 counts as shared, 0777 without the sticky bit does
        // not.
        const bool shared = (folderInfo.st_mode & S_ISVTX) && (folderInfo.st_mode & S_IWOTH);
        if (shared && linkInfo.st_uid != ::geteuid() && linkInfo.st_uid != folderInfo.st_uid) {
            *refusal = QStringLiteral("文件是其他用户建立的链接，不能写入：") + path;
            return {};
        }
        fi.setFile(fi.symLinkTarget());
    }
    return fi.absoluteFilePath();
}

QString systemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("磁盘空间已满");
    case EDQUOT:
        return QStringLiteral("超出了磁盘配额");
    case EROFS:
        return QStringLiteral("磁盘是只读的");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入的权限");
    case EIO:
        return QStringLiteral("磁盘读写出错");
    case EFBIG:
        return QStringLiteral("文件太大");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("找不到文件夹");
    case EISDIR:
        return QStringLiteral("同名的文件夹已经存在");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正在使用中");
    default:
        return QStringLiteral("系统错误 %1（%2）")
            .arg(error)
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace q::shell
