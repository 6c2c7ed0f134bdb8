#pragma once

namespace q {

// Adds this area's windows to the window registry.
void registerWorkflowWindows();

} // namespace q
