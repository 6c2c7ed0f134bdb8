#pragma once

namespace q::organisation {

// Adds this area's windows to the window registry.
void registerOrganisationWindows();

} // namespace q::organisation
