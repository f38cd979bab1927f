/*
 * Thins the outline in two passes, one finding each row's extreme x and one keeping the points
 * there, then hulls what is left.
 */
#include "outside/detector/OutlineHull.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>

namespace pell {

std::vector<cv::Point> ConvexHullOf(const std::vector<cv::Point>& outline)
{
    std::vector<cv::Point> hull;
    if (outline.empty())
        return hull;
    const cv::Rect box = cv::boundingRect(outline);
    // The box's height counts both end rows, so y from 5 to 7 gives three slots.
    std::vector<int> first(static_cast<size_t>(box.height), INT_MAX), last(static_cast<size_t>(box.height), INT_MIN);
    for (const cv::Point& p : outline) {
        const size_t row = static_cast<size_t>(p.y - box.y);
        first[row] = std::min(first[row], p.x);
        last[row] = std::max(last[row], p.x);
    }
    std::vector<cv::Point> ends;
    for (const cv::Point& p : outline) {
        const size_t row = static_cast<size_t>(p.y - box.y);
        // A row with x 3, 5 and 9 keeps 3 and 9, repeats included.
        if (p.x == first[row] || p.x == last[row])
            ends.push_back(p);
    }
    cv::convexHull(ends, hull);
    return hull;
}

}  // namespace pell
