#include "capture/image/enhance/NoiseRemoval.h"

#include "capture/image/enhance/UsableCores.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace pell {

namespace {

constexpr int kWindow = 5;
constexpr int kRadius = 2;
constexpr int kFlatRange = 90;
// Rows filtered at a time: the window sums of a chunk stay small (32-bit, 3 channels).
constexpr int kChunkRows = 32;
constexpr int kMinBandRows = 64;

// Writes rows [y0, y1) of `out` (all at least 2 rows from the top and bottom) from the
// unchanged `source`. Window sums come from an unnormalised box filter, the green
// range from a 5 × 5 dilation and erosion, both over the chunk's rows and the two
// source rows on either side.
void SmoothRows(const cv::Mat& source, cv::Mat& out, int y0, int y1)
{
    const cv::Mat square = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(kWindow, kWindow));
    const int width = source.cols;
    cv::Mat sums, green, hi, lo;
    for (int c0 = y0; c0 < y1; c0 += kChunkRows) {
        const int c1 = std::min(y1, c0 + kChunkRows);
        const cv::Mat rows = source.rowRange(c0 - kRadius, c1 + kRadius);
        cv::boxFilter(rows, sums, CV_32S, cv::Size(kWindow, kWindow), cv::Point(-1, -1), false);
        cv::extractChannel(rows, green, 1);
        cv::dilate(green, hi, square);
        cv::erode(green, lo, square);
        for (int y = c0; y < c1; ++y) {
            const int r = y - c0 + kRadius;
            const int* sum = sums.ptr<int>(r);
            const uint8_t* h = hi.ptr<uint8_t>(r);
            const uint8_t* l = lo.ptr<uint8_t>(r);
            uint8_t* o = out.ptr<uint8_t>(y);
            for (int x = kRadius; x < width - kRadius; ++x) {
                if (h[x] - l[x] > kFlatRange)
                    continue;
                o[3 * x] = uint8_t(sum[3 * x] / (kWindow * kWindow));
                o[3 * x + 1] = uint8_t(sum[3 * x + 1] / (kWindow * kWindow));
                o[3 * x + 2] = uint8_t(sum[3 * x + 2] / (kWindow * kWindow));
            }
        }
    }
}

}  // namespace

void RemoveNoise(cv::Mat& bgr)
{
    if (bgr.type() != CV_8UC3 || bgr.cols < kWindow || bgr.rows < kWindow)
        return;
    const cv::Mat source = bgr.clone();
    const int first = kRadius, last = bgr.rows - kRadius;  // rows written: [first, last)
    const int bands = std::clamp(UsableCores(), 1, std::max(1, (last - first) / kMinBandRows));
    auto edge = [&](int i) { return first + int(int64_t(last - first) * i / bands); };
    RunBands(bands, [&](int i) { SmoothRows(source, bgr, edge(i), edge(i + 1)); });
}

}  // namespace pell
