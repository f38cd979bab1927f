#pragma once
// Medians of measured times, for the benchmark programs.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace pell::bench {

// The middle value (the mean of the two middle ones for an even count); 0 for none.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Median wall time in milliseconds of `runs` calls of `work`, each after an untimed
// call of `prepare`.
inline double MedianMs(int runs, const std::function<void()>& work, const std::function<void()>& prepare = {})
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return Median(ms);
}

}  // namespace pell::bench
