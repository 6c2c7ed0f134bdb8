// Must stop the build: the approval engine, beneath every area, includes a header of payroll.
#include "payroll/paysheet/PaySheetRules.h"
