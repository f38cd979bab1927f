#pragma once
// Geometry of straight lines given by a point and a unit direction (any type with
// cv::Point2f members `point` and `direction`), shared by the side-line groupings.

#include <opencv2/core.hpp>

#include <cmath>
#include <optional>

namespace pell {

// Distance of `p` from the line.
template <typename Line>
double DistanceFromLine(const Line& line, cv::Point2f p)
{
    const cv::Point2f d = p - line.point;
    return std::abs(double(line.direction.x) * d.y - double(line.direction.y) * d.x);
}

// Where two lines cross; none when they are parallel.
template <typename Line>
std::optional<cv::Point2f> Crossing(const Line& l, const Line& m)
{
    const double det = double(l.direction.x) * m.direction.y - double(l.direction.y) * m.direction.x;
    if (std::abs(det) < 1e-6)
        return std::nullopt;
    const cv::Point2f d = m.point - l.point;
    const double t = (double(d.x) * m.direction.y - double(d.y) * m.direction.x) / det;
    return l.point + l.direction * static_cast<float>(t);
}

}  // namespace pell
