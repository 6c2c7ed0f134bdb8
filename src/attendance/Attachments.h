#pragma once
// Files attached to an employee-day (考勤机数据匹配信息附件). An attachment is opened from a
// private copy: a folder only the user may enter, a sanitised file name, no execute
// permission; the window hands that copy to the desktop's default handler. Nothing is
// written beside the program and nothing is executed.

#include "core/Db.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace q::att {

struct Attachment
{
    qint64 id = 0;
    QString name;
};
std::vector<Attachment> attachmentsOf(Db& db, qint64 resultId);

inline const QString kUnreadableFile = QStringLiteral("无法读取该文件或文件为空，附件没有添加。");
// Adds the file at `path` to the day; refused for a day without stored result or of a sheet
// that can no longer be changed, and for an unreadable or empty file.
QString addAttachment(Db& db, qint64 resultId, const QString& path, bool editable);
QString deleteAttachment(Db& db, qint64 id, bool editable);

// A name safe to create a file with: the part after the last "/" or "\", without control
// characters or characters file systems refuse, no leading dots; "附件" when nothing is left.
QString sanitizedFileName(const QString& stored);

// Writes the attachment's bytes into a private folder under the sanitised name (owner may read
// and write, nobody may execute) and returns the copy's path; empty when the row is gone.
QString privateCopyOf(Db& db, qint64 id);

} // namespace q::att
