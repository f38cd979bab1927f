/*
 * Answers open, close and ioctl calls from nodes held in memory, so camera code can be tested
 * without hardware. Open ties a new descriptor to a path, and each Ioctl goes from descriptor to
 * path to node, so a change a test makes to a node shows at the next call. Failures set errno and
 * return -1, as the system calls do. One mutex guards both maps inside these calls, but not the
 * node references handed out to tests.
 */
#include "EmulatedControls.h"

#include "outside/camera/UvcRegionOfInterest.h"

#include <cerrno>
#include <cstring>

namespace pell {

EmulatedNode UvcDocumentCamera()
{
    EmulatedNode node;
    // The range 0 to 3 is wider than the menu, so modes 0 and 2 lie in range and are still
    // refused.
    node.controls[V4L2_CID_EXPOSURE_AUTO] = {0, 3, V4L2_EXPOSURE_APERTURE_PRIORITY,
                                             {V4L2_EXPOSURE_MANUAL, V4L2_EXPOSURE_APERTURE_PRIORITY}};
    node.controls[V4L2_CID_EXPOSURE_ABSOLUTE] = {3, 2047, 312, {}};
    node.controls[V4L2_CID_BRIGHTNESS] = {-64, 64, 0, {}};
    node.controls[V4L2_CID_UVC_REGION_OF_INTEREST_AUTO] = {0, 255, 0, {}};
    node.hasRegionOfInterest = true;
    return node;
}

int CEmulatedControls::OpenCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(open_.size());
}

int CEmulatedControls::Fail(int error)
{
    errno = error;
    return -1;
}

int CEmulatedControls::Open(const std::string& path)
{
    std::lock_guard lock(mutex_);
    // Uses find, since indexing the map would create a node for an unknown path.
    auto it = nodes_.find(path);
    if (it == nodes_.end() || !it->second.present)
        return Fail(ENOENT);
    // Numbers are not reused, so a descriptor that has been closed keeps failing with EBADF even
    // after later opens.
    open_[nextFd_] = path;
    return nextFd_++;
}

int CEmulatedControls::Close(int fd)
{
    std::lock_guard lock(mutex_);
    // The node is not consulted, so a descriptor can still be closed after its camera is
    // unplugged.
    return open_.erase(fd) ? 0 : Fail(EBADF);
}

int CEmulatedControls::Ioctl(int fd, unsigned long request, void* arg)
{
    std::lock_guard lock(mutex_);
    auto path = open_.find(fd);
    if (path == open_.end())
        return Fail(EBADF);
    EmulatedNode& node = nodes_[path->second];
    // An unplugged camera leaves its descriptors open but failing; they work again once present is
    // set back to true.
    if (!node.present)
        return Fail(ENODEV);

    switch (request) {
    case VIDIOC_QUERYCAP: {
        auto* caps = static_cast<v4l2_capability*>(arg);
        std::memset(caps, 0, sizeof *caps);
        // Copying one byte less than the field holds keeps the zero from memset as terminator when
        // the card name is too long.
        std::strncpy(reinterpret_cast<char*>(caps->card), node.card.c_str(), sizeof caps->card - 1);
        // The capabilities field describes the whole device and includes capture and streaming
        // even for a metadata node; device_caps describes this node, so callers must judge by
        // that.
        caps->capabilities = node.deviceCaps | V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_DEVICE_CAPS;
        caps->device_caps = node.deviceCaps;
        return 0;
    }
    case VIDIOC_QUERYCTRL: {
        auto* info = static_cast<v4l2_queryctrl*>(arg);
        auto c = node.controls.find(info->id);
        if (c == node.controls.end())
            return Fail(EINVAL);
        info->type = c->second.menu.empty() ? V4L2_CTRL_TYPE_INTEGER : V4L2_CTRL_TYPE_MENU;
        info->minimum = c->second.minimum;
        info->maximum = c->second.maximum;
        info->step = 1;
        return 0;
    }
    case VIDIOC_QUERYMENU: {
        auto* item = static_cast<v4l2_querymenu*>(arg);
        auto c = node.controls.find(item->id);
        // Menus may have gaps: for the standard camera, index 0 gives EINVAL and index 1 succeeds.
        // No item name is filled in.
        if (c == node.controls.end() || !c->second.menu.count(static_cast<int>(item->index)))
            return Fail(EINVAL);
        return 0;
    }
    case VIDIOC_G_CTRL: {
        auto* control = static_cast<v4l2_control*>(arg);
        auto c = node.controls.find(control->id);
        if (c == node.controls.end())
            return Fail(EINVAL);
        control->value = c->second.value;
        return 0;
    }
    case VIDIOC_S_CTRL: {
        auto* control = static_cast<v4l2_control*>(arg);
        auto c = node.controls.find(control->id);
        if (c == node.controls.end())
            return Fail(EINVAL);
        EmulatedControl& target = c->second;
        if (control->value < target.minimum || control->value > target.maximum ||
            (!target.menu.empty() && !target.menu.count(control->value)))
            return Fail(ERANGE);
        target.value = control->value;
        // Switching to manual overwrites the exposure time, so a caller that wants to keep the
        // metered value must read it before the switch and write it back afterwards. A negative
        // setting turns this off.
        if (control->id == V4L2_CID_EXPOSURE_AUTO && control->value == V4L2_EXPOSURE_MANUAL &&
            node.exposureOnManualSwitch >= 0)
            node.controls[V4L2_CID_EXPOSURE_ABSOLUTE].value = node.exposureOnManualSwitch;
        return 0;
    }
    case VIDIOC_QUERY_EXT_CTRL: {
        auto* info = static_cast<v4l2_query_ext_ctrl*>(arg);
        if (info->id != V4L2_CID_UVC_REGION_OF_INTEREST_RECT || !node.hasRegionOfInterest)
            return Fail(EINVAL);
        info->type = kV4l2CtrlTypeRect;
        info->elem_size = sizeof(v4l2_rect);
        info->elems = 1;
        return 0;
    }
    case VIDIOC_G_EXT_CTRLS:
    case VIDIOC_S_EXT_CTRLS: {
        auto* controls = static_cast<v4l2_ext_controls*>(arg);
        // Accepts exactly one control per call, with a buffer of exactly one rectangle.
        if (controls->count != 1 || controls->controls[0].id != V4L2_CID_UVC_REGION_OF_INTEREST_RECT ||
            !node.hasRegionOfInterest || controls->controls[0].size != sizeof(v4l2_rect))
            return Fail(EINVAL);
        auto* rect = static_cast<v4l2_rect*>(controls->controls[0].ptr);
        if (request == VIDIOC_G_EXT_CTRLS) {
            *rect = controls->which == kV4l2CtrlWhichMaxVal ? node.regionMaximum : node.region;
            return 0;
        }
        if (controls->which != V4L2_CTRL_WHICH_CUR_VAL)
            return Fail(EINVAL);
        // Stored as given, without clipping to regionMaximum, so tests see the exact rectangle the
        // caller computed.
        node.region = *rect;
        return 0;
    }
    default:
        return Fail(ENOTTY);
    }
}

}  // namespace pell
