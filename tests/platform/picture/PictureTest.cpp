// Storage, conversions and geometry of CPicture, checked pixel by pixel on pictures
// with an odd width so that row padding is always in play.

#include "platform/picture/Picture.h"
#include "tests/platform/picture/PictureFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace pell {
namespace {

using test::PatternPicture;
using test::PixelAt;

// At 24 bits a row takes 39 bytes padded to 40, at 8 bits 13 padded to 16, and at 1 bit 2 padded
// to 4.
constexpr int kW = 13;
constexpr int kH = 7;

// Compares all three channels of two colours.
bool Same(Bgr a, Bgr b)
{
    return a.b == b.b && a.g == b.g && a.r == b.r;
}

TEST(PictureStorage, RowsArePaddedToFourBytes)
{
    // 13 pixels at 24 bits are 39 bytes, rounded up to 40. For 33 pixels at 1 bit, the bits first
    // fill up to 5 bytes and these then round up to 8.
    EXPECT_EQ(CPicture::PaddedRowBytes(13, 24), 40);
    EXPECT_EQ(CPicture::PaddedRowBytes(13, 8), 16);
    EXPECT_EQ(CPicture::PaddedRowBytes(33, 1), 8);
    CPicture p(13, 7, 24);
    EXPECT_EQ(p.GetRowBytes(), 40);
    EXPECT_EQ(p.GetSize(), size_t(40 * 7));
    // The constructor cannot return a failure, so an unsupported depth or an empty side shows as
    // an invalid picture.
    EXPECT_FALSE(CPicture(13, 7, 16).IsValid());
    EXPECT_FALSE(CPicture(0, 7, 8).IsValid());
}

TEST(PictureStorage, CreateFromArrayHonoursTheSourceStrideAndRowOrder)
{
    // Source rows of 50 bytes (wider than the 40 padded bytes), bottom-up.
    const int stride = 50;
    // The filler stands in the 11 bytes after each row's 39, so code that stepped by 40 instead of
    // 50 would pick it up as pixels. Blue holds the column and green the source row, so each pixel
    // tells where it came from.
    std::vector<uint8_t> buffer(size_t(stride) * kH, 0xEE);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            buffer[size_t(y) * stride + 3 * x] = uint8_t(x);
            buffer[size_t(y) * stride + 3 * x + 1] = uint8_t(y);
            buffer[size_t(y) * stride + 3 * x + 2] = 9;
        }
    CPicture bottomUp;
    ASSERT_TRUE(bottomUp.CreateFromArray(buffer.data(), kW, kH, 24, stride));
    EXPECT_EQ(bottomUp.GetRowBytes(), 40);
    EXPECT_TRUE(Same(PixelAt(bottomUp, 12, kH - 1), Bgr{12, 0, 9}));  // stored row 0 is the bottom row

    CPicture topDown;
    ASSERT_TRUE(topDown.CreateFromArray(buffer.data(), kW, kH, 24, stride, true));
    EXPECT_TRUE(Same(PixelAt(topDown, 12, 0), Bgr{12, 0, 9}));  // first source row becomes the top row
}

TEST(PictureStorage, ThirtyTwoBitSourcesKeepTheirAlpha)
{
    // Three BGRA pixels are split into 24-bit colour and a separate alpha plane. The last one has
    // alpha 128 yet must keep 7, 8, 9: the colour is not multiplied by its alpha.
    const uint8_t bgra[] = {1, 2, 3, 0, 4, 5, 6, 255, 7, 8, 9, 128};
    CPicture p;
    ASSERT_TRUE(p.CreateFromArray(bgra, 3, 1, 32));
    EXPECT_EQ(p.GetBpp(), 24);
    ASSERT_TRUE(p.HasAlpha());
    EXPECT_EQ(p.Alpha(), (std::vector<uint8_t>{0, 255, 128}));
    EXPECT_TRUE(Same(PixelAt(p, 2, 0), Bgr{7, 8, 9}));
}

TEST(PictureStorage, RefusedInputLeavesThePictureAsItWas)
{
    CPicture p = PatternPicture(kW, kH, 24);
    const CPicture before = p;
    // A single byte stands in for the source, so these calls have to be refused on their arguments
    // alone, before any pixel is read. The stride of 10 is below the 39 bytes a row needs.
    const uint8_t one = 0;
    EXPECT_FALSE(p.CreateFromArray(nullptr, kW, kH, 24));
    EXPECT_FALSE(p.CreateFromArray(&one, 0, kH, 24));
    EXPECT_FALSE(p.CreateFromArray(&one, kW, kH, 16));
    EXPECT_FALSE(p.CreateFromArray(&one, kW, kH, 24, 10));  // stride shorter than a row
    // Left equals right, so the crop would be empty. Likewise a width of 0 cannot be resampled,
    // and IncreaseBpp does not lower 24 bits to 8.
    EXPECT_FALSE(p.Crop(5, 5, 5, 9));
    EXPECT_FALSE(p.Resample(0, 4, ResampleMode::Bilinear));
    EXPECT_FALSE(p.IncreaseBpp(8));
    EXPECT_TRUE(test::SamePixels(p, before));
}

TEST(PictureStorage, MatViewSharesPixelsWithTheRowStride)
{
    CPicture p = PatternPicture(kW, kH, 24);
    // The Mat is a view on the picture's own memory, so it must not be used after the picture is
    // destroyed or reallocated. The write below shows up in the picture without copying back.
    cv::Mat view = p.AsMat();
    ASSERT_EQ(view.type(), CV_8UC3);
    EXPECT_EQ(view.step, size_t(p.GetRowBytes()));
    EXPECT_EQ(view.data, p.GetBits());
    view.at<cv::Vec3b>(0, kW - 1) = cv::Vec3b(1, 2, 3);  // Mat row 0 = bottom row
    EXPECT_TRUE(Same(PixelAt(p, kW - 1, kH - 1), Bgr{1, 2, 3}));
    // A 1-bit picture packs eight pixels into a byte, which no Mat type describes, so the view is
    // empty.
    EXPECT_TRUE(CPicture(kW, kH, 1).AsMat().empty());
    EXPECT_EQ(CPicture(kW, kH, 8).AsMat().type(), CV_8UC1);
}

// Where each pixel of the result comes from in the source (top-left coordinates).
struct GeometryCase {
    const char* name;
    std::function<bool(CPicture&)> op;
    int width, height;
    std::function<std::pair<int, int>(int x, int y)> source;
};

// The parameter is the depth in bits; all operations run at each depth.
class PictureGeometry : public ::testing::TestWithParam<int> {};

TEST_P(PictureGeometry, EveryPixelLandsWhereTheOperationSays)
{
    const int bpp = GetParam();
    // Each source function maps a result pixel back to its origin. For RotateLeft, (0, 0) comes
    // from (12, 0), the old top-right corner. Crop takes right and bottom as exclusive, so 2 to 11
    // and 1 to 5 give 9 x 4; CropClipped is cut to the picture and keeps all 13 columns and rows 3
    // to 6.
    const GeometryCase cases[] = {
        {"RotateLeft", [](CPicture& p) { return p.RotateLeft(); }, kH, kW,
         [](int x, int y) { return std::pair{kW - 1 - y, x}; }},
        {"RotateRight", [](CPicture& p) { return p.RotateRight(); }, kH, kW,
         [](int x, int y) { return std::pair{y, kH - 1 - x}; }},
        {"Rotate180", [](CPicture& p) { return p.Rotate180(); }, kW, kH,
         [](int x, int y) { return std::pair{kW - 1 - x, kH - 1 - y}; }},
        {"Flip", [](CPicture& p) { return p.Flip(); }, kW, kH, [](int x, int y) { return std::pair{x, kH - 1 - y}; }},
        {"Crop", [](CPicture& p) { return p.Crop(2, 1, 11, 5); }, 9, 4,
         [](int x, int y) { return std::pair{x + 2, y + 1}; }},
        {"CropClipped", [](CPicture& p) { return p.Crop(-4, 3, 40, 40); }, kW, kH - 3,
         [](int x, int y) { return std::pair{x, y + 3}; }},
        {"ResampleNearestTwice", [](CPicture& p) { return p.Resample(2 * kW, 2 * kH, ResampleMode::Nearest); },
         2 * kW, 2 * kH, [](int x, int y) { return std::pair{x / 2, y / 2}; }},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CPicture source = PatternPicture(kW, kH, bpp);
        // Every case starts from a new copy, as the operations change the picture in place.
        CPicture p = source;
        p.SetXDPI(300);
        p.SetYDPI(300);
        ASSERT_TRUE(c.op(p));
        ASSERT_EQ(p.GetWidth(), c.width);
        ASSERT_EQ(p.GetHeight(), c.height);
        EXPECT_EQ(p.GetBpp(), bpp);
        // The row length must follow the new width: turned by a quarter, 7 pixels at 24 bits take
        // 21 bytes, padded to 24.
        EXPECT_EQ(p.GetRowBytes(), CPicture::PaddedRowBytes(c.width, bpp));
        EXPECT_EQ(p.GetXDPI(), 300);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const auto [sx, sy] = c.source(x, y);
                ASSERT_TRUE(Same(PixelAt(p, x, y), PixelAt(source, sx, sy))) << x << "," << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, PictureGeometry, ::testing::Values(1, 8, 24));

TEST(PictureGeometry, ExpandPlacesThePictureInsideTheMargins)
{
    const CPicture source = PatternPicture(kW, kH, 24);
    CPicture p = source;
    // The margins are left, top, right and bottom, so 13 x 7 becomes 16 x 14. The source's first
    // pixel moves to (2, 3) and its last, (12, 6), to (14, 9).
    ASSERT_TRUE(p.Expand(2, 3, 1, 4, Bgr{255, 255, 255}));
    ASSERT_EQ(p.GetWidth(), kW + 3);
    ASSERT_EQ(p.GetHeight(), kH + 7);
    EXPECT_TRUE(Same(PixelAt(p, 0, 0), Bgr{255, 255, 255}));
    EXPECT_TRUE(Same(PixelAt(p, kW + 2, kH + 6), Bgr{255, 255, 255}));
    EXPECT_TRUE(Same(PixelAt(p, 2, 3), PixelAt(source, 0, 0)));
    EXPECT_TRUE(Same(PixelAt(p, kW + 1, kH + 2), PixelAt(source, kW - 1, kH - 1)));

    CPicture bilevel = PatternPicture(kW, kH, 1);
    // Three columns are added to 13, so the margin begins inside the second byte of a row and the
    // fill must leave the picture's own bits there alone.
    ASSERT_TRUE(bilevel.Expand(0, 0, 3, 0, Bgr{255, 255, 255}));
    EXPECT_TRUE(Same(PixelAt(bilevel, kW + 2, 0), Bgr{255, 255, 255}));
}

TEST(PictureGeometry, FreeRotationGrowsTheCanvasAndFillsTheNewArea)
{
    const CPicture source = PatternPicture(kW, kH, 24);
    CPicture quarter = source;
    // A positive angle turns to the left, as the comparison with RotateLeft shows. At exactly 90
    // degrees the canvas must be 7 x 13, with no extra row or column from rounding the sine and
    // cosine.
    ASSERT_TRUE(quarter.Rotate(90, Bgr{255, 255, 255}, ResampleMode::Nearest));
    CPicture left = source;
    left.RotateLeft();
    ASSERT_EQ(quarter.GetWidth(), kH);
    ASSERT_EQ(quarter.GetHeight(), kW);
    EXPECT_TRUE(Same(PixelAt(quarter, 0, 0), PixelAt(left, 0, 0)));
    EXPECT_TRUE(Same(PixelAt(quarter, kH - 1, kW - 1), PixelAt(left, kH - 1, kW - 1)));

    for (int bpp : {1, 8, 24}) {
        CPicture turned = PatternPicture(100, 40, bpp);
        ASSERT_TRUE(turned.Rotate(30, Bgr{255, 255, 255}, ResampleMode::Bilinear));
        EXPECT_EQ(turned.GetWidth(), 107);  // 100 cos 30° + 40 sin 30° = 106.6
        EXPECT_EQ(turned.GetHeight(), 85);  // 100 sin 30° + 40 cos 30° = 84.6
        EXPECT_EQ(turned.GetBpp(), bpp);
        // The turned page does not reach the canvas corners, so they show the pure fill colour at
        // each depth, with nothing blended in.
        EXPECT_TRUE(Same(PixelAt(turned, 0, 0), Bgr{255, 255, 255}));
        EXPECT_TRUE(Same(PixelAt(turned, 106, 84), Bgr{255, 255, 255}));
    }
}

TEST(PictureStorage, PixelAccessCountsRowsFromTheBottom)
{
    CPicture p(5, 3, 24);
    p.SetPixelColor(4, 0, Bgr{1, 2, 3});
    // Pixel 4 starts at byte 4 * 3 = 12 of the bottom row, stored blue, green, red.
    EXPECT_EQ(p.Row(0)[12], 1);
    EXPECT_EQ(p.Row(0)[14], 3);
    EXPECT_TRUE(Same(p.GetPixelColor(4, 0), Bgr{1, 2, 3}));
    p.SetPixelColor(5, 0, Bgr{9, 9, 9});  // outside: nothing written
    p.SetPixelColor(-1, 2, Bgr{9, 9, 9});
    // Reading outside the picture gives black instead of failing.
    EXPECT_TRUE(Same(p.GetPixelColor(7, 7), Bgr{0, 0, 0}));
    CPicture grey(5, 3, 8);
    grey.SetPixelColor(1, 1, Bgr{0, 0, 255});
    // Writing a colour to a grey picture stores its luminance: 0.299 of red 255 is 76.
    EXPECT_EQ(grey.Row(1)[1], 76);
}

TEST(PictureMix, OffsetsSayWhereThisPictureLiesInTheSource)
{
    const Bgr white{255, 255, 255};
    const Bgr mark{0, 0, 200};
    CPicture small(3, 2, 24);
    small.Expand(0, 0, 0, 0, white);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            test::SetPixel(small, x, y, mark);

    struct Case {
        const char* corner;
        int xOffset, yOffset;
        int left, top;  // where the source's top-left pixel lands
    };
    // Offsets count from the lower-left corner and say where the page lies within the source, so
    // negative values move the source right and up. An x offset of 3 - 13 = -10 puts it at column
    // 10, and a y offset of 2 - 7 = -5 lifts it five rows to the top.
    const Case cases[] = {
        {"lower left", 0, 0, 0, kH - 2},
        {"upper left", 0, 2 - kH, 0, 0},
        {"upper right", 3 - kW, 2 - kH, kW - 3, 0},
        {"lower right", 3 - kW, 0, kW - 3, kH - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        CPicture page(kW, kH, 24);
        page.Expand(0, 0, 0, 0, white);
        ASSERT_TRUE(page.Mix(small, c.xOffset, c.yOffset));
        // Six marked pixels, all inside the expected 3 x 2 area, prove that the source landed
        // there whole and nowhere else.
        int marked = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (Same(PixelAt(page, x, y), mark)) {
                    ++marked;
                    EXPECT_TRUE(x >= c.left && x < c.left + 3 && y >= c.top && y < c.top + 2) << x << "," << y;
                }
        EXPECT_EQ(marked, 6);
    }
}

TEST(PictureMix, TransparentSourcePixelsLeaveThePictureVisible)
{
    const uint8_t bgra[] = {10, 20, 30, 0, 40, 50, 60, 255};
    CPicture mark;
    ASSERT_TRUE(mark.CreateFromArray(bgra, 2, 1, 32));
    CPicture page = PatternPicture(kW, kH, 24);
    const CPicture before = page;
    // With zero offsets the source lies in the bottom-left corner. Its alpha of 0 leaves the
    // page's pixel as it was, and 255 replaces the next one.
    ASSERT_TRUE(page.Mix(mark, 0, 0));
    EXPECT_TRUE(Same(PixelAt(page, 0, kH - 1), PixelAt(before, 0, kH - 1)));
    EXPECT_TRUE(Same(PixelAt(page, 1, kH - 1), Bgr{40, 50, 60}));
}

TEST(PictureMix, SourceOfAnotherDepthIsConverted)
{
    CPicture page(kW, kH, 24);
    CPicture grey(2, 2, 8);
    // Fills the padding as well: each row has two pixels but four bytes. Page column 2 staying
    // black shows that padding is not mixed in as pixels.
    std::fill(grey.GetBits(), grey.GetBits() + grey.GetSize(), 77);
    ASSERT_TRUE(page.Mix(grey, 0, 0));
    EXPECT_TRUE(Same(PixelAt(page, 0, kH - 1), Bgr{77, 77, 77}));
    EXPECT_TRUE(Same(PixelAt(page, 2, kH - 1), Bgr{0, 0, 0}));
}

TEST(PictureDepth, BlackAndWhiteBecomesGreyPixelForPixel)
{
    // The default page is 205 pixels wide, so the conversion meets whole words of one colour,
    // mixed bytes and a last byte that is only partly used.
    const CPicture page = test::BlackAndWhitePage();
    CPicture grey = page;
    ASSERT_TRUE(grey.GrayScale());
    ASSERT_EQ(grey.GetBpp(), 8);
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x)
            ASSERT_EQ(PixelAt(grey, x, y).g, PixelAt(page, x, y).g) << x << "," << y;
}

TEST(PictureDepth, ConversionsBetweenDepths)
{
    CPicture colour(3, 1, 24);
    test::SetPixel(colour, 0, 0, Bgr{0, 0, 255});
    test::SetPixel(colour, 1, 0, Bgr{0, 255, 0});
    test::SetPixel(colour, 2, 0, Bgr{255, 255, 255});
    colour.SetXDPI(150);
    CPicture grey = colour;
    ASSERT_TRUE(grey.GrayScale());
    EXPECT_EQ(grey.GetBpp(), 8);
    EXPECT_EQ(grey.GetXDPI(), 150);
    EXPECT_EQ(PixelAt(grey, 0, 0).g, 76);   // 0.299 × 255
    // The exact value is 149.685, so the conversion rounds to the nearest level instead of cutting
    // off.
    EXPECT_EQ(PixelAt(grey, 1, 0).g, 150);  // 0.587 × 255
    EXPECT_EQ(PixelAt(grey, 2, 0).g, 255);

    CPicture bilevel = grey;
    // Only levels above the threshold turn white: red's 76 stays black, green's 150 becomes white.
    ASSERT_TRUE(bilevel.Threshold(76));
    EXPECT_EQ(bilevel.GetBpp(), 1);
    EXPECT_EQ(PixelAt(bilevel, 0, 0).g, 0);  // not above the level
    EXPECT_EQ(PixelAt(bilevel, 1, 0).g, 255);

    CPicture raised = bilevel;
    ASSERT_TRUE(raised.IncreaseBpp(24));
    EXPECT_EQ(raised.GetBpp(), 24);
    EXPECT_TRUE(Same(PixelAt(raised, 1, 0), Bgr{255, 255, 255}));
    EXPECT_TRUE(Same(PixelAt(raised, 0, 0), Bgr{0, 0, 0}));
    // Asking for the depth the picture already has succeeds, while a lower one is refused.
    EXPECT_TRUE(raised.IncreaseBpp(24));
    EXPECT_FALSE(raised.IncreaseBpp(8));
}

TEST(PictureResample, BilinearBlendsNeighbours)
{
    CPicture p(2, 1, 8);
    p.Row(0)[0] = 0;
    p.Row(0)[1] = 200;
    // Pixel centres are lined up: the four results lie at -0.25, 0.25, 0.75 and 1.25 in the
    // source. The outer two are held to the edge pixels, and the inner two mix 0 and 200 into 50
    // and 150.
    ASSERT_TRUE(p.Resample(4, 1, ResampleMode::Bilinear));
    EXPECT_EQ(p.Row(0)[0], 0);
    EXPECT_EQ(p.Row(0)[1], 50);
    EXPECT_EQ(p.Row(0)[2], 150);
    EXPECT_EQ(p.Row(0)[3], 200);
}

TEST(PictureColour, HueSaturationLightnessOnByteScales)
{
    struct Case {
        // Red comes first here, as in RGBtoHSL's arguments, unlike the blue-first order of Bgr.
        uint8_t r, g, b, h, s, l;
    };
    // The full hue circle is scaled to 255, so green at 120 degrees is 85 and blue at 240 is 170.
    // The last case is about 356.2 degrees, giving 252 rather than a negative or wrapped value.
    // Greys have no hue and report 170 with saturation 0.
    const Case cases[] = {
        {255, 0, 0, 0, 255, 128},   {0, 255, 0, 85, 255, 128},  {0, 0, 255, 170, 255, 128},
        {128, 128, 128, 170, 0, 128}, {255, 255, 255, 170, 0, 255}, {0, 0, 0, 170, 0, 0},
        {255, 0, 16, 252, 255, 128},  // red just past magenta: hue near the top of the scale
    };
    for (const Case& c : cases) {
        uint8_t h = 0, s = 0, l = 0;
        CPicture::RGBtoHSL(c.r, c.g, c.b, h, s, l);
        // Converted to int because GoogleTest would print a uint8_t as a character.
        EXPECT_EQ(int(h), int(c.h)) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(int(s), int(c.s));
        EXPECT_EQ(int(l), int(c.l));
    }
}

}  // namespace
}  // namespace pell
