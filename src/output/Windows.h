#pragma once

namespace q::output {

// Adds this area's windows to the window registry.
void registerOutputWindows();

} // namespace q::output
