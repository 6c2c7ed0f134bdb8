#include "core/Money.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace q::fixed {

namespace {

[[noreturn]] void outOfRange()
{
    throw std::overflow_error("金额或数量超出可计算的范围，刚才的计算没有完成。");
}

qint64 checked(__int128 v)
{
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        outOfRange();
    return static_cast<qint64>(v);
}

// n ÷ d rounded to a whole number, halves away from zero (d > 0).
__int128 divideRounded(__int128 n, __int128 d)
{
    __int128 q = n / d;
    const __int128 r = n % d;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    if (twice >= d)
        q += n < 0 ? -1 : 1;
    return q;
}

constexpr qint64 kPowers[] = {1, 10, 100, 1000, 10000};

} // namespace

qint64 add(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_add_overflow(a, b, &r))
        outOfRange();
    return r;
}

qint64 sub(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_sub_overflow(a, b, &r))
        outOfRange();
    return r;
}

qint64 mulWhole(qint64 units, qint64 n)
{
    qint64 r;
    if (__builtin_mul_overflow(units, n, &r))
        outOfRange();
    return r;
}

qint64 mul(qint64 a, qint64 b)
{
    return checked(divideRounded(static_cast<__int128>(a) * b, kScale));
}

qint64 div(qint64 a, qint64 b)
{
    if (b == 0)
        throw std::domain_error("division by zero");
    __int128 n = static_cast<__int128>(a) * kScale;
    __int128 d = b;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return checked(divideRounded(n, d));
}

qint64 round(qint64 units, int places)
{
    if (places < 0 || places > kPlaces)
        throw std::invalid_argument("places out of range");
    const qint64 step = kPowers[kPlaces - places];
    return checked(divideRounded(units, step) * step);
}

std::optional<qint64> parse(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    __int128 whole = 0;
    int wholeDigits = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        whole = whole * 10 + (text[i].unicode() - u'0');
        if (whole > std::numeric_limits<qint64>::max())
            return std::nullopt;
        ++wholeDigits;
    }
    qint64 fraction = 0;
    int places = 0;
    if (i < text.size() && text[i] == u'.') {
        for (++i; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            if (++places > kPlaces)
                return std::nullopt; // finer than the stored unit: refused, never cut
            fraction = fraction * 10 + (text[i].unicode() - u'0');
        }
    }
    if (i != text.size() || wholeDigits + places == 0)
        return std::nullopt;
    __int128 units = whole * kScale + fraction * kPowers[kPlaces - places];
    if (negative)
        units = -units;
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

QString toString(qint64 units, int places)
{
    if (places > kPlaces)
        places = kPlaces;
    const qint64 shown = places >= 0 ? round(units, places) : units;
    const bool negative = shown < 0;
    // The magnitude as unsigned, so that the smallest value has one too.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(shown) : static_cast<quint64>(shown);
    QString out;
    if (negative)
        out += QLatin1Char('-');
    out += QString::number(magnitude / kScale);
    QString fraction = QStringLiteral("%1").arg(magnitude % kScale, kPlaces, 10, QLatin1Char('0'));
    if (places >= 0) {
        fraction.truncate(places);
    } else {
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
    }
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction;
    return out;
}

} // namespace q::fixed
