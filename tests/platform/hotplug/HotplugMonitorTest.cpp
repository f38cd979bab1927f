/*
 * Tests the path of a device event from a source, through the filter in ToHotplugEvent, to a
 * callback on the monitor's own thread. FakeSource stands in for udev: Push queues an event and
 * makes its descriptor readable, which wakes the monitor to call Receive. Recorder collects what
 * the callback gets and lets the test thread wait for it. The monitor owns its source, so tests
 * keep a plain reference to feed it after handing it over. The remaining cases cover stopping,
 * restarting, throwing callbacks, hangup and refused starts.
 */
#include "platform/hotplug/HotplugMonitor.h"

#include "platform/hotplug/UdevHotplugSource.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <stdexcept>
#include <mutex>
#include <thread>
#include <vector>

namespace pell {
namespace {

using namespace std::chrono_literals;

TEST(ToHotplugEventTest, KeepsArrivalsAndRemovalsOfVideoNodesOnly)
{
    struct Case {
        RawDeviceEvent raw;
        bool reported;
        HotplugEvent::Kind kind;
    };
    // An event is reported when its action is add or remove, its subsystem is video4linux and it
    // has a device node. Rejected rows leave the kind as {}, which is never compared because no
    // event comes back.
    const Case cases[] = {
        {{"add", "video4linux", "/dev/video2", "video2"}, true, HotplugEvent::Kind::Arrival},
        {{"remove", "video4linux", "/dev/video2", "video2"}, true, HotplugEvent::Kind::Removal},
        {{"change", "video4linux", "/dev/video2", "video2"}, false, {}},
        {{"bind", "video4linux", "/dev/video2", "video2"}, false, {}},
        {{"add", "usb", "/dev/bus/usb/001/004", "1-1"}, false, {}},
        {{"add", "video4linux", "", "v4l-subdev0"}, false, {}},
        {{"", "video4linux", "/dev/video0", "video0"}, false, {}},
    };
    for (const Case& c : cases) {
        const auto event = ToHotplugEvent(c.raw);
        ASSERT_EQ(event.has_value(), c.reported) << c.raw.action << " " << c.raw.subsystem << " " << c.raw.devNode;
        if (event) {
            EXPECT_EQ(event->kind, c.kind);
            EXPECT_EQ(event->devNode, c.raw.devNode);
            EXPECT_EQ(event->sysName, c.raw.sysName);
        }
    }
}

// Events queued by the test; a pipe makes the descriptor readable, one byte per event.
class FakeSource : public IHotplugSource {
public:
    // Non-blocking ends let Receive return false when nothing is waiting, instead of holding up
    // the monitor's thread.
    FakeSource()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            readEnd_ = UniqueFd(fds[0]);
            writeEnd_ = UniqueFd(fds[1]);
        }
    }
    int Fd() const override { return readEnd_.get(); }
    // Takes one byte and then one event, keeping the pipe and the queue in step. An empty pipe and
    // a closed write end both give false, since read then returns -1 or 0 rather than 1.
    bool Receive(RawDeviceEvent& event) override
    {
        char byte;
        if (read(readEnd_.get(), &byte, 1) != 1)
            return false;
        std::lock_guard lock(mutex_);
        if (queue_.empty())
            return false;
        event = queue_.front();
        queue_.pop_front();
        return true;
    }
    // The event is queued before its byte is written. The other way round, the monitor could wake,
    // consume the byte and find the queue empty, and the event would then be stranded without a
    // wake-up of its own.
    void Push(RawDeviceEvent event)
    {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(event));
        }
        ASSERT_EQ(write(writeEnd_.get(), "x", 1), 1);
    }
    // With the only write end closed, the read end reports a hangup once the remaining bytes are
    // read.
    void Hangup() { writeEnd_.Close(); }

private:
    UniqueFd readEnd_, writeEnd_;
    // Guards queue_, which the test thread fills while the monitor's thread empties it.
    std::mutex mutex_;
    std::deque<RawDeviceEvent> queue_;
};

// Shared between two threads: the monitor's thread appends under the lock and notifies, and the
// test thread waits for a number of events.
class Recorder {
public:
    void operator()(const HotplugEvent& event)
    {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        changed_.notify_all();
    }
    std::vector<HotplugEvent> WaitFor(size_t count)
    {
        std::unique_lock lock(mutex_);
        // The predicate also covers events that arrived before the wait began. After 60 seconds
        // the wait gives up and whatever has arrived is returned, so callers check the size
        // themselves. A count of 0 returns at once.
        changed_.wait_for(lock, 60s, [&] { return events_.size() >= count; });
        return events_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<HotplugEvent> events_;
};

TEST(HotplugMonitorTest, ReportsVideoArrivalsAndRemovalsInOrderOnItsThread)
{
    auto source = std::make_unique<FakeSource>();
    // Taken before the move below: moving the unique_ptr changes the owner but not the object's
    // address.
    FakeSource& feed = *source;
    CHotplugMonitor monitor(std::move(source));
    Recorder recorder;
    std::thread::id callbackThread;
    ASSERT_TRUE(monitor.Start([&](const HotplugEvent& e) {
        callbackThread = std::this_thread::get_id();
        recorder(e);
    }));
    EXPECT_TRUE(monitor.IsRunning());
    feed.Push({"add", "video4linux", "/dev/video4", "video4"});
    feed.Push({"change", "video4linux", "/dev/video4", "video4"});
    feed.Push({"add", "sound", "/dev/snd/pcmC1D0c", "pcmC1D0c"});
    feed.Push({"remove", "video4linux", "/dev/video4", "video4"});
    // The two events to be ignored are pushed between the arrival and the removal, so reporting
    // either of them would put a wrong entry ahead of the removal and fail the checks below.
    const auto events = recorder.WaitFor(2);
    // Stopping first ends the thread that writes callbackThread, so it can be read below without a
    // race.
    monitor.Stop();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, HotplugEvent::Kind::Arrival);
    EXPECT_EQ(events[1].kind, HotplugEvent::Kind::Removal);
    EXPECT_EQ(events[1].devNode, "/dev/video4");
    EXPECT_NE(callbackThread, std::this_thread::get_id());
    EXPECT_FALSE(monitor.IsRunning());
}

TEST(HotplugMonitorTest, StopsPromptlyWhileWaitingAndCanStartAgain)
{
    auto source = std::make_unique<FakeSource>();
    FakeSource& feed = *source;
    CHotplugMonitor monitor(std::move(source));
    Recorder recorder;
    // Passed by reference because Recorder holds a mutex and cannot be copied; the test also has
    // to read the same object that the callback fills.
    ASSERT_TRUE(monitor.Start(std::ref(recorder)));
    EXPECT_FALSE(monitor.Start(std::ref(recorder))) << "one thread at a time";
    // The thread waits without a time limit: only the wake-up ends it.
    auto stopped = std::async(std::launch::async, [&] { monitor.Stop(); });
    // std::launch::async matters here: a deferred call would never start, and wait_for would
    // answer deferred instead of ready.
    ASSERT_EQ(stopped.wait_for(60s), std::future_status::ready) << "the stop did not wake the thread";
    monitor.Stop();  // a second stop does nothing

    ASSERT_TRUE(monitor.Start(std::ref(recorder)));
    // Shows that the restarted thread listens to the same source, which has to survive the earlier
    // Stop.
    feed.Push({"add", "video4linux", "/dev/video0", "video0"});
    EXPECT_EQ(recorder.WaitFor(1).size(), 1u);
}

TEST(HotplugMonitorTest, ACallbackThatThrowsLosesThatEventOnly)
{
    auto source = std::make_unique<FakeSource>();
    FakeSource& feed = *source;
    CHotplugMonitor monitor(std::move(source));
    Recorder recorder;
    ASSERT_TRUE(monitor.Start([&](const HotplugEvent& e) {
        // Thrown before the recorder is reached, so video1 leaves no entry. When video2 arrives as
        // the first one, the thread has outlived the exception.
        if (e.devNode == "/dev/video1")
            throw std::runtime_error("listener broke");
        recorder(e);
    }));
    feed.Push({"add", "video4linux", "/dev/video1", "video1"});
    feed.Push({"add", "video4linux", "/dev/video2", "video2"});
    const auto events = recorder.WaitFor(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].devNode, "/dev/video2");
    EXPECT_TRUE(monitor.IsRunning());
    monitor.Stop();
}

TEST(HotplugMonitorTest, EndsWhenTheSourceHangsUp)
{
    auto source = std::make_unique<FakeSource>();
    FakeSource& feed = *source;
    CHotplugMonitor monitor(std::move(source));
    Recorder recorder;
    ASSERT_TRUE(monitor.Start(std::ref(recorder)));
    feed.Hangup();
    monitor.Stop();  // joins a thread that has already left its loop
    EXPECT_TRUE(recorder.WaitFor(0).empty());
}

// A source with no descriptor to wait on, as when opening it failed.
class ClosedSource : public IHotplugSource {
public:
    int Fd() const override { return -1; }
    bool Receive(RawDeviceEvent&) override { return false; }
};

TEST(HotplugMonitorTest, RefusesToStartWithoutASourceOrCallback)
{
    // Each of the three monitors lacks one thing: a usable descriptor, a source, or a callback.
    CHotplugMonitor closed(std::make_unique<ClosedSource>());
    EXPECT_FALSE(closed.Start([](const HotplugEvent&) {}));
    CHotplugMonitor none(nullptr);
    EXPECT_FALSE(none.Start([](const HotplugEvent&) {}));
    CHotplugMonitor noCallback(std::make_unique<FakeSource>());
    EXPECT_FALSE(noCallback.Start(nullptr));
}

TEST(HotplugMonitorTest, UdevMonitorStartsAndStopsCleanly)
{
    // Without a udev daemon (containers) the monitor may not open; it must then
    // refuse to start rather than hang.
    CHotplugMonitor monitor;
    const bool started = monitor.Start([](const HotplugEvent&) {});
    // A second source opened here tells whether udev is available on this machine, and Start must
    // agree with it either way. Stop is then called even if Start refused, so it has to cope with
    // no thread running.
    CUdevHotplugSource probe;
    EXPECT_EQ(started, probe.Fd() >= 0);
    monitor.Stop();
    EXPECT_FALSE(monitor.IsRunning());
}

}  // namespace
}  // namespace pell
