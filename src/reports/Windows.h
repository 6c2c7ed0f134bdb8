#pragma once

namespace q {

// Registers the report windows: the custom report builder.
void registerReportsWindows();

} // namespace q
