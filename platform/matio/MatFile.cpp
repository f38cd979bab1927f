#include "platform/matio/MatFile.h"

#include "platform/fs/AtomicFile.h"

#include <opencv2/imgproc.hpp>
#include <png.h>
#include <tiffio.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace pell {
namespace {

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void PutLe32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = char(v >> (8 * i));
}
void PutLe16(std::string& s, size_t at, uint16_t v)
{
    s[at] = char(v);
    s[at + 1] = char(v >> 8);
}

cv::Mat DecodeBmp(const std::vector<uint8_t>& b)
{
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        return {};
    const uint32_t dataOffset = Le32(&b[10]);
    const uint32_t headerSize = Le32(&b[14]);
    if (headerSize < 40 || 14 + uint64_t(headerSize) > b.size())
        return {};
    const int32_t width = int32_t(Le32(&b[18]));
    const int32_t rawHeight = int32_t(Le32(&b[22]));
    const int bpp = Le16(&b[28]);
    const uint32_t compression = Le32(&b[30]);
    uint32_t colours = Le32(&b[46]);
    const bool topDown = rawHeight < 0;
    const int64_t height = topDown ? -int64_t(rawHeight) : rawHeight;
    // BI_RGB only, and BI_BITFIELDS for 32 bits in the usual BGRA order.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
        return {};
    if (!(compression == 0 || (compression == 3 && bpp == 32)))
        return {};
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return {};
    const uint64_t rowBytes = (uint64_t(width) * bpp + 31) / 32 * 4;
    if (dataOffset > b.size() || rowBytes * height > b.size() - dataOffset)
        return {};
    std::vector<cv::Vec3b> palette;
    if (bpp <= 8) {
        if (colours == 0 || colours > (1u << bpp))
            colours = 1u << bpp;
        const uint64_t at = 14 + uint64_t(headerSize);
        if (at + 4ull * colours > dataOffset)
            return {};
        for (uint32_t i = 0; i < colours; ++i)
            palette.emplace_back(b[at + 4 * i], b[at + 4 * i + 1], b[at + 4 * i + 2]);
    }
    cv::Mat out(int(height), width, CV_8UC3);
    for (int y = 0; y < out.rows; ++y) {
        const uint8_t* src = &b[dataOffset + rowBytes * uint64_t(topDown ? y : out.rows - 1 - y)];
        auto* dst = out.ptr<cv::Vec3b>(y);
        for (int x = 0; x < width; ++x) {
            switch (bpp) {
            case 24: dst[x] = {src[3 * x], src[3 * x + 1], src[3 * x + 2]}; break;
            case 32: dst[x] = {src[4 * x], src[4 * x + 1], src[4 * x + 2]}; break;
            default: {
                const int perByte = 8 / bpp;
                const int shift = 8 - bpp * (x % perByte + 1);
                const unsigned index = (src[x / perByte] >> shift) & ((1u << bpp) - 1);
                dst[x] = index < palette.size() ? palette[index] : cv::Vec3b();
            }
            }
        }
    }
    return out;
}

cv::Mat DecodeJpeg(const std::vector<uint8_t>& b)
{
    std::unique_ptr<void, decltype(&tjDestroy)> tj(tjInitDecompress(), &tjDestroy);
    if (!tj)
        return {};
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(tj.get(), b.data(), b.size(), &width, &height, &subsampling, &colourspace) != 0)
        return {};
    cv::Mat out(height, width, CV_8UC3);
    if (tjDecompress2(tj.get(), b.data(), b.size(), out.data, width, int(out.step[0]), height, TJPF_BGR, 0) != 0)
        return {};
    return out;
}

cv::Mat DecodePng(const std::vector<uint8_t>& b)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, b.data(), b.size()))
        return {};
    image.format = PNG_FORMAT_BGR;
    cv::Mat out(int(image.height), int(image.width), CV_8UC3);
    // Transparent areas are composed over white, as viewers show them.
    png_color white{255, 255, 255};
    if (!png_image_finish_read(&image, &white, out.data, png_int_32(out.step[0]), nullptr)) {
        png_image_free(&image);
        return {};
    }
    return out;
}

cv::Mat DecodeTiff(const std::filesystem::path& file)
{
    TIFFSetWarningHandler(nullptr);
    std::unique_ptr<TIFF, decltype(&TIFFClose)> tif(TIFFOpen(file.c_str(), "r"), &TIFFClose);
    if (!tif)
        return {};
    uint32_t width = 0, height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    if (width == 0 || height == 0 || width > 65535 || height > 65535)
        return {};
    cv::Mat rgba(int(height), int(width), CV_8UC4);
    if (!TIFFReadRGBAImageOriented(tif.get(), width, height, rgba.ptr<uint32_t>(), ORIENTATION_TOPLEFT, 0))
        return {};
    cv::Mat out;
    cv::cvtColor(rgba, out, cv::COLOR_RGBA2BGR);  // ABGR words are R, G, B, A bytes
    return out;
}

cv::Mat AsBgr(const cv::Mat& in)
{
    if (in.empty() || in.depth() != CV_8U)
        return {};
    if (in.channels() == 3)
        return in;
    cv::Mat out;
    if (in.channels() == 1)
        cv::cvtColor(in, out, cv::COLOR_GRAY2BGR);
    else if (in.channels() == 4)
        cv::cvtColor(in, out, cv::COLOR_BGRA2BGR);
    return out;
}

}  // namespace

cv::Mat ReadMatFile(const std::filesystem::path& file)
{
    const std::vector<uint8_t> b = ReadBytes(file);
    if (b.size() < 8)
        return {};
    if (b[0] == 'B' && b[1] == 'M')
        return DecodeBmp(b);
    if (b[0] == 0xFF && b[1] == 0xD8)
        return DecodeJpeg(b);
    if (std::memcmp(b.data(), "\x89PNG", 4) == 0)
        return DecodePng(b);
    if (std::memcmp(b.data(), "II*", 4) == 0 || std::memcmp(b.data(), "MM\0*", 4) == 0)
        return DecodeTiff(file);
    return {};
}

bool WriteBmpFile(const std::filesystem::path& file, const cv::Mat& picture)
{
    const cv::Mat bgr = AsBgr(picture);
    if (bgr.empty())
        return false;
    const size_t rowBytes = (size_t(bgr.cols) * 24 + 31) / 32 * 4;
    const size_t imageBytes = rowBytes * bgr.rows;
    std::string out(54 + imageBytes, '\0');
    out[0] = 'B';
    out[1] = 'M';
    PutLe32(out, 2, uint32_t(out.size()));
    PutLe32(out, 10, 54);
    PutLe32(out, 14, 40);
    PutLe32(out, 18, uint32_t(bgr.cols));
    PutLe32(out, 22, uint32_t(bgr.rows));
    PutLe16(out, 26, 1);
    PutLe16(out, 28, 24);
    PutLe32(out, 34, uint32_t(imageBytes));
    PutLe32(out, 38, 3780);  // 96 DPI in pixels per metre
    PutLe32(out, 42, 3780);
    for (int y = 0; y < bgr.rows; ++y)
        std::memcpy(&out[54 + rowBytes * size_t(bgr.rows - 1 - y)], bgr.ptr(y), size_t(bgr.cols) * 3);
    return WriteFileAtomically(file, out);
}

bool WriteJpegFile(const std::filesystem::path& file, const cv::Mat& picture, int quality)
{
    const cv::Mat bgr = AsBgr(picture);
    if (bgr.empty())
        return false;
    std::unique_ptr<void, decltype(&tjDestroy)> tj(tjInitCompress(), &tjDestroy);
    if (!tj)
        return false;
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int rc = tjCompress2(tj.get(), bgr.data, bgr.cols, int(bgr.step[0]), bgr.rows, TJPF_BGR, &jpeg, &size,
                               TJSAMP_420, std::clamp(quality, 1, 100), 0);
    std::unique_ptr<unsigned char, decltype(&tjFree)> owned(jpeg, &tjFree);
    if (rc != 0)
        return false;
    return WriteFileAtomically(file, std::string_view(reinterpret_cast<const char*>(jpeg), size));
}

}  // namespace pell
