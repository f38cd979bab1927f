/*
 * Turns the engine's still event into a blocking call: Take arms the flags, snaps and waits, while
 * OnEvent hands over the first still and wakes it.
 */
#include "capture/session/StillGrab.h"

#include "capture/session/StillFrameHandOver.h"
#include "capture/video/IVideo.h"

namespace pell {

CStillGrab::CStillGrab(IVideo& video, IImageControl& image) : video_(video), image_(image)
{
    video_.AddListener(this);
}

CStillGrab::~CStillGrab()
{
    video_.RemoveListener(this);
}

CStillGrab::Outcome CStillGrab::Take(std::chrono::milliseconds timeout, const std::function<bool()>& stop)
{
    {
        // The flags are set before Snap, or a still delivered at once would be dropped. The lock
        // must be released by then, because OnEvent takes the same mutex, possibly on this thread.
        std::lock_guard lock(mutex_);
        waiting_ = true;
        arrived_ = false;
        handedOver_ = false;
    }
    // Snap may deliver the still at once, on this thread.
    video_.Snap();
    constexpr std::chrono::milliseconds kSlice{50};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    Outcome outcome = Outcome::TimedOut;
    for (;;) {
        // An arrived still wins over stop and the deadline, which are looked at only after an
        // empty slice of 50 ms.
        if (changed_.wait_for(lock, kSlice, [this] { return arrived_; })) {
            outcome = handedOver_ ? Outcome::Taken : Outcome::NoPicture;
            break;
        }
        if (stop && stop()) {
            outcome = Outcome::Stopped;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
    }
    waiting_ = false;
    return outcome;
}

int CStillGrab::OnEvent(int eventId, void*, void* param2)
{
    if (eventId != VIDEO_EVENT_STILL)
        return 1;
    std::lock_guard lock(mutex_);
    if (!waiting_ || arrived_)
        return 1;
    // Done under the lock, so Take cannot give up and return halfway through a hand-over.
    handedOver_ = HandOverStillFrame(video_, image_, static_cast<const StillFrame*>(param2));
    arrived_ = true;
    changed_.notify_all();
    return 1;
}

}  // namespace pell
