// Must stop the build: a .cpp of workflow opens personnel's namespace, so that its calls reach
// personnel's functions without naming the area, and one of its own of the same name would be
// passed over by what the file includes.
#include "personnel/settings/StaffNumber.h"

namespace q::workflow {

using namespace personnel;

bool probeHeld(Db& db, const QString& number)
{
    return numberHolder(db, number).held();
}

} // namespace q::workflow
