#pragma once

namespace q::workflow {

// Adds this area's windows to the window registry.
void registerWorkflowWindows();

} // namespace q::workflow
