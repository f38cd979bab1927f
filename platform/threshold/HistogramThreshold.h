#pragma once
// Automatic grey-level threshold from a picture's histogram.

#include <opencv2/core.hpp>

namespace pell {

// A rectangle of the picture; x1 and y1 are exclusive.
struct HistogramRegion {
    int x0, y0, x1, y1;
};

// Threshold of an 8-bit one-channel picture, over `region` (the whole picture when null).
// method 1 within-class variance, 2 minimum error, 3 entropy, 4 balanced moments;
// 0 (and any other code) the truncated mean of the thresholds the four methods found.
// Returns 128 for a picture that is not one-channel 8-bit, -1 for an empty region,
// level - 1 (at least 0) for a region of one level, else a level strictly between the
// darkest and the brightest level of the region.
int HistogramThreshold(const cv::Mat& grey, int method = 0, const HistogramRegion* region = nullptr);

}  // namespace pell
