// GIF through giflib. Colour pictures are reduced to a 256-colour palette by
// libimagequant (with dithering); grey pictures use a grey palette and 1-bit pictures
// a black-and-white one. Reading takes the first image on its logical screen; a grey
// palette gives an 8-bit picture, a pure black-and-white one a 1-bit picture, and a
// transparent colour an alpha plane. GIF holds no resolution.

#include "platform/fault/CatchAll.h"
#include "platform/picture/Codecs.h"

#include <gif_lib.h>
#include <libimagequant.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace pell {

namespace {

int ReadFromMemory(GifFileType* gif, GifByteType* out, int length)
{
    auto* source = static_cast<ByteSource*>(gif->UserData);
    const size_t n = std::min(size_t(length), source->size - source->pos);
    std::memcpy(out, source->data + source->pos, n);
    source->pos += n;
    return int(n);
}

int WriteToMemory(GifFileType* gif, const GifByteType* data, int length)
{
    // A short write is giflib's write error: nothing may unwind through giflib.
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    return CatchAll([&] { out->insert(out->end(), data, data + length); }) ? length : 0;
}

// Closing also frees the saved images and colour maps, so references into them are valid only
// while the owning pointer lives.
struct DecoderCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

struct LiqAttrDeleter {
    void operator()(liq_attr* a) const { liq_attr_destroy(a); }
};
struct LiqImageDeleter {
    void operator()(liq_image* i) const { liq_image_destroy(i); }
};
struct LiqResultDeleter {
    void operator()(liq_result* r) const { liq_result_destroy(r); }
};

// Pixels one byte of LZW data can stand for at most: a 12-bit code emits a string of
// at most 4096 pixels.
constexpr uint64_t kMaxPixelsPerLzwByte = 4096 * 8 / 12 + 1;

// Reads the records up to the first image and that image's pixels, rows top-down
// (an interlaced image's rows put in their places); a graphic control extension
// before it gives the transparent colour. The image must have an acceptable size
// that what is left of the file can fill, so that a few bytes cannot ask for
// gigabytes of raster.
bool ReadFirstImage(GifFileType& gif, const ByteSource& source, GraphicsControlBlock& gcb,
                    std::vector<GifPixelType>& raster)
{
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(&gif, &type) != GIF_OK)
            return false;
        if (type == IMAGE_DESC_RECORD_TYPE)
            break;
        if (type != EXTENSION_RECORD_TYPE)
            return false;  // the trailer before any image, or damage
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(&gif, &code, &block) != GIF_OK)
            return false;
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4)
            DGifExtensionToGCB(block[0], block + 1, &gcb);
        while (block)
            if (DGifGetExtensionNext(&gif, &block) != GIF_OK)
                return false;
    }
    if (DGifGetImageDesc(&gif) != GIF_OK)
        return false;
    const int w = gif.Image.Width, h = gif.Image.Height;
    const uint64_t pixels = uint64_t(std::max(w, 0)) * uint64_t(std::max(h, 0));
    if (!AcceptableSize(w, h) || pixels > (uint64_t(source.size - source.pos) + 1) * kMaxPixelsPerLzwByte)
        return false;
    raster.resize(size_t(pixels));
    if (!gif.Image.Interlace)
        return DGifGetLine(&gif, raster.data(), int(pixels)) == GIF_OK;
    constexpr int kFirstRow[] = {0, 4, 2, 1};
    constexpr int kRowStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kFirstRow[pass]; y < h; y += kRowStep[pass])
            if (DGifGetLine(&gif, raster.data() + size_t(y) * size_t(w), w) != GIF_OK)
                return false;
    return true;
}

// A paletted, top-down version of a picture ready for the encoder.
struct IndexedPicture {
    // Holds at most 256 colours, with one index byte per pixel and no row padding.
    // transparentIndex stays -1 when no entry is transparent.
    std::vector<GifColorType> palette;
    std::vector<uint8_t> indices;
    int transparentIndex = -1;
};

// Expects a 24-bit picture. It is copied to top-down RGBA, which libimagequant reduces to a
// palette and one index per pixel.
bool Quantise(const CPicture& picture, IndexedPicture& indexed)
{
    const int w = picture.GetWidth(), h = picture.GetHeight();
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        // Picture rows run bottom-up and GIF rows top-down: with h = 4, output row 0 comes from
        // row 3. The alpha plane has the same order, with w bytes per row.
        const uint8_t* src = picture.Row(h - 1 - y);
        const uint8_t* a = picture.HasAlpha() ? picture.Alpha().data() + size_t(w) * size_t(h - 1 - y) : nullptr;
        uint8_t* dst = rgba.data() + size_t(w) * 4 * size_t(y);
        for (int x = 0; x < w; ++x) {
            // Swaps blue and red, as the picture stores B, G, R.
            dst[4 * x] = src[3 * x + 2];
            dst[4 * x + 1] = src[3 * x + 1];
            dst[4 * x + 2] = src[3 * x];
            dst[4 * x + 3] = a ? a[x] : 255;
        }
    }
    std::unique_ptr<liq_attr, LiqAttrDeleter> attr(liq_attr_create());
    if (!attr)
        return false;
    // The image refers to the rgba buffer instead of copying it. The buffer is declared earlier,
    // so it is destroyed after the image.
    std::unique_ptr<liq_image, LiqImageDeleter> image(liq_image_create_rgba(attr.get(), rgba.data(), w, h, 0));
    if (!image)
        return false;
    liq_result* raw = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK)
        return false;
    std::unique_ptr<liq_result, LiqResultDeleter> result(raw);
    liq_set_dithering_level(result.get(), 1.0f);
    indexed.indices.resize(size_t(w) * size_t(h));
    if (liq_write_remapped_image(result.get(), image.get(), indexed.indices.data(), indexed.indices.size()) != LIQ_OK)
        return false;
    // Read after the remapping, because that step can still adjust the palette.
    const liq_palette* palette = liq_get_palette(result.get());
    for (unsigned i = 0; i < palette->count; ++i) {
        indexed.palette.push_back({palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});
        // GIF has a single transparent index, so the first fully transparent entry is taken.
        // Partly transparent entries are stored as opaque colours.
        if (indexed.transparentIndex < 0 && palette->entries[i].a == 0)
            indexed.transparentIndex = int(i);
    }
    return true;
}

// For 1-bit and 8-bit pictures: the palette is a grey ramp in which a pixel's value is its own
// index, so no colour search is needed.
void IndexDirectly(const CPicture& picture, IndexedPicture& indexed)
{
    const int w = picture.GetWidth(), h = picture.GetHeight();
    const bool bilevel = picture.GetBpp() == 1;
    for (int i = 0; i < (bilevel ? 2 : 256); ++i) {
        const uint8_t level = uint8_t(bilevel ? i * 255 : i);
        indexed.palette.push_back({level, level, level});
    }
    indexed.indices.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = picture.Row(h - 1 - y);
        uint8_t* dst = indexed.indices.data() + size_t(w) * size_t(y);
        // At 1 bit, pixel 10 is bit 5 of byte 1 (7 - 2).
        for (int x = 0; x < w; ++x)
            dst[x] = bilevel ? uint8_t((src[x >> 3] >> (7 - (x & 7))) & 1) : src[x];
    }
}

}  // namespace

bool DecodeGif(const uint8_t* data, size_t size, CPicture& picture)
{
    ByteSource source{data, size, 0};
    int error = 0;
    std::unique_ptr<GifFileType, DecoderCloser> gif(DGifOpen(&source, ReadFromMemory, &error));
    if (!gif)
        return false;
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    std::vector<GifPixelType> raster;
    if (!ReadFirstImage(*gif, source, gcb, raster))
        return false;
    const GifImageDesc& d = gif->Image;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    // The logical screen, unless it is far larger than the image on it (more than
    // 65536 pixels and 64 times the image): such a screen is damage, not a picture,
    // and the image alone is taken.
    const uint64_t framePixels = raster.size();
    const uint64_t screenPixels = uint64_t(std::max(gif->SWidth, 0)) * uint64_t(std::max(gif->SHeight, 0));
    const bool screenFits = gif->SWidth > 0 && gif->SHeight > 0 &&
                            (screenPixels <= (uint64_t(1) << 16) || screenPixels <= 64 * framePixels);
    const int w = screenFits ? gif->SWidth : d.Width;
    const int h = screenFits ? gif->SHeight : d.Height;
    if (!map || !AcceptableSize(w, h))
        return false;

    bool grey = true, blackWhite = true;
    for (int i = 0; i < map->ColorCount; ++i) {
        const GifColorType& c = map->Colors[i];
        grey = grey && c.Red == c.Green && c.Green == c.Blue;
        blackWhite = blackWhite && grey && (c.Red == 0 || c.Red == 255);
    }
    const bool transparent = gcb.TransparentColor != NO_TRANSPARENT_COLOR;
    const int bpp = blackWhite && !transparent ? 1 : grey ? 8 : 24;
    // Canvas outside the frame: the background colour.
    const int background = gif->SBackGroundColor < map->ColorCount ? gif->SBackGroundColor : 0;
    CPicture made(w, h, bpp);
    std::vector<uint8_t> alpha(transparent ? size_t(w) * size_t(h) : 0, 255);
    const int left = screenFits ? d.Left : 0;
    const int top = screenFits ? d.Top : 0;
    for (int y = 0; y < h; ++y) {
        uint8_t* dst = made.Row(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= left && x < left + d.Width && y >= top && y < top + d.Height;
            int index = inside ? raster[size_t(y - top) * size_t(d.Width) + size_t(x - left)] : background;
            if (index >= map->ColorCount)
                index = 0;
            const GifColorType& c = map->Colors[index];
            if (transparent && (index == gcb.TransparentColor || !inside))
                alpha[size_t(w) * size_t(h - 1 - y) + size_t(x)] = 0;
            if (bpp == 1) {
                if (c.Red)
                    dst[x >> 3] |= uint8_t(0x80 >> (x & 7));
            } else if (bpp == 8) {
                dst[x] = c.Red;
            } else {
                dst[3 * x] = c.Blue;
                dst[3 * x + 1] = c.Green;
                dst[3 * x + 2] = c.Red;
            }
        }
    }
    if (transparent)
        made.SetAlpha(std::move(alpha));
    picture = std::move(made);
    return true;
}

// Turns the picture into palette and indices, then writes header, transparency and rows in the
// order GIF requires. The output is left empty on any failure.
bool EncodeGif(const CPicture& picture, std::vector<uint8_t>& out)
{
    out.clear();
    // GIF stores width and height in 16 bits.
    if (!picture.IsValid() || picture.GetWidth() > 65535 || picture.GetHeight() > 65535)
        return false;
    IndexedPicture indexed;
    if (picture.GetBpp() == 24) {
        if (!Quantise(picture, indexed))
            return false;
    } else {
        IndexDirectly(picture, indexed);
    }
    // Palette size rounded up to a power of two, as GIF stores it.
    int bits = 1;
    // 5 colours give 3 bits and 8 entries, 256 give 8 bits; a single colour still gets 2 entries,
    // as bits starts at 1.
    while ((1 << bits) < int(indexed.palette.size()))
        ++bits;
    // The black filler entries are not used by any pixel.
    indexed.palette.resize(size_t(1) << bits, GifColorType{0, 0, 0});
    ColourMap map(GifMakeMapObject(1 << bits, indexed.palette.data()));
    if (!map)
        return false;

    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToMemory, &error);
    if (!gif)
        return false;
    const int w = picture.GetWidth(), h = picture.GetHeight();
    bool ok = true;
    // Must come before the screen descriptor, since the version is written with it; transparency
    // needs the newer GIF89 form.
    EGifSetGifVersion(gif, indexed.transparentIndex >= 0);
    ok = EGifPutScreenDesc(gif, w, h, bits, 0, map.get()) == GIF_OK;
    if (ok && indexed.transparentIndex >= 0) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.TransparentColor = indexed.transparentIndex;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&gcb, extension);
        // The extension applies to the image that follows, so it goes before the image descriptor.
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    // Stops at the first line that fails.
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, indexed.indices.data() + size_t(w) * size_t(y), w) == GIF_OK;
    // The close stands first in the condition so that it runs even after an error: it frees the
    // encoder, and on success it writes the end of the file.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    if (!ok)
        out.clear();
    return ok;
}

}  // namespace pell
