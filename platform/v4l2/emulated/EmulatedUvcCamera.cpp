#include "platform/v4l2/emulated/EmulatedUvcCamera.h"

#include "platform/picture/TurboJpeg.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <tuple>

namespace pell {

namespace {

using Clock = std::chrono::steady_clock;
constexpr off_t kOffsetUnit = 4096;
constexpr uint32_t kMaxBuffers = 8;

int Fail(int error)
{
    errno = error;
    return -1;
}

uint8_t Clamp8(int v)
{
    return uint8_t(std::clamp(v, 0, 255));
}

void CopyName(uint8_t* out, size_t size, const std::string& text)
{
    std::memset(out, 0, size);
    std::memcpy(out, text.data(), std::min(size - 1, text.size()));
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
        for (int x = 0; x + 1 < width; x += 2, s += 6, d += 4) {
            auto luma = [](const uint8_t* p) { return (66 * p[2] + 129 * p[1] + 25 * p[0] + 128) / 256 + 16; };
            const int b = (s[0] + s[3]) / 2, g = (s[1] + s[4]) / 2, r = (s[2] + s[5]) / 2;
            d[0] = Clamp8(luma(s));
            d[1] = Clamp8((-38 * r - 74 * g + 112 * b + 128) / 256 + 128);
            d[2] = Clamp8(luma(s + 3));
            d[3] = Clamp8((112 * r - 94 * g - 18 * b + 128) / 256 + 128);
        }
    }
}

}  // namespace

struct CEmulatedUvcCamera::Node {
    struct Buffer {
        std::vector<uint8_t> storage;
        bool queued = false;
        bool done = false;
        bool mapped = false;
        uint32_t bytesUsed = 0;
        uint32_t sequence = 0;
        const std::vector<uint8_t>* holds = nullptr;  // the cached frame already copied in
    };
    EmulatedCameraSpec spec;
    std::vector<EmulatedControl> controls;
    bool plugged = true;
    EmulatedFault fault = EmulatedFault::None;
    v4l2_pix_format format{};
    std::vector<Buffer> buffers;
    int bufferOwner = -1;  // fd that requested the buffers
    std::deque<uint32_t> doneOrder;
    bool streaming = false;
    int streamOnCount = 0;
    int emptyRemaining = 0;
    uint32_t sequence = 0;
    Clock::time_point nextFrame;
    // One encoded frame per format and size: producing every frame afresh would make
    // the camera slower than what it feeds.
    std::map<std::tuple<uint32_t, int, int>, std::vector<uint8_t>> frameCache;

    Clock::duration FrameInterval() const { return std::chrono::microseconds(1000000 / std::max(1, spec.framesPerSecond)); }
};

struct CEmulatedUvcCamera::Handle {
    std::shared_ptr<Node> node;
};

EmulatedCameraSpec TypicalDocumentCameraSpec()
{
    EmulatedCameraSpec spec;
    spec.card = "Document Camera HD";
    spec.formats = {
        {V4L2_PIX_FMT_MJPEG, {{640, 480}, {1600, 1200}, {640, 480}, {2592, 1944}}},
        {V4L2_PIX_FMT_YUYV, {{640, 480}, {1280, 960}}},
    };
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

CEmulatedUvcCamera::CEmulatedUvcCamera() = default;
CEmulatedUvcCamera::~CEmulatedUvcCamera() = default;

std::vector<uint8_t> CEmulatedUvcCamera::MjpegFrame(int width, int height)
{
    return EncodeJpeg(PatternBgr(width, height), width, height);
}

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
    node->controls = spec.controls;
    node->spec = std::move(spec);
    if (!node->spec.formats.empty() && !node->spec.formats[0].sizes.empty()) {
        const EmulatedFormat& f = node->spec.formats[0];
        node->format.pixelformat = f.fourcc;
        node->format.width = f.sizes[0].width;
        node->format.height = f.sizes[0].height;
        node->format.bytesperline = f.fourcc == V4L2_PIX_FMT_YUYV ? f.sizes[0].width * 2 : 0;
        node->format.sizeimage = f.sizes[0].width * f.sizes[0].height * 2;
        node->format.field = V4L2_FIELD_NONE;
    }
    std::lock_guard lock(mutex_);
    nodes_[path] = std::move(node);
}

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
    if (node.bufferOwner == fd) {
        node.streaming = false;
        node.bufferOwner = -1;
        node.doneOrder.clear();
        // Mapped buffers outlive the descriptor as with the kernel; unmapped ones go.
        if (std::none_of(node.buffers.begin(), node.buffers.end(), [](const auto& b) { return b.mapped; }))
            node.buffers.clear();
    }
    handles_.erase(fd);
    changed_.notify_all();
    return 0;
}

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
    if (offset % kOffsetUnit != 0 || index >= node.buffers.size() || length != node.buffers[index].storage.size()) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    node.buffers[index].mapped = true;
    return node.buffers[index].storage.data();
}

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

void CEmulatedUvcCamera::ProduceDueFramesLocked(Node& node)
{
    const auto now = Clock::now();
    while (node.streaming && now >= node.nextFrame) {
        auto it = std::find_if(node.buffers.begin(), node.buffers.end(), [](const auto& b) { return b.queued; });
        if (it == node.buffers.end()) {
            // No buffer queued: the frames due until now are lost, as on a real camera.
            const auto missed = (now - node.nextFrame) / node.FrameInterval() + 1;
            node.nextFrame += missed * node.FrameInterval();
            node.sequence += uint32_t(missed);
            break;
        }
        node.nextFrame += node.FrameInterval();
        FillFrameLocked(node, it->storage, it->bytesUsed, it->holds);
        it->queued = false;
        it->done = true;
        it->sequence = node.sequence++;
        node.doneOrder.push_back(uint32_t(it - node.buffers.begin()));
    }
}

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
                fds[i].revents = POLLNVAL;
            } else if (!h->node->plugged) {
                fds[i].revents = POLLERR | POLLHUP;
            } else {
                ProduceDueFramesLocked(*h->node);
                if (!h->node->doneOrder.empty())
                    fds[i].revents = short(fds[i].events & (POLLIN | POLLRDNORM));
                else if (h->node->streaming)
                    wake = std::min(wake, h->node->nextFrame);
            }
            ready += fds[i].revents ? 1 : 0;
        }
        if (ready || Clock::now() >= deadline)
            return ready;
        changed_.wait_until(lock, wake);
    }
}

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

int CEmulatedUvcCamera::IoctlLocked(Handle& h, unsigned long request, void* arg)
{
    Node& node = *h.node;
    const int fd = int(std::find_if(handles_.begin(), handles_.end(), [&](const auto& p) { return &p.second == &h; })->first);
    auto findFormat = [&](uint32_t fourcc) -> const EmulatedFormat* {
        for (const EmulatedFormat& f : node.spec.formats)
            if (f.fourcc == fourcc)
                return &f;
        return nullptr;
    };
    auto findControl = [&](uint32_t id) -> EmulatedControl* {
        for (EmulatedControl& c : node.controls)
            if (c.id == id)
                return &c;
        return nullptr;
    };
    const bool capture = node.spec.deviceCaps & V4L2_CAP_VIDEO_CAPTURE;

    switch (request) {
    case VIDIOC_QUERYCAP: {
        auto* cap = static_cast<v4l2_capability*>(arg);
        std::memset(cap, 0, sizeof *cap);
        CopyName(cap->driver, sizeof cap->driver, "uvcvideo");
        CopyName(cap->card, sizeof cap->card, node.spec.card);
        CopyName(cap->bus_info, sizeof cap->bus_info, node.spec.busInfo);
        cap->version = 0x060100;
        cap->device_caps = node.spec.deviceCaps;
        cap->capabilities = node.spec.deviceCaps | V4L2_CAP_DEVICE_CAPS;
        return 0;
    }
    case VIDIOC_ENUM_FMT: {
        auto* f = static_cast<v4l2_fmtdesc*>(arg);
        if (!capture || f->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || f->index >= node.spec.formats.size())
            return Fail(EINVAL);
        const EmulatedFormat& ef = node.spec.formats[f->index];
        f->pixelformat = ef.fourcc;
        const bool jpeg = ef.fourcc == V4L2_PIX_FMT_MJPEG || ef.fourcc == V4L2_PIX_FMT_JPEG;
        f->flags = jpeg ? V4L2_FMT_FLAG_COMPRESSED : 0;
        CopyName(f->description, sizeof f->description,
                 jpeg ? "Motion-JPEG" : ef.fourcc == V4L2_PIX_FMT_YUYV ? "YUYV 4:2:2" : "Other");
        return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
        auto* s = static_cast<v4l2_frmsizeenum*>(arg);
        const EmulatedFormat* ef = findFormat(s->pixel_format);
        if (!ef || s->index >= ef->sizes.size())
            return Fail(EINVAL);
        const EmulatedFrameSize& fs = ef->sizes[s->index];
        if (fs.maxWidth > 0) {
            if (s->index != 0)
                return Fail(EINVAL);
            s->type = V4L2_FRMSIZE_TYPE_STEPWISE;
            s->stepwise = {uint32_t(fs.width), uint32_t(fs.maxWidth), uint32_t(fs.stepWidth),
                           uint32_t(fs.height), uint32_t(fs.maxHeight), uint32_t(fs.stepHeight)};
        } else {
            s->type = V4L2_FRMSIZE_TYPE_DISCRETE;
            s->discrete = {uint32_t(fs.width), uint32_t(fs.height)};
        }
        return 0;
    }
    case VIDIOC_G_FMT: {
        auto* f = static_cast<v4l2_format*>(arg);
        if (!capture || f->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return Fail(EINVAL);
        f->fmt.pix = node.format;
        return 0;
    }
    case VIDIOC_S_FMT:
    case VIDIOC_TRY_FMT: {
        auto* f = static_cast<v4l2_format*>(arg);
        if (!capture || f->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || node.spec.formats.empty())
            return Fail(EINVAL);
        if (request == VIDIOC_S_FMT && !node.buffers.empty())
            return Fail(EBUSY);
        const EmulatedFormat* ef = findFormat(f->fmt.pix.pixelformat);
        if (!ef)
            ef = &node.spec.formats[0];
        // The nearest size the format offers (smallest distance in both directions).
        const int wantW = int(f->fmt.pix.width), wantH = int(f->fmt.pix.height);
        int bestW = 0, bestH = 0;
        long bestDistance = -1;
        for (const EmulatedFrameSize& fs : ef->sizes) {
            int w = fs.width, h = fs.height;
            if (fs.maxWidth > 0) {
                w = std::clamp(wantW, fs.width, fs.maxWidth);
                h = std::clamp(wantH, fs.height, fs.maxHeight);
                w -= (w - fs.width) % std::max(1, fs.stepWidth);
                h -= (h - fs.height) % std::max(1, fs.stepHeight);
            }
            const long d = std::labs(long(w) - wantW) + std::labs(long(h) - wantH);
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                bestW = w;
                bestH = h;
            }
        }
        if (auto instead = node.spec.setsInstead.find({bestW, bestH}); instead != node.spec.setsInstead.end())
            std::tie(bestW, bestH) = instead->second;
        v4l2_pix_format pix{};
        pix.width = uint32_t(bestW);
        pix.height = uint32_t(bestH);
        pix.pixelformat = ef->fourcc;
        pix.field = V4L2_FIELD_NONE;
        pix.bytesperline = ef->fourcc == V4L2_PIX_FMT_YUYV ? pix.width * 2 : 0;
        pix.sizeimage = pix.width * pix.height * 2;
        pix.colorspace = V4L2_COLORSPACE_SRGB;
        f->fmt.pix = pix;
        if (request == VIDIOC_S_FMT)
            node.format = pix;
        return 0;
    }
    case VIDIOC_S_PARM:
    case VIDIOC_G_PARM: {
        auto* p = static_cast<v4l2_streamparm*>(arg);
        if (p->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return Fail(EINVAL);
        p->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
        p->parm.capture.timeperframe = {1, uint32_t(node.spec.framesPerSecond)};
        return 0;
    }
    case VIDIOC_REQBUFS: {
        auto* r = static_cast<v4l2_requestbuffers*>(arg);
        if (r->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || r->memory != V4L2_MEMORY_MMAP)
            return Fail(EINVAL);
        if (node.bufferOwner >= 0 && node.bufferOwner != fd)
            return Fail(EBUSY);
        if (node.streaming)
            return Fail(EBUSY);
        if (std::any_of(node.buffers.begin(), node.buffers.end(), [](const auto& b) { return b.mapped; }))
            return Fail(EBUSY);
        node.buffers.clear();
        node.doneOrder.clear();
        node.bufferOwner = -1;
        if (r->count == 0)
            return 0;
        r->count = std::min(r->count, kMaxBuffers);
        node.buffers.resize(r->count);
        for (auto& b : node.buffers)
            b.storage.assign(node.format.sizeimage, 0);
        node.bufferOwner = fd;
        return 0;
    }
    case VIDIOC_QUERYBUF:
    case VIDIOC_QBUF:
    case VIDIOC_DQBUF: {
        auto* b = static_cast<v4l2_buffer*>(arg);
        if (b->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || b->memory != V4L2_MEMORY_MMAP || node.bufferOwner != fd)
            return Fail(EINVAL);
        if (request == VIDIOC_QBUF && node.fault == EmulatedFault::RefuseRequeue)
            return Fail(EIO);
        if (request == VIDIOC_DQBUF && node.fault == EmulatedFault::DequeueGone && !node.doneOrder.empty())
            return Fail(ENODEV);
        if (request == VIDIOC_DQBUF) {
            ProduceDueFramesLocked(node);
            if (node.doneOrder.empty())
                return Fail(EAGAIN);
            b->index = node.doneOrder.front();
            node.doneOrder.pop_front();
        }
        if (b->index >= node.buffers.size())
            return Fail(EINVAL);
        Node::Buffer& buf = node.buffers[b->index];
        if (request == VIDIOC_QBUF) {
            if (buf.queued || buf.done)
                return Fail(EINVAL);
            buf.queued = true;
            return 0;
        }
        if (request == VIDIOC_DQBUF)
            buf.done = false;
        b->length = uint32_t(buf.storage.size());
        b->m.offset = uint32_t(b->index * kOffsetUnit);
        b->bytesused = request == VIDIOC_DQBUF ? buf.bytesUsed : 0;
        b->sequence = buf.sequence;
        b->field = V4L2_FIELD_NONE;
        b->flags = V4L2_BUF_FLAG_MAPPED | (buf.queued ? V4L2_BUF_FLAG_QUEUED : 0) | (buf.done ? V4L2_BUF_FLAG_DONE : 0);
        return 0;
    }
    case VIDIOC_STREAMON:
    case VIDIOC_STREAMOFF: {
        if (*static_cast<int*>(arg) != V4L2_BUF_TYPE_VIDEO_CAPTURE || node.bufferOwner != fd)
            return Fail(EINVAL);
        if (request == VIDIOC_STREAMON) {
            if (!node.streaming) {
                node.streaming = true;
                ++node.streamOnCount;
                node.emptyRemaining = node.spec.emptyFramesAfterStart;
                node.nextFrame = Clock::now() + node.FrameInterval();
            }
        } else {
            node.streaming = false;
            node.doneOrder.clear();
            for (auto& buf : node.buffers)
                buf.queued = buf.done = false;
        }
        changed_.notify_all();
        return 0;
    }
    case VIDIOC_QUERYCTRL: {
        auto* q = static_cast<v4l2_queryctrl*>(arg);
        const EmulatedControl* c = nullptr;
        if (q->id & V4L2_CTRL_FLAG_NEXT_CTRL) {
            const uint32_t after = q->id & ~V4L2_CTRL_FLAG_NEXT_CTRL;
            for (const EmulatedControl& e : node.controls)
                if (e.id > after && (!c || e.id < c->id))
                    c = &e;
        } else {
            c = findControl(q->id);
        }
        if (!c)
            return Fail(EINVAL);
        std::memset(q, 0, sizeof *q);
        q->id = c->id;
        q->type = c->type;
        CopyName(q->name, sizeof q->name, c->name);
        q->minimum = c->minimum;
        q->maximum = c->maximum;
        q->step = c->step;
        q->default_value = c->defaultValue;
        q->flags = c->flags;
        return 0;
    }
    case VIDIOC_QUERYMENU: {
        auto* m = static_cast<v4l2_querymenu*>(arg);
        const EmulatedControl* c = findControl(m->id);
        if (!c || (c->type != V4L2_CTRL_TYPE_MENU && c->type != V4L2_CTRL_TYPE_INTEGER_MENU))
            return Fail(EINVAL);
        auto it = c->menu.find(int(m->index));
        if (it == c->menu.end())
            return Fail(EINVAL);
        if (c->type == V4L2_CTRL_TYPE_INTEGER_MENU)
            m->value = std::stoll(it->second);
        else
            CopyName(m->name, sizeof m->name, it->second);
        return 0;
    }
    case VIDIOC_G_CTRL:
    case VIDIOC_S_CTRL: {
        auto* v = static_cast<v4l2_control*>(arg);
        EmulatedControl* c = findControl(v->id);
        if (!c || (c->flags & V4L2_CTRL_FLAG_DISABLED))
            return Fail(EINVAL);
        if (request == VIDIOC_G_CTRL) {
            if (c->flags & V4L2_CTRL_FLAG_WRITE_ONLY)
                return Fail(EACCES);
            v->value = c->value;
            return 0;
        }
        if (c->flags & V4L2_CTRL_FLAG_READ_ONLY)
            return Fail(EACCES);
        if (c->type == V4L2_CTRL_TYPE_BUTTON) {
            ++c->value;  // counts the presses
            return 0;
        }
        if (v->value < c->minimum || v->value > c->maximum)
            return Fail(ERANGE);
        const bool menu = c->type == V4L2_CTRL_TYPE_MENU || c->type == V4L2_CTRL_TYPE_INTEGER_MENU;
        if (menu && !c->menu.count(v->value))
            return Fail(EINVAL);
        c->value = v->value;
        return 0;
    }
    default:
        return Fail(ENOTTY);
    }
}

}  // namespace pell
