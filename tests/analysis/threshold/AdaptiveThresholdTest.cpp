#include "analysis/threshold/AdaptiveThreshold.h"
#include "analysis/threshold/GreyImage.h"
#include "platform/threshold/HistogramThreshold.h"
#include "analysis/threshold/Threshold.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

TEST(AdaptiveThreshold, GridOf130By70HasThreeByTwoCellsCoveringTheEdges)
{
    // Left part bright, the last two columns (x 128, 129) and the last row band
    // (y 64…69) carry their own levels so their cells differ from the others.
    cv::Mat grey(70, 130, CV_8UC1, cv::Scalar(200));
    grey(cv::Rect(0, 0, 64, 64)).setTo(40);
    grey(cv::Rect(128, 0, 1, 70)).setTo(10);
    grey(cv::Rect(0, 64, 130, 6)).setTo(90);

    const cv::Mat map = AdaptiveLevelMap(grey, 0, 64, 0, 0.5);
    ASSERT_EQ(map.cols, 3);
    ASSERT_EQ(map.rows, 2);
    const int global = HistogramThreshold(grey, 0);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            const HistogramRegion cell{64 * j, 64 * i, std::min(64 * j + 64, 130), std::min(64 * i + 64, 70)};
            const int local = HistogramThreshold(grey, 0, &cell);
            EXPECT_EQ(map.at<unsigned char>(i, j), (local + global) / 2) << "cell " << i << "," << j;
        }
    }
    // The last column of cells sees only x 128…129 (levels 10 and 200 in equal
    // numbers, whose threshold is 41), the last row of cells only y 64…69 (level 90).
    const HistogramRegion lastColumn{128, 0, 130, 64};
    EXPECT_EQ(HistogramThreshold(grey, 0, &lastColumn), 41);
    EXPECT_EQ(map.at<unsigned char>(0, 2), (41 + global) / 2);
    EXPECT_EQ(map.at<unsigned char>(1, 1), (89 + global) / 2);
}

TEST(AdaptiveThreshold, LevelBlendsOffsetWeightAndLimits)
{
    cv::Mat grey(16, 16, CV_8UC1, cv::Scalar(200));
    grey(cv::Rect(0, 0, 8, 16)).setTo(20);  // global threshold 50
    struct Case {
        double offset, weight;
        int expectedFirstCell;  // local threshold of the left cells: 19 (one level, 20)
    };
    const int local = 19, global = HistogramThreshold(grey, 0);
    ASSERT_EQ(global, 50);
    const Case cases[] = {
        {0, 0.5, (local + global) / 2},
        {0, 0.0, local},
        {0, 1.0, global},
        {0, 7.0, global},   // weight used as at most 1
        {0, -3.0, local},   // weight below 0 is 0
        {-50, 0.0, 0},      // limited to 0
        {300, 0.5, 255},    // limited to 255
        {10.9, 0.0, 29},    // truncated
    };
    for (const Case& c : cases) {
        const cv::Mat map = AdaptiveLevelMap(grey, 0, 8, c.offset, c.weight);
        EXPECT_EQ(map.at<unsigned char>(0, 0), c.expectedFirstCell) << c.offset << " " << c.weight;
    }
    // Blocks below 8 pixels become 8.
    EXPECT_EQ(AdaptiveLevelMap(grey, 0, 3, 0, 0.5).size(), cv::Size(2, 2));
}

TEST(AdaptiveThreshold, EqualIsDarkAndUniformPicturesAreLight)
{
    struct Case {
        int level;
        int expected;
    };
    const Case cases[] = {{100, 255}, {255, 255}, {1, 255}, {0, 0}};
    for (const Case& c : cases) {
        const cv::Mat grey(9, 13, CV_8UC1, cv::Scalar(c.level));
        cv::Mat binary(grey.size(), CV_8UC1, cv::Scalar(7));
        ASSERT_TRUE(CThreshold().Threshold(grey, binary));
        EXPECT_EQ(cv::countNonZero(binary == c.expected), binary.total()) << "level " << c.level;
    }
}

TEST(AdaptiveThreshold, InkOnPaperInEveryChannelLayout)
{
    // Odd width; one dark square on light paper in grey, BGR and BGRA.
    cv::Mat grey(40, 67, CV_8UC1, cv::Scalar(230));
    grey(cv::Rect(20, 10, 9, 9)).setTo(30);
    cv::Mat bgr, bgra;
    cv::Mat channels3[] = {grey, grey, grey};
    cv::merge(channels3, 3, bgr);
    cv::Mat channels4[] = {grey, grey, grey, cv::Mat(grey.size(), CV_8UC1, cv::Scalar(255))};
    cv::merge(channels4, 4, bgra);
    for (const cv::Mat* source : {&grey, &bgr, &bgra}) {
        cv::Mat binary(grey.size(), CV_8UC1);
        ASSERT_TRUE(CThreshold().Threshold(*source, binary)) << source->channels();
        EXPECT_EQ(cv::countNonZero(binary == 0), 81) << source->channels();
        EXPECT_EQ(binary.at<unsigned char>(14, 24), 0);
        EXPECT_EQ(binary.at<unsigned char>(0, 66), 255);
    }
}

TEST(AdaptiveThreshold, RefusesADestinationThatDoesNotFit)
{
    const cv::Mat grey(10, 11, CV_8UC1, cv::Scalar(50));
    cv::Mat wrongSize(10, 12, CV_8UC1), wrongType(10, 11, CV_8UC3), empty;
    EXPECT_FALSE(AdaptiveThreshold(grey, wrongSize, 0, 64, 0, 0.5));
    EXPECT_FALSE(AdaptiveThreshold(grey, wrongType, 0, 64, 0, 0.5));
    EXPECT_FALSE(AdaptiveThreshold(grey, empty, 0, 64, 0, 0.5));
    cv::Mat twoChannels(10, 11, CV_8UC2, cv::Scalar(1, 2)), binary(10, 11, CV_8UC1);
    EXPECT_FALSE(AdaptiveThreshold(twoChannels, binary, 0, 64, 0, 0.5));
    EXPECT_TRUE(GreyImage(twoChannels).empty());
}

}  // namespace
}  // namespace pell
