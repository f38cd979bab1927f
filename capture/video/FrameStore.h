#pragma once
// The engine's frame buffers. The streaming thread writes each new frame into a
// buffer nobody else holds, then publishes it as the last frame; readers hold a
// reference while they read, so a buffer is never written, resized or freed under
// them. Buffers of an earlier size stay allocated until Release, which keeps
// every pointer the engine handed out valid until the capture is closed.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace pell {

struct FrameBuffer {
    std::vector<uint8_t> bytes;
    int width = 0;
    int height = 0;
};

using FrameRef = std::shared_ptr<FrameBuffer>;

class CFrameStore {
public:
    // A buffer of width × height (24-bit, padded rows) that no reader holds.
    FrameRef Writable(int width, int height);
    // The buffer becomes the last frame.
    void Publish(FrameRef frame);
    // The last frame, held for the caller; null when there is none.
    FrameRef Last() const;
    // No last frame any more; the buffers stay allocated.
    void Forget();
    // Frees every buffer no reader holds.
    void Release();

private:
    mutable std::mutex mutex_;
    std::vector<FrameRef> pool_;
    FrameRef last_;
};

}  // namespace pell
