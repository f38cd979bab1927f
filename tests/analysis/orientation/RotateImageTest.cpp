#include "analysis/orientation/RotateImage.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

TEST(RotateImage, EveryQuarterTurnAddsARowAndAColumn)
{
    cv::Mat image(20, 40, CV_8UC1, cv::Scalar(200));
    const cv::Size expected[] = {{21, 41}, {42, 22}, {23, 43}};
    for (const cv::Size& size : expected) {
        image = RotateImage(image, 90, true);
        EXPECT_EQ(image.size(), size);
        EXPECT_EQ(image.type(), CV_8UC1);
    }
    EXPECT_EQ(RotatedSize({40, 20}, 0), cv::Size(41, 21));
    EXPECT_EQ(RotatedSize({40, 20}, 270), cv::Size(21, 41));
    EXPECT_EQ(RotatedSize({40, 20}, -90), cv::Size(21, 41));
    EXPECT_EQ(RotateImage(cv::Mat(5, 7, CV_8UC3, cv::Scalar(1, 2, 3)), 90, false).type(), CV_8UC3);
}

TEST(RotateImage, ClockwiseMovesWhatIsRightOfTheCentreBelowIt)
{
    // Even sizes sample whole pixels: the turn is exact apart from the black margin.
    cv::Mat image(20, 30, CV_8UC1, cv::Scalar(100));
    image.at<unsigned char>(10, 25) = 255;  // right of the centre
    const cv::Mat clockwise = RotateImage(image, 90, true);
    cv::Point at;
    cv::minMaxLoc(clockwise, nullptr, nullptr, nullptr, &at);
    EXPECT_EQ(at, cv::Point(10, 25));  // below the centre
    const cv::Mat counter = RotateImage(image, 90, false);
    cv::minMaxLoc(counter, nullptr, nullptr, nullptr, &at);
    EXPECT_LT(at.y, counter.rows / 2);  // above the centre

    // The uncovered margin is black: one column on the left, one row at the bottom.
    EXPECT_EQ(cv::countNonZero(clockwise.col(0)), 0);
    EXPECT_EQ(cv::countNonZero(clockwise.row(clockwise.rows - 1)), 0);
    EXPECT_EQ(clockwise.at<unsigned char>(5, 5), 100);
}

}  // namespace
}  // namespace pell
