/*
 * Combines a file's size on disk with the pixel size found by loading it into one line of text.
 */
#include "capture/image/info/ImageInfo.h"

#include "platform/picture/Picture.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace pell {

std::string DescribeImageFile(const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (ec)
        return {};
    CPicture picture;
    picture.Load(path);
    double value = double(bytes) / 1024.0;
    const char* unit = "KB";
    // Exactly 1048576 bytes still read as 1024.00KB, while 1572864 bytes read as 1.50MB.
    if (value > 1024.0) {
        value /= 1024.0;
        unit = "MB";
    }
    char text[128];
    std::snprintf(text, sizeof text, "SIZE:%dX%d ; %.2f%s", picture.GetWidth(), picture.GetHeight(), value, unit);
    return text;
}

}  // namespace pell
