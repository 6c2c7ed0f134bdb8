#pragma once
// Where a file the program writes for the user really goes.

#include <QString>

namespace q::shell {

// The file a path names when it is to be written: symbolic links are followed to the file they
// point to, which need not exist yet. A link in a folder that others may write to (sticky and
// writable by all, as /tmp) is followed only when it belongs to the user or to the folder's
// owner, as the system itself follows links there; anything else could make the user overwrite
// a file of his own that someone else chose. Empty, with *refusal set, when a link is not
// followed or the links go on too long.
QString fileToWrite(const QString& path, QString* refusal);

// Why a file operation failed, from the system's error number (errno), in the user's words:
// "磁盘空间已满" for a full disk; an error without words of its own is told by its number and
// the system's text.
QString systemErrorText(int error);

} // namespace q::shell
