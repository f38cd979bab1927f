/*
 * Sharpens the page for text, then stretches its levels between a black and a white point taken
 * from the page itself. The data runs from the mean histogram through its slope to the two page
 * levels, from those to the stretch limits, and from there into a 256-entry table applied to the
 * pixels. Sharpening comes first because it changes the histogram that the levels are read from.
 * The steps between histogram and stretch are pure functions that never touch the picture.
 */
#include "capture/image/enhance/TextBackgroundLevels.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>

namespace pell {

namespace {

constexpr int kMid = 127;
constexpr double kSlopeScale = 15000.0;
constexpr double kSlopeLimit = 150.0;
constexpr double kBalanceLimit = 0.6;
constexpr int kBlackSearchEnd = 99;
constexpr int kBlackMargin = 30;
constexpr int kWhiteMargin = 40;
constexpr int kTextBlackLimit = 100;

// The first level at or below `from`, walking down, whose slope is not positive;
// `fallback` when the walk passes below 127.
int FootOfPeak(const std::array<double, 256>& q, int from, int fallback)
{
    // A start below 127 skips the loop and gives `fallback` at once.
    for (int v = from; v >= kMid; --v)
        if (q[v] <= 0)
            return v;
    return fallback;
}

// The highest level from `from` down to 127 whose slope satisfies `test`, or `none`.
template <typename Test>
int HighestFrom(const std::array<double, 256>& q, int from, int none, Test test)
{
    for (int v = from; v >= kMid; --v)
        if (test(q[v]))
            return v;
    return none;
}

}  // namespace

void SharpenText(cv::Mat& bgr)
{
    if (bgr.type() != CV_8UC3 || bgr.cols < 3 || bgr.rows < 3)
        return;
    const cv::Mat source = bgr.clone();
    const int rowBytes = bgr.cols * 3;
    for (int y = 1; y < bgr.rows - 1; ++y) {
        const uint8_t* up = source.ptr<uint8_t>(y - 1);
        const uint8_t* mid = source.ptr<uint8_t>(y);
        const uint8_t* down = source.ptr<uint8_t>(y + 1);
        uint8_t* out = bgr.ptr<uint8_t>(y);
        for (int i = 3; i < rowBytes - 3; ++i) {
            // An offset of 3 bytes is the same channel of the next pixel, so channels never mix.
            const int neighbours = up[i - 3] + up[i] + up[i + 3] + mid[i - 3] + mid[i + 3] + down[i - 3] +
                                   down[i] + down[i + 3];
            // The weights add up to 8, so flat areas keep their value: all 100 gives (1600 - 800)
            // >> 3 = 100. A centre of 200 among 100s gives 300, which is limited to 255.
            out[i] = cv::saturate_cast<uint8_t>((16 * mid[i] - neighbours) >> 3);
        }
    }
}

std::array<double, 256> MeanChannelHistogram(const cv::Mat& bgr)
{
    std::array<double, 256> h{};
    if (bgr.type() != CV_8UC3 || bgr.empty())
        return h;
    std::array<long long, 256> counts{};
    for (int y = 0; y < bgr.rows; ++y) {
        const uint8_t* p = bgr.ptr<uint8_t>(y);
        for (int i = 0; i < bgr.cols * 3; ++i)
            ++counts[p[i]];
    }
    // Each channel's fraction per level, averaged: the counts of all three over 3 N.
    const double total = 3.0 * double(bgr.cols) * double(bgr.rows);
    for (int v = 0; v < 256; ++v)
        h[v] = double(counts[v]) / total;
    return h;
}

PageLevels FindPageLevels(const std::array<double, 256>& h)
{
    std::array<double, 256> q{};
    for (int i = 0; i < 255; ++i) {
        // A step of 0.01 (1 % of the samples) between two levels already reaches the limit of 150;
        // scaled steps below 0.5 count as flat, so tiny ripples do not end a walk along a peak.
        double d = std::clamp((h[i + 1] - h[i]) * kSlopeScale, -kSlopeLimit, kSlopeLimit);
        q[i] = (d > -0.5 && d < 0.5) ? 0.0 : d;
    }
    q[255] = 0.0;

    double upper = 0, lower = 0;
    for (int v = 0; v < 128; ++v)
        lower += h[v];
    for (int v = 128; v < 256; ++v)
        upper += h[v];

    PageLevels levels;
    auto negative = [](double x) { return x < 0; };
    auto positive = [](double x) { return x > 0; };
    // The halves of a filled histogram add up to 1, so this branch takes pages whose smaller half
    // holds at least about 20 % of the samples. Their black level stays 0.
    if (std::fabs(upper - lower) <= kBalanceLimit) {
        // Coming down from 255, the first falling slope is the bright side of the topmost peak,
        // the next rising slope its dark side, and the foot lies where that rise begins. A peak
        // that climbs from 200 to 230 and falls until 250 gives i = 249, j = 229 and white = 199.
        const int i = HighestFrom(q, 255, 0, negative);
        const int j = HighestFrom(q, i, i, positive);
        levels.white = j < kMid ? j : FootOfPeak(q, j, j);
        levels.black = 0;
        return levels;
    }

    int a = 0;
    for (int v = 0; v <= kBlackSearchEnd; ++v)
        if (q[v] > 0) {
            a = v;
            break;
        }
    // Black is the level where the first dark rise ends: a climb from 10 to 20 gives a = 10 and
    // black = 20. If the slope is still rising at 99, black stays at the start of the rise.
    levels.black = a;
    for (int v = a; v <= kBlackSearchEnd; ++v)
        if (q[v] <= 0) {
            levels.black = v;
            break;
        }

    const int e = HighestFrom(q, 255, 0, negative);
    int n = HighestFrom(q, e, e, positive);
    if (n > kMid - 1) {
        int best = -1;
        // On a lopsided page the walk starts from the steepest rise instead of the topmost one.
        // Clipping makes equal slopes common, and `>=` lets the highest of them win.
        for (int v = kMid; v <= n; ++v)
            if (q[v] > 0 && (best < 0 || q[v] >= q[best]))
                best = v;
        if (best >= 0)
            n = best;
    }
    levels.white = FootOfPeak(q, n, n);
    return levels;
}

LevelStretch ChooseLevelStretch(const PageLevels& levels, bool text, bool background)
{
    int low = levels.black + kBlackMargin;
    int high = levels.white - kWhiteMargin;
    // Crossed limits are pulled apart: black 90 and white 150 give 120 and 110, so low becomes
    // 100.
    if (low >= high)
        low = high - 10;
    low = std::clamp(low, 0, 255);
    high = std::max(std::min(high, 255), kMid);

    LevelStretch stretch;
    // A used black point is at most 100 and high is at least 127, so the divisor in
    // ApplyTextBackgroundLevels is never below 27.
    const int r = (text && low <= kTextBlackLimit) ? low : 0;
    if (!background || high == 255) {
        if (r == 0)
            return stretch;
        high = 255;
    }
    stretch.low = r;
    stretch.high = high;
    stretch.changes = !(r == 0 && high == 255);
    return stretch;
}

void ApplyTextBackgroundLevels(cv::Mat& bgr, bool text, bool background)
{
    if (bgr.type() != CV_8UC3 || bgr.empty())
        return;
    if (text)
        SharpenText(bgr);
    const LevelStretch stretch = ChooseLevelStretch(FindPageLevels(MeanChannelHistogram(bgr)), text, background);
    if (!stretch.changes)
        return;
    cv::Mat table(1, 256, CV_8UC1);
    const double scale = 255.0 / double(stretch.high - stretch.low);
    // With low 50 and high 159, level 50 becomes 0, 100 becomes 117 and 159 becomes 255; levels
    // outside the range are limited to 0 or 255.
    for (int v = 0; v < 256; ++v)
        table.at<uint8_t>(v) = cv::saturate_cast<uint8_t>(int(scale * (v - stretch.low) + 0.5));
    cv::LUT(bgr, table, bgr);
}

}  // namespace pell
