/*
 * Passes a page to the linked analysis library and returns the orientation code it fills in,
 * keeping the status of the last call.
 */
#include "capture/image/orientation/pellocr/PellOcrOrientation.h"

#include "analysis/PellOCR_Win32.h"

namespace pell {

CPellOcrOrientation::CPellOcrOrientation()
{
    KESTRA_Initialize();
}

int CPellOcrOrientation::FindOrientation(const uint8_t* topDownRows, int width, int height, int bytesPerPixel)
{
    // Stays 0, no turn, when the image is refused.
    int orientation = 0;
    lastStatus_ = KESTRA_SetImage(width, height, 8, bytesPerPixel, topDownRows);
    if (lastStatus_ == 0)
        lastStatus_ = KESTRA_GetImageOrientation(&orientation);
    return orientation;
}

}  // namespace pell
