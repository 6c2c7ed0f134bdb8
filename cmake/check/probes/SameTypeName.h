// Must stop the build when it lies in two areas: each defines q::ProbeRow, one type to the
// linker.
#pragma once
#include <QString>
namespace q {
struct ProbeRow
{
    QString staffNo;
};
} // namespace q
