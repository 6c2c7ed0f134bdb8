#pragma once
// The code pages of the files shared with the company's other programs.
//
// GBK, code page 936 as its standard defines it: ASCII in one byte, every other character in two
// (a lead byte from 0x81 to 0xFE). The bank reads its card files in it, so a card file is both
// checked and written by this one table, kGbk: firstOutsideGbk refuses what toGbk could not write
// as two GBK bytes. The table Qt knows as GBK (Microsoft's 936) adds "€" as the single byte 0x80,
// which GBK proper and a bank's reader do not have, so it is refused too; and GB18030 gives two-
// and four-byte codes of its own to characters GBK lacks (䶮 is 0xFE9F there), which a GBK reader
// would read as another character or none, so a card file is never written in GB18030.
//
// kCodePage936 is the code page the other shared files (the attendance window's settings file,
// the bonus lists) are read and written in: GB18030 writes the same bytes as 936 for the
// characters 936 has, and keeps any other character rather than losing it to "?".

#include <QByteArray>
#include <QString>

namespace q {

inline constexpr char kGbk[] = "GBK";
inline constexpr char kCodePage936[] = "GB18030";

// The first character of `text` that GBK has no two-byte code for (a whole surrogate pair), or
// empty when it has all of them.
QString firstOutsideGbk(const QString& text);
// `text` in GBK. A character firstOutsideGbk names is written as the table Qt knows gives it (a
// "?" for most), so the callers ask firstOutsideGbk first.
QByteArray toGbk(const QString& text);

} // namespace q
