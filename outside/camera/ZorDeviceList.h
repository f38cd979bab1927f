#pragma once
// The camera library's list of cameras: every V4L2 node that captures video by
// streaming, ordered by node number (video2 before video10), at most ten, the
// same order the capture engine enumerates in. It makes the device objects the
// device table keeps for each camera.

#include "outside/camera/ZorControlIo.h"
#include "outside/camera/ZorDevice.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pell {

class ZorDeviceList {
public:
    static constexpr int kMaxDevices = 10;

    // `calibrationFile` is the library's model table (cfg/ZorCalibration.xml);
    // `deviceFolder` is where the video nodes live.
    explicit ZorDeviceList(std::filesystem::path calibrationFile,
                           std::shared_ptr<IZorControlIo> io = std::make_shared<CZorSystemIo>(),
                           std::filesystem::path deviceFolder = "/dev");

    // Lists the cameras present now; answers their number.
    int DetectDevice();
    // The device object for one camera of the engine's enumeration; none when the
    // node cannot be opened or is not a video capture node. A camera without a node
    // (empty path) gets an object only when its model has a calibration entry; its
    // control calls then answer 0. The object belongs to the caller and stays valid
    // after RemoveAll and after the list is gone.
    std::unique_ptr<ZorDevice> CreateDevice(const std::string& displayName, const std::string& friendlyName,
                                            const std::string& devicePath);
    int GetCount() const { return static_cast<int>(names_.size()); }
    // Friendly name (the V4L2 card name) of a listed camera; empty for a bad index.
    std::string GetFriendNameAt(int index) const;
    // Empties the list; answers 1.
    int RemoveAll();

private:
    struct Node {
        std::string path;
        std::string card;
    };
    // The card name when `path` is a streaming video capture node.
    bool ProbeCapture(const std::string& path, std::string& card) const;

    std::filesystem::path calibrationFile_;
    std::shared_ptr<IZorControlIo> io_;
    std::filesystem::path deviceFolder_;
    std::vector<std::string> names_;
};

}  // namespace pell
