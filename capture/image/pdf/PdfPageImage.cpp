/*
 * Turns picture bytes into the dictionary and stream of a PDF image and, on request, a top-down
 * copy of the page for recognition. The file overload detects the format: JPEG goes straight to
 * JpegPage, while other formats are decoded and handed to the picture overload. That overload
 * packs TIFF pages without loss and encodes the rest as JPEG, which comes back through JpegPage,
 * so JPEG dictionaries are built in one place. CPicture rows are stored bottom-up with colour as
 * BGR, so the paths that read them turn the rows over. The outputs count only when the result is
 * true.
 */
#include "capture/image/pdf/PdfPageImage.h"

#include "platform/picture/Codecs.h"
#include "platform/picture/JpegHeader.h"
#include "platform/picture/Picture.h"
#include "platform/picture/TurboJpeg.h"

#include <opencv2/imgproc.hpp>
#include <tiffio.h>
#include <zlib.h>

#include <cstring>
#include <memory>

namespace pell {
namespace {

// Quality of pages re-encoded as JPEG (BMP, PNG, GIF sources).
constexpr int kReencodeQuality = 90;

// `filter` is the complete text of the filter entries, so callers can add /DecodeParms or /Decode
// to it. The enclosing << >> are left out as well.
std::string ImageDictionary(int width, int height, const char* colourSpace, int bits, const std::string& filter)
{
    return "/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " + std::to_string(height) +
           " /ColorSpace " + colourSpace + " /BitsPerComponent " + std::to_string(bits) + " " + filter;
}

// The caller must have set grey.width and grey.height from the JPEG header: they size the buffer
// and serve as the row pitch.
bool DecodeGreyJpeg(const std::vector<uint8_t>& jpeg, GreyPage& grey)
{
    const TurboJpegHandle handle = NewJpegDecompressor();
    if (!handle)
        return false;
    grey.pixels.resize(size_t(grey.width) * size_t(grey.height));
    // tjDecompress2 also returns non-zero for mere warnings, after which the pixels are still
    // usable; only a fatal error rejects the page.
    return tjDecompress2(handle.get(), jpeg.data(), static_cast<unsigned long>(jpeg.size()), grey.pixels.data(),
                         grey.width, grey.width, grey.height, TJPF_GRAY, 0) == 0 ||
           tjGetErrorCode(handle.get()) != TJERR_FATAL;
}

}  // namespace

// An invalid picture or another depth gives an empty page of width and height 0.
GreyPage MakeGreyPage(const CPicture& picture)
{
    const int bpp = picture.GetBpp();
    if (!picture.IsValid() || (bpp != 1 && bpp != 8 && bpp != 24))
        return {};
    GreyPage grey;
    grey.width = picture.GetWidth();
    grey.height = picture.GetHeight();
    grey.xDpi = picture.GetXDPI();
    grey.yDpi = picture.GetYDPI();
    // One pass from the stored rows into the copy, turned over on the way: a page of
    // tens of megapixels costs no intermediate picture, and a 1-bit one is not widened.
    if (bpp == 1) {
        // Must be set before Stride() is called: a row of 1001 pixels takes 126 bytes at 1 bit,
        // but 1001 with the default of 8.
        grey.bits = 1;
        const size_t stride = grey.Stride();
        grey.pixels.resize(stride * size_t(grey.height));
        for (int y = 0; y < grey.height; ++y)
            std::memcpy(grey.pixels.data() + stride * size_t(y), picture.Row(grey.height - 1 - y), stride);
        return grey;
    }
    grey.pixels.resize(size_t(grey.width) * size_t(grey.height));
    // A header over grey.pixels that owns no memory. Its size and type match what OpenCV is about
    // to write, so the results land in the vector and nothing is reallocated.
    cv::Mat topDown(grey.height, grey.width, CV_8UC1, grey.pixels.data());
    if (bpp == 8) {
        cv::flip(picture.AsMat(), topDown, 0);
    } else {
        cv::cvtColor(picture.AsMat(), topDown, cv::COLOR_BGR2GRAY);
        // The grey rows are still bottom-up here; turning them over in place needs no second
        // buffer.
        cv::flip(topDown, topDown, 0);
    }
    return grey;
}

namespace {

// Rows top-down without padding, colour samples in RGB order.
std::vector<uint8_t> TopDownSamples(const CPicture& picture)
{
    const int w = picture.GetWidth(), h = picture.GetHeight();
    // Bytes per row without padding: a width of 1001 gives 126 at 1 bit, 1001 at 8 bits and 3003
    // at 24 bits.
    const size_t lineBytes = picture.GetBpp() == 1 ? size_t(w + 7) / 8 : size_t(w) * size_t(picture.GetBpp() / 8);
    std::vector<uint8_t> samples(lineBytes * size_t(h));
    if (picture.GetBpp() == 24) {
        cv::Mat rgb(h, w, CV_8UC3, samples.data());
        cv::cvtColor(picture.AsMat(), rgb, cv::COLOR_BGR2RGB);
        cv::flip(rgb, rgb, 0);
        return samples;
    }
    for (int y = 0; y < h; ++y)
        std::memcpy(samples.data() + lineBytes * size_t(y), picture.Row(h - 1 - y), lineBytes);
    return samples;
}

bool Deflate(const std::vector<uint8_t>& in, std::vector<uint8_t>& out)
{
    // compressBound is the worst case for this input, so the output cannot run out of room.
    // compress2 then replaces `size` with the length really used.
    uLongf size = compressBound(uLong(in.size()));
    out.resize(size);
    if (compress2(out.data(), &size, in.data(), uLong(in.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    out.resize(size);
    return true;
}

// A TIFF held in memory, for libtiff's Group 4 encoder.
struct MemoryTiff {
    std::vector<uint8_t> bytes;
    uint64_t pos = 0;

    static tmsize_t Read(thandle_t h, void* buf, tmsize_t size)
    {
        auto* m = static_cast<MemoryTiff*>(h);
        // The inner min keeps the subtraction from wrapping when `pos` is past the end. With 100
        // bytes and `pos` 90, a request for 20 yields 10.
        const uint64_t n = std::min<uint64_t>(uint64_t(size), m->bytes.size() - std::min<uint64_t>(m->pos, m->bytes.size()));
        std::memcpy(buf, m->bytes.data() + m->pos, n);
        m->pos += n;
        return tmsize_t(n);
    }
    static tmsize_t Write(thandle_t h, void* buf, tmsize_t size)
    {
        auto* m = static_cast<MemoryTiff*>(h);
        // Grows only when writing past the end, so libtiff can seek back and overwrite earlier
        // bytes, such as the header, without losing what follows.
        if (m->pos + uint64_t(size) > m->bytes.size())
            m->bytes.resize(m->pos + uint64_t(size));
        std::memcpy(m->bytes.data() + m->pos, buf, size_t(size));
        m->pos += uint64_t(size);
        return size;
    }
    static toff_t Seek(thandle_t h, toff_t off, int whence)
    {
        auto* m = static_cast<MemoryTiff*>(h);
        // Positions past the end are allowed; a later Write fills the gap with zeros.
        m->pos = whence == SEEK_SET ? off : whence == SEEK_CUR ? m->pos + off : m->bytes.size() + off;
        return m->pos;
    }
    // Leaves the bytes in place, because EncodeGroup4 opens the same memory again for reading.
    static int Close(thandle_t) { return 0; }
    static toff_t Size(thandle_t h) { return static_cast<MemoryTiff*>(h)->bytes.size(); }
    // 0 means that no mapping is available, so libtiff uses Read and Seek instead.
    static int Map(thandle_t, void**, toff_t*) { return 0; }
    static void Unmap(thandle_t, void*, toff_t) {}
};

// CCITT Group 4 data of a 1-bit picture (1 = white), as one strip.
bool EncodeGroup4(const CPicture& picture, std::vector<uint8_t>& out)
{
    // Writes a complete TIFF into memory, then reopens it to take out the bare strip, since the
    // PDF stream holds the Group 4 data without the TIFF around it.
    const int w = picture.GetWidth(), h = picture.GetHeight();
    MemoryTiff memory;
    TIFF* tif = TIFFClientOpen("page", "w", &memory, MemoryTiff::Read, MemoryTiff::Write, MemoryTiff::Seek,
                               MemoryTiff::Close, MemoryTiff::Size, MemoryTiff::Map, MemoryTiff::Unmap);
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    // In this polarity 0 is white, hence the inverted rows below. CCITTFaxDecode by default gives
    // black as 0, which suits /DeviceGray without a /Decode entry.
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    // One strip for the whole page, so that strip 0 below is all of the data.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(h));
    // Row by row from the bottom-up picture, through one row of the encoder's polarity
    // (1 = black): no second copy of the page.
    std::vector<uint8_t> row(size_t(w + 7) / 8);
    cv::Mat line(1, int(row.size()), CV_8UC1, row.data());
    bool ok = true;
    for (int y = 0; y < h && ok; ++y) {
        // cv::Mat takes only a non-const pointer; the picture's row is read, not changed.
        cv::bitwise_not(cv::Mat(1, line.cols, CV_8UC1, const_cast<uint8_t*>(picture.Row(h - 1 - y))), line);
        ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) >= 0;
    }
    // Writes the pending strip and the tags. A failure must be caught here, as TIFFClose returns
    // nothing.
    ok = ok && TIFFWriteDirectory(tif);
    TIFFClose(tif);
    if (!ok)
        return false;
    // Writing left the position elsewhere; the reader has to start at the header.
    memory.pos = 0;
    TIFF* in = TIFFClientOpen("page", "r", &memory, MemoryTiff::Read, MemoryTiff::Write, MemoryTiff::Seek,
                              MemoryTiff::Close, MemoryTiff::Size, MemoryTiff::Map, MemoryTiff::Unmap);
    if (!in)
        return false;
    // libtiff owns this array: it is valid until TIFFClose and must not be freed here.
    uint64_t* counts = nullptr;
    bool read = TIFFGetField(in, TIFFTAG_STRIPBYTECOUNTS, &counts) && counts;
    if (read) {
        out.resize(size_t(counts[0]));
        read = TIFFReadRawStrip(in, 0, out.data(), tmsize_t(out.size())) == tmsize_t(out.size());
    }
    TIFFClose(in);
    return read;
}

// Serves both JPEG files and the JPEGs encoded below.
bool JpegPage(std::vector<uint8_t>&& file, PdfPageImage& image, GreyPage* grey)
{
    JpegHeader header;
    // A header that claims more pixels than any decoder accepts is damaged; the grey
    // copy for recognition would ask for gigabytes.
    if (!ReadJpegHeader(file.data(), file.size(), header) || !AcceptableSize(header.width, header.height))
        return false;
    // The data is embedded as it is: a file cut short would show a page grey at its
    // bottom in every reader.
    if (!JpegReachesEndOfImage(file.data(), file.size())) {
        SetPictureProblem(kCutShortJpeg);
        return false;
    }
    image.width = header.width;
    image.height = header.height;
    image.xDpi = header.xDpi;
    image.yDpi = header.yDpi;
    const char* space = header.components == 1 ? "/DeviceGray" : header.components == 3 ? "/DeviceRGB" : "/DeviceCMYK";
    std::string filter = "/Filter /DCTDecode";
    // Adobe CMYK JPEGs store their inks inverted; this /Decode maps a sample of 255 to no ink and
    // 0 to full ink.
    if (header.components == 4 && header.adobe)
        filter += " /Decode [ 1 0 1 0 1 0 1 0 ]";
    image.dictionary = ImageDictionary(header.width, header.height, space, 8, filter);
    if (grey) {
        grey->width = header.width;
        grey->height = header.height;
        grey->xDpi = header.xDpi;
        grey->yDpi = header.yDpi;
        if (!DecodeGreyJpeg(file, *grey))
            return false;
    }
    // Moved last, because the checks and the grey decoding above still read `file`.
    image.data = std::move(file);
    return true;
}

}  // namespace

bool MakePdfPageImage(std::vector<uint8_t>&& file, PdfPageImage& image, GreyPage* grey)
{
    image = {};
    // Clears the problem noted for an earlier picture, so that one found afterwards belongs to
    // this file.
    SetPictureProblem({});
    const PictureFormat format = DetectPictureFormat(file.data(), file.size());
    if (format == PictureFormat::Jpg)
        return JpegPage(std::move(file), image, grey);
    CPicture picture;
    if (format == PictureFormat::Unknown || !picture.Decode(file.data(), file.size()))
        return false;
    // Swapping with a temporary gives the memory back, where clear() would keep the capacity; the
    // compressed bytes are not needed beside the decoded picture.
    std::vector<uint8_t>().swap(file);
    return MakePdfPageImage(std::move(picture), format, image, grey);
}

bool MakePdfPageImage(CPicture&& picture, PictureFormat format, PdfPageImage& image, GreyPage* grey)
{
    image = {};
    if (!picture.IsValid())
        return false;
    // Taken from the decoded pixels, before any JPEG encoding can add losses.
    if (grey)
        *grey = MakeGreyPage(picture);
    const int w = picture.GetWidth(), h = picture.GetHeight();
    if (format == PictureFormat::Tif) {
        image.width = w;
        image.height = h;
        image.xDpi = picture.GetXDPI();
        image.yDpi = picture.GetYDPI();
        if (picture.GetBpp() == 1) {
            if (!EncodeGroup4(picture, image.data))
                return false;
            image.dictionary = ImageDictionary(w, h, "/DeviceGray", 1,
                                               "/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns " +
                                                   std::to_string(w) + " /Rows " + std::to_string(h) + " >>");
            return true;
        }
        if (!Deflate(TopDownSamples(picture), image.data))
            return false;
        image.dictionary = ImageDictionary(w, h, picture.GetBpp() == 8 ? "/DeviceGray" : "/DeviceRGB", 8,
                                           "/Filter /FlateDecode");
        return true;
    }
    if (!MakeJpegStorable(picture))
        return false;
    picture.SetJpegQuality(kReencodeQuality);
    std::vector<uint8_t> jpeg;
    if (!picture.Encode(jpeg, PictureFormat::Jpg))
        return false;
    // No grey page is passed, as it was already made above; the size and resolution now come from
    // the new JPEG's header.
    return JpegPage(std::move(jpeg), image, nullptr);
}

}  // namespace pell
