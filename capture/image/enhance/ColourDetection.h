#pragma once
// Decides whether a page is coloured, from a quarter-size copy in HSV.

#include <opencv2/core/mat.hpp>

namespace pell {

// True when the 24-bit page (blue, green, red) holds enough saturated colour:
// among the pixels with V > 60 of the quarter-size copy, more than 10 % have V < 2 S
// or more than 25 % have 3.5 S > V (counted against every pixel of the copy).
bool IsColourPage(const cv::Mat& bgr);

}  // namespace pell
