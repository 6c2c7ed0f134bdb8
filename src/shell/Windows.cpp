/*
 * Registers a factory that makes a new About window on each call.
 */
#include "shell/Windows.h"

#include "shell/frmAbout.h"
#include "ui/MdiChild.h"
#include "ui/WindowIds.h"

namespace q::shell {

void registerShellWindows()
{
    WindowRegistry::instance().add(ids::frmAbout, [] { return new frmAbout; });
}

} // namespace q::shell
