#include "platform/cvthreads/OpenCvThreads.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace pell {
namespace {

// Runs a parallel loop of 64 stripes, each long enough for pool workers to take
// some, and returns the threads that ran stripes.
std::set<std::thread::id> ThreadsRunningALoop()
{
    std::mutex lock;
    std::set<std::thread::id> threads;
    cv::parallel_for_(cv::Range(0, 64), [&](const cv::Range& r) {
        for (int i = r.start; i < r.end; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            std::lock_guard guard(lock);
            threads.insert(std::this_thread::get_id());
        }
    }, 64);
    return threads;
}

TEST(OpenCvThreads, InlineScopeRunsEveryStripeOnTheCallingThreadAndThePoolServesTheRest)
{
    InstallOpenCvThreadPolicy();
    InstallOpenCvThreadPolicy();  // a second call changes nothing
    ASSERT_TRUE(OpenCvThreadPolicyInstalled());
    EXPECT_FALSE(CInlineOpenCvLoops::Active());
    {
        CInlineOpenCvLoops outer;
        {
            CInlineOpenCvLoops inner;
            EXPECT_EQ(ThreadsRunningALoop(), std::set{std::this_thread::get_id()});
        }
        EXPECT_TRUE(CInlineOpenCvLoops::Active());  // the outer scope still holds
        EXPECT_EQ(ThreadsRunningALoop(), std::set{std::this_thread::get_id()});
    }
    EXPECT_FALSE(CInlineOpenCvLoops::Active());
    if (std::thread::hardware_concurrency() > 1 && cv::getNumThreads() > 1)
        EXPECT_GT(ThreadsRunningALoop().size(), 1u);

    // The scope belongs to its thread: another thread's loops still reach the pool.
    CInlineOpenCvLoops here;
    std::set<std::thread::id> elsewhere;
    std::thread([&] { elsewhere = ThreadsRunningALoop(); }).join();
    if (std::thread::hardware_concurrency() > 1 && cv::getNumThreads() > 1)
        EXPECT_GT(elsewhere.size(), 1u);
}

}  // namespace
}  // namespace pell
