#pragma once
// Smooths flat regions of a page and keeps its edges.

#include <opencv2/core/mat.hpp>

namespace pell {

// For every pixel at least 2 pixels from each edge: when the green values of its
// 5 × 5 window span at most 90 levels, each channel becomes the truncated mean of its
// own window (read from the unchanged page); other pixels stay. Running sums keep the
// cost linear in the pixel count; only five source rows are held at a time.
// Pictures narrower or lower than 5 pixels, or not 8-bit 3-channel, stay unchanged.
void RemoveNoise(cv::Mat& bgr);

}  // namespace pell
