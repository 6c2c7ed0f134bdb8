// Must stop the build: attendance/sheetbase includes a header of the day sheet above it, named
// by a path relative to the including file.
#include "../daysheet/AttendanceSheetRules.h"
