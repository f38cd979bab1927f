#pragma once
// The encoder of a capture, chosen from the selected file-type text.

#include "platform/picture/Picture.h"

#include <string>

namespace pell {

struct EncoderChoice {
    PictureFormat format = PictureFormat::Jpg;
    int jpegQuality = 80;
    bool operator==(const EncoderChoice&) const = default;
};

// "bmp" BMP, "jpg" JPEG, "tif" TIFF, "png" PNG, "pcx" PCX, "gif" GIF; any other text
// ("pdf" included) JPEG. JPEG quality = 100 − CompressRatio taken as an unsigned byte.
EncoderChoice ChooseEncoder(const std::string& fileType, int compressRatio);

}  // namespace pell
