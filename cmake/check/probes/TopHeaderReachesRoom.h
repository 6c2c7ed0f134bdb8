// At the top of attendance: a header that includes a room of the area (allowed here).
#pragma once
#include "attendance/daysheet/AttendanceSheetRules.h"
