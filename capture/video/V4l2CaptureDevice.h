#pragma once
// A V4L2 video capture node as the engine's device backend: formats and sizes from
// VIDIOC_ENUM_FMT / VIDIOC_ENUM_FRAMESIZES, memory-mapped streaming, Motion-JPEG
// decoded with TurboJPEG and YUYV converted with OpenCV straight into the engine's
// bottom-up frame buffer, and the property ids mapped to V4L2 controls.
// All kernel calls go through the device-I/O interface.

#include "capture/video/CaptureDevice.h"
#include "capture/video/FrameConverter.h"
#include "capture/video/V4l2ControlMap.h"
#include "platform/v4l2/DeviceIo.h"

#include <linux/videodev2.h>

#include <memory>
#include <string>

namespace pell {

class CV4l2CaptureDevice final : public ICaptureDevice, private IControlAccess {
public:
    // Opens the node; null when it cannot be opened or is no streaming capture node.
    // Streaming state belongs to the thread that streams; the control calls and
    // GetFormat may come from any thread.
    static std::unique_ptr<CV4l2CaptureDevice> Open(IDeviceIo& io, const std::string& path);
    ~CV4l2CaptureDevice() override;
    CV4l2CaptureDevice(const CV4l2CaptureDevice&) = delete;
    CV4l2CaptureDevice& operator=(const CV4l2CaptureDevice&) = delete;

    std::vector<VideoFormatInfo> EnumFormats() override;
    int SetFormat(int width, int height, int videoType) override;
    VideoFormatInfo GetFormat() override;
    int StartStreaming() override;
    void StopStreaming() override;
    FrameStatus ReadFrame(int timeoutMs, uint8_t* destination, int rowBytes) override;
    int QueryControl(int propertyId, ControlRange& range) override;
    int GetControl(int propertyId, int& value, int& flags) override;
    int SetControl(int propertyId, int value, int flags) override;
    std::vector<CameraControl> ListControls() override;
    int SetControlValue(uint32_t controlId, int value) override;

private:
    struct MappedBuffer {
        void* address = nullptr;
        size_t length = 0;
    };
    CV4l2CaptureDevice(IDeviceIo& io, int fd);
    void UnmapBuffers();
    bool QueryFormat(v4l2_pix_format& pix) const;
    // Takes over the current format for streaming and decoding.
    void RefreshFormat();
    uint32_t MotionJpegFourcc();
    bool DescribeControl(uint32_t id, ControlRange* range) override;
    bool ReadControl(uint32_t id, int& value) override;
    bool WriteControl(uint32_t id, int value) override;
    bool HasMenuItem(uint32_t id, int index) override;

    IDeviceIo& io_;
    int fd_ = -1;
    std::vector<MappedBuffer> buffers_;
    bool streaming_ = false;
    uint32_t pixelFormat_ = 0;
    int width_ = 0;
    int height_ = 0;
    int sourceStride_ = 0;
    CMjpegDecoder mjpeg_;
};

// True for a node that captures video by streaming (metadata nodes do not).
bool IsStreamingCaptureNode(const v4l2_capability& capability);

// The sizes a stepwise range stands for: the common camera sizes inside it (in
// steps), ascending, then its maximum.
std::vector<std::pair<int, int>> SizesOfStepwiseRange(int minWidth, int maxWidth, int stepWidth, int minHeight,
                                                      int maxHeight, int stepHeight);

}  // namespace pell
