#include "capture/image/tracker/ImageEffectAreaDetect.h"

#include "tests/capture/image/tracker/ScriptedDetector.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <stdexcept>

namespace pell {
namespace {

using test::OneBox;
using test::ScriptedDetector;

// Collects the results sent with event 40001 (on the tracker thread).
class ResultLog : public IEventListener {
public:
    int OnEvent(int eventId, void* param1, void*) override
    {
        if (eventId != AREA_EVENT_BOXES || !param1)
            return 0;
        std::lock_guard guard(lock_);
        results_.push_back(*static_cast<const AreaDetectResult*>(param1));
        changed_.notify_all();
        return 1;
    }
    // Waits (at most a minute: a loaded machine may give the worker little time)
    // until `n` results have arrived; the results so far.
    std::vector<AreaDetectResult> WaitFor(size_t n)
    {
        std::unique_lock guard(lock_);
        changed_.wait_for(guard, std::chrono::seconds(60), [&] { return results_.size() >= n; });
        return results_;
    }
    size_t Count()
    {
        std::lock_guard guard(lock_);
        return results_.size();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<AreaDetectResult> results_;
};

class AreaTracker : public ::testing::Test {
protected:
    AreaTracker() : context(folder.Text() + "/") { tracker.SetDetector(&control); }
    ~AreaTracker() override { tracker.StopTracking(); }

    // Hands a grey frame to the tracker the way the capture engine does, as a sink.
    void Feed(int width = 640, int height = 480)
    {
        frame.assign(size_t((width * 3 + 3) / 4 * 4) * size_t(height), 128);
        IPutImage& sink = tracker;
        sink.PutImage(frame.data(), width, height, int(frame.size()));
    }

    TempFolder folder;
    CAppContext context;
    ScriptedDetector control;
    CImageEffectAreaDetect tracker{context};
    std::vector<uint8_t> frame;
};

TEST_F(AreaTracker, NoFrameNoDetection)
{
    tracker.RunCycle();
    EXPECT_EQ(control.DetectCalls(), 0);
    EXPECT_EQ(tracker.LastResult().points[0], (ImagePoint{-1, -1}));
}

TEST_F(AreaTracker, SameBoxTwiceIsStableAndAnAngleJumpResets)
{
    Feed();
    control.SetAnswer(OneBox({100, 100, 400, 300}, 5.0f));
    struct Step {
        float angle;
        int stable, stableCount;
    };
    const Step steps[] = {{5.0f, 0, 0}, {5.0f, 1, 1}, {5.5f, 1, 2}, {8.5f, 0, 0}, {8.5f, 1, 1}};
    for (const Step& s : steps) {
        control.SetAnswer(OneBox({100, 100, 400, 300}, s.angle));
        tracker.RunCycle();
        const AreaDetectResult r = tracker.LastResult();
        EXPECT_EQ(r.found, 1);
        EXPECT_EQ(r.stable, s.stable) << "angle " << s.angle;
        EXPECT_EQ(r.stableCount, s.stableCount) << "angle " << s.angle;
        EXPECT_EQ(r.frameWidth, 640);
    }
    EXPECT_EQ(control.StableFlags(), (std::vector<int>{0, 1, 1, 0, 1}));
}

TEST_F(AreaTracker, WholeFrameBoxOrNothingResetsStability)
{
    Feed();
    control.SetAnswer(OneBox({100, 100, 400, 300}, 0));
    tracker.RunCycle();
    tracker.RunCycle();
    ASSERT_EQ(tracker.LastResult().stable, 1);

    control.SetAnswer(OneBox({5, 5, 636, 476}, 0));
    tracker.RunCycle();
    AreaDetectResult r = tracker.LastResult();
    EXPECT_EQ(r.found, 0);
    EXPECT_EQ(r.stable, 0);
    // The rejected box stays in the stored result as the next comparison's base.
    EXPECT_EQ(r.points[0], (ImagePoint{5, 5}));

    control.SetAnswer(OneBox({100, 100, 400, 300}, 0));
    tracker.RunCycle();
    EXPECT_EQ(tracker.LastResult().stable, 0);
    control.SetAnswer(nullptr);
    tracker.RunCycle();
    r = tracker.LastResult();
    EXPECT_EQ(r.found, 0);
    EXPECT_EQ(r.points[0], (ImagePoint{0, 0}));
    // SetDocumentStable only follows cycles that found a document.
    EXPECT_EQ(control.StableFlags(), (std::vector<int>{0, 1, 0}));
}

TEST_F(AreaTracker, EffectRectIsTheCropFrameWhenTheCropAreaIsOn)
{
    context.CropFrameRect = {10, 20, 300, 200};
    EXPECT_EQ(TrackerEffectArea(context), IntRect{});
    context.CROPAREA = 1;
    EXPECT_EQ(TrackerEffectArea(context), (IntRect{10, 20, 300, 200}));

    // A tracker starts with the area of its settings and takes each new one.
    CImageEffectAreaDetect cropping(context);
    cropping.SetDetector(&control);
    IPutImage& sink = cropping;
    frame.assign(size_t(640 * 3) * 480, 128);
    sink.PutImage(frame.data(), 640, 480, int(frame.size()));
    cropping.RunCycle();
    EXPECT_EQ(control.LastEffectRect(), (IntRect{10, 20, 300, 200}));
    cropping.SetEffectArea({});
    cropping.RunCycle();
    EXPECT_EQ(control.LastEffectRect(), IntRect{});
}

TEST_F(AreaTracker, EffectAreaChangesWhileTheThreadDetects)
{
    // The GUI thread hands in crop frames while the worker runs its cycles; every
    // detection sees one whole area, never half of two.
    std::mutex seenLock;
    std::vector<IntRect> seen;
    control.SetAnswer([&](const uint8_t*, int, int, IntRect effect, ImagePoint*, float*, int*) {
        std::lock_guard guard(seenLock);
        seen.push_back(effect);
        return 0;
    });
    ResultLog log;
    tracker.AddListener(&log);
    tracker.StartTracking();  // forgets earlier frames
    Feed();
    // Until three cycles ran; the time limit only ends a test whose worker hangs
    // (a loaded machine may give the worker little time).
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; log.Count() < 3 && std::chrono::steady_clock::now() < limit; ++i)
        tracker.SetEffectArea(i % 2 ? IntRect{i % 500, i % 500, i % 500 + 100, i % 500 + 100} : IntRect{});
    tracker.StopTracking();
    tracker.RemoveListener(&log);
    std::lock_guard guard(seenLock);
    ASSERT_FALSE(seen.empty());
    for (const IntRect& r : seen)
        EXPECT_TRUE(r == IntRect{} || (r.Right == r.Left + 100 && r.Bottom == r.Top + 100 && r.Left == r.Top));
}

TEST_F(AreaTracker, PutImageCopiesTheFrame)
{
    Feed(33, 7);
    std::vector<uint8_t> seen;
    control.SetAnswer([&](const uint8_t* pixels, int width, int height, IntRect, ImagePoint*, float*, int*) {
        seen.assign(pixels, pixels + size_t((width * 3 + 3) / 4 * 4) * size_t(height));
        return 0;
    });
    std::fill(frame.begin(), frame.end(), 7);  // the engine reuses its buffer
    tracker.RunCycle();
    ASSERT_EQ(seen.size(), 100u * 7);
    EXPECT_EQ(seen.front(), 128);
    EXPECT_EQ(seen.back(), 128);
    // The next cycle runs on the same frame when no new one came.
    seen.clear();
    tracker.RunCycle();
    EXPECT_EQ(seen.size(), 100u * 7);
}

TEST_F(AreaTracker, ThreadSendsEveryCycleAndStopsAtOnceFromItsPause)
{
    // A pause no test would wait out: the stop must cut it short.
    CImageEffectAreaDetect tracker(context, std::chrono::hours(1));
    tracker.SetDetector(&control);
    ResultLog log;
    tracker.AddListener(&log);
    control.SetAnswer(OneBox({100, 100, 400, 300}, 0));
    tracker.StartTracking();
    // Frames sent before the first cycle arrive from the streaming thread.
    IPutImage& sink = tracker;
    frame.assign(size_t(640 * 3) * 480, 128);
    sink.PutImage(frame.data(), 640, 480, int(frame.size()));
    ASSERT_EQ(log.WaitFor(1).size(), 1u);
    // The thread is in its pause right after an event.
    auto stopped = std::async(std::launch::async, [&] { tracker.StopTracking(); });
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the stop waited out the pause";
    EXPECT_FALSE(tracker.IsRunning());
    EXPECT_EQ(log.Count(), 1u) << "no event after the stop";
    tracker.RemoveListener(&log);
}

TEST_F(AreaTracker, StableOnTheSecondCycleOfTheThread)
{
    ResultLog log;
    tracker.AddListener(&log);
    control.SetAnswer(OneBox({100, 100, 400, 300}, 0));
    tracker.StartTracking();
    EXPECT_TRUE(tracker.IsRunning());
    // Frames sent before the first cycle arrive from the streaming thread.
    Feed();
    std::vector<AreaDetectResult> results = log.WaitFor(2);
    ASSERT_GE(results.size(), 2u);
    const AreaDetectResult& last = results.back();
    EXPECT_EQ(last.found, 1);
    EXPECT_EQ(last.stable, 1);
    tracker.StopTracking();
    // The worker has been joined: nothing more can arrive.
    const size_t after = log.Count();
    EXPECT_FALSE(tracker.IsRunning());
    tracker.RemoveListener(&log);
    EXPECT_EQ(log.Count(), after);
}

// Stops its tracker from the tracker's own thread, then lingers in the event until
// the test says the tracker is gone (or a minute passed).
class StoppingListener : public IEventListener {
public:
    explicit StoppingListener(CImageEffectAreaDetect& tracker) : tracker_(tracker) {}
    int OnEvent(int eventId, void*, void*) override
    {
        if (eventId != AREA_EVENT_BOXES || stopped.exchange(true))
            return 1;
        tracker_.StopTracking();
        stopCalled.set_value();
        gone.get_future().wait_for(std::chrono::seconds(1));
        returned = true;
        return 1;
    }
    CImageEffectAreaDetect& tracker_;
    std::atomic<bool> stopped{false};
    std::promise<void> stopCalled;
    std::promise<void> gone;
    std::atomic<bool> returned{false};
};

TEST_F(AreaTracker, StoppedFromItsListenerTheWorkerIsJoinedBeforeTheTrackerGoes)
{
    auto owned = std::make_unique<CImageEffectAreaDetect>(context);
    owned->SetDetector(&control);
    StoppingListener listener(*owned);
    owned->AddListener(&listener);
    owned->StartTracking();
    Feed();
    owned->PutImage(frame.data(), 640, 480, int(frame.size()));
    auto called = listener.stopCalled.get_future();
    ASSERT_EQ(called.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // The worker is still inside its listener: the destructor must wait for it
    // (it uses the tracker on the way out of the event).
    owned.reset();
    EXPECT_TRUE(listener.returned) << "the tracker went while its worker still ran";
    listener.gone.set_value();
}

TEST_F(AreaTracker, ACycleThatThrowsIsACycleWithoutADocument)
{
    ResultLog log;
    tracker.AddListener(&log);
    std::atomic<int> calls{0};
    control.SetAnswer([&](const uint8_t*, int, int, IntRect, ImagePoint* points, float* angles, int* count) -> int {
        if (calls++ == 0)
            throw std::runtime_error("detector broke");
        return OneBox({100, 100, 400, 300}, 0)(nullptr, 0, 0, {}, points, angles, count);
    });
    tracker.StartTracking();
    Feed();
    // The worker survived the first cycle and reports the next ones.
    const std::vector<AreaDetectResult> results = log.WaitFor(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].found, 1);
    EXPECT_EQ(results[0].stable, 0);
    EXPECT_TRUE(tracker.IsRunning());
    tracker.StopTracking();
    tracker.RemoveListener(&log);
}

TEST_F(AreaTracker, PausedTrackerDoesNotDetect)
{
    Feed();
    tracker.TogglePause();
    EXPECT_TRUE(tracker.IsPaused());
    tracker.StartTracking();
    Feed();
    std::this_thread::sleep_for(3 * CImageEffectAreaDetect::kPause);
    EXPECT_EQ(control.DetectCalls(), 0);
    tracker.TogglePause();
    EXPECT_FALSE(tracker.IsPaused());
    ResultLog log;
    tracker.AddListener(&log);
    EXPECT_GE(log.WaitFor(1).size(), 1u);
    tracker.StopTracking();
    tracker.RemoveListener(&log);
}

TEST_F(AreaTracker, StoppingOneTrackerStopsEveryTracker)
{
    CImageEffectAreaDetect other(context);
    other.SetDetector(&control);
    tracker.StartTracking();
    other.StartTracking();
    ASSERT_TRUE(other.IsRunning());
    tracker.StopTracking();
    // The other loop ends at its next look at the flag; the limit only ends a hang.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (other.IsRunning() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(other.IsRunning());
    // Starting again brings a fresh thread.
    other.StartTracking();
    EXPECT_TRUE(other.IsRunning());
    other.StopTracking();
}

}  // namespace
}  // namespace pell
