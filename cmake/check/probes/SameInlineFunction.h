// Must stop the build when it lies in two areas: each defines the inline q::probeLeadingNumber
// with one list of parameters, one function to the linker.
#pragma once
#include <QString>
namespace q {
inline double probeLeadingNumber(const QString& text, int /*unused*/ = 0)
{
    return text.toDouble();
}
} // namespace q
