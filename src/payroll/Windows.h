#pragma once

namespace q::payroll {

// Adds this area's windows to the window registry.
void registerPayrollWindows();

} // namespace q::payroll
