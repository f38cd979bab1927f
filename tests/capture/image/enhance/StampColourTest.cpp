/*
 * Checks that StampPage reduces a page to black, white and pure red, keeping red for a seal but
 * not for a mark in the page margin. The page is drawn with known shapes, and the result is probed
 * at points on them and then scanned pixel by pixel. The hue and lightness limits behind the red
 * decision are tested directly through IsSealRed.
 */
#include "capture/image/enhance/StampColour.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace pell {
namespace {

// Channels are in BGR order, so red comes last.
const cv::Vec3b kRed(0, 0, 255);

TEST(StampColour, RedSealInTheMiddleStaysPureRedOnABlackAndWhitePage)
{
    cv::Mat page(401, 301, CV_8UC3, cv::Scalar(245, 245, 245));
    cv::putText(page, "Contract", cv::Point(20, 60), cv::FONT_HERSHEY_SIMPLEX, 1.0, cv::Scalar(15, 15, 15), 3);
    cv::circle(page, cv::Point(150, 220), 50, cv::Scalar(40, 40, 210), 8);
    // A red mark inside the 5 % margin (the margin is 15 pixels wide here).
    cv::rectangle(page, cv::Rect(2, 300, 10, 10), cv::Scalar(40, 40, 210), cv::FILLED);

    const cv::Mat result = StampPage(page);
    ASSERT_EQ(result.type(), CV_8UC3);
    ASSERT_EQ(result.size(), page.size());
    // at() takes the row first. This point and the next lie 50 pixels from the centre (150, 220),
    // in the middle of the 8 pixel wide ring.
    EXPECT_EQ(result.at<cv::Vec3b>(220, 100 + 0), kRed);  // on the ring
    EXPECT_EQ(result.at<cv::Vec3b>(170, 150), kRed);
    EXPECT_NE(result.at<cv::Vec3b>(305, 7), kRed);
    // Every pixel is black, white or seal red.
    for (int y = 0; y < result.rows; ++y)
        for (int x = 0; x < result.cols; ++x) {
            const cv::Vec3b p = result.at<cv::Vec3b>(y, x);
            const bool grey = p[0] == p[1] && p[1] == p[2] && (p[0] == 0 || p[0] == 255);
            ASSERT_TRUE(grey || p == kRed) << x << "," << y;
        }
    // The text is black.
    cv::Mat text = result(cv::Rect(20, 35, 140, 30));
    // reshape(1) lays the three channels side by side, so a black pixel counts three times and 100
    // stands for about 34 pixels.
    EXPECT_GT(cv::countNonZero(text.reshape(1) == 0), 100);
}

TEST(StampColour, SealRedClassification)
{
    struct Case {
        uint8_t hue, lightness;
        bool red;
    };
    // The rows sit on both sides of each limit: hue 14 passes and 15 fails, hue 236 passes and 235
    // fails. At hue 236 the lightness must also lie within 31 to 149, while the low hues pass even
    // at 0 and 250.
    const Case cases[] = {{0, 0, true},     {14, 250, true},  {15, 100, false}, {236, 31, true},
                          {236, 149, true}, {236, 30, false}, {236, 150, false}, {235, 100, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsSealRed(c.hue, c.lightness), c.red) << int(c.hue) << " " << int(c.lightness);
}

}  // namespace
}  // namespace pell
