#pragma once
// Brightness balance of a page photographed under uneven light: the illumination is
// flattened with a background map estimated on a 600-pixel-wide copy, then dark areas
// that touch the picture's edges (desk, shadows) are painted white up to the page.

#include <opencv2/core/mat.hpp>

namespace pell {

// Background mask of one grey row walk (255 background, 0 foreground), the size of
// `grey`. Each row is walked from both ends towards its brightest column; a drop of
// 10 levels below the running reference marks a column as foreground, and a jump
// above it (10 levels and 20 %) marks everything behind the walk as foreground.
cv::Mat BackgroundMask(const cv::Mat& grey);

// Part 1: a new 24-bit picture with the illumination flattened.
cv::Mat FlattenIllumination(const cv::Mat& bgr);

// Part 2: `page` with the dark areas that touch its edges painted white, stopping at
// the first bright pixel or edge pixel.
cv::Mat WhitenBorder(const cv::Mat& page);

// Both parts; the result replaces the pixels of `bgr` (same size).
void BalanceBrightness(cv::Mat& bgr);

}  // namespace pell
