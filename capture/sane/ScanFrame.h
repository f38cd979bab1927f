#pragma once
// A processed page as SANE hands it out: top row first, no row padding; Color as
// 8-bit red, green, blue; Gray as 8-bit levels; Lineart as 1 bit per pixel, the
// leftmost pixel in the most significant bit, 1 for black.

#include "capture/sane/ScanSettings.h"

#include <cstdint>
#include <vector>

namespace pell {

struct ScanFrame {
    ScanColour colour = ScanColour::Color;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    int depth = 8;
    std::vector<uint8_t> bytes;
};

// SANE's line length of a page `width` pixels wide.
int ScanBytesPerLine(ScanColour colour, int width);

// Lineart: 8-bit levels of one row into packed bits (darker than 128 is black).
void PackLineartRow(const uint8_t* levels, int width, uint8_t* packed);

// Converts a bottom-up picture buffer (1, 8 or 24 bits per pixel, `rowBytes` per
// row; 24-bit as blue, green, red; 1-bit with 1 for white) into the frame of the
// wanted colour. false for an empty or unusable buffer.
bool MakeScanFrame(const uint8_t* bits, int width, int height, int bitsPerPixel, int rowBytes, ScanColour colour,
                   ScanFrame& frame);

}  // namespace pell
