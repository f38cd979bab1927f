#pragma once
// Text that a page's component search finds only together with what surrounds it: the
// print inside a frame, a table or a form field (the rules join into one component
// with everything inside), and light print on a dark bar (a header or section bar,
// whose letters are holes in the bar). Small print of this kind is the only component
// of readable size on many low-resolution pages.

#include <opencv2/core.hpp>

#include <optional>

namespace pell {

struct FramedPrint {
    cv::Mat ink;            // 8-bit, 0 = ink, cropped to the print
    double letterSize = 0;  // median size of its letters (or of words run together), pixels
    int shapes = 0;
};

// The print of `ink` (8-bit, 0 = ink, cropped) as dark ink on paper: inside a frame or
// table without its rules, or the light letters of a dark bar. Nothing when the ink
// is neither, or when nothing like print is left.
std::optional<FramedPrint> TextInsideFrame(const cv::Mat& ink);

}  // namespace pell
