#include "output/Windows.h"

#include "ui/MdiChild.h"

namespace q {

void registerOutputWindows()
{
}

} // namespace q
