/*
 * Checks that RunBands runs each band once, with band 0 on the calling thread, and that a throwing
 * band fails the caller only after the others have ended. The counters are atomic because bands
 * may run at the same time, and they are read only after RunBands is over.
 */
#include "capture/image/enhance/UsableCores.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace pell {
namespace {

TEST(Bands, EveryBandRunsOnceTheFirstOnTheCallingThread)
{
    for (int bands : {-1, 0, 1, 2, 5}) {
        // Counts of -1 and 0 must still run one band.
        std::vector<std::atomic<int>> runs(size_t(std::max(1, bands)));
        std::thread::id firstBand;
        RunBands(bands, [&](int band) {
            ++runs[size_t(band)];
            if (band == 0)
                firstBand = std::this_thread::get_id();
        });
        for (const auto& r : runs)
            EXPECT_EQ(r.load(), 1) << bands << " bands";
        EXPECT_EQ(firstBand, std::this_thread::get_id()) << bands << " bands";
    }
}

TEST(Bands, ABandThatThrowsFailsTheCallerAfterEveryBandEnded)
{
    // Band 0 throws on the calling thread, band 3 is the last one. Either way the other three of
    // four must finish.
    for (int thrower : {0, 3}) {
        std::atomic<int> ended{0};
        EXPECT_THROW(RunBands(4,
                              [&](int band) {
                                  if (band == thrower)
                                      throw std::runtime_error("band broke");
                                  ++ended;
                              }),
                     std::runtime_error)
            << "band " << thrower;
        EXPECT_EQ(ended.load(), 3) << "band " << thrower;
    }
}

}  // namespace
}  // namespace pell
