#include "outside/detector/SegmentQuads.h"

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
// Gradient (|dx| + |dy| of a 3 × 3 Sobel on the reduced copy) from which lightness and
// distance from the desk take part, and the steps a full turn of its direction is
// measured in.
constexpr int kLightnessStep = 80;
constexpr int kDistanceStep = 100;
constexpr int kDirections = 64;
// Pixels of one segment have their direction in the same of this many sectors.
constexpr int kSectors = 16;
constexpr int kPerSector = kDirections / kSectors;
// A segment: at least this many pixels, this long and at most this wide, in reduced
// pixels.
constexpr int kMinSegmentPixels = 10;
constexpr double kMinSegment = 7;
constexpr double kMaxSegmentWidth = 4.5;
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
constexpr double kCornerReach = 3;
// Share of every side that the line's segments cover.
constexpr double kMinSideCover = 0.6;
// Longer over shorter side: cards (1.59), photos and pages (1.3–1.5) and receipts
// (narrow and long); a square is a sticky note or a grid cell more often than paper.
constexpr double kMinAspect = 1.25, kMaxAspect = 7;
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

double DistanceFromLine(const SideLine& line, cv::Point2f p)
{
    const cv::Point2f d = p - line.point;
    return std::abs(double(line.direction.x) * d.y - double(line.direction.y) * d.x);
}

float Along(const SideLine& line, cv::Point2f p)
{
    return (p - line.point).dot(line.direction);
}

std::optional<cv::Point2f> Crossing(const SideLine& l, const SideLine& m)
{
    const double det = double(l.direction.x) * m.direction.y - double(l.direction.y) * m.direction.x;
    if (std::abs(det) < 1e-6)
        return std::nullopt;
    const cv::Point2f d = m.point - l.point;
    const double t = (double(d.x) * m.direction.y - double(d.y) * m.direction.x) / det;
    return l.point + l.direction * static_cast<float>(t);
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

struct Segment {
    cv::Point2f a, b;
};

int Root(std::vector<int>& parent, int i)
{
    while (parent[size_t(i)] != i) {
        parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        i = parent[size_t(i)];
    }
    return i;
}

// Sums of the pixel positions of one connected run.
struct Moments {
    double n = 0, x = 0, y = 0, xx = 0, yy = 0, xy = 0;
};

constexpr uint8_t kNoDirection = 255;

// The direction of the vector (x, y) in kDirections steps of a full turn, from an
// arctangent approximation good to a quarter of a degree.
uint8_t DirectionStep(int x, int y)
{
    const int ax = std::abs(x), ay = std::abs(y);
    const int big = std::max(ax, ay);
    if (big == 0)
        return 0;
    const float t = float(std::min(ax, ay)) / float(big);
    float turn = t * (0.125f + 0.0435f * (1 - t));  // atan(t) / 2π, within the first octant
    if (ay > ax)
        turn = 0.25f - turn;
    if (x < 0)
        turn = 0.5f - turn;
    if (y < 0)
        turn = 1 - turn;
    return static_cast<uint8_t>(int(turn * kDirections) % kDirections);
}

// The gradient direction of every pixel of the search area where lightness or
// distance from the desk changes steeply, in kDirections steps of a full turn;
// kNoDirection elsewhere. `steep` lists those pixels in raster order. The pixels of
// the frame's border have none.
void Directions(const cv::Mat& lightness, const cv::Mat& distance, const cv::Mat& area, std::vector<uint8_t>& direction,
                std::vector<int>& steep)
{
    const int w = lightness.cols, h = lightness.rows;
    cv::Mat lx, ly, dx, dy;
    cv::spatialGradient(lightness, lx, ly, 3);
    cv::spatialGradient(distance, dx, dy, 3);
    direction.assign(size_t(w) * size_t(h), kNoDirection);
    steep.clear();
    for (int y = 1; y + 1 < h; ++y) {
        const int16_t* gx = lx.ptr<int16_t>(y);
        const int16_t* gy = ly.ptr<int16_t>(y);
        const int16_t* hx = dx.ptr<int16_t>(y);
        const int16_t* hy = dy.ptr<int16_t>(y);
        const uint8_t* inside = area.ptr<uint8_t>(y);
        uint8_t* out = direction.data() + size_t(y) * size_t(w);
        for (int x = 1; x + 1 < w; ++x) {
            const int light = std::abs(int(gx[x])) + std::abs(int(gy[x])) - kLightnessStep;
            const int far = std::abs(int(hx[x])) + std::abs(int(hy[x])) - kDistanceStep;
            if ((light < 0 && far < 0) || !inside[x])
                continue;
            out[x] = light >= far ? DirectionStep(gx[x], gy[x]) : DirectionStep(hx[x], hy[x]);
            steep.push_back(y * w + x);
        }
    }
}

// Buffers of the size of the reduced copy, shared by the two sets of sectors.
struct RunBuffers {
    std::vector<uint8_t> sector;
    std::vector<int> parent;  // union-find forest over pixel indices
    std::vector<int> run;     // index of a root's run
};

// Runs of 8-connected pixels whose direction falls into the same sector (the
// sectors turned by `offset` directions), as long and thin as a side, added to
// `segments`. Within one sector a run cannot bend round a blurred corner.
void AddSegments(const std::vector<uint8_t>& direction, const std::vector<int>& steep, int w, int offset,
                 RunBuffers& buffers, std::vector<Segment>& segments)
{
    std::vector<uint8_t>& sector = buffers.sector;
    std::vector<int>& parent = buffers.parent;
    std::vector<int>& run = buffers.run;
    sector.assign(direction.size(), kNoDirection);
    parent.resize(direction.size());
    run.resize(direction.size());
    for (const int i : steep)
        sector[size_t(i)] = static_cast<uint8_t>(((direction[size_t(i)] + offset) / kPerSector) % kSectors);
    for (const int i : steep) {
        const uint8_t own = sector[size_t(i)];
        parent[size_t(i)] = i;
        run[size_t(i)] = -1;
        for (const int j : {i - 1, i - w - 1, i - w, i - w + 1}) {
            if (sector[size_t(j)] != own)
                continue;
            const int a = Root(parent, i), b = Root(parent, j);
            if (a != b)
                parent[size_t(std::max(a, b))] = std::min(a, b);
        }
    }
    std::vector<Moments> runs;
    for (const int i : steep) {
        const int r = Root(parent, i);
        if (run[size_t(r)] < 0) {
            run[size_t(r)] = static_cast<int>(runs.size());
            runs.emplace_back();
        }
        const double x = i % w, y = i / w;
        Moments& m = runs[size_t(run[size_t(r)])];
        m.n += 1;
        m.x += x;
        m.y += y;
        m.xx += x * x;
        m.yy += y * y;
        m.xy += x * y;
    }
    for (const Moments& m : runs) {
        if (m.n < kMinSegmentPixels)
            continue;
        const double cx = m.x / m.n, cy = m.y / m.n;
        const double vxx = m.xx / m.n - cx * cx, vyy = m.yy / m.n - cy * cy, vxy = m.xy / m.n - cx * cy;
        // Eigenvalues of the 2 × 2 covariance; a uniform stretch of length L has
        // variance L² / 12 along it.
        const double mean = (vxx + vyy) / 2, spread = std::sqrt(((vxx - vyy) / 2) * ((vxx - vyy) / 2) + vxy * vxy);
        const double along = mean + spread, across = std::max(0.0, mean - spread);
        const double length = std::sqrt(12 * along), width = std::sqrt(12 * across);
        if (length < kMinSegment || width > kMaxSegmentWidth)
            continue;
        const double angle = 0.5 * std::atan2(2 * vxy, vxx - vyy);
        const cv::Point2f half(static_cast<float>(std::cos(angle) * length / 2),
                               static_cast<float>(std::sin(angle) * length / 2));
        const cv::Point2f centre(static_cast<float>(cx), static_cast<float>(cy));
        segments.push_back({centre - half, centre + half});
    }
}

// Straight segments of the reduced lightness and distance: connected runs of pixels
// with a steep gradient pointing the same way. Two sets of sectors, the second turned
// by half a sector, so that a side whose direction lies on a sector's boundary is
// whole in the other.
std::vector<Segment> SegmentsOf(const cv::Mat& lightness, const cv::Mat& distance, const cv::Mat& area)
{
    std::vector<uint8_t> direction;
    std::vector<int> steep;
    Directions(lightness, distance, area, direction, steep);
    RunBuffers buffers;
    std::vector<Segment> segments;
    AddSegments(direction, steep, lightness.cols, 0, buffers, segments);
    AddSegments(direction, steep, lightness.cols, kPerSector / 2, buffers, segments);
    return segments;
}

// Segments merged into side lines, best supported first.
std::vector<SideLine> SideLinesOf(std::vector<Segment> segments)
{
    std::sort(segments.begin(), segments.end(), [](const Segment& x, const Segment& y) {
        return cv::norm(x.b - x.a) > cv::norm(y.b - y.a);
    });
    const double sameDirection = CosDegrees(kSameLineDegrees);
    std::vector<SideLine> lines;
    for (const Segment& s : segments) {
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

bool Plausible(const Quad& q, const SegmentQuadLimits& limits)
{
    if (!IsConvexQuad(q))
        return false;
    double smallest = 0, largest = 0;
    InteriorAngleRange(q, smallest, largest);
    if (smallest < kMinNeighbourDegrees || largest > 180 - kMinNeighbourDegrees)
        return false;
    double shortest = 0, longest = 0;
    SideLengthRange(q, shortest, longest);
    if (shortest < limits.minSide || QuadArea(q) < limits.minArea)
        return false;
    const auto side = [&](int i) { return cv::norm(q.corners[size_t((i + 1) % 4)] - q.corners[size_t(i)]); };
    const double first = side(0) + side(2), second = side(1) + side(3);
    const double aspect = std::max(first, second) / std::min(first, second);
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

std::vector<Quad> QuadsFromEdgeSegments(const SegmentCues& cues, const std::vector<Quad>& covered,
                                        const SegmentQuadLimits& limits)
{
    const cv::Mat& edges = cues.edges;
    if (edges.cols < 8 * kReduction || edges.rows < 8 * kReduction)
        return {};
    const cv::Size reducedSize(edges.cols / kReduction, edges.rows / kReduction);
    cv::Mat planes, lightness, distance;
    cv::resize(cues.planes, planes, reducedSize, 0, 0, cv::INTER_AREA);
    cv::extractChannel(planes, lightness, 0);
    cv::resize(cues.distance, distance, reducedSize, 0, 0, cv::INTER_AREA);
    const std::vector<SideLine> lines = SideLinesOf(SegmentsOf(lightness, distance, SearchArea(reducedSize, covered)));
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
