#include "outside/detector/SideLines.h"

#include "outside/detector/LineGeometry.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace pell {

namespace {

// How far an outline may stray from a straight run, and how closely two runs must
// agree to lie on one side, in pixels of the analysed copy.
constexpr double kRunTolerance = 2.5;
constexpr double kSameLineDistance = 3.0;
constexpr double kSameLineDegrees = 4.0;
// Opposite sides of a photographed rectangle stay within this of parallel, and
// neighbouring sides within this of square.
constexpr double kMaxOppositeDegrees = 20.0;
constexpr double kMinNeighbourDegrees = 60.0;
// Lines considered, strongest first.
constexpr size_t kMostLines = 14;
// Share of every side the runs must cover.
constexpr double kMinSideCover = 0.3;

struct Run {
    cv::Point2f a, b;
    double length = 0;
};

// A side candidate: the line of its longest run and every run along it.
struct SideLine {
    cv::Point2f point, direction;  // direction is a unit vector
    double support = 0;
    std::vector<Run> runs;
};

// Whether the undirected angle between two unit directions is at most `degrees`:
// compared on the cosine, which falls as the angle grows.
bool WithinDegrees(cv::Point2f u, cv::Point2f v, double degrees)
{
    return std::abs(double(u.dot(v))) >= std::cos(degrees * std::numbers::pi / 180);
}

std::vector<SideLine> GroupRuns(const std::vector<cv::Point>& outline, double minRun)
{
    std::vector<cv::Point> poly;
    cv::approxPolyDP(outline, poly, kRunTolerance, true);
    std::vector<Run> runs;
    for (size_t i = 0; i < poly.size(); ++i) {
        const cv::Point2f a(poly[i]), b(poly[(i + 1) % poly.size()]);
        const double length = cv::norm(b - a);
        if (length >= minRun)
            runs.push_back({a, b, length});
    }
    std::sort(runs.begin(), runs.end(), [](const Run& x, const Run& y) { return x.length > y.length; });
    std::vector<SideLine> lines;
    for (const Run& run : runs) {
        const cv::Point2f direction = (run.b - run.a) * static_cast<float>(1 / run.length);
        auto same = std::find_if(lines.begin(), lines.end(), [&](const SideLine& line) {
            return WithinDegrees(line.direction, direction, kSameLineDegrees) &&
                   DistanceFromLine(line, run.a) <= kSameLineDistance && DistanceFromLine(line, run.b) <= kSameLineDistance;
        });
        if (same == lines.end()) {
            lines.push_back({run.a, direction, run.length, {run}});
        } else {
            same->support += run.length;
            same->runs.push_back(run);
        }
    }
    std::sort(lines.begin(), lines.end(), [](const SideLine& x, const SideLine& y) { return x.support > y.support; });
    if (lines.size() > kMostLines)
        lines.resize(kMostLines);
    return lines;
}

// Share of the side from `from` to `to` that the line's runs cover.
double SideCover(const SideLine& line, cv::Point2f from, cv::Point2f to)
{
    const cv::Point2f d = to - from;
    const double length = cv::norm(d);
    if (length <= 0)
        return 0;
    const cv::Point2f unit = d * static_cast<float>(1 / length);
    std::vector<std::pair<double, double>> spans;
    for (const Run& run : line.runs) {
        double s = (run.a - from).dot(unit), e = (run.b - from).dot(unit);
        if (s > e)
            std::swap(s, e);
        s = std::max(s, 0.0);
        e = std::min(e, length);
        if (e > s)
            spans.emplace_back(s, e);
    }
    std::sort(spans.begin(), spans.end());
    double covered = 0, reached = 0;
    for (const auto& [s, e] : spans) {
        const double start = std::max(s, reached);
        if (e > start)
            covered += e - start;
        reached = std::max(reached, e);
    }
    return covered / length;
}

struct Hypothesis {
    Quad quad;
    double cover = 0;
};

}  // namespace

std::vector<Quad> QuadsFromStraightRuns(const std::vector<cv::Point>& outline, double minSide, int most)
{
    const std::vector<SideLine> lines = GroupRuns(outline, std::max(6.0, minSide / 2));
    if (lines.size() < 4)
        return {};
    cv::Rect2f reach = cv::boundingRect(outline);
    reach.x -= reach.width * 0.25f;
    reach.y -= reach.height * 0.25f;
    reach.width *= 1.5f;
    reach.height *= 1.5f;

    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = i + 1; j < lines.size(); ++j)
            if (WithinDegrees(lines[i].direction, lines[j].direction, kMaxOppositeDegrees) &&
                DistanceFromLine(lines[i], lines[j].point) >= minSide)
                pairs.emplace_back(i, j);

    std::vector<Hypothesis> found;
    for (size_t p = 0; p < pairs.size(); ++p)
        for (size_t q = p + 1; q < pairs.size(); ++q) {
            const auto [a, b] = pairs[p];
            const auto [c, d] = pairs[q];
            if (a == c || a == d || b == c || b == d ||
                WithinDegrees(lines[a].direction, lines[c].direction, kMinNeighbourDegrees))
                continue;
            // Around the quadrilateral: a, c, b, d.
            const SideLine* around[4] = {&lines[a], &lines[c], &lines[b], &lines[d]};
            Quad quad;
            bool valid = true;
            for (int k = 0; k < 4 && valid; ++k) {
                const std::optional<cv::Point2f> corner = Crossing(*around[k], *around[(k + 1) % 4]);
                valid = corner && reach.contains(*corner);
                if (valid)
                    quad.corners[size_t((k + 1) % 4)] = *corner;
            }
            if (!valid || !IsConvexQuad(quad))
                continue;
            double shortest = 0, longest = 0;
            SideLengthRange(quad, shortest, longest);
            if (shortest < minSide)
                continue;
            // Side k runs from corner k to corner k + 1 along line around[k].
            double covered = 0, perimeter = 0, weakest = 1;
            for (int k = 0; k < 4; ++k) {
                const cv::Point2f from = quad.corners[size_t(k)], to = quad.corners[size_t((k + 1) % 4)];
                const double length = cv::norm(to - from);
                const double share = SideCover(*around[k], from, to);
                weakest = std::min(weakest, share);
                covered += share * length;
                perimeter += length;
            }
            if (weakest >= kMinSideCover)
                found.push_back({quad, covered / perimeter});
        }
    std::sort(found.begin(), found.end(), [](const Hypothesis& x, const Hypothesis& y) { return x.cover > y.cover; });
    std::vector<Quad> best;
    for (const Hypothesis& h : found) {
        if (static_cast<int>(best.size()) >= most)
            break;
        best.push_back(h.quad);
    }
    return best;
}

}  // namespace pell
