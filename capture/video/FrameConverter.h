#pragma once
// Conversions from what cameras send to the engine's frame layout: 24-bit BGR,
// rows bottom-up, `rowBytes` per row (at least width × 3).

#include "platform/picture/TurboJpeg.h"

#include <cstddef>
#include <cstdint>

namespace pell {

// Decodes Motion-JPEG straight into the destination. Keeps one TurboJPEG
// decompressor; not for use by two threads at once.
class CMjpegDecoder {
public:
    CMjpegDecoder();
    CMjpegDecoder(const CMjpegDecoder&) = delete;
    CMjpegDecoder& operator=(const CMjpegDecoder&) = delete;

    // False when the data is not a JPEG picture of exactly width × height, or a frame
    // cut short (the rows written then are no frame).
    bool Decode(const uint8_t* jpeg, size_t size, int width, int height, uint8_t* destination, int rowBytes);

private:
    TurboJpegHandle handle_;
};

// YUYV 4:2:2 (BT.601), `sourceStride` bytes per source row, top row first; width even.
// Keeps a scratch picture per calling thread.
void ConvertYuyvToBgrBottomUp(const uint8_t* source, int sourceStride, int width, int height,
                              uint8_t* destination, int rowBytes);

}  // namespace pell
