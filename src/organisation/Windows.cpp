#include "organisation/Windows.h"

#include "ui/MdiChild.h"

namespace q {

void registerOrganisationWindows()
{
}

} // namespace q
