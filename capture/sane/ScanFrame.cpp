/*
 * Repacks a processed picture into the byte layout SANE expects. MakeScanFrame checks the buffer,
 * sizes the frame and walks the rows from the last to the first, handing each to a row helper
 * chosen by wanted colour and source depth. Gray, and Lineart from 8 or 24 bits, go through a row
 * of 8-bit levels; the other cases are written directly.
 */
#include "capture/sane/ScanFrame.h"

#include <cstring>

namespace pell {
namespace {

// The weights add up to 1000 and the 500 rounds to nearest, so white stays 255 and pure red gives
// (76245 + 500) / 1000 = 76.
uint8_t Luma(uint8_t b, uint8_t g, uint8_t r)
{
    return uint8_t((299 * r + 587 * g + 114 * b + 500) / 1000);
}

// One source row as 8-bit levels.
void RowLevels(const uint8_t* row, int width, int bitsPerPixel, uint8_t* levels)
{
    // For 1-bit rows, x >> 3 picks the byte and x & 7 the bit from the left: pixel 10 is mask 0x20
    // of byte 1.
    for (int x = 0; x < width; ++x) {
        if (bitsPerPixel == 24)
            levels[x] = Luma(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
        else if (bitsPerPixel == 8)
            levels[x] = row[x];
        else
            levels[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    }
}

void RowColour(const uint8_t* row, int width, int bitsPerPixel, uint8_t* rgb)
{
    if (bitsPerPixel == 24) {
        for (int x = 0; x < width; ++x) {
            rgb[3 * x] = row[3 * x + 2];
            rgb[3 * x + 1] = row[3 * x + 1];
            rgb[3 * x + 2] = row[3 * x];
        }
        return;
    }
    for (int x = 0; x < width; ++x) {
        const uint8_t level = bitsPerPixel == 8 ? row[x] : ((row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0);
        rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = level;
    }
}

// A 1-bit row (1 = white) as SANE lineart (1 = black), the bits past the width 0.
void InvertBits(const uint8_t* row, int width, uint8_t* packed)
{
    const int bytes = (width + 7) / 8;
    for (int i = 0; i < bytes; ++i)
        packed[i] = uint8_t(~row[i]);
    // At width 10 the second byte is masked with 0xC0, which keeps its two pixels and clears six
    // padding bits that the inversion may have set.
    if (width % 8)
        packed[bytes - 1] &= uint8_t(0xFF << (8 - width % 8));
}

}  // namespace

int ScanBytesPerLine(ScanColour colour, int width)
{
    switch (colour) {
    case ScanColour::Color:
        return 3 * width;
    case ScanColour::Gray:
        return width;
    case ScanColour::Lineart:
        return (width + 7) / 8;
    }
    return 0;
}

void PackLineartRow(const uint8_t* levels, int width, uint8_t* packed)
{
    // Cleared first because the loop just sets bits for dark pixels.
    std::memset(packed, 0, size_t((width + 7) / 8));
    for (int x = 0; x < width; ++x)
        if (levels[x] < 128)
            packed[x >> 3] |= uint8_t(0x80 >> (x & 7));
}

bool MakeScanFrame(const uint8_t* bits, int width, int height, int bitsPerPixel, int rowBytes, ScanColour colour,
                   ScanFrame& frame)
{
    // Rejects before touching the frame. The row test is done in bits: 100 pixels of 24 bits need
    // rowBytes of at least 300.
    if (!bits || width <= 0 || height <= 0 ||
        (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 24) ||
        (long long)rowBytes * 8 < (long long)width * bitsPerPixel)
        return false;
    frame.colour = colour;
    frame.width = width;
    frame.height = height;
    frame.depth = colour == ScanColour::Lineart ? 1 : 8;
    frame.bytesPerLine = ScanBytesPerLine(colour, width);
    frame.bytes.assign(size_t(frame.bytesPerLine) * size_t(height), 0);
    std::vector<uint8_t> levels(colour == ScanColour::Color ? 0 : size_t(width));
    for (int y = 0; y < height; ++y) {
        // Output row 0 comes from the last source row, which turns the bottom-up buffer over.
        const uint8_t* row = bits + size_t(height - 1 - y) * size_t(rowBytes);
        uint8_t* out = frame.bytes.data() + size_t(y) * size_t(frame.bytesPerLine);
        if (colour == ScanColour::Color) {
            RowColour(row, width, bitsPerPixel, out);
        } else if (colour == ScanColour::Lineart && bitsPerPixel == 1) {
            InvertBits(row, width, out);
        } else {
            RowLevels(row, width, bitsPerPixel, levels.data());
            if (colour == ScanColour::Gray)
                std::memcpy(out, levels.data(), size_t(width));
            else
                PackLineartRow(levels.data(), width, out);
        }
    }
    return true;
}

}  // namespace pell
