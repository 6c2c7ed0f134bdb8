// Must not build in a fenced target: a window's header named by a path relative to this file.
#include "../../src/organisation/DepartmentWindow.h"
