// Must stop the build: attendance/sheetbase, beneath the day sheet, reaches a header of it
// through a header at its area's top.
#include "attendance/ProbeTop.h"
