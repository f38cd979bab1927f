// TIFF through libtiff: 1-bit pictures uncompressed or CCITT Group 4 (photometric
// min-is-white, the fax convention), 8-bit grey and 24-bit RGB uncompressed, with the
// DPI in the resolution tags. Reading takes the first page: bilevel, grey and RGB
// strips directly, every other layout libtiff knows through its RGBA reader.

#include "platform/fault/CatchAll.h"
#include "platform/picture/Codecs.h"
#include "platform/picture/TiffIo.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstring>
#include <limits>

namespace pell {

namespace {

// A non-zero result tells libtiff the message is dealt with, so its global handler is not called
// as well.
int IgnoreMessage(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

// A TIFF file in memory, read from a buffer or written into a vector.
struct MemoryFile {
    const uint8_t* data = nullptr;
    // When set, the file is being written and this vector is the file; reads then come from it
    // too, and `data` is unused.
    std::vector<uint8_t>* out = nullptr;
    size_t size = 0;
    size_t pos = 0;
};

// A read at or past the end gives 0 and one across it a short count, from which libtiff sees that
// the file is cut. The vector's address is fetched at each call because growth can move it.
tmsize_t MemRead(thandle_t h, void* buffer, tmsize_t length)
{
    auto* f = static_cast<MemoryFile*>(h);
    const uint8_t* source = f->out ? f->out->data() : f->data;
    const size_t n = f->pos >= f->size ? 0 : std::min(size_t(length), f->size - f->pos);
    std::memcpy(buffer, source + f->pos, n);
    f->pos += n;
    return tmsize_t(n);
}

// Overwrites what lies at pos and grows the vector only for the part beyond its end: 20 bytes at
// 90 of a 100-byte file make it 110. A gap left by a seek is filled with zeros by resize.
tmsize_t MemWrite(thandle_t h, void* buffer, tmsize_t length)
{
    auto* f = static_cast<MemoryFile*>(h);
    if (!f->out || length < 0)
        return -1;
    // A growth that fails is libtiff's write error: nothing may unwind through libtiff.
    if (f->pos + size_t(length) > f->out->size() && !CatchAll([&] { f->out->resize(f->pos + size_t(length)); }))
        return -1;
    std::memcpy(f->out->data() + f->pos, buffer, size_t(length));
    f->pos += size_t(length);
    f->size = f->out->size();
    return length;
}

// toff_t is unsigned, so a step back arrives as a huge number; the cast to int64_t makes it
// negative again. A target past the end is allowed.
toff_t MemSeek(thandle_t h, toff_t offset, int whence)
{
    auto* f = static_cast<MemoryFile*>(h);
    int64_t base = whence == SEEK_CUR ? int64_t(f->pos) : whence == SEEK_END ? int64_t(f->size) : 0;
    const int64_t target = base + int64_t(offset);
    if (target < 0)
        return toff_t(-1);
    f->pos = size_t(target);
    return toff_t(target);
}

int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<MemoryFile*>(h)->size; }
int MemMap(thandle_t, void**, toff_t*) { return 0; }
void MemUnmap(thandle_t, void*, toff_t) {}

// The handle keeps a pointer to `file`, which must outlive it. The options may go at the return,
// since libtiff copies the handlers when it opens.
TiffHandle OpenMemory(MemoryFile& file, const char* mode)
{
    auto options = QuietTiffOptions();
    return TiffHandle(TIFFClientOpenExt("memory", mode, &file, MemRead, MemWrite, MemSeek, MemClose, MemSize,
                                        MemMap, MemUnmap, options.get()));
}

// A resolution that is not a positive number within the integer range (a damaged
// tag) counts as none.
int ResolutionToDpi(float resolution, uint16_t unit)
{
    // The half rounds to the nearest whole number: 118.11 per centimetre × 2.54 + 0.5 = 300.4994,
    // so 300.
    const double dpi = (unit == RESUNIT_CENTIMETER ? double(resolution) * 2.54 : double(resolution)) + 0.5;
    // Written as a negation so that NaN, which fails the comparison, gives 0 too.
    if (!(dpi >= 1.0) || dpi >= double(std::numeric_limits<int>::max()))
        return 0;
    return int(dpi);
}

// Whether the page's strips or tiles, as far as the file holds them, can decode to
// the size the page declares, before any pixel is allocated: a few bytes must not
// ask for gigabytes. The ratios are the largest each coding reaches (a fax-coded row
// needs at least one bit; others at most the deflate ratio or four times it).
bool PageDataCanFill(TIFF* t, uint32_t w, uint32_t h, uint64_t bitsPerPixel, uint16_t compression, size_t fileSize)
{
    const bool tiled = TIFFIsTiled(t);
    const uint32_t count = tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
    uint64_t* counts = nullptr;
    uint64_t stored = 0;
    if (TIFFGetField(t, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts) && counts)
        for (uint32_t i = 0; i < count; ++i)
            stored += counts[i];
    // Damaged or overlapping strips can claim more bytes than the file has, so its size is the
    // ceiling.
    stored = std::min<uint64_t>(stored, fileSize);
    const uint64_t pixelBytes = (uint64_t(w) * bitsPerPixel + 7) / 8 * h;
    switch (compression) {
    case COMPRESSION_NONE:
        return DataCanFill(pixelBytes, stored, 1, w, h);
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
        // One coded bit may stand for a whole row, so a byte yields up to eight rows: w = 1728
        // gives 216 bytes a row, a ratio of 1728.
        return DataCanFill(pixelBytes, stored, (uint64_t(w) + 7) / 8 * 8, w, h);
    case COMPRESSION_PACKBITS:
        return DataCanFill(pixelBytes, stored, 128, w, h);
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return DataCanFill(pixelBytes, stored, kMaxDeflateRatio, w, h);
    default:
        return DataCanFill(pixelBytes, stored, 4 * kMaxDeflateRatio, w, h);
    }
}

}  // namespace

std::unique_ptr<TIFFOpenOptions, TiffOptionsDeleter> QuietTiffOptions()
{
    std::unique_ptr<TIFFOpenOptions, TiffOptionsDeleter> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), IgnoreMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreMessage, nullptr);
    return options;
}

// The tags have to be set before the first scanline, which fixes the layout. A failure can leave a
// partly written page, which the caller must discard.
bool WriteTiffPage(TIFF* tiff, const CPicture& picture, int pageNumber)
{
    if (!picture.IsValid())
        return false;
    const int w = picture.GetWidth(), h = picture.GetHeight(), bpp = picture.GetBpp();
    const bool bilevel = bpp == 1;
    const bool g4 = bilevel && picture.GetTiffCodec() == TiffCodec::CcittG4;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(bilevel ? 1 : 8));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(bpp == 24 ? 3 : 1));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 bilevel ? PHOTOMETRIC_MINISWHITE : bpp == 8 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, g4 ? COMPRESSION_CCITTFAX4 : COMPRESSION_NONE);
    // Group 4 codes each row against the one above and starts afresh in each strip, so the page
    // goes into a single strip. For the others, 0 asks libtiff for its default size.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, g4 ? uint32_t(h) : TIFFDefaultStripSize(tiff, 0));
    if (picture.GetXDPI() > 0 && picture.GetYDPI() > 0) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(picture.GetXDPI()));
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(picture.GetYDPI()));
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    // EncodeTiff passes -1 and gets no page tags. The total of 0 in PAGENUMBER means it is not
    // known.
    if (pageNumber >= 0) {
        TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(tiff, TIFFTAG_PAGENUMBER, uint16_t(pageNumber), uint16_t(0));
    }
    const size_t lineBytes = bilevel ? size_t(w + 7) / 8 : size_t(w) * size_t(bpp / 8);
    std::vector<uint8_t> line(lineBytes);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = picture.Row(h - 1 - y);
        if (bilevel) {
            // A set bit is white in the picture and black under min-is-white, so the bits are
            // turned over.
            for (size_t i = 0; i < lineBytes; ++i)
                line[i] = uint8_t(~src[i]);
        } else if (bpp == 8) {
            std::memcpy(line.data(), src, lineBytes);
        } else {
            for (int x = 0; x < w; ++x) {
                line[3 * x] = src[3 * x + 2];
                line[3 * x + 1] = src[3 * x + 1];
                line[3 * x + 2] = src[3 * x];
            }
        }
        if (TIFFWriteScanline(tiff, line.data(), uint32_t(y), 0) < 0)
            return false;
    }
    return TIFFWriteDirectory(tiff) != 0;
}

bool DecodeTiff(const uint8_t* data, size_t size, CPicture& picture)
{
    return DecodeTiffPage(data, size, 0, picture);
}

int CountTiffPages(const uint8_t* data, size_t size)
{
    MemoryFile file{data, nullptr, size, 0};
    TiffHandle tiff = OpenMemory(file, "rm");
    return tiff ? int(TIFFNumberOfDirectories(tiff.get())) : 0;
}

bool DecodeTiffPage(const uint8_t* data, size_t size, int page, CPicture& picture)
{
    MemoryFile file{data, nullptr, size, 0};
    TiffHandle tiff = OpenMemory(file, "rm");
    // Opening already selects page 0, so only later pages need a change of directory.
    if (!tiff || page < 0 || (page > 0 && !TIFFSetDirectory(tiff.get(), tdir_t(page))))
        return false;
    TIFF* t = tiff.get();
    uint32_t w = 0, h = 0;
    // TIFFGetField leaves a variable alone when the tag is absent, so the starting values count
    // then: without resolution tags xRes stays 0 and ends as 0 dpi.
    uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE, unit = RESUNIT_INCH;
    float xRes = 0, yRes = 0;
    if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h) || w == 0 || h == 0 ||
        w > 65535 || h > 65535 || !AcceptableSize(w, h))
        return false;
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(t, TIFFTAG_XRESOLUTION, &xRes);
    TIFFGetField(t, TIFFTAG_YRESOLUTION, &yRes);
    TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (!PageDataCanFill(t, w, h, uint64_t(bps) * spp, compression, size))
        return false;

    const bool greyish = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
    const bool strips = !TIFFIsTiled(t) && planar == PLANARCONFIG_CONTIG;
    int kind = 0;  // 1 bilevel, 8 grey, 24 RGB read by lines; 0 through the RGBA reader
    if (strips && spp == 1 && greyish && (bps == 1 || bps == 8))
        kind = bps;
    else if (strips && spp == 3 && bps == 8 && photometric == PHOTOMETRIC_RGB)
        kind = 24;

    CPicture made;
    if (kind != 0) {
        made = CPicture(int(w), int(h), kind);
        const bool invert = photometric == PHOTOMETRIC_MINISWHITE;
        std::vector<uint8_t> line(size_t(TIFFScanlineSize(t)));
        const size_t used = kind == 1 ? (w + 7) / 8 : size_t(w) * size_t(kind / 8);
        // The copy below takes `used` bytes of the line, so the line libtiff announces must have
        // at least as many.
        if (line.size() < used)
            return false;
        for (uint32_t y = 0; y < h; ++y) {
            if (TIFFReadScanline(t, line.data(), y, 0) < 0)
                return false;
            std::memcpy(made.Row(int(h - 1 - y)), line.data(), used);
        }
        // The sample order and polarity are mended on the whole picture at once.
        if (kind == 24) {
            // bgr has to share made's pixels for this to work: the destination already has the
            // right size and type, so cvtColor writes into it in place.
            cv::Mat bgr = made.AsMat();
            cv::cvtColor(bgr, bgr, cv::COLOR_RGB2BGR);
        } else if (invert) {
            // Seen as plain bytes, `used` to a row, so 1-bit rows are inverted eight pixels at a
            // time; the step skips the padding.
            cv::Mat samples(int(h), int(used), CV_8UC1, made.GetBits(), size_t(made.GetRowBytes()));
            cv::bitwise_not(samples, samples);
        }
        // Has to follow the inversion, which would set the spare bits again: for w = 10 the mask
        // 0xC0 keeps two pixels of byte 1.
        if (kind == 1 && w % 8) {
            for (uint32_t y = 0; y < h; ++y)
                made.Row(int(y))[w / 8] &= uint8_t(0xFF << (8 - w % 8));
        }
        // Lets WriteTiffPage code the picture as Group 4 again.
        if (kind == 1 && compression == COMPRESSION_CCITTFAX4)
            made.SetTiffCodec(TiffCodec::CcittG4);
    } else {
        std::vector<uint32_t> raster(size_t(w) * h);
        // The bottom-left orientation is the picture's own row order, so no flip follows. The
        // final 0 lets libtiff go on after an error in the data.
        if (!TIFFReadRGBAImageOriented(t, w, h, raster.data(), ORIENTATION_BOTLEFT, 0))
            return false;
        made = CPicture(int(w), int(h), 24);
        uint16_t extraCount = 0;
        uint16_t* extraTypes = nullptr;
        const bool hasAlpha = TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes) && extraCount > 0;
        std::vector<uint8_t> alpha(hasAlpha ? size_t(w) * h : 0);
        // Each raster value holds red in its lowest byte and alpha in its highest
        // (TIFFGetR … TIFFGetA); the byte of each in memory depends on the machine.
        constexpr bool little = std::endian::native == std::endian::little;
        constexpr int r = little ? 0 : 3, g = little ? 1 : 2, b = little ? 2 : 1, a = little ? 3 : 0;
        const cv::Mat rgba(int(h), int(w), CV_8UC4, raster.data());
        cv::Mat planes[2] = {made.AsMat(), hasAlpha ? cv::Mat(int(h), int(w), CV_8UC1, alpha.data()) : cv::Mat()};
        // Pairs of source and target channel; targets count on through the planes, 0 to 2 in the
        // colour picture and 3 in alpha. A little-endian machine gives 2 to 0, 1 to 1, 0 to 2, 3
        // to 3. Without alpha only the first three pairs are used.
        const int fromTo[] = {b, 0, g, 1, r, 2, a, 3};
        cv::mixChannels(&rgba, 1, planes, hasAlpha ? 2 : 1, fromTo, hasAlpha ? 4 : 3);
        if (hasAlpha)
            made.SetAlpha(std::move(alpha));
    }
    made.SetXDPI(ResolutionToDpi(xRes, unit));
    made.SetYDPI(ResolutionToDpi(yRes, unit));
    picture = std::move(made);
    return true;
}

bool EncodeTiff(const CPicture& picture, std::vector<uint8_t>& out)
{
    out.clear();
    MemoryFile file{nullptr, &out, 0, 0};
    bool ok = false;
    {
        // The scope closes the handle before `out` is cleared on failure: TIFFClose can still
        // write through MemWrite, so clearing any earlier could leave bytes behind.
        TiffHandle tiff = OpenMemory(file, "w");
        ok = tiff && WriteTiffPage(tiff.get(), picture, -1);
        if (tiff)
            TIFFFlush(tiff.get());
    }
    if (!ok)
        out.clear();
    return ok;
}

}  // namespace pell
