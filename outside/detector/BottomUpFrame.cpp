/*
 * Converts between top-down matrices and bottom-up padded buffers by laying a matrix header over
 * the buffer and flipping it vertically. Both copying directions use the same padded row size, so
 * they agree on the stride.
 */
#include "outside/detector/BottomUpFrame.h"

#include <opencv2/imgproc.hpp>

namespace pell {

cv::Mat WrapStoredRows(const uint8_t* pixels, int width, int height, int bytesPerPixel)
{
    if (!pixels || width <= 0 || height <= 0)
        return {};
    int type = 0;
    switch (bytesPerPixel) {
    case 1: type = CV_8UC1; break;
    case 3: type = CV_8UC3; break;
    case 4: type = CV_8UC4; break;
    default: return {};
    }
    // The step includes the padding: a 24-bit row 5 pixels wide holds 15 bytes but takes 16.
    const size_t step = static_cast<size_t>(PaddedRowBytes(width, bytesPerPixel * 8));
    // The matrix does not own the pixels, so the buffer must outlive it and must not be written
    // through it.
    return cv::Mat(height, width, type, const_cast<uint8_t*>(pixels), step);
}

std::vector<uint8_t> ToBottomUp24(const cv::Mat& topDown)
{
    if (topDown.empty() || topDown.depth() != CV_8U)
        return {};
    cv::Mat bgr;
    if (topDown.channels() == 1)
        cv::cvtColor(topDown, bgr, cv::COLOR_GRAY2BGR);
    else if (topDown.channels() == 4)
        cv::cvtColor(topDown, bgr, cv::COLOR_BGRA2BGR);
    else
        bgr = topDown;
    const int rowBytes = PaddedRowBytes(bgr.cols, 24);
    std::vector<uint8_t> out(static_cast<size_t>(rowBytes) * bgr.rows, 0);
    // This header already has the size and type of the flip's result, so the flip writes straight
    // into `out`; the padding bytes stay zero.
    cv::Mat stored(bgr.rows, bgr.cols, CV_8UC3, out.data(), static_cast<size_t>(rowBytes));
    cv::flip(bgr, stored, 0);
    return out;
}

cv::Mat FromBottomUp24(const uint8_t* pixels, int width, int height)
{
    const cv::Mat stored = WrapStoredRows(pixels, width, height, 3);
    if (stored.empty())
        return {};
    cv::Mat topDown;
    cv::flip(stored, topDown, 0);
    return topDown;
}

}  // namespace pell
