/*
 * Checks how a picture is scaled and centred in a thumbnail 100 wide and 75 high, first as numbers
 * from a table and then on rendered pixels, with and without a mark laid over the picture. The
 * pixel test asks FitThumbnail for the placement to work out where to look.
 */
#include "capture/files/ThumbnailFit.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

namespace pell {
namespace {

struct FitCase {
    int width, height;
    ThumbnailPlacement expected;
};

class ThumbnailFitTable : public testing::TestWithParam<FitCase> {};

TEST_P(ThumbnailFitTable, Matches)
{
    const FitCase& c = GetParam();
    const ThumbnailPlacement p = FitThumbnail(c.width, c.height);
    EXPECT_FLOAT_EQ(p.Scale, c.expected.Scale);
    EXPECT_EQ(p.X, c.expected.X);
    EXPECT_EQ(p.Y, c.expected.Y);
    EXPECT_EQ(p.Width, c.expected.Width);
    EXPECT_EQ(p.Height, c.expected.Height);
}

// The scale is the smaller of 100 / width and 75 / height. For 100 x 200 that is 0.375: the width
// 37.5 is cut to 37 and the left margin (100 - 37) / 2 = 31.5 to 31. Small pictures are enlarged,
// as 50 x 30 is by 2, and a width of 0 gives all zeros.
INSTANTIATE_TEST_SUITE_P(Table, ThumbnailFitTable,
                         testing::Values(FitCase{400, 100, {0.25f, 0, 25, 100, 25}},
                                         FitCase{100, 200, {0.375f, 31, 0, 37, 75}},
                                         FitCase{75, 75, {1.0f, 12, 0, 75, 75}},
                                         FitCase{50, 30, {2.0f, 0, 7, 100, 60}},
                                         FitCase{0, 30, {0.0f, 0, 0, 0, 0}}));

TEST(RenderThumbnail, PictureOnWhiteWithMarkInTheLowerRightCorner)
{
    cv::Mat picture(200, 101, CV_8UC3, cv::Scalar(0, 0, 200));  // odd width, red
    cv::Mat mark(50, 50, CV_8UC4, cv::Scalar(0, 255, 0, 255));  // green, opaque …
    mark(cv::Rect(0, 0, 50, 25)).setTo(cv::Scalar(0, 0, 0, 0));  // … except its transparent upper half
    const cv::Mat plain = RenderThumbnail(picture);
    const cv::Mat marked = RenderThumbnail(picture, mark);
    ASSERT_EQ(plain.size(), cv::Size(100, 75));
    const ThumbnailPlacement p = FitThumbnail(101, 200);
    EXPECT_EQ(plain.at<cv::Vec3b>(10, 0), cv::Vec3b(255, 255, 255));          // left margin stays white
    EXPECT_EQ(plain.at<cv::Vec3b>(40, 50), cv::Vec3b(0, 0, 200));             // picture
    // The picture covers columns 31 to 67 and rows 0 to 74, so `right` is 67 and `bottom` 74.
    const int right = p.X + p.Width - 1, bottom = p.Height - 1;
    EXPECT_EQ(marked.at<cv::Vec3b>(bottom, right), cv::Vec3b(0, 255, 0));     // opaque mark
    EXPECT_EQ(marked.at<cv::Vec3b>(bottom - 20, right), cv::Vec3b(0, 0, 200)); // transparent part shows the picture
    EXPECT_TRUE(RenderThumbnail(cv::Mat()).empty());
}

}  // namespace
}  // namespace pell
