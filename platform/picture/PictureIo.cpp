// Reading and writing pictures: format detection from content and dispatch to the
// codec of each format.

#include "platform/picture/Codecs.h"
#include "platform/picture/Picture.h"

#include "platform/fs/StagedFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace pell {

PictureFormat PictureFormatFromExtension(std::string_view extension)
{
    std::string e(extension);
    // A leading dot is accepted, so ".JPG" and "jpg" give the same result.
    if (!e.empty() && e.front() == '.')
        e.erase(0, 1);
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (e == "bmp")
        return PictureFormat::Bmp;
    if (e == "gif")
        return PictureFormat::Gif;
    if (e == "jpg" || e == "jpeg")
        return PictureFormat::Jpg;
    if (e == "png")
        return PictureFormat::Png;
    if (e == "tif" || e == "tiff")
        return PictureFormat::Tif;
    if (e == "pcx")
        return PictureFormat::Pcx;
    return PictureFormat::Unknown;
}

PictureFormat DetectPictureFormat(const uint8_t* data, size_t size)
{
    // The size is compared first, so data shorter than the signature is not read.
    auto startsWith = [&](std::initializer_list<uint8_t> magic) {
        return size >= magic.size() && std::equal(magic.begin(), magic.end(), data);
    };
    if (startsWith({'B', 'M'}))
        return PictureFormat::Bmp;
    if (startsWith({0xFF, 0xD8, 0xFF}))
        return PictureFormat::Jpg;
    if (startsWith({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
        return PictureFormat::Png;
    if (startsWith({'G', 'I', 'F', '8'}))
        return PictureFormat::Gif;
    // II and MM give the byte order, little or big endian; 42 marks classic TIFF and 43 BigTIFF.
    if (startsWith({'I', 'I', 42, 0}) || startsWith({'M', 'M', 0, 42}) || startsWith({'I', 'I', 43, 0}) ||
        startsWith({'M', 'M', 0, 43}))
        return PictureFormat::Tif;
    // PCX has no long signature, so this looser test comes last and also asks for room for its
    // 128-byte header.
    if (size >= 128 && data[0] == 0x0A && data[2] == 1)
        return PictureFormat::Pcx;
    return PictureFormat::Unknown;
}

namespace {

// One text per thread, so pictures decoded in parallel do not overwrite each other's reasons.
thread_local std::string lastProblem;

}  // namespace

std::string LastPictureProblem()
{
    return lastProblem;
}

void SetPictureProblem(std::string problem)
{
    lastProblem = std::move(problem);
}

bool AcceptableSize(int64_t width, int64_t height)
{
    if (IsPictureSizeAllowed(width, height))
        return true;
    // A zero or negative size is refused too, but without a text, since the message speaks of a
    // picture that is too large.
    if (width > 0 && height > 0)
        SetPictureProblem("the picture declares " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels, more than the program reads (at most " + std::to_string(kMaxPictureSide) +
                          " a side and " + std::to_string(kMaxPicturePixels) + " pixels)");
    return false;
}

// Compares the bytes the declared pixels need with what the data could expand to at `maxRatio`
// output bytes per input byte, which must not be 0.
bool DataCanFill(uint64_t pixelBytes, uint64_t dataBytes, uint64_t maxRatio, int64_t width, int64_t height)
{
    // Headroom for the smallest pictures and their fixed overheads.
    constexpr uint64_t kSlack = 4096;
    // Slack is subtracted only once pixelBytes exceeds it, so the unsigned value cannot wrap, and
    // dividing avoids the overflow that dataBytes * maxRatio could cause. For 1004096 pixel bytes
    // at ratio 1000, at least 1000 bytes of data are needed.
    if (pixelBytes <= kSlack || (pixelBytes - kSlack) / maxRatio <= dataBytes)
        return true;
    SetPictureProblem("the picture declares " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels, more than its " + std::to_string(dataBytes) + " bytes of data can hold");
    return false;
}

namespace {

bool DecodeAs(PictureFormat format, const uint8_t* data, size_t size, CPicture& picture)
{
    switch (format) {
    case PictureFormat::Bmp:
        return DecodeBmp(data, size, picture);
    case PictureFormat::Jpg:
        return DecodeJpeg(data, size, picture);
    case PictureFormat::Png:
        return DecodePng(data, size, picture);
    case PictureFormat::Tif:
        return DecodeTiff(data, size, picture);
    case PictureFormat::Gif:
        return DecodeGif(data, size, picture);
    default:
        return false;
    }
}

}  // namespace

bool ReadPictureFile(const std::filesystem::path& file, std::vector<uint8_t>& bytes)
{
    // With an error code a missing or unreachable path gives false instead of an exception.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which must not reach the conversion to size_t.
    if (size < 0)
        return false;
    in.seekg(0, std::ios::beg);
    bytes.resize(size_t(size));
    // A short read sets the stream's fail state and returns false, with `bytes` already resized.
    // An empty file succeeds with no bytes, and Decode then turns it down.
    return bool(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

namespace {

bool EncodeAs(const CPicture& picture, PictureFormat format, std::vector<uint8_t>& out)
{
    switch (format) {
    case PictureFormat::Bmp:
        return EncodeBmp(picture, out);
    case PictureFormat::Jpg:
        return EncodeJpeg(picture, out);
    case PictureFormat::Png:
        return EncodePng(picture, out);
    case PictureFormat::Tif:
        return EncodeTiff(picture, out);
    case PictureFormat::Gif:
        return EncodeGif(picture, out);
    default:
        // Pcx and Unknown end here, and the caller gets no leftover bytes.
        out.clear();
        return false;
    }
}

}  // namespace

bool CPicture::Decode(const uint8_t* data, size_t size, PictureFormat hint)
{
    lastProblem.clear();
    if (!data || size == 0)
        return false;
    // Decoding goes into a separate picture, so a failure at any point leaves this one as it was.
    CPicture made;
    const PictureFormat detected = DetectPictureFormat(data, size);
    bool ok = false;
    try {
        // The hint counts only for unrecognised content. Data that was recognised but failed to
        // decode is not tried as another format.
        ok = detected != PictureFormat::Unknown && DecodeAs(detected, data, size, made);
        if (!ok && detected == PictureFormat::Unknown && hint != PictureFormat::Unknown)
            ok = DecodeAs(hint, data, size, made);
    } catch (const std::exception&) {
        ok = false;  // out of memory for an acceptable size: reported like any failure
    }
    if (!ok)
        return false;
    // The encoder settings stay; a TIFF file's codec comes with its pixels.
    made.jpegQuality_ = jpegQuality_;
    *this = std::move(made);
    return true;
}

int CountPicturePages(const uint8_t* data, size_t size)
{
    // Only the leading bytes are looked at for formats other than TIFF, so a damaged picture with
    // an intact signature still counts as one page.
    const PictureFormat format = data && size ? DetectPictureFormat(data, size) : PictureFormat::Unknown;
    if (format == PictureFormat::Tif)
        return CountTiffPages(data, size);
    return format == PictureFormat::Unknown ? 0 : 1;
}

bool CPicture::DecodePage(const uint8_t* data, size_t size, int page)
{
    // Page 0 takes the ordinary Decode path whatever the format. Another page of data that is null
    // or not TIFF is refused without decoding.
    if (page == 0 || !data || DetectPictureFormat(data, size) != PictureFormat::Tif)
        return page == 0 && Decode(data, size);
    lastProblem.clear();
    CPicture made;
    try {
        if (!DecodeTiffPage(data, size, page, made))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    // As in Decode, the JPEG quality stays with this object while size, pixels, alpha, resolution
    // and TIFF codec come from the decoded page.
    made.jpegQuality_ = jpegQuality_;
    *this = std::move(made);
    return true;
}

bool CPicture::Load(const std::filesystem::path& file, PictureFormat hint)
{
    std::vector<uint8_t> bytes;
    lastProblem.clear();
    // Reading sizes a buffer to the whole file, which can throw when memory runs out; the caller
    // sees a plain failure.
    try {
        if (!ReadPictureFile(file, bytes))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    return Decode(bytes.data(), bytes.size(), hint);
}

bool CPicture::Encode(std::vector<uint8_t>& out, PictureFormat format) const
{
    try {
        return EncodeAs(*this, format, out);
    } catch (const std::exception&) {
        // An encoder may have written part of its output before it threw, so the partial bytes are
        // dropped.
        out.clear();
        return false;
    }
}

// The file is staged: a target that existed stays as it was unless the whole new
// file was written (errno tells the cause of a failed write).
bool CPicture::Save(const std::filesystem::path& file, PictureFormat format) const
{
    std::vector<uint8_t> bytes;
    // Encoding finishes in memory before the target is touched. Its failure has no system cause,
    // so errno is set here to keep the caller from reading a stale value.
    if (!Encode(bytes, format)) {
        errno = EINVAL;
        return false;
    }
    return WriteFileStaged(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace pell
