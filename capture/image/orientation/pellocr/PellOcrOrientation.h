#pragma once
// Text orientation by the document analysis library libPellOCR_Win32.so, which the
// capture program links. The library keeps one current image per process, so one
// instance serves the one image control and is used from one capture at a time.

#include "capture/image/orientation/ITextOrientation.h"

namespace pell {

class CPellOcrOrientation : public ITextOrientation {
public:
    // Initialises the library's analysis context (its result is not needed: calls
    // into an uninitialised library report no orientation).
    CPellOcrOrientation();
    // KESTRA_SetImage, then (when it succeeded) KESTRA_GetImageOrientation into a code
    // that starts at 0.
    int FindOrientation(const uint8_t* topDownRows, int width, int height, int bytesPerPixel) override;
    // The library's status (KESTRA_STATUS_…) of the last FindOrientation.
    int LastStatus() const { return lastStatus_; }

private:
    int lastStatus_ = 0;
};

}  // namespace pell
