#pragma once
// Files attached to an employee-day (考勤机数据匹配信息附件). Adding and deleting one is a write
// on the day like its items: refused once the month's sheet was submitted, which is read in
// the writing transaction with the sheet's row locked (lockSheetForChange), so that a window
// opened before the submission cannot change what the approvers see. An attachment is opened
// from a private copy: a folder only the user may enter, a
// sanitised file name, no execute permission; the window hands that copy to the desktop's
// default handler. Nothing is written beside the program and nothing is executed (the size
// limit, the names and the private copies are core/AttachmentFiles.h's).

#include "attendance/sheetbase/SheetState.h"
#include "core/AttachmentFiles.h"
#include "core/Db.h"

#include <QString>
#include <vector>

namespace q::att {

struct Attachment
{
    qint64 id = 0;
    QString name;
};
std::vector<Attachment> attachmentsOf(Db& db, qint64 resultId);

inline const QString kDayResultGone = QStringLiteral("该日的匹配结果已被其他用户删除，附件没有添加。");
// Adds the file at `path` to the day of `sheet`. Refused for a day without stored result (or one
// removed meanwhile), for a file larger than `maxBytes` (before a byte of it is read), for an
// unreadable or empty file, and with kResultsLocked once the sheet was submitted. The file is
// read before the transaction begins, so no lock waits on the disk. The stored name is the
// file's name without its folder, cut to the column's 255 characters with its extension kept.
QString addAttachment(Db& db, qint64 resultId, const SheetRef& sheet, const QString& path,
                      qint64 maxBytes = attachmentSizeLimit());
// Deletes one attachment of a day of `sheet`; refused with kResultsLocked once the sheet was
// submitted.
QString deleteAttachment(Db& db, qint64 id, const SheetRef& sheet);

// Writes the attachment's bytes into a private folder under the sanitised name (owner may read
// and write, nobody may execute) and returns the copy's path; empty when the row is gone.
// Throws AttachmentCopyError when the copy cannot be written whole (the window's guard shows
// its text).
QString privateCopyOf(Db& db, qint64 id);

} // namespace q::att
