#pragma once
// Files attached to an employee-day (考勤机数据匹配信息附件). Attachments are added and deleted
// whatever the state of the sheet the day belongs to: they document the day, they change no
// figure of it. An attachment is opened from a private copy: a folder only the user may enter, a
// sanitised file name, no execute permission; the window hands that copy to the desktop's
// default handler. Nothing is written beside the program and nothing is executed.

#include "core/Db.h"

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <vector>

namespace q::att {

struct Attachment
{
    qint64 id = 0;
    QString name;
};
std::vector<Attachment> attachmentsOf(Db& db, qint64 resultId);

// The largest file an attachment may hold: the settings' value Attachments/MaxMB (whole megabytes),
// 20 MB when it is unset or no number above 0.
inline const QString kAttachmentSection = QStringLiteral("Attachments");
inline const QString kAttachmentMaxMbKey = QStringLiteral("MaxMB");
constexpr int kDefaultAttachmentMaxMb = 20;
qint64 attachmentSizeLimit();
// The refusal of a file larger than the limit (both in bytes).
QString attachmentTooLarge(qint64 fileBytes, qint64 limitBytes);

inline const QString kUnreadableFile = QStringLiteral("无法读取该文件或文件为空，附件没有添加。");
inline const QString kDayResultGone = QStringLiteral("该日的匹配结果已被其他用户删除，附件没有添加。");
// Adds the file at `path` to the day. Refused for a day without stored result (or one removed
// meanwhile), for a file larger than `maxBytes` (before a byte of it is read), and for an
// unreadable or empty file. The stored name is the file's name without its folder, cut to the
// column's 255 characters with its extension kept.
QString addAttachment(Db& db, qint64 resultId, const QString& path, qint64 maxBytes = attachmentSizeLimit());
QString deleteAttachment(Db& db, qint64 id);

// A name safe to create a file with: the part after the last "/" or "\", without control
// characters or characters file systems refuse, no leading dots; "附件" when nothing is left.
// It takes at most 200 bytes in UTF-8 (file systems allow 255, and a long Chinese name runs past
// that at 86 characters): a longer name keeps its beginning and its extension.
QString sanitizedFileName(const QString& stored);

// The private copy of an attachment could not be written; its text says so to the user.
class AttachmentCopyError : public std::runtime_error
{
public:
    explicit AttachmentCopyError(const QString& text) : std::runtime_error(text.toStdString()) {}
};
// Writes the attachment's bytes into a private folder under the sanitised name (owner may read
// and write, nobody may execute) and returns the copy's path; empty when the row is gone.
// Throws AttachmentCopyError when the copy cannot be written whole (the window's guard shows
// its text).
QString privateCopyOf(Db& db, qint64 id);

} // namespace q::att
