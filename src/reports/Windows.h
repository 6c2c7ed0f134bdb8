#pragma once

namespace q {

// Registers the report windows: the headcounts and the custom report builder.
void registerReportsWindows();

} // namespace q
