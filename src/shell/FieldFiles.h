#pragma once
// Files to and from binary columns (attachments, photos), moved in blocks of 2048 bytes:
// first the part that does not fill a whole block, then the whole blocks, in order.

#include "shell/FileToWrite.h"

#include <QByteArray>
#include <QString>

namespace q::shell {

inline constexpr int kFieldBlockSize = 2048;

// Replaces the field's value by the file's bytes; an empty file leaves the field as it
// was. The caller writes the row. On failure shows the description titled
// "写图像数据出错!" and returns false (blocks already taken stay in the field).
bool WriteFileToField(QByteArray& field, const QString& path);

// Writes the field's bytes to the file, which afterwards holds exactly them. A Null
// value or one of 7 bytes or fewer counts as empty: false, no file, no message. On
// failure shows the description titled "下载文件出错!" and returns false; the file is then
// as it was (it is replaced whole, never truncated and rewritten). Through a symbolic link
// the file it points to is replaced and the link stays. A new file gets the user's usual
// mode, an existing one keeps its mode.
bool WriteFieldToFile(const QByteArray& field, const QString& path);

} // namespace q::shell
