/*
 * Maps the selected file-type text to a picture format and a JPEG quality, with JPEG for a text it
 * does not list.
 */
#include "capture/image/control/EncoderChoice.h"

#include <cstdint>

namespace pell {

EncoderChoice ChooseEncoder(const std::string& fileType, int compressRatio)
{
    EncoderChoice choice;
    // The quality is set for the other formats too; a ratio of 20 gives 80.
    choice.jpegQuality = uint8_t(100 - compressRatio);
    if (fileType == "bmp")
        choice.format = PictureFormat::Bmp;
    else if (fileType == "tif")
        choice.format = PictureFormat::Tif;
    else if (fileType == "png")
        choice.format = PictureFormat::Png;
    else if (fileType == "pcx")
        choice.format = PictureFormat::Pcx;
    else if (fileType == "gif")
        choice.format = PictureFormat::Gif;
    else
        choice.format = PictureFormat::Jpg;
    return choice;
}

}  // namespace pell
