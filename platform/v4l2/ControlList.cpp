/*
 * Asks a driver for its controls and turns the answers into plain entries. ListV4l2Controls walks
 * the ids, TakeControl filters and fills one entry, and ReadMenu adds the choices of a menu
 * control.
 */
#include "platform/v4l2/ControlList.h"

#include <linux/videodev2.h>

#include <cstring>

namespace pell {

namespace {

// A driver that keeps answering NEXT_CTRL with the same control must not hang us.
constexpr int kMaxControls = 1024;

bool IsListedType(uint32_t type)
{
    return type == V4L2_CTRL_TYPE_INTEGER || type == V4L2_CTRL_TYPE_BOOLEAN || type == V4L2_CTRL_TYPE_MENU ||
           type == V4L2_CTRL_TYPE_INTEGER_MENU || type == V4L2_CTRL_TYPE_BUTTON;
}

// The length is bounded by the field size, so a name that fills its field without a terminating
// zero is not read past the end.
std::string FixedText(const uint8_t* text, size_t size)
{
    const char* s = reinterpret_cast<const char*>(text);
    return std::string(s, strnlen(s, size));
}

// Needs the entry's id, type and range filled in first. Indexes the driver refuses are skipped, so
// a range of 0 to 3 may give just the entries 1 and 3.
void ReadMenu(IDeviceIo& io, int fd, V4l2ControlEntry& entry)
{
    for (int i = entry.minimum; i <= entry.maximum && i >= 0; ++i) {
        v4l2_querymenu m{};
        m.id = entry.id;
        m.index = uint32_t(i);
        if (io.Ioctl(fd, VIDIOC_QUERYMENU, &m) != 0)
            continue;  // a hole in the menu
        std::string name = entry.type == V4L2_CTRL_TYPE_INTEGER_MENU ? std::to_string(m.value)
                                                                     : FixedText(m.name, sizeof m.name);
        entry.menu.push_back({i, std::move(name)});
    }
}

// Fills `entry` from a query answer; false for controls that are not listed.
bool TakeControl(IDeviceIo& io, int fd, const v4l2_queryctrl& q, V4l2ControlEntry& entry)
{
    if ((q.flags & V4L2_CTRL_FLAG_DISABLED) || !IsListedType(q.type))
        return false;
    entry.id = q.id;
    entry.type = q.type;
    entry.flags = q.flags;
    entry.name = FixedText(q.name, sizeof q.name);
    entry.minimum = q.minimum;
    entry.maximum = q.maximum;
    // A step of zero or less becomes 1, so users of the entry can divide by it.
    entry.step = q.step > 0 ? q.step : 1;
    entry.defaultValue = q.default_value;
    // Stays in place when the current value cannot be read, either by type or because
    // VIDIOC_G_CTRL fails.
    entry.value = q.default_value;
    if (q.type == V4L2_CTRL_TYPE_MENU || q.type == V4L2_CTRL_TYPE_INTEGER_MENU)
        ReadMenu(io, fd, entry);
    if (q.type != V4L2_CTRL_TYPE_BUTTON && !(q.flags & V4L2_CTRL_FLAG_WRITE_ONLY)) {
        v4l2_control c{q.id, 0};
        if (io.Ioctl(fd, VIDIOC_G_CTRL, &c) == 0)
            entry.value = c.value;
    }
    return true;
}

}  // namespace

std::vector<V4l2ControlEntry> ListV4l2Controls(IDeviceIo& io, int fd)
{
    std::vector<V4l2ControlEntry> controls;
    bool walked = false;
    uint32_t last = 0;
    for (int n = 0; n < kMaxControls; ++n) {
        v4l2_queryctrl q{};
        q.id = last | V4L2_CTRL_FLAG_NEXT_CTRL;
        // The ids must rise from answer to answer. An id that does not rise ends the walk just as
        // an error does.
        if (io.Ioctl(fd, VIDIOC_QUERYCTRL, &q) != 0 || q.id <= last)
            break;
        // Set before the control is filtered: a driver that answers the walk with nothing but
        // unlisted controls gets an empty list, not the range scan below.
        walked = true;
        last = q.id;
        V4l2ControlEntry entry;
        if (TakeControl(io, fd, q, entry))
            controls.push_back(std::move(entry));
    }
    if (walked)
        return controls;
    // Old drivers: ask for every id of the user and camera control ranges.
    const std::pair<uint32_t, uint32_t> ranges[] = {
        {V4L2_CID_BASE, V4L2_CID_LASTP1},
        {V4L2_CID_CAMERA_CLASS_BASE, V4L2_CID_CAMERA_CLASS_BASE + 64},
    };
    for (auto [first, end] : ranges) {
        // The end of a range is exclusive, and ids the driver does not know are passed over
        // without ending the scan.
        for (uint32_t id = first; id < end; ++id) {
            v4l2_queryctrl q{};
            q.id = id;
            V4l2ControlEntry entry;
            if (io.Ioctl(fd, VIDIOC_QUERYCTRL, &q) == 0 && TakeControl(io, fd, q, entry))
                controls.push_back(std::move(entry));
        }
    }
    return controls;
}

}  // namespace pell
