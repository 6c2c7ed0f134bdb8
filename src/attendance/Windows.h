#pragma once

namespace q::attendance {

// Adds this area's windows to the window registry.
void registerAttendanceWindows();

} // namespace q::attendance
