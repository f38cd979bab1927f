/*
 * Thresholds a page to black and white against the Gaussian-weighted mean around each pixel.
 * BinariseAdaptive reduces colour to grey, AdaptiveThresholdBanded picks the band count, and
 * ThresholdBand filters one slice. The bands write disjoint rows of one output, so they need no
 * lock.
 */
#include "capture/image/enhance/AdaptiveBinarise.h"

#include "capture/image/enhance/UsableCores.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace pell {

namespace {

constexpr int kRadius = kAdaptiveBlockSize / 2;
// Bands thinner than this spend more time on their margins than on their rows.
constexpr int kMinBandRows = 4 * kAdaptiveBlockSize;

void ThresholdBand(const cv::Mat& grey, cv::Mat& out, int y0, int y1)
{
    // The radius is 32: rows 100 to 200 are filtered as 68 to 232, and rows 32 to 132 of that
    // result are kept.
    const int from = std::max(0, y0 - kRadius);
    const int to = std::min(grey.rows, y1 + kRadius);
    cv::Mat band;
    cv::adaptiveThreshold(grey.rowRange(from, to), band, 255, cv::ADAPTIVE_THRESH_GAUSSIAN_C, cv::THRESH_BINARY,
                          kAdaptiveBlockSize, kAdaptiveConstant);
    band.rowRange(y0 - from, y1 - from).copyTo(out.rowRange(y0, y1));
}

}  // namespace

cv::Mat AdaptiveThresholdBanded(const cv::Mat& grey, int bands)
{
    if (grey.empty() || grey.type() != CV_8UC1)
        return cv::Mat();
    cv::Mat out(grey.size(), CV_8UC1);
    if (bands <= 0)
        bands = UsableCores();
    // A band needs 260 rows, so 1000 rows allow at most 3 bands.
    bands = std::clamp(bands, 1, std::max(1, grey.rows / kMinBandRows));
    if (bands == 1) {
        cv::adaptiveThreshold(grey, out, 255, cv::ADAPTIVE_THRESH_GAUSSIAN_C, cv::THRESH_BINARY, kAdaptiveBlockSize,
                              kAdaptiveConstant);
        return out;
    }
    // 1000 rows in 3 bands give the edges 0, 333, 666 and 1000, without gap or overlap.
    auto edge = [&](int i) { return int(int64_t(grey.rows) * i / bands); };
    RunBands(bands, [&](int i) { ThresholdBand(grey, out, edge(i), edge(i + 1)); });
    return out;
}

cv::Mat BinariseAdaptive(const cv::Mat& page, int bands)
{
    if (page.type() == CV_8UC1)
        return AdaptiveThresholdBanded(page, bands);
    if (page.type() != CV_8UC3)
        return cv::Mat();
    cv::Mat grey;
    cv::cvtColor(page, grey, cv::COLOR_BGR2GRAY);
    return AdaptiveThresholdBanded(grey, bands);
}

}  // namespace pell
