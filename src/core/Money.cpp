#include "core/Money.h"

#include <QVarLengthArray>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace q::fixed {

void outOfRange()
{
    throw std::overflow_error("金额或数量超出可计算的范围，刚才的计算没有完成。");
}

namespace {

constexpr Wide kWideMax = ~static_cast<WideMagnitude>(0) >> 1;
// Digits read as one number stay below this (36 digits), so that a fraction's terms built from
// them leave room for the arithmetic of the pay formulas.
constexpr Wide kDigitsLimit = static_cast<Wide>(1) << 120;
// An ending fraction whose denominator is below 2^127 has at most 127 decimals.
constexpr int kMostDecimals = 127;

constexpr quint64 kPowers[] = {1ULL,
                               10ULL,
                               100ULL,
                               1000ULL,
                               10000ULL,
                               100000ULL,
                               1000000ULL,
                               10000000ULL,
                               100000000ULL,
                               1000000000ULL,
                               10000000000ULL,
                               100000000000ULL,
                               1000000000000ULL,
                               10000000000000ULL,
                               100000000000000ULL,
                               1000000000000000ULL,
                               10000000000000000ULL,
                               100000000000000000ULL,
                               1000000000000000000ULL,
                               10000000000000000000ULL};

// m × 10^places ÷ d rounded to a whole number, all unsigned (d > 0, 10·d fits in U); false
// when the result does not fit in U. One division when m × 10^places fits, else digit by
// digit, so that no product leaves the range: the remainder times ten stays below 10·d.
template <class U> bool roundedQuotient(U m, U d, int places, Halves halves, U& out)
{
    const U maxU = ~static_cast<U>(0);
    const U scale = places < 20 ? static_cast<U>(kPowers[places]) : 0;
    U q, rest;
    if (scale != 0 && m <= maxU / scale) {
        q = m * scale / d;
        rest = m * scale % d;
    } else {
        q = m / d;
        rest = m % d;
        for (int i = 0; i < places; ++i) {
            rest *= 10;
            if (q > (maxU - rest / d) / 10)
                return false;
            q = q * 10 + rest / d;
            rest %= d;
        }
    }
    const U twice = rest * 2;
    if (twice > d || (twice == d && (halves == Halves::AwayFromZero || q % 2 != 0))) {
        if (q == maxU)
            return false;
        ++q;
    }
    out = q;
    return true;
}

// The digits of m ÷ d (d > 0, 10·d fits in U) into `out`; the whole part first.
template <class U> void writeQuotient(U m, U d, int minPlaces, QVarLengthArray<char, 64>& out)
{
    U whole = m / d, rest = m % d;
    char digits[40];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + static_cast<int>(whole % 10));
        whole /= 10;
    } while (whole != 0);
    while (n > 0)
        out.append(digits[--n]);
    if (rest == 0 && minPlaces <= 0)
        return;
    out.append('.');
    for (int places = 0; rest != 0 || places < minPlaces; ++places) {
        if (rest != 0 && places >= kMostDecimals)
            throw std::invalid_argument("decimals that never end");
        rest *= 10;
        out.append(static_cast<char>('0' + static_cast<int>(rest / d)));
        rest %= d;
    }
}

bool fitsMachineWord(WideMagnitude v)
{
    return (v >> 64) == 0;
}

} // namespace

Wide addWide(Wide a, Wide b)
{
    Wide r;
    if (__builtin_add_overflow(a, b, &r))
        outOfRange();
    return r;
}

Wide mulWide(Wide a, Wide b)
{
    Wide r;
    if (__builtin_mul_overflow(a, b, &r))
        outOfRange();
    return r;
}

qint64 narrow(Wide v)
{
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        outOfRange();
    return static_cast<qint64>(v);
}

WideMagnitude magnitude(Wide v)
{
    return v < 0 ? static_cast<WideMagnitude>(0) - static_cast<WideMagnitude>(v)
                 : static_cast<WideMagnitude>(v);
}

Wide pow10(int n)
{
    if (n < 0 || n > 38)
        throw std::invalid_argument("power of ten out of range");
    if (n < 20)
        return static_cast<Wide>(kPowers[n]);
    return static_cast<Wide>(kPowers[19]) * static_cast<Wide>(kPowers[n - 19]);
}

Wide quotient(Wide n, Wide d, int places, Halves halves)
{
    if (d == 0)
        throw std::domain_error("division by zero");
    if (places < 0 || places > 38)
        throw std::invalid_argument("places out of range");
    const bool negative = (n < 0) != (d < 0);
    const WideMagnitude m = magnitude(n), md = magnitude(d);
    WideMagnitude q;
    quint64 small;
    // Machine words when the terms allow: the usual case of amounts and short fractions.
    if (fitsMachineWord(m) && (md >> 59) == 0 &&
        roundedQuotient<quint64>(static_cast<quint64>(m), static_cast<quint64>(md), places, halves, small))
        q = small;
    else if (!roundedQuotient<WideMagnitude>(m, md, places, halves, q))
        outOfRange();
    if (q > static_cast<WideMagnitude>(kWideMax))
        outOfRange();
    return negative ? -static_cast<Wide>(q) : static_cast<Wide>(q);
}

qint64 mul(qint64 a, qint64 b, Halves halves)
{
    return narrow(quotient(static_cast<Wide>(a) * b, kScale, 0, halves));
}

qint64 div(qint64 a, qint64 b, Halves halves)
{
    return narrow(quotient(a, b, kPlaces, halves));
}

qint64 round(qint64 units, int places)
{
    if (places < 0 || places > kPlaces)
        throw std::invalid_argument("places out of range");
    // In machine words: the remainder takes the sign of the units, so units - rest is the
    // neighbour towards zero and never leaves the range; only the step away from zero (a
    // remainder of half a step or more) can, near either end.
    const auto step = static_cast<qint64>(kPowers[kPlaces - places]);
    const qint64 rest = units % step;
    if (rest == 0)
        return units; // already that exact: most amounts are kept to the fen
    const qint64 towardZero = units - rest;
    if (2 * (rest < 0 ? -rest : rest) < step)
        return towardZero;
    qint64 away;
    if (__builtin_add_overflow(towardZero, rest < 0 ? -step : step, &away))
        outOfRange();
    return away;
}

std::optional<DecimalDigits> readDecimal(QStringView text, int maxPlaces)
{
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    DecimalDigits out;
    int digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (out.digits >= kDigitsLimit / 10)
            return std::nullopt;
        if (point && ++out.places > maxPlaces)
            return std::nullopt; // finer than asked for: refused, never cut
        out.digits = out.digits * 10 + (c.unicode() - u'0');
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (negative)
        out.digits = -out.digits;
    return out;
}

std::optional<qint64> parse(QStringView text)
{
    const auto read = readDecimal(text, kPlaces);
    if (!read || read->digits > std::numeric_limits<qint64>::max() ||
        read->digits < std::numeric_limits<qint64>::min())
        return std::nullopt;
    const Wide units = read->digits * pow10(kPlaces - read->places);
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return static_cast<qint64>(units);
}

std::optional<qint64> fromDouble(double d)
{
    if (!std::isfinite(d))
        return std::nullopt;
    const double scaled = std::round(d * kScale); // std::round: halves away from zero
    // 2^63 exactly is out of range; anything below it fits.
    if (scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(scaled);
}

QString decimalText(Wide n, Wide d, int minPlaces)
{
    if (d <= 0)
        throw std::invalid_argument("a quotient is written over a positive number");
    QVarLengthArray<char, 64> out;
    if (n < 0)
        out.append('-');
    const WideMagnitude m = magnitude(n), md = static_cast<WideMagnitude>(d);
    if (fitsMachineWord(m) && (md >> 59) == 0)
        writeQuotient<quint64>(static_cast<quint64>(m), static_cast<quint64>(md), minPlaces, out);
    else
        writeQuotient<WideMagnitude>(m, md, minPlaces, out);
    return QString::fromLatin1(out.constData(), out.size());
}

QString toString(qint64 units, int places)
{
    if (places > kPlaces)
        places = kPlaces;
    return decimalText(places >= 0 ? round(units, places) : units, kScale, places);
}

} // namespace q::fixed
