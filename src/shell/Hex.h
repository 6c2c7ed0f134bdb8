#pragma once
// Bytes as hexadecimal text, as the time-clock records are written.

#include <QString>

namespace q::shell {

// Two upper-case hexadecimal digits, high digit first.
QString ByteToHex(unsigned char value);
// "0" to "9" and "A" to "F" for 0 to 15; empty text for any other value.
QString NibbleToHex(int value);

} // namespace q::shell
