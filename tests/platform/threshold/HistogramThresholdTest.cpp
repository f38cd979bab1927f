#include "platform/threshold/HistogramThreshold.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace pell {
namespace {

// One-row picture holding `count` pixels of each level.
cv::Mat PictureOf(const std::map<int, int>& histogram)
{
    std::vector<unsigned char> pixels;
    for (const auto& [level, count] : histogram)
        pixels.insert(pixels.end(), count, static_cast<unsigned char>(level));
    return cv::Mat(pixels, true).reshape(1, 1);
}

std::map<int, int> Spread()
{
    std::map<int, int> h;
    for (int v = 30; v < 90; ++v)
        h[v] = v % 7 + 1;
    for (int v = 180; v < 240; ++v)
        h[v] = 3;
    return h;
}

struct MethodCase {
    const char* name;
    std::map<int, int> histogram;
    int expected[5];  // methods 0 … 4
};

// Expected values come from an independent evaluation of the four criteria.
class HistogramThresholdMethods : public testing::TestWithParam<MethodCase> {};

TEST_P(HistogramThresholdMethods, EachMethodAndTheirMean)
{
    const MethodCase& c = GetParam();
    const cv::Mat picture = PictureOf(c.histogram);
    for (int method = 0; method <= 4; ++method)
        EXPECT_EQ(HistogramThreshold(picture, method), c.expected[method]) << "method " << method;
}

INSTANTIATE_TEST_SUITE_P(Histograms, HistogramThresholdMethods,
    testing::Values(
        // Two levels: variance and entropy settle on the first candidate (lo), which is
        // not strictly inside and becomes the midpoint; minimum error finds none; the
        // mean of the found candidates (10, 10, 105) is 41.
        MethodCase{"two_levels", {{10, 50}, {200, 50}}, {41, 105, 105, 105, 105}},
        MethodCase{"three_levels", {{20, 30}, {60, 10}, {220, 60}}, {84, 60, 120, 60, 134}},
        MethodCase{"two_spread_modes", Spread(), {122, 89, 89, 181, 129}},
        MethodCase{"skewed", {{5, 1}, {6, 2}, {7, 3}, {100, 4}, {250, 90}}, {101, 100, 7, 100, 197}},
        MethodCase{"adjacent_levels", {{99, 5}, {100, 5}}, {99, 99, 99, 99, 99}}),
    [](const testing::TestParamInfo<MethodCase>& info) { return std::string(info.param.name); });

TEST(HistogramThreshold, UnknownMethodIsTheMean)
{
    const cv::Mat picture = PictureOf({{20, 30}, {60, 10}, {220, 60}});
    EXPECT_EQ(HistogramThreshold(picture, 7), 84);
    EXPECT_EQ(HistogramThreshold(picture, -1), 84);
}

TEST(HistogramThreshold, SingleLevelAndWrongPictures)
{
    struct Case {
        const char* name;
        cv::Mat picture;
        int expected;
    };
    const Case cases[] = {
        {"one level", cv::Mat(3, 5, CV_8UC1, cv::Scalar(77)), 76},
        {"all black", cv::Mat(3, 5, CV_8UC1, cv::Scalar(0)), 0},
        {"all white", cv::Mat(3, 5, CV_8UC1, cv::Scalar(255)), 254},
        {"three channels", cv::Mat(3, 5, CV_8UC3, cv::Scalar(0, 255, 0)), 128},
        {"16-bit", cv::Mat(3, 5, CV_16UC1, cv::Scalar(9)), 128},
        {"empty", cv::Mat(0, 0, CV_8UC1), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HistogramThreshold(c.picture), c.expected) << c.name;
}

TEST(HistogramThreshold, RegionIsClippedAndExclusive)
{
    // Odd width; left block 10, right block 200, one column of 60 at x = 4.
    cv::Mat picture(6, 9, CV_8UC1, cv::Scalar(10));
    picture.colRange(5, 9).setTo(200);
    picture.col(4).setTo(60);

    struct Case {
        const char* name;
        HistogramRegion region;
        int expected;
    };
    const Case cases[] = {
        {"left block only, x1 exclusive", {0, 0, 4, 6}, 9},
        {"negative origin clipped to 0", {-5, -3, 4, 6}, 9},
        {"right part clipped to the picture", {5, 0, 100, 100}, 199},
        {"whole picture through the region", {0, 0, 9, 6}, HistogramThreshold(picture)},
        {"empty width", {4, 0, 4, 6}, -1},
        {"inverted height", {0, 5, 9, 2}, -1},
        {"outside the picture", {20, 0, 30, 6}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HistogramThreshold(picture, 0, &c.region), c.expected) << c.name;
}

TEST(HistogramThreshold, ResultAlwaysStrictlyInsideTheLevelRange)
{
    cv::Mat picture(31, 17, CV_8UC1);
    cv::RNG rng(7);
    for (int round = 0; round < 50; ++round) {
        const int lo = rng.uniform(0, 200);
        const int hi = lo + rng.uniform(2, 55);
        rng.fill(picture, cv::RNG::UNIFORM, lo, hi + 1);
        picture.at<unsigned char>(0, 0) = static_cast<unsigned char>(lo);
        picture.at<unsigned char>(0, 1) = static_cast<unsigned char>(hi);
        for (int method = 0; method <= 4; ++method) {
            const int t = HistogramThreshold(picture, method);
            EXPECT_GT(t, lo) << "method " << method;
            EXPECT_LT(t, hi) << "method " << method;
        }
    }
}

}  // namespace
}  // namespace pell
