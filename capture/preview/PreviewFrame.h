#pragma once
// Turns one camera frame (24-bit BGR, rows bottom-up, rows `rowBytes` apart) into
// the small picture the preview paints: only the part of the picture rectangle
// that is visible in the client area is scaled, first, and the small result is
// then turned by the rotation mode. A 5-megapixel frame is never rotated or
// painted at full size.

#include "capture/app/Geometry.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>

namespace pell {

struct PreviewFrame {
    cv::Mat Image;  // CV_8UC3, BGR, rows top-down, continuous
    int X = 0;      // where its top-left pixel goes, in client pixels
    int Y = 0;
    bool Empty() const { return Image.empty(); }
};

// `pictureRect` is the rectangle the whole rotated frame takes in the client area
// (see ComputePictureRect). Nothing when the frame, the rectangle or its visible
// part is empty.
PreviewFrame ScaleFrameForPreview(const uint8_t* pixels, int width, int height, int rowBytes, int rotateMode,
                                  const IntRect& pictureRect, int clientWidth, int clientHeight);

}  // namespace pell
