#include "personnel/Windows.h"

#include "ui/MdiChild.h"

namespace q {

void registerPersonnelWindows() {}

} // namespace q
