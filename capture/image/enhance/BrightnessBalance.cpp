/*
 * Evens out the lighting of a colour page and then paints its dark margins white.
 * FlattenIllumination estimates the paper's brightness on a small copy, using BackgroundMask to
 * tell paper from content, and lifts the full-size page by that estimate. WhitenBorder works on
 * the flattened result, walking inward from the four sides. Both return new pictures; only
 * BalanceBrightness writes into the caller's.
 */
#include "capture/image/enhance/BrightnessBalance.h"

#include "platform/threshold/HistogramThreshold.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace pell {

namespace {

constexpr int kSmallWidth = 600;
constexpr int kStep = 10;
constexpr double kJumpRatio = 1.2;
constexpr int kMeanWindowRadius = 8;  // 17 × 17
constexpr int kFirstFillRadius = 8;
constexpr int kFillMinCount = 100;

// Sum over the window [x0, x1] × [y0, y1] (inclusive, already clipped) of an
// integral table made by cv::integral (one row and column larger than the picture).
template <typename T>
T WindowSum(const cv::Mat& integral, int x0, int y0, int x1, int y1)
{
    // The table's extra leading row and column of zeros let windows touching the top or left side
    // use the same four lookups.
    return integral.at<T>(y1 + 1, x1 + 1) - integral.at<T>(y0, x1 + 1) - integral.at<T>(y1 + 1, x0) +
           integral.at<T>(y0, x0);
}

// One walk of a row from `start` towards `stop` (exclusive) by `step`, the reference
// starting at the value of `origin`. A jump marks every column behind the current one.
void WalkRow(const uint8_t* values, uint8_t* mask, int origin, int start, int stop, int step, int width)
{
    int reference = values[origin];
    for (int x = start; x != stop; x += step) {
        const int v = values[x];
        // With a reference of 200, a value of 190 is marked as foreground and 191 is not. The
        // reference stays put, so a slow darkening is still measured against the brightest value
        // passed.
        if (v <= reference - kStep) {
            mask[x] = 0;
            continue;
        }
        // Both limits must be exceeded: from a reference of 40 the jump starts at 51 through the
        // step, from 100 at 121 through the ratio.
        if (v > reference + kStep && v > kJumpRatio * reference) {
            if (step > 0)
                std::fill(mask, mask + x, uint8_t(0));
            else
                std::fill(mask + x + 1, mask + width, uint8_t(0));
        }
        if (v > reference)
            reference = v;
    }
}

}  // namespace

cv::Mat BackgroundMask(const cv::Mat& grey)
{
    cv::Mat mask(grey.size(), CV_8UC1, cv::Scalar(255));
    const int width = grey.cols;
    for (int y = 0; y < grey.rows; ++y) {
        const uint8_t* g = grey.ptr<uint8_t>(y);
        uint8_t* m = mask.ptr<uint8_t>(y);
        // Both walks run from the sides towards the row's brightest pixel, the first one on ties,
        // and stop short of it, so it always remains background.
        const int n = int(std::max_element(g, g + width) - g);
        // WalkRow ends only when x equals stop, so a start beyond the stop would run out of the
        // row; these two tests rule that out.
        if (n - 1 >= 2)
            WalkRow(g, m, 0, 2, n, +1, width);
        if (width - 3 >= n + 1)
            WalkRow(g, m, width - 1, width - 3, n, -1, width);
    }
    return mask;
}

cv::Mat FlattenIllumination(const cv::Mat& bgr)
{
    // A very flat page can shrink to no rows: 6000 × 9 gives int(0.9) = 0, and the page is
    // returned as it came.
    const int smallHeight = int(double(kSmallWidth) / bgr.cols * bgr.rows);
    if (bgr.type() != CV_8UC3 || bgr.empty() || smallHeight <= 0)
        return bgr.clone();

    cv::Mat small, g;
    cv::resize(bgr, small, cv::Size(kSmallWidth, smallHeight), 0, 0, cv::INTER_LINEAR);
    cv::cvtColor(small, g, cv::COLOR_BGR2GRAY);
    cv::medianBlur(g, g, 3);

    const cv::Mat mask = BackgroundMask(g);
    const int w = g.cols, h = g.rows;

    // B: grey of the background, 0 on the foreground.
    cv::Mat background(g.size(), CV_8UC1, cv::Scalar(0));
    g.copyTo(background, mask);
    // Turns 255 into 1, so that window sums of this picture count background pixels.
    cv::Mat isBackground = mask / 255;

    // Window sums of a 600-wide picture fit in 32 bits.
    cv::Mat sumB, count;
    cv::integral(background, sumB, CV_32S);
    cv::integral(isBackground, count, CV_32S);

    // Local background mean over the 17 × 17 window.
    cv::Mat meanB(g.size(), CV_8UC1, cv::Scalar(0));
    for (int y = 0; y < h; ++y) {
        const int y0 = std::max(0, y - kMeanWindowRadius), y1 = std::min(h - 1, y + kMeanWindowRadius);
        for (int x = 0; x < w; ++x) {
            if (!mask.at<uint8_t>(y, x))
                continue;
            const int x0 = std::max(0, x - kMeanWindowRadius), x1 = std::min(w - 1, x + kMeanWindowRadius);
            const int n = WindowSum<int>(count, x0, y0, x1, y1);
            // n is at least 1, because the pixel itself is background and lies in its own window.
            meanB.at<uint8_t>(y, x) = uint8_t(WindowSum<int>(sumB, x0, y0, x1, y1) / n);
        }
    }

    // Fill the foreground from ever larger windows of background means; the largest
    // qualifying window wins.
    cv::Mat sumMean;
    // Summed from meanB and not from `filled`, so a filled pixel never feeds its neighbours and
    // the scan order does not matter. meanB is 0 on the foreground, so dividing by the background
    // count gives a true mean.
    cv::integral(meanB, sumMean, CV_32S);
    cv::Mat filled = meanB.clone();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (mask.at<uint8_t>(y, x))
                continue;
            // For a 600 × 800 copy the radii are 8, 16, 32, 64 and 128, as the next would pass a
            // quarter of the width.
            for (int s = kFirstFillRadius; s < w / 4 && s < h / 4; s *= 2) {
                const int x0 = std::max(0, x - s), x1 = std::min(w - 1, x + s);
                const int y0 = std::max(0, y - s), y1 = std::min(h - 1, y + s);
                const int n = WindowSum<int>(count, x0, y0, x1, y1);
                const int area = (x1 - x0 + 1) * (y1 - y0 + 1);
                // In a corner the first window has 81 pixels and needs 41 of background; a full
                // one has 289 and is content with 100. If no window qualifies the pixel stays 0.
                if (n > 0 && (2 * n >= area || n >= kFillMinCount))
                    filled.at<uint8_t>(y, x) = uint8_t(WindowSum<int>(sumMean, x0, y0, x1, y1) / n);
            }
        }
    }

    cv::Mat map8 = filled;
    const int kw = std::max(1, int(0.1 * w)), kh = std::max(1, int(0.1 * h));
    // Smooths the steps left between fill windows of different sizes, so they do not show as
    // patches in the lifted page.
    cv::blur(map8, map8, cv::Size(kw, kh), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    cv::Mat map;
    cv::resize(map8, map, bgr.size(), 0, 0, cv::INTER_LINEAR);

    cv::Mat grey, smoothGrey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    // The lift is computed from this denoised grey, so that the gain does not amplify sensor
    // noise; the bilateral filter keeps the edges of the print.
    cv::bilateralFilter(grey, smoothGrey, 3, 10, 10, cv::BORDER_REPLICATE);

    double bmax = 0;
    cv::minMaxLoc(map, nullptr, &bmax);
    // The brightest background is the target, so every gain used is at least 1 and the page is
    // never darkened.
    float gain[256] = {};  // bmax / b for every background level b > 0
    for (int b = 1; b < 256; ++b)
        gain[b] = float(bmax) / float(b);
    cv::Mat out = bgr.clone();
    for (int y = 0; y < out.rows; ++y) {
        const uint8_t* b = map.ptr<uint8_t>(y);
        const uint8_t* gg = smoothGrey.ptr<uint8_t>(y);
        uint8_t* o = out.ptr<uint8_t>(y);
        for (int x = 0; x < out.cols; ++x) {
            if (b[x] == 0)
                continue;
            // With bmax 200, background 100 and grey 80 the gain is 2 and the lift 80. Adding the
            // same amount to all three channels keeps their differences until one saturates at
            // 255.
            const int lifted = int(gain[b[x]] * gg[x]) - gg[x];
            for (int c = 0; c < 3; ++c)
                o[3 * x + c] = cv::saturate_cast<uint8_t>(lifted + o[3 * x + c]);
        }
    }
    return out;
}

cv::Mat WhitenBorder(const cv::Mat& page)
{
    cv::Mat out = page.clone();
    if (page.type() != CV_8UC3 || page.empty())
        return out;
    cv::Mat g, bin, edges;
    cv::cvtColor(page, g, cv::COLOR_BGR2GRAY);
    const int t = HistogramThreshold(g, 0);
    cv::threshold(g, bin, t, 255, cv::THRESH_BINARY);
    // Dilating and then eroding closes thin dark strokes, so they give no edges. `bin` was made
    // before this and still contains them.
    cv::dilate(g, g, cv::Mat(), cv::Point(-1, -1), 3);
    cv::erode(g, g, cv::Mat(), cv::Point(-1, -1), 3);
    // OpenCV uses the smaller threshold for linking edges, whichever order they are given in.
    cv::Canny(g, edges, 150, 100, 3);

    const int w = page.cols, h = page.rows;
    const cv::Scalar white(255, 255, 255);
    // Looks only at bin and edges, never at `out`, so what one walk has painted does not influence
    // the next.
    auto stops = [&](int x, int y) { return bin.at<uint8_t>(y, x) != 0 || edges.at<uint8_t>(y, x) != 0; };

    // From the first and the last row, column by column.
    for (int x = 0; x < w; ++x) {
        if (!bin.at<uint8_t>(0, x)) {
            int y = 0;
            // Only a column that is dark at the border is walked. The stopping pixel is painted
            // too, and a column without any stop becomes white over its full height.
            while (y < h - 1 && !stops(x, y))
                ++y;
            cv::rectangle(out, cv::Point(x, 0), cv::Point(x, y), white, cv::FILLED, cv::LINE_8);
        }
        if (!bin.at<uint8_t>(h - 1, x)) {
            int y = h - 1;
            while (y > 0 && !stops(x, y))
                --y;
            cv::rectangle(out, cv::Point(x, y), cv::Point(x, h - 1), white, cv::FILLED, cv::LINE_8);
        }
    }
    // From the first and the last column, row by row.
    for (int y = 0; y < h; ++y) {
        if (!bin.at<uint8_t>(y, 0)) {
            int x = 0;
            while (x < w - 1 && !stops(x, y))
                ++x;
            cv::rectangle(out, cv::Point(0, y), cv::Point(x, y), white, cv::FILLED, cv::LINE_8);
        }
        if (!bin.at<uint8_t>(y, w - 1)) {
            int x = w - 1;
            while (x > 0 && !stops(x, y))
                --x;
            cv::rectangle(out, cv::Point(x, y), cv::Point(w - 1, y), white, cv::FILLED, cv::LINE_8);
        }
    }
    return out;
}

void BalanceBrightness(cv::Mat& bgr)
{
    if (bgr.type() != CV_8UC3 || bgr.empty())
        return;
    const cv::Mat flat = FlattenIllumination(bgr);
    // The size and type match, so copyTo fills the existing buffer, and other cv::Mat headers
    // sharing it see the change.
    WhitenBorder(flat).copyTo(bgr);
}

}  // namespace pell
