// Windows bitmap files: BITMAPFILEHEADER, then a BITMAPINFOHEADER (or a later, longer
// version of it), an optional palette and the rows, bottom-up unless the height is
// negative. Uncompressed 1, 4, 8, 16 and 32 bits per pixel (with their channel masks,
// and the alpha channel of the longer headers) and 24 bits are read; 1, 8 (grey
// palette) and 24 bits are written.

#include "platform/picture/Codecs.h"

#include <cstring>

namespace pell {

namespace {

// Assembles little-endian values byte by byte, so neither the host's byte order nor the alignment
// of `p` matters; the caller must have checked that the bytes exist.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
// Appends low byte first, whatever the host order, so the calls in EncodeBmp must follow the
// file's field order exactly.
void Put16(std::vector<uint8_t>& v, uint16_t x) { v.push_back(uint8_t(x)); v.push_back(uint8_t(x >> 8)); }
void Put32(std::vector<uint8_t>& v, uint32_t x) { for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i))); }

// One colour channel of a 16- or 32-bit pixel, scaled to 8 bits.
struct ChannelMask {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t bits = 0;  // the mask shifted down: its largest value
    explicit ChannelMask(uint32_t m) : mask(m)
    {
        // An absent channel keeps `bits` at 0; without this return the loop below would never find
        // a set bit.
        if (mask == 0)
            return;
        while (!((mask >> shift) & 1))
            ++shift;
        bits = mask >> shift;
    }
    uint8_t Level(uint32_t pixel) const
    {
        // Scales by the channel's own maximum: for mask 0x7C00 `bits` is 31, so 31 gives 255 and
        // 16 gives 16 * 255 / 31 = 131. The 64-bit product keeps wide masks from overflowing.
        return bits ? uint8_t(uint64_t((pixel & mask) >> shift) * 255 / bits) : 0;
    }
};

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

}  // namespace

// All header, palette and size checks come before the pixels are allocated. Then one of three
// paths fills `made`: packed 1-bit rows, palette lookups, or direct colour through channel masks.
bool DecodeBmp(const uint8_t* data, size_t size, CPicture& picture)
{
    // Guarantees that every fixed header field read below, up to byte 53, lies inside the data.
    if (size < 14 + 40 || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint32_t pixelOffset = U32(data + 10);
    const uint8_t* info = data + 14;
    const uint32_t infoSize = U32(info);
    if (infoSize < 40 || 14 + size_t(infoSize) > size)
        return false;
    const int32_t width = int32_t(U32(info + 4));
    const int32_t rawHeight = int32_t(U32(info + 8));
    const int bpp = U16(info + 14);
    const uint32_t compression = U32(info + 16);
    const bool topDown = rawHeight < 0;
    // INT32_MIN has no positive counterpart, so it must be refused before the height is negated.
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || width > 65535 || (topDown ? -rawHeight : rawHeight) > 65535)
        return false;
    const int height = topDown ? -rawHeight : rawHeight;
    if (!AcceptableSize(width, height))
        return false;
    const bool bitfields = compression == kBiBitfields && (bpp == 16 || bpp == 32);
    if (compression != kBiRgb && !bitfields)
        return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;

    // Palette of BGRX entries.
    std::vector<Bgr> palette;
    if (bpp <= 8) {
        uint32_t used = U32(info + 32);
        // A count of 0 means a full palette, and a larger count than the depth can index is cut to
        // that limit.
        if (used == 0 || used > (1u << bpp))
            used = 1u << bpp;
        const size_t paletteStart = 14 + size_t(infoSize);
        if (paletteStart + size_t(used) * 4 > size)
            return false;
        for (uint32_t i = 0; i < used; ++i) {
            const uint8_t* e = data + paletteStart + 4 * i;
            palette.push_back({e[0], e[1], e[2]});
        }
        // Fills up a short palette so that every index a pixel can hold, up to 15 at 4 bits, has
        // an entry.
        palette.resize(size_t(1) << bpp);
    }
    const size_t rowBytes = size_t(CPicture::PaddedRowBytes(width, bpp));
    // The offset is tested first so that the subtraction cannot wrap, and dividing avoids overflow
    // in rows times height. The last row must be there with its padding.
    if (rowBytes == 0 || pixelOffset > size || (size - pixelOffset) / rowBytes < size_t(height))
        return false;
    const uint8_t* pixels = data + pixelOffset;
    // Picture rows count from the bottom, so a top-down file is read in reverse: with height 3,
    // picture row 0 is file row 2.
    auto fileRow = [&](int rowFromBottom) {
        return pixels + rowBytes * size_t(topDown ? height - 1 - rowFromBottom : rowFromBottom);
    };

    // Above 8 bits the palette is empty and this stays true, but only the palette paths look at
    // it.
    bool grey = true;
    for (const Bgr& c : palette)
        grey = grey && c.r == c.g && c.g == c.b;
    CPicture made;
    if (bpp == 1 && grey) {
        // Stored as 1 = white: invert when palette entry 0 is the lighter one.
        const bool invert = palette[0].r > palette[1].r;
        made = CPicture(width, height, 1);
        for (int y = 0; y < height; ++y) {
            const uint8_t* src = fileRow(y);
            uint8_t* dst = made.Row(y);
            for (size_t i = 0; i < size_t(made.GetRowBytes()); ++i)
                dst[i] = invert ? uint8_t(~src[i]) : src[i];
            // Clears the unused low bits of the last partly filled byte, which inverting may have
            // set. At width 10 the mask is 0xC0, keeping pixels 8 and 9.
            if (width % 8)
                dst[width / 8] &= uint8_t(0xFF << (8 - width % 8));
            std::memset(dst + (width + 7) / 8, 0, size_t(made.GetRowBytes() - (width + 7) / 8));
        }
    } else if (bpp <= 8) {
        made = CPicture(width, height, grey ? 8 : 24);
        const int perByte = 8 / bpp;
        for (int y = 0; y < height; ++y) {
            const uint8_t* src = fileRow(y);
            uint8_t* dst = made.Row(y);
            for (int x = 0; x < width; ++x) {
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0.
                const int shift = 8 - bpp * (x % perByte + 1);
                const Bgr& c = palette[(src[x / perByte] >> shift) & ((1 << bpp) - 1)];
                if (grey) {
                    dst[x] = c.r;
                } else {
                    dst[3 * x] = c.b;
                    dst[3 * x + 1] = c.g;
                    dst[3 * x + 2] = c.r;
                }
            }
        }
    } else {
        made = CPicture(width, height, 24);
        // Channel masks: red, green, blue, alpha.
        ChannelMask masks[4] = {ChannelMask(bpp == 16 ? 0x7C00 : 0xFF0000), ChannelMask(bpp == 16 ? 0x3E0 : 0xFF00),
                                ChannelMask(bpp == 16 ? 0x1F : 0xFF), ChannelMask(0)};
        // Without bitfields the defaults above stand: 5-5-5 at 16 bits, 8-8-8 at 32.
        if (bitfields) {
            // With a 40-byte header the masks follow it, at the same offset where longer headers
            // hold them, so the header size check alone does not cover these 12 bytes.
            if (14 + 40 + 12 > size)
                return false;
            for (int i = 0; i < 3; ++i)
                masks[i] = ChannelMask(U32(info + 40 + 4 * i));
            if (infoSize >= 56)
                masks[3] = ChannelMask(U32(info + 52));
        }
        // Stays empty when there is no alpha mask, which the pixel loop uses as its test. Its rows
        // run bottom-up like the picture's.
        std::vector<uint8_t> alpha(masks[3].bits ? size_t(width) * size_t(height) : 0);
        bool anyAlpha = false;
        for (int y = 0; y < height; ++y) {
            const uint8_t* src = fileRow(y);
            uint8_t* dst = made.Row(y);
            if (bpp == 24) {
                std::memcpy(dst, src, size_t(width) * 3);
                continue;
            }
            for (int x = 0; x < width; ++x) {
                const uint32_t v = bpp == 32 ? U32(src + 4 * x) : U16(src + 2 * x);
                dst[3 * x] = masks[2].Level(v);
                dst[3 * x + 1] = masks[1].Level(v);
                dst[3 * x + 2] = masks[0].Level(v);
                if (!alpha.empty()) {
                    alpha[size_t(y) * size_t(width) + size_t(x)] = masks[3].Level(v);
                    anyAlpha = anyAlpha || masks[3].Level(v) != 0;
                }
            }
        }
        // Many writers leave the alpha channel 0 throughout: such a file has none.
        if (anyAlpha)
            made.SetAlpha(std::move(alpha));
    }
    // Zero or negative densities become 0 DPI; 2835 dots per metre gives 72.
    made.SetXDPI(DpiFromDotsPerMetre(int32_t(U32(info + 24))));
    made.SetYDPI(DpiFromDotsPerMetre(int32_t(U32(info + 28))));
    picture = std::move(made);
    return true;
}

// Writes headers, a grey palette for 1 and 8 bits, then the picture's rows as they lie in memory.
// The alpha plane is not written.
bool EncodeBmp(const CPicture& picture, std::vector<uint8_t>& out)
{
    out.clear();
    if (!picture.IsValid())
        return false;
    const int bpp = picture.GetBpp();
    const uint32_t paletteEntries = bpp == 1 ? 2 : bpp == 8 ? 256 : 0;
    // Gives 62 at 1 bit, 1078 at 8 bits and 54 at 24 bits.
    const uint32_t pixelOffset = 14 + 40 + paletteEntries * 4;
    const uint32_t imageSize = uint32_t(picture.GetSize());
    out.reserve(pixelOffset + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, pixelOffset + imageSize);
    Put32(out, 0);
    Put32(out, pixelOffset);
    Put32(out, 40);
    Put32(out, uint32_t(picture.GetWidth()));
    // A positive height declares bottom-up rows, matching the memory order copied at the end.
    Put32(out, uint32_t(picture.GetHeight()));
    Put16(out, 1);
    Put16(out, uint16_t(bpp));
    Put32(out, kBiRgb);
    Put32(out, imageSize);
    Put32(out, DotsPerMetreFromDpi(picture.GetXDPI()));
    Put32(out, DotsPerMetreFromDpi(picture.GetYDPI()));
    Put32(out, paletteEntries);
    Put32(out, 0);
    for (uint32_t i = 0; i < paletteEntries; ++i) {
        // Entry 1 of a 1-bit palette is white, so DecodeBmp reads the bits back without inverting
        // them.
        const uint8_t level = uint8_t(bpp == 1 ? i * 255 : i);
        out.insert(out.end(), {level, level, level, 0});
    }
    out.insert(out.end(), picture.GetBits(), picture.GetBits() + picture.GetSize());
    return true;
}

}  // namespace pell
