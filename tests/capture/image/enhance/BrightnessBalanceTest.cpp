#include "capture/image/enhance/BrightnessBalance.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace pell {
namespace {

// A white page with dark text lines lying on a dark desk; `falloff` of the light
// from the brightest column `brightest` towards the sides.
cv::Mat PageOnDesk(cv::Size frame, cv::Rect pageArea, int brightest, double falloff)
{
    cv::Mat scene(frame, CV_8UC3, cv::Scalar(45, 50, 55));
    scene(pageArea).setTo(cv::Scalar(235, 235, 235));
    for (int y = pageArea.y + 30; y < pageArea.y + pageArea.height - 30; y += 28)
        cv::rectangle(scene, cv::Rect(pageArea.x + 25, y, pageArea.width - 50, 6), cv::Scalar(20, 20, 20),
                      cv::FILLED);
    for (int x = 0; x < frame.width; ++x) {
        const double k = 1.0 - falloff * std::abs(x - brightest) / frame.width;
        scene.col(x).convertTo(scene.col(x), -1, k);
    }
    return scene;
}

double MeanGrey(const cv::Mat& bgr, cv::Rect area)
{
    cv::Mat grey;
    cv::cvtColor(bgr(area), grey, cv::COLOR_BGR2GRAY);
    return cv::mean(grey)[0];
}

TEST(BrightnessBalance, DarkDeskBorderTurnsWhiteUpToThePage)
{
    const cv::Size frame(901, 640);
    const cv::Rect pageArea(60, 50, 781, 540);
    cv::Mat picture = PageOnDesk(frame, pageArea, frame.width / 2, 0.24);
    ASSERT_LT(MeanGrey(picture, cv::Rect(0, 0, 55, 640)), 60);
    BalanceBrightness(picture);

    // The desk beside the page is painted white; above and below it is lifted to
    // the paper's brightness.
    EXPECT_GE(MeanGrey(picture, cv::Rect(0, 0, 55, 640)), 245);
    EXPECT_GE(MeanGrey(picture, cv::Rect(846, 0, 55, 640)), 245);
    EXPECT_GE(MeanGrey(picture, cv::Rect(0, 0, 901, 45)), 210);
    EXPECT_GE(MeanGrey(picture, cv::Rect(0, 595, 901, 45)), 210);
    // The page keeps its text.
    EXPECT_LT(MeanGrey(picture, cv::Rect(pageArea.x + 100, pageArea.y + 31, 500, 4)), 60);
    EXPECT_GE(MeanGrey(picture, cv::Rect(pageArea.x + 100, pageArea.y + 44, 500, 8)), 200);
}

TEST(BrightnessBalance, FlatteningEvensOutTheLightOnThePaper)
{
    const cv::Rect pageArea(0, 0, 900, 640);
    const cv::Mat picture = PageOnDesk(cv::Size(900, 640), pageArea, 0, 0.25);
    const cv::Mat flat = FlattenIllumination(picture);
    cv::Mat greyBefore, greyAfter;
    cv::cvtColor(picture, greyBefore, cv::COLOR_BGR2GRAY);
    cv::cvtColor(flat, greyAfter, cv::COLOR_BGR2GRAY);
    // Paper between two text lines, at the bright left and the dim right.
    const cv::Rect left(40, 44, 40, 8), right(800, 44, 40, 8);
    const double before = cv::mean(greyBefore(left))[0] - cv::mean(greyBefore(right))[0];
    const double after = cv::mean(greyAfter(left))[0] - cv::mean(greyAfter(right))[0];
    EXPECT_GT(before, 30);
    EXPECT_LT(std::abs(after), before / 2);
}

TEST(BrightnessBalance, BackgroundMaskMarksDropsFromBothEnds)
{
    // Paper brightest at column 7, a dark stroke on each side of it.
    const uint8_t row[] = {200, 200, 200, 150, 200, 205, 210, 240, 210, 200, 200, 100, 200, 200};
    const cv::Mat grey(1, int(sizeof row), CV_8UC1, const_cast<uint8_t*>(row));
    const cv::Mat mask = BackgroundMask(grey);
    const uint8_t expected[] = {255, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 0, 255, 255};
    for (int x = 0; x < grey.cols; ++x)
        EXPECT_EQ(mask.at<uint8_t>(0, x), expected[x]) << x;
}

TEST(BrightnessBalance, JumpMarksEverythingBehindTheWalk)
{
    // Dark desk on the left, paper from column 4: the jump 60 → 200 marks columns 0…3.
    const uint8_t row[] = {60, 60, 60, 60, 200, 210, 220, 230, 220, 210};
    const cv::Mat grey(1, int(sizeof row), CV_8UC1, const_cast<uint8_t*>(row));
    const cv::Mat mask = BackgroundMask(grey);
    const uint8_t expected[] = {0, 0, 0, 0, 255, 255, 255, 255, 255, 255};
    for (int x = 0; x < grey.cols; ++x)
        EXPECT_EQ(mask.at<uint8_t>(0, x), expected[x]) << x;
}

}  // namespace
}  // namespace pell
