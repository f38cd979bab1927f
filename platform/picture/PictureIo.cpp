// Reading and writing pictures: format detection from content and dispatch to the
// codec of each format.

#include "platform/picture/Codecs.h"
#include "platform/picture/Picture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace pell {

// One leading dot is dropped and the letters are lowered before whole strings are compared, so
// ".JPEG" and "jpg" both give Jpg; an empty or unlisted extension gives Unknown.
PictureFormat PictureFormatFromExtension(std::string_view extension)
{
    std::string e(extension);
    if (!e.empty() && e.front() == '.')
        e.erase(0, 1);
    // The parameter is unsigned char because std::tolower is undefined for the negative values a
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
    // 42 marks classic TIFF and 43 BigTIFF, each in little-endian (II) and big-endian (MM) byte
    // order.
    if (startsWith({'I', 'I', 42, 0}) || startsWith({'M', 'M', 0, 42}) || startsWith({'I', 'I', 43, 0}) ||
        startsWith({'M', 'M', 0, 43}))
        return PictureFormat::Tif;
    // One leading byte is weak evidence, so the full 128-byte header and the run-length encoding
    // flag in byte 2 are required too.
    if (size >= 128 && data[0] == 0x0A && data[2] == 1)
        return PictureFormat::Pcx;
    return PictureFormat::Unknown;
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
    // Pcx ends here as well: it can be recognised but has no decoder in this switch.
    default:
        return false;
    }
}

bool ReadWholeFile(const std::filesystem::path& file, std::vector<uint8_t>& bytes)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which would turn into a huge size in the resize below.
    if (size < 0)
        return false;
    in.seekg(0, std::ios::beg);
    bytes.resize(size_t(size));
    // A read that comes up short sets the fail bit and so returns false; an empty file succeeds
    // here and is refused by Decode.
    return bool(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

}  // namespace

// The content decides and the hint serves only when no signature matches: a PNG passed with the
// hint Jpg is decoded as PNG, and a damaged PNG is not tried again as the hint. Decoding goes into
// a separate picture, so a failure leaves this one unchanged.
bool CPicture::Decode(const uint8_t* data, size_t size, PictureFormat hint)
{
    if (!data || size == 0)
        return false;
    CPicture made;
    const PictureFormat detected = DetectPictureFormat(data, size);
    bool ok = detected != PictureFormat::Unknown && DecodeAs(detected, data, size, made);
    if (!ok && detected == PictureFormat::Unknown && hint != PictureFormat::Unknown)
        ok = DecodeAs(hint, data, size, made);
    if (!ok)
        return false;
    // The encoder settings stay; a TIFF file's codec comes with its pixels.
    made.jpegQuality_ = jpegQuality_;
    *this = std::move(made);
    return true;
}

bool CPicture::Load(const std::filesystem::path& file, PictureFormat hint)
{
    std::vector<uint8_t> bytes;
    return ReadWholeFile(file, bytes) && Decode(bytes.data(), bytes.size(), hint);
}

bool CPicture::Encode(std::vector<uint8_t>& out, PictureFormat format) const
{
    switch (format) {
    case PictureFormat::Bmp:
        return EncodeBmp(*this, out);
    case PictureFormat::Jpg:
        return EncodeJpeg(*this, out);
    case PictureFormat::Png:
        return EncodePng(*this, out);
    case PictureFormat::Tif:
        return EncodeTiff(*this, out);
    case PictureFormat::Gif:
        return EncodeGif(*this, out);
    default:
        out.clear();
        return false;
    }
}

// The file is written in place (a full target path may overwrite on purpose); a file
// left incomplete by a failed write is removed.
bool CPicture::Save(const std::filesystem::path& file, PictureFormat format) const
{
    std::vector<uint8_t> bytes;
    // Encoding comes before the open, since O_TRUNC empties an existing file; a failed encode
    // leaves that file as it was.
    if (!Encode(bytes, format))
        return false;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the data: if 4096 of 10000 bytes go out, the next round
        // starts at 4096 with 5904 left.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    // close can report a write error that came late, so its result counts towards success.
    const bool closed = ::close(fd) == 0;
    if (done != bytes.size() || !closed) {
        ::unlink(file.c_str());
        return false;
    }
    return true;
}

}  // namespace pell
