#pragma once
// The camera library ZorDev behind the engine's maker's-library seam.

#include "capture/video/MakerDevice.h"
#include "outside/camera/ZorDeviceList.h"

namespace pell {

class CZorMakerDeviceList final : public IMakerDeviceList {
public:
    // Borrowed; the list outlives the table that uses this object.
    explicit CZorMakerDeviceList(ZorDeviceList& list) : list_(list) {}

    int DetectDevice() override;
    std::unique_ptr<IMakerDevice> CreateDevice(const std::string& displayName, const std::string& friendlyName,
                                               const std::string& devicePath) override;

private:
    ZorDeviceList& list_;
};

}  // namespace pell
