/*
 * Splits work into bands run on threads: the calling thread takes one band itself, and exceptions
 * wait in a shared list until the threads have joined.
 */
#include "capture/image/enhance/UsableCores.h"

#include <sched.h>

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace pell {

int UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

void RunBands(int bands, const std::function<void(int band)>& work)
{
    bands = std::max(1, bands);
    // One slot per band, sized before any thread starts, so bands store failures without a lock.
    // The inner scope must close, joining the workers, before the slots are read.
    std::vector<std::exception_ptr> failures(static_cast<size_t>(bands));
    auto run = [&](int band) {
        try {
            work(band);
        } catch (...) {
            failures[size_t(band)] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> workers;
        workers.reserve(size_t(bands) - 1);
        for (int i = 1; i < bands; ++i)
            workers.emplace_back(run, i);
        run(0);
    }  // joins every band
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

}  // namespace pell
