#pragma once
// Rotation of a small image about its centre, on a black background.

#include <opencv2/core.hpp>

namespace pell {

// Output size for a turn by `angleDegrees` (folded into 0 … 90): cos·w + sin·h + 1 by
// sin·w + cos·h + 1, so every quarter turn adds one row and one column.
cv::Size RotatedSize(cv::Size size, double angleDegrees);

// Turns `image` by `angleDegrees` (clockwise as displayed when `clockwise`, rows
// counted from the top), sampling bilinearly; uncovered margins are black. Same depth
// and channel count.
cv::Mat RotateImage(const cv::Mat& image, double angleDegrees, bool clockwise);

}  // namespace pell
