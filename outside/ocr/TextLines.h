#pragma once
// Which way up lines of small Latin print stand, from the lines themselves: inside a
// line most letters fill a middle band, and far more of them rise above it (b, d, f,
// h, k, l, t, capitals, accents) than fall below it (g, j, p, q, y). Letters too small
// to read one by one still show this as a whole.

#include <opencv2/core.hpp>

#include <optional>

namespace pell {

struct LineEvidence {
    int lines = 0;        // lines of print found
    double upright = 0;   // (ink above the band − ink below) / both, over all lines: > 0 upright
};

// The lines of print in `ink` (8-bit, 0 = ink, cropped) of letters about `letterSize`
// pixels high when they run across it (from left to right, within a slight skew);
// nothing when the ink holds no such lines (lines that run down it, a drawing, a
// single row of shapes, lines of a few letters).
std::optional<LineEvidence> FindLevelLines(const cv::Mat& ink, double letterSize);

}  // namespace pell
