#pragma once
// Conversions between 1-bit rows (most significant bit first, 1 = white) and 8-bit
// planes holding 0 or 255, so that OpenCV can do the pixel work on 1-bit pictures.

#include <opencv2/core/mat.hpp>

#include <cstddef>
#include <cstdint>

namespace pell {

// Unpacks `height` rows of `rowBytes` bytes into a CV_8UC1 plane of width × height.
cv::Mat UnpackBits(const uint8_t* rows, int width, int height, int rowBytes);
// Unpacks into `plane` (CV_8UC1, already of the size wanted, rows may be padded):
// plane row y takes the packed row at `firstRow + y × rowStep`.
void UnpackBitsInto(const uint8_t* firstRow, ptrdiff_t rowStep, cv::Mat& plane);
// Packs a CV_8UC1 plane into rows of `rowBytes` bytes: levels above `level` become 1.
// The padding bits of each row are left 0.
void PackBits(const cv::Mat& plane, uint8_t* rows, int rowBytes, int level = 127);

}  // namespace pell
