// Must stop the build when it lies in two rooms of payroll: each defines q::payroll::ProbeRow,
// one type to the linker.
#pragma once
#include <QString>
namespace q::payroll {
struct ProbeRow
{
    QString staffNo;
};
} // namespace q::payroll
