/*
 * Tests a number in a fixed order and reports the first fault it meets, so a value gets exactly
 * one answer.
 */
#include "organisation/NumberChecks.h"

#include <QRegularExpression>
#include <cmath>

namespace q::organisation {

NumberFault numberFault(double v, double least, double below)
{
    // NaN compares false with both bounds, so without this test first it would come out as None.
    if (!std::isfinite(v))
        return NumberFault::NotANumber;
    if (v < least)
        return NumberFault::BelowLeast;
    if (v >= below)
        return NumberFault::TooLarge;
    return NumberFault::None;
}

NumberFault numberFault(QStringView text, Money least, Money* amount)
{
    const std::optional<Money> m = Money::parse(text);
    if (!m) {
        // Parsing refuses a plain decimal only when its whole part is beyond the range.
        static const QRegularExpression plain(
            QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d{0,4}|\\.\\d{1,4})\\s*$"));
        return plain.match(text).hasMatch() ? NumberFault::TooLarge : NumberFault::NotANumber;
    }
    if (*m < least)
        return NumberFault::BelowLeast;
    // Set only on success; after a fault the caller's variable keeps its earlier value.
    if (amount)
        *amount = *m;
    return NumberFault::None;
}

} // namespace q::organisation
