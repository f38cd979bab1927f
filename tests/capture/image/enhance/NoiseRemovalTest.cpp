/*
 * Checks that RemoveNoise, which changes a BGR page in place, averages a pixel only where its 5 ×
 * 5 window is nearly flat. DirectNoiseRemoval computes the same result slowly, window by window,
 * and the first test compares the two pixel by pixel on random pages. The other tests use pages
 * whose result follows from the rule itself: a hard black line, mild noise and a page too small
 * for one window. Since the call overwrites its input, each test takes its copy or its statistics
 * beforehand.
 */
#include "capture/image/enhance/NoiseRemoval.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <algorithm>

namespace pell {
namespace {

// Direct 5 × 5 evaluation of every pixel, as the oracle for the running sums.
cv::Mat DirectNoiseRemoval(const cv::Mat& source)
{
    cv::Mat out = source.clone();
    // The loops stay two pixels away from each side so that the window never leaves the page. That
    // frame keeps the values of the clone.
    for (int y = 2; y < source.rows - 2; ++y)
        for (int x = 2; x < source.cols - 2; ++x) {
            int lo = 255, hi = 0, sum[3] = {0, 0, 0};
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    // Reads from the source, not from out, so averages already written never enter
                    // a later window.
                    const cv::Vec3b p = source.at<cv::Vec3b>(y + dy, x + dx);
                    lo = std::min<int>(lo, p[1]);
                    hi = std::max<int>(hi, p[1]);
                    for (int c = 0; c < 3; ++c)
                        sum[c] += p[c];
                }
            // Only the green channel decides, but all three are averaged. The division truncates:
            // a sum of 2549 gives 101.
            if (hi - lo <= 90)
                out.at<cv::Vec3b>(y, x) = cv::Vec3b(uint8_t(sum[0] / 25), uint8_t(sum[1] / 25), uint8_t(sum[2] / 25));
        }
    return out;
}

TEST(NoiseRemoval, MatchesTheDirectWindowEvaluationOnOddSizes)
{
    // 5 × 5 has a single pixel with a full window, and 6 × 40 has just two columns of them.
    for (const cv::Size size : {cv::Size(5, 5), cv::Size(13, 9), cv::Size(37, 21), cv::Size(6, 40)}) {
        cv::Mat page(size, CV_8UC3);
        cv::RNG rng(size.width * 100 + size.height);
        // Values that mix flat windows (range ≤ 90) and edgy ones.
        rng.fill(page, cv::RNG::UNIFORM, cv::Scalar::all(80), cv::Scalar::all(200));
        // The other values are 80 to 199, so a window holding this 0 exceeds the limit of 90 as
        // soon as one green value is above 90.
        page.at<cv::Vec3b>(size.height / 2, size.width / 2) = cv::Vec3b(0, 0, 0);
        const cv::Mat expected = DirectNoiseRemoval(page);
        RemoveNoise(page);
        EXPECT_EQ(cv::norm(page, expected, cv::NORM_INF), 0) << size;
    }
}

TEST(NoiseRemoval, KeepsABlackLineOnWhite)
{
    cv::Mat page(31, 41, CV_8UC3, cv::Scalar(255, 255, 255));
    // Windows touching row 15 span 0 to 255 and are left alone, and the rest are pure white, whose
    // average is again 255. Hence the whole page must stay equal.
    page.row(15).setTo(cv::Scalar(0, 0, 0));
    const cv::Mat before = page.clone();
    RemoveNoise(page);
    EXPECT_EQ(cv::norm(page.row(15), before.row(15), cv::NORM_INF), 0);
    EXPECT_EQ(cv::norm(page, before, cv::NORM_INF), 0);
}

TEST(NoiseRemoval, SmoothsANoisyPatch)
{
    cv::Mat page(40, 40, CV_8UC3, cv::Scalar(200, 200, 200));
    cv::Mat patch = page(cv::Rect(10, 10, 20, 20));
    cv::RNG rng(7);
    cv::Mat noise(patch.size(), CV_8UC3);
    // The upper bound is exclusive, so values run from 170 to 230. With a range of at most 60,
    // every window is averaged.
    rng.fill(noise, cv::RNG::UNIFORM, cv::Scalar::all(170), cv::Scalar::all(231));
    noise.copyTo(patch);
    cv::Scalar meanBefore, devBefore, meanAfter, devAfter;
    // The square starts four pixels inside the patch, so its windows hold nothing but noise.
    // Averaging 25 independent values cuts the deviation to about a fifth, well below the third
    // demanded.
    cv::meanStdDev(page(cv::Rect(14, 14, 12, 12)), meanBefore, devBefore);
    RemoveNoise(page);
    cv::meanStdDev(page(cv::Rect(14, 14, 12, 12)), meanAfter, devAfter);
    for (int c = 0; c < 3; ++c) {
        EXPECT_LT(devAfter[c], devBefore[c] / 3) << c;
        EXPECT_NEAR(meanAfter[c], meanBefore[c], 3) << c;
    }
}

TEST(NoiseRemoval, LeavesPicturesBelowTheWindowUnchanged)
{
    // Four rows cannot hold a window of five.
    cv::Mat page(4, 9, CV_8UC3);
    cv::randu(page, 0, 255);
    const cv::Mat before = page.clone();
    RemoveNoise(page);
    EXPECT_EQ(cv::norm(page, before, cv::NORM_INF), 0);
}

}  // namespace
}  // namespace pell
