#include "outside/ocr/TextLines.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace pell {
namespace {

// Skews tried, in degrees either side of level: a page lies on the desk a little askew.
constexpr double kMostSkew = 1.5;
constexpr double kSkewStep = 0.125;
// A row belongs to a line when it holds more than this share of the fullest row's ink.
constexpr double kLineRow = 0.08;
constexpr double kBandRow = 0.5;
constexpr int kFewestLines = 3;
constexpr int kLowestLine = 4;  // pixels
// Lines are far wider than high; the rows between them are nearly empty.
constexpr double kLineAspect = 4.0;
// Lines of print hold a few words: a few letters across are a word stood on end.
constexpr double kShortestLine = 8.0;
// A line of print is about as high as its letters (from the middle band alone to
// ascenders and descenders); nearly all the ink lies in such lines.
constexpr double kLowestLineOfLetters = 0.6;
constexpr double kHighestLineOfLetters = 2.5;
constexpr double kInkInLines = 0.8;

struct InkPixel {
    int x, y;
};

// Ink per row after shearing the pixels by `slope` (rows per column), so that lines
// with that slope fall into rows of their own.
std::vector<double> ShearedRows(const std::vector<InkPixel>& pixels, int rows, int cols, double slope)
{
    // A pixel's ink is shared between the two rows it falls between, so that the
    // rows of a sheared line are not jagged.
    const int lift = int(std::ceil(std::abs(slope) * cols)) + 1;
    std::vector<double> profile(size_t(rows + 2 * lift + 2), 0.0);
    for (const InkPixel& p : pixels) {
        const double row = p.y + lift - slope * p.x;
        const double below = std::floor(row);
        profile[size_t(below)] += 1.0 - (row - below);
        profile[size_t(below) + 1] += row - below;
    }
    return profile;
}

double SumOfSquares(const std::vector<double>& v)
{
    double s = 0;
    for (double x : v)
        s += x * x;
    return s;
}

}  // namespace

std::optional<LineEvidence> FindLevelLines(const cv::Mat& ink, double letterSize)
{
    if (ink.empty() || ink.type() != CV_8UC1 || ink.cols < kLineAspect * kLowestLine ||
        ink.cols < kShortestLine * letterSize)
        return std::nullopt;
    std::vector<InkPixel> pixels;
    for (int y = 0; y < ink.rows; ++y) {
        const unsigned char* row = ink.ptr<unsigned char>(y);
        for (int x = 0; x < ink.cols; ++x)
            if (row[x] < 128)
                pixels.push_back({x, y});
    }
    if (pixels.empty())
        return std::nullopt;

    // The skew that packs the ink into the fewest, fullest rows.
    std::vector<double> profile;
    double sharpest = -1;
    for (double degrees = -kMostSkew; degrees <= kMostSkew + 1e-9; degrees += kSkewStep) {
        std::vector<double> candidate = ShearedRows(pixels, ink.rows, ink.cols, std::tan(degrees * CV_PI / 180.0));
        const double sharpness = SumOfSquares(candidate);
        if (sharpness > sharpest) {
            sharpest = sharpness;
            profile = std::move(candidate);
        }
    }

    const double fullest = *std::max_element(profile.begin(), profile.end());
    LineEvidence evidence;
    double above = 0, below = 0, lineInk = 0, letterLineInk = 0;
    int lineRows = 0;
    for (size_t y = 0; y < profile.size();) {
        if (profile[y] <= kLineRow * fullest) {
            ++y;
            continue;
        }
        size_t end = y;
        while (end < profile.size() && profile[end] > kLineRow * fullest)
            ++end;
        const auto first = profile.begin() + std::ptrdiff_t(y), last = profile.begin() + std::ptrdiff_t(end);
        // The middle band: the rows with at least half the ink of the line's fullest.
        const double lineFullest = *std::max_element(first, last);
        size_t bandTop = y, bandBottom = end - 1;
        while (profile[bandTop] < kBandRow * lineFullest)
            ++bandTop;
        while (profile[bandBottom] < kBandRow * lineFullest)
            --bandBottom;
        lineInk += std::accumulate(first, last, 0.0);
        const int height = int(end - y);
        if (height >= kLowestLine && height >= kLowestLineOfLetters * letterSize &&
            height <= kHighestLineOfLetters * letterSize) {
            letterLineInk += std::accumulate(first, last, 0.0);
            ++evidence.lines;
            lineRows += int(end - y);
            for (size_t r = y; r < bandTop; ++r)
                above += profile[r];
            for (size_t r = bandBottom + 1; r < end; ++r)
                below += profile[r];
        }
        y = end;
    }
    // Lines that run down the ink leave no empty rows between them: one "line" as
    // high as the ink, or a few far too high for their letters or their width. The
    // strokes of a drawing make rows of ink of any height.
    if (evidence.lines < kFewestLines || lineRows > evidence.lines * ink.cols / kLineAspect || above + below <= 0 ||
        letterLineInk < kInkInLines * lineInk)
        return std::nullopt;
    evidence.upright = (above - below) / (above + below);
    return evidence;
}

}  // namespace pell
