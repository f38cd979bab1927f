#pragma once
// A video device arriving or leaving, as the hot-plug monitor reports it.

#include <optional>
#include <string>
#include <string_view>

namespace pell {

// What the kernel's device manager said about one device, before filtering.
struct RawDeviceEvent {
    std::string action;     // "add", "remove", "change", "bind", …
    std::string subsystem;  // "video4linux", "usb", …
    std::string devNode;    // "/dev/video2"; empty for devices without a node
    std::string sysName;    // "video2"
};

struct HotplugEvent {
    enum class Kind { Arrival, Removal };
    Kind kind = Kind::Arrival;
    std::string devNode;
    std::string sysName;
};

// Arrivals ("add") and removals ("remove") of video4linux devices with a device
// node; nothing for every other event.
std::optional<HotplugEvent> ToHotplugEvent(const RawDeviceEvent& raw);

}  // namespace pell
