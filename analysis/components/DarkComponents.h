#pragma once
// Bounding boxes of the dark connected components of a black-and-white image.

#include <opencv2/core.hpp>

#include <vector>

namespace pell {

// Boxes of the 8-connected components of 0 pixels of `binary` (8-bit one-channel),
// in the order a column-by-column scan (left to right, each column top to bottom)
// first meets them. Components touching the left, top or right edge are dropped;
// those touching only the bottom edge are kept.
std::vector<cv::Rect> FindDarkComponents(const cv::Mat& binary);

}  // namespace pell
