#pragma once

namespace q::personnel {

// Adds this area's windows to the window registry.
void registerPersonnelWindows();

} // namespace q::personnel
