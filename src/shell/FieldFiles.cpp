#include "shell/FieldFiles.h"

#include "core/FileReplacement.h"
#include "ui/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace q::shell {

namespace {

constexpr qint64 kEmptyFieldLimit = 7;

struct FileError : std::runtime_error
{
    explicit FileError(const QString& description) : std::runtime_error(description.toStdString()) {}
    QString description() const { return QString::fromStdString(what()); }
};

QByteArray readExactly(QFile& f, qint64 n)
{
    const QByteArray chunk = f.read(n);
    if (chunk.size() != n)
        throw FileError(QStringLiteral("读文件失败：") + f.fileName());
    return chunk;
}

void writeExactly(FileReplacement& f, const char* data, qint64 n, const QString& path)
{
    if (!f.write(data, n))
        throw FileError(QStringLiteral("写文件失败：") + path);
}

} // namespace

bool WriteFileToField(QByteArray& field, const QString& path)
{
    try {
        QFile f(path);
        if (!QFileInfo(path).isFile())
            throw FileError(QStringLiteral("文件未找到：") + path);
        if (!f.open(QIODevice::ReadOnly))
            throw FileError(QStringLiteral("文件无法打开：") + path);
        const qint64 length = f.size();
        if (length == 0)
            return true;
        bool first = true;
        auto append = [&](const QByteArray& chunk) {
            // The first chunk of an edit replaces the previous value.
            if (first)
                field = chunk;
            else
                field.append(chunk);
            first = false;
        };
        const qint64 rest = length % kFieldBlockSize;
        if (rest > 0)
            append(readExactly(f, rest));
        for (qint64 i = 0; i < length / kFieldBlockSize; ++i)
            append(readExactly(f, kFieldBlockSize));
        return true;
    } catch (const FileError& e) {
        Messages::info(e.description(), QStringLiteral("写图像数据出错!"));
        return false;
    }
}

bool WriteFieldToFile(const QByteArray& field, const QString& path)
{
    if (field.isNull() || field.size() <= kEmptyFieldLimit)
        return false;
    try {
        // The bytes go to a new file beside the target, which takes the target's place only
        // when all of them are on the disk: a failure (a full disk too) leaves the old file as
        // it was. A symbolic link is resolved once to the file it points to, which is replaced
        // the same way; nothing is ever written through the link, and the link stays.
        QString refusal;
        const QString target = fileToWrite(path, &refusal);
        if (target.isEmpty())
            throw FileError(refusal);
        FileReplacement f(target);
        if (!f.open())
            throw FileError(QStringLiteral("文件无法写入：") + path);
        const qint64 size = field.size();
        const qint64 rest = size % kFieldBlockSize;
        qint64 at = 0;
        if (rest > 0) {
            writeExactly(f, field.constData(), rest, path);
            at = rest;
        }
        for (qint64 i = 0; i < size / kFieldBlockSize; ++i, at += kFieldBlockSize)
            writeExactly(f, field.constData() + at, kFieldBlockSize, path);
        if (!f.commit())
            throw FileError(QStringLiteral("写文件失败：") + path);
        return true;
    } catch (const FileError& e) {
        Messages::critical(e.description(), QStringLiteral("下载文件出错!"));
        return false;
    }
}

} // namespace q::shell
