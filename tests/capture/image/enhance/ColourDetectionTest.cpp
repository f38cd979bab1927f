/*
 * Checks the decision between coloured and colourless pages on drawn samples: black text on white,
 * a saturated photo, tinted paper and a tiny picture.
 */
#include "capture/image/enhance/ColourDetection.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace pell {
namespace {

TEST(ColourDetection, WhitePageWithBlackTextIsNotColoured)
{
    cv::Mat page(401, 303, CV_8UC3, cv::Scalar(250, 250, 250));
    for (int line = 0; line < 12; ++line)
        cv::putText(page, "Invoice 2026 total", cv::Point(10, 30 + 30 * line), cv::FONT_HERSHEY_SIMPLEX, 0.6,
                    cv::Scalar(10, 10, 10), 2);
    EXPECT_FALSE(IsColourPage(page));
}

TEST(ColourDetection, StronglyColouredPhotoIsColoured)
{
    cv::Mat hsv(240, 321, CV_8UC3);
    for (int y = 0; y < hsv.rows; ++y)
        for (int x = 0; x < hsv.cols; ++x)
            hsv.at<cv::Vec3b>(y, x) = cv::Vec3b(uint8_t((x + y) % 180), 200, 200);
    cv::Mat photo;
    cv::cvtColor(hsv, photo, cv::COLOR_HSV2BGR);
    EXPECT_TRUE(IsColourPage(photo));
}

TEST(ColourDetection, PaleTintBelowTheSharesIsNotColoured)
{
    // A faint cream paper: saturation far below V / 3.5.
    cv::Mat page(200, 200, CV_8UC3, cv::Scalar(225, 240, 245));
    // The channels span 225 to 245, a saturation of about 21 out of 255, while 245 / 3.5 is 70.
    EXPECT_FALSE(IsColourPage(page));
}

TEST(ColourDetection, PicturesTooSmallForTheQuarterCopyAreNotColoured)
{
    cv::Mat tiny(3, 3, CV_8UC3, cv::Scalar(0, 0, 255));
    // The picture is pure red, so only its size can lead to false: a quarter of 3 pixels rounds
    // down to none.
    EXPECT_FALSE(IsColourPage(tiny));
}

}  // namespace
}  // namespace pell
