#pragma once
// The colour and edge cues the document finder works from, on a reduced copy of the
// frame: the copy itself, its lightness and opponent colour planes, the colour
// distance of every pixel from the desk, and the masks drawn from them.

#include <opencv2/core.hpp>

namespace pell {

// 1, 3 or 4 channels as 3-channel BGR (the same matrix when it already is).
cv::Mat ToBgr(const cv::Mat& m);

// The region reduced by a whole factor (at least 2): every output pixel is the mean
// of a factor × factor block.
cv::Mat ReduceByBlocks(const cv::Mat& region, int factor);

// Lightness and two opponent colour channels (red against green, blue against
// yellow), each centred on 128; the lightness also as a plane of its own.
cv::Mat OpponentColour(const cv::Mat& bgr, cv::Mat& lightness);

// The same planes of the picture smoothed by a 3 × 3 Gaussian first.
cv::Mat BlurredOpponentColour(const cv::Mat& bgr, cv::Mat& lightness);

// Colour distance of every pixel from the desk, whose colour is the median of a
// border band `band` pixels wide.
cv::Mat DeskDistance(const cv::Mat& planes, int band);

// The distance above which a pixel no longer looks like desk, from the spread of the
// distances in a border band `band` pixels wide.
int DeskThreshold(const cv::Mat& distance, int band);

// The distance with lines thinner than `width` pixels (the grid of a cutting mat, the
// streaks of a laminate) taken away: a grey opening.
cv::Mat WithoutThinLines(const cv::Mat& distance, int width);

// The distance prepared for colour masks: a grey closing that, with the opening
// `WithoutThinLines` already gave it, does for every threshold at once what opening
// and closing each mask would do. Minimum and maximum filters commute with a
// threshold, which only maps values in order, and a distance opened by a square of
// 3 or more pixels is left unchanged by a 3 × 3 opening.
cv::Mat ClosedForMasks(const cv::Mat& opened);

// Pixels of the prepared distance above `threshold`: those farther from the desk,
// opened by 3 × 3 and closed by 7 × 7.
cv::Mat ColourMask(const cv::Mat& closed, int threshold);

// Pixels where the lightness or the colour distance changes steeply (thin Sobel
// gradient edges), dilated by one pixel.
cv::Mat EdgeMask(const cv::Mat& lightness, const cv::Mat& distance);

}  // namespace pell
