#pragma once
// Conversions between OpenCV matrices and the bottom-up, 4-byte padded pixel buffers
// that cross the library's interface. Every conversion carries the row stride.

#include "platform/picture/RowBytes.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

namespace pell {


// Wraps a bottom-up buffer without copying: row 0 of the matrix is the bottom row of
// the picture, so matrix (x, row) is frame pixel (x, y = row) with y counted upward.
// Empty when the arguments are invalid or bytesPerPixel is not 1, 3 or 4.
cv::Mat WrapStoredRows(const uint8_t* pixels, int width, int height, int bytesPerPixel);

// A top-down 8-bit BGR (or grey) matrix as a bottom-up 24-bit padded buffer.
std::vector<uint8_t> ToBottomUp24(const cv::Mat& topDown);

// A bottom-up 24-bit padded buffer as a top-down BGR matrix (copied).
cv::Mat FromBottomUp24(const uint8_t* pixels, int width, int height);

}  // namespace pell
