#pragma once
// The camera maker's library as the engine uses it: one list for the process that
// recognises the maker's cameras, and one device object per camera for what the
// video interface does not offer (calibration, metering window, exposure hold).
// A device object is released by destroying it.

#include <memory>
#include <string>

namespace pell {

class IMakerDevice {
public:
    virtual ~IMakerDevice() = default;
    // "dpi;second;reference width;reference height", or empty.
    virtual std::string GetCalibrationText() = 0;
    // Meters the automatic exposure on the rectangle (preview pixels); non-zero on success.
    virtual int SetMeteringWindow(int left, int top, int right, int bottom, int previewWidth, int previewHeight) = 0;
    // 1 holds the current exposure, 0 lets the camera adjust; zero result is failure.
    virtual int HoldExposure(int hold) = 0;
    // Whether the last hold took; zero result is failure.
    virtual int ConfirmExposureHold(int hold) = 0;
    virtual int QueryState() = 0;
};

class IMakerDeviceList {
public:
    virtual ~IMakerDeviceList() = default;
    virtual int DetectDevice() = 0;
    // The device object of one camera found by the enumeration; null when the
    // library does not know it.
    virtual std::unique_ptr<IMakerDevice> CreateDevice(const std::string& displayName,
                                                       const std::string& friendlyName,
                                                       const std::string& devicePath) = 0;
};

}  // namespace pell
