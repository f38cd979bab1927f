#pragma once
// One camera of the camera library: calibration, auto-exposure metering window and
// exposure hold, through the camera's V4L2 controls.
//
// The device keeps its node open from the first call that needs it until it is
// destroyed (a node that stops answering is closed and opened again on the next
// call). Calls may come from several threads.

#include "outside/camera/ZorControlIo.h"

#include <memory>
#include <mutex>
#include <string>

namespace pell {

class ZorDevice {
public:
    ZorDevice(std::shared_ptr<IZorControlIo> io, std::string devicePath, std::string friendlyName,
              std::string calibrationText);
    ~ZorDevice();
    ZorDevice(const ZorDevice&) = delete;
    ZorDevice& operator=(const ZorDevice&) = delete;

    // "DPI;second DPI;reference width;reference height" of the camera model, or
    // empty when the model has no calibration entry.
    std::string GetCalibrationText() const { return calibrationText_; }

    // Makes the automatic exposure meter on [left, right) × [top, bottom), given in
    // pixels of a preview of previewWidth × previewHeight. Uses the UVC
    // region-of-interest control; 0 when the camera or the kernel lacks it, or the
    // rectangle is empty.
    int SetMeteringWindow(int left, int top, int right, int bottom, int previewWidth, int previewHeight);

    // 1: fixes the exposure at the value the camera uses now (manual mode at the
    // current exposure time). 0: back to the automatic mode the camera had before
    // (or the first automatic mode it offers). 1 on success, 0 on failure.
    int HoldExposure(int hold);
    // Reads the exposure mode back: 1 when it matches `hold` (manual for 1,
    // automatic for 0), else 0.
    int ConfirmExposureHold(int hold);

    // 1 while the node is open and the camera answers, else 0.
    int QueryState();

    const std::string& DevicePath() const { return devicePath_; }
    const std::string& FriendlyName() const { return friendlyName_; }

private:
    bool EnsureOpen();
    void CloseNode();
    // 0, after closing the node when the failure says the camera is gone.
    int Fail();

    std::shared_ptr<IZorControlIo> io_;
    std::string devicePath_;
    std::string friendlyName_;
    std::string calibrationText_;
    std::mutex mutex_;
    int fd_ = -1;
    int automaticMode_ = -1;  // exposure mode before the hold; −1 unknown
};

}  // namespace pell
