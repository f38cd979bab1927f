// The emulated camera's ioctl answers: capabilities, formats and sizes, buffers
// and streaming, and the controls.

#include "platform/v4l2/emulated/EmulatedUvcNode.h"

#include <cstdlib>

namespace pell {

using namespace emulated;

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
