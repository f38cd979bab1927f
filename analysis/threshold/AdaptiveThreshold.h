#pragma once
// Locally adaptive binarisation: a grid of histogram thresholds, each blended with the
// picture's global threshold and spread over the picture by a cubic resize.

#include <opencv2/core.hpp>

namespace pell {

// Level map of the grid: one 8-bit level per `block` × `block` cell (the last column
// and row of cells cover what is left of the picture). `grey` is 8-bit one-channel.
// Empty when the picture has no global threshold.
cv::Mat AdaptiveLevelMap(const cv::Mat& grey, int method, int block, double offset, double weight);

// Writes 255 (light) where the grey level is above the local level and 0 (dark) where
// it is at or below it. `source` has 1, 3 or 4 channels; `destination` must already be
// an 8-bit one-channel image of the source's size. Block sizes below 8 become 8, the
// weight is used within 0 … 1. False when the destination does not fit or no global
// threshold exists.
bool AdaptiveThreshold(const cv::Mat& source, cv::Mat& destination, int method, int block, double offset,
                       double weight);

}  // namespace pell
