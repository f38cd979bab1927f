#include "outside/detector/DocumentFinder.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace pell {

namespace {

constexpr int kWorkWidth = 640;
// Smallest document, as a share of the analysed region.
constexpr double kMinAreaShare = 0.008;
// Shortest side in reduced pixels and shortest-to-longest side ratio.
constexpr double kMinSide = 10;
constexpr double kMinSideRatio = 0.1;
// Interior angles a photographed rectangle keeps under mild perspective.
constexpr double kMinCornerAngle = 60, kMaxCornerAngle = 120;
// Outline area over quadrilateral area.
constexpr double kMinFill = 0.88, kMaxFill = 1.12;
// Candidates whose sides are not backed by edges (a blob of desk texture) score low.
constexpr double kMinScore = 0.45;
// Mean colour step across the sides: a document differs from the desk beside it,
// a patch of desk texture does not.
constexpr double kMinSideContrast = 14;

cv::Mat ToBgr(const cv::Mat& m)
{
    if (m.channels() == 3)
        return m;
    cv::Mat bgr;
    cv::cvtColor(m, bgr, m.channels() == 1 ? cv::COLOR_GRAY2BGR : cv::COLOR_BGRA2BGR);
    return bgr;
}

// The region reduced by a whole factor (at least 2) so that it is about kWorkWidth wide: every
// output pixel is the mean of a factor × factor block. The rows of a block are summed
// into a running row buffer first, a plain streaming loop the compiler vectorises.
cv::Mat Reduce(const cv::Mat& region, int factor)
{
    const cv::Mat bgr = ToBgr(region);
    const int w = bgr.cols / factor, h = bgr.rows / factor;
    const int rowValues = w * factor * 3;
    // 16 bits hold the sum of up to 257 rows of 8-bit values.
    const int rowsPerSum = std::min(factor, 257);
    std::vector<uint16_t> sums(static_cast<size_t>(rowValues));
    cv::Mat small(h, w, CV_8UC3);
    const uint32_t block = static_cast<uint32_t>(factor) * static_cast<uint32_t>(rowsPerSum);
    for (int y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), uint16_t(0));
        uint16_t* sum = sums.data();
        for (int k = 0; k < rowsPerSum; ++k) {
            const uint8_t* in = bgr.ptr<uint8_t>(y * factor + k);
            for (int i = 0; i < rowValues; ++i)
                sum[i] = static_cast<uint16_t>(sum[i] + in[i]);
        }
        uint8_t* out = small.ptr<uint8_t>(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                uint32_t total = 0;
                for (int k = 0; k < factor; ++k)
                    total += sum[(x * factor + k) * 3 + c];
                out[x * 3 + c] = static_cast<uint8_t>((total + block / 2) / block);
            }
    }
    return small;
}

// Lightness and two opponent colour channels (red against green, blue against
// yellow), each centred on 128: cheap to compute and enough to tell paper, cards and
// photos from a desk.
cv::Mat OpponentColour(const cv::Mat& bgr)
{
    cv::Mat planes(bgr.size(), CV_8UC3);
    for (int y = 0; y < bgr.rows; ++y) {
        const uint8_t* in = bgr.ptr<uint8_t>(y);
        uint8_t* out = planes.ptr<uint8_t>(y);
        for (int x = 0; x < bgr.cols; ++x) {
            const int b = in[3 * x], g = in[3 * x + 1], r = in[3 * x + 2];
            out[3 * x] = static_cast<uint8_t>((b + 2 * g + r + 2) >> 2);
            out[3 * x + 1] = static_cast<uint8_t>(128 + ((r - g) >> 1));
            out[3 * x + 2] = static_cast<uint8_t>(128 + ((r + g - 2 * b) >> 2));
        }
    }
    return planes;
}

// Median of an 8-bit value histogram.
int Median(const std::array<int, 256>& hist, int total)
{
    int seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += hist[v];
        if (2 * seen >= total)
            return v;
    }
    return 255;
}

int Percentile(const std::array<int, 256>& hist, int total, double share)
{
    int seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += hist[v];
        if (seen >= share * total)
            return v;
    }
    return 255;
}

template <typename F>
void ForEachBorderPixel(int width, int height, int band, F&& f)
{
    for (int y = 0; y < height; ++y) {
        if (y < band || y >= height - band) {
            for (int x = 0; x < width; ++x)
                f(x, y);
        } else {
            for (int x = 0; x < band; ++x) {
                f(x, y);
                f(width - 1 - x, y);
            }
        }
    }
}

// Colour distance from the desk. Lightness counts fully when the pixel is brighter
// than the desk (paper) and half when darker, so soft shadows cast by the documents
// do not join the documents.
cv::Mat DeskDistance(const cv::Mat& planes, int band, int& threshold)
{
    std::array<std::array<int, 256>, 3> hist{};
    int total = 0;
    ForEachBorderPixel(planes.cols, planes.rows, band, [&](int x, int y) {
        const cv::Vec3b p = planes.at<cv::Vec3b>(y, x);
        for (int c = 0; c < 3; ++c)
            ++hist[c][p[c]];
        ++total;
    });
    const int deskL = Median(hist[0], total), deskA = Median(hist[1], total), deskB = Median(hist[2], total);

    // Per-channel cost tables turn the distance into three look-ups per pixel.
    std::array<std::array<int, 256>, 3> cost{};
    for (int v = 0; v < 256; ++v) {
        const int dl = v - deskL;
        cost[0][v] = dl > 0 ? dl : -dl / 2;
        cost[1][v] = 2 * std::abs(v - deskA);
        cost[2][v] = 2 * std::abs(v - deskB);
    }
    cv::Mat distance(planes.size(), CV_8UC1);
    for (int y = 0; y < planes.rows; ++y) {
        const uint8_t* in = planes.ptr<uint8_t>(y);
        uint8_t* out = distance.ptr<uint8_t>(y);
        for (int x = 0; x < planes.cols; ++x) {
            const int d = cost[0][in[3 * x]] + cost[1][in[3 * x + 1]] + cost[2][in[3 * x + 2]];
            out[x] = static_cast<uint8_t>(std::min(d, 255));
        }
    }

    // The desk's own spread (texture, noise, light fall-off) sets the threshold.
    std::array<int, 256> spread{};
    ForEachBorderPixel(planes.cols, planes.rows, band, [&](int x, int y) { ++spread[distance.at<uint8_t>(y, x)]; });
    const int p75 = Percentile(spread, total, 0.75);
    threshold = std::clamp(14 + 2 * p75, 24, 90);
    return distance;
}

cv::Mat ColourMask(const cv::Mat& distance, int threshold)
{
    cv::Mat mask;
    cv::threshold(distance, mask, threshold, 255, cv::THRESH_BINARY);
    cv::morphologyEx(mask, mask, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    cv::morphologyEx(mask, mask, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, {7, 7}));
    return mask;
}

// Edges of the lightness and of the colour distance from the desk, which also shows
// a coloured card on a desk of the same lightness.
cv::Mat EdgeMask(const cv::Mat& planes, const cv::Mat& distance)
{
    cv::Mat lightness, edges, distanceEdges;
    cv::extractChannel(planes, lightness, 0);
    cv::Canny(lightness, edges, 40, 100);
    cv::Canny(distance, distanceEdges, 30, 80);
    edges |= distanceEdges;
    cv::dilate(edges, edges, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    return edges;
}

double DistanceToLine(cv::Point2f p, cv::Point2f a, cv::Point2f b)
{
    const cv::Point2f d = b - a;
    const double len = std::hypot(d.x, d.y);
    if (len <= 0)
        return std::hypot(p.x - a.x, p.y - a.y);
    return std::abs(double(d.x) * (p.y - a.y) - double(d.y) * (p.x - a.x)) / len;
}

// Four of the polygon's vertices enclosing the largest area.
std::optional<Quad> LargestQuadOf(const std::vector<cv::Point>& poly)
{
    const int n = static_cast<int>(poly.size());
    if (n < 4)
        return std::nullopt;
    Quad best;
    double bestArea = -1;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            for (int c = b + 1; c < n; ++c)
                for (int d = c + 1; d < n; ++d) {
                    const Quad q{{cv::Point2f(poly[a]), cv::Point2f(poly[b]), cv::Point2f(poly[c]), cv::Point2f(poly[d])}};
                    const double area = QuadArea(q);
                    if (area > bestArea) {
                        bestArea = area;
                        best = q;
                    }
                }
    return best;
}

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

// Refits every side as a straight line through the outline points near it (their
// middle part, away from rounded or torn corners) and moves each line half a pixel
// outward, since the outline runs through the outermost document pixels' centres.
Quad RefineSides(const Quad& rough, const std::vector<cv::Point>& outline)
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
        std::vector<cv::Point2f> near;
        for (const cv::Point& p : outline) {
            const cv::Point2f pf(p);
            const double t = ((pf.x - a.x) * d.x + (pf.y - a.y) * d.y) / len2;
            if (t > 0.1 && t < 0.9 && DistanceToLine(pf, a, b) <= reach)
                near.push_back(pf);
        }
        Line line;
        if (near.size() >= 8) {
            cv::Vec4f fit;
            cv::fitLine(near, fit, cv::DIST_HUBER, 0, 0.01, 0.01);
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

float Bilinear(const cv::Mat& image, cv::Point2f p)
{
    const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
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

// Moves every side onto the middle of the colour step between document and desk:
// across the side, the distance-from-desk profile is sampled at half-pixel steps and
// the point where it crosses halfway between its inner and outer level is taken, to
// a fraction of a pixel; a line is then fitted through those points. Sides without
// a clear step keep their position.
Quad RefineOnProfile(const Quad& q, const cv::Mat& distance)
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
            cv::Vec4f fit;
            cv::fitLine(onStep, fit, cv::DIST_HUBER, 0, 0.01, 0.01);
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

// Share of points sampled along the quadrilateral's sides that lie on an edge.
double EdgeSupport(const Quad& q, const cv::Mat& edges)
{
    int on = 0, all = 0;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f a = q.corners[i], b = q.corners[(i + 1) % 4];
        for (int s = 1; s < 40; ++s) {
            const cv::Point2f p = a + (b - a) * (s / 40.0f);
            const int x = cvRound(p.x), y = cvRound(p.y);
            if (x < 0 || y < 0 || x >= edges.cols || y >= edges.rows)
                continue;
            ++all;
            on += edges.at<uint8_t>(y, x) != 0;
        }
    }
    return all ? double(on) / all : 0;
}

// Mean difference between the colour just inside and just outside the sides.
double SideContrast(const Quad& q, const cv::Mat& planes)
{
    cv::Point2f centre(0, 0);
    for (const cv::Point2f& c : q.corners)
        centre += c * 0.25f;
    double sum = 0;
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f a = q.corners[i], b = q.corners[(i + 1) % 4];
        const cv::Point2f d = b - a;
        const float len = std::hypot(d.x, d.y);
        if (len <= 0)
            continue;
        cv::Point2f normal(-d.y / len, d.x / len);
        if (normal.dot((a + b) * 0.5f - centre) < 0)
            normal = -normal;
        for (int s = 2; s < 30; ++s) {
            const cv::Point2f p = a + d * (s / 31.0f);
            const cv::Point in = p - normal * 3.0f, out = p + normal * 3.0f;
            if (in.x < 0 || in.y < 0 || out.x < 0 || out.y < 0 || in.x >= planes.cols || out.x >= planes.cols ||
                in.y >= planes.rows || out.y >= planes.rows)
                continue;
            const cv::Vec3b u = planes.at<cv::Vec3b>(in), v = planes.at<cv::Vec3b>(out);
            sum += std::abs(u[0] - v[0]) + std::abs(u[1] - v[1]) + std::abs(u[2] - v[2]);
            ++count;
        }
    }
    return count ? sum / count : 0;
}

struct Candidate {
    Quad quad;
    double area = 0;
    double score = 0;
};

std::optional<Candidate> FitCandidate(const std::vector<cv::Point>& outline, const cv::Mat& planes, const cv::Mat& distance,
                                     const cv::Mat& edges, double minArea)
{
    const double outlineArea = cv::contourArea(outline);
    if (outlineArea < minArea)
        return std::nullopt;
    std::vector<cv::Point> hull;
    cv::convexHull(outline, hull);
    const double perimeter = cv::arcLength(hull, true);
    std::vector<cv::Point> poly;
    for (double eps = 0.01; eps <= 0.06; eps += 0.005) {
        cv::approxPolyDP(hull, poly, eps * perimeter, true);
        if (poly.size() <= 4)
            break;
    }
    std::optional<Quad> rough = poly.size() == 4 ? Quad{{cv::Point2f(poly[0]), cv::Point2f(poly[1]), cv::Point2f(poly[2]),
                                                         cv::Point2f(poly[3])}}
                                                 : (poly.size() > 4 && poly.size() <= 10 ? LargestQuadOf(poly) : std::nullopt);
    if (!rough || !IsConvexQuad(*rough))
        return std::nullopt;
    const Quad quad = RefineOnProfile(RefineSides(*rough, outline), distance);
    if (!IsConvexQuad(quad))
        return std::nullopt;

    const double area = QuadArea(quad);
    const double fill = outlineArea / area;
    double shortest = 0, longest = 0, smallestAngle = 0, largestAngle = 0;
    SideLengthRange(quad, shortest, longest);
    InteriorAngleRange(quad, smallestAngle, largestAngle);
    if (area < minArea || fill < kMinFill || fill > kMaxFill || shortest < kMinSide ||
        shortest < kMinSideRatio * longest || smallestAngle < kMinCornerAngle || largestAngle > kMaxCornerAngle)
        return std::nullopt;
    const double support = EdgeSupport(quad, edges);
    const double fillScore = 1 - std::min(1.0, std::abs(1 - fill) / (1 - kMinFill));
    const double score = 0.5 * fillScore + 0.5 * support;
    if (score < kMinScore || SideContrast(quad, planes) < kMinSideContrast)
        return std::nullopt;
    return Candidate{quad, area, score};
}

void CollectCandidates(const cv::Mat& mask, const cv::Mat& planes, const cv::Mat& distance, const cv::Mat& edges,
                       double minArea, std::vector<Candidate>& out)
{
    std::vector<std::vector<cv::Point>> outlines;
    cv::findContours(mask, outlines, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    for (const auto& outline : outlines)
        if (outline.size() >= 40 && cv::boundingRect(outline).area() >= minArea)
            if (std::optional<Candidate> c = FitCandidate(outline, planes, distance, edges, minArea))
                out.push_back(*c);
}

bool Contains(const Quad& outer, cv::Point2f p)
{
    std::vector<cv::Point2f> poly(outer.corners.begin(), outer.corners.end());
    return cv::pointPolygonTest(poly, p, false) > 0;
}

cv::Point2f Centre(const Quad& q)
{
    return (q.corners[0] + q.corners[1] + q.corners[2] + q.corners[3]) * 0.25f;
}

// Best candidate of every group of overlapping ones; candidates lying inside a
// larger document (a photo's picture, a card's printed frame) are dropped.
std::vector<Candidate> KeepDistinct(std::vector<Candidate> all)
{
    std::sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    std::vector<Candidate> kept;
    for (const Candidate& c : all) {
        const bool clash = std::any_of(kept.begin(), kept.end(), [&](const Candidate& k) {
            return QuadOverlap(k.quad, c.quad) > 0.3 || Contains(k.quad, Centre(c.quad)) || Contains(c.quad, Centre(k.quad));
        });
        if (!clash)
            kept.push_back(c);
    }
    // A larger outline that swallowed a kept one wins over it.
    std::sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) { return a.area > b.area; });
    return kept;
}

}  // namespace

std::vector<FoundDocument> CDocumentFinder::Find(const cv::Mat& frame, cv::Rect region) const
{
    region &= cv::Rect(0, 0, frame.cols, frame.rows);
    if (frame.empty() || frame.depth() != CV_8U || region.width < 16 || region.height < 16)
        return {};
    const int factor = std::max(1, static_cast<int>(std::lround(double(region.width) / kWorkWidth)));
    // Block averaging already suppresses noise; a frame used at full size is smoothed
    // into a copy (the caller's frame is never written).
    cv::Mat small;
    if (factor == 1)
        cv::GaussianBlur(ToBgr(frame(region)), small, {3, 3}, 0);
    else
        small = Reduce(frame(region), factor);
    const cv::Mat planes = OpponentColour(small);

    const int band = std::max(3, std::min(planes.cols, planes.rows) / 40);
    int threshold = 0;
    const cv::Mat distance = DeskDistance(planes, band, threshold);
    const cv::Mat edges = EdgeMask(planes, distance);
    const double minArea = std::max(200.0, kMinAreaShare * planes.cols * planes.rows);
    std::vector<Candidate> candidates;
    CollectCandidates(ColourMask(distance, threshold), planes, distance, edges, minArea, candidates);
    CollectCandidates(edges, planes, distance, edges, minArea, candidates);

    std::vector<FoundDocument> found;
    const float offset = (factor - 1) / 2.0f;
    for (const Candidate& c : KeepDistinct(std::move(candidates))) {
        FoundDocument doc;
        for (int i = 0; i < 4; ++i)
            doc.quad.corners[i] = c.quad.corners[i] * static_cast<float>(factor) +
                                  cv::Point2f(region.x + offset, region.y + offset);
        doc.angle = OrderForScreen(doc.quad);
        doc.score = c.score;
        doc.areaShare = c.area / (double(planes.cols) * planes.rows);
        found.push_back(doc);
    }
    return found;
}

}  // namespace pell
