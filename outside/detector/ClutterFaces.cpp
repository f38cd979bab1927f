#include "outside/detector/ClutterFaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace pell {

namespace {

// Samples per side of the grid laid over the face's inner part.
constexpr int kGridSteps = 12;

// The tenth, half and ninth tenth of one plane's samples.
struct Spread {
    int low = 0, middle = 0, high = 0;
    int Width() const { return high - low; }
};

Spread SpreadOf(std::vector<int>& values)
{
    std::sort(values.begin(), values.end());
    const size_t last = values.size() - 1;
    return {values[last / 10], values[last / 2], values[last * 9 / 10]};
}

struct FaceLook {
    Spread lightness, redGreen, blueYellow;  // the colour planes about 0
    std::array<int, 3> around{};             // median colour of a ring just outside the sides
    double sideRatio = 1;                    // mean short side over mean long side
    double areaShare = 0;                    // of the analysed region
    bool atBorder = false;                   // a corner at the region's border: its shape is cut
    int Chroma() const { return std::abs(redGreen.middle) + std::abs(blueYellow.middle); }
    bool Plain() const { return lightness.Width() <= 40 && redGreen.Width() <= 12 && blueYellow.Width() <= 12; }
};

void Add(std::array<std::vector<int>, 3>& values, const cv::Mat& planes, cv::Point p)
{
    if (p.x < 0 || p.y < 0 || p.x >= planes.cols || p.y >= planes.rows)
        return;
    const cv::Vec3b c = planes.at<cv::Vec3b>(p);
    values[0].push_back(c[0]);
    values[1].push_back(c[1] - 128);
    values[2].push_back(c[2] - 128);
}

// Median colour of points a little outside every side.
std::array<int, 3> AroundColour(const Quad& q, const cv::Mat& planes, double shortestSide)
{
    const cv::Point2f centre = (q.corners[0] + q.corners[1] + q.corners[2] + q.corners[3]) * 0.25f;
    const float away = float(std::max(4.0, 0.08 * shortestSide));
    std::array<std::vector<int>, 3> values;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f a = q.corners[i], d = q.corners[(i + 1) % 4] - a;
        const float length = std::hypot(d.x, d.y);
        if (length <= 0)
            continue;
        cv::Point2f normal(-d.y / length, d.x / length);
        if (normal.dot(a + d * 0.5f - centre) < 0)
            normal = -normal;
        for (int s = 1; s < kGridSteps; ++s)
            Add(values, planes, a + d * (float(s) / kGridSteps) + normal * away);
    }
    std::array<int, 3> median{};
    for (int c = 0; c < 3 && values[c].size() >= 8; ++c)
        median[c] = SpreadOf(values[c]).middle;
    return median;
}

bool LookAt(const Quad& q, const cv::Mat& planes, FaceLook& look)
{
    std::array<std::vector<int>, 3> values;
    for (int i = 1; i < kGridSteps; ++i)
        for (int j = 1; j < kGridSteps; ++j) {
            const float u = 0.1f + 0.8f * i / kGridSteps, v = 0.1f + 0.8f * j / kGridSteps;
            const cv::Point2f top = q.corners[0] + (q.corners[1] - q.corners[0]) * u;
            const cv::Point2f bottom = q.corners[3] + (q.corners[2] - q.corners[3]) * u;
            Add(values, planes, top + (bottom - top) * v);
        }
    if (values[0].size() < 20)
        return false;
    look.lightness = SpreadOf(values[0]);
    look.redGreen = SpreadOf(values[1]);
    look.blueYellow = SpreadOf(values[2]);
    auto side = [&](int i) { return cv::norm(q.corners[(i + 1) % 4] - q.corners[i]); };
    const double a = side(0) + side(2), b = side(1) + side(3);
    look.sideRatio = std::max(a, b) > 0 ? std::min(a, b) / std::max(a, b) : 1;
    look.areaShare = QuadArea(q) / (double(planes.cols) * planes.rows);
    const float marginX = 0.015f * planes.cols, marginY = 0.015f * planes.rows;
    for (const cv::Point2f& c : q.corners)
        look.atBorder = look.atBorder || c.x < marginX || c.y < marginY || c.x > planes.cols - 1 - marginX ||
                        c.y > planes.rows - 1 - marginY;
    look.around = AroundColour(q, planes, std::min({side(0), side(1), side(2), side(3)}));
    return true;
}

}  // namespace

bool IsClutterFace(const Quad& q, const cv::Mat& planes)
{
    FaceLook look;
    if (!LookAt(q, planes, look))
        return false;
    // A phone or a tablet: dark, neutral and even, or nearly black over most of its
    // face with a lit rim. A dark card carries lighter print; one without is told
    // from a phone only by its shape.
    const bool cardShaped = look.sideRatio >= 0.57 && look.sideRatio <= 0.75 && !look.atBorder;
    const Spread& l = look.lightness;
    if (!cardShaped && ((l.middle < 45 && l.high < 70 && look.redGreen.Width() <= 10 && look.blueYellow.Width() <= 10) ||
                        (l.middle < 22 && l.middle - l.low <= 8)))
        return true;
    // A phone's glass with the sky's sheen across it: phone-shaped, mostly dark and
    // neutral, the sheen or a coloured rim lighter; a dark photo is busy in its colours.
    const bool phoneShaped = look.sideRatio < 0.58 || look.atBorder;
    if (phoneShaped && l.low < 25 && l.middle < 45 && std::abs(look.redGreen.middle) <= 4 &&
        std::abs(look.blueYellow.middle) <= 4 && look.redGreen.Width() <= 16 && look.blueYellow.Width() <= 45)
        return true;
    // A sticky note: a square of one strong colour, at most a strip or a scribble on it.
    if (look.sideRatio >= 0.74 && look.Chroma() >= 30 && look.redGreen.Width() <= 20 && look.blueYellow.Width() <= 45 &&
        look.lightness.Width() <= 80)
        return true;
    // A ruler, a pen: a long even strip; a coloured or grey one is no receipt either,
    // nor is the coloured back of a phone.
    if (look.Plain() && (look.sideRatio < 0.17 || (look.sideRatio < 0.45 && look.lightness.middle < 140) ||
                         (look.sideRatio < 0.55 && look.Chroma() >= 36)))
        return true;
    // A large coloured box of the desk's own surface (a cutting mat's major grid lines
    // closing it), or a coloured mat filling the frame, its edges closed by the border.
    const bool sameAround = std::abs(look.around[0] - l.middle) <= 12 && std::abs(look.around[1] - look.redGreen.middle) <= 6 &&
                            std::abs(look.around[2] - look.blueYellow.middle) <= 6;
    return look.Chroma() >= 25 && (look.areaShare >= 0.85 || (look.areaShare >= 0.3 && sameAround));
}

}  // namespace pell
