#pragma once
// Code page 936, in which the files shared with the company's other programs are written: the
// bank's card files, the attendance window's settings file, the bonus lists. One name for it,
// kCodePage936, for every encoder and decoder of those files: the GB18030 encoder writes the same
// bytes as code page 936 for the characters 936 has. A file that must hold none that 936 lacks
// (a reader of 936 would read another character or none) asks firstOutsideCodePage936 first,
// which goes by 936's own table (GBK), since GB18030 gives a few characters 936 lacks two-byte
// codes of their own (䶮 is 0xFE9F there).

#include <QString>

namespace q {

inline constexpr char kCodePage936[] = "GB18030";

// The first character of `text` that code page 936 has no code for (a whole surrogate pair), or
// empty when it has all of them.
QString firstOutsideCodePage936(const QString& text);

} // namespace q
