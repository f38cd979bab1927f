#include "platform/v4l2/emulated/EmulatedUvcCamera.h"

#include "platform/v4l2/emulated/EmulatedUvcNode.h"

#include "platform/picture/TurboJpeg.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <tuple>

namespace pell {

using namespace emulated;

namespace {

uint8_t Clamp8(int v)
{
    return uint8_t(std::clamp(v, 0, 255));
}

std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& bgr, int width, int height)
{
    std::vector<uint8_t> out;
    const TurboJpegHandle tj = NewJpegCompressor();
    if (!tj)
        return out;
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int rc = tjCompress2(tj.get(), bgr.data(), width, width * 3, height, TJPF_BGR, &jpeg, &size, TJSAMP_422, 90, 0);
    const TurboJpegBuffer owned(jpeg);
    if (rc == 0)
        out.assign(jpeg, jpeg + size);
    return out;
}

// BT.601 studio range, the inverse of what decoders of YUYV assume.
void BgrToYuyv(const std::vector<uint8_t>& bgr, int width, int height, uint8_t* out)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = bgr.data() + size_t(y) * width * 3;
        uint8_t* d = out + size_t(y) * width * 2;
        // Two pixels share four bytes, Y0 U Y1 V. With an odd width the last column is not
        // written.
        for (int x = 0; x + 1 < width; x += 2, s += 6, d += 4) {
            // White gives 56228 / 256 + 16 = 235 and black gives 0 + 16 = 16, the ends of the
            // studio range.
            auto luma = [](const uint8_t* p) { return (66 * p[2] + 129 * p[1] + 25 * p[0] + 128) / 256 + 16; };
            // U and V come from the average of the two pixels, since the pair has one of each. The
            // chroma weights add up to zero, so any grey gives 128.
            const int b = (s[0] + s[3]) / 2, g = (s[1] + s[4]) / 2, r = (s[2] + s[5]) / 2;
            d[0] = Clamp8(luma(s));
            d[1] = Clamp8((-38 * r - 74 * g + 112 * b + 128) / 256 + 128);
            d[2] = Clamp8(luma(s + 3));
            d[3] = Clamp8((112 * r - 94 * g - 18 * b + 128) / 256 + 128);
        }
    }
}

}  // namespace


// The first format and its first size become the initial format in AddNode, here MJPEG at 640x480.
EmulatedCameraSpec TypicalDocumentCameraSpec()
{
    EmulatedCameraSpec spec;
    spec.card = "Document Camera HD";
    // MJPEG lists 640x480 twice, so a client that enumerates the sizes meets a duplicate.
    spec.formats = {
        {V4L2_PIX_FMT_MJPEG, {{640, 480}, {1600, 1200}, {640, 480}, {2592, 1944}}},
        {V4L2_PIX_FMT_YUYV, {{640, 480}, {1280, 960}}},
    };
    // The exposure menu has the entries 1 and 3 alone, so a client that reads it index by index
    // runs into holes.
    spec.controls = {
        {V4L2_CID_BRIGHTNESS, "Brightness", V4L2_CTRL_TYPE_INTEGER, -64, 64, 1, 0, 0, {}},
        {V4L2_CID_CONTRAST, "Contrast", V4L2_CTRL_TYPE_INTEGER, 0, 100, 1, 32, 32, {}},
        {V4L2_CID_EXPOSURE_AUTO, "Auto Exposure", V4L2_CTRL_TYPE_MENU, 0, 3, 1, 3, 3,
         {{1, "Manual Mode"}, {3, "Aperture Priority Mode"}}},
        {V4L2_CID_EXPOSURE_ABSOLUTE, "Exposure Time, Absolute", V4L2_CTRL_TYPE_INTEGER, 1, 5000, 1, 156, 156, {}},
        {V4L2_CID_FOCUS_ABSOLUTE, "Focus, Absolute", V4L2_CTRL_TYPE_INTEGER, 0, 1023, 1, 68, 68, {}},
        {V4L2_CID_FOCUS_AUTO, "Focus, Automatic Continuous", V4L2_CTRL_TYPE_BOOLEAN, 0, 1, 1, 1, 1, {}},
        {V4L2_CID_ZOOM_ABSOLUTE, "Zoom, Absolute", V4L2_CTRL_TYPE_INTEGER, 100, 500, 1, 100, 100, {}},
    };
    return spec;
}

// Defined here because destroying the handle table needs the complete Node and Handle types, which
// are declared in this source.
CEmulatedUvcCamera::CEmulatedUvcCamera() = default;
CEmulatedUvcCamera::~CEmulatedUvcCamera() = default;

std::vector<uint8_t> CEmulatedUvcCamera::MjpegFrame(int width, int height)
{
    return EncodeJpeg(PatternBgr(width, height), width, height);
}

// Blue rises from left to right and red from top to bottom, both from 0 to 255, over a constant
// green. At width 640, column 320 gets 320 * 255 / 639 = 127. The divisor is at least 1, so a
// picture one pixel wide or high works too.
std::vector<uint8_t> CEmulatedUvcCamera::PatternBgr(int width, int height, unsigned green)
{
    std::vector<uint8_t> bgr(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = bgr.data() + size_t(y) * width * 3;
        const uint8_t red = uint8_t(y * 255 / std::max(1, height - 1));
        for (int x = 0; x < width; ++x, p += 3) {
            p[0] = uint8_t(x * 255 / std::max(1, width - 1));
            p[1] = uint8_t(green & 0xff);
            p[2] = red;
        }
    }
    return bgr;
}

void CEmulatedUvcCamera::AddNode(const std::string& path, EmulatedCameraSpec spec)
{
    auto node = std::make_shared<Node>();
    // The copy has to come before the move below. Clients change this copy, while the spec keeps
    // the starting values.
    node->controls = spec.controls;
    node->spec = std::move(spec);
    if (!node->spec.formats.empty() && !node->spec.formats[0].sizes.empty()) {
        const EmulatedFormat& f = node->spec.formats[0];
        node->format.pixelformat = f.fourcc;
        node->format.width = f.sizes[0].width;
        node->format.height = f.sizes[0].height;
        // Compressed formats have no fixed line length and report 0.
        node->format.bytesperline = f.fourcc == V4L2_PIX_FMT_YUYV ? f.sizes[0].width * 2 : 0;
        // Two bytes per pixel is the exact size for YUYV and an upper limit for a JPEG picture:
        // 640x480 gives 614400 bytes per buffer.
        node->format.sizeimage = f.sizes[0].width * f.sizes[0].height * 2;
        node->format.field = V4L2_FIELD_NONE;
    }
    std::lock_guard lock(mutex_);
    // A path that is already in use gets the new node, while descriptors opened earlier keep the
    // old one.
    nodes_[path] = std::move(node);
}

// Marks the node before removing it, since open descriptors still refer to it and test the flag.
// The wake-up lets a waiting Poll report the loss at once. An unknown path is ignored.
void CEmulatedUvcCamera::Unplug(const std::string& path)
{
    std::lock_guard lock(mutex_);
    auto it = nodes_.find(path);
    if (it == nodes_.end())
        return;
    it->second->plugged = false;
    it->second->streaming = false;
    nodes_.erase(it);
    changed_.notify_all();
}

void CEmulatedUvcCamera::InjectFault(const std::string& path, EmulatedFault fault)
{
    std::lock_guard lock(mutex_);
    auto it = nodes_.find(path);
    if (it != nodes_.end())
        it->second->fault = fault;
    changed_.notify_all();
}

v4l2_pix_format CEmulatedUvcCamera::CurrentFormat(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    auto it = nodes_.find(path);
    return it == nodes_.end() ? v4l2_pix_format{} : it->second->format;
}

// Gives 0 for an unknown path or id. For a button the value goes up with each press.
int CEmulatedUvcCamera::ControlValue(const std::string& path, uint32_t id) const
{
    std::lock_guard lock(mutex_);
    auto it = nodes_.find(path);
    if (it == nodes_.end())
        return 0;
    for (const EmulatedControl& c : it->second->controls)
        if (c.id == id)
            return c.value;
    return 0;
}

// Counts real starts; VIDIOC_STREAMON on a running stream does not add to it.
int CEmulatedUvcCamera::StreamOnCount(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    auto it = nodes_.find(path);
    return it == nodes_.end() ? 0 : it->second->streamOnCount;
}

int CEmulatedUvcCamera::OpenDescriptorCount() const
{
    std::lock_guard lock(mutex_);
    return int(handles_.size());
}

int CEmulatedUvcCamera::MappedBufferCount() const
{
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& [fd, h] : handles_)
        for (const auto& b : h.node->buffers)
            n += b.mapped ? 1 : 0;
    return n;
}

// Each open takes a new number and does not reuse a closed one, so calls on a stale descriptor get
// EBADF instead of reaching another client's handle.
int CEmulatedUvcCamera::Open(const std::string& path, int /*flags*/)
{
    std::lock_guard lock(mutex_);
    auto it = nodes_.find(path);
    if (it == nodes_.end())
        return Fail(ENOENT);
    const int fd = nextFd_++;
    handles_[fd] = Handle{it->second};
    return fd;
}

// The caller must hold mutex_ and may use the pointer until the handle is erased.
CEmulatedUvcCamera::Handle* CEmulatedUvcCamera::FindHandle(int fd)
{
    auto it = handles_.find(fd);
    return it == handles_.end() ? nullptr : &it->second;
}

int CEmulatedUvcCamera::Close(int fd)
{
    std::lock_guard lock(mutex_);
    Handle* h = FindHandle(fd);
    if (!h)
        return Fail(EBADF);
    Node& node = *h->node;
    // Closing the descriptor that requested the buffers stops the stream and gives up ownership;
    // closing another one leaves the stream running.
    if (node.bufferOwner == fd) {
        node.streaming = false;
        node.bufferOwner = -1;
        node.doneOrder.clear();
        // Mapped buffers outlive the descriptor as with the kernel; unmapped ones go.
        if (std::none_of(node.buffers.begin(), node.buffers.end(), [](const auto& b) { return b.mapped; }))
            node.buffers.clear();
    }
    // May destroy the node if this was its last reference, so `node` must not be used after this
    // line.
    handles_.erase(fd);
    changed_.notify_all();
    return 0;
}

// Hands out a pointer to the buffer's own storage instead of making a real mapping. The length
// must equal the buffer length that VIDIOC_QUERYBUF reports.
void* CEmulatedUvcCamera::Mmap(size_t length, int /*prot*/, int /*flags*/, int fd, off_t offset)
{
    std::lock_guard lock(mutex_);
    Handle* h = FindHandle(fd);
    if (!h) {
        errno = EBADF;
        return MAP_FAILED;
    }
    Node& node = *h->node;
    const size_t index = size_t(offset / kOffsetUnit);
    if (!node.plugged) {
        errno = ENODEV;
        return MAP_FAILED;
    }
    // The index is tested before it is used to look up the length. Offset 8192 means buffer 2;
    // offset 5000 is refused.
    if (offset % kOffsetUnit != 0 || index >= node.buffers.size() || length != node.buffers[index].storage.size()) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    node.buffers[index].mapped = true;
    return node.buffers[index].storage.data();
}

// Finds the buffer by address and length together. Handles still hold an unplugged node, so a
// client can unmap its buffers after the device is gone, as long as its descriptor is open.
int CEmulatedUvcCamera::Munmap(void* address, size_t length)
{
    std::lock_guard lock(mutex_);
    for (auto& [fd, h] : handles_)
        for (auto& b : h.node->buffers)
            if (b.mapped && b.storage.data() == address && b.storage.size() == length) {
                b.mapped = false;
                return 0;
            }
    // Buffers of an unplugged node are no longer reachable through a handle's node
    // list once the node was removed; their storage lives on in the handle.
    return Fail(EINVAL);
}

void CEmulatedUvcCamera::FillFrameLocked(Node& node, std::vector<uint8_t>& storage, uint32_t& bytesUsed,
                                         const std::vector<uint8_t>*& holds)
{
    const int w = int(node.format.width), h = int(node.format.height);
    if (node.emptyRemaining > 0) {
        --node.emptyRemaining;
        bytesUsed = 0;
        return;
    }
    std::vector<uint8_t>& frame = node.frameCache[{node.format.pixelformat, w, h}];
    if (frame.empty() || node.spec.pictureChanges) {
        const unsigned green = node.spec.pictureChanges ? ChangingGreen(node.sequence) : kPatternGreen;
        if (node.format.pixelformat == V4L2_PIX_FMT_MJPEG || node.format.pixelformat == V4L2_PIX_FMT_JPEG) {
            frame = EncodeJpeg(PatternBgr(w, h, green), w, h);
        } else {
            frame.resize(size_t(w) * h * 2);
            BgrToYuyv(PatternBgr(w, h, green), w, h, frame.data());
        }
        holds = nullptr;
    }
    bytesUsed = uint32_t(std::min(frame.size(), storage.size()));
    // A buffer that already holds this picture keeps it: the copy stands for the
    // camera's DMA, which costs the receiving process nothing.
    if (holds != &frame)
        std::memcpy(storage.data(), frame.data(), bytesUsed);
    holds = &frame;
}

// The caller must hold mutex_. Catches up with the clock: one pass of the loop handles one due
// frame, so a late call may fill several buffers.
void CEmulatedUvcCamera::ProduceDueFramesLocked(Node& node)
{
    const auto now = Clock::now();
    while (node.streaming && now >= node.nextFrame) {
        // Takes the queued buffer with the lowest index, not the one queued first; doneOrder then
        // keeps the order of filling.
        auto it = std::find_if(node.buffers.begin(), node.buffers.end(), [](const auto& b) { return b.queued; });
        if (it == node.buffers.end()) {
            // No buffer queued: the frames due until now are lost, as on a real camera.
            const auto missed = (now - node.nextFrame) / node.FrameInterval() + 1;
            node.nextFrame += missed * node.FrameInterval();
            node.sequence += uint32_t(missed);
            break;
        }
        // Advances from the due time and not from now, so late calls do not slow the frame rate.
        node.nextFrame += node.FrameInterval();
        FillFrameLocked(node, it->storage, it->bytesUsed, it->holds);
        it->queued = false;
        it->done = true;
        it->sequence = node.sequence++;
        node.doneOrder.push_back(uint32_t(it - node.buffers.begin()));
    }
}

// Checks the descriptors, then sleeps until the next frame, the deadline or a change of state, and
// checks again. Returns the number of descriptors with events, or 0 on timeout. A timeout of 0 or
// less makes one pass without waiting.
int CEmulatedUvcCamera::Poll(pollfd* fds, nfds_t count, int timeoutMs)
{
    std::unique_lock lock(mutex_);
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    for (;;) {
        int ready = 0;
        Clock::time_point wake = deadline;
        for (nfds_t i = 0; i < count; ++i) {
            fds[i].revents = 0;
            Handle* h = FindHandle(fds[i].fd);
            if (!h) {
                // An unknown descriptor counts as ready, so the call returns at once instead of
                // waiting for it.
                fds[i].revents = POLLNVAL;
            } else if (!h->node->plugged) {
                // Reported whether or not the client asked for these events, as poll(2) does.
                fds[i].revents = POLLERR | POLLHUP;
            } else {
                ProduceDueFramesLocked(*h->node);
                // Waits for a frame only on a running stream; an idle node does not shorten the
                // sleep.
                if (!h->node->doneOrder.empty())
                    fds[i].revents = short(fds[i].events & (POLLIN | POLLRDNORM));
                else if (h->node->streaming)
                    wake = std::min(wake, h->node->nextFrame);
            }
            ready += fds[i].revents ? 1 : 0;
        }
        if (ready || Clock::now() >= deadline)
            return ready;
        // Releases mutex_ while sleeping, so other threads can queue buffers or unplug the node.
        // VIDIOC_QBUF needs no wake-up of its own, since a running stream already wakes this at
        // the next frame time.
        changed_.wait_until(lock, wake);
    }
}

// A bad descriptor or an unplugged node is refused before the request is looked at. The whole
// request runs under the lock.
int CEmulatedUvcCamera::Ioctl(int fd, unsigned long request, void* arg)
{
    std::lock_guard lock(mutex_);
    Handle* h = FindHandle(fd);
    if (!h)
        return Fail(EBADF);
    if (!h->node->plugged)
        return Fail(ENODEV);
    return IoctlLocked(*h, request, arg);
}

}  // namespace pell
