#pragma once

namespace q::shell {

// Adds this area's windows to the window registry.
void registerShellWindows();

} // namespace q::shell
