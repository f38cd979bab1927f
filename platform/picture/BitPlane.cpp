/*
 * Expands packed 1-bit rows to one byte per pixel and packs them again, keeping the row order and
 * leaving the row length to the caller.
 */
#include "platform/picture/BitPlane.h"

#include <cstring>

namespace pell {

cv::Mat UnpackBits(const uint8_t* rows, int width, int height, int rowBytes)
{
    cv::Mat plane(height, width, CV_8UC1);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = rows + size_t(y) * size_t(rowBytes);
        uint8_t* dst = plane.ptr<uint8_t>(y);
        // Pixel 10 is in byte 1 (10 >> 3) under mask 0x20 (0x80 >> 2).
        for (int x = 0; x < width; ++x)
            dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    }
    return plane;
}

void PackBits(const cv::Mat& plane, uint8_t* rows, int rowBytes, int level)
{
    for (int y = 0; y < plane.rows; ++y) {
        const uint8_t* src = plane.ptr<uint8_t>(y);
        uint8_t* dst = rows + size_t(y) * size_t(rowBytes);
        // Bits are only ever set below, so old contents and padding must be cleared first.
        std::memset(dst, 0, size_t(rowBytes));
        for (int x = 0; x < plane.cols; ++x)
            if (src[x] > level)
                dst[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
}

}  // namespace pell
