#include "attendance/Windows.h"

#include "ui/MdiChild.h"
#include "ui/WindowIds.h"

namespace q {

void registerAttendanceWindows() {}

} // namespace q
