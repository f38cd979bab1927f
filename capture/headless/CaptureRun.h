#pragma once
// One run of captures through the image control, as the main window's capture
// command does it: the one-capture overrides and the busy flag of
// CCaptureController, a still picture from the engine handed over with
// HandOverStillFrame, Capture into the storage folder, and what follows a saved file
// (the JPEG behind a one-page PDF goes). Waits for each capture to end.
//
// Events arrive on the engine's streaming thread or on the calling thread; the
// state they change is guarded by one mutex.
//
// Once the camera went away every shot fails with cameraLost; a file saved after
// the loss (from a picture taken just before it) is removed again, so no page of a
// run is younger than the moment the camera was pulled.

#include "capture/app/EventListener.h"
#include "capture/session/CaptureController.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace pell {

class CAppContext;
class IImageControl;
class IVideo;

struct ShotResult {
    bool written = false;
    std::string path;   // the written file (also a collected page)
    std::string error;  // one line when nothing was written
    bool cameraLost = false;  // the camera went away: the run cannot go on
};

class CCaptureRun final : public IEventListener {
public:
    // `video` may be null when only working images set by the caller are captured.
    CCaptureRun(CAppContext& context, IVideo* video, IImageControl& image, CaptureOverrides overrides);
    ~CCaptureRun() override;
    CCaptureRun(const CCaptureRun&) = delete;
    CCaptureRun& operator=(const CCaptureRun&) = delete;

    // Takes one still picture with Snap and waits for its capture to end.
    // `pictureTaken`, when given, runs once the picture is handed over, before it is
    // processed (the last page lets the camera go there).
    ShotResult Snap(std::chrono::milliseconds timeout, const std::function<void()>& pictureTaken = {});
    // Captures the working image the caller set with SetImage.
    ShotResult CaptureWorkingImage();

    // True once the camera went away.
    bool CameraLost() const;

    int OnEvent(int eventId, void* param1, void* param2) override;

private:
    ShotResult Wait(std::chrono::milliseconds timeout);
    // A shot that ended after the camera went away fails, leaving no file.
    ShotResult AfterLoss(ShotResult shot);
    std::string FileTypeText() const;

    IVideo* video_;
    IImageControl& image_;
    CCaptureController controller_;
    CaptureOverrides overrides_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    bool stillReady_ = false;  // the image control holds the still; the chain has not run
    bool waitingForStill_ = false;
    bool lost_ = false;  // the engine reported the loss of the camera
    bool savedAfterLoss_ = false;
    ShotResult result_;
};

}  // namespace pell
