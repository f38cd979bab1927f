#include "capture/session/WorkerThreads.h"

#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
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
        // The worker's copy of its work goes only once the worker has ended: then
        // the token it holds expires.
        auto token = std::make_shared<int>(0);
        const std::weak_ptr<int> held = token;
        workers.Start([&, token] { ++ran; });
        token.reset();
        ASSERT_TRUE(test::WaitUntil([&] { return held.expired(); }));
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
