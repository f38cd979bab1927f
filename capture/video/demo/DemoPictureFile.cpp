/*
 * Turns a compressed picture file into an OpenCV image in two stages: the whole file is loaded
 * into memory, then the decoder chosen by its extension, libjpeg-turbo or libpng, works from those
 * bytes. Both decoders read the header first and check its size before allocating pixels. Failures
 * all end as an empty Mat, so callers test only for that.
 */
#include "capture/video/demo/DemoPictureFile.h"

#include "platform/picture/TurboJpeg.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace pell {
namespace {

// Larger pictures are refused rather than risking the memory of the whole program
// on one damaged or hostile file.
constexpr long long kMaxPixels = 200LL * 1000 * 1000;

// Taking long long keeps the product from overflowing int: 50000 × 50000 is 2,500,000,000 and is
// refused, while 20000 × 10000 just meets the limit.
bool AcceptableSize(long long width, long long height)
{
    return width > 0 && height > 0 && width * height <= kMaxPixels;
}

std::string LowerExtension(const std::filesystem::path& file)
{
    std::string ext = file.extension().string();
    // The unsigned char parameter matters because tolower is undefined for negative values, which
    // non-ASCII bytes can be where char is signed.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

std::vector<unsigned char> ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

cv::Mat DecodeJpeg(const std::vector<unsigned char>& data)
{
    const TurboJpegHandle tj = NewJpegDecompressor();
    // Empty data also stands for a file ReadAll could not open.
    if (!tj || data.empty())
        return {};
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.get(), data.data(), data.size(), &width, &height, &subsampling, &colorspace) != 0 ||
        !AcceptableSize(width, height))
        return {};
    cv::Mat picture(height, width, CV_8UC3);
    if (tjDecompress2(tj.get(), data.data(), data.size(), picture.data, width, static_cast<int>(picture.step),
                      height, TJPF_BGR, TJFLAG_ACCURATEDCT) != 0)
        return {};
    return picture;
}

cv::Mat DecodePng(const std::vector<unsigned char>& data)
{
    png_image image;
    // libpng's simplified API needs the structure zeroed and its version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
        return {};
    if (!AcceptableSize(image.width, image.height)) {
        png_image_free(&image);
        return {};
    }
    // Asking for a format without alpha makes libpng composite transparent pixels onto the
    // background passed below.
    image.format = PNG_FORMAT_BGR;
    cv::Mat picture(static_cast<int>(image.height), static_cast<int>(image.width), CV_8UC3);
    // Transparent parts show on white, as on paper.
    png_color background{255, 255, 255};
    if (!png_image_finish_read(&image, &background, picture.data, static_cast<png_int_32>(picture.step), nullptr)) {
        png_image_free(&image);
        return {};
    }
    return picture;
}

}  // namespace

bool IsDemoPictureFile(const std::filesystem::path& file)
{
    const std::string ext = LowerExtension(file);
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

cv::Mat ReadDemoPicture(const std::filesystem::path& file)
{
    const std::string ext = LowerExtension(file);
    // The file bytes and the pixels are both allocated inside this block, so either failing yields
    // an empty picture.
    try {
        const std::vector<unsigned char> data = ReadAll(file);
        if (ext == ".png")
            return DecodePng(data);
        if (ext == ".jpg" || ext == ".jpeg")
            return DecodeJpeg(data);
    } catch (const std::exception&) {
        // Out of memory for this picture: treated as unreadable.
    }
    return {};
}

}  // namespace pell
