#include "payroll/formula/ExactNumber.h"

#include <stdexcept>

namespace q::payroll::formula {

namespace {

using i128 = Int128;
using u128 = fixed::WideMagnitude;
using fixed::magnitude;

// Terms stay below 2^120, so that ten times a denominator still fits when digits are written.
constexpr i128 kLimit = static_cast<i128>(1) << 120;
// Below this, products of two terms fit without a check.
constexpr i128 kSmall = static_cast<i128>(1) << 62;

[[noreturn]] void tooLarge()
{
    throw std::overflow_error("溢出");
}

int trailingZeros(quint64 v)
{
    return __builtin_ctzll(v);
}

int trailingZeros(u128 v)
{
    const auto low = static_cast<quint64>(v);
    return low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<quint64>(v >> 64));
}

// Stein's binary method (neither term 0); one division first brings a large term down to the
// size of the small one.
template <class U> U binaryGcd(U a, U b)
{
    if (a > b && a / 64 > b)
        a %= b;
    else if (b > a && b / 64 > a)
        b %= a;
    if (a == 0 || b == 0)
        return a | b;
    const int shift = trailingZeros(a | b);
    a >>= trailingZeros(a);
    do {
        b >>= trailingZeros(b);
        if (a > b)
            std::swap(a, b);
        b -= a;
    } while (b != 0);
    return a << shift;
}

u128 gcd(u128 a, u128 b)
{
    if (a == 0 || b == 0)
        return a | b;
    if ((a >> 64) == 0 && (b >> 64) == 0) // the usual case: machine words
        return binaryGcd(static_cast<quint64>(a), static_cast<quint64>(b));
    return binaryGcd(a, b);
}

} // namespace

Exact Exact::reduce(i128 num, i128 den)
{
    if (den == 0)
        throw std::domain_error("被零除");
    if (den < 0) {
        num = -num;
        den = -den;
    }
    if (num == 0)
        den = 1;
    // Terms are brought to lowest terms only when they grow large: amounts and their products
    // stay far below, and most arithmetic then needs no greatest common divisor at all.
    if (num >= kSmall || num <= -kSmall || den >= kSmall) {
        if (const u128 g = gcd(magnitude(num), static_cast<u128>(den)); g > 1) {
            num /= static_cast<i128>(g);
            den /= static_cast<i128>(g);
        }
        if (num >= kLimit || num <= -kLimit || den >= kLimit)
            tooLarge();
    }
    Exact e;
    e.num_ = num;
    e.den_ = den;
    return e;
}

Exact Exact::whole(qint64 n)
{
    return make(n, 1);
}

std::optional<Exact> Exact::parse(QStringView text)
{
    const auto read = fixed::readDecimal(text, 36);
    if (!read)
        return std::nullopt;
    try {
        return make(read->digits, fixed::pow10(read->places));
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

namespace {

bool small(i128 v)
{
    return v < kSmall && v > -kSmall;
}

i128 termProduct(i128 a, i128 b)
{
    return small(a) && small(b) ? a * b : fixed::mulWide(a, b);
}

} // namespace

Exact Exact::sum(const Exact& a, const Exact& b)
{
    if (a.den_ == b.den_)
        return Exact::make(fixed::addWide(a.num_, b.num_), a.den_);
    if (small(a.den_) && small(b.den_)) { // one denominator a multiple of the other (10 and 100)
        const auto da = static_cast<qint64>(a.den_), db = static_cast<qint64>(b.den_);
        if (db % da == 0)
            return Exact::make(fixed::addWide(termProduct(a.num_, db / da), b.num_), b.den_);
        if (da % db == 0)
            return Exact::make(fixed::addWide(a.num_, termProduct(b.num_, da / db)), a.den_);
    }
    if (small(a.num_) && small(b.num_) && small(a.den_) && small(b.den_))
        return Exact::make(fixed::addWide(a.num_ * b.den_, b.num_ * a.den_), a.den_ * b.den_);
    // Large terms: over the least common denominator.
    const auto g = static_cast<i128>(gcd(static_cast<u128>(a.den_), static_cast<u128>(b.den_)));
    const i128 da = a.den_ / g, db = b.den_ / g;
    return Exact::make(fixed::addWide(fixed::mulWide(a.num_, db), fixed::mulWide(b.num_, da)),
                       fixed::mulWide(a.den_, db));
}

Exact Exact::product(const Exact& a, const Exact& b)
{
    if (small(a.num_) && small(b.num_) && small(a.den_) && small(b.den_))
        return Exact::make(a.num_ * b.num_, a.den_ * b.den_);
    // Large terms: cancel crosswise first, so that the products are no larger than the result's.
    const auto g1 = static_cast<i128>(gcd(magnitude(a.num_), static_cast<u128>(b.den_)));
    const auto g2 = static_cast<i128>(gcd(magnitude(b.num_), static_cast<u128>(a.den_)));
    const i128 n1 = a.num_ / g1, d2 = b.den_ / g1, n2 = b.num_ / g2, d1 = a.den_ / g2;
    return Exact::make(fixed::mulWide(n1, n2), fixed::mulWide(d1, d2));
}

Exact operator/(const Exact& a, const Exact& b)
{
    if (b.num_ == 0)
        throw std::domain_error("被零除");
    Exact inverse;
    inverse.num_ = b.num_ < 0 ? -b.den_ : b.den_;
    inverse.den_ = b.num_ < 0 ? -b.num_ : b.num_;
    return a * inverse;
}

bool operator==(const Exact& a, const Exact& b)
{
    return (a <=> b) == 0;
}

std::strong_ordering operator<=>(const Exact& a, const Exact& b)
{
    if (a.den_ == b.den_)
        return a.num_ <=> b.num_;
    if (small(a.num_) && small(a.den_) && small(b.num_) && small(b.den_))
        return a.num_ * b.den_ <=> b.num_ * a.den_;
    // Whole parts first; equal whole parts compare as the remainders' reciprocals do, with
    // the sides exchanged (rx/y < rz/w exactly when w/rz < y/rx), so nothing is multiplied out.
    i128 x = a.num_, y = a.den_, z = b.num_, w = b.den_;
    for (;;) {
        i128 qx = x / y, rx = x % y;
        if (rx < 0) {
            --qx;
            rx += y;
        }
        i128 qz = z / w, rz = z % w;
        if (rz < 0) {
            --qz;
            rz += w;
        }
        if (qx != qz)
            return qx <=> qz;
        if (rx == 0 || rz == 0)
            return rx <=> rz;
        const i128 nx = w, ny = rz, nz = y, nw = rx;
        x = nx;
        y = ny;
        z = nz;
        w = nw;
    }
}

Exact Exact::rounded(int places) const
{
    if (places < 0 || places > kEndlessPlaces)
        throw std::invalid_argument("places out of range");
    if (den_ == 1)
        return *this;
    const i128 scale = fixed::pow10(places);
    if (den_ < kSmall ? static_cast<qint64>(scale) % static_cast<qint64>(den_) == 0 : scale % den_ == 0)
        return *this; // already that exact
    return make(fixed::quotient(num_, den_, places), scale);
}

Exact Exact::fromUnits(qint64 units)
{
    return make(units, fixed::kScale);
}

qint64 Exact::toUnits() const
{
    return fixed::narrow(fixed::quotient(num_, den_, fixed::kPlaces));
}

bool Exact::hasEndingDecimals() const
{
    u128 d = static_cast<u128>(den_) / gcd(magnitude(num_), static_cast<u128>(den_));
    while (d % 2 == 0)
        d /= 2;
    while (d % 5 == 0)
        d /= 5;
    return d == 1;
}

QString Exact::toFractionText() const
{
    const auto g = static_cast<i128>(gcd(magnitude(num_), static_cast<u128>(den_)));
    QString out = fixed::decimalText(num_ / g, 1);
    if (den_ != g)
        out += u'/' + fixed::decimalText(den_ / g, 1);
    return out;
}

QString Exact::toPlainText() const
{
    if (!hasEndingDecimals())
        return rounded(kEndlessPlaces).toPlainText();
    return fixed::decimalText(num_, den_);
}

QString Exact::toFixedText(int places) const
{
    const Exact r = rounded(places);
    // r's denominator divides 10^places: its decimals end within them.
    return fixed::decimalText(r.num_, r.den_, places);
}

} // namespace q::payroll::formula
