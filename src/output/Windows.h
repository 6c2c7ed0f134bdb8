#pragma once

namespace q::output {}
namespace q {
using namespace q::output;
}

namespace q::output {

// Adds this area's windows to the window registry.
void registerOutputWindows();

} // namespace q::output
