#include "capture/image/enhance/TextBackgroundLevels.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace pell {
namespace {

// A page whose pixels are `paper` except a share `inkShare` of `ink`, with a little
// spread so that the histogram has slopes on both sides of each peak.
cv::Mat TwoLevelPage(int paper, int ink, double inkShare)
{
    cv::Mat page(200, 301, CV_8UC3);
    cv::RNG rng(3);
    for (int y = 0; y < page.rows; ++y)
        for (int x = 0; x < page.cols; ++x) {
            const bool isInk = (y * page.cols + x) % 1000 < inkShare * 1000;
            const int centre = isInk ? ink : paper;
            const uint8_t v = cv::saturate_cast<uint8_t>(centre + int(rng.gaussian(3.0)));
            page.at<cv::Vec3b>(y, x) = cv::Vec3b(v, v, v);
        }
    return page;
}

TEST(TextBackgroundLevels, BackgroundLighteningMapsTheFootOfThePaperPeakToWhite)
{
    cv::Mat page = TwoLevelPage(230, 30, 0.1);
    const PageLevels levels = FindPageLevels(MeanChannelHistogram(page));
    // The foot of the paper peak lies a few spreads below it.
    EXPECT_GE(levels.white, 205);
    EXPECT_LT(levels.white, 230);
    ApplyTextBackgroundLevels(page, false, true);
    // About 190 and above becomes white: the paper (90 % of the page) is white now.
    cv::Mat grey, white;
    cv::cvtColor(page, grey, cv::COLOR_BGR2GRAY);
    cv::compare(grey, 255, white, cv::CMP_EQ);
    EXPECT_GE(cv::countNonZero(white), int(0.88 * grey.total()));
    const LevelStretch stretch = ChooseLevelStretch(levels, false, true);
    ASSERT_TRUE(stretch.changes);
    EXPECT_EQ(stretch.low, 0);
    EXPECT_EQ(stretch.high, levels.white - 40);
}

TEST(TextBackgroundLevels, TextAloneWithTheDarkEndAbove100ChangesNothing)
{
    // Ink at 150: black + 30 lies above 100, so the black point stays.
    const PageLevels levels{140, 240};
    EXPECT_FALSE(ChooseLevelStretch(levels, true, false).changes);
}

TEST(TextBackgroundLevels, StretchChoiceTable)
{
    struct Case {
        PageLevels levels;
        bool text, background;
        LevelStretch expected;
    };
    const Case cases[] = {
        {{20, 230}, true, false, {50, 255, true}},     // text: black point raised
        {{20, 230}, false, true, {0, 190, true}},      // background: white point lowered
        {{20, 230}, true, true, {50, 190, true}},      // both
        {{20, 230}, false, false, {0, 255, false}},    // neither switch
        {{80, 230}, true, false, {0, 255, false}},     // 110 > 100: text leaves it
        {{0, 100}, false, true, {0, 127, true}},       // high at least 127
        {{150, 170}, false, true, {0, 130, true}},     // low ≥ high → low = high - 10
    };
    for (const Case& c : cases) {
        const LevelStretch s = ChooseLevelStretch(c.levels, c.text, c.background);
        EXPECT_EQ(s.changes, c.expected.changes) << c.levels.black << " " << c.levels.white;
        if (s.changes && c.expected.changes) {
            EXPECT_EQ(s.low, c.expected.low) << c.levels.black << " " << c.levels.white;
            EXPECT_EQ(s.high, c.expected.high) << c.levels.black << " " << c.levels.white;
        }
    }
}

TEST(TextBackgroundLevels, UnbalancedPageFindsTheInkFoot)
{
    // Mostly paper at 220, ink at 40: the histogram is unbalanced towards the top.
    const cv::Mat page = TwoLevelPage(220, 40, 0.15);
    const PageLevels levels = FindPageLevels(MeanChannelHistogram(page));
    EXPECT_NEAR(levels.black, 40, 10);
    EXPECT_GE(levels.white, 195);
    EXPECT_LT(levels.white, 220);
}

TEST(TextBackgroundLevels, SharpeningRaisesContrastAndKeepsTheOuterFrame)
{
    cv::Mat page(9, 11, CV_8UC3, cv::Scalar(200, 200, 200));
    page.col(5).setTo(cv::Scalar(100, 100, 100));
    const cv::Mat before = page.clone();
    SharpenText(page);
    // Centre of the stroke: (16 × 100 − (2 × 100 + 6 × 200)) >> 3 = 25.
    EXPECT_EQ(page.at<cv::Vec3b>(4, 5)[0], 25);
    // Beside it: (16 × 200 − (3 × 100 + 5 × 200)) >> 3 = 237.
    EXPECT_EQ(page.at<cv::Vec3b>(4, 4)[1], 237);
    EXPECT_EQ(cv::norm(page.row(0), before.row(0), cv::NORM_INF), 0);
    EXPECT_EQ(cv::norm(page.col(10), before.col(10), cv::NORM_INF), 0);
    cv::Mat tiny(2, 7, CV_8UC3, cv::Scalar(9, 9, 9));
    SharpenText(tiny);
    EXPECT_EQ(tiny.at<cv::Vec3b>(1, 3)[0], 9);
}

}  // namespace
}  // namespace pell
