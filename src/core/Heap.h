#pragma once

namespace q {

// Keeps memory freed after a large result in the process for the next one instead of handing
// it back to the system at once. Reading a few thousand rows from the server builds and frees
// megabytes per query; returning them every time made each reading fault its pages in again,
// which cost more than the reading itself. Call once at start.
void keepFreedHeap();

} // namespace q
