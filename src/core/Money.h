#pragma once
// Exact amounts and quantities.
//
// Money is an amount of yuan with four decimal places, held as a 64-bit count of
// ten-thousandths; Decimal is a quantity (days, hours, rates) of the same form. Sums and
// differences are exact; a product or quotient is rounded to four places, halves away from
// zero (fixed::mul and fixed::div settle them to the even digit where a rule asks for that);
// rounding to 分 (two places) or coarser happens only where a rule asks for it, with
// rounded(). Neither ever goes through a binary floating-point number: text is parsed
// digit by digit, and the database stores them exactly ({MONEY} and {DECIMAL} columns, read
// with Query::money() and Query::decimal(), bound as they are).
//
// Arithmetic beyond the range (about ±922 trillion) throws std::overflow_error; it never
// wraps.

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

namespace q {

namespace fixed {

inline constexpr qint64 kScale = 10000; // units per whole: four decimal places
inline constexpr int kPlaces = 4;

// What a product or a quotient passes through before it is rounded back into units; the pay
// formulas' fractions (payroll/formula/ExactNumber.h) are made of such numbers too, and round,
// read and write themselves with the functions below.
__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 WideMagnitude;

// How a result that lies exactly halfway between two neighbours is settled: away from zero, as
// every amount of this program is, or to the even digit, as the bonus sheets convert their
// shares and ratios to money.
enum class Halves : quint8 { AwayFromZero, ToEven };

// Throws std::overflow_error telling the clerk the calculation left the range.
[[noreturn]] void outOfRange();

// Plain integers that throw std::overflow_error instead of wrapping. Inline: every sum of
// amounts passes through them.
inline qint64 add(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_add_overflow(a, b, &r))
        outOfRange();
    return r;
}
inline qint64 sub(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_sub_overflow(a, b, &r))
        outOfRange();
    return r;
}
inline qint64 mulWhole(qint64 units, qint64 n)
{
    qint64 r;
    if (__builtin_mul_overflow(units, n, &r))
        outOfRange();
    return r;
}
Wide addWide(Wide a, Wide b);
Wide mulWide(Wide a, Wide b);
qint64 narrow(Wide v);
WideMagnitude magnitude(Wide v);
Wide pow10(int n); // 0 to 38

// n ÷ d rounded to `places` decimals (0 to 38) and counted in the last of them: the whole number
// nearest to n × 10^places ÷ d, halves settled as asked. |d| must stay below 2^123. Throws
// std::domain_error for d = 0, std::overflow_error when the result leaves Wide.
Wide quotient(Wide n, Wide d, int places, Halves halves = Halves::AwayFromZero);

// a × b, both in units, back in units, rounded to four places (halves away from zero unless
// asked otherwise).
qint64 mul(qint64 a, qint64 b, Halves halves = Halves::AwayFromZero);
// a ÷ b, both in units, back in units, rounded likewise; throws std::domain_error for b = 0.
qint64 div(qint64 a, qint64 b, Halves halves = Halves::AwayFromZero);
// Units rounded to `places` decimal places (0 to 4), halves away from zero.
qint64 round(qint64 units, int places);

// Plain decimal text read digit by digit: blanks around, an optional sign, digits with at most
// one point and at most `maxPlaces` digits after it, at least one digit. `digits` is the whole
// string of digits as one number (signed), `places` how many of them follow the point. More
// digits than about 10^35 holds give no value, as does anything else (an exponent, a comma,
// "NaN", the empty text).
struct DecimalDigits
{
    Wide digits = 0;
    int places = 0;
};
std::optional<DecimalDigits> readDecimal(QStringView text, int maxPlaces);
std::optional<qint64> parse(QStringView text);
std::optional<qint64> fromDouble(double d);
// n ÷ d (d > 0) written out in full: "-" for a value below zero, the whole digits, and every
// decimal it has, filled with zeros up to `minPlaces`; no exponent. The decimals must end (d has
// no prime factor but 2 and 5 once the fraction is in lowest terms): round a quotient first.
QString decimalText(Wide n, Wide d, int minPlaces = 0);
QString toString(qint64 units, int places);

} // namespace fixed

// The one shape of both types; Tag keeps an amount from being added to a number of days.
template <class Tag>
class Fixed4
{
public:
    constexpr Fixed4() = default;
    static constexpr Fixed4 fromUnits(qint64 units)
    {
        Fixed4 f;
        f.units_ = units;
        return f;
    }
    static Fixed4 whole(qint64 n) { return fromUnits(fixed::mulWhole(fixed::kScale, n)); }
    // Plain decimal text: blanks around, an optional sign, digits, an optional point and at most
    // four places. Nothing else is a number here: no exponent, no grouping commas, no "NaN" or
    // "inf", no empty text; those give no value.
    static std::optional<Fixed4> parse(QStringView text)
    {
        if (const auto u = fixed::parse(text))
            return fromUnits(*u);
        return std::nullopt;
    }
    // A binary floating-point number from outside the program (a spreadsheet cell, a legacy
    // column), rounded to four places; no value when it is not finite or out of range.
    static std::optional<Fixed4> fromDouble(double d)
    {
        if (const auto u = fixed::fromDouble(d))
            return fromUnits(*u);
        return std::nullopt;
    }

    constexpr qint64 units() const { return units_; }
    constexpr bool isZero() const { return units_ == 0; }
    constexpr bool isNegative() const { return units_ < 0; }
    // For showing on a chart or comparing with a tolerance only; never compute an amount from it.
    double toDouble() const { return static_cast<double>(units_) / fixed::kScale; }
    // places 0 to 4: exactly that many, rounded halves away from zero; -1: as many as the value
    // needs (none for a whole number).
    QString toString(int places = -1) const { return fixed::toString(units_, places); }
    Fixed4 rounded(int places) const { return fromUnits(fixed::round(units_, places)); }

    friend constexpr auto operator<=>(Fixed4, Fixed4) = default;
    friend Fixed4 operator+(Fixed4 a, Fixed4 b) { return fromUnits(fixed::add(a.units_, b.units_)); }
    friend Fixed4 operator-(Fixed4 a, Fixed4 b) { return fromUnits(fixed::sub(a.units_, b.units_)); }
    friend Fixed4 operator-(Fixed4 a) { return fromUnits(fixed::sub(0, a.units_)); }
    Fixed4& operator+=(Fixed4 b) { return *this = *this + b; }
    Fixed4& operator-=(Fixed4 b) { return *this = *this - b; }
    friend Fixed4 operator*(Fixed4 a, qint64 n) { return fromUnits(fixed::mulWhole(a.units_, n)); }
    friend Fixed4 operator*(qint64 n, Fixed4 a) { return a * n; }

private:
    qint64 units_ = 0;
};

struct MoneyTag;
struct DecimalTag;
using Money = Fixed4<MoneyTag>;
using Decimal = Fixed4<DecimalTag>;

// An amount times a quantity or rate (days × daily wage, base × 3 %), rounded to four places.
inline Money operator*(Money m, Decimal d)
{
    return Money::fromUnits(fixed::mul(m.units(), d.units()));
}
inline Money operator*(Decimal d, Money m)
{
    return m * d;
}
inline Decimal operator*(Decimal a, Decimal b)
{
    return Decimal::fromUnits(fixed::mul(a.units(), b.units()));
}
// An amount shared out by a quantity (a month's pay over its working days), rounded to four places.
inline Money operator/(Money m, Decimal d)
{
    return Money::fromUnits(fixed::div(m.units(), d.units()));
}
inline Decimal operator/(Decimal a, Decimal b)
{
    return Decimal::fromUnits(fixed::div(a.units(), b.units()));
}

} // namespace q

Q_DECLARE_METATYPE(q::Money)
Q_DECLARE_METATYPE(q::Decimal)
