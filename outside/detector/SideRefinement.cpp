#include "outside/detector/SideRefinement.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace pell {

namespace {

// A line a·x + b·y = c with (a, b) a unit normal.
struct Line {
    double a = 0, b = 0, c = 0;
};

std::optional<cv::Point2f> Intersect(const Line& l, const Line& m)
{
    const double det = l.a * m.b - l.b * m.a;
    if (std::abs(det) < 1e-6)
        return std::nullopt;
    return cv::Point2f(static_cast<float>((l.c * m.b - l.b * m.c) / det),
                       static_cast<float>((l.a * m.c - l.c * m.a) / det));
}

// A straight line through points, fitted by least squares, then once more without
// the points that lie far from the first fit (a torn corner, a finger, a shadow).
cv::Vec4f FitLineTrimmed(std::vector<cv::Point2f> points)
{
    cv::Vec4f fit;
    cv::fitLine(points, fit, cv::DIST_L2, 0, 0.01, 0.01);
    std::vector<float> residuals;
    residuals.reserve(points.size());
    for (const cv::Point2f& p : points)
        residuals.push_back(std::abs(fit[0] * (p.y - fit[3]) - fit[1] * (p.x - fit[2])));
    std::vector<float> sorted = residuals;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const float limit = std::max(1.0f, 2.5f * sorted[sorted.size() / 2]);
    std::vector<cv::Point2f> kept;
    for (size_t i = 0; i < points.size(); ++i)
        if (residuals[i] <= limit)
            kept.push_back(points[i]);
    if (kept.size() >= 2 && kept.size() < points.size())
        cv::fitLine(kept, fit, cv::DIST_L2, 0, 0.01, 0.01);
    return fit;
}

// `p` lies inside the image, away from its last row and column, so truncation is floor.
float Bilinear(const cv::Mat& image, cv::Point2f p)
{
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    const float fx = p.x - x, fy = p.y - y;
    const uint8_t* r0 = image.ptr<uint8_t>(y);
    const uint8_t* r1 = image.ptr<uint8_t>(y + 1);
    return (r0[x] * (1 - fx) + r0[x + 1] * fx) * (1 - fy) + (r1[x] * (1 - fx) + r1[x + 1] * fx) * fy;
}

Line LineThrough(cv::Point2f a, cv::Point2f b)
{
    const cv::Point2f d = b - a;
    const double len = std::hypot(d.x, d.y);
    Line line{-d.y / len, d.x / len, 0};
    line.c = line.a * a.x + line.b * a.y;
    return line;
}

}  // namespace

// Refits every side as a straight line through the outline points near it (their
// middle part, away from rounded or torn corners) and moves each line half a pixel
// outward, since the outline runs through the outermost document pixels' centres.
Quad RefineSidesOnOutline(const Quad& rough, const std::vector<cv::Point>& outline)
{
    cv::Point2f centre(0, 0);
    for (const cv::Point2f& c : rough.corners)
        centre += c * 0.25f;
    std::array<Line, 4> lines;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f a = rough.corners[i], b = rough.corners[(i + 1) % 4];
        const cv::Point2f d = b - a;
        const double len2 = double(d.x) * d.x + double(d.y) * d.y;
        const double len = std::sqrt(len2);
        const double reach = std::max(2.0, 0.03 * len);
        const double sideLength = std::hypot(d.x, d.y);
        std::vector<cv::Point2f> near;
        for (const cv::Point& p : outline) {
            const cv::Point2f pf(p);
            const double t = ((pf.x - a.x) * d.x + (pf.y - a.y) * d.y) / len2;
            if (t > 0.1 && t < 0.9 &&
                std::abs(double(d.x) * (pf.y - a.y) - double(d.y) * (pf.x - a.x)) / sideLength <= reach)
                near.push_back(pf);
        }
        Line line;
        if (near.size() >= 8) {
            const cv::Vec4f fit = FitLineTrimmed(std::move(near));
            line.a = -fit[1];
            line.b = fit[0];
            line.c = line.a * fit[2] + line.b * fit[3];
        } else {
            line.a = -d.y / len;
            line.b = d.x / len;
            line.c = line.a * a.x + line.b * a.y;
        }
        // Normal pointing away from the centre, then half a pixel outward.
        if (line.a * centre.x + line.b * centre.y > line.c) {
            line.a = -line.a;
            line.b = -line.b;
            line.c = -line.c;
        }
        line.c += 0.5;
        lines[i] = line;
    }
    Quad refined = rough;
    for (int i = 0; i < 4; ++i) {
        const std::optional<cv::Point2f> p = Intersect(lines[(i + 3) % 4], lines[i]);
        if (!p)
            return rough;
        const cv::Point2f move = *p - rough.corners[i];
        double shortest = 0, longest = 0;
        SideLengthRange(rough, shortest, longest);
        if (std::hypot(move.x, move.y) > 0.15 * shortest)
            return rough;
        refined.corners[i] = *p;
    }
    return refined;
}

// Moves every side onto the middle of the colour step between document and desk:
// across the side, the distance-from-desk profile is sampled at half-pixel steps and
// the point where it crosses halfway between its inner and outer level is taken, to
// a fraction of a pixel; a line is then fitted through those points. Sides without
// a clear step keep their position.
Quad RefineSidesOnStep(const Quad& q, const cv::Mat& distance)
{
    constexpr int kReach = 10;  // half-pixel steps to each side
    cv::Point2f centre(0, 0);
    for (const cv::Point2f& c : q.corners)
        centre += c * 0.25f;
    const cv::Rect inside(1, 1, distance.cols - 3, distance.rows - 3);
    std::array<Line, 4> lines;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f a = q.corners[i], b = q.corners[(i + 1) % 4];
        const cv::Point2f d = b - a;
        const float len = std::hypot(d.x, d.y);
        cv::Point2f normal(-d.y / len, d.x / len);
        if (normal.dot((a + b) * 0.5f - centre) < 0)
            normal = -normal;
        std::vector<cv::Point2f> onStep;
        for (int s = 0; s < 24; ++s) {
            const cv::Point2f p = a + d * (0.12f + 0.76f * s / 23.0f);
            if (!inside.contains(p - normal * (kReach * 0.5f)) || !inside.contains(p + normal * (kReach * 0.5f)))
                continue;
            std::array<float, 2 * kReach + 1> profile;
            for (int j = -kReach; j <= kReach; ++j)
                profile[j + kReach] = Bilinear(distance, p + normal * (j * 0.5f));
            const float in = (profile[0] + profile[1] + profile[2]) / 3;
            const float out = (profile[2 * kReach] + profile[2 * kReach - 1] + profile[2 * kReach - 2]) / 3;
            if (std::abs(in - out) < 12)
                continue;
            const float mid = (in + out) / 2;
            for (int j = 1; j <= 2 * kReach; ++j) {
                const float u = profile[j - 1] - mid, v = profile[j] - mid;
                if ((u > 0) != (v > 0)) {
                    const float t = (j - 1 + u / (u - v)) - kReach;
                    onStep.push_back(p + normal * (t * 0.5f));
                    break;
                }
            }
        }
        if (onStep.size() >= 6) {
            const cv::Vec4f fit = FitLineTrimmed(std::move(onStep));
            lines[i] = LineThrough(cv::Point2f(fit[2], fit[3]), cv::Point2f(fit[2] + fit[0], fit[3] + fit[1]));
        } else {
            lines[i] = LineThrough(a, b);
        }
    }
    Quad refined = q;
    double shortest = 0, longest = 0;
    SideLengthRange(q, shortest, longest);
    for (int i = 0; i < 4; ++i) {
        const std::optional<cv::Point2f> p = Intersect(lines[(i + 3) % 4], lines[i]);
        if (!p || cv::norm(*p - q.corners[i]) > 0.1 * shortest)
            return q;
        refined.corners[i] = *p;
    }
    return refined;
}

}  // namespace pell
