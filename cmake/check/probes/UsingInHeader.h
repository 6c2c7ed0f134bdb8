// Must stop the build: a header of reports opens personnel's namespace to every file that
// includes it, so that an unqualified call reaches personnel's function or reports' own of that
// name by what else the file includes.
#pragma once
#include "personnel/settings/EmployeeCategories.h"
namespace q {
using namespace q::personnel;
}
