/*
 * Keeps the files attached to a stored day result: lists them, adds one, deletes one and writes
 * one out as a private copy. Adding runs its checks from cheapest to dearest, and a refusal comes
 * back as text, so an empty string means the file was stored.
 */
#include "attendance/daysheet/Attachments.h"

#include "attendance/daysheet/DayItemRules.h"
#include "attendance/setup/SheetDays.h"

namespace q::attendance {

std::vector<Attachment> attachmentsOf(Db& db, qint64 resultId)
{
    std::vector<Attachment> out;
    Query q(db, QStringLiteral("SELECT ID, 文件名 FROM 考勤机数据匹配信息附件 WHERE 匹配ID = ? ORDER BY ID"),
            {resultId});
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.str(1)});
    return out;
}

QString addAttachment(Db& db, qint64 resultId, const QString& path, qint64 maxBytes)
{
    if (resultId == 0)
        return kNoDayResultYet;
    AttachmentFile file;
    if (QString refusal = readAttachmentFile(path, maxBytes, file); !refusal.isEmpty())
        return refusal;
    // The file is read in full before the transaction opens, so a slow disk does not prolong the
    // lock on the day's row.
    Transaction t(db);
    // The day's row is locked so that it cannot go while its attachment is added.
    if (!q::attendance::lockBookedResult(db, resultId))
        return kDayResultGone;
    db.exec(QStringLiteral("INSERT INTO 考勤机数据匹配信息附件 (匹配ID, 文件名, 文件) VALUES (?, ?, ?)"),
            {resultId, file.name, file.bytes});
    t.commit();
    return {};
}

QString deleteAttachment(Db& db, qint64 id)
{
    // An id whose row is already gone deletes nothing and still reports success.
    db.exec(QStringLiteral("DELETE FROM 考勤机数据匹配信息附件 WHERE ID = ?"), {id});
    return {};
}

QString privateCopyOf(Db& db, qint64 id)
{
    Query q(db, QStringLiteral("SELECT 文件名, 文件 FROM 考勤机数据匹配信息附件 WHERE ID = ?"), {id});
    if (!q.next())
        return {};
    return writePrivateCopy(q.str(0), q.value(1).toByteArray());
}

} // namespace q::attendance
