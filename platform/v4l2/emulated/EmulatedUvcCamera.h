#pragma once
// A USB video class camera emulated in memory behind the device-I/O interface, so
// the real V4L2 backend can be driven without hardware: capabilities, MJPG and YUYV
// formats with discrete or stepwise frame sizes, integer/boolean/menu controls
// with ranges and defaults, memory-mapped streaming at a chosen frame rate, and
// unplugging (every later call fails with ENODEV, as the kernel does).
//
// Frames carry a known picture: blue rises from left to right, red from top to
// bottom, green is constant, so a receiver can check size and orientation. Each
// frame's sequence number comes with its buffer, as from the kernel.

#include "platform/v4l2/DeviceIo.h"

#include <linux/videodev2.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pell {

struct EmulatedFrameSize {
    int width = 0;
    int height = 0;
    // Stepwise range when maxWidth > 0: width..maxWidth, height..maxHeight in steps.
    int maxWidth = 0;
    int maxHeight = 0;
    int stepWidth = 1;
    int stepHeight = 1;
};

struct EmulatedFormat {
    uint32_t fourcc = V4L2_PIX_FMT_MJPEG;
    std::vector<EmulatedFrameSize> sizes;
};

struct EmulatedControl {
    uint32_t id = 0;
    std::string name;
    uint32_t type = V4L2_CTRL_TYPE_INTEGER;
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    int defaultValue = 0;
    int value = 0;
    // Menu items (index → name) for V4L2_CTRL_TYPE_MENU; missing indexes are holes.
    // For V4L2_CTRL_TYPE_INTEGER_MENU the name is the item's number.
    std::map<int, std::string> menu;
    uint32_t flags = 0;  // V4L2_CTRL_FLAG_* reported by VIDIOC_QUERYCTRL and obeyed by G/S_CTRL
    // A button (V4L2_CTRL_TYPE_BUTTON) counts its presses in `value`.
};

struct EmulatedCameraSpec {
    std::string card = "USB Camera";
    std::string busInfo = "usb-0000:00:14.0-1";
    uint32_t deviceCaps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    std::vector<EmulatedFormat> formats;
    std::vector<EmulatedControl> controls;
    int framesPerSecond = 30;
    // Frames delivered empty (bytesused 0) after every STREAMON, as some cameras do
    // while they settle on a new size.
    int emptyFramesAfterStart = 0;
    // The green level follows each frame's sequence number, so consecutive frames
    // differ (each frame is then encoded afresh).
    bool pictureChanges = false;
    // Sizes VIDIOC_S_FMT answers with another size, as a driver does that lists a
    // size it cannot deliver: (width, height) asked → (width, height) set.
    std::map<std::pair<int, int>, std::pair<int, int>> setsInstead;
};

// Ways a camera fails while it streams, short of being unplugged.
enum class EmulatedFault {
    None,
    RefuseRequeue,  // VIDIOC_QBUF fails with EIO
    DequeueGone,    // poll reports frames, VIDIOC_DQBUF fails with ENODEV
};

// A typical document camera: MJPG 640x480, 1600x1200, 2592x1944 (640x480 twice),
// YUYV 640x480 and 1280x960; brightness, contrast, exposure with its auto menu,
// focus with its auto switch, zoom.
EmulatedCameraSpec TypicalDocumentCameraSpec();

class CEmulatedUvcCamera final : public IDeviceIo {
public:
    CEmulatedUvcCamera();
    ~CEmulatedUvcCamera() override;

    // Adds a node (e.g. "/dev/video0") that answers as the given camera.
    void AddNode(const std::string& path, EmulatedCameraSpec spec);
    // The camera behind the node goes away: open descriptors fail with ENODEV,
    // poll reports POLLERR, a new Open fails with ENOENT.
    void Unplug(const std::string& path);
    void InjectFault(const std::string& path, EmulatedFault fault);

    // What the backend left in the camera.
    v4l2_pix_format CurrentFormat(const std::string& path) const;
    int ControlValue(const std::string& path, uint32_t id) const;
    int StreamOnCount(const std::string& path) const;
    int OpenDescriptorCount() const;
    int MappedBufferCount() const;

    // The frame content the camera produces at a size (top-down BGR, no padding),
    // for checks; `green` is the constant green level.
    static std::vector<uint8_t> PatternBgr(int width, int height, unsigned green = kPatternGreen);
    // The Motion-JPEG frame the camera sends at a size.
    static std::vector<uint8_t> MjpegFrame(int width, int height);
    static constexpr unsigned kPatternGreen = 0x80;
    // The green level of frame `sequence` of a camera whose picture changes.
    static unsigned ChangingGreen(uint32_t sequence) { return 16 + sequence * 8 % 224; }

    int Open(const std::string& path, int flags) override;
    int Close(int fd) override;
    int Ioctl(int fd, unsigned long request, void* arg) override;
    void* Mmap(size_t length, int prot, int flags, int fd, off_t offset) override;
    int Munmap(void* address, size_t length) override;
    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override;

private:
    struct Node;
    struct Handle;
    int IoctlLocked(Handle& h, unsigned long request, void* arg);
    Handle* FindHandle(int fd);
    void ProduceDueFramesLocked(Node& node);
    void FillFrameLocked(Node& node, std::vector<uint8_t>& storage, uint32_t& bytesUsed,
                         const std::vector<uint8_t>*& holds);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::shared_ptr<Node>> nodes_;
    std::map<int, Handle> handles_;
    int nextFd_ = 1000;
};

}  // namespace pell
