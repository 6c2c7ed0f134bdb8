#pragma once
// Work over many independent pieces (the day results of a month's matching, the rows of a pay
// sheet) shared by the calling thread and a few helper threads.

#include <cstddef>
#include <functional>

namespace q {

// The cores the process may run on: its CPU set where the system keeps one (a process pinned to
// one core, or a container given two, counts those), else the machine's.
size_t usableCores();
// How many threads a job of `pieces` takes: one per `perThread` pieces, the calling thread and
// at most three helpers (the machine is shared with the user's other programs), never more
// than the process may use cores.
size_t threadsFor(size_t pieces, size_t perThread);

// Calls work(thread, i) for every i of [0, count) on `threads` threads (the calling one is
// thread 0). A thread keeps its number for all its pieces, so that it can use state of its own.
// Every piece is worked even when another one fails; afterwards the failure of the lowest
// failing piece is thrown. When no helper thread can be started, the calling thread does all
// the work.
void runEach(size_t threads, size_t count, const std::function<void(size_t thread, size_t i)>& work);

} // namespace q
