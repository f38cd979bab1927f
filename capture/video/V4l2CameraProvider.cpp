/*
 * Probes each video node briefly to describe the cameras, and later opens a chosen one by its node
 * path. No descriptor is kept between the two steps, so a camera listed here may fail to open
 * later.
 */
#include "capture/video/V4l2CameraProvider.h"

#include "capture/video/V4l2CaptureDevice.h"

#include <linux/videodev2.h>

#include <cstring>
#include <fcntl.h>

namespace pell {

namespace {

// The kernel's text fields have a fixed size; strnlen stops at the field's end if no terminator is
// found.
std::string FixedText(const uint8_t* text, size_t size)
{
    const char* p = reinterpret_cast<const char*>(text);
    return std::string(p, strnlen(p, size));
}

}  // namespace

CV4l2CameraProvider::CV4l2CameraProvider(IDeviceIo& io, const IVideoNodeDirectory& directory)
    : io_(io), directory_(directory)
{
}

std::vector<CameraDescription> CV4l2CameraProvider::Enumerate()
{
    std::vector<CameraDescription> cameras;
    for (const VideoNode& node : directory_.ListNodes()) {
        const int fd = io_.Open(node.path, O_RDWR | O_NONBLOCK);
        if (fd < 0)
            continue;
        v4l2_capability cap{};
        const bool queried = io_.Ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
        // Closed before the result is judged, so that skipped nodes leave no descriptor open.
        io_.Close(fd);
        if (!queried || !IsStreamingCaptureNode(cap))
            continue;
        CameraDescription camera;
        camera.friendlyName = FixedText(cap.card, sizeof cap.card);
        const std::string bus = FixedText(cap.bus_info, sizeof cap.bus_info);
        // For example, vendor 1234, product 5678 and bus usb-1 give "usb#vid_1234&pid_5678#usb-1".
        camera.displayName = node.vendorId.empty() ? "v4l2#" + bus
                                                   : "usb#vid_" + node.vendorId + "&pid_" + node.productId + "#" + bus;
        camera.devicePath = node.path;
        cameras.push_back(std::move(camera));
    }
    return cameras;
}

std::unique_ptr<ICaptureDevice> CV4l2CameraProvider::OpenCamera(const CameraDescription& camera)
{
    return CV4l2CaptureDevice::Open(io_, camera.devicePath);
}

}  // namespace pell
