#include "capture/session/WorkerThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>

namespace pell {
namespace {

TEST(WorkerThreads, EndedWorkersAreJoinedAndRunningOnesAwaited)
{
    std::atomic<int> ran{0};
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    {
        CWorkerThreads workers;
        workers.Start([&] { ++ran; });
        while (ran.load() == 0)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        workers.Start([&, gate] {
            gate.wait();  // still running when the next one starts
            ++ran;
        });
        workers.Start([&] { ++ran; });
        EXPECT_EQ(workers.Pending(), 2);  // the first one was joined
        release.set_value();
    }  // the destructor waits for the rest
    EXPECT_EQ(ran.load(), 3);
}

TEST(WorkerThreads, AThrowingWorkerEndsAloneAndIsJoined)
{
    std::atomic<int> ran{0};
    CWorkerThreads workers;
    workers.Start([] { throw std::runtime_error("conversion failed"); });
    workers.Start([] { throw 7; });
    workers.JoinAll();
    workers.Start([&] { ++ran; });
    workers.JoinAll();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(workers.Pending(), 0);
}

}  // namespace
}  // namespace pell
