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
    const uint8_t* row = p.Row(p.GetHeight() - 1 - y);
    if (p.GetBpp() == 24)
        return Bgr{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
    if (p.GetBpp() == 8)
        return Bgr{row[x], row[x], row[x]};
    const uint8_t level = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    return Bgr{level, level, level};
}

inline void SetPixel(CPicture& p, int x, int y, Bgr c)
{
    uint8_t* row = p.Row(p.GetHeight() - 1 - y);
    if (p.GetBpp() == 24) {
        row[3 * x] = c.b;
        row[3 * x + 1] = c.g;
        row[3 * x + 2] = c.r;
    } else if (p.GetBpp() == 8) {
        row[x] = c.g;
    } else if (c.g > 127) {
        row[x >> 3] |= uint8_t(0x80 >> (x & 7));
    } else {
        row[x >> 3] &= uint8_t(~(0x80 >> (x & 7)));
    }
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
