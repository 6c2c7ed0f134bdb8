// Must stop the build: attendance/sheetbase, beneath the day sheet, includes a header of it.
#include "attendance/daysheet/AttendanceSheetRules.h"
