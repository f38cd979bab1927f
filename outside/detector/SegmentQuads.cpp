#include "outside/detector/SegmentQuads.h"

#include "outside/detector/EdgeSegments.h"
#include "outside/detector/LineGeometry.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace pell {

namespace {

// The search runs on a copy reduced by this factor.
constexpr int kReduction = 2;
// How closely two segments must agree to lie on one side line.
constexpr double kSameLineDegrees = 3;
constexpr double kSameLineDistance = 1.5;
// Side lines kept, longest support first.
constexpr size_t kMostLines = 160;
// Opposite sides of a photographed rectangle stay within this of parallel, and
// neighbouring sides meet at between 60° and 120°.
constexpr double kMaxOppositeDegrees = 15;
constexpr double kMinNeighbourDegrees = 60;
// A crossing within this of a line's segments counts as a corner on that line.
constexpr double kCornerReach = 6;
// Share of every side that the line's segments cover.
constexpr double kMinSideCover = 0.6;
// Longer over shorter side: cards (1.59), photos and pages (1.3–1.5) and receipts
// (57–80 mm wide, seldom more than five times as long in one view); a square is a
// sticky note or a grid cell more often than paper, a longer strip a ruler.
constexpr double kMinAspect = 1.25, kMaxAspect = 5.5;
// A face more elongated than this is a receipt only when it is white paper (its
// median lightness and opponent colours): a ruler or a pen case is not.
constexpr double kMinReceiptAspect = 2.5;
constexpr int kMinReceiptLightness = 150;
constexpr int kMaxReceiptChroma = 20;
// How much farther from the desk's colour a document's face lies than its surround
// (medians of the distance with the desk's streaks taken away).
constexpr int kMinSurroundStep = 12;
// A face darker than this (its median lightness) with less of its inner part on an
// edge is a phone's or a tablet's screen, even with a glossy highlight across it; a
// dark photo shows the edges of what it pictures.
constexpr int kMaxBlankDarkLightness = 70;
constexpr double kMinDarkPrintShare = 0.03;
// Colour step (lightness plus twice each opponent colour) below which a point beyond
// a side still shows the face.
constexpr int kSameFaceStep = 12;
// Quadrilaterals overlapping a better one by more than this are the same document.
constexpr double kSameQuadOverlap = 0.5;
// Geometric hypotheses examined at most, so that a dense grid (a cutting mat) cannot
// make the search expensive.
constexpr int kMostHypotheses = 20000;

struct Span {
    float from = 0, to = 0;
};

// A side line: a point, a unit direction and the stretches along it that segments
// cover, in parameters along the direction from the point.
struct SideLine {
    cv::Point2f point, direction;
    std::vector<Span> spans;
    double support = 0;
};

double Cosine(cv::Point2f u, cv::Point2f v)
{
    return std::abs(double(u.dot(v)));
}

double CosDegrees(double degrees)
{
    return std::cos(degrees * std::numbers::pi / 180);
}

float Along(const SideLine& line, cv::Point2f p)
{
    return (p - line.point).dot(line.direction);
}

// Where the search looks: everywhere but the inner parts of the documents already
// found, whose print would give segments of its own; their sides stay.
cv::Mat SearchArea(cv::Size reducedSize, const std::vector<Quad>& covered)
{
    cv::Mat area(reducedSize, CV_8UC1, cv::Scalar(255));
    constexpr float kKeptBorder = 3;  // reduced pixels of every side kept
    for (const Quad& q : covered) {
        cv::Point2f centre(0, 0);
        for (const cv::Point2f& c : q.corners)
            centre += c * (0.25f / kReduction);
        std::vector<cv::Point> inner;
        for (const cv::Point2f& c : q.corners) {
            const cv::Point2f p = c * (1.0f / kReduction);
            const cv::Point2f toCentre = centre - p;
            const float length = std::hypot(toCentre.x, toCentre.y);
            if (length <= 2 * kKeptBorder)
                break;
            // Moving a corner this far toward the centre moves the sides inward by
            // about kKeptBorder at any corner angle the detector accepts.
            inner.emplace_back(p + toCentre * (1.5f * kKeptBorder / length));
        }
        if (inner.size() == 4)
            cv::fillConvexPoly(area, inner, cv::Scalar(0));
    }
    return area;
}

// Segments merged into side lines, best supported first.
std::vector<SideLine> SideLinesOf(std::vector<EdgeSegment> segments)
{
    std::sort(segments.begin(), segments.end(), [](const EdgeSegment& x, const EdgeSegment& y) {
        return cv::norm(x.b - x.a) > cv::norm(y.b - y.a);
    });
    const double sameDirection = CosDegrees(kSameLineDegrees);
    std::vector<SideLine> lines;
    for (const EdgeSegment& s : segments) {
        const cv::Point2f a = s.a, b = s.b;
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        if (length <= 0)
            continue;
        const cv::Point2f direction = (b - a) * (1 / length);
        auto same = std::find_if(lines.begin(), lines.end(), [&](const SideLine& line) {
            return Cosine(line.direction, direction) >= sameDirection && DistanceFromLine(line, a) <= kSameLineDistance &&
                   DistanceFromLine(line, b) <= kSameLineDistance;
        });
        if (same == lines.end()) {
            lines.push_back({a, direction, {}, 0});
            same = lines.end() - 1;
        }
        const float from = Along(*same, a), to = Along(*same, b);
        same->spans.push_back({std::min(from, to), std::max(from, to)});
    }
    // Overlapping stretches joined, so that a line's support is the length it covers.
    for (SideLine& line : lines) {
        std::sort(line.spans.begin(), line.spans.end(), [](const Span& x, const Span& y) { return x.from < y.from; });
        std::vector<Span> joined;
        for (const Span& s : line.spans) {
            if (!joined.empty() && s.from <= joined.back().to)
                joined.back().to = std::max(joined.back().to, s.to);
            else
                joined.push_back(s);
        }
        line.spans = std::move(joined);
        for (const Span& s : line.spans)
            line.support += s.to - s.from;
    }
    std::sort(lines.begin(), lines.end(), [](const SideLine& x, const SideLine& y) { return x.support > y.support; });
    if (lines.size() > kMostLines)
        lines.resize(kMostLines);
    return lines;
}

bool OnSegments(const SideLine& line, cv::Point2f p)
{
    const float t = Along(line, p);
    return std::any_of(line.spans.begin(), line.spans.end(),
                       [&](const Span& s) { return t >= s.from - kCornerReach && t <= s.to + kCornerReach; });
}

// Share of the stretch from `a` to `b` of the line that its segments cover.
double Cover(const SideLine& line, cv::Point2f a, cv::Point2f b)
{
    float from = Along(line, a), to = Along(line, b);
    if (from > to)
        std::swap(from, to);
    if (to - from <= 0)
        return 0;
    double covered = 0;
    for (const Span& s : line.spans)
        covered += std::max(0.0f, std::min(to, s.to) - std::max(from, s.from));
    return covered / (to - from);
}

// Share of points on a grid over the quadrilateral's inner part whose distance from
// the desk is above `deskDistance`.
double UnlikeDesk(const Quad& q, const cv::Mat& distance, int deskDistance)
{
    constexpr int kSteps = 8;
    int unlike = 0, total = 0;
    for (int i = 1; i < kSteps; ++i)
        for (int j = 1; j < kSteps; ++j) {
            const float u = 0.1f + 0.8f * i / kSteps, v = 0.1f + 0.8f * j / kSteps;
            const cv::Point2f top = q.corners[0] + (q.corners[1] - q.corners[0]) * u;
            const cv::Point2f bottom = q.corners[3] + (q.corners[2] - q.corners[3]) * u;
            const cv::Point p = top + (bottom - top) * v;
            if (p.x < 0 || p.y < 0 || p.x >= distance.cols || p.y >= distance.rows)
                continue;
            ++total;
            unlike += distance.at<uint8_t>(p) > deskDistance;
        }
    return total ? double(unlike) / total : 0;
}

// Median of each plane (of one or three) at the points inside the picture.
cv::Vec3i MedianColour(const cv::Mat& planes, std::vector<cv::Point2f> points)
{
    std::array<std::vector<int>, 3> values;
    for (const cv::Point2f& p : points) {
        const cv::Point q(cvRound(p.x), cvRound(p.y));
        if (q.x < 0 || q.y < 0 || q.x >= planes.cols || q.y >= planes.rows)
            continue;
        if (planes.channels() == 1) {
            values[0].push_back(planes.at<uint8_t>(q));
            continue;
        }
        const cv::Vec3b v = planes.at<cv::Vec3b>(q);
        for (size_t c = 0; c < 3; ++c)
            values[c].push_back(v[int(c)]);
    }
    cv::Vec3i median(0, 0, 0);
    for (size_t c = 0; c < 3; ++c) {
        if (values[c].empty())
            continue;
        std::nth_element(values[c].begin(), values[c].begin() + values[c].size() / 2, values[c].end());
        median[int(c)] = values[c][values[c].size() / 2];
    }
    return median;
}

// Share of the quadrilateral's inner part (a sixth of its size away from every side)
// that lies on an edge.
double PrintShare(const Quad& q, const cv::Mat& edges)
{
    cv::Point2f centre(0, 0);
    for (const cv::Point2f& c : q.corners)
        centre += c * 0.25f;
    std::vector<cv::Point> inner;
    for (const cv::Point2f& c : q.corners) {
        const cv::Point2f p = centre + (c - centre) * (2.0f / 3.0f);
        inner.emplace_back(cvRound(p.x), cvRound(p.y));
    }
    const cv::Rect box = cv::boundingRect(inner) & cv::Rect(0, 0, edges.cols, edges.rows);
    if (box.empty())
        return 0;
    cv::Mat mask(box.size(), CV_8UC1, cv::Scalar(0));
    for (cv::Point& p : inner)
        p -= box.tl();
    cv::fillConvexPoly(mask, inner, cv::Scalar(255));
    const int area = cv::countNonZero(mask);
    if (area == 0)
        return 0;
    cv::Mat printed;
    cv::bitwise_and(edges(box), mask, printed);
    return double(cv::countNonZero(printed)) / area;
}

int ColourStep(cv::Vec3i a, cv::Vec3i b)
{
    // Weighted as the distance from the desk weighs them.
    return std::abs(a[0] - b[0]) + 2 * std::abs(a[1] - b[1]) + 2 * std::abs(a[2] - b[2]);
}

// Longer over shorter side, from the means of opposite sides.
double Aspect(const Quad& q)
{
    const auto side = [&](int i) { return cv::norm(q.corners[size_t((i + 1) % 4)] - q.corners[size_t(i)]); };
    const double first = side(0) + side(2), second = side(1) + side(3);
    return std::max(first, second) / std::max(1e-6, std::min(first, second));
}

bool Plausible(const Quad& q, const SegmentQuadLimits& limits)
{
    // Cheapest checks first: each only rejects, so their order leaves the result as it is.
    if (!IsConvexQuad(q) || QuadArea(q) < limits.minArea)
        return false;
    double shortest = 0, longest = 0;
    SideLengthRange(q, shortest, longest);
    if (shortest < limits.minSide)
        return false;
    double smallest = 0, largest = 0;
    InteriorAngleRange(q, smallest, largest);
    if (smallest < kMinNeighbourDegrees || largest > 180 - kMinNeighbourDegrees)
        return false;
    const double aspect = Aspect(q);
    return aspect >= kMinAspect && aspect <= kMaxAspect;
}

struct Hypothesis {
    Quad quad;
    double cover = 0;
};

// Every side refitted as a straight line through the full-size edge pixels near its
// middle part; the rough quadrilateral where a side has too few of them or a corner
// would move too far.
Quad RefineOnEdges(const Quad& rough, const cv::Mat& edges)
{
    constexpr int kAcross = 3;
    std::array<cv::Vec4f, 4> fits;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f a = rough.corners[size_t(i)], b = rough.corners[size_t((i + 1) % 4)];
        const cv::Point2f d = b - a;
        const float length = std::hypot(d.x, d.y);
        const cv::Point2f normal(-d.y / length, d.x / length);
        std::vector<cv::Point2f> near;
        const int steps = static_cast<int>(length);
        for (int s = steps / 10; s <= steps * 9 / 10; ++s) {
            const cv::Point2f p = a + d * (float(s) / float(steps));
            for (int k = -kAcross; k <= kAcross; ++k) {
                const cv::Point q = p + normal * float(k);
                if (q.x >= 0 && q.y >= 0 && q.x < edges.cols && q.y < edges.rows && edges.at<uint8_t>(q))
                    near.emplace_back(q);
            }
        }
        if (near.size() < 8)
            return rough;
        // Least squares, then once more without the pixels far from the first fit
        // (a streak or a cable crossing the side).
        cv::Vec4f& fit = fits[size_t(i)];
        cv::fitLine(near, fit, cv::DIST_L2, 0, 0.01, 0.01);
        std::vector<cv::Point2f> kept;
        for (const cv::Point2f& p : near)
            if (std::abs(fit[0] * (p.y - fit[3]) - fit[1] * (p.x - fit[2])) <= 1.5f)
                kept.push_back(p);
        if (kept.size() >= 8 && kept.size() < near.size())
            cv::fitLine(kept, fit, cv::DIST_L2, 0, 0.01, 0.01);
    }
    double shortest = 0, longest = 0;
    SideLengthRange(rough, shortest, longest);
    Quad refined;
    for (int i = 0; i < 4; ++i) {
        const cv::Vec4f& l = fits[size_t((i + 3) % 4)];
        const cv::Vec4f& m = fits[size_t(i)];
        const SideLine before{{l[2], l[3]}, {l[0], l[1]}, {}, 0}, after{{m[2], m[3]}, {m[0], m[1]}, {}, 0};
        const std::optional<cv::Point2f> corner = Crossing(before, after);
        if (!corner || cv::norm(*corner - rough.corners[size_t(i)]) > 0.15 * shortest)
            return rough;
        refined.corners[size_t(i)] = *corner;
    }
    return refined;
}

}  // namespace

bool StandsApart(const Quad& q, const SegmentCues& cues)
{
    constexpr int kSteps = 8, kSideSamples = 12;
    const cv::Mat& planes = cues.planes;
    std::vector<cv::Point2f> inside;
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j) {
            const float u = 0.15f + 0.7f * i / kSteps, v = 0.15f + 0.7f * j / kSteps;
            const cv::Point2f top = q.corners[0] + (q.corners[1] - q.corners[0]) * u;
            const cv::Point2f bottom = q.corners[3] + (q.corners[2] - q.corners[3]) * u;
            inside.push_back(top + (bottom - top) * v);
        }
    const cv::Vec3i face = MedianColour(planes, inside);
    if (face[0] < kMaxBlankDarkLightness && PrintShare(q, cues.edges) < kMinDarkPrintShare)
        return false;
    if (Aspect(q) > kMinReceiptAspect &&
        (face[0] < kMinReceiptLightness || std::abs(face[1] - 128) + std::abs(face[2] - 128) > kMaxReceiptChroma))
        return false;
    double shortest = 0, longest = 0;
    SideLengthRange(q, shortest, longest);
    const float reach = std::max(3.0f, 0.1f * float(shortest));
    cv::Point2f centre(0, 0);
    for (const cv::Point2f& c : q.corners)
        centre += c * 0.25f;
    std::vector<cv::Point2f> around;
    for (int k = 0; k < 4; ++k) {
        const cv::Point2f a = q.corners[size_t(k)], b = q.corners[size_t((k + 1) % 4)];
        const cv::Point2f d = b - a;
        cv::Point2f normal(-d.y, d.x);
        normal *= 1 / std::hypot(normal.x, normal.y);
        if (normal.dot((a + b) * 0.5f - centre) < 0)
            normal = -normal;
        // Bands at three distances from the side, so that one lying along a printed
        // line does not hide what lies beyond; their spacing matches no regular line
        // pitch.
        const std::array<float, 3> bands{reach, 1.6f * reach, 2.3f * reach};
        // The side parts two colours: a side drawn along a line of the desk (a
        // cutting mat's grid), or through the print of a page, has the same on both
        // of its sides.
        std::vector<cv::Point2f> within, beyond;
        for (const float band : bands)
            for (int s = 1; s < kSideSamples; ++s) {
                const cv::Point2f p = a + d * (float(s) / kSideSamples);
                within.push_back(p - normal * band);
                beyond.push_back(p + normal * band);
            }
        if (ColourStep(MedianColour(planes, within), MedianColour(planes, beyond)) < kSameFaceStep)
            return false;
        for (const float band : bands) {
            int continued = 0, seen = 0;
            for (int s = 1; s < kSideSamples; ++s) {
                const cv::Point2f p = a + d * (float(s) / kSideSamples) + normal * band;
                const cv::Point r(cvRound(p.x), cvRound(p.y));
                if (r.x < 0 || r.y < 0 || r.x >= planes.cols || r.y >= planes.rows)
                    continue;
                if (band == reach)
                    around.push_back(p);
                ++seen;
                const cv::Vec3b v = planes.at<cv::Vec3b>(r);
                continued += ColourStep(face, cv::Vec3i(v[0], v[1], v[2])) < kSameFaceStep;
            }
            if (seen && 2 * continued > seen)
                return false;
        }
    }
    return MedianColour(cues.solid, inside)[0] - MedianColour(cues.solid, around)[0] >= kMinSurroundStep;
}

std::vector<Quad> QuadsFromEdgeSegments(const SegmentCues& cues, const std::vector<Quad>& covered,
                                        const SegmentQuadLimits& limits)
{
    const cv::Mat& edges = cues.edges;
    if (edges.cols < 8 * kReduction || edges.rows < 8 * kReduction)
        return {};
    const cv::Size reducedSize(edges.cols / kReduction, edges.rows / kReduction);
    cv::Mat fullLightness, lightness, distance;
    cv::extractChannel(cues.planes, fullLightness, 0);
    cv::resize(fullLightness, lightness, reducedSize, 0, 0, cv::INTER_AREA);
    cv::resize(cues.distance, distance, reducedSize, 0, 0, cv::INTER_AREA);
    const std::vector<SideLine> lines = SideLinesOf(StraightSegments(lightness, distance, SearchArea(reducedSize, covered)));
    const size_t n = lines.size();
    if (n < 4)
        return {};

    // Corners: crossings of near-square lines that lie on both lines' segments.
    const cv::Rect2f bounds(-kCornerReach, -kCornerReach, float(edges.cols) / kReduction + 2 * kCornerReach,
                            float(edges.rows) / kReduction + 2 * kCornerReach);
    const double squareEnough = CosDegrees(kMinNeighbourDegrees);
    std::vector<std::optional<cv::Point2f>> corners(n * n);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (Cosine(lines[i].direction, lines[j].direction) > squareEnough)
                continue;
            const std::optional<cv::Point2f> x = Crossing(lines[i], lines[j]);
            if (x && bounds.contains(*x) && OnSegments(lines[i], *x) && OnSegments(lines[j], *x))
                corners[i * n + j] = corners[j * n + i] = x;
        }

    const double parallelEnough = CosDegrees(kMaxOppositeDegrees);
    const SegmentQuadLimits reduced{limits.minSide / kReduction, limits.minArea / (kReduction * kReduction),
                                    limits.deskDistance, limits.minUnlikeDesk, limits.most};
    std::vector<Hypothesis> found;
    int examined = 0;
    std::vector<size_t> across;
    for (size_t a = 0; a < n && examined < kMostHypotheses; ++a)
        for (size_t b = a + 1; b < n && examined < kMostHypotheses; ++b) {
            if (Cosine(lines[a].direction, lines[b].direction) < parallelEnough ||
                DistanceFromLine(lines[a], lines[b].point) < reduced.minSide)
                continue;
            across.clear();
            for (size_t c = a + 1; c < n; ++c)
                if (corners[a * n + c] && corners[b * n + c])
                    across.push_back(c);
            for (size_t ci = 0; ci < across.size(); ++ci)
                for (size_t di = ci + 1; di < across.size(); ++di) {
                    const size_t c = across[ci], d = across[di];
                    if (Cosine(lines[c].direction, lines[d].direction) < parallelEnough)
                        continue;
                    ++examined;
                    // Around the quadrilateral: side 0 on a, 1 on c, 2 on b, 3 on d.
                    const Quad quad{{*corners[d * n + a], *corners[a * n + c], *corners[c * n + b], *corners[b * n + d]}};
                    if (!Plausible(quad, reduced))
                        continue;
                    const SideLine* around[4] = {&lines[a], &lines[c], &lines[b], &lines[d]};
                    double weakest = 1, covered = 0, perimeter = 0;
                    for (int k = 0; k < 4; ++k) {
                        const cv::Point2f from = quad.corners[size_t(k)], to = quad.corners[size_t((k + 1) % 4)];
                        const double share = Cover(*around[k], from, to), length = cv::norm(to - from);
                        weakest = std::min(weakest, share);
                        covered += share * length;
                        perimeter += length;
                    }
                    if (weakest >= kMinSideCover)
                        found.push_back({quad, covered / perimeter});
                }
        }
    std::sort(found.begin(), found.end(), [](const Hypothesis& x, const Hypothesis& y) { return x.cover > y.cover; });

    std::vector<Quad> best;
    for (const Hypothesis& h : found) {
        if (static_cast<int>(best.size()) >= limits.most)
            break;
        Quad full;
        for (size_t k = 0; k < 4; ++k)
            full.corners[k] = h.quad.corners[k] * float(kReduction);
        if (UnlikeDesk(full, cues.solid, limits.deskDistance) < limits.minUnlikeDesk)
            continue;
        if (std::any_of(best.begin(), best.end(), [&](const Quad& q) { return QuadOverlap(q, full) > kSameQuadOverlap; }))
            continue;
        best.push_back(RefineOnEdges(full, edges));
    }
    return best;
}

}  // namespace pell
