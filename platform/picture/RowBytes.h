#pragma once
// Row length of the pixel buffers the program passes around: rows of `bitsPerPixel`
// bits a pixel, each padded to a multiple of 4 bytes (the device-independent-bitmap
// layout of pictures, camera frames and the outside libraries' buffers).

#include <cstddef>
#include <cstdint>
#include <limits>

namespace pell {

// (width × bitsPerPixel + 31) / 32 × 4, computed without overflow; 0 when the width or
// the depth is not positive or the row would be longer than an int can count.
constexpr int PaddedRowBytes(int64_t width, int bitsPerPixel)
{
    if (width <= 0 || bitsPerPixel <= 0 || width > std::numeric_limits<int>::max())
        return 0;
    const int64_t bytes = (width * bitsPerPixel + 31) / 32 * 4;
    return bytes <= std::numeric_limits<int>::max() ? static_cast<int>(bytes) : 0;
}

// Bytes of `height` such rows; 0 when a count is not positive or a row is too long.
constexpr size_t PaddedBufferBytes(int64_t width, int64_t height, int bitsPerPixel)
{
    const int row = PaddedRowBytes(width, bitsPerPixel);
    if (row == 0 || height <= 0 || uint64_t(height) > std::numeric_limits<size_t>::max() / uint64_t(row))
        return 0;
    return size_t(row) * size_t(height);
}

}  // namespace pell
