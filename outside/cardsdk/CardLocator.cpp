#include "outside/cardsdk/CardLocator.h"

#include "outside/cardsdk/CardGeometry.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pell::cardsdk {
namespace {

constexpr double kCardAspect = kCardWidthMm / kCardHeightMm;
constexpr int kWorkingSide = 900;  // detection runs on a picture of about this size
// Straightened cut-outs of photographed cards keep the card's proportions within
// ±10 % (perspective and corner error of the detector: 1.44 … 1.73 against 1.585 over 200
// cards); a thin margin or a cut a little inside the edges adds 3 %. ±16 % still tells
// a card from a 4 : 3 frame.
constexpr double kWholePictureAspectTolerance = 0.15;
// Share of a candidate's outline that must lie on edges.
constexpr double kLeastSupport = 0.6;

double Distance(cv::Point2f a, cv::Point2f b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Corners in clockwise order from the one nearest the top-left, then turned so that
// the first edge is a long edge.
Quad OrderCorners(const std::vector<cv::Point2f>& pts)
{
    cv::Point2f centre(0, 0);
    for (auto p : pts)
        centre += p;
    centre *= 0.25f;
    std::vector<cv::Point2f> sorted = pts;
    std::sort(sorted.begin(), sorted.end(), [&](cv::Point2f a, cv::Point2f b) {
        return std::atan2(a.y - centre.y, a.x - centre.x) < std::atan2(b.y - centre.y, b.x - centre.x);
    });
    // atan2 order runs clockwise in image coordinates (y down), starting near the left.
    size_t first = 0;
    for (size_t i = 1; i < 4; ++i)
        if (sorted[i].x + sorted[i].y < sorted[first].x + sorted[first].y)
            first = i;
    Quad q;
    for (size_t i = 0; i < 4; ++i)
        q[i] = sorted[(first + i) % 4];
    const double top = Distance(q[0], q[1]) + Distance(q[3], q[2]);
    const double side = Distance(q[1], q[2]) + Distance(q[0], q[3]);
    if (side > top)  // standing card: its left edge (bottom-left → top-left) becomes the top
        q = {q[3], q[0], q[1], q[2]};
    return q;
}

// How far the quadrilateral's proportions are from the card's (0 = exact).
double AspectError(const Quad& q)
{
    const double w = (Distance(q[0], q[1]) + Distance(q[3], q[2])) / 2;
    const double h = (Distance(q[1], q[2]) + Distance(q[0], q[3])) / 2;
    if (h <= 0)
        return 1e9;
    return std::abs(std::log((w / h) / kCardAspect));
}

struct Candidate {
    Quad quad;
    double area = 0;
    double support = 0;
};

// Share of points along the quadrilateral's outline that lie on an edge: near 1 for a
// real card outline, low for outlines pieced together from texture.
double EdgeSupport(const Quad& q, const cv::Mat& edges)
{
    int on = 0, total = 0;
    for (size_t i = 0; i < 4; ++i) {
        const cv::Point2f a = q[i], b = q[(i + 1) % 4];
        const int steps = std::max(1, int(Distance(a, b) / 3));
        for (int k = 0; k <= steps; ++k) {
            const cv::Point2f p = a + (b - a) * (float(k) / steps);
            const cv::Point ip(cvRound(p.x), cvRound(p.y));
            if (ip.x < 0 || ip.y < 0 || ip.x >= edges.cols || ip.y >= edges.rows)
                continue;  // outside the picture: neither for nor against
            ++total;
            on += edges.at<uint8_t>(ip) ? 1 : 0;
        }
    }
    return total ? double(on) / total : 0;
}

void CollectQuads(const cv::Mat& binary, const cv::Mat& edges, double minArea, std::vector<Candidate>& out)
{
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(binary, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    for (const auto& c : contours) {
        const double area = std::abs(cv::contourArea(c));
        if (area < minArea)
            continue;
        std::vector<cv::Point> hull;
        cv::convexHull(c, hull);
        std::vector<cv::Point> poly;
        const double perimeter = cv::arcLength(hull, true);
        for (double eps : {0.02, 0.03, 0.045}) {
            cv::approxPolyDP(hull, poly, eps * perimeter, true);
            if (poly.size() <= 4)
                break;
        }
        if (poly.size() != 4 || !cv::isContourConvex(poly))
            continue;
        std::vector<cv::Point2f> pts(poly.begin(), poly.end());
        Quad q = OrderCorners(pts);
        // Perspective and rotation of a hand-placed card stay well inside ±35 %.
        if (AspectError(q) > 0.3)
            continue;
        out.push_back({q, std::abs(cv::contourArea(poly)), EdgeSupport(q, edges)});
    }
}

// Otsu's threshold among the values of `grey` above `floor`: the upper of three
// classes (desk, card, print), where plain Otsu parts dark print from all the rest.
double UpperThreshold(const cv::Mat& grey, double floor)
{
    std::vector<uint8_t> light;
    for (int y = 0; y < grey.rows; ++y)
        for (const uint8_t* p = grey.ptr<uint8_t>(y); p != grey.ptr<uint8_t>(y) + grey.cols; ++p)
            if (*p > floor)
                light.push_back(*p);
    if (light.empty())
        return floor;
    cv::Mat unused;
    return cv::threshold(cv::Mat(light), unused, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
}

// Candidates from the whiteness of `small` (the least of its channels): its edges and
// its whitest region. Their edges are added to `wideEdges`, which the support counts.
void CollectWhiteQuads(const cv::Mat& small, double minArea, cv::Mat& wideEdges, std::vector<Candidate>& out)
{
    std::vector<cv::Mat> channels;
    cv::split(small, channels);
    cv::Mat white = cv::min(cv::min(channels[0], channels[1]), channels[2]);
    cv::GaussianBlur(white, white, cv::Size(5, 5), 0);
    cv::Mat edges, outline;
    cv::Canny(white, edges, 30, 90);
    cv::dilate(edges, outline, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
    cv::dilate(edges, edges, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(7, 7)));
    wideEdges |= edges;
    CollectQuads(outline, wideEdges, minArea, out);
    // Otsu's threshold parts the card from the desk, or the print from both; then the
    // threshold among the lighter values parts the card from the desk.
    cv::Mat whitest;
    const double lower = cv::threshold(white, whitest, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    for (const double t : {lower, UpperThreshold(white, lower)}) {
        cv::threshold(white, whitest, t, 255, cv::THRESH_BINARY);
        cv::morphologyEx(whitest, whitest, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));
        CollectQuads(whitest, wideEdges, minArea, out);
    }
    // The outlines found in grey are weighed on the edges of both.
    for (Candidate& c : out)
        c.support = EdgeSupport(c.quad, wideEdges);
}

}  // namespace

std::optional<Quad> FindCardQuad(const cv::Mat& bgr)
{
    if (bgr.empty())
        return std::nullopt;
    const double scale = std::min(1.0, double(kWorkingSide) / std::max(bgr.cols, bgr.rows));
    cv::Mat small, grey;
    cv::resize(bgr, small, cv::Size(), scale, scale, cv::INTER_AREA);
    cv::cvtColor(small, grey, cv::COLOR_BGR2GRAY);
    cv::GaussianBlur(grey, grey, cv::Size(5, 5), 0);
    const double imageArea = double(grey.cols) * grey.rows;
    const double minArea = imageArea * 0.08;
    const double maxArea = imageArea * 0.98;

    std::vector<Candidate> candidates;
    cv::Mat edges;
    cv::Canny(grey, edges, 30, 90);
    cv::dilate(edges, edges, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
    cv::Mat wideEdges;
    cv::dilate(edges, wideEdges, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));
    CollectQuads(edges, wideEdges, minArea, candidates);
    cv::Mat bright;
    cv::threshold(grey, bright, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    cv::morphologyEx(bright, bright, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));
    CollectQuads(bright, wideEdges, minArea, candidates);
    // A card on a light desk of about its brightness (beige laminate, pale wood) leaves
    // neither an edge nor a threshold in grey. It is whiter than the desk, though: the
    // least of its three channels stays high where a coloured desk's drops.
    const auto wellOutlined = [maxArea](const Candidate& c) { return c.area < maxArea && c.support >= kLeastSupport; };
    if (std::none_of(candidates.begin(), candidates.end(), wellOutlined))
        CollectWhiteQuads(small, minArea, wideEdges, candidates);

    // The biggest well-outlined candidate; a card's outline is mostly on edges.
    const Candidate* best = nullptr;
    // The support counts four times over: on a checked or striped desk the squares join
    // up into an outline around most of the picture, bigger than the card and more than
    // half on edges too.
    const auto score = [](const Candidate& c) { return c.area * std::pow(c.support, 4); };
    for (const auto& c : candidates)
        if (wellOutlined(c) && (!best || score(c) > score(*best)))
            best = &c;
    if (!best)
        return std::nullopt;
    Quad q = best->quad;
    for (auto& p : q)
        p *= float(1.0 / scale);
    return q;
}

bool HasCardProportions(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    const double aspect = double(std::max(width, height)) / std::min(width, height);
    return std::abs(std::log(aspect / kCardAspect)) <= kWholePictureAspectTolerance;
}

std::vector<Quad> CardPlacements(const cv::Mat& bgr)
{
    std::vector<Quad> placements;
    if (bgr.empty())
        return placements;
    if (auto found = FindCardQuad(bgr))
        placements.push_back(*found);
    if (HasCardProportions(bgr.cols, bgr.rows)) {
        const float w = float(bgr.cols), h = float(bgr.rows);
        if (h > w)  // a standing picture of the card alone: its left edge becomes the top
            placements.push_back({cv::Point2f(0, h), cv::Point2f(0, 0), cv::Point2f(w, 0), cv::Point2f(w, h)});
        else
            placements.push_back({cv::Point2f(0, 0), cv::Point2f(w, 0), cv::Point2f(w, h), cv::Point2f(0, h)});
    }
    return placements;
}

cv::Mat WarpCard(const cv::Mat& bgr, const Quad& q)
{
    const Quad target{cv::Point2f(0, 0), cv::Point2f(kCardWidthPx, 0), cv::Point2f(kCardWidthPx, kCardHeightPx),
                      cv::Point2f(0, kCardHeightPx)};
    const cv::Mat m = cv::getPerspectiveTransform(q.data(), target.data());
    cv::Mat card;
    cv::warpPerspective(bgr, card, m, cv::Size(kCardWidthPx, kCardHeightPx), cv::INTER_CUBIC,
                        cv::BORDER_REPLICATE);
    return card;
}

cv::Mat LocateCard(const cv::Mat& bgr)
{
    const std::vector<Quad> placements = CardPlacements(bgr);
    return placements.empty() ? cv::Mat() : WarpCard(bgr, placements.front());
}

}  // namespace pell::cardsdk
