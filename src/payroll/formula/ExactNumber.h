#pragma once
// Exact numbers of the pay formulas: a fraction of two 128-bit integers, so that + − × ÷ of
// decimal amounts never lose a digit (10/3*3 is 10, 1/3*3000 is 1000). Rounding happens only
// where a rule says: rounded(places), halves away from zero. Anything that leaves the range
// (a result or an intermediate term beyond about 10^36) throws std::overflow_error; a
// division by zero throws std::domain_error.

#include "core/Money.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace q::formula {

__extension__ typedef __int128 Int128;

class Exact
{
public:
    Exact() = default;
    static Exact whole(qint64 n);
    static Exact fromUnits(qint64 units); // ten-thousandths, as Money and Decimal hold them
    static Exact fromMoney(Money m) { return fromUnits(m.units()); }
    static Exact fromDecimal(Decimal d) { return fromUnits(d.units()); }
    // Plain decimal text: blanks around, an optional sign, digits with an optional point (any
    // number of places). No exponent, no grouping; anything else gives no value.
    static std::optional<Exact> parse(QStringView text);

    bool isZero() const { return num_ == 0; }
    bool isNegative() const { return num_ < 0; }

    friend Exact operator+(const Exact& a, const Exact& b);
    friend Exact operator-(const Exact& a, const Exact& b);
    friend Exact operator-(const Exact& a);
    friend Exact operator*(const Exact& a, const Exact& b);
    friend Exact operator/(const Exact& a, const Exact& b);
    friend bool operator==(const Exact& a, const Exact& b);
    friend std::strong_ordering operator<=>(const Exact& a, const Exact& b);

    // Rounded to `places` decimals (0 to 18), halves away from zero.
    Exact rounded(int places) const;
    // The value as Money, rounded to four places; throws std::overflow_error beyond Money's range.
    Money toMoney() const;
    Decimal toDecimal() const;

    // Plain decimal text with every digit: no exponent, no trailing zeros after the point, no
    // point for a whole number, "-" for a negative value. A value whose decimals never end
    // (1/3) is written with kEndlessPlaces places, rounded halves away from zero.
    QString toPlainText() const;
    // Exactly `places` decimals (0 to 18), rounded halves away from zero; never "-0".
    QString toFixedText(int places) const;

    // Whether the decimals end (the denominator has no prime factor but 2 and 5).
    bool hasEndingDecimals() const;
    // "n/d" in lowest terms ("10/3"; "5" for a whole number).
    QString toFractionText() const;

    static constexpr int kEndlessPlaces = 18;

private:
    static Exact make(Int128 num, Int128 den);
    Int128 num_ = 0;
    Int128 den_ = 1; // always > 0; lowest terms only once the terms grow large
};

} // namespace q::formula
