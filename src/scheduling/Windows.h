#pragma once

namespace q::scheduling {

// Adds this area's windows to the window registry.
void registerSchedulingWindows();

} // namespace q::scheduling
