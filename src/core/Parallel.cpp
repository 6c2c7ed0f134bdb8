#include "core/Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace q {

size_t usableCores()
{
#if defined(__linux__)
    // The CPU set the process may run on (taskset, a container's cpuset), not the machine's.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

size_t threadsFor(size_t pieces, size_t perThread)
{
    const size_t cores = usableCores();
    return 1 + std::min({cores - 1, size_t(3), pieces / std::max<size_t>(perThread, 1)});
}

void runEach(size_t threads, size_t count, const std::function<void(size_t thread, size_t i)>& work)
{
    if (count == 0)
        return;
    std::vector<std::exception_ptr> failures(count);
    // The calling thread holds the first piece before any helper starts: it always works too.
    std::atomic<size_t> next{1};
    const auto run = [&](size_t thread, size_t i) {
        for (; i < count; i = next++) {
            try {
                work(thread, i);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads > 0 ? threads - 1 : 0);
    for (size_t t = 1; t < threads && t < count; ++t) {
        try {
            helpers.emplace_back([&run, &next, t] { run(t, next++); });
        } catch (const std::system_error&) {
            break; // no thread to be had: the others do the work
        }
    }
    run(0, 0);
    for (std::thread& h : helpers)
        h.join();
    for (const std::exception_ptr& f : failures)
        if (f)
            std::rethrow_exception(f);
}

} // namespace q
