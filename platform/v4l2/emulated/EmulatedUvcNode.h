#pragma once
// What the emulated camera's two source files share: the state of one camera node
// and of one open descriptor, and the helpers of the ioctl answers.

#include "platform/v4l2/emulated/EmulatedUvcCamera.h"

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <tuple>

namespace pell {
namespace emulated {

using Clock = std::chrono::steady_clock;
// Buffers are mapped at offsets in steps of a page, buffer index × unit.
constexpr off_t kOffsetUnit = 4096;
constexpr uint32_t kMaxBuffers = 8;

// The system call convention: errno set, -1.
inline int Fail(int error)
{
    errno = error;
    return -1;
}

// A name into a fixed, zero-padded field of a V4L2 structure.
inline void CopyName(uint8_t* out, size_t size, const std::string& text)
{
    std::memset(out, 0, size);
    std::memcpy(out, text.data(), std::min(size - 1, text.size()));
}

}  // namespace emulated

using emulated::Clock;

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

}  // namespace pell
