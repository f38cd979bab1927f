#pragma once
// Device events of the video4linux subsystem from the udev daemon (libudev
// monitor on the "udev" netlink group, so events come after the device node and
// its permissions are in place).

#include "platform/hotplug/IHotplugSource.h"

#include <memory>

struct udev;
struct udev_monitor;

namespace pell {

class CUdevHotplugSource : public IHotplugSource {
public:
    CUdevHotplugSource();
    ~CUdevHotplugSource() override;
    CUdevHotplugSource(const CUdevHotplugSource&) = delete;
    CUdevHotplugSource& operator=(const CUdevHotplugSource&) = delete;

    int Fd() const override;
    bool Receive(RawDeviceEvent& event) override;

private:
    struct UdevDeleter {
        void operator()(udev* u) const;
    };
    struct MonitorDeleter {
        void operator()(udev_monitor* m) const;
    };
    std::unique_ptr<udev, UdevDeleter> udev_;
    std::unique_ptr<udev_monitor, MonitorDeleter> monitor_;
};

}  // namespace pell
