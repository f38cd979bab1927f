/*
 * Checks, wraps and pads the frame buffers of the demo renderers. IsDemoFrameRequest has to pass
 * first, since the other two functions get no buffer size to check; the Mat view borrows the
 * caller's memory.
 */
#include "capture/video/demo/DemoFrameLayout.h"

#include <cstring>

namespace pell {

bool IsDemoFrameRequest(const uint8_t* buffer, size_t bufferBytes, int width, int height)
{
    return buffer && width >= kDemoMinSide && height >= kDemoMinSide && width <= kDemoMaxSide &&
           height <= kDemoMaxSide && bufferBytes >= DemoFrameBytes(width, height);
}

cv::Mat DemoFrameView(uint8_t* buffer, int width, int height)
{
    return cv::Mat(height, width, CV_8UC3, buffer, static_cast<size_t>(DemoRowBytes(width)));
}

void ZeroDemoRowPadding(uint8_t* buffer, int width, int height)
{
    const int rowBytes = DemoRowBytes(width);
    // Width 18 has 54 pixel bytes in a 56-byte row, so 2 are cleared.
    const int pad = rowBytes - width * 3;
    if (pad == 0)
        return;
    for (int y = 0; y < height; ++y)
        std::memset(buffer + static_cast<size_t>(y) * rowBytes + width * 3, 0, static_cast<size_t>(pad));
}

}  // namespace pell
