/*
 * Cuts sheets out of generated pictures and reads the result back pixel by pixel. Each test stores
 * a picture bottom-up, passes it with a four-corner box to CropImageByBox, then fetches the
 * cut-out and its size through GetDesImage. The library keeps the cut-out between those two calls,
 * so a test must fetch it before the next crop replaces or clears it. Box corners count y from the
 * bottom, while the pixel checks count from the top and convert on access.
 */
#include "outside/detector/CropMutiRect.h"

#include "tests/outside/detector/DetectorFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pell {
namespace {

using test::DeskWithSheets;
using test::StoredFrame;
using test::TurnedRectangle;

class CropImageByBoxTest : public test::DetectorLibraryTest {
protected:
    static CropDocumentBox BoxOf(const std::array<cv::Point, 4>& bottomUp)
    {
        CropDocumentBox box{};
        for (int i = 0; i < 4; ++i)
            box.corners[i] = CropCorner{bottomUp[size_t(i)].x, bottomUp[size_t(i)].y};
        return box;
    }

    // Pixel (x, y) of the cut-out counted top-down, through its padded bottom-up rows.
    static cv::Vec3b CutOutPixel(const uint8_t* pixels, int width, int height, int x, int y)
    {
        // Row y from the top is stored row height - 1 - y. For y = 2 in a 121 high, 201 wide
        // cut-out that is row 118, starting at byte 118 × 604. The bytes come in blue, green, red
        // order.
        const uint8_t* p = pixels + size_t(height - 1 - y) * size_t(PaddedRowBytes(width, 24)) + size_t(3 * x);
        return cv::Vec3b(p[0], p[1], p[2]);
    }
};

// A 301 × 211 picture (odd width) holding a 201 × 121 sheet at (50, 40) whose four
// quarters have different colours.
cv::Mat QuarteredSheet()
{
    cv::Mat picture(211, 301, CV_8UC3, cv::Scalar(30, 30, 30));
    picture(cv::Rect(50, 40, 101, 61)).setTo(cv::Scalar(0, 0, 255));      // top left: red
    picture(cv::Rect(151, 40, 100, 61)).setTo(cv::Scalar(0, 255, 0));     // top right: green
    picture(cv::Rect(151, 101, 100, 60)).setTo(cv::Scalar(255, 0, 0));    // bottom right: blue
    picture(cv::Rect(50, 101, 101, 60)).setTo(cv::Scalar(255, 255, 255));  // bottom left: white
    return picture;
}

TEST_F(CropImageByBoxTest, StraightSheetInAnyCornerOrder)
{
    const StoredFrame picture(QuarteredSheet());
    // Bottom-up y = 210 − top-down y.
    const cv::Point tl(50, 170), tr(250, 170), br(250, 50), bl(50, 50);
    // The same sheet starting at its top left, starting at its bottom right, listed in the
    // opposite direction, and with two corners swapped so that the outline crosses itself. All
    // four must give the same upright cut-out, so the order of the corners carries no meaning.
    for (const auto& corners :
         {std::array{tl, tr, br, bl}, std::array{br, bl, tl, tr}, std::array{bl, br, tr, tl}, std::array{tl, br, tr, bl}}) {
        ASSERT_EQ(CropImageByBox(0, picture.pixels.data(), picture.width, picture.height, 3, BoxOf(corners), 0), 1);
        int w = 0, h = 0;
        const uint8_t* out = GetDesImage(0, &w, &h);
        ASSERT_NE(out, nullptr);
        // Both end pixels count: x runs from 50 to 250, which is 201 columns, and y from 50 to
        // 170, which is 121 rows.
        ASSERT_EQ(w, 201);
        ASSERT_EQ(h, 121);
        // Sampled two pixels in from each corner, one colour per quarter, so a mirrored or turned
        // cut-out fails.
        EXPECT_EQ(CutOutPixel(out, w, h, 2, 2), cv::Vec3b(0, 0, 255));
        EXPECT_EQ(CutOutPixel(out, w, h, w - 3, 2), cv::Vec3b(0, 255, 0));
        EXPECT_EQ(CutOutPixel(out, w, h, w - 3, h - 3), cv::Vec3b(255, 0, 0));
        EXPECT_EQ(CutOutPixel(out, w, h, 2, h - 3), cv::Vec3b(255, 255, 255));
        // Row padding of a 201-pixel row: 603 bytes of pixels, one byte of padding.
        EXPECT_EQ(PaddedRowBytes(w, 24), 604);
    }
}

// Runs the whole path from detection to cut-out: the box found by the calculation goes into the
// crop unchanged, as both use bottom-up frame coordinates.
TEST_F(CropImageByBoxTest, TurnedSheetComesOutUprightWithItsAspect)
{
    const cv::Size size(641, 481);
    const test::ScreenCorners sheet = TurnedRectangle({320, 240}, 300, 180, 25);
    cv::Mat desk = DeskWithSheets(size, {sheet});
    // A red mark in the sheet's top-left corner region.
    const test::ScreenCorners mark = TurnedRectangle(sheet[0] + (sheet[2] - sheet[0]) * 0.15f, 40, 30, 25);
    // The mark is centred 15% along the sheet's diagonal, so in an upright 300 × 180 cut-out it
    // lies around (45, 27), where it is sampled below.
    std::vector<cv::Point> poly;
    for (const cv::Point2f& p : mark)
        poly.emplace_back(cvRound(p.x), cvRound(p.y));
    cv::fillConvexPoly(desk, poly, cv::Scalar(0, 0, 230), cv::LINE_AA);
    const StoredFrame frame(desk);

    IsMultiCrop(0, 0);
    CaculateBoxesFromImage(0, frame.pixels.data(), frame.width, frame.height, 3);
    ASSERT_EQ(GetBoxesCount(0), 1);
    ASSERT_EQ(CropImageByBox(0, frame.pixels.data(), frame.width, frame.height, 3, GetBoxesAt(0, 0), 0), 1);
    int w = 0, h = 0;
    const uint8_t* out = GetDesImage(0, &w, &h);
    ASSERT_NE(out, nullptr);
    // The corners are detected and not given, so the size may differ by a few pixels.
    EXPECT_NEAR(w, 300, 4);
    EXPECT_NEAR(h, 180, 4);
    const cv::Vec3b markPixel = CutOutPixel(out, w, h, int(w * 0.15), int(h * 0.15));
    // The mark was drawn with blue 0, green 0 and red 230; the bounds leave room for resampling.
    EXPECT_GT(markPixel[2], 180);
    EXPECT_LT(markPixel[1], 60);
    const cv::Vec3b paper = CutOutPixel(out, w, h, w * 3 / 4, h * 3 / 4);
    EXPECT_GT(std::min({paper[0], paper[1], paper[2]}), 220);
}

TEST_F(CropImageByBoxTest, GreyPictureGivesATwentyFourBitCutOut)
{
    cv::Mat grey;
    cv::cvtColor(QuarteredSheet(), grey, cv::COLOR_BGR2GRAY);
    const int rowBytes = PaddedRowBytes(grey.cols, 8);
    std::vector<uint8_t> stored(size_t(rowBytes) * grey.rows);
    // A header over the stored bytes with the same size and type as the flip result, so cv::flip
    // writes into them. With another size or type it would allocate its own memory and leave the
    // buffer zero.
    cv::Mat rows(grey.rows, grey.cols, CV_8UC1, stored.data(), size_t(rowBytes));
    cv::flip(grey, rows, 0);
    ASSERT_EQ(CropImageByBox(0, stored.data(), grey.cols, grey.rows, 1, BoxOf({{{50, 170}, {250, 170}, {250, 50}, {50, 50}}}), 0), 1);
    int w = 0, h = 0;
    const uint8_t* out = GetDesImage(0, &w, &h);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(w, 201);
    const uint8_t white = 255;
    // The white quarter is sampled because its grey value is exactly 255, which must come back in
    // all three channels.
    EXPECT_EQ(CutOutPixel(out, w, h, 2, h - 3), cv::Vec3b(white, white, white));
}

TEST_F(CropImageByBoxTest, FailuresLeaveNoCutOut)
{
    const StoredFrame picture(QuarteredSheet());
    const CropDocumentBox good = BoxOf({{{50, 170}, {250, 170}, {250, 50}, {50, 50}}});
    struct Case {
        const uint8_t* pixels;
        int bytesPerPixel;
        CropDocumentBox box;
        const char* what;
    };
    const Case cases[] = {
        {nullptr, 3, good, "null pixels"},
        {picture.pixels.data(), 2, good, "two bytes per pixel"},
        {picture.pixels.data(), 3, BoxOf({{{60, 60}, {60, 60}, {60, 60}, {60, 60}}}), "one point"},
        {picture.pixels.data(), 3, BoxOf({{{50, 50}, {100, 100}, {150, 150}, {200, 200}}}), "a line"},
        {picture.pixels.data(), 3, BoxOf({{{50, 170}, {250, 170}, {250, 50}, {250, 50}}}), "a triangle"},
    };
    for (const Case& c : cases) {
        // A successful crop before each bad one puts a cut-out in place, so the null result below
        // shows that the failure removed it.
        ASSERT_EQ(CropImageByBox(0, picture.pixels.data(), picture.width, picture.height, 3, good, 0), 1);
        EXPECT_EQ(CropImageByBox(0, c.pixels, picture.width, picture.height, c.bytesPerPixel, c.box, 0), 0) << c.what;
        // Starting from -1 proves that the sizes are written as 0 even when there is no cut-out.
        int w = -1, h = -1;
        EXPECT_EQ(GetDesImage(0, &w, &h), nullptr) << c.what;
        EXPECT_EQ(w, 0) << c.what;
        EXPECT_EQ(h, 0) << c.what;
    }
}

TEST_F(CropImageByBoxTest, CornersOutsideThePictureAreClampedToIt)
{
    const StoredFrame picture(QuarteredSheet());
    const CropDocumentBox huge = BoxOf({{{-100000, 100000}, {100000, 100000}, {100000, -100000}, {-100000, -100000}}});
    ASSERT_EQ(CropImageByBox(0, picture.pixels.data(), picture.width, picture.height, 3, huge, 0), 1);
    int w = 0, h = 0;
    ASSERT_NE(GetDesImage(0, &w, &h), nullptr);
    // Clamping leaves x from 0 to 300 and y from 0 to 210, which is the whole picture with both
    // end pixels counted.
    EXPECT_EQ(w, 301);
    EXPECT_EQ(h, 211);
}

}  // namespace
}  // namespace pell
