#pragma once
// The convex hull of a long outline, without sorting all of its points.

#include <opencv2/core.hpp>

#include <vector>

namespace pell {

// What cv::convexHull gives for `outline`: the same corners, in the same order, from
// the same first corner. Only the first and last point of each row can be a corner,
// so the hull is taken of those alone, kept in the outline's order (which decides
// the first corner and, among repeated points, which one is taken).
std::vector<cv::Point> ConvexHullOf(const std::vector<cv::Point>& outline);

}  // namespace pell
