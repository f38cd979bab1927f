// JPEG through TurboJPEG: grey pictures as one-component JPEGs, colour pictures with
// 4:2:0 chroma subsampling. The DPI tags travel in the JFIF header's density fields.

#include "platform/picture/Codecs.h"
#include "platform/picture/JpegHeader.h"
#include "platform/picture/TurboJpeg.h"

#include <algorithm>
#include <memory>

namespace pell {

namespace {

// TurboJPEG writes a JFIF APP0 segment right after the start marker; its density
// fields are set in place.
void WriteJfifDensity(uint8_t* data, size_t size, int xDpi, int yDpi)
{
    // Counted from the start marker, bytes 2 and 3 are the APP0 marker, 4 and 5 its length, 6 to
    // 10 "JFIF" with its closing zero, which the five-byte comparison includes. With a DPI of 0 or
    // less the density written by the library stays.
    if (size < 18 || data[2] != 0xFF || data[3] != 0xE0 || !std::equal(data + 6, data + 11, "JFIF") ||
        xDpi <= 0 || yDpi <= 0)
        return;
    xDpi = std::min(xDpi, 65535);
    yDpi = std::min(yDpi, 65535);
    data[13] = 1;  // dots per inch
    // High byte first, as JPEG stores 16-bit values: 300 becomes 1 and 44 (1 × 256 + 44).
    data[14] = uint8_t(xDpi >> 8);
    data[15] = uint8_t(xDpi);
    data[16] = uint8_t(yDpi >> 8);
    data[17] = uint8_t(yDpi);
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, CPicture& picture)
{
    const TurboJpegHandle handle = NewJpegDecompressor();
    if (!handle || size < 4 || size > 0xFFFFFFFFu)
        return false;
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(handle.get(), data, static_cast<unsigned long>(size), &width, &height, &subsampling,
                            &colourspace) != 0)
        return false;
    if (!AcceptableSize(width, height))
        return false;
    const bool grey = colourspace == TJCS_GRAY;
    CPicture made(width, height, grey ? 8 : 24);
    if (!made.IsValid())
        return false;
    if (tjDecompress2(handle.get(), data, static_cast<unsigned long>(size), made.GetBits(), width, made.GetRowBytes(),
                      height, grey ? TJPF_GRAY : TJPF_BGR, TJFLAG_BOTTOMUP) != 0) {
        if (tjGetErrorCode(handle.get()) == TJERR_FATAL)
            return false;
        // libjpeg-turbo fills what a file cut short lacks with grey and only warns;
        // such a page is no picture. Other warnings (stray bytes between segments)
        // leave every pixel decoded.
        if (IsCutShortJpegWarning(tjGetErrorStr2(handle.get())) || !JpegReachesEndOfImage(data, size)) {
            SetPictureProblem(kCutShortJpeg);
            return false;
        }
    }
    JpegHeader header;
    ReadJpegHeader(data, size, header);
    made.SetXDPI(header.xDpi);
    made.SetYDPI(header.yDpi);
    picture = std::move(made);
    return true;
}

bool EncodeJpeg(const CPicture& picture, std::vector<uint8_t>& out)
{
    out.clear();
    if (!picture.IsValid())
        return false;
    const CPicture* source = &picture;
    CPicture grey;
    if (picture.GetBpp() == 1) {
        grey = picture;
        if (!MakeJpegStorable(grey))
            return false;
        source = &grey;
    }
    const TurboJpegHandle handle = NewJpegCompressor();
    if (!handle)
        return false;
    const bool isGrey = source->GetBpp() == 8;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    const int quality = std::clamp(picture.GetJpegQuality(), 1, 100);
    const int rc = tjCompress2(handle.get(), source->GetBits(), source->GetWidth(), source->GetRowBytes(),
                               source->GetHeight(), isGrey ? TJPF_GRAY : TJPF_BGR, &buffer, &length,
                               isGrey ? TJSAMP_GRAY : TJSAMP_420, quality, TJFLAG_BOTTOMUP);
    const TurboJpegBuffer owned(buffer);
    if (rc != 0 || !buffer)
        return false;
    WriteJfifDensity(buffer, length, picture.GetXDPI(), picture.GetYDPI());
    out.assign(buffer, buffer + length);
    return true;
}

}  // namespace pell
