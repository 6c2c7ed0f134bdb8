#pragma once

namespace q {

// Registers the report windows: the headcounts, the summaries and the custom report builder.
void registerReportsWindows();

} // namespace q
