/*
 * Drives one V4L2 capture node from opening to the last frame. Open checks the node and reads its
 * current format; SetFormat may then change that format while no stream runs, and StartStreaming
 * maps the driver's buffers and queues them. ReadFrame takes one filled buffer at a time, decodes
 * it into the caller's memory and hands the buffer back. The pixel format, size and stride that
 * decoding relies on are re-read from the driver after a format change and again at stream start.
 * Control calls keep no state here and go straight to the descriptor.
 */
#include "capture/video/V4l2CaptureDevice.h"

#include "capture/video/V4l2ControlMap.h"
#include "platform/v4l2/ControlList.h"

#include <linux/videodev2.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace pell {

namespace {

// A request only: the driver may grant another number, so the mapping loop runs to the count it
// writes back.
constexpr uint32_t kBufferCount = 4;

CameraControlType ControlTypeOf(uint32_t v4l2Type)
{
    switch (v4l2Type) {
    case V4L2_CTRL_TYPE_BOOLEAN:
        return CameraControlType::Boolean;
    case V4L2_CTRL_TYPE_MENU:
    case V4L2_CTRL_TYPE_INTEGER_MENU:
        return CameraControlType::Menu;
    case V4L2_CTRL_TYPE_BUTTON:
        return CameraControlType::Button;
    default:
        return CameraControlType::Integer;
    }
}

// Zero marks a format ReadFrame cannot decode; enumeration skips such formats and StartStreaming
// refuses them.
int VideoTypeOfFourcc(uint32_t fourcc)
{
    if (fourcc == V4L2_PIX_FMT_MJPEG || fourcc == V4L2_PIX_FMT_JPEG)
        return VIDEO_TYPE_MJPG;
    if (fourcc == V4L2_PIX_FMT_YUYV)
        return VIDEO_TYPE_YUY2;
    return 0;
}

}  // namespace

// With widths 640 to 1280 in steps of 32 and heights 480 to 720 in steps of 16, 640x480 fits,
// 800x600 is dropped because 600 - 480 = 120 is no multiple of 16, and 1280x720 is added as the
// maximum, giving two sizes.
std::vector<std::pair<int, int>> SizesOfStepwiseRange(int minWidth, int maxWidth, int stepWidth, int minHeight,
                                                      int maxHeight, int stepHeight)
{
    static const std::pair<int, int> kCommon[] = {
        {320, 240},   {640, 480},   {800, 600},   {1024, 768},  {1280, 720},  {1280, 960},
        {1600, 1200}, {1920, 1080}, {2048, 1536}, {2592, 1944}, {3264, 2448}, {4208, 3120},
    };
    // A step of zero would divide by zero in the remainder tests below.
    stepWidth = std::max(1, stepWidth);
    stepHeight = std::max(1, stepHeight);
    std::vector<std::pair<int, int>> sizes;
    for (auto [w, h] : kCommon) {
        if (w < minWidth || w > maxWidth || h < minHeight || h > maxHeight)
            continue;
        if ((w - minWidth) % stepWidth != 0 || (h - minHeight) % stepHeight != 0)
            continue;
        // The maximum is appended after the loop, so skipping it here keeps it from appearing
        // twice.
        if (w == maxWidth && h == maxHeight)
            continue;
        sizes.emplace_back(w, h);
    }
    if (maxWidth > 0 && maxHeight > 0)
        sizes.emplace_back(maxWidth, maxHeight);
    return sizes;
}

bool IsStreamingCaptureNode(const v4l2_capability& cap)
{
    // device_caps describe the node itself; capabilities the whole device.
    const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    // Both bits must be set: a metadata node can stream, but its own capabilities lack video
    // capture.
    const uint32_t needed = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    return (caps & needed) == needed;
}

std::unique_ptr<CV4l2CaptureDevice> CV4l2CaptureDevice::Open(IDeviceIo& io, const std::string& path)
{
    // Non-blocking, so that taking a buffer with none ready fails with EAGAIN instead of hanging;
    // waiting is left to the poll in ReadFrame.
    const int fd = io.Open(path, O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    v4l2_capability cap{};
    if (io.Ioctl(fd, VIDIOC_QUERYCAP, &cap) != 0 || !IsStreamingCaptureNode(cap)) {
        // No device object owns the descriptor yet, so it is closed by hand; from the construction
        // below on, the destructor does it.
        io.Close(fd);
        return nullptr;
    }
    std::unique_ptr<CV4l2CaptureDevice> device(new CV4l2CaptureDevice(io, fd));
    device->RefreshFormat();
    return device;
}

CV4l2CaptureDevice::CV4l2CaptureDevice(IDeviceIo& io, int fd) : io_(io), fd_(fd) {}

CV4l2CaptureDevice::~CV4l2CaptureDevice()
{
    // Must precede the close, because stopping the stream and releasing its buffers still need the
    // descriptor.
    StopStreaming();
    io_.Close(fd_);
}

std::vector<VideoFormatInfo> CV4l2CaptureDevice::EnumFormats()
{
    std::vector<VideoFormatInfo> formats;
    // The driver numbers its formats from zero and fails the call past the last one, which ends
    // the loop; the size loop inside works the same way.
    for (uint32_t i = 0;; ++i) {
        v4l2_fmtdesc desc{};
        desc.index = i;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (io_.Ioctl(fd_, VIDIOC_ENUM_FMT, &desc) != 0)
            break;
        const int type = VideoTypeOfFourcc(desc.pixelformat);
        if (type == 0)
            continue;
        for (uint32_t j = 0;; ++j) {
            v4l2_frmsizeenum size{};
            size.index = j;
            size.pixel_format = desc.pixelformat;
            if (io_.Ioctl(fd_, VIDIOC_ENUM_FRAMESIZES, &size) != 0)
                break;
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                formats.push_back({type, int(size.discrete.width), int(size.discrete.height)});
                continue;
            }
            const auto& s = size.stepwise;
            const int stepW = size.type == V4L2_FRMSIZE_TYPE_CONTINUOUS ? 1 : int(s.step_width);
            const int stepH = size.type == V4L2_FRMSIZE_TYPE_CONTINUOUS ? 1 : int(s.step_height);
            for (auto [w, h] : SizesOfStepwiseRange(int(s.min_width), int(s.max_width), stepW, int(s.min_height),
                                                    int(s.max_height), stepH))
                formats.push_back({type, w, h});
            break;  // a range is the only entry of its format
        }
    }
    return formats;
}

int CV4l2CaptureDevice::SetFormat(int width, int height, int videoType)
{
    // Refused during a stream, since the mapped buffers and the decoding fields belong to the
    // format in use.
    if (streaming_ || width <= 0 || height <= 0)
        return 0;
    v4l2_format f{};
    f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    f.fmt.pix.width = uint32_t(width);
    f.fmt.pix.height = uint32_t(height);
    f.fmt.pix.field = V4L2_FIELD_NONE;
    if (videoType == VIDEO_TYPE_MJPG)
        f.fmt.pix.pixelformat = MotionJpegFourcc();
    else if (videoType == VIDEO_TYPE_YUY2)
        f.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
    else
        f.fmt.pix.pixelformat = VideoTypeOfFourcc(pixelFormat_) ? pixelFormat_ : V4L2_PIX_FMT_MJPEG;
    // The driver may adjust the request to the nearest size it supports and still succeed, so a
    // result of 1 does not promise the requested size; GetFormat tells what was set.
    const int r = io_.Ioctl(fd_, VIDIOC_S_FMT, &f);
    // As fast as the camera goes at this size: it settles on its highest rate.
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parm.parm.capture.timeperframe = {1, 1000};
    // The result is ignored: a camera without an adjustable frame rate still has a usable format.
    io_.Ioctl(fd_, VIDIOC_S_PARM, &parm);
    RefreshFormat();
    return r == 0 ? 1 : 0;
}

// Some cameras list their Motion-JPEG stream as JPEG.
uint32_t CV4l2CaptureDevice::MotionJpegFourcc()
{
    // Returns whichever of the two codes the camera lists first, and plain MJPEG when it lists
    // neither.
    for (uint32_t i = 0;; ++i) {
        v4l2_fmtdesc desc{};
        desc.index = i;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (io_.Ioctl(fd_, VIDIOC_ENUM_FMT, &desc) != 0)
            return V4L2_PIX_FMT_MJPEG;
        if (desc.pixelformat == V4L2_PIX_FMT_MJPEG || desc.pixelformat == V4L2_PIX_FMT_JPEG)
            return desc.pixelformat;
    }
}

// Leaves the members alone, so GetFormat can use it from another thread while a stream is reading
// them.
bool CV4l2CaptureDevice::QueryFormat(v4l2_pix_format& pix) const
{
    v4l2_format f{};
    f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (io_.Ioctl(fd_, VIDIOC_G_FMT, &f) != 0)
        return false;
    pix = f.fmt.pix;
    return true;
}

void CV4l2CaptureDevice::RefreshFormat()
{
    v4l2_pix_format pix{};
    // On failure the previous values stay in place.
    if (!QueryFormat(pix))
        return;
    pixelFormat_ = pix.pixelformat;
    width_ = int(pix.width);
    height_ = int(pix.height);
    // The stride is never less than two bytes per pixel, which covers drivers that report zero: a
    // YUYV row of 640 pixels counts as at least 1280 bytes.
    sourceStride_ = std::max<int>(int(pix.bytesperline), width_ * 2);
}

VideoFormatInfo CV4l2CaptureDevice::GetFormat()
{
    v4l2_pix_format pix{};
    if (!QueryFormat(pix))
        return {};
    return {VideoTypeOfFourcc(pix.pixelformat), int(pix.width), int(pix.height)};
}

int CV4l2CaptureDevice::StartStreaming()
{
    if (streaming_)
        return 1;
    // The format can have changed since it was last read, for instance through another program,
    // and the frames must be decoded with the one in force now.
    RefreshFormat();
    if (VideoTypeOfFourcc(pixelFormat_) == 0 || width_ <= 0 || height_ <= 0)
        return 0;
    v4l2_requestbuffers req{};
    req.count = kBufferCount;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (io_.Ioctl(fd_, VIDIOC_REQBUFS, &req) != 0 || req.count == 0)
        return 0;
    bool ok = true;
    for (uint32_t i = 0; ok && i < req.count; ++i) {
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        b.index = i;
        ok = io_.Ioctl(fd_, VIDIOC_QUERYBUF, &b) == 0;
        if (!ok)
            break;
        void* address = io_.Mmap(b.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, off_t(b.m.offset));
        ok = address != MAP_FAILED;
        // Recorded before the buffer is queued, so that a failure there still gets it unmapped
        // below.
        if (ok)
            buffers_.push_back({address, b.length});
        ok = ok && io_.Ioctl(fd_, VIDIOC_QBUF, &b) == 0;
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (ok)
        ok = io_.Ioctl(fd_, VIDIOC_STREAMON, &type) == 0;
    if (!ok) {
        // Undoes a partial start, including mappings already made, so a later attempt begins from
        // nothing.
        UnmapBuffers();
        return 0;
    }
    streaming_ = true;
    return 1;
}

void CV4l2CaptureDevice::UnmapBuffers()
{
    // Mappings go first, because a driver may refuse to free buffers that are still mapped; the
    // request for zero buffers then frees them.
    for (const MappedBuffer& b : buffers_)
        io_.Munmap(b.address, b.length);
    buffers_.clear();
    v4l2_requestbuffers req{};
    req.count = 0;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    io_.Ioctl(fd_, VIDIOC_REQBUFS, &req);
}

void CV4l2CaptureDevice::StopStreaming()
{
    if (!streaming_)
        return;
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Streaming ends before unmapping, so the driver no longer fills or holds the buffers being
    // released.
    io_.Ioctl(fd_, VIDIOC_STREAMOFF, &type);
    UnmapBuffers();
    streaming_ = false;
}

FrameStatus CV4l2CaptureDevice::ReadFrame(int timeoutMs, uint8_t* destination, int rowBytes)
{
    if (!streaming_)
        return FrameStatus::Gone;
    pollfd p{fd_, POLLIN, 0};
    const int ready = io_.Poll(&p, 1, timeoutMs);
    // An interrupting signal says nothing about the camera, so it counts as a timeout and the
    // caller can simply call again.
    if (ready < 0)
        return errno == EINTR ? FrameStatus::Timeout : FrameStatus::Gone;
    if (ready == 0)
        return FrameStatus::Timeout;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
        return FrameStatus::Gone;

    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    if (io_.Ioctl(fd_, VIDIOC_DQBUF, &b) != 0) {
        if (errno == EAGAIN)
            return FrameStatus::Timeout;
        return errno == EIO ? FrameStatus::Empty : FrameStatus::Gone;
    }
    FrameStatus status = FrameStatus::Empty;
    // A damaged or empty buffer yields no picture but still reaches the requeue below, so the
    // stream keeps all its buffers.
    if (b.index < buffers_.size() && b.bytesused > 0 && !(b.flags & V4L2_BUF_FLAG_ERROR)) {
        const uint8_t* data = static_cast<const uint8_t*>(buffers_[b.index].address);
        // Limits the size the driver reports to the mapped length, so decoding cannot read beyond
        // the mapping.
        const size_t used = std::min<size_t>(b.bytesused, buffers_[b.index].length);
        if (VideoTypeOfFourcc(pixelFormat_) == VIDEO_TYPE_MJPG) {
            if (mjpeg_.Decode(data, used, width_, height_, destination, rowBytes))
                status = FrameStatus::Frame;
        } else if (used >= size_t(sourceStride_) * size_t(height_ - 1) + size_t(width_) * 2) {
            // Reached only with enough data, where the last row may lack its padding: at 640x480
            // with a stride of 1344, 1344 * 479 + 1280 = 645056 bytes suffice. Conversion reads
            // the mapping directly, so it has to finish before the buffer is queued again.
            ConvertYuyvToBgrBottomUp(data, sourceStride_, width_, height_, destination, rowBytes);
            status = FrameStatus::Frame;
        }
    }
    // A buffer the driver does not take back is lost to the stream: without it the
    // camera runs dry, so the stream is over.
    if (io_.Ioctl(fd_, VIDIOC_QBUF, &b) != 0)
        return FrameStatus::Gone;
    return status;
}

bool CV4l2CaptureDevice::DescribeControl(uint32_t id, ControlRange* range)
{
    v4l2_queryctrl q{};
    q.id = id;
    if (io_.Ioctl(fd_, VIDIOC_QUERYCTRL, &q) != 0 || (q.flags & V4L2_CTRL_FLAG_DISABLED))
        return false;
    // A null range asks only whether the control exists and is enabled.
    if (range) {
        // The name is a fixed-size array, so the length search stops at its end even without a
        // terminator.
        range->name.assign(reinterpret_cast<const char*>(q.name), strnlen(reinterpret_cast<const char*>(q.name), sizeof q.name));
        range->defaultValue = q.default_value;
        range->minimum = q.minimum;
        range->maximum = q.maximum;
        range->step = std::max(1, q.step);
    }
    return true;
}

bool CV4l2CaptureDevice::ReadControl(uint32_t id, int& value)
{
    v4l2_control c{id, 0};
    if (io_.Ioctl(fd_, VIDIOC_G_CTRL, &c) != 0)
        return false;
    value = c.value;
    return true;
}

bool CV4l2CaptureDevice::WriteControl(uint32_t id, int value)
{
    v4l2_control c{id, value};
    return io_.Ioctl(fd_, VIDIOC_S_CTRL, &c) == 0;
}

bool CV4l2CaptureDevice::HasMenuItem(uint32_t id, int index)
{
    v4l2_querymenu m{};
    m.id = id;
    m.index = uint32_t(index);
    // The sign test runs first, so a negative index, which would turn into a huge unsigned one,
    // never reaches the driver.
    return index >= 0 && io_.Ioctl(fd_, VIDIOC_QUERYMENU, &m) == 0;
}

// The shared property functions translate the engine's id and call back into DescribeControl,
// ReadControl, WriteControl and HasMenuItem of this object; GetControl and SetControl work the
// same way.
int CV4l2CaptureDevice::QueryControl(int propertyId, ControlRange& range)
{
    return QueryPropertyControl(*this, propertyId, range);
}

int CV4l2CaptureDevice::GetControl(int propertyId, int& value, int& flags)
{
    return ReadPropertyControl(*this, propertyId, value, flags);
}

int CV4l2CaptureDevice::SetControl(int propertyId, int value, int flags)
{
    return WritePropertyControl(*this, propertyId, value, flags);
}

std::vector<CameraControl> CV4l2CaptureDevice::ListControls()
{
    std::vector<CameraControl> controls;
    // The entries are a temporary list, which is why their names can be moved out.
    for (V4l2ControlEntry& e : ListV4l2Controls(io_, fd_)) {
        CameraControl c;
        c.id = e.id;
        c.name = std::move(e.name);
        c.type = ControlTypeOf(e.type);
        c.minimum = e.minimum;
        c.maximum = e.maximum;
        c.step = e.step;
        c.defaultValue = e.defaultValue;
        c.value = e.value;
        for (V4l2MenuEntry& m : e.menu)
            c.menu.push_back({m.index, std::move(m.name)});
        // A grabbed control is held by someone else (a running stream, another program).
        c.readOnly = (e.flags & (V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_GRABBED)) != 0;
        c.inactive = (e.flags & V4L2_CTRL_FLAG_INACTIVE) != 0;
        controls.push_back(std::move(c));
    }
    return controls;
}

int CV4l2CaptureDevice::SetControlValue(uint32_t controlId, int value)
{
    // Takes a V4L2 control id as ListControls reports it, not an engine property id, and so
    // bypasses the property mapping.
    return WriteControl(controlId, value) ? 1 : 0;
}

}  // namespace pell
