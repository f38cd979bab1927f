#pragma once
// The lines of print of an address field. The recogniser, reading the field as a
// block, now and then loses a whole line (most often a short middle or last one); the
// field's rows of ink tell how many lines there are, and laid side by side the lines
// can be read as one.

#include <opencv2/core/mat.hpp>

#include <vector>

namespace pell::cardsdk {

// The rows of each line of print in `crop` (8-bit grey, dark print on light): bands of
// inked rows at least half as tall as the tallest (stray marks of the card's pattern
// make thinner ones).
std::vector<cv::Range> PrintedLines(const cv::Mat& crop);

// The `lines` of `crop` laid one after the other as a single line, each cut to its
// ink and spaced by half the line's height, on a white margin. Empty when the lines
// hold no ink.
cv::Mat AsOneLine(const cv::Mat& crop, const std::vector<cv::Range>& lines);

}  // namespace pell::cardsdk
