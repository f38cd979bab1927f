#pragma once
// The document-area tracker: a worker thread that runs document detection on the
// live picture over and over (one detection, then a pause of 200 ms), tells its
// listeners where the document is (event AREA_EVENT_BOXES) and decides when it has
// stopped moving (two matching cycles in a row), which allows the automatic crop and
// starts a burst capture.
//
// Frames arrive through PutImage on the capture engine's streaming thread. While
// the worker runs, it asks for a frame at the start of each cycle and the next
// PutImage copies that one frame into the tracker's single buffer; the frames in
// between are not copied at all (a detection every 200 ms needs one frame in
// three at 15 frames per second, and one frame-sized buffer). Without a running
// worker every frame is copied, for callers that run cycles themselves. The keep-running flag is shared by every tracker of the process:
// stopping one stops every tracker loop. Listeners run on the tracker thread. The
// part of the picture detection is limited to is handed in by the GUI thread
// (SetEffectArea) whenever the crop frame changes, never read from the shared
// context by the worker. The worker is always joined by the thread that owns the
// tracker: stopping from a listener (on the worker itself) ends its loop, and the
// next start, stop from another thread or the destructor waits for it.

#include "capture/app/AppContext.h"
#include "capture/app/EventListener.h"
#include "capture/image/IDocumentAreaDetector.h"
#include "capture/image/IImageControl.h"
#include "capture/image/tracker/AreaDetectResult.h"
#include "capture/video/IVideo.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace pell {

class CImageEffectAreaDetect : public IPutImage {
public:
    static constexpr std::chrono::milliseconds kPause{200};
    // How long a cycle waits for a fresh frame: a few frame times of a slow camera.
    static constexpr std::chrono::milliseconds kFrameWait{300};

    // Starts with the effect area of `context` (TrackerEffectArea); `pause` lies
    // between two cycles.
    explicit CImageEffectAreaDetect(const CAppContext& context, std::chrono::milliseconds pause = kPause);
    // Ends this tracker's thread and waits for it. Not to be called from a listener.
    ~CImageEffectAreaDetect() override;
    CImageEffectAreaDetect(const CImageEffectAreaDetect&) = delete;
    CImageEffectAreaDetect& operator=(const CImageEffectAreaDetect&) = delete;

    // Frame sink: copies a 24-bit bottom-up frame as the latest frame when the
    // worker waits for one (always when no worker runs). The byte count is ignored. 1.
    int PutImage(const uint8_t* pixels, int width, int height, int byteCount) override;

    // What detections run through (borrowed; null: none). 1.
    int SetDetector(IDocumentAreaDetector* detector);
    int SetImageControl(IImageControl* control) { return SetDetector(control); }
    // The part of the picture detection is limited to, in preview-frame pixels; empty
    // for the whole picture. Taken by the next cycle.
    void SetEffectArea(const IntRect& area);
    // Sets the keep-running flag and clears the stable counter; starts the thread
    // (after forgetting the latest frame) when it is not running. 1.
    int StartTracking();
    // Clears the keep-running flag, wakes the thread from its pause and waits for it
    // to end (from a listener: lets it end after the listener returns), then forgets
    // the latest frame. 1.
    int StopTracking();
    void TogglePause();
    bool IsPaused() const;
    // True while the worker thread is in its loop.
    bool IsRunning() const;

    int AddListener(IEventListener* listener) { return listeners_.AddListener(listener); }
    int RemoveListener(IEventListener* listener) { return listeners_.RemoveListener(listener); }

    // One detection cycle on the latest frame: what the thread runs between pauses.
    // Callable directly only while the thread is not running.
    void RunCycle();
    // A copy of the result stored by the last cycle.
    AreaDetectResult LastResult() const;

private:
    void ThreadMain();
    // Sleeps for the pause unless the tracker is told to stop first.
    void Pause();
    bool ShouldRun() const;
    void ForgetFrame();
    // Waits for the worker thread to end; on the worker itself, does nothing (its
    // loop ends, and the owner's next start, stop or destruction joins it).
    void EndWorker();
    void RunGuardedCycle();

    CEventSource listeners_;

    // Asks the streaming thread for the next frame and waits for it (at most
    // kFrameWait; without one the cycle runs on the frame it has).
    void AwaitFrame();
    // Ends a wait in AwaitFrame at once (the tracker is stopping).
    void WakeFrameWait();

    // The frame detection runs on. PutImage writes it only while no worker runs,
    // while the worker waits in AwaitFrame, or when it is still empty; so a cycle
    // that found a frame reads it without the lock.
    mutable std::mutex frameLock_;
    std::condition_variable frameArrived_;
    std::vector<uint8_t> frame_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    bool workerActive_ = false;
    bool frameWanted_ = false;

    mutable std::mutex stateLock_;
    const std::chrono::milliseconds pause_;
    IDocumentAreaDetector* control_ = nullptr;
    IntRect effectArea_;
    AreaDetectResult stored_;
    int stableCounter_ = 0;
    bool paused_ = false;
    bool quit_ = false;  // this tracker's own stop, at destruction
    bool threadRunning_ = false;
    std::thread thread_;
    std::mutex startStopLock_;
};

// The effect area the settings ask for: the crop frame while the crop area is on,
// else the whole picture.
IntRect TrackerEffectArea(const CAppContext& context);

}  // namespace pell
