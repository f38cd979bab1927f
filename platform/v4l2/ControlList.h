#pragma once
// Every control a V4L2 node offers, as the driver describes it: walked with
// VIDIOC_QUERYCTRL and V4L2_CTRL_FLAG_NEXT_CTRL (or, for drivers without it, over
// the user and camera control ranges), menus read with VIDIOC_QUERYMENU and
// current values with VIDIOC_G_CTRL. Control classes, disabled controls and the
// types a plain value cannot carry (64-bit, strings, compound controls) are left
// out.

#include "platform/v4l2/DeviceIo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pell {

struct V4l2MenuEntry {
    int index = 0;     // the value that selects the entry
    std::string name;  // the entry's name, or its number for an integer menu
    bool operator==(const V4l2MenuEntry&) const = default;
};

struct V4l2ControlEntry {
    uint32_t id = 0;
    uint32_t type = 0;   // V4L2_CTRL_TYPE_INTEGER, _BOOLEAN, _MENU, _INTEGER_MENU or _BUTTON
    uint32_t flags = 0;  // V4L2_CTRL_FLAG_*
    std::string name;
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    int defaultValue = 0;
    int value = 0;  // the default for write-only controls and buttons
    std::vector<V4l2MenuEntry> menu;
};

// The node's controls in the driver's order.
std::vector<V4l2ControlEntry> ListV4l2Controls(IDeviceIo& io, int fd);

}  // namespace pell
