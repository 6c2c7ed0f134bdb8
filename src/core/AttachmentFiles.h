#pragma once
// Files kept in the database as attachments of a document (a day of the attendance sheet, an
// employment contract): how a chosen file is read in, under which name it is kept, and how it
// is handed back for viewing. Every attachment of the program goes through here, so that all of
// them share one size limit and one safe way out:
//
// - a file over the limit is refused before a byte of it is read;
// - the kept name is the file's name without its folder, whether the folder was written with
//   "/" or with "\";
// - an attachment is opened from a private copy: a folder only the user may enter, a sanitised
//   file name, no execute permission. The window hands that copy to the desktop's default
//   handler; nothing is written beside the program and nothing is executed.

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace q {

// The largest file an attachment may hold: the settings' value Attachments/MaxMB (whole megabytes),
// 20 MB when it is unset or no number above 0.
inline const QString kAttachmentSection = QStringLiteral("Attachments");
inline const QString kAttachmentMaxMbKey = QStringLiteral("MaxMB");
constexpr int kDefaultAttachmentMaxMb = 20;
qint64 attachmentSizeLimit();
// The refusal of a file larger than the limit (both in bytes).
QString attachmentTooLarge(qint64 fileBytes, qint64 limitBytes);

inline const QString kUnreadableFile = QStringLiteral("无法读取该文件或文件为空，附件没有添加。");

// The part of a path after its last "/" or "\" (the whole path when it has neither).
QString fileNameOf(const QString& path);

// A chosen file as it is to be kept: its name (fileNameOf the path, cut to `maxNameChars`
// characters with its extension kept) and its bytes.
struct AttachmentFile
{
    QString name;
    QByteArray bytes;
};
// Reads the file at `path` into `out`. Returns the refusal (empty = read): kUnreadableFile for a
// missing, unreadable or empty file, attachmentTooLarge for one over `maxBytes`.
QString readAttachmentFile(const QString& path, qint64 maxBytes, AttachmentFile& out, int maxNameChars = 255);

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
// Writes `bytes` into a new private folder under the sanitised `storedName` (owner may read and
// write, nobody may execute) and returns the copy's path. Two copies never share a folder, so
// attachments of the same name never meet. Throws AttachmentCopyError when the copy cannot be
// written whole.
QString writePrivateCopy(const QString& storedName, const QByteArray& bytes);

} // namespace q
