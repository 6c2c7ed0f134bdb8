#pragma once
// Numbers typed into boxes, checked before they are written: "NaN" and "inf" read as numbers
// by the text conversions, a count or amount below zero means nothing, and a number beyond
// its column fails inside the database with a message the clerk cannot act on. No widgets.

namespace q {

enum class NumberFault {
    None,
    NotANumber, // NaN or infinite
    BelowLeast, // less than the least value the field means
    TooLarge,   // not below the bound its column holds
};

// What is wrong with v for a field that takes values from `least` up to, not including,
// `below`.
NumberFault numberFault(double v, double least, double below);

// The bound of a money column ({MONEY}, 18 digits with 2 decimals): 16 digits before the point.
inline constexpr double kMoneyBelow = 1e16;
// The bound of a 16-bit count (headcounts).
inline constexpr double kSmallCountBelow = 32768;

} // namespace q
