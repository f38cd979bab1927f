/*
 * Tests skew correction in stages: grouping of segment angles, measuring a rendered page, turning
 * an image, and correcting a whole picture. Test pages are drawn as top-down OpenCV images, and
 * ToPicture turns them into the bottom-up rows of a CPicture. Angles are in radians, so degrees
 * are multiplied by kDegree before they are compared.
 */
#include "capture/image/deskew/TextDeskew.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <numbers>

namespace pell {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

TEST(TextDeskew, ClustersAnglesAndTakesTheLargestCluster)
{
    struct Case {
        std::vector<double> angles;
        double expected;
        const char* what;
    };
    // An angle joins the nearest cluster mean if it lies within 0.05, otherwise it opens a
    // cluster. For 0.0, 0.08, 0.045 the first two stand apart; 0.045 is 0.045 from the one and
    // 0.035 from the other, so it joins 0.08 and the mean becomes 0.0625.
    const Case cases[] = {
        {{0.01, 0.02, 0.30}, 0.015, "two clusters"},
        {{0.30, 0.01, 0.02}, 0.015, "the larger cluster opens later"},
        {{}, 0.0, "no segment"},
        {{0.10, 0.30}, 0.10, "a tie goes to the earliest cluster"},
        {{0.0, 0.05}, 0.025, "exactly 0.05 joins"},
        {{0.0, 0.0501}, 0.0, "just beyond 0.05 opens a new cluster"},
        {{0.0, 0.08, 0.045}, 0.0625, "an angle joins the nearest mean"},
        {{-0.02, -0.04, 0.2, 0.21, 0.22}, 0.21, "three against two"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ClusteredSkewAngle(c.angles), c.expected, 1e-12) << c.what;
}

// A white page with long black rules (the only lines long enough at half size),
// turned by `degrees` about its centre.
cv::Mat SkewedPage(double degrees)
{
    // The odd width gives 7203 bytes of pixels per row, not a multiple of four, so code that
    // ignores the row stride of the picture would shear the page.
    cv::Mat page(1800, 2401, CV_8UC3, cv::Scalar(250, 250, 250));
    for (int y = 200; y < 1600; y += 90)
        cv::rectangle(page, cv::Rect(300, y, 1800, 8), cv::Scalar(20, 20, 20), cv::FILLED);
    const cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(1200, 900), degrees, 1.0);
    cv::Mat skewed;
    // Repeating the border keeps the uncovered corners paper white; black wedges there would add
    // long edges of their own.
    cv::warpAffine(page, skewed, turn, page.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return skewed;
}

CPicture ToPicture(const cv::Mat& bgr)
{
    CPicture picture(bgr.cols, bgr.rows, 24);
    // A view on the picture's own memory, not a copy. Size and type match the source, so flip
    // writes straight into the picture; with a mismatch OpenCV would allocate a new matrix and
    // leave the picture untouched.
    cv::Mat rows(bgr.rows, bgr.cols, CV_8UC3, picture.GetBits(), size_t(picture.GetRowBytes()));
    cv::flip(bgr, rows, 0);
    return picture;
}

TEST(TextDeskew, StraightensARenderedSkewedPage)
{
    // Whole degrees: the Hough search works in 1° steps, and a 700-pixel segment only
    // forms along a line that lies close to one of them.
    for (const double degrees : {2.0, -3.0}) {
        const cv::Mat skewed = SkewedPage(degrees);
        // Only the size of the angle is checked here. The direction is settled by the second
        // measurement below: a turn the wrong way would double 2° to 4° instead of removing it.
        EXPECT_NEAR(std::abs(MeasureTextSkew(skewed)), std::abs(degrees) * kDegree, 0.3 * kDegree);
        CPicture picture = ToPicture(skewed);
        CTextDeskew step;
        ITextDeskew& deskew = step;
        deskew.Deskew(picture);
        EXPECT_EQ(picture.GetWidth(), 2401);
        EXPECT_EQ(picture.GetHeight(), 1800);
        // These rows are read bottom-up without flipping back. That mirrors the page and reverses
        // the sign of a remaining angle, which does not matter when the expected angle is zero.
        const cv::Mat rows(picture.GetHeight(), picture.GetWidth(), CV_8UC3, picture.GetBits(), size_t(picture.GetRowBytes()));
        EXPECT_NEAR(MeasureTextSkew(rows), 0.0, 0.3 * kDegree) << degrees << "°";
    }
}

TEST(TextDeskew, PageWithoutLongLinesIsLeftAlone)
{
    cv::Mat page(900, 1201, CV_8UC3, cv::Scalar(250, 250, 250));
    for (int y = 100; y < 800; y += 40)
        cv::rectangle(page, cv::Rect(100, y, 600, 6), cv::Scalar(20, 20, 20), cv::FILLED);  // 300 px at half size
    EXPECT_EQ(MeasureTextSkew(page), 0.0);
    CPicture picture = ToPicture(page);
    const CPicture before = picture;
    // True means the picture could be handled, not that it was turned; the bytes must be
    // unchanged.
    ASSERT_TRUE(AdjustSkewText(picture));
    EXPECT_TRUE(std::equal(before.GetBits(), before.GetBits() + before.GetSize(), picture.GetBits()));

    // Neither an 8-bit picture nor an empty one is accepted, and both are answered with false.
    CPicture grey(64, 64, 8);
    EXPECT_FALSE(AdjustSkewText(grey));
    CPicture empty;
    EXPECT_FALSE(AdjustSkewText(empty));
}

TEST(TextDeskew, RotationRepeatsTheBorderAndKeepsTheSize)
{
    const cv::Mat plain(201, 301, CV_8UC3, cv::Scalar(10, 120, 230));
    const cv::Mat rotated = RotateAboutCentre(plain, 0.3);
    ASSERT_EQ(rotated.size(), plain.size());
    // The infinity norm is the largest difference in any channel, so zero means that no pixel
    // changed.
    EXPECT_EQ(cv::norm(rotated, plain, cv::NORM_INF), 0) << "no dark corners";

    // A quarter turn moves a mark right of the centre to below or above it.
    cv::Mat marked(201, 301, CV_8UC3, cv::Scalar(0, 0, 0));
    // The mark lies 80 pixels right of the centre (150, 100), so a quarter turn takes it to row 20
    // or row 180 of column 150. Taking the larger of the two samples leaves the direction of the
    // turn open.
    cv::circle(marked, {230, 100}, 6, cv::Scalar(255, 255, 255), cv::FILLED);
    const cv::Mat turned = RotateAboutCentre(marked, std::numbers::pi / 2);
    const cv::Vec3b above = turned.at<cv::Vec3b>(20, 150), below = turned.at<cv::Vec3b>(180, 150);
    EXPECT_GT(std::max(above[0], below[0]), 200);
    EXPECT_EQ(turned.at<cv::Vec3b>(100, 230)[0], 0);
}

}  // namespace
}  // namespace pell
