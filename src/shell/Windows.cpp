#include "shell/Windows.h"

#include "shell/frmAbout.h"
#include "ui/MdiChild.h"

namespace q {

void registerShellWindows()
{
    WindowRegistry::instance().add(QStringLiteral("frmAbout"), [] { return new frmAbout; });
}

} // namespace q
