/*
 * Lists, adds, deletes and copies out the files kept as rows of 考勤机数据匹配信息附件. Adding and deleting
 * return an empty text on success and otherwise the refusal to show. On the way in a name is only
 * cut to its last path part and to 255 characters; the full clean-up happens when a copy is
 * written to disk.
 */
#include "attendance/Attachments.h"

#include "attendance/DayItemRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace q::att {

std::vector<Attachment> attachmentsOf(Db& db, qint64 resultId)
{
    std::vector<Attachment> out;
    Query q(db, QStringLiteral("SELECT ID, 文件名 FROM 考勤机数据匹配信息附件 WHERE 匹配ID = ? ORDER BY ID"), {resultId});
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.str(1)});
    return out;
}

QString addAttachment(Db& db, qint64 resultId, const QString& path, bool editable)
{
    if (!editable)
        return kDayLocked;
    if (resultId == 0)
        return kNoDayResultYet;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return kUnreadableFile;
    const QByteArray bytes = f.readAll();
    if (bytes.isEmpty())
        return kUnreadableFile;
    // Both separators are searched, so a Windows path is cut on any platform. With neither present
    // lastIndexOf gives -1, and mid(0) keeps the whole name.
    QString name = path;
    name = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    db.exec(QStringLiteral("INSERT INTO 考勤机数据匹配信息附件 (匹配ID, 文件名, 文件) VALUES (?, ?, ?)"),
            {resultId, name.left(255), bytes});
    return {};
}

QString deleteAttachment(Db& db, qint64 id, bool editable)
{
    if (!editable)
        return kDayLocked;
    db.exec(QStringLiteral("DELETE FROM 考勤机数据匹配信息附件 WHERE ID = ?"), {id});
    return {};
}

QString sanitizedFileName(const QString& stored)
{
    QString name = stored.mid(std::max(stored.lastIndexOf(QLatin1Char('/')), stored.lastIndexOf(QLatin1Char('\\'))) + 1);
    QString out;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("<>:\"|?*/\\").contains(c))
            out += QLatin1Char('_');
        else
            out += c;
    }
    // Dots and blanks go in one loop because they may alternate: ". .x" ends as "x".
    while (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char(' ')))
        out.remove(0, 1);
    out = out.trimmed();
    // The end of the name is kept, not its start, so that the extension survives the cut.
    if (out.size() > 120)
        out = out.right(120);
    return out.isEmpty() ? QStringLiteral("附件") : out;
}

QString privateCopyOf(Db& db, qint64 id)
{
    Query q(db, QStringLiteral("SELECT 文件名, 文件 FROM 考勤机数据匹配信息附件 WHERE ID = ?"), {id});
    if (!q.next())
        return {};
    const QString name = sanitizedFileName(q.str(0));
    const QByteArray bytes = q.value(1).toByteArray();
    // One private folder per program run (created with owner-only access), one sub-folder per
    // opening so that two attachments of the same name never meet.
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/quillon-attachments-XXXXXX"));
    // The folder is built once, on the first call, so a failure to create it makes later calls
    // return empty as well.
    if (!root.isValid())
        return {};
    static int opened = 0;
    const QString dir = root.filePath(QString::number(++opened));
    if (!QDir().mkpath(dir))
        return {};
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(bytes);
    f.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

} // namespace q::att
