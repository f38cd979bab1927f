#pragma once
// Pictures holding generated barcodes, drawn by ZXing-cpp's writer onto a white page.

#include "platform/picture/Picture.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <string>

namespace pell::test {

// Draws a code of `format` holding `text`, `width` × `height` pixels, with its
// top-left corner at (left, top) of `page` (counted from the top-left corner).
inline void DrawBarcode(CPicture& page, ZXing::BarcodeFormat format, const std::string& text, int left, int top,
                        int width, int height)
{
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(10).encode(text, width, height);
    for (int y = 0; y < bits.height() && top + y < page.GetHeight(); ++y)
        for (int x = 0; x < bits.width() && left + x < page.GetWidth(); ++x) {
            if (!bits.get(x, y))
                continue;
            uint8_t* row = page.Row(page.GetHeight() - 1 - (top + y));
            const int px = left + x;
            if (page.GetBpp() == 24)
                row[3 * px] = row[3 * px + 1] = row[3 * px + 2] = 0;
            else if (page.GetBpp() == 8)
                row[px] = 0;
            else
                row[px >> 3] &= uint8_t(~(0x80 >> (px & 7)));
        }
}

// A white colour page of the given size.
inline CPicture WhitePage(int width, int height, int bpp = 24)
{
    CPicture page(width, height, bpp);
    page.Expand(0, 0, 0, 0, Bgr{255, 255, 255});
    std::fill(page.GetBits(), page.GetBits() + page.GetSize(), uint8_t(0xFF));
    return page;
}

}  // namespace pell::test
