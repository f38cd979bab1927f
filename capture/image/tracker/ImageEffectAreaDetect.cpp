#include "capture/image/tracker/ImageEffectAreaDetect.h"

#include "capture/app/Log.h"
#include "capture/image/tracker/DocumentStability.h"
#include "platform/cvthreads/OpenCvThreads.h"
#include "platform/fault/CatchAll.h"
#include "platform/picture/RowBytes.h"

#include <atomic>
#include <cstring>

namespace pell {

namespace {

// Shared by every tracker: StopTracking on one ends every tracker loop.
std::atomic<bool> g_keepRunning{false};
// Wakes every pausing tracker thread when the keep-running flag is cleared.
std::mutex g_wakeLock;
std::condition_variable g_wake;

size_t FrameBytes(int width, int height)
{
    return PaddedBufferBytes(width, height, 24);
}

}  // namespace

IntRect TrackerEffectArea(const CAppContext& context)
{
    return context.CROPAREA ? context.CropFrameRect : IntRect{};
}

CImageEffectAreaDetect::CImageEffectAreaDetect(const CAppContext& context, std::chrono::milliseconds pause)
    : effectArea_(TrackerEffectArea(context)), pause_(pause)
{
}

void CImageEffectAreaDetect::SetEffectArea(const IntRect& area)
{
    std::lock_guard guard(stateLock_);
    effectArea_ = area;
}

CImageEffectAreaDetect::~CImageEffectAreaDetect()
{
    {
        std::lock_guard guard(stateLock_);
        quit_ = true;
    }
    {
        std::lock_guard guard(g_wakeLock);
    }
    g_wake.notify_all();
    WakeFrameWait();
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) {
        // Destroyed from its own listener: nothing can wait for the worker, and it
        // must not outlive the object. A broken contract, ended loudly.
        WriteLog("Area tracker destroyed on its own thread");
        std::terminate();
    }
    EndWorker();
}

void CImageEffectAreaDetect::EndWorker()
{
    // A listener that stops the tracker runs on the worker, which cannot wait for
    // itself: its loop ends when the listener returns, and the owner joins it.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

// Returns 1 for ignored input and skipped frames too, so the result does not tell whether the
// frame was kept.
int CImageEffectAreaDetect::PutImage(const uint8_t* pixels, int width, int height, int)
{
    if (!pixels || width <= 0 || height <= 0)
        return 1;
    const size_t bytes = FrameBytes(width, height);
    {
        std::lock_guard guard(frameLock_);
        // The first frame is always kept, so a cycle never waits for a second one
        // of a camera that has stopped sending.
        if (workerActive_ && !frameWanted_ && !frame_.empty())
            return 1;
        frame_.resize(bytes);
        std::memcpy(frame_.data(), pixels, bytes);
        frameWidth_ = width;
        frameHeight_ = height;
        frameWanted_ = false;
    }
    frameArrived_.notify_all();
    return 1;
}

int CImageEffectAreaDetect::SetDetector(IDocumentAreaDetector* detector)
{
    std::lock_guard guard(stateLock_);
    control_ = detector;
    return 1;
}

void CImageEffectAreaDetect::ForgetFrame()
{
    std::lock_guard guard(frameLock_);
    // Releases the memory, and the empty buffer also makes PutImage accept the next frame unasked.
    std::vector<uint8_t>().swap(frame_);
    frameWidth_ = frameHeight_ = 0;
}

void CImageEffectAreaDetect::WakeFrameWait()
{
    {
        std::lock_guard guard(frameLock_);
    }
    frameArrived_.notify_all();
}

// Asks PutImage for a fresh frame and waits for it for a limited time. After a timeout the cycle
// works on the frame already held, if there is one. Withdrawing the request at the end keeps
// PutImage from overwriting the buffer during detection.
void CImageEffectAreaDetect::AwaitFrame()
{
    std::unique_lock guard(frameLock_);
    frameWanted_ = true;
    frameArrived_.wait_for(guard, kFrameWait, [this] { return !frameWanted_ || !ShouldRun(); });
    frameWanted_ = false;
}

int CImageEffectAreaDetect::StartTracking()
{
    std::lock_guard startStop(startStopLock_);
    g_keepRunning = true;
    {
        std::lock_guard guard(stateLock_);
        stableCounter_ = 0;
        if (threadRunning_)
            return 1;
        threadRunning_ = true;
    }
    // A thread that left its loop (stopped from a listener, or by another tracker)
    // is collected before a new one starts.
    EndWorker();
    ForgetFrame();
    {
        std::lock_guard guard(frameLock_);
        workerActive_ = true;
    }
    thread_ = std::thread(&CImageEffectAreaDetect::ThreadMain, this);
    return 1;
}

// Clears the flag shared by all trackers but waits only for this tracker's own thread; the others
// leave their loops by themselves.
int CImageEffectAreaDetect::StopTracking()
{
    std::lock_guard startStop(startStopLock_);
    {
        std::lock_guard guard(g_wakeLock);
        g_keepRunning = false;
    }
    g_wake.notify_all();
    WakeFrameWait();
    EndWorker();
    // Must follow EndWorker, because RunCycle reads the frame without holding frameLock_.
    ForgetFrame();
    return 1;
}

void CImageEffectAreaDetect::TogglePause()
{
    std::lock_guard guard(stateLock_);
    paused_ = !paused_;
}

bool CImageEffectAreaDetect::IsPaused() const
{
    std::lock_guard guard(stateLock_);
    return paused_;
}

bool CImageEffectAreaDetect::IsRunning() const
{
    std::lock_guard guard(stateLock_);
    return threadRunning_;
}

AreaDetectResult CImageEffectAreaDetect::LastResult() const
{
    std::lock_guard guard(stateLock_);
    return stored_;
}

bool CImageEffectAreaDetect::ShouldRun() const
{
    std::lock_guard guard(stateLock_);
    return g_keepRunning && !quit_;
}

void CImageEffectAreaDetect::Pause()
{
    std::unique_lock lock(g_wakeLock);
    g_wake.wait_for(lock, pause_, [this] { return !ShouldRun(); });
}

void CImageEffectAreaDetect::ThreadMain()
{
    // A detection every 200 ms is too little work to wake OpenCV's worker pool for.
    CInlineOpenCvLoops inlineLoops;
    {
        std::lock_guard guard(stateLock_);
        stableCounter_ = 0;
        stored_.Reset();
    }
    for (;;) {
        if (!IsPaused()) {
            AwaitFrame();
            if (!ShouldRun())
                break;
            RunGuardedCycle();
        } else {
            Pause();
        }
        if (!ShouldRun())
            break;
        Pause();
    }
    {
        std::lock_guard guard(frameLock_);
        workerActive_ = false;
    }
    std::lock_guard guard(stateLock_);
    threadRunning_ = false;
}

void CImageEffectAreaDetect::RunGuardedCycle()
{
    // A cycle that throws (the detector, an allocation) is a cycle without a
    // document; the worker goes on.
    std::string failure;
    if (CatchAll([this] { RunCycle(); }, &failure))
        return;
    WriteLog("Area tracker cycle failed: " + failure);
    std::lock_guard guard(stateLock_);
    stableCounter_ = 0;
}

void CImageEffectAreaDetect::RunCycle()
{
    int width = 0, height = 0;
    {
        // A frame once there is not written again until the next AwaitFrame.
        std::lock_guard guard(frameLock_);
        if (frame_.empty())
            return;
        width = frameWidth_;
        height = frameHeight_;
    }
    if (width <= 0 || height <= 0)
        return;

    AreaDetectResult r;
    r.StartCycle(width, height);
    IDocumentAreaDetector* control = nullptr;
    IntRect effect;
    {
        std::lock_guard guard(stateLock_);
        control = control_;
        effect = effectArea_;
    }
    if (control) {
        int count = 0;
        r.found = control->DetectDocuments(frame_.data(), width, height, effect, r.points, r.angles, &count);
        r.count = count;
    }
    if (r.found == 1 && CoversWholeFrame(r, width, height))
        r.found = 0;

    std::unique_lock guard(stateLock_);
    if (r.found != 1) {
        stableCounter_ = 0;
    } else {
        stableCounter_ = IsStableAgainst(r, stored_) ? stableCounter_ + 1 : 0;
        r.stable = stableCounter_ >= 1 ? 1 : 0;
        r.stableCount = stableCounter_;
    }
    stored_ = r;
    guard.unlock();
    if (r.found == 1 && control)
        control->SetDocumentStable(r.stable);
    if (g_keepRunning) {
        // Listeners get the tracker's stored result; it changes only on this thread.
        listeners_.Fire(AREA_EVENT_BOXES, &stored_, nullptr);
    }
}

}  // namespace pell
