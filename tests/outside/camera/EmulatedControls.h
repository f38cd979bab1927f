#pragma once
// V4L2 video nodes in memory, answering the control calls of the camera library:
// capabilities, simple controls with ranges and menus, the UVC region-of-interest
// rectangle, and unplugging (ENODEV).

#include "outside/camera/ZorControlIo.h"

#include <linux/videodev2.h>

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace pell {

struct EmulatedControl {
    int minimum = 0;
    int maximum = 0;
    int value = 0;
    std::set<int> menu;  // offered menu indexes; empty for an integer control
};

struct EmulatedNode {
    std::string card = "USB Document Camera";
    __u32 deviceCaps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    std::map<unsigned, EmulatedControl> controls;
    bool hasRegionOfInterest = false;
    v4l2_rect regionMaximum{0, 0, 2592, 1944};
    v4l2_rect region{0, 0, 0, 0};
    bool present = true;
    // Emulates cameras that fall back to their last manual exposure time when
    // switched to manual mode.
    int exposureOnManualSwitch = -1;
};

class CEmulatedControls : public IZorControlIo {
public:
    EmulatedNode& Node(const std::string& path) { return nodes_[path]; }
    int OpenCount() const;

    int Open(const std::string& path) override;
    int Close(int fd) override;
    int Ioctl(int fd, unsigned long request, void* arg) override;

private:
    int Fail(int error);
    mutable std::mutex mutex_;
    std::map<std::string, EmulatedNode> nodes_;
    std::map<int, std::string> open_;
    int nextFd_ = 100;
};

// A typical UVC document camera: aperture-priority auto exposure, exposure time,
// brightness, and the region of interest.
EmulatedNode UvcDocumentCamera();

}  // namespace pell
