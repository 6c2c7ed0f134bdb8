#include "organisation/NumberChecks.h"

#include <cmath>

namespace q {

NumberFault numberFault(double v, double least, double below)
{
    if (!std::isfinite(v))
        return NumberFault::NotANumber;
    if (v < least)
        return NumberFault::BelowLeast;
    if (v >= below)
        return NumberFault::TooLarge;
    return NumberFault::None;
}

} // namespace q
