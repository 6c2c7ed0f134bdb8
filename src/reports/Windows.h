#pragma once

namespace q::reports {

// Registers the report windows: the headcounts, the summaries and the custom report builder.
void registerReportsWindows();

} // namespace q::reports
