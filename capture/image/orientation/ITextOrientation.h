#pragma once
// The text-orientation analysis the capture chain asks before resampling: how many
// quarter turns clockwise make the text of a page upright.

#include <cstdint>

namespace pell {

class ITextOrientation {
public:
    virtual ~ITextOrientation() = default;
    // Rows top row first, each padded to a multiple of 4 bytes; `bytesPerPixel` 1 or 3.
    // 0 … 3 quarter turns clockwise, or -1 when no usable text was found.
    virtual int FindOrientation(const uint8_t* topDownRows, int width, int height, int bytesPerPixel) = 0;
};

}  // namespace pell
