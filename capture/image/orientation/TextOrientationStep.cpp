/*
 * Copies the picture into a top-down buffer, asks the analysis for a turn code and rotates the
 * picture in place by it.
 */
#include "capture/image/orientation/TextOrientationStep.h"

#include <cstring>
#include <vector>

namespace pell {

int CorrectTextOrientation(CPicture& picture, ITextOrientation* analysis, bool textRotate)
{
    if (!textRotate || !analysis)
        return -1;
    // Below 8 bits the bytes per pixel passed on would come out as 0.
    if (!picture.IsValid() || picture.GetBpp() < 8)
        return -1;
    // The picture stores rows bottom-up; the analysis takes the top row first.
    const int rowBytes = picture.GetRowBytes();
    std::vector<uint8_t> topDown(size_t(rowBytes) * size_t(picture.GetHeight()));
    // With a height of 3, output row 0 is taken from stored row 2. Padding is copied along with
    // the pixels.
    for (int y = 0; y < picture.GetHeight(); ++y)
        std::memcpy(topDown.data() + size_t(y) * rowBytes, picture.Row(picture.GetHeight() - 1 - y), rowBytes);
    const int code = analysis->FindOrientation(topDown.data(), picture.GetWidth(), picture.GetHeight(),
                                               picture.GetBpp() / 8);
    switch (code) {
    case 1:
        picture.RotateRight();
        break;
    case 2:
        picture.Rotate180();
        break;
    case 3:
        picture.RotateLeft();
        break;
    default:
        break;
    }
    return code;
}

}  // namespace pell
