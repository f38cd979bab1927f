#include "outside/detector/DocumentFinder.h"

#include "outside/detector/ClutterFaces.h"
#include "outside/detector/DeskCues.h"
#include "outside/detector/OutlineHull.h"
#include "outside/detector/SideLines.h"
#include "outside/detector/SideRefinement.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <climits>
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
// Share of every side of a document found among joined objects that lies on an edge.
constexpr double kMinJoinedSideSupport = 0.6;
// Largest share of one side of such a document along which its face continues outward.
constexpr double kMaxJoinedSideContinued = 0.15;
// A face that fills its outline less than kMinFill but at least this is still taken
// when every side lies on an edge for this share of its length and ends the face
// there, and this share of its inner part does not look like desk.
constexpr double kMinCarriedFill = 0.5;
constexpr double kMinCarryingSideSupport = 0.85;
constexpr double kMinCarriedUnlikeDesk = 0.3;
// Distance from the desk's colour (its streaks taken away) above which a pixel of a
// quadrilateral's inner part does not look like desk: low, because a desk's own light
// streaks can be as white as paper and raise the spread-based threshold above it.
constexpr int kUnlikeDeskDistance = 24;
// Share of a document's inner part that must not look like desk.
constexpr double kMinUnlikeDesk = 0.1;
// Lightness below which nine tenths of a face lie when it is a plain dark object.
constexpr int kMaxPlainDarkLightness = 64;
// Spread between the darkest and the lightest tenth of such a face: photos with dark
// busy content spread much wider.
constexpr int kMaxPlainDarkSpread = 24;
// Quadrilaterals tried from the straight runs of an outline that other objects join.
constexpr int kRunHypotheses = 3;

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

// Share of points sampled along the quadrilateral's sides that lie on an edge, and
// that share on the least supported side.
double EdgeSupport(const Quad& q, const cv::Mat& edges, double& weakestSide)
{
    int on = 0, all = 0;
    weakestSide = 1;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f a = q.corners[i], b = q.corners[(i + 1) % 4];
        int sideOn = 0, sideAll = 0;
        for (int s = 1; s < 40; ++s) {
            const cv::Point2f p = a + (b - a) * (s / 40.0f);
            const int x = cvRound(p.x), y = cvRound(p.y);
            if (x < 0 || y < 0 || x >= edges.cols || y >= edges.rows)
                continue;
            ++sideAll;
            sideOn += edges.at<uint8_t>(y, x) != 0;
        }
        on += sideOn;
        all += sideAll;
        weakestSide = std::min(weakestSide, sideAll ? double(sideOn) / sideAll : 0.0);
    }
    return all ? double(on) / all : 0;
}

// Mean difference between the colour just inside and just outside the sides, and the
// largest share of one side along which the inside simply continues outward (the
// difference stays below kSameColour).
double SideContrast(const Quad& q, const cv::Mat& planes, double& mostContinued)
{
    constexpr int kSameColour = 12;
    cv::Point2f centre(0, 0);
    for (const cv::Point2f& c : q.corners)
        centre += c * 0.25f;
    double sum = 0;
    int count = 0;
    mostContinued = 0;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f a = q.corners[i], b = q.corners[(i + 1) % 4];
        const cv::Point2f d = b - a;
        const float len = std::hypot(d.x, d.y);
        if (len <= 0)
            continue;
        cv::Point2f normal(-d.y / len, d.x / len);
        if (normal.dot((a + b) * 0.5f - centre) < 0)
            normal = -normal;
        int sideCount = 0, continued = 0;
        for (int s = 2; s < 30; ++s) {
            const cv::Point2f p = a + d * (s / 31.0f);
            const cv::Point in = p - normal * 3.0f, out = p + normal * 3.0f;
            if (in.x < 0 || in.y < 0 || out.x < 0 || out.y < 0 || in.x >= planes.cols || out.x >= planes.cols ||
                in.y >= planes.rows || out.y >= planes.rows)
                continue;
            const cv::Vec3b u = planes.at<cv::Vec3b>(in), v = planes.at<cv::Vec3b>(out);
            const int step = std::abs(u[0] - v[0]) + std::abs(u[1] - v[1]) + std::abs(u[2] - v[2]);
            sum += step;
            ++count;
            ++sideCount;
            continued += step < kSameColour;
        }
        if (sideCount)
            mostContinued = std::max(mostContinued, double(continued) / sideCount);
    }
    return count ? sum / count : 0;
}

// Calls `f` with the points of a (steps − 1) × (steps − 1) grid spread over the
// quadrilateral's inner part (a tenth of its size away from every side) that lie
// inside `bounds`.
template <typename F>
void ForEachInnerPoint(const Quad& q, cv::Size bounds, int steps, F&& f)
{
    for (int i = 1; i < steps; ++i)
        for (int j = 1; j < steps; ++j) {
            const float u = 0.1f + 0.8f * i / steps, v = 0.1f + 0.8f * j / steps;
            const cv::Point2f top = q.corners[0] + (q.corners[1] - q.corners[0]) * u;
            const cv::Point2f bottom = q.corners[3] + (q.corners[2] - q.corners[3]) * u;
            const cv::Point p = top + (bottom - top) * v;
            if (p.x >= 0 && p.y >= 0 && p.x < bounds.width && p.y < bounds.height)
                f(p);
        }
}

// A dark, even face without print: a phone, a tablet or a black box lying on the
// desk, not paper. Lightness sampled on a grid over the inner part of the
// quadrilateral.
bool IsPlainDarkFace(const Quad& q, const cv::Mat& planes)
{
    std::array<int, 256> hist{};
    int total = 0;
    ForEachInnerPoint(q, planes.size(), 12, [&](cv::Point p) {
        ++hist[planes.at<cv::Vec3b>(p)[0]];
        ++total;
    });
    if (total == 0)
        return false;
    int seen = 0, low = -1;
    for (int v = 0; v < 256; ++v) {
        seen += hist[v];
        if (low < 0 && seen >= 0.1 * total)
            low = v;
        if (seen >= 0.9 * total)
            return v < kMaxPlainDarkLightness && v - low < kMaxPlainDarkSpread;
    }
    return false;
}

// A box reaching every edge of the analysed region: the outline of the region itself
// (a desk's pattern closing along the frame's border), not a document on the desk.
bool SpansTheRegion(const Quad& q, cv::Size region)
{
    const float marginX = 0.01f * region.width, marginY = 0.01f * region.height;
    float left = q.corners[0].x, right = left, top = q.corners[0].y, bottom = top;
    for (const cv::Point2f& c : q.corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        top = std::min(top, c.y);
        bottom = std::max(bottom, c.y);
    }
    return left <= marginX && top <= marginY && right >= region.width - 1 - marginX && bottom >= region.height - 1 - marginY;
}

// The cues of one analysed copy that candidates are judged by.
struct Cues {
    cv::Mat planes, distance, edges;
    cv::Mat solid;          // the distance without the desk's thin lines
    cv::Mat broad;          // and without its streaks up to four pixels wide
    int deskThreshold = 0;  // solid distance above which a pixel no longer looks like desk
    double minArea = 0;
};

// Share of the quadrilateral's inner part that does not look like desk. The cells of
// a cutting mat's grid and a frame-filling box around the whole desk are desk inside.
double UnlikeDeskShare(const Quad& q, const Cues& cues)
{
    int unlike = 0, total = 0;
    ForEachInnerPoint(q, cues.broad.size(), 10, [&](cv::Point p) {
        ++total;
        unlike += cues.broad.at<uint8_t>(p) > kUnlikeDeskDistance;
    });
    return total ? double(unlike) / total : 0;
}

struct Candidate {
    Quad quad;
    double area = 0;
    double score = 0;
};

// The region inside an outline, filled once over the outline's bounding box for all
// the quadrilaterals judged against it.
class COutlineRegion {
public:
    explicit COutlineRegion(const std::vector<cv::Point>& outline) : outline_(outline) {}

    // Share of the quadrilateral that the region covers.
    double CoveredShare(const Quad& q)
    {
        if (filled_.empty()) {
            box_ = cv::boundingRect(outline_);
            filled_ = cv::Mat(box_.size(), CV_8U, cv::Scalar(0));
            cv::drawContours(filled_, std::vector<std::vector<cv::Point>>{outline_}, 0, cv::Scalar(255), cv::FILLED,
                             cv::LINE_8, cv::noArray(), INT_MAX, -box_.tl());
        }
        std::vector<cv::Point> corners;
        for (const cv::Point2f& c : q.corners)
            corners.emplace_back(cvRound(c.x), cvRound(c.y));
        const cv::Rect box = cv::boundingRect(corners);
        cv::Mat quadMask(box.size(), CV_8U, cv::Scalar(0));
        for (cv::Point& c : corners)
            c -= box.tl();
        cv::fillConvexPoly(quadMask, corners, cv::Scalar(255));
        const int inside = cv::countNonZero(quadMask);
        if (inside == 0)
            return 0;
        const cv::Rect common = box & box_;
        if (common.empty())
            return 0;
        cv::Mat both;
        cv::bitwise_and(quadMask(common - box.tl()), filled_(common - box_.tl()), both);
        return double(cv::countNonZero(both)) / inside;
    }

private:
    const std::vector<cv::Point>& outline_;
    cv::Rect box_;
    cv::Mat filled_;
};

// The rough outline of a document made exact and judged. `ownOutline`: the outline is
// the document's alone, so its area must match the quadrilateral's; otherwise other
// objects join it and the outline need only cover the quadrilateral.
std::optional<Candidate> JudgeQuad(const Quad& rough, const std::vector<cv::Point>& outline, bool ownOutline,
                                   const Cues& cues, COutlineRegion* region = nullptr)
{
    const cv::Mat& planes = cues.planes;
    const cv::Mat& distance = cues.distance;
    const cv::Mat& edges = cues.edges;
    const double minArea = cues.minArea;
    if (!IsConvexQuad(rough))
        return std::nullopt;
    const Quad quad = RefineSidesOnStep(RefineSidesOnOutline(rough, outline), distance);
    if (!IsConvexQuad(quad))
        return std::nullopt;

    const double area = QuadArea(quad);
    if (area < minArea || SpansTheRegion(quad, planes.size()))
        return std::nullopt;
    double shortest = 0, longest = 0, smallestAngle = 0, largestAngle = 0;
    SideLengthRange(quad, shortest, longest);
    InteriorAngleRange(quad, smallestAngle, largestAngle);
    if (shortest < kMinSide || shortest < kMinSideRatio * longest || smallestAngle < kMinCornerAngle ||
        largestAngle > kMaxCornerAngle)
        return std::nullopt;
    double weakestSide = 0;
    const double support = EdgeSupport(quad, edges, weakestSide);
    double mostContinued = 0;
    const double contrast = SideContrast(quad, planes, mostContinued);
    // Of an outline that other objects join, every side must still show as an edge
    // for most of its length, and the face must not simply continue past a side: a
    // side through the middle of one object (the bar of an L-shaped sheet) does both.
    if (!ownOutline && (weakestSide < kMinJoinedSideSupport || mostContinued > kMaxJoinedSideContinued))
        return std::nullopt;
    // The fill comes after the cheaper checks: for such an outline it is the dearest.
    std::optional<COutlineRegion> ownRegion;
    if (!ownOutline && !region)
        region = &ownRegion.emplace(outline);
    const double fill = ownOutline ? cv::contourArea(outline) / area : region->CoveredShare(quad);
    if (fill > kMaxFill)
        return std::nullopt;
    // A patchy face (a dark busy photo on a dark desk, a page whose border is close
    // to the desk's colour) fills its outline badly; it still counts when each of its
    // sides on its own lies on an edge with a colour step that ends there.
    const bool sidesCarry = fill < kMinFill && fill >= kMinCarriedFill && weakestSide >= kMinCarryingSideSupport &&
                            mostContinued <= kMaxJoinedSideContinued;
    if (fill < kMinFill && !sidesCarry)
        return std::nullopt;
    const double fillScore = sidesCarry ? weakestSide : 1 - std::min(1.0, std::abs(1 - fill) / (1 - kMinFill));
    const double score = 0.5 * fillScore + 0.5 * support;
    if (score < kMinScore || contrast < kMinSideContrast || IsPlainDarkFace(quad, planes) || IsClutterFace(quad, planes) ||
        UnlikeDeskShare(quad, cues) < (sidesCarry ? kMinCarriedUnlikeDesk : kMinUnlikeDesk))
        return std::nullopt;
    return Candidate{quad, area, score};
}

// The quadrilateral of the outline's convex hull.
std::optional<Quad> HullQuad(const std::vector<cv::Point>& outline)
{
    const std::vector<cv::Point> hull = ConvexHullOf(outline);
    const double perimeter = cv::arcLength(hull, true);
    std::vector<cv::Point> poly;
    for (double eps = 0.01; eps <= 0.06; eps += 0.005) {
        cv::approxPolyDP(hull, poly, eps * perimeter, true);
        if (poly.size() <= 4)
            break;
    }
    if (poly.size() == 4)
        return Quad{{cv::Point2f(poly[0]), cv::Point2f(poly[1]), cv::Point2f(poly[2]), cv::Point2f(poly[3])}};
    if (poly.size() > 4 && poly.size() <= 10)
        return LargestQuadOf(poly);
    return std::nullopt;
}

// The candidates of one outline, added to `out`.
void FitCandidates(const std::vector<cv::Point>& outline, const Cues& cues, std::vector<Candidate>& out)
{
    if (cv::contourArea(outline) < cues.minArea)
        return;
    if (const std::optional<Quad> rough = HullQuad(outline))
        if (std::optional<Candidate> c = JudgeQuad(*rough, outline, true, cues)) {
            out.push_back(*c);
            return;
        }
    // Something touches the document or lies across it: its hull is no longer the
    // document's, but the straight runs of its sides still are. Where it joins two
    // documents, each of them is a candidate of its own; of overlapping ones the best
    // supported stays later.
    COutlineRegion region(outline);
    for (const Quad& rough : QuadsFromStraightRuns(outline, kMinSide, kRunHypotheses))
        if (std::optional<Candidate> c = JudgeQuad(rough, outline, false, cues, &region))
            out.push_back(*c);
}

void CollectCandidates(const cv::Mat& mask, const Cues& cues, std::vector<Candidate>& out)
{
    std::vector<std::vector<cv::Point>> outlines;
    cv::findContours(mask, outlines, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    for (const auto& outline : outlines)
        if (outline.size() >= 40 && cv::boundingRect(outline).area() >= cues.minArea)
            FitCandidates(outline, cues, out);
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

// Whether two candidates overlap or nest, so that at most one of them is a document.
bool Clash(const Candidate& a, const Candidate& b)
{
    return QuadOverlap(a.quad, b.quad) > 0.3 || Contains(a.quad, Centre(b.quad)) || Contains(b.quad, Centre(a.quad));
}

bool ClashesWithAny(const Candidate& c, const std::vector<Candidate>& others)
{
    return std::any_of(others.begin(), others.end(), [&](const Candidate& o) { return Clash(c, o); });
}

// The documents among the candidates, largest first. Of candidates that overlap or
// nest (the two cues finding the same document, a photo and the picture printed on
// it) the best supported one stays.
std::vector<Candidate> KeepDistinct(std::vector<Candidate> all)
{
    std::sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    std::vector<Candidate> kept;
    for (const Candidate& c : all)
        if (!ClashesWithAny(c, kept))
            kept.push_back(c);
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
    // by the colour pass (the caller's frame is never written).
    cv::Mat lightness;
    const cv::Mat planes = factor == 1 ? BlurredOpponentColour(ToBgr(frame(region)), lightness)
                                       : OpponentColour(ReduceByBlocks(frame(region), factor), lightness);

    const int band = std::max(3, std::min(planes.cols, planes.rows) / 40);
    Cues cues;
    cues.planes = planes;
    cues.distance = DeskDistance(planes, band);
    cues.edges = EdgeMask(lightness, cues.distance);
    cues.minArea = std::max(200.0, kMinAreaShare * planes.cols * planes.rows);
    // Thin lines of the desk (a cutting mat's grid) raise its spread and join the
    // documents into one net; without them the threshold comes down to what sets a
    // dark photo apart from a dark desk.
    cues.solid = WithoutThinLines(cues.distance, 3);
    cues.broad = WithoutThinLines(cues.distance, 5);
    cues.deskThreshold = DeskThreshold(cues.solid, band);
    const cv::Mat closedSolid = ClosedForMasks(cues.solid), closedBroad = ClosedForMasks(cues.broad);
    std::vector<Candidate> candidates;
    CollectCandidates(ColourMask(closedSolid, cues.deskThreshold), cues, candidates);
    // On a strongly grained desk the desk's lighter streaks pass the spread-based
    // threshold and join the document; the threshold that best splits the distances
    // into two classes keeps bright paper apart from them.
    cv::Mat unused;
    const int split = static_cast<int>(cv::threshold(cues.solid, unused, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU));
    if (split > cues.deskThreshold + 10)
        CollectCandidates(ColourMask(closedSolid, split), cues, candidates);
    // On a streaked desk the streaks raise the desk's spread, and with it the
    // threshold, above a receipt or a card; with streaks up to four pixels wide taken
    // away the desk's own spread is small again.
    const int broadThreshold = DeskThreshold(cues.broad, band);
    if (broadThreshold + 10 < cues.deskThreshold)
        CollectCandidates(ColourMask(closedBroad, broadThreshold), cues, candidates);
    // A document whose colour lies close to the desk's (a grey receipt on grey stone, a
    // pale card on a pale desk) stays below the desk's spread; a fifth lower still
    // finds it, and the checks on its sides keep the desk's own patches out. It only
    // fills in where the other masks found nothing: near their candidates it would
    // also join documents lying close together into one.
    std::vector<Candidate> faint;
    CollectCandidates(ColourMask(closedBroad, broadThreshold * 4 / 5), cues, faint);
    for (const Candidate& c : faint)
        if (!ClashesWithAny(c, candidates))
            candidates.push_back(c);
    CollectCandidates(cues.edges, cues, candidates);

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
