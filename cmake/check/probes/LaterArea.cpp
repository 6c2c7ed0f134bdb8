// Must stop the build: payroll, built before reports, includes a header of reports.
#include "reports/statistics/HeadcountRules.h"
