/*
 * Checks the binarisation functions pixel by pixel against one plain cv::adaptiveThreshold call
 * with a window of 65 and an offset of 5. Both sides must use the same parameters, or the
 * comparison means nothing.
 */
#include "capture/image/enhance/AdaptiveBinarise.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace pell {
namespace {

cv::Mat NoisyGrey(cv::Size size)
{
    cv::Mat grey(size, CV_8UC1);
    // Seeded from the area, so a given size produces the same noise on each run and a failure can
    // be repeated.
    cv::RNG rng(size.area());
    rng.fill(grey, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(grey, grey, cv::Size(7, 7), 0);
    return grey;
}

TEST(AdaptiveBinarise, BandsGiveExactlyTheSingleCall)
{
    struct Case {
        cv::Size size;
        int bands;
    };
    // Covers images smaller than the window, more bands than rows (1 × 1 with 4), and a band count
    // of 0, which must give the same result too.
    const Case cases[] = {
        {{1, 1}, 4},      {{63, 65}, 3},    {{301, 261}, 2},  {{301, 777}, 3},
        {{777, 1301}, 5}, {{1027, 2049}, 0}, {{15, 700}, 2},   {{433, 1040}, 16},
    };
    for (const Case& c : cases) {
        const cv::Mat grey = NoisyGrey(c.size);
        cv::Mat single;
        cv::adaptiveThreshold(grey, single, 255, cv::ADAPTIVE_THRESH_GAUSSIAN_C, cv::THRESH_BINARY, 65, 5.0);
        const cv::Mat banded = AdaptiveThresholdBanded(grey, c.bands);
        ASSERT_EQ(banded.size(), single.size()) << c.size;
        EXPECT_EQ(cv::countNonZero(banded != single), 0) << c.size << " bands " << c.bands;
    }
}

TEST(AdaptiveBinarise, ColourPagesAreTurnedGreyFirst)
{
    cv::Mat page(130, 97, CV_8UC3);
    cv::randu(page, 0, 256);
    cv::Mat grey, expected;
    cv::cvtColor(page, grey, cv::COLOR_BGR2GRAY);
    cv::adaptiveThreshold(grey, expected, 255, cv::ADAPTIVE_THRESH_GAUSSIAN_C, cv::THRESH_BINARY, 65, 5.0);
    EXPECT_EQ(cv::countNonZero(BinariseAdaptive(page) != expected), 0);
    // An unsupported depth, here 16-bit grey, is answered with an empty matrix.
    EXPECT_TRUE(BinariseAdaptive(cv::Mat(4, 4, CV_16UC1)).empty());
}

}  // namespace
}  // namespace pell
