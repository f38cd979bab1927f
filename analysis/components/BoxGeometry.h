#pragma once
// Box tests of the analysis. Boxes are (x, y, width, height); boxes that touch count as
// overlapping.

#include <opencv2/core.hpp>

namespace pell {

inline bool OverlapX(const cv::Rect& a, const cv::Rect& b)
{
    return std::min(a.x + a.width, b.x + b.width) >= std::max(a.x, b.x);
}

inline bool OverlapY(const cv::Rect& a, const cv::Rect& b)
{
    return std::min(a.y + a.height, b.y + b.height) >= std::max(a.y, b.y);
}

inline bool Overlap(const cv::Rect& a, const cv::Rect& b)
{
    return OverlapX(a, b) && OverlapY(a, b);
}

// The smallest box holding both.
inline cv::Rect UnionBox(const cv::Rect& a, const cv::Rect& b)
{
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace pell
