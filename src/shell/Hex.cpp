/*
 * Turns bytes into hexadecimal text through a digit lookup.
 */
#include "shell/Hex.h"

namespace q::shell {

QString NibbleToHex(int value)
{
    if (value < 0 || value > 15)
        return {};
    return QString(QLatin1Char("0123456789ABCDEF"[value]));
}

QString ByteToHex(unsigned char value)
{
    // 175 gives 10 and 15, hence "AF".
    return NibbleToHex(value / 16) + NibbleToHex(value % 16);
}

} // namespace q::shell
