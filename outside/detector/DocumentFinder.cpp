#include "outside/detector/DocumentFinder.h"

#include "outside/detector/DeskCues.h"
#include "outside/detector/SideRefinement.h"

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
    const Quad quad = RefineSidesOnStep(RefineSidesOnOutline(*rough, outline), distance);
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

// The documents among the candidates, largest first. Of candidates that overlap or
// nest (the two cues finding the same document, a photo and the picture printed on
// it) the best supported one stays.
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
        small = ReduceByBlocks(frame(region), factor);
    const cv::Mat planes = OpponentColour(small);

    const int band = std::max(3, std::min(planes.cols, planes.rows) / 40);
    int threshold = 0;
    const cv::Mat distance = DeskDistance(planes, band, threshold);
    const cv::Mat edges = EdgeMask(planes, distance);
    const double minArea = std::max(200.0, kMinAreaShare * planes.cols * planes.rows);
    std::vector<Candidate> candidates;
    CollectCandidates(ColourMask(distance, threshold), planes, distance, edges, minArea, candidates);
    // On a strongly grained desk the desk's lighter streaks pass the spread-based
    // threshold and join the document; the threshold that best splits the distances
    // into two classes keeps bright paper apart from them.
    cv::Mat unused;
    const int split = static_cast<int>(cv::threshold(distance, unused, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU));
    if (split > threshold + 10)
        CollectCandidates(ColourMask(distance, split), planes, distance, edges, minArea, candidates);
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
