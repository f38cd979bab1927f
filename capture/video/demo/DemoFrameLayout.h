#pragma once
// The capture engine's frame layout as the demo camera writes it: 24-bit blue,
// green, red, rows bottom-up, each row padded to a multiple of 4 bytes.

#include "platform/picture/RowBytes.h"

#include <opencv2/core/mat.hpp>

#include <cstddef>
#include <cstdint>

namespace pell {

inline constexpr int kDemoMinSide = 16;
inline constexpr int kDemoMaxSide = 8192;

inline int DemoRowBytes(int width) { return PaddedRowBytes(width, 24); }
inline size_t DemoFrameBytes(int width, int height) { return PaddedBufferBytes(width, height, 24); }

// True for a buffer that holds a frame of a size between kDemoMinSide and
// kDemoMaxSide on each side.
bool IsDemoFrameRequest(const uint8_t* buffer, size_t bufferBytes, int width, int height);

// The buffer as a Mat with the padded row step; Mat row 0 is the BOTTOM row.
cv::Mat DemoFrameView(uint8_t* buffer, int width, int height);

// Sets the padding bytes at the end of every row to 0, so equal pictures give equal
// buffers.
void ZeroDemoRowPadding(uint8_t* buffer, int width, int height);

}  // namespace pell
