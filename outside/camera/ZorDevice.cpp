/*
 * Controls one camera's exposure through V4L2 ioctls sent over the IZorControlIo it was given. The
 * four control calls take the mutex, open the node through EnsureOpen if needed and then talk to
 * the driver; the private helpers take no lock themselves. Where a failed ioctl ends in Fail, a
 * lost camera has its node closed, and the next call opens it again. HoldExposure stores the
 * automatic mode it leaves in automaticMode_, so that a later release can return to it.
 */
#include "outside/camera/ZorDevice.h"

#include "outside/camera/UvcRegionOfInterest.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pell {
namespace {

bool Query(IZorControlIo& io, int fd, unsigned id, v4l2_queryctrl& info)
{
    std::memset(&info, 0, sizeof info);
    info.id = id;
    // A control that the driver knows but flags as disabled counts as absent, just like a failed
    // query.
    return io.Ioctl(fd, VIDIOC_QUERYCTRL, &info) == 0 && !(info.flags & V4L2_CTRL_FLAG_DISABLED);
}

bool Get(IZorControlIo& io, int fd, unsigned id, int& value)
{
    v4l2_control control{id, 0};
    if (io.Ioctl(fd, VIDIOC_G_CTRL, &control) < 0)
        return false;
    value = control.value;
    return true;
}

bool Set(IZorControlIo& io, int fd, unsigned id, int value)
{
    v4l2_control control{id, value};
    return io.Ioctl(fd, VIDIOC_S_CTRL, &control) == 0;
}

bool MenuHas(IZorControlIo& io, int fd, unsigned id, int index)
{
    v4l2_querymenu item;
    std::memset(&item, 0, sizeof item);
    item.id = id;
    item.index = static_cast<__u32>(index);
    // A menu control may have gaps in its range, so an index is asked for by itself; the driver
    // refuses one it does not offer.
    return io.Ioctl(fd, VIDIOC_QUERYMENU, &item) == 0;
}

// One compound control through the extended control calls.
int RectControl(IZorControlIo& io, int fd, unsigned long request, unsigned which, v4l2_rect& rect)
{
    v4l2_ext_control control;
    std::memset(&control, 0, sizeof control);
    control.id = V4L2_CID_UVC_REGION_OF_INTEREST_RECT;
    // A rectangle does not fit the plain value fields, so it travels by pointer with its size. The
    // same rect is the input of a set and the output of a get.
    control.size = sizeof rect;
    control.ptr = &rect;
    v4l2_ext_controls controls;
    std::memset(&controls, 0, sizeof controls);
    controls.which = which;
    controls.count = 1;
    controls.controls = &control;
    return io.Ioctl(fd, request, &controls);
}

}  // namespace

ZorDevice::ZorDevice(std::shared_ptr<IZorControlIo> io, std::string devicePath, std::string friendlyName,
                     std::string calibrationText)
    : io_(std::move(io)),
      devicePath_(std::move(devicePath)),
      friendlyName_(std::move(friendlyName)),
      calibrationText_(std::move(calibrationText))
{
}

ZorDevice::~ZorDevice()
{
    CloseNode();
}

bool ZorDevice::EnsureOpen()
{
    if (fd_ >= 0)
        return true;
    // An empty path stands for a camera without a node; the control calls then answer 0 before
    // reaching the driver.
    if (!io_ || devicePath_.empty())
        return false;
    fd_ = io_->Open(devicePath_);
    return fd_ >= 0;
}

void ZorDevice::CloseNode()
{
    // A valid fd_ implies a non-null io_, since EnsureOpen sets it through io_. Resetting it to -1
    // makes a second close harmless and lets EnsureOpen open again.
    if (fd_ >= 0)
        io_->Close(fd_);
    fd_ = -1;
}

int ZorDevice::Fail()
{
    // Judges by errno, so a system call slipped in between the failed ioctl and this check could
    // hide a lost camera. Other errors leave the node open.
    if (errno == ENODEV)
        CloseNode();
    return 0;
}

int ZorDevice::SetMeteringWindow(int left, int top, int right, int bottom, int previewWidth, int previewHeight)
{
    std::lock_guard lock(mutex_);
    // EnsureOpen comes last, so bad arguments are turned away without opening the node. Positive
    // preview sizes also keep the divisions and clamps below valid.
    if (previewWidth <= 0 || previewHeight <= 0 || right <= left || bottom <= top || !EnsureOpen())
        return 0;
    v4l2_query_ext_ctrl info;
    std::memset(&info, 0, sizeof info);
    info.id = V4L2_CID_UVC_REGION_OF_INTEREST_RECT;
    if (io_->Ioctl(fd_, VIDIOC_QUERY_EXT_CTRL, &info) < 0)
        return Fail();
    // Knowing the id is not enough: the control must be writable and hold a rectangle, because
    // RectControl passes a v4l2_rect.
    if (info.type != kV4l2CtrlTypeRect || (info.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY)))
        return 0;

    // The control counts in the camera's own pixels; its maximum rectangle covers
    // the whole picture. Without a readable maximum, preview pixels are used as they are.
    v4l2_rect whole{0, 0, static_cast<__u32>(previewWidth), static_cast<__u32>(previewHeight)};
    if (v4l2_rect maximum{}; RectControl(*io_, fd_, VIDIOC_G_EXT_CTRLS, kV4l2CtrlWhichMaxVal, maximum) == 0 &&
                             maximum.width > 0 && maximum.height > 0)
        whole = maximum;
    // With a 640 × 480 preview and a 1920 × 1080 maximum, sx is 3 and sy is 2.25: a window from
    // (100, 80) to (300, 240) becomes left 300, top 180, width 600, height 360, shifted by the
    // maximum's own origin.
    const double sx = static_cast<double>(whole.width) / previewWidth;
    const double sy = static_cast<double>(whole.height) / previewHeight;
    // A window partly outside the preview is cut to it. One wholly outside collapses and is
    // refused: 700 to 800 on a 640 wide preview gives 640 and 640.
    const int l = std::clamp(left, 0, previewWidth), r = std::clamp(right, 0, previewWidth);
    const int t = std::clamp(top, 0, previewHeight), b = std::clamp(bottom, 0, previewHeight);
    if (r <= l || b <= t)
        return 0;
    v4l2_rect region;
    region.left = whole.left + static_cast<__s32>(l * sx);
    region.top = whole.top + static_cast<__s32>(t * sy);
    // Truncation can reach zero when the camera counts coarser than the preview: one preview pixel
    // at scale 0.5 gives 0, which is raised to 1.
    region.width = std::max<__u32>(1, static_cast<__u32>((r - l) * sx));
    region.height = std::max<__u32>(1, static_cast<__u32>((b - t) * sy));

    if (RectControl(*io_, fd_, VIDIOC_S_EXT_CTRLS, V4L2_CTRL_WHICH_CUR_VAL, region) < 0)
        return Fail();

    // Tell the camera to meter its exposure on the region.
    v4l2_queryctrl autoInfo;
    // Without this control the region just written stands and the call still succeeds. With it,
    // the exposure bit is added and the other bits of the mask are kept.
    if (Query(*io_, fd_, V4L2_CID_UVC_REGION_OF_INTEREST_AUTO, autoInfo)) {
        int mask = 0;
        if (!Get(*io_, fd_, V4L2_CID_UVC_REGION_OF_INTEREST_AUTO, mask) ||
            !Set(*io_, fd_, V4L2_CID_UVC_REGION_OF_INTEREST_AUTO, mask | V4L2_UVC_REGION_OF_INTEREST_AUTO_EXPOSURE))
            return Fail();
    }
    return 1;
}

int ZorDevice::HoldExposure(int hold)
{
    std::lock_guard lock(mutex_);
    v4l2_queryctrl info;
    if (!EnsureOpen())
        return 0;
    int mode = 0;
    if (!Query(*io_, fd_, V4L2_CID_EXPOSURE_AUTO, info) || !Get(*io_, fd_, V4L2_CID_EXPOSURE_AUTO, mode))
        return Fail();

    if (hold) {
        // A repeated hold finds manual mode and must not store it, or the release would lose the
        // automatic mode to go back to.
        if (mode != V4L2_EXPOSURE_MANUAL)
            automaticMode_ = mode;
        // The camera's current exposure time, read while it still meters itself;
        // some cameras fall back to an old manual value on the switch.
        v4l2_queryctrl absolute;
        int exposure = 0;
        const bool haveExposure =
            Query(*io_, fd_, V4L2_CID_EXPOSURE_ABSOLUTE, absolute) &&
            Get(*io_, fd_, V4L2_CID_EXPOSURE_ABSOLUTE, exposure);
        if (mode != V4L2_EXPOSURE_MANUAL && !Set(*io_, fd_, V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL))
            return Fail();
        // Written after the switch, so that it replaces whatever manual value the camera fell back
        // to. The hold counts as done once the mode is manual, even if no exposure time could be
        // read.
        if (haveExposure)
            Set(*io_, fd_, V4L2_CID_EXPOSURE_ABSOLUTE, exposure);
        return 1;
    }

    if (mode != V4L2_EXPOSURE_MANUAL)
        return 1;
    int target = automaticMode_;
    // The stored mode is still -1 when no hold has seen the camera in an automatic mode, for
    // instance because it was manual from the start.
    if (target < 0 || !MenuHas(*io_, fd_, V4L2_CID_EXPOSURE_AUTO, target)) {
        // UVC cameras mostly offer aperture priority as their automatic mode.
        target = -1;
        for (int candidate : {V4L2_EXPOSURE_APERTURE_PRIORITY, V4L2_EXPOSURE_AUTO, V4L2_EXPOSURE_SHUTTER_PRIORITY})
            if (MenuHas(*io_, fd_, V4L2_CID_EXPOSURE_AUTO, candidate)) {
                target = candidate;
                break;
            }
    }
    if (target < 0)
        return 0;
    return Set(*io_, fd_, V4L2_CID_EXPOSURE_AUTO, target) ? 1 : Fail();
}

int ZorDevice::ConfirmExposureHold(int hold)
{
    std::lock_guard lock(mutex_);
    int mode = 0;
    if (!EnsureOpen())
        return 0;
    if (!Get(*io_, fd_, V4L2_CID_EXPOSURE_AUTO, mode))
        return Fail();
    const bool manual = mode == V4L2_EXPOSURE_MANUAL;
    // Each mode other than manual counts as automatic: aperture priority answers 0 for a hold and
    // 1 for a release.
    return (hold != 0) == manual ? 1 : 0;
}

int ZorDevice::QueryState()
{
    std::lock_guard lock(mutex_);
    if (!EnsureOpen())
        return 0;
    v4l2_capability caps;
    std::memset(&caps, 0, sizeof caps);
    // QUERYCAP changes nothing on the camera, so it serves as a sign of life. Here a failure of
    // whatever kind closes the node, while Fail does so on ENODEV.
    if (io_->Ioctl(fd_, VIDIOC_QUERYCAP, &caps) < 0) {
        // Closed so a camera that comes back is opened afresh.
        CloseNode();
        return 0;
    }
    return 1;
}

}  // namespace pell
