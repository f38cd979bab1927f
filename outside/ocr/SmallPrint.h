#pragma once
// Blocks of small print inside one crop: a frame, a table cell or a picture caption
// around lines of letters too small to stand alone as components of the page.

#include <opencv2/core.hpp>

#include <optional>

namespace pell {

struct SmallPrintBlock {
    double letterSize = 0; // median longer side of the letters, pixels
    int letters = 0;       // letter-sized shapes of about that size in the ink
};

// The small print in `ink` (8-bit, 0 = ink, cropped), when the ink holds many shapes
// of one small letter size; nothing for a single character, a word of large letters,
// or a drawing.
std::optional<SmallPrintBlock> FindSmallPrint(const cv::Mat& ink);

}  // namespace pell
