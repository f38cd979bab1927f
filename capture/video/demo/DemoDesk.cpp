/*
 * Paints the desk pixel by pixel from sine-shaped grain lines and two layers of noise. The noise
 * seeds are fixed, so a given size yields the same desk each time.
 */
#include "capture/video/demo/DemoDesk.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace pell {
namespace {

// Smooth noise in [−1, 1]: random values on a coarse grid, interpolated.
cv::Mat SmoothNoise(cv::Size size, cv::Size grid, uint64_t seed)
{
    cv::RNG rng(seed);
    cv::Mat coarse(grid, CV_32F);
    rng.fill(coarse, cv::RNG::UNIFORM, -1.0, 1.0);
    cv::Mat smooth;
    cv::resize(coarse, smooth, size, 0, 0, cv::INTER_CUBIC);
    return smooth;
}

}  // namespace

cv::Mat DrawDemoDesk(cv::Size size)
{
    cv::Mat desk(size, CV_8UC3);
    const cv::Mat warp = SmoothNoise(size, {5, 24}, 0x5eed);
    // About one random column per three pixels gives fine streaks; the + 1 keeps the grid from
    // being empty at widths below 3.
    const cv::Mat fibre = SmoothNoise(size, {size.width / 3 + 1, 40}, 0xf1b3);
    const int planks = 5;
    const double plankHeight = static_cast<double>(size.height) / planks;
    for (int y = 0; y < size.height; ++y) {
        const int plank = static_cast<int>(y / plankHeight);
        // Multiplying by 7 modulo 5 shuffles the shades: planks 0 to 4 get 0.88, 0.91, 0.94, 0.895
        // and 0.925.
        const double plankShade = 0.88 + 0.06 * ((plank * 7) % 5) / 4.0;
        const double inPlank = y - plank * plankHeight;
        const float* w = warp.ptr<float>(y);
        const float* f = fibre.ptr<float>(y);
        auto* out = desk.ptr<cv::Vec3b>(y);
        for (int x = 0; x < size.width; ++x) {
            // Grain lines run along the plank, bent by the coarse noise.
            const double phase = inPlank / (plankHeight / 9.0) + 0.7 * w[x] + plank * 1.7;
            // The phase grows by 9 over a plank's height, giving nine grain lines, and grain
            // itself stays between 0 and 1.
            const double grain = 0.5 + 0.5 * std::sin(phase * 2.0 * CV_PI);
            double shade = plankShade * (0.78 + 0.16 * grain * grain + 0.06 * f[x]);
            // A dark seam between planks.
            if (inPlank < 2.0 || inPlank > plankHeight - 2.0)
                shade *= 0.55;
            out[x] = cv::Vec3b(cv::saturate_cast<uint8_t>(38 * shade), cv::saturate_cast<uint8_t>(72 * shade),
                               cv::saturate_cast<uint8_t>(112 * shade));
        }
    }
    return desk;
}

}  // namespace pell
