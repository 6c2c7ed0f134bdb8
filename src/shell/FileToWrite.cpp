#include "shell/FileToWrite.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace q {

QString fileToWrite(const QString& path, QString* refusal)
{
    QFileInfo fi(QFileInfo(path).absoluteFilePath());
    for (int depth = 0; fi.isSymLink(); ++depth) {
        if (depth == 40) {
            *refusal = QStringLiteral("文件的链接太多或成环：") + path;
            return {};
        }
        struct stat linkInfo
        {
        }, folderInfo{};
        if (::lstat(QFile::encodeName(fi.filePath()).constData(), &linkInfo) != 0 ||
            ::stat(QFile::encodeName(fi.absolutePath()).constData(), &folderInfo) != 0) {
            *refusal = QStringLiteral("文件无法写入：") + path;
            return {};
        }
        const bool shared = (folderInfo.st_mode & S_ISVTX) && (folderInfo.st_mode & S_IWOTH);
        if (shared && linkInfo.st_uid != ::geteuid() && linkInfo.st_uid != folderInfo.st_uid) {
            *refusal = QStringLiteral("文件是其他用户建立的链接，不能写入：") + path;
            return {};
        }
        fi.setFile(fi.symLinkTarget());
    }
    return fi.absoluteFilePath();
}

} // namespace q
