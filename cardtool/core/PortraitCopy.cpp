/*
 * Builds a file name by masking characters in recognised texts, and makes a JPEG by decoding the
 * bitmap and encoding its pixels anew.
 */
#include "cardtool/core/PortraitCopy.h"

#include "platform/matfile/MatFile.h"

namespace pell::cardtool {

std::string PortraitFileName(std::string_view idNumber, std::string_view name)
{
    std::string file = std::string(idNumber) + std::string(name);
    for (char& c : file) {
        // Where plain char is signed, the UTF-8 bytes of a Chinese name are negative and, without
        // this cast, would count as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    }
    return file + ".jpg";
}

bool CopyPortraitAsJpeg(const std::filesystem::path& bmpPath, const std::filesystem::path& jpegPath)
{
    const cv::Mat portrait = ReadMatFile(bmpPath);
    return !portrait.empty() && WriteJpegFile(jpegPath, portrait, 92);
}

}  // namespace pell::cardtool
