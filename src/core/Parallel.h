#pragma once
// Work over many independent pieces (the day results of a month's matching, the rows of a pay
// sheet) shared by the calling thread and a few helper threads.

#include <cstddef>
#include <functional>

namespace q {

// How many threads a job of `pieces` takes: one per `perThread` pieces, the calling thread and
// at most three helpers (the machine is shared with the user's other programs), never more
// than the machine has cores.
size_t threadsFor(size_t pieces, size_t perThread);

// Calls work(thread, first, last) for consecutive slices [first, last) of [0, count), `slice`
// pieces each, on `threads` threads (the calling one is thread 0). A thread keeps its number
// for all its slices, so that it can use state of its own. Every slice is worked even when
// another one fails; afterwards the failure of the lowest failing slice is thrown. When no
// helper thread can be started, the calling thread does all the work.
void runInSlices(size_t threads, size_t count, size_t slice,
                 const std::function<void(size_t thread, size_t first, size_t last)>& work);

} // namespace q
