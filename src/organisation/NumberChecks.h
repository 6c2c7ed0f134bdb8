#pragma once
// Numbers typed into boxes, checked before they are written: "NaN" and "inf" read as numbers
// by the text conversions, a count or amount below zero means nothing, and a number beyond
// its column fails inside the database with a message the clerk cannot act on. No widgets.

#include "core/Money.h"

#include <QStringView>

namespace q::organisation {

enum class NumberFault {
    None,
    NotANumber, // NaN or infinite; for an amount, any text that is not a plain decimal
    BelowLeast, // less than the least value the field means
    TooLarge,   // not below the bound its column holds
};

// What is wrong with v for a field that takes values from `least` up to, not including,
// `below`.
NumberFault numberFault(double v, double least, double below);

// What is wrong with an amount typed as text, read exactly as typed (Money::parse: plain
// decimal text, at most four places, no exponent). A plain decimal with more digits before
// the point than an amount holds is TooLarge; every amount fits its {MONEY} column, which
// holds more. The amount goes to *amount when there is no fault.
NumberFault numberFault(QStringView text, Money least, Money* amount = nullptr);

// The bound of a 16-bit count (headcounts).
inline constexpr double kSmallCountBelow = 32768;

} // namespace q::organisation
