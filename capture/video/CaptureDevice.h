#pragma once
// The device work behind the capture engine, one object per open camera: the
// formats and sizes it offers, the format of its picture stream, streaming into
// the engine's frame buffers, and its controls by the engine's property ids.
// The engine (CVideo) keeps all shared state and calls these from its own thread
// for streaming and from the caller's thread for everything else; a backend never
// streams and changes its format at the same time because the engine stops the
// stream first.

#include "capture/video/CameraControl.h"
#include "capture/video/IVideo.h"
#include "platform/picture/RowBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pell {

enum class FrameStatus {
    Frame,    // a picture was written into the destination
    Empty,    // the camera gave an empty or broken frame; nothing was written
    Timeout,  // nothing arrived within the timeout
    Gone,     // the camera went away; the stream is over
};

struct ControlRange {
    std::string name;
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    int defaultValue = 0;
    int capsFlags = VIDEO_FLAG_MANUAL;
};

class ICaptureDevice {
public:
    virtual ~ICaptureDevice() = default;

    // Every size of every decodable compression (MJPG, YUY2), in the device's order.
    virtual std::vector<VideoFormatInfo> EnumFormats() = 0;
    // Asks for a size and compression (type 1 MJPG, 2 YUY2, else the current one);
    // the device may pick the nearest it has. Only while not streaming. 1/0.
    virtual int SetFormat(int width, int height, int videoType) = 0;
    // The current format; videoType 0 when the camera runs a compression we cannot
    // decode.
    virtual VideoFormatInfo GetFormat() = 0;

    virtual int StartStreaming() = 0;
    virtual void StopStreaming() = 0;
    // Waits up to timeoutMs for the next frame and writes it, at GetFormat()'s size,
    // as 24-bit BGR rows bottom-up with `rowBytes` per row into `destination`.
    virtual FrameStatus ReadFrame(int timeoutMs, uint8_t* destination, int rowBytes) = 0;
    // The frame the stream delivered last, unchanged in the caller's buffer and kept
    // there until the next ReadFrame returns (null: none). A device whose picture has
    // not changed since it wrote that very frame may copy it instead of making the
    // picture again, and so needs no copy of its own.
    virtual void OfferLastFrame(const uint8_t* /*frame*/) {}

    // 1 with the range when the camera has the property, else 0.
    virtual int QueryControl(int propertyId, ControlRange& range) = 0;
    // Current value and flags (1 automatic, 2 manual); 1/0.
    virtual int GetControl(int propertyId, int& value, int& flags) = 0;
    // Flags 1 switch the automatic mode on (where there is one); otherwise the
    // automatic mode is switched off and the value set. 1/0.
    virtual int SetControl(int propertyId, int value, int flags) = 0;

    // Every control the camera offers, by the camera's own ids, with current values.
    virtual std::vector<CameraControl> ListControls() { return {}; }
    // Sets one of them (a button: performs it); 0 when the camera refuses.
    virtual int SetControlValue(uint32_t /*controlId*/, int /*value*/) { return 0; }
};

// Padded row length of a 24-bit frame.
inline int FrameRowBytes(int width)
{
    return PaddedRowBytes(width, 24);
}

}  // namespace pell
