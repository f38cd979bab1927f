#pragma once
// The black-and-white rule of the capture chain: grey, then a Gaussian adaptive
// threshold (block 65, constant 5), computed in horizontal bands on several threads.

#include <opencv2/core/mat.hpp>

namespace pell {

inline constexpr int kAdaptiveBlockSize = 65;
inline constexpr double kAdaptiveConstant = 5.0;

// cv::adaptiveThreshold(grey, out, 255, GAUSSIAN_C, BINARY, 65, 5) split into `bands`
// horizontal bands (0: one per hardware thread, at most the rows allow). Each band is
// filtered with a margin of the kernel radius on the sides that have neighbours, so
// the result is identical to the single call.
cv::Mat AdaptiveThresholdBanded(const cv::Mat& grey, int bands = 0);

// 8-bit 0/255 picture of a 24-bit (blue, green, red) or 8-bit page.
cv::Mat BinariseAdaptive(const cv::Mat& page, int bands = 0);

}  // namespace pell
