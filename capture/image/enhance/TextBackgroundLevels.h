#pragma once
// Text enhancement (sharpening, raised black point) and background lightening
// (lowered white point at the foot of the paper's histogram peak).

#include <opencv2/core/mat.hpp>

#include <array>

namespace pell {

// The black and white levels found in a page's mean channel histogram.
struct PageLevels {
    int black = 0;
    int white = 255;
    bool operator==(const PageLevels&) const = default;
};

// Sharpens each channel with the kernel 16 at the centre and -1 at the eight
// neighbours, divided by 8, reading from an unchanged copy; the outermost rows and
// columns stay. Pictures smaller than 3 × 3 stay unchanged.
void SharpenText(cv::Mat& bgr);

// Mean of the three channel histograms, as the fraction of pixels per level.
std::array<double, 256> MeanChannelHistogram(const cv::Mat& bgr);

// Black and white points from the histogram's clipped, scaled slope.
PageLevels FindPageLevels(const std::array<double, 256>& histogram);

// The level table v → truncate(255 / (high - low) × (v - low) + 0.5), limited to
// 0 … 255, or nothing when the page keeps its levels. Exposed for tests.
struct LevelStretch {
    int low = 0;
    int high = 255;
    bool changes = false;
};
LevelStretch ChooseLevelStretch(const PageLevels& levels, bool text, bool background);

// Both steps: sharpening when `text`, then the level stretch.
void ApplyTextBackgroundLevels(cv::Mat& bgr, bool text, bool background);

}  // namespace pell
