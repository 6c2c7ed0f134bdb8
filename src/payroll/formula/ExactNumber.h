#pragma once
// Exact numbers of the pay formulas: a fraction of two 128-bit integers.
//
// Why a fraction and not core's Decimal: the formula language divides, and a formula's value is
// rounded only at its end, by the item's precision, so a quotient must keep every digit until
// then: 10/3*3 is 10 and 1/3*3000 is 1000, as the clerks' formulas have always given, and 10/3
// compared with 10/3 is equal. A statement may also pass through values finer or larger than
// an amount (0.00001, 10^22) before its result is rounded. Decimal's four places would turn
// 10/3*3 into 9.9999.
//
// Everything else comes from core (core/Money.h): the rounding (rounded(places), halves away
// from zero), reading and writing decimal text, and the checked wide arithmetic. Money and
// Decimal come in and go out through of() and as() alone. Anything that leaves the range (a
// result or an intermediate term beyond about 10^36) throws std::overflow_error; a division by
// zero throws std::domain_error.

#include "core/Money.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace q::payroll::formula {

using Int128 = fixed::Wide;

class Exact
{
public:
    Exact() = default;
    static Exact whole(qint64 n);
    // A Money or Decimal is exactly its units over 10^4; back, the value is rounded to four
    // places as core rounds (throws std::overflow_error beyond the range). The engine's only
    // road between its fractions and amounts: fromMoney and the others below are its spellings.
    template <class Tag> static Exact of(Fixed4<Tag> v) { return fromUnits(v.units()); }
    template <class Tag> Fixed4<Tag> as() const { return Fixed4<Tag>::fromUnits(toUnits()); }
    static Exact fromMoney(Money m) { return of(m); }
    static Exact fromDecimal(Decimal d) { return of(d); }
    Money toMoney() const { return as<MoneyTag>(); }
    Decimal toDecimal() const { return as<DecimalTag>(); }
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
    static Exact fromUnits(qint64 units);
    qint64 toUnits() const;
    static Exact make(Int128 num, Int128 den);
    Int128 num_ = 0;
    Int128 den_ = 1; // always > 0; lowest terms only once the terms grow large
};

} // namespace q::payroll::formula
