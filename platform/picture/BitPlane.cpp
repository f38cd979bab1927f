#include "platform/picture/BitPlane.h"

#include <cstring>

namespace pell {

namespace {

// The eight plane bytes of every packed byte: one copy per byte instead of a test per pixel.
struct UnpackTable {
    uint8_t bytes[256][8];
    UnpackTable()
    {
        for (int b = 0; b < 256; ++b)
            for (int i = 0; i < 8; ++i)
                bytes[b][i] = (b & (0x80 >> i)) ? 255 : 0;
    }
};

}  // namespace

void UnpackBitsInto(const uint8_t* firstRow, ptrdiff_t rowStep, cv::Mat& plane)
{
    static const UnpackTable table;
    const int width = plane.cols, whole = width / 8;
    for (int y = 0; y < plane.rows; ++y) {
        const uint8_t* src = firstRow + ptrdiff_t(y) * rowStep;
        uint8_t* dst = plane.ptr<uint8_t>(y);
        int i = 0;
        // Eight packed bytes at a time; all white or all black (most of a page) is one fill.
        for (; i + 8 <= whole; i += 8) {
            uint64_t word;
            std::memcpy(&word, src + i, 8);
            uint8_t* out = dst + 8 * i;
            if (word == 0 || word == ~uint64_t(0)) {
                std::memset(out, word ? 255 : 0, 64);
                continue;
            }
            for (int k = 0; k < 8; ++k)
                std::memcpy(out + 8 * k, table.bytes[src[i + k]], 8);
        }
        for (; i < whole; ++i)
            std::memcpy(dst + 8 * i, table.bytes[src[i]], 8);
        for (int x = 8 * whole; x < width; ++x)
            dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    }
}

cv::Mat UnpackBits(const uint8_t* rows, int width, int height, int rowBytes)
{
    cv::Mat plane(height, width, CV_8UC1);
    UnpackBitsInto(rows, rowBytes, plane);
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
