#pragma once
// Files attached to an employee-day (考勤机数据匹配信息附件). Attachments are added and deleted
// whatever the state of the sheet the day belongs to: they document the day, they change no
// figure of it. An attachment is opened from a private copy: a folder only the user may enter, a
// sanitised file name, no execute permission; the window hands that copy to the desktop's
// default handler. Nothing is written beside the program and nothing is executed (the size
// limit, the names and the private copies are core/AttachmentFiles.h's).

#include "core/AttachmentFiles.h"
#include "core/Db.h"

#include <QString>
#include <vector>

namespace q::attendance {

struct Attachment
{
    qint64 id = 0;
    QString name;
};
std::vector<Attachment> attachmentsOf(Db& db, qint64 resultId);

inline const QString kDayResultGone = QStringLiteral("该日的匹配结果已被其他用户删除，附件没有添加。");
// Adds the file at `path` to the day. Refused for a day without stored result (or one removed
// meanwhile), for a file larger than `maxBytes` (before a byte of it is read), and for an
// unreadable or empty file. The stored name is the file's name without its folder, cut to the
// column's 255 characters with its extension kept.
QString addAttachment(Db& db, qint64 resultId, const QString& path, qint64 maxBytes = attachmentSizeLimit());
QString deleteAttachment(Db& db, qint64 id);

// Writes the attachment's bytes into a private folder under the sanitised name (owner may read
// and write, nobody may execute) and returns the copy's path; empty when the row is gone.
// Throws AttachmentCopyError when the copy cannot be written whole (the window's guard shows
// its text).
QString privateCopyOf(Db& db, qint64 id);

} // namespace q::attendance
