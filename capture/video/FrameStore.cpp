/*
 * Recycles frame buffers between a writer and its readers by counting references under a mutex:
 * Writable finds or adds a buffer, Publish makes it the last frame, and Last shares it.
 */
#include "capture/video/FrameStore.h"

#include "capture/video/CaptureDevice.h"

namespace pell {

FrameRef CFrameStore::Writable(int width, int height)
{
    std::lock_guard lock(mutex_);
    // use_count 1: only the pool holds it (new references are only made under the lock).
    for (const FrameRef& f : pool_)
        if (f.use_count() == 1 && f->width == width && f->height == height)
            return f;
    auto f = std::make_shared<FrameBuffer>();
    f->bytes.resize(size_t(FrameRowBytes(width)) * size_t(height));
    f->width = width;
    f->height = height;
    pool_.push_back(f);
    return f;
}

void CFrameStore::Publish(FrameRef frame)
{
    std::lock_guard lock(mutex_);
    last_ = std::move(frame);
}

FrameRef CFrameStore::Last() const
{
    std::lock_guard lock(mutex_);
    return last_;
}

void CFrameStore::Forget()
{
    std::lock_guard lock(mutex_);
    last_.reset();
}

void CFrameStore::Release()
{
    // Declared before the lock and so destroyed after it: the buffers are freed with the mutex
    // already released.
    std::vector<FrameRef> old;
    std::lock_guard lock(mutex_);
    last_.reset();
    old.swap(pool_);
}

}  // namespace pell
