#include "capture/image/enhance/NoiseRemoval.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace pell {

namespace {

constexpr int kWindow = 5;
constexpr int kRadius = 2;
constexpr int kFlatRange = 90;

}  // namespace

void RemoveNoise(cv::Mat& bgr)
{
    if (bgr.type() != CV_8UC3 || bgr.cols < kWindow || bgr.rows < kWindow)
        return;
    const int width = bgr.cols;
    const int rowBytes = width * 3;

    // The five unchanged source rows around the current row (a ring by row number).
    std::array<std::vector<uint8_t>, kWindow> ring;
    for (int i = 0; i < kWindow; ++i) {
        ring[i].resize(rowBytes);
        std::memcpy(ring[i].data(), bgr.ptr<uint8_t>(i), rowBytes);
    }
    // Per column: the sum of each channel over the five rows; the green minimum and
    // maximum over the five rows.
    std::vector<int> columnSum(static_cast<size_t>(rowBytes));
    std::vector<uint8_t> columnMin(width), columnMax(width);

    for (int y = kRadius; y < bgr.rows - kRadius; ++y) {
        if (y > kRadius) {
            // Slide the window down: the row y + 2 replaces the row y - 3 in the ring.
            std::memcpy(ring[(y + kRadius) % kWindow].data(), bgr.ptr<uint8_t>(y + kRadius), rowBytes);
        }
        std::fill(columnSum.begin(), columnSum.end(), 0);
        std::fill(columnMin.begin(), columnMin.end(), uint8_t(255));
        std::fill(columnMax.begin(), columnMax.end(), uint8_t(0));
        for (const auto& row : ring) {
            const uint8_t* p = row.data();
            for (int i = 0; i < rowBytes; ++i)
                columnSum[i] += p[i];
            for (int x = 0; x < width; ++x) {
                const uint8_t g = p[3 * x + 1];
                columnMin[x] = std::min(columnMin[x], g);
                columnMax[x] = std::max(columnMax[x], g);
            }
        }

        uint8_t* out = bgr.ptr<uint8_t>(y);
        int sum[3] = {0, 0, 0};
        for (int x = 0; x < kWindow - 1; ++x)
            for (int c = 0; c < 3; ++c)
                sum[c] += columnSum[3 * x + c];
        for (int x = kRadius; x < width - kRadius; ++x) {
            for (int c = 0; c < 3; ++c)
                sum[c] += columnSum[3 * (x + kRadius) + c];
            uint8_t lo = 255, hi = 0;
            for (int k = x - kRadius; k <= x + kRadius; ++k) {
                lo = std::min(lo, columnMin[k]);
                hi = std::max(hi, columnMax[k]);
            }
            if (hi - lo <= kFlatRange) {
                for (int c = 0; c < 3; ++c)
                    out[3 * x + c] = uint8_t(sum[c] / (kWindow * kWindow));
            }
            for (int c = 0; c < 3; ++c)
                sum[c] -= columnSum[3 * (x - kRadius) + c];
        }
    }
}

}  // namespace pell
