#pragma once
// Straight segments of a picture's edges: connected runs of pixels whose gradient is
// steep and points the same way. Pixels are joined only within one sector of
// directions, so a run cannot bend round a blurred corner, and a streak's edges,
// running along it, do not join a document's side that crosses them.

#include <opencv2/core.hpp>

#include <vector>

namespace pell {

struct EdgeSegment {
    cv::Point2f a, b;
};

// Segments of the lightness and of the colour distance from the desk (both 8-bit, of
// one size) where `area` is set.
std::vector<EdgeSegment> StraightSegments(const cv::Mat& lightness, const cv::Mat& distance, const cv::Mat& area);

}  // namespace pell
