#include "scheduling/Windows.h"

#include "ui/MdiChild.h"
#include "ui/WindowIds.h"

namespace q {

void registerSchedulingWindows()
{
}

} // namespace q
