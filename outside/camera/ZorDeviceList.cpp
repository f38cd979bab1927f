/*
 * Finds the capture nodes in the device folder and builds ZorDevice objects for single cameras.
 * DetectDevice gathers the numbered nodes, sorts them and keeps the card names of those that pass
 * ProbeCapture. CreateDevice works from the path it is given and does not consult that list, so it
 * needs no earlier detection. A probe closes the node again, and the new ZorDevice opens its own
 * on first use. The list has no lock, so threads that share one must take turns.
 */
#include "outside/camera/ZorDeviceList.h"

#include "outside/camera/ZorCalibration.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <system_error>

namespace pell {
namespace {

// The number of a node named "video<digits>"; −1 for any other name.
long VideoNodeNumber(const std::string& name)
{
    constexpr std::string_view prefix = "video";
    // At most six digits are accepted, which keeps the number well inside a long: "video" and
    // "video1234567" both give -1.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 || name.size() > prefix.size() + 6)
        return -1;
    long number = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return -1;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

}  // namespace

ZorDeviceList::ZorDeviceList(std::filesystem::path calibrationFile, std::shared_ptr<IZorControlIo> io,
                             std::filesystem::path deviceFolder)
    : calibrationFile_(std::move(calibrationFile)), io_(std::move(io)), deviceFolder_(std::move(deviceFolder))
{
}

bool ZorDeviceList::ProbeCapture(const std::string& path, std::string& card) const
{
    if (!io_)
        return false;
    const int fd = io_->Open(path);
    if (fd < 0)
        return false;
    v4l2_capability caps;
    std::memset(&caps, 0, sizeof caps);
    const bool answered = io_->Ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0;
    // Closed before the answer is judged, so a node that fails the query does not leak its
    // descriptor.
    io_->Close(fd);
    if (!answered)
        return false;
    // Metadata nodes of the same camera share its capabilities but not its device caps.
    const __u32 nodeCaps = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    if (!(nodeCaps & V4L2_CAP_VIDEO_CAPTURE) || !(nodeCaps & V4L2_CAP_STREAMING))
        return false;
    const auto* text = reinterpret_cast<const char*>(caps.card);
    // The card name sits in a fixed array; strnlen stops at its end even if no terminating zero is
    // found.
    card.assign(text, strnlen(text, sizeof caps.card));
    return true;
}

int ZorDeviceList::DetectDevice()
{
    names_.clear();
    std::vector<std::pair<long, std::string>> nodes;
    std::error_code ec;
    // The error code forms keep a missing or unreadable folder from throwing. An error on the way
    // ends the walk, and the nodes gathered so far are still probed.
    for (std::filesystem::directory_iterator it(deviceFolder_, ec), end; !ec && it != end; it.increment(ec)) {
        const long number = VideoNodeNumber(it->path().filename().string());
        if (number >= 0)
            nodes.emplace_back(number, it->path().string());
    }
    // Directory order is unspecified; pairs compare by number first, then by path.
    std::sort(nodes.begin(), nodes.end());
    for (const auto& [number, path] : nodes) {
        // The limit counts accepted cameras, not nodes looked at, so metadata nodes use up no
        // places.
        if (static_cast<int>(names_.size()) == kMaxDevices)
            break;
        std::string card;
        if (ProbeCapture(path, card))
            names_.push_back(std::move(card));
    }
    return GetCount();
}

std::unique_ptr<ZorDevice> ZorDeviceList::CreateDevice(const std::string& displayName,
                                                       const std::string& friendlyName,
                                                       const std::string& devicePath)
{
    // Looked up before the path is examined because both branches need it. For a camera with a
    // node, an empty result is no obstacle.
    std::string calibration = CalibrationTextFor(calibrationFile_, UsbIdsFromDisplayName(displayName));
    if (devicePath.empty()) {
        // A camera without a node of its own (the built-in demo camera) still has
        // its model's calibration.
        if (calibration.empty())
            return nullptr;
        return std::make_unique<ZorDevice>(io_, devicePath, friendlyName, std::move(calibration));
    }
    std::string card;
    // The card name is dropped here: the object carries the friendly name passed in by the caller.
    if (!ProbeCapture(devicePath, card))
        return nullptr;
    return std::make_unique<ZorDevice>(io_, devicePath, friendlyName, std::move(calibration));
}

std::string ZorDeviceList::GetFriendNameAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    return names_[static_cast<size_t>(index)];
}

int ZorDeviceList::RemoveAll()
{
    names_.clear();
    return 1;
}

}  // namespace pell
