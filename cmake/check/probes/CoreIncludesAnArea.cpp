// Must stop the build: core includes a header of personnel.
#include "personnel/settings/EmployeeCategories.h"
