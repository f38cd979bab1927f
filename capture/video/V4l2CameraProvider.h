#pragma once
// The V4L2 cameras of the system: every video node that can capture and stream
// (metadata nodes are skipped). Friendly name = the driver's card name; display
// name = "usb#vid_xxxx&pid_yyyy#<bus path>" for USB cameras (lower-case hex ids
// from sysfs), "v4l2#<bus path>" for others; device path = the node.

#include "capture/video/CameraProvider.h"
#include "platform/v4l2/DeviceIo.h"
#include "platform/v4l2/VideoNodeDirectory.h"

namespace pell {

class CV4l2CameraProvider final : public ICameraProvider {
public:
    // Both borrowed.
    CV4l2CameraProvider(IDeviceIo& io, const IVideoNodeDirectory& directory);

    std::vector<CameraDescription> Enumerate() override;
    std::unique_ptr<ICaptureDevice> OpenCamera(const CameraDescription& camera) override;

private:
    IDeviceIo& io_;
    const IVideoNodeDirectory& directory_;
};

}  // namespace pell
