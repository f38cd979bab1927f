/*
 * Adapts the ZorDev camera library to the engine's maker interfaces by plain forwarding. Detection
 * and creation go to the borrowed ZorDeviceList, and each device it hands out is wrapped in a
 * CZorMakerDevice, which owns it and passes arguments and return values through unchanged.
 */
#include "capture/video/ZorMakerDevices.h"

namespace pell {

namespace {

class CZorMakerDevice final : public IMakerDevice {
public:
    explicit CZorMakerDevice(std::unique_ptr<ZorDevice> device) : device_(std::move(device)) {}

    std::string GetCalibrationText() override { return device_->GetCalibrationText(); }
    int SetMeteringWindow(int left, int top, int right, int bottom, int previewWidth, int previewHeight) override
    {
        return device_->SetMeteringWindow(left, top, right, bottom, previewWidth, previewHeight);
    }
    int HoldExposure(int hold) override { return device_->HoldExposure(hold); }
    int ConfirmExposureHold(int hold) override { return device_->ConfirmExposureHold(hold); }
    int QueryState() override { return device_->QueryState(); }

private:
    // Sole owner: the library's device is destroyed together with this wrapper.
    std::unique_ptr<ZorDevice> device_;
};

}  // namespace

int CZorMakerDeviceList::DetectDevice()
{
    return list_.DetectDevice();
}

std::unique_ptr<IMakerDevice> CZorMakerDeviceList::CreateDevice(const std::string& displayName,
                                                                const std::string& friendlyName,
                                                                const std::string& devicePath)
{
    std::unique_ptr<ZorDevice> device = list_.CreateDevice(displayName, friendlyName, devicePath);
    // No device must stay a null result, because the wrapper's methods use device_ without
    // checking it.
    if (!device)
        return nullptr;
    return std::make_unique<CZorMakerDevice>(std::move(device));
}

}  // namespace pell
