#include "outside/detector/EdgeSegments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace pell {
namespace {

// A vertical step gives one straight segment along it wherever it stands in a row:
// the search passes over blocks of flat pixels, so a step on the first or last pixel
// of such a block, or next to the frame's right border, must still be found.
TEST(EdgeSegments, StepGivesOneSegmentAlongItAtEveryColumn)
{
    constexpr int kWidth = 37, kHeight = 30;
    for (int column = 2; column <= kWidth - 2; ++column) {
        for (const bool inDistance : {false, true}) {
            SCOPED_TRACE("step at column " + std::to_string(column) + (inDistance ? " in the distance" : " in lightness"));
            cv::Mat lightness(kHeight, kWidth, CV_8UC1, cv::Scalar(90)), distance(kHeight, kWidth, CV_8UC1, cv::Scalar(0));
            (inDistance ? distance : lightness)(cv::Rect(column, 0, kWidth - column, kHeight)).setTo(200);
            const cv::Mat area(kHeight, kWidth, CV_8UC1, cv::Scalar(255));
            const std::vector<EdgeSegment> segments = StraightSegments(lightness, distance, area);
            ASSERT_FALSE(segments.empty());
            for (const EdgeSegment& s : segments) {
                // The two columns either side of the step are steep, rows 1 to h − 2.
                EXPECT_NEAR((s.a.x + s.b.x) / 2, column - 0.5f, 0.05f);
                EXPECT_NEAR(std::abs(s.a.x - s.b.x), 0, 0.05f);
                EXPECT_NEAR(std::abs(s.b.y - s.a.y), kHeight - 2, 1.5f);
            }
        }
    }
}

// A bright line one pixel wide: each of its two sides is a run one pixel wide, its
// pixels joined only to the one straight above, and both are whole.
TEST(EdgeSegments, ThinLineGivesBothItsSidesWhole)
{
    cv::Mat lightness(30, 40, CV_8UC1, cv::Scalar(90));
    lightness.col(20).setTo(250);
    const cv::Mat distance(30, 40, CV_8UC1, cv::Scalar(0)), area(30, 40, CV_8UC1, cv::Scalar(255));
    const std::vector<EdgeSegment> segments = StraightSegments(lightness, distance, area);
    bool left = false, right = false;
    for (const EdgeSegment& s : segments) {
        EXPECT_NEAR(std::abs(s.b.y - s.a.y), 28, 1.5f);
        left |= std::abs((s.a.x + s.b.x) / 2 - 19) < 0.05f;
        right |= std::abs((s.a.x + s.b.x) / 2 - 21) < 0.05f;
    }
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);
}

// Outside the search area nothing is steep.
TEST(EdgeSegments, NoneOutsideTheSearchArea)
{
    cv::Mat lightness(30, 40, CV_8UC1, cv::Scalar(90));
    lightness(cv::Rect(20, 0, 20, 30)).setTo(200);
    const cv::Mat distance(30, 40, CV_8UC1, cv::Scalar(0)), area(30, 40, CV_8UC1, cv::Scalar(0));
    EXPECT_TRUE(StraightSegments(lightness, distance, area).empty());
}

}  // namespace
}  // namespace pell
