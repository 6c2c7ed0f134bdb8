#pragma once

namespace q::payroll {}
namespace q {
using namespace q::payroll;
}

namespace q::payroll {

// Adds this area's windows to the window registry.
void registerPayrollWindows();

} // namespace q::payroll
