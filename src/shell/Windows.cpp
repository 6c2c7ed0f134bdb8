#include "shell/Windows.h"

#include "ui/MdiChild.h"

namespace q {

void registerShellWindows()
{
}

} // namespace q
