/*
 * Builds the objects of a capture session in two stages: the constructor makes the image control
 * at once, while Video() makes the cameras and the engine on its first call and returns that same
 * engine afterwards.
 */
#include "capture/session/CaptureSession.h"

#include "capture/session/CapturePartsRelease.h"
#include "capture/video/Video.h"

namespace pell {

CCaptureSession::CCaptureSession(const std::string& programFolder, bool saveSettings, CVideoDeviceTable* cameras)
    : context_(programFolder), texts_(context_.ProgramFolder), givenCameras_(cameras)
{
    context_.SaveOnExit = saveSettings;
    LoadWaterMarkSettings(WaterMarkConfigFile(context_.ProgramFolder), watermark_);
    image_ = std::make_unique<CImageControl>(context_, texts_, watermark_);
    image_->SetTextOrientation(&textOrientation_);
    image_->Initialize();
}

CCaptureSession::~CCaptureSession()
{
    // The body runs before any member is destroyed, so the engine is detached while the image
    // control still exists.
    ReleaseCaptureParts(video_, image_.get());
}

IVideo& CCaptureSession::Video()
{
    if (!video_) {
        if (!givenCameras_)
            cameras_ = std::make_unique<CSystemVideoDevices>(context_.ProgramFolder, DemoCameraPolicy::FromEnvironment());
        video_ = std::make_unique<CVideo>(context_, givenCameras_ ? *givenCameras_ : cameras_->Table(), &silent_);
        video_->EnumDevices();
        video_->InitCapture();
    }
    return *video_;
}

}  // namespace pell
