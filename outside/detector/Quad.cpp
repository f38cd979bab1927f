/*
 * Measures and orders four-cornered outlines. The measures walk the corners as a ring with (i + 1)
 * % 4, so they need them in order around the outline; only OrderForScreen accepts any order,
 * because it sorts them around their centre. QuadOverlap builds on the area and convexity
 * functions and answers 0 for a shape that is not convex.
 */
#include "outside/detector/Quad.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pell {

namespace {

double Cross(cv::Point2f o, cv::Point2f a, cv::Point2f b)
{
    return double(a.x - o.x) * (b.y - o.y) - double(a.y - o.y) * (b.x - o.x);
}

double Length(cv::Point2f a, cv::Point2f b)
{
    return std::hypot(double(a.x - b.x), double(a.y - b.y));
}

}  // namespace

double QuadArea(const Quad& q)
{
    double sum = 0;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f a = q.corners[i], b = q.corners[(i + 1) % 4];
        sum += double(a.x) * b.y - double(b.x) * a.y;
    }
    return std::abs(sum) / 2;
}

bool IsConvexQuad(const Quad& q)
{
    int positive = 0, negative = 0;
    for (int i = 0; i < 4; ++i) {
        const double c = Cross(q.corners[i], q.corners[(i + 1) % 4], q.corners[(i + 2) % 4]);
        // A turn within 1e-9 of zero counts for neither direction, so three corners in line or a
        // repeated corner fail the test. Crossed sides give two turns of each sign and fail as
        // well.
        if (c > 1e-9)
            ++positive;
        else if (c < -1e-9)
            ++negative;
    }
    return positive == 4 || negative == 4;
}

// The angle comes from the dot product of the two sides and ends at 180°, so a reflex corner of
// 270° is reported as 90°. Convexity has to be tested separately.
void InteriorAngleRange(const Quad& q, double& smallest, double& largest)
{
    smallest = 180;
    largest = 0;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f prev = q.corners[(i + 3) % 4], at = q.corners[i], next = q.corners[(i + 1) % 4];
        const double ax = prev.x - at.x, ay = prev.y - at.y, bx = next.x - at.x, by = next.y - at.y;
        const double norm = std::hypot(ax, ay) * std::hypot(bx, by);
        // Two corners coincide, so there is no angle to measure; 0 marks the shape as degenerate
        // and avoids a division by zero.
        if (norm <= 0) {
            smallest = 0;
            continue;
        }
        // Rounding can push the cosine just past 1, where acos would give NaN.
        const double deg = std::acos(std::clamp((ax * bx + ay * by) / norm, -1.0, 1.0)) * 180 / std::numbers::pi;
        smallest = std::min(smallest, deg);
        largest = std::max(largest, deg);
    }
}

void SideLengthRange(const Quad& q, double& shortest, double& longest)
{
    shortest = Length(q.corners[0], q.corners[1]);
    longest = shortest;
    for (int i = 1; i < 4; ++i) {
        const double l = Length(q.corners[i], q.corners[(i + 1) % 4]);
        shortest = std::min(shortest, l);
        longest = std::max(longest, l);
    }
}

float OrderForScreen(Quad& q)
{
    // Screen coordinates: y grows downward, so clockwise on screen is the order of
    // increasing atan2 around the centre.
    std::array<cv::Point2f, 4> s;
    cv::Point2f centre(0, 0);
    for (int i = 0; i < 4; ++i) {
        s[i] = cv::Point2f(q.corners[i].x, -q.corners[i].y);
        centre += s[i] * 0.25f;
    }
    std::sort(s.begin(), s.end(), [&](cv::Point2f a, cv::Point2f b) {
        return std::atan2(a.y - centre.y, a.x - centre.x) < std::atan2(b.y - centre.y, b.x - centre.x);
    });
    int top = 0;
    // Larger than any possible angle, which is at most pi, so the first side is always taken as a
    // start.
    double best = 10;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f d = s[(i + 1) % 4] - s[i];
        // In clockwise order the upper side runs left to right, with a direction near 0, while the
        // lower one runs right to left, near 180°, and so loses.
        const double a = std::abs(std::atan2(double(d.y), double(d.x)));
        if (a < best) {
            best = a;
            top = i;
        }
    }
    const cv::Point2f d = s[(top + 1) % 4] - s[top];
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f p = s[(top + i) % 4];
        q.corners[i] = cv::Point2f(p.x, -p.y);
    }
    // The sign flips because y grows downward here: a top side from (0, 0) to (100, -10) rises to
    // the right, atan2 gives -5.7° and the result is +5.7°.
    return static_cast<float>(-std::atan2(double(d.y), double(d.x)) * 180 / std::numbers::pi);
}

double QuadOverlap(const Quad& a, const Quad& b)
{
    std::vector<cv::Point2f> pa(a.corners.begin(), a.corners.end()), pb(b.corners.begin(), b.corners.end());
    if (!IsConvexQuad(a) || !IsConvexQuad(b))
        return 0;
    // intersectConvexConvex wants a consistent winding.
    if (cv::contourArea(pa, true) < 0)
        std::reverse(pa.begin(), pa.end());
    if (cv::contourArea(pb, true) < 0)
        std::reverse(pb.begin(), pb.end());
    std::vector<cv::Point2f> inter;
    const double common = cv::intersectConvexConvex(pa, pb, inter, true);
    // The shared part is in both areas, so it is taken off once: two 10 by 10 squares shifted by 5
    // share 50 of 150, which gives 1/3.
    const double all = QuadArea(a) + QuadArea(b) - common;
    return all > 0 ? common / all : 0;
}

}  // namespace pell
