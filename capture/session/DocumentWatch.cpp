/*
 * Passes preview frames from the engine to the tracker and turns the tracker's box events into
 * counters that a waiting thread reads. OnEvent updates the counters under the mutex and wakes
 * WaitForStill, which compares each new stable count with its threshold.
 */
#include "capture/session/DocumentWatch.h"

#include "capture/image/tracker/AreaDetectResult.h"

namespace pell {

CDocumentWatch::CDocumentWatch(CAppContext& context, IVideo& video, IImageControl& image)
    : video_(video), tracker_(context)
{
    tracker_.SetImageControl(&image);
    tracker_.AddListener(this);
    video_.AddPutImage(this);
    // Started last, so the listener is already registered when the first result comes.
    tracker_.StartTracking();
}

CDocumentWatch::~CDocumentWatch()
{
    // The frame source is cut off first, so the tracker gets no more frames from the engine while
    // it stops.
    video_.RemovePutImage(this);
    tracker_.StopTracking();
    tracker_.RemoveListener(this);
}

int CDocumentWatch::PutImage(const uint8_t* pixels, int width, int height, int byteCount)
{
    return tracker_.PutImage(pixels, width, height, byteCount);
}

int CDocumentWatch::OnEvent(int eventId, void* param1, void*)
{
    if (eventId != AREA_EVENT_BOXES || !param1)
        return 1;
    const auto* result = static_cast<const AreaDetectResult*>(param1);
    std::lock_guard lock(mutex_);
    stableCount_ = result->stableCount;
    if (BurstStepFor(stableCount_).snap)
        ++stillPages_;
    ++cycles_;
    changed_.notify_all();
    return 1;
}

long CDocumentWatch::StillPages() const
{
    std::lock_guard lock(mutex_);
    return stillPages_;
}

bool CDocumentWatch::WaitForStill(int threshold, bool exact, std::chrono::milliseconds timeout,
                                  const std::function<void(int)>& progress, const std::function<bool()>& stop)
{
    constexpr std::chrono::milliseconds kSlice{100};
    const bool endless = timeout == std::chrono::milliseconds::zero();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    // Only cycles after this point count; a page that was already still needs a fresh result.
    long seen = cycles_;
    for (;;) {
        if (stop && stop())
            return false;
        if (!endless && std::chrono::steady_clock::now() >= deadline)
            return false;
        // Without a new cycle the wait ends after 100 ms, so stop and the deadline are checked
        // even when no frames come.
        if (!changed_.wait_for(lock, kSlice, [&] { return cycles_ != seen; }))
            continue;
        seen = cycles_;
        const int count = stableCount_;
        // The callback runs unlocked so that it cannot hold up OnEvent; a cycle arriving meanwhile
        // makes the next wait return at once.
        lock.unlock();
        if (progress)
            progress(count);
        lock.lock();
        if (exact ? count == threshold : count >= threshold)
            return true;
    }
}

}  // namespace pell
