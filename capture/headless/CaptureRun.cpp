/*
 * Turns the events of the camera engine and the image control into one ShotResult per capture.
 * Snap claims the controller, asks for a still and sleeps on changed_ until OnEvent reports the
 * picture or a failure. It then runs the image control's Capture on its own thread, and Wait
 * collects what the saved and done events left in result_. CaptureWorkingImage joins that path at
 * Capture. AfterLoss has the last word on a Snap, and lost_ is never reset, so one reported loss
 * ends every later Snap of the object.
 */
#include "capture/headless/CaptureRun.h"

#include "capture/image/IImageControl.h"
#include "capture/image/pdf/OnePagePdf.h"
#include "capture/session/PageJpegRemoval.h"
#include "capture/session/StillFrameHandOver.h"
#include "capture/video/IVideo.h"


namespace pell {

CCaptureRun::CCaptureRun(CAppContext& context, IVideo* video, IImageControl& image, CaptureOverrides overrides)
    : video_(video), image_(image), controller_(context), overrides_(overrides)
{
    image_.AddListener(this);
    if (video_)
        video_->AddListener(this);
}

// Leaves both listener lists before the members that OnEvent uses are destroyed.
CCaptureRun::~CCaptureRun()
{
    if (video_)
        video_->RemoveListener(this);
    image_.RemoveListener(this);
    controller_.RestoreSettings();
}

namespace {

ShotResult Disconnected()
{
    return {false, {}, "the camera was disconnected", true};
}

}  // namespace

// The lock covers lost_ alone and ends before the engine is asked. Callers must not hold mutex_,
// which one thread cannot lock twice.
bool CCaptureRun::CameraLost() const
{
    {
        std::lock_guard lock(mutex_);
        if (lost_)
            return true;
    }
    return video_ && video_->IsDeviceLost();
}

ShotResult CCaptureRun::Snap(std::chrono::milliseconds timeout, const std::function<void()>& pictureTaken)
{
    if (!video_)
        return {false, {}, "no camera is open"};
    if (CameraLost())
        return Disconnected();
    if (!controller_.BeginCapture(overrides_))
        return {false, {}, "another capture is running"};
    {
        // Reset after the claim and before video_->Snap: the still event may come on another
        // thread before that call returns, and a later reset would wipe it. This also drops a
        // stillReady_ left by a still that came after an earlier timeout.
        std::lock_guard lock(mutex_);
        done_ = false;
        stillReady_ = false;
        savedAfterLoss_ = false;
        waitingForStill_ = true;
        result_ = {};
    }
    video_->Snap();
    // The engine's still event only hands the picture over; the chain runs here,
    // after the engine has let go of its frame, so the stream never needs another
    // frame buffer while a page is processed (and the streaming thread is not held).
    bool stillArrived = false;
    {
        std::unique_lock lock(mutex_);
        if (changed_.wait_for(lock, timeout, [this] { return stillReady_ || done_; })) {
            stillArrived = stillReady_;
            stillReady_ = false;
        }
        waitingForStill_ = false;
    }
    // Either OnEvent has set done_ with its reason, which Wait returns at once, or the timeout
    // passed and Wait's own millisecond runs out with "no picture came from the camera". Zero
    // would stand for a finished Capture and give the wrong error text.
    if (!stillArrived)
        return AfterLoss(Wait(std::chrono::milliseconds(1)));
    if (pictureTaken)
        pictureTaken();
    image_.Capture(std::string());
    return AfterLoss(Wait(std::chrono::milliseconds::zero()));
}

ShotResult CCaptureRun::AfterLoss(ShotResult shot)
{
    bool savedAfterLoss = false;
    {
        std::lock_guard lock(mutex_);
        savedAfterLoss = savedAfterLoss_;
    }
    // A file saved before the loss is kept, even when the camera is gone by now. A late file, or a
    // shot without one, becomes Disconnected if the camera is lost.
    if (shot.written && !savedAfterLoss)
        return shot;
    if (!CameraLost())
        return shot;
    if (shot.written) {
        // The overloads with an error code do not throw on a file system error, and a file that is
        // not there is no error.
        std::error_code ec;
        std::filesystem::remove(PageJpegOf(shot.path), ec);
        std::filesystem::remove(shot.path, ec);
    }
    return Disconnected();
}

ShotResult CCaptureRun::CaptureWorkingImage()
{
    {
        std::lock_guard lock(mutex_);
        done_ = false;
        result_ = {};
    }
    if (!controller_.BeginCapture(overrides_))
        return {false, {}, "another capture is running"};
    image_.Capture(std::string());
    return Wait(std::chrono::milliseconds::zero());
}

ShotResult CCaptureRun::Wait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    if (timeout == std::chrono::milliseconds::zero()) {
        // Capture returns after its last event.
        if (!done_)
            result_ = {false, {}, "the picture could not be processed"};
    } else if (!changed_.wait_for(lock, timeout, [this] { return done_; })) {
        result_ = {false, {}, "no picture came from the camera"};
    }
    done_ = false;
    ShotResult r = result_;
    lock.unlock();
    controller_.RestoreSettings();
    // After a timeout no done event has come, so the controller is told here that the capture is
    // over; its busy flag could otherwise refuse the next BeginCapture.
    if (!r.written)
        controller_.OnCaptureDone(nullptr, std::string());
    return r;
}

std::string CCaptureRun::FileTypeText() const
{
    const std::vector<std::string> types = image_.GetFileTypes();
    const int index = image_.GetFileTypeIndex();
    return index >= 0 && index < int(types.size()) ? types[size_t(index)] : std::string();
}

int CCaptureRun::OnEvent(int eventId, void* param1, void* param2)
{
    switch (eventId) {
    case VIDEO_EVENT_STILL:
        if (!video_ || !HandOverStillFrame(*video_, image_, static_cast<const StillFrame*>(param2))) {
            std::lock_guard lock(mutex_);
            result_ = {false, {}, "the camera gave no picture"};
            done_ = true;
            changed_.notify_all();
            break;
        }
        {
            std::lock_guard lock(mutex_);
            stillReady_ = true;
        }
        changed_.notify_all();
        break;
    case IMAGE_EVENT_SAVED: {
        if (!param1)
            break;
        const std::string& path = *static_cast<const std::string*>(param1);
        const SavedFileActions a = controller_.OnFileSaved(path, FileTypeText(), static_cast<const int*>(param2));
        if (a.RemoveFollowUp)
            RemovePageJpeg(a.FollowUpPath);
        // Asked before the lock is taken, because CameraLost locks mutex_ itself and would
        // deadlock under it.
        const bool lost = CameraLost();
        std::lock_guard lock(mutex_);
        result_.written = true;
        result_.path = path;
        savedAfterLoss_ = savedAfterLoss_ || lost;
        break;
    }
    case VIDEO_EVENT_STOPPED:
        // An ordinary stop is ignored. On a loss, a shot whose still was already handed over may
        // finish, and AfterLoss judges it by when its file was saved.
        if (const VideoStop* stop = StopReason(param2); stop && stop->deviceLost) {
            std::lock_guard lock(mutex_);
            lost_ = true;
            // A shot waiting for its picture ends now.
            if (waitingForStill_ && !stillReady_ && !done_) {
                result_ = Disconnected();
                done_ = true;
            }
            changed_.notify_all();
        }
        break;
    case IMAGE_EVENT_CAPTURE_DONE: {
        const auto* failed = static_cast<const std::string*>(param1);
        controller_.OnCaptureDone(failed ? failed->c_str() : nullptr, std::string());
        std::lock_guard lock(mutex_);
        // Once a file was saved the shot counts as written and gets no error text.
        if (!result_.written) {
            const std::string reason = image_.GetLastFailure();
            // The image control's reason names the cause of a failed write too.
            result_.error = !reason.empty()             ? reason
                            : failed && !failed->empty() ? "cannot write " + *failed
                                                         : "the picture could not be processed";
        }
        done_ = true;
        changed_.notify_all();
        break;
    }
    default:
        break;
    }
    return 1;
}

}  // namespace pell
