// Must stop the build when it lies in two rooms of payroll: each defines the inline
// q::payroll::probeLeadingNumber with one list of parameters, one function to the linker.
#pragma once
#include <QString>
namespace q::payroll {
inline double probeLeadingNumber(const QString& text, int /*unused*/ = 0)
{
    return text.toDouble();
}
} // namespace q::payroll
