#include "core/AttachmentFiles.h"

#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace q {

namespace {

// `name` shortened until `fits` takes it: its stem loses characters from its end, its extension
// (up to 16 characters after the last dot) stays.
template <typename Fits> QString shortenedKeepingExtension(const QString& name, Fits fits)
{
    if (fits(name))
        return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > 0 && name.size() - dot <= 16;
    const QString extension = hasExtension ? name.mid(dot) : QString();
    QString stem = hasExtension ? name.left(dot) : name;
    while (!stem.isEmpty() && !fits(stem + extension)) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1); // never half a character
    }
    return stem + extension;
}

constexpr qint64 kMegabyte = 1024 * 1024;

} // namespace

qint64 attachmentSizeLimit()
{
    bool ok = false;
    const int mb = Settings::get(kAttachmentSection, kAttachmentMaxMbKey).trimmed().toInt(&ok);
    return (ok && mb > 0 ? mb : kDefaultAttachmentMaxMb) * kMegabyte;
}

QString attachmentTooLarge(qint64 fileBytes, qint64 limitBytes)
{
    return QStringLiteral("该文件有 %1 MB，附件不能超过 %2 MB，附件没有添加。")
        .arg(QString::number(double(fileBytes) / kMegabyte, 'f', 1), QString::number(limitBytes / kMegabyte));
}

QString fileNameOf(const QString& path)
{
    return path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
}

QString readAttachmentFile(const QString& path, qint64 maxBytes, AttachmentFile& out, int maxNameChars)
{
    // The size is asked of the file system: a file over the limit is never read.
    const QFileInfo info(path);
    if (!info.isFile())
        return kUnreadableFile;
    if (info.size() > maxBytes)
        return attachmentTooLarge(info.size(), maxBytes);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return kUnreadableFile;
    out.bytes = f.read(maxBytes + 1); // a file that grew meanwhile is not read whole
    if (out.bytes.isEmpty())
        return kUnreadableFile;
    if (out.bytes.size() > maxBytes)
        return attachmentTooLarge(out.bytes.size(), maxBytes);
    out.name = shortenedKeepingExtension(
        fileNameOf(path), [maxNameChars](const QString& n) { return n.size() <= maxNameChars; });
    return {};
}

QString sanitizedFileName(const QString& stored)
{
    QString out;
    for (const QChar c : fileNameOf(stored)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("<>:\"|?*/\\").contains(c))
            out += QLatin1Char('_');
        else
            out += c;
    }
    while (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char(' ')))
        out.remove(0, 1);
    out = shortenedKeepingExtension(out.trimmed(), [](const QString& n) { return n.toUtf8().size() <= 200; });
    return out.trimmed().isEmpty() ? QStringLiteral("附件") : out.trimmed();
}

QString writePrivateCopy(const QString& storedName, const QByteArray& bytes)
{
    const QString name = sanitizedFileName(storedName);
    const AttachmentCopyError failed(
        QStringLiteral("附件“%1”的副本无法写入临时文件夹 %2，附件没有打开。").arg(name, QDir::tempPath()));
    // One private folder per program run (created with owner-only access), one sub-folder per
    // opening so that two attachments of the same name never meet.
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/quillon-attachments-XXXXXX"));
    if (!root.isValid())
        throw failed;
    static int opened = 0;
    const QString dir = root.filePath(QString::number(++opened));
    if (!QDir().mkpath(dir))
        throw failed;
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw failed;
    const bool whole = f.write(bytes) == bytes.size() && f.flush();
    f.close();
    if (!whole || f.error() != QFileDevice::NoError) {
        QFile::remove(path);
        throw failed;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

} // namespace q
