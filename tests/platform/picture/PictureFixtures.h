#pragma once
// Small pictures whose every pixel is known, for checking orientation and depth.

#include "platform/picture/Picture.h"

namespace pell::test {

// Colour at (x, y) counted from the top-left corner: distinct per position.
inline Bgr PatternColour(int x, int y)
{
    return Bgr{uint8_t(x * 7 + y), uint8_t(y * 11), uint8_t(200 - x * 3)};
}

// Pixel (x, y) counted from the top-left corner.
inline Bgr PixelAt(const CPicture& p, int x, int y)
{
    return p.GetPixelColor(x, p.GetHeight() - 1 - y);
}

inline void SetPixel(CPicture& p, int x, int y, Bgr c)
{
    p.SetPixelColor(x, p.GetHeight() - 1 - y, c);
}

// A picture of the given depth with the pattern (grey levels from its green part,
// 1 bit from a checkerboard of 3-pixel squares).
inline CPicture PatternPicture(int width, int height, int bpp)
{
    CPicture p(width, height, bpp);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Bgr c = PatternColour(x, y);
            if (bpp == 8)
                c = Bgr{uint8_t(x * 5 + y * 3), uint8_t(x * 5 + y * 3), uint8_t(x * 5 + y * 3)};
            if (bpp == 1)
                c = ((x / 3 + y / 3) % 2) ? Bgr{255, 255, 255} : Bgr{0, 0, 0};
            SetPixel(p, x, y, c);
        }
    return p;
}

// A 1-bit page with what a scan has: runs of white and black longer than 64 pixels
// (whole words of one kind), edges inside a byte, a fine pattern and a width that
// ends inside a byte.
inline CPicture BlackAndWhitePage(int width = 205, int height = 6)
{
    CPicture p(width, height, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool white = x < 70 ? y % 2 == 0 : x < 141 ? y % 2 == 1 : (x + y) % 3 == 0;
            SetPixel(p, x, y, white ? Bgr{255, 255, 255} : Bgr{0, 0, 0});
        }
    return p;
}

inline bool SamePixels(const CPicture& a, const CPicture& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBpp() != b.GetBpp())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            const Bgr p = PixelAt(a, x, y), q = PixelAt(b, x, y);
            if (p.b != q.b || p.g != q.g || p.r != q.r)
                return false;
        }
    return true;
}

}  // namespace pell::test
