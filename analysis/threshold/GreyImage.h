#pragma once
// Grey version of a picture as the analysis steps see it.

#include <opencv2/core.hpp>

namespace pell {

// 8-bit one-channel copy of `picture`: one channel is copied, three channels are
// blue-green-red converted with code 6, four channels are converted as
// blue-green-red-alpha. Empty for any other picture.
cv::Mat GreyImage(const cv::Mat& picture);

}  // namespace pell
