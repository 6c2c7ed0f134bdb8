#pragma once
// Code page 936, in which the files shared with the company's other programs are written: the
// bank's card files, the attendance window's settings file, the bonus lists. One name for it,
// kCodePage936, for every encoder and decoder of those files (the GBK encoder, which is Windows'
// code page 936: GB18030 writes some of 936's codes for other characters, such as 0xFE9F for 䶮,
// which 936 reads as another). A file that must hold no character 936 lacks asks
// firstOutsideCodePage936 first.

#include <QString>

namespace q {

inline constexpr char kCodePage936[] = "GBK";

// The first character of `text` that code page 936 has no code for (a whole surrogate pair), or
// empty when it has all of them.
QString firstOutsideCodePage936(const QString& text);

} // namespace q
