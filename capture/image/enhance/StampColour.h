#pragma once
// The stamp colour type: a black-and-white page on which red seals stay pure red.

#include <opencv2/core/mat.hpp>

namespace pell {

// Hue and lightness (0 … 255 scales) that count as seal red: H < 15, or H > 235 with
// 31 ≤ L ≤ 149.
bool IsSealRed(uint8_t hue, uint8_t lightness);

// 24-bit result: the adaptive black-and-white page raised to 24 bits, with every
// pixel that is seal red in the (twice median-smoothed) colour classification painted
// red, except in a margin of 5 % along each edge.
cv::Mat StampPage(const cv::Mat& bgr);

}  // namespace pell
