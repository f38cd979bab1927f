#pragma once
// One still picture from the engine handed over to the image control, for front
// ends that process the page in memory instead of saving it: Snap, then the engine's
// VIDEO_EVENT_STILL hands the frame over (HandOverStillFrame) on the thread that
// delivers it, and the waiting caller learns the outcome.
//
// A still that arrives after its waiter gave up is dropped, so a late frame never
// replaces the working image of a later grab.

#include "capture/app/EventListener.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace pell {

class IImageControl;
class IVideo;

class CStillGrab final : public IEventListener {
public:
    enum class Outcome { Taken, NoPicture, TimedOut, Stopped };

    // Listens to `video` until destroyed; both are borrowed.
    CStillGrab(IVideo& video, IImageControl& image);
    ~CStillGrab() override;
    CStillGrab(const CStillGrab&) = delete;
    CStillGrab& operator=(const CStillGrab&) = delete;

    // Asks for a still and waits until it is the image control's working image.
    // `stop` (may be empty) is asked a few times a second.
    Outcome Take(std::chrono::milliseconds timeout, const std::function<bool()>& stop);

    int OnEvent(int eventId, void* param1, void* param2) override;

private:
    IVideo& video_;
    IImageControl& image_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool waiting_ = false;
    bool arrived_ = false;
    bool handedOver_ = false;
};

}  // namespace pell
