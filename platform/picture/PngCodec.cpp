// PNG through libpng: 1-bit and 8-bit grey, 24-bit colour, each with an optional alpha
// plane; the DPI tags travel in the pHYs chunk (dots per metre).

#include "platform/fault/CatchAll.h"
#include "platform/picture/Codecs.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace pell {

namespace {

// libpng's read callback must deliver exactly `length` bytes or not return at all. A short source
// therefore ends in png_error, which goes through QuietError back to the setjmp in ReadPng.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<ByteSource*>(png_get_io_ptr(png));
    // pos grows only by lengths that passed this test, so it stays at or below size and the
    // subtraction cannot wrap, whereas pos + length could.
    if (source->size - source->pos < length) {
        SetPictureProblem("the PNG data ends early: the file is cut short or damaged");
        png_error(png, "truncated");
    }
    std::memcpy(out, source->data + source->pos, length);
    source->pos += length;
}

void WriteToMemory(png_structp png, png_bytep data, png_size_t length)
{
    // A growth that fails is libpng's write error: nothing may unwind through libpng.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    if (!CatchAll([&] { out->insert(out->end(), data, data + length); }))
        png_error(png, "out of memory");
}

// The vector holds each byte as soon as it is written. The function still has to exist: given a
// null flush, a stdio build of libpng uses its own, which takes the io pointer for a FILE*.
void FlushNothing(png_structp) {}

// Failures are reported through the result; libpng prints nothing.
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

uint32_t BigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Looks at the chunks before libpng allocates anything: the size the header declares
// must be acceptable and fillable by the compressed image data the file holds (a
// stream cut short is judged on what is there).
bool DeclaredSizeFitsTheData(const uint8_t* data, size_t size)
{
    constexpr size_t kSignature = 8;
    // 29 bytes are the signature, the length and type of the first chunk, and the 13 data bytes of
    // IHDR. The type is at offset 12 and the data at 16.
    if (size < kSignature + 8 + 13 || std::memcmp(data + kSignature + 4, "IHDR", 4) != 0)
        return true;  // libpng refuses it
    const uint8_t* header = data + kSignature + 8;
    const int64_t width = BigEndian32(header), height = BigEndian32(header + 4);
    const int bitDepth = header[8], colourType = header[9];
    // Samples per pixel as the file stores them, so a palette picture counts one index here
    // although ReadPng later expands it to three or four channels.
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    if (!AcceptableSize(width, height))
        return false;
    uint64_t compressed = 0;
    for (size_t pos = kSignature; pos + 8 <= size;) {
        const uint64_t length = BigEndian32(data + pos);
        if (std::memcmp(data + pos + 4, "IDAT", 4) == 0)
            compressed += std::min<uint64_t>(length, size - pos - 8);
        if (std::memcmp(data + pos + 4, "IEND", 4) == 0)
            break;
        // Length, type and checksum add 12 bytes to the data: the 13-byte IHDR at 8 leads to 33.
        // The step is capped at the end of the buffer, so an overlong length ends the loop, and it
        // is at least 8, so the loop advances.
        pos += size_t(std::min<uint64_t>(length + 12, size - pos));
    }
    // Row filter bytes and the rounding of each row to whole bytes are left out, so this is a
    // slight underestimate: 10 × 10 pixels of 1-bit grey count 12 bytes, while their packed rows
    // take 20.
    const uint64_t pixelBytes = uint64_t(width) * uint64_t(height) * uint64_t(channels * bitDepth) / 8;
    return DataCanFill(pixelBytes, compressed, kMaxDeflateRatio, width, height);
}

// Everything libpng needs is prepared before setjmp, so that a longjmp out of libpng
// skips no destructor.
struct DecodedRows {
    int width = 0;
    int height = 0;
    int channels = 0;  // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA; 0 = 1-bit grey
    int xDpi = 0;
    int yDpi = 0;
    std::vector<uint8_t> pixels;  // top-down, tightly packed
};

bool ReadPng(ByteSource& source, DecodedRows& rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> pointers;
    // setjmp returns 0 at first; a later png_error comes back here with 1 and takes the clean-up
    // branch.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, ReadFromMemory);
    // Must precede png_read_info, which then refuses a header with a longer side.
    png_set_user_limits(png, 65535, 65535);
    png_read_info(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);
    // Only this layout stays packed at one bit a pixel. With a tRNS chunk it needs an alpha plane,
    // so it goes through the 8-bit expansion instead.
    const bool oneBitGrey = colourType == PNG_COLOR_TYPE_GRAY && bitDepth == 1 && !png_get_valid(png, info, PNG_INFO_tRNS);
    if (!oneBitGrey) {
        if (colourType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(png);
        if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_tRNS_to_alpha(png);
        png_set_strip_16(png);
    }
    png_set_interlace_handling(png);
    // From here on the getters describe the rows after the transformations, so channels and row
    // length must be read below this call: a palette picture without tRNS now reports 3 channels.
    png_read_update_info(png, info);
    rows.width = int(png_get_image_width(png, info));
    rows.height = int(png_get_image_height(png, info));
    if (!AcceptableSize(rows.width, rows.height))
        png_error(png, "too large");
    rows.channels = oneBitGrey ? 0 : png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    rows.pixels.resize(rowBytes * size_t(rows.height));
    pointers.resize(size_t(rows.height));
    for (int y = 0; y < rows.height; ++y)
        pointers[size_t(y)] = rows.pixels.data() + rowBytes * size_t(y);
    png_read_image(png, pointers.data());
    // Reads on to IEND, so a file that stops after its last row still fails. pHYs comes before the
    // image data and is already in info.
    png_read_end(png, nullptr);
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    // Without a unit pHYs gives only the pixel shape, and both values stay 0. With metres, 11811
    // dots are about 300 dpi.
    if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
        rows.xDpi = DpiFromDotsPerMetre(resX);
        rows.yDpi = DpiFromDotsPerMetre(resY);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool WritePng(const std::vector<png_bytep>& pointers, int width, int height, int bitDepth, int colourType,
              int xDpi, int yDpi, std::vector<uint8_t>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, WriteToMemory, FlushNothing);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // png_write_info writes this chunk, so it must be set before; one missing value drops both.
    if (xDpi > 0 && yDpi > 0)
        png_set_pHYs(png, info, DotsPerMetreFromDpi(xDpi), DotsPerMetreFromDpi(yDpi), PNG_RESOLUTION_METER);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(pointers.data()));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, CPicture& picture)
{
    ByteSource source{data, size, 0};
    DecodedRows rows;
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0 || !DeclaredSizeFitsTheData(data, size) || !ReadPng(source, rows))
        return false;
    const int w = rows.width, h = rows.height;
    const size_t srcRowBytes = rows.pixels.size() / size_t(h);
    CPicture made(w, h, rows.channels == 0 ? 1 : rows.channels <= 2 ? 8 : 24);
    if (!made.IsValid())
        return false;
    std::vector<uint8_t> alpha;
    if (rows.channels == 2 || rows.channels == 4)
        alpha.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        // Row 0 of the picture is the bottom one: with h = 3, y = 0 takes source row 2. The alpha
        // plane follows the same order, without padding.
        const uint8_t* src = rows.pixels.data() + srcRowBytes * size_t(h - 1 - y);
        uint8_t* dst = made.Row(y);
        uint8_t* a = alpha.empty() ? nullptr : alpha.data() + size_t(w) * size_t(y);
        switch (rows.channels) {
        case 0:
            std::memcpy(dst, src, srcRowBytes);
            // Clears the bits to the right of the picture. With w = 10 the mask is 0xFF << 6, cut
            // to 0xC0, which keeps two pixels of byte 1. At a multiple of 8, w / 8 would lie
            // behind the last used byte, hence the test.
            if (w % 8)
                dst[w / 8] &= uint8_t(0xFF << (8 - w % 8));
            break;
        case 1:
            std::memcpy(dst, src, size_t(w));
            break;
        case 2:
            for (int x = 0; x < w; ++x) {
                dst[x] = src[2 * x];
                a[x] = src[2 * x + 1];
            }
            break;
        default:
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = src + size_t(rows.channels) * size_t(x);
                dst[3 * x] = p[2];
                dst[3 * x + 1] = p[1];
                dst[3 * x + 2] = p[0];
                if (a)
                    a[x] = p[3];
            }
        }
    }
    if (!alpha.empty())
        made.SetAlpha(std::move(alpha));
    made.SetXDPI(rows.xDpi);
    made.SetYDPI(rows.yDpi);
    // Assigned last, so a failed decode leaves the caller's picture as it was.
    picture = std::move(made);
    return true;
}

bool EncodePng(const CPicture& picture, std::vector<uint8_t>& out)
{
    out.clear();
    if (!picture.IsValid())
        return false;
    const int w = picture.GetWidth(), h = picture.GetHeight(), bpp = picture.GetBpp();
    // PNG has no 1-bit grey with alpha, so the alpha plane of a 1-bit picture is not written.
    const bool alpha = picture.HasAlpha() && bpp != 1;
    const int channels = bpp == 1 ? 1 : (bpp == 8 ? 1 : 3) + (alpha ? 1 : 0);
    const int colourType = bpp == 24 ? (alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB)
                                     : (alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY);
    // Top-down rows in PNG's sample order (RGB, alpha last).
    const size_t rowBytes = bpp == 1 ? size_t(w + 7) / 8 : size_t(w) * size_t(channels);
    std::vector<uint8_t> rows(rowBytes * size_t(h));
    std::vector<png_bytep> pointers(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const int stored = h - 1 - y;
        const uint8_t* src = picture.Row(stored);
        const uint8_t* a = alpha ? picture.Alpha().data() + size_t(w) * size_t(stored) : nullptr;
        uint8_t* dst = rows.data() + rowBytes * size_t(y);
        pointers[size_t(y)] = dst;
        // These samples are already in PNG's layout. rowBytes leaves out the padding of the stored
        // row: w = 10 copies 2 bytes at 1 bit, 10 at 8 bits.
        if (bpp == 1 || (bpp == 8 && !alpha)) {
            std::memcpy(dst, src, rowBytes);
        } else if (bpp == 8) {
            for (int x = 0; x < w; ++x) {
                dst[2 * x] = src[x];
                dst[2 * x + 1] = a[x];
            }
        } else {
            for (int x = 0; x < w; ++x) {
                uint8_t* p = dst + size_t(channels) * size_t(x);
                p[0] = src[3 * x + 2];
                p[1] = src[3 * x + 1];
                p[2] = src[3 * x];
                if (a)
                    p[3] = a[x];
            }
        }
    }
    if (!WritePng(pointers, w, h, bpp == 1 ? 1 : 8, colourType, picture.GetXDPI(), picture.GetYDPI(), out)) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace pell
