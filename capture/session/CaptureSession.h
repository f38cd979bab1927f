#pragma once
// The objects a front end without windows captures with, built as the capture
// program builds them: application context and UI texts from the installation's
// cfg/ and lang/ folders, watermark settings, the camera objects, the capture engine
// and the image control. The cameras and the engine are made only when a camera is
// needed.

#include "capture/app/AppContext.h"
#include "capture/image/control/ImageControl.h"
#include "capture/image/orientation/pellocr/PellOcrOrientation.h"
#include "capture/image/watermark/WaterMarkSettings.h"
#include "capture/settings/UIConfig.h"
#include "capture/video/IVideo.h"
#include "capture/video/SystemVideoDevices.h"
#include "platform/sound/SoundPlayer.h"

#include <memory>
#include <string>

namespace pell {

class CCaptureSession {
public:
    // `programFolder` ends with "/". The settings files are written at the end only
    // when `saveSettings` is set. `cameras` (borrowed) replaces the system's cameras
    // (the kernel's V4L2 nodes and the demo camera) when given.
    CCaptureSession(const std::string& programFolder, bool saveSettings, CVideoDeviceTable* cameras = nullptr);
    ~CCaptureSession();
    CCaptureSession(const CCaptureSession&) = delete;
    CCaptureSession& operator=(const CCaptureSession&) = delete;

    CAppContext& Context() { return context_; }
    const CUIConfig& Texts() const { return texts_; }
    // The image control, initialised.
    IImageControl& Image() { return *image_; }
    // The capture engine over the camera objects, made on first use; its devices
    // are enumerated and InitCapture has run (0 from InitCapture leaves it usable
    // for the question whether there is any camera).
    IVideo& Video();

private:
    // No shutter sound: the program runs on machines without a desktop, and sound
    // libraries there only print warnings onto standard error.
    class CSilentSound final : public ISoundPlayer {
    public:
        void PlayFileAsync(const std::string&) override {}
    };

    CAppContext context_;
    CUIConfig texts_;
    WaterMarkSettings watermark_;
    // The analysis library keeps one context per process; the image control borrows it.
    CPellOcrOrientation textOrientation_;
    std::unique_ptr<CImageControl> image_;
    CSilentSound silent_;
    CVideoDeviceTable* givenCameras_;
    std::unique_ptr<CSystemVideoDevices> cameras_;
    std::unique_ptr<IVideo> video_;
};

}  // namespace pell
