#pragma once
// Conversions between OpenCV matrices and QImage. Both sides may have padded rows;
// every conversion walks rows by their own stride and returns a deep copy.

#include <QImage>
#include <opencv2/core/mat.hpp>

#include <cstdint>

namespace pell {

// CV_8UC3 BGR (rows top-down) → QImage::Format_RGB888 copy. Null for other types.
QImage QImageFromBgr(const cv::Mat& bgr);
// The same as QImage::Format_RGB32, the format of the window system's backing
// store: drawn 1:1 without a conversion at paint time.
QImage QImageRgb32FromBgr(const cv::Mat& bgr);
// Any QImage → CV_8UC3 BGR copy, rows top-down; empty for a null image.
cv::Mat BgrFromQImage(const QImage& image);
// Any QImage → CV_8UC4 BGRA copy (alpha kept), rows top-down.
cv::Mat BgraFromQImage(const QImage& image);
// A 24-bit bottom-up buffer with `rowBytes` per row → QImage (RGB888, top-down).
QImage QImageFromBottomUpBgr(const uint8_t* pixels, int width, int height, int rowBytes);

}  // namespace pell
