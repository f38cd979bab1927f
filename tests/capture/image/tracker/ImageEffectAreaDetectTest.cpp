#include "capture/image/tracker/ImageEffectAreaDetect.h"

#include "tests/capture/image/tracker/ScriptedImageControl.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>

namespace pell {
namespace {

using test::OneBox;
using test::ScriptedImageControl;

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
    // Waits (at most 10 s) until `n` results have arrived; the results so far.
    std::vector<AreaDetectResult> WaitFor(size_t n)
    {
        std::unique_lock guard(lock_);
        changed_.wait_for(guard, std::chrono::seconds(10), [&] { return results_.size() >= n; });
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
    AreaTracker() : context(folder.Text() + "/") { tracker.SetImageControl(&control); }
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
    ScriptedImageControl control;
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
    control.SetDetector(OneBox({100, 100, 400, 300}, 5.0f));
    struct Step {
        float angle;
        int stable, stableCount;
    };
    const Step steps[] = {{5.0f, 0, 0}, {5.0f, 1, 1}, {5.5f, 1, 2}, {8.5f, 0, 0}, {8.5f, 1, 1}};
    for (const Step& s : steps) {
        control.SetDetector(OneBox({100, 100, 400, 300}, s.angle));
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
    control.SetDetector(OneBox({100, 100, 400, 300}, 0));
    tracker.RunCycle();
    tracker.RunCycle();
    ASSERT_EQ(tracker.LastResult().stable, 1);

    control.SetDetector(OneBox({5, 5, 636, 476}, 0));
    tracker.RunCycle();
    AreaDetectResult r = tracker.LastResult();
    EXPECT_EQ(r.found, 0);
    EXPECT_EQ(r.stable, 0);
    // The rejected box stays in the stored result as the next comparison's base.
    EXPECT_EQ(r.points[0], (ImagePoint{5, 5}));

    control.SetDetector(OneBox({100, 100, 400, 300}, 0));
    tracker.RunCycle();
    EXPECT_EQ(tracker.LastResult().stable, 0);
    control.SetDetector(nullptr);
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
    cropping.SetImageControl(&control);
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
    control.SetDetector([&](const uint8_t*, int, int, IntRect effect, ImagePoint*, float*, int*) {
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
    control.SetDetector([&](const uint8_t* pixels, int width, int height, IntRect, ImagePoint*, float*, int*) {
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
    ResultLog log;
    tracker.AddListener(&log);
    control.SetDetector(OneBox({100, 100, 400, 300}, 0));
    tracker.StartTracking();
    EXPECT_TRUE(tracker.IsRunning());
    // Frames sent before the first cycle arrive from the streaming thread.
    Feed();
    std::vector<AreaDetectResult> results = log.WaitFor(2);
    ASSERT_GE(results.size(), 2u);
    const AreaDetectResult& last = results.back();
    EXPECT_EQ(last.found, 1);
    EXPECT_EQ(last.stable, 1);

    // The thread is in its pause right after an event: stopping does not wait it out.
    log.WaitFor(results.size() + 1);
    const auto start = std::chrono::steady_clock::now();
    tracker.StopTracking();
    EXPECT_LT(std::chrono::steady_clock::now() - start, CImageEffectAreaDetect::kPause);
    EXPECT_FALSE(tracker.IsRunning());
    const size_t after = log.Count();
    std::this_thread::sleep_for(2 * CImageEffectAreaDetect::kPause);
    EXPECT_EQ(log.Count(), after) << "no event after the stop";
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
    other.SetImageControl(&control);
    tracker.StartTracking();
    other.StartTracking();
    ASSERT_TRUE(other.IsRunning());
    tracker.StopTracking();
    for (int i = 0; i < 100 && other.IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(other.IsRunning());
    // Starting again brings a fresh thread.
    other.StartTracking();
    EXPECT_TRUE(other.IsRunning());
    other.StopTracking();
}

}  // namespace
}  // namespace pell
