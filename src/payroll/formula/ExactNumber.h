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

    // Terms below kSmallTerm (the usual amounts and their products) take the short roads
    // inline; the rest goes through sum() and product().
    friend Exact operator+(const Exact& a, const Exact& b)
    {
        if (a.den_ == b.den_ && isSmall(a.num_) && isSmall(b.num_))
            return make(a.num_ + b.num_, a.den_);
        return sum(a, b);
    }
    friend Exact operator-(const Exact& a, const Exact& b) { return a + (-b); }
    friend Exact operator-(const Exact& a)
    {
        Exact e = a;
        e.num_ = -e.num_;
        return e;
    }
    friend Exact operator*(const Exact& a, const Exact& b)
    {
        if (isSmall(a.num_) && isSmall(b.num_) && isSmall(a.den_) && isSmall(b.den_))
            return make(a.num_ * b.num_, a.den_ * b.den_);
        return product(a, b);
    }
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
    // Below this, products of two terms fit without a check.
    static constexpr Int128 kSmallTerm = static_cast<Int128>(1) << 62;
    static bool isSmall(Int128 v) { return v < kSmallTerm && v > -kSmallTerm; }
    static Exact fromUnits(qint64 units);
    qint64 toUnits() const;
    // num/den with den != 0: the sign on the numerator, 0 as 0/1, and lowest terms once the
    // terms grow large (beyond the range: std::overflow_error).
    static Exact make(Int128 num, Int128 den)
    {
        if (den > 0 && den < kSmallTerm && isSmall(num)) {
            Exact e;
            e.num_ = num;
            e.den_ = num == 0 ? 1 : den;
            return e;
        }
        return reduce(num, den);
    }
    static Exact reduce(Int128 num, Int128 den);
    static Exact sum(const Exact& a, const Exact& b);
    static Exact product(const Exact& a, const Exact& b);
    Int128 num_ = 0;
    Int128 den_ = 1; // always > 0; lowest terms only once the terms grow large
};

} // namespace q::payroll::formula
