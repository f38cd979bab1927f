#include "outside/ocr/FramedText.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace pell {
namespace {

// A rule runs across most of the frame and is longer than any letter of small print.
constexpr int kShortestRule = 20;
constexpr double kRuleInk = 0.5;  // share of the frame's width (or height) a rule covers
constexpr size_t kRuleSide = 2;   // pixels from a rule to the lines beside it: rules are thin
constexpr double kMostSlope = 0.06;
constexpr double kSlopeStep = 0.005;
// Frames and bars are longer than any character stands high, and far longer than
// wide unless they are large (a few characters that touch are neither).
constexpr int kShortestFrame = 64;
constexpr int kFrameAspect = 4;
constexpr int kNarrowestBox = 80;
// Rules lie this close to two opposite edges of a frame (share of its extent).
constexpr double kEdgeBand = 0.2;
// The print inside is small beside its frame or bar: no shape left is thicker than
// this share of the frame's shorter side.
constexpr double kLargestPrint = 0.6;
constexpr int kSmallestPrint = 3;  // pixels, longer side; smaller marks are specks
constexpr double kLetterAspect = 2.5;  // longer / shorter side of one letter at most
// A bar with its letters fills the rectangle it lies in, and its letters leave at most
// this share of it light.
constexpr double kSolidBar = 0.9;
constexpr double kMostLetterArea = 0.45;
constexpr int kFewestBarLetters = 2;

// 255 on the rules of `dark` (255 = ink) that run along its rows (horizontal) or
// columns, within the skew of a page photographed askew: lines of pixels, at some
// slope, with ink over half the frame and at least `length` pixels, and far less
// ink a little to either side.
cv::Mat Rules(const cv::Mat& dark, int length, bool horizontal)
{
    const cv::Mat m = horizontal ? dark : cv::Mat(dark.t());
    std::vector<cv::Point> pixels;
    cv::findNonZero(m, pixels);
    cv::Mat rules(m.size(), CV_8UC1, cv::Scalar(0));
    const int lift = int(std::ceil(kMostSlope * m.cols)) + 1;
    std::vector<int> counts(size_t(m.rows + 2 * lift + 1));
    std::vector<size_t> rowOfPixel(pixels.size());
    std::vector<char> ruleRow(counts.size());
    for (double slope = -kMostSlope; slope <= kMostSlope + 1e-9; slope += kSlopeStep) {
        std::fill(counts.begin(), counts.end(), 0);
        // Each pixel's line at this slope, rounded half away from zero, found once.
        for (size_t i = 0; i < pixels.size(); ++i) {
            const double v = pixels[i].y - slope * pixels[i].x;
            rowOfPixel[i] = size_t((v >= 0 ? long(v + 0.5) : -long(-v + 0.5)) + lift);
            ++counts[rowOfPixel[i]];
        }
        // A rule is a thin line of ink: the lines a little above and below it hold far
        // less (the middle band of a line of print is thicker).
        const auto isRule = [&](size_t r) {
            const int c = counts[r];
            return c >= std::max(length, int(kRuleInk * m.cols)) && r >= kRuleSide && r + kRuleSide < counts.size() &&
                   2 * counts[r - kRuleSide] <= c && 2 * counts[r + kRuleSide] <= c;
        };
        bool any = false;
        for (size_t r = 0; r < counts.size(); ++r) {
            ruleRow[r] = isRule(r);
            any = any || ruleRow[r];
        }
        if (!any)
            continue;
        for (size_t i = 0; i < pixels.size(); ++i)
            if (ruleRow[rowOfPixel[i]])
                rules.at<unsigned char>(pixels[i]) = 255;
    }
    return horizontal ? rules : cv::Mat(rules.t());
}

// True when `runs` (rules of one direction) hold a rule near each of the two edges
// across their direction.
bool RulesAtBothEdges(const cv::Mat& runs, bool horizontal)
{
    const int extent = horizontal ? runs.rows : runs.cols;
    const int band = std::max(1, int(extent * kEdgeBand));
    const auto hasRule = [&](int from, int to) {
        const cv::Mat part = horizontal ? runs.rowRange(from, to) : runs.colRange(from, to);
        return cv::countNonZero(part) > 0;
    };
    return hasRule(0, band) && hasRule(extent - band, extent);
}

// `kept` as `on` where `labels` (of connected components) names a kept component,
// else `off`: one pass, however many components there are (an illustration has
// hundreds).
cv::Mat KeptAs(const cv::Mat& labels, const std::vector<unsigned char>& kept, unsigned char on, unsigned char off)
{
    cv::Mat out(labels.size(), CV_8UC1);
    for (int y = 0; y < labels.rows; ++y) {
        const int* l = labels.ptr<int>(y);
        unsigned char* o = out.ptr<unsigned char>(y);
        for (int x = 0; x < labels.cols; ++x)
            o[x] = kept[size_t(l[x])] ? on : off;
    }
    return out;
}

// The print of `dark` (255 = print) as dark ink on paper, cropped to it, when every
// shape of it is small beside the frame; nothing when none is.
std::optional<FramedPrint> SmallPrintOf(const cv::Mat& dark, int frameSide)
{
    std::vector<int> sizes;
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(dark, labels, stats, centroids, 8, CV_32S);
    std::vector<unsigned char> kept(size_t(count), 0);
    cv::Rect box;
    for (int i = 1; i < count; ++i) {
        const cv::Rect r(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                         stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT));
        // Specks, and what is left of a rule the frame's removal did not take whole.
        if (std::max(r.width, r.height) < kSmallestPrint ||
            (std::min(r.width, r.height) < kSmallestPrint && std::max(r.width, r.height) >= kShortestRule))
            continue;
        if (std::min(r.width, r.height) > kLargestPrint * frameSide)
            return std::nullopt;
        kept[size_t(i)] = 1;
        box = box.empty() ? r : (box | r);
        // A letter's size is its longer side, that of letters run into a word its shorter.
        const int longer = std::max(r.width, r.height), shorter = std::min(r.width, r.height);
        sizes.push_back(longer <= kLetterAspect * shorter ? longer : shorter);
    }
    if (box.empty())
        return std::nullopt;
    const cv::Mat print = KeptAs(labels, kept, 0, 255);
    std::nth_element(sizes.begin(), sizes.begin() + std::ptrdiff_t(sizes.size() / 2), sizes.end());
    return FramedPrint{print(box).clone(), double(sizes[sizes.size() / 2]), int(sizes.size())};
}

// The light letters of a dark bar: paper enclosed by the bar, which with its letters
// fills the rectangle it lies in (a bar askew does not fill the rectangle of the crop).
std::optional<FramedPrint> LettersOfBar(const cv::Mat& dark)
{
    cv::Mat labels, stats, centroids;
    const cv::Mat light = 255 - dark;
    const int count = cv::connectedComponentsWithStats(light, labels, stats, centroids, 8, CV_32S);
    std::vector<unsigned char> kept(size_t(count), 0);
    int found = 0, letterArea = 0;
    for (int i = 1; i < count; ++i) {
        const int x = stats.at<int>(i, cv::CC_STAT_LEFT), y = stats.at<int>(i, cv::CC_STAT_TOP);
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        if (x == 0 || y == 0 || x + w == dark.cols || y + h == dark.rows)
            continue;  // paper around the bar
        kept[size_t(i)] = 1;
        letterArea += stats.at<int>(i, cv::CC_STAT_AREA);
        found += std::max(w, h) >= kSmallestPrint;
    }
    if (found < kFewestBarLetters)
        return std::nullopt;
    const cv::Mat letters = KeptAs(labels, kept, 255, 0);
    const cv::Mat barInk = dark | letters;
    const double barArea = cv::countNonZero(barInk);
    // The outline of the bar is that of the first and last pixel of each of its rows.
    std::vector<cv::Point> ends;
    for (int y = 0; y < barInk.rows; ++y) {
        const unsigned char* row = barInk.ptr<unsigned char>(y);
        int first = -1, last = -1;
        for (int x = 0; x < barInk.cols; ++x)
            if (row[x]) {
                last = x;
                if (first < 0)
                    first = x;
            }
        if (first >= 0) {
            ends.emplace_back(first, y);
            ends.emplace_back(last, y);
        }
    }
    if (ends.empty())
        return std::nullopt;
    const cv::RotatedRect outline = cv::minAreaRect(ends);
    if (barArea < kSolidBar * outline.size.area() || letterArea > kMostLetterArea * barArea)
        return std::nullopt;
    return SmallPrintOf(letters, int(std::min(outline.size.width, outline.size.height)));
}

}  // namespace

std::optional<FramedPrint> TextInsideFrame(const cv::Mat& ink)
{
    if (ink.empty() || ink.type() != CV_8UC1)
        return std::nullopt;
    const int longer = std::max(ink.rows, ink.cols), shorter = std::min(ink.rows, ink.cols);
    if (shorter < 2 * kSmallestPrint || longer < kShortestFrame ||
        (longer < kFrameAspect * shorter && shorter < kNarrowestBox))
        return std::nullopt;
    const cv::Mat dark = ink < 128;
    if (std::optional<FramedPrint> letters = LettersOfBar(dark))
        return letters;

    const int side = std::min(ink.rows, ink.cols);
    const cv::Mat across = Rules(dark, kShortestRule, true);
    const cv::Mat down = Rules(dark, kShortestRule, false);
    if (!RulesAtBothEdges(across, true) && !RulesAtBothEdges(down, false))
        return std::nullopt;
    // The rules go, with the pixel either side that blur lends them.
    cv::Mat rules;
    cv::dilate(across | down, rules, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
    return SmallPrintOf(dark & ~rules, side);
}

}  // namespace pell
