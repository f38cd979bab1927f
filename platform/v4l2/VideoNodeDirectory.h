#pragma once
// Finds the video device nodes of the system and the USB identity of each one,
// from sysfs (/sys/class/video4linux). The roots are parameters so a test can lay
// out a small tree of its own.

#include <string>
#include <vector>

namespace pell {

struct VideoNode {
    std::string path;      // device node, e.g. "/dev/video0"
    std::string vendorId;  // four lower-case hex digits; empty when not a USB device
    std::string productId;
};

class IVideoNodeDirectory {
public:
    virtual ~IVideoNodeDirectory() = default;
    // Every video node, ordered by its number (video2 before video10).
    virtual std::vector<VideoNode> ListNodes() const = 0;
};

class CSysfsVideoNodeDirectory final : public IVideoNodeDirectory {
public:
    explicit CSysfsVideoNodeDirectory(std::string sysRoot = "/sys", std::string devRoot = "/dev");
    std::vector<VideoNode> ListNodes() const override;

private:
    std::string sysRoot_;
    std::string devRoot_;
};

}  // namespace pell
