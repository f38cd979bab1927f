#include "capture/image/watermark/WaterMarkRenderer.h"
#include "tests/platform/picture/PictureFixtures.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

namespace pell::test {
namespace {

CPicture WhitePage(int width, int height, int bpp = 24)
{
    CPicture page(width, height, bpp);
    std::fill(page.GetBits(), page.GetBits() + page.GetSize(), uint8_t(255));
    return page;
}

// Bounding box of the pixels that are no longer white, top-down; empty when none.
struct Changed {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};
Changed ChangedPixels(const CPicture& page)
{
    Changed c;
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x) {
            const Bgr p = PixelAt(page, x, y);
            if (p.b == 255 && p.g == 255 && p.r == 255)
                continue;
            ++c.count;
            c.left = std::min(c.left, x);
            c.top = std::min(c.top, y);
            c.right = std::max(c.right, x);
            c.bottom = std::max(c.bottom, y);
        }
    return c;
}

TEST(WaterMarkRenderer, PlacementTable)
{
    struct Case {
        int mode, x, y;
        MaskPlace expected;
    };
    // Page 1000 × 800, mask 200 × 100; y counted from the bottom row upward.
    const Case cases[] = {
        {1, 0, 0, {50, 660}},   {2, 0, 0, {750, 660}}, {3, 0, 0, {50, 40}}, {4, 0, 0, {750, 40}},
        {5, 0, 0, {400, 350}},  {1, 0, 100, {50, 260}},  // down by half the page
        {1, 100, 0, {550, 660}}, {4, 50, 50, {1000, -160}}, {9, 0, 0, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceWaterMark(c.mode, c.x, c.y, 1000, 800, 200, 100), c.expected) << c.mode << " " << c.y;
}

TEST(WaterMarkRenderer, TextIsDrawnLiterallyWithTheTimeAsSecondLine)
{
    WaterMarkSettings s;
    s.text = "50%d %s\\n";
    std::tm t{};
    t.tm_year = 114;
    t.tm_mon = 11;
    t.tm_mday = 4;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    EXPECT_EQ(WaterMarkText(s, t), "50%d %s\\n");
    s.addTime = 1;
    EXPECT_EQ(WaterMarkText(s, t), "50%d %s\\n\n14/12/04 09:05:03");
}

TEST(WaterMarkRenderer, RotatedMaskJustHoldsTheTurnedText)
{
    cv::Mat mask(10, 41, CV_8UC1, cv::Scalar(255));
    mask(cv::Rect(0, 0, 41, 3)).setTo(0);  // a bar along the top
    const cv::Mat quarter = RotateMask(mask, 90);
    EXPECT_EQ(quarter.size(), cv::Size(10, 41));
    // Counter-clockwise: the top edge turns to the left.
    EXPECT_EQ(quarter.at<uint8_t>(20, 0), 0);
    EXPECT_EQ(quarter.at<uint8_t>(20, 9), 255);
    const cv::Mat diagonal = RotateMask(mask, 45);
    EXPECT_EQ(diagonal.cols, int(std::lround((41 + 10) * std::sqrt(0.5))));
    EXPECT_EQ(diagonal.at<uint8_t>(0, 0), 255);  // new area white
    EXPECT_EQ(RotateMask(mask, 0).size(), mask.size());
}

TEST(WaterMarkRenderer, BlendFollowsTheTransparency)
{
    const cv::Mat mask(4, 6, CV_8UC1, cv::Scalar(0));
    struct Case {
        int transparent;
        Bgr expected;
    };
    const Case cases[] = {{0, {0, 0, 255}}, {50, {127, 127, 255}}, {100, {255, 255, 255}}};
    for (const Case& c : cases) {
        CPicture page = WhitePage(20, 10);
        BlendMask(page, mask, MaskPlace{2, 3}, 0x0000FF, c.transparent);  // COLORREF red
        // Mask rows from the top: its bottom row lies on page row 3 from the bottom.
        const Bgr inside = PixelAt(page, 2, 10 - 1 - 3);
        EXPECT_EQ(std::tuple(inside.b, inside.g, inside.r), std::tuple(c.expected.b, c.expected.g, c.expected.r))
            << c.transparent;
        const Changed changed = ChangedPixels(page);
        if (c.transparent < 100) {
            EXPECT_EQ(changed.count, 24);
            EXPECT_EQ(changed.left, 2);
            EXPECT_EQ(changed.top, 10 - 3 - 4);
        } else {
            EXPECT_EQ(changed.count, 0);
        }
    }
    // Outside the page nothing is written; grey and 1-bit pages take the colour's grey.
    CPicture edge = WhitePage(5, 5);
    BlendMask(edge, mask, MaskPlace{3, -2}, 0, 0);
    EXPECT_EQ(ChangedPixels(edge).count, 2 * 2);
    CPicture grey = WhitePage(8, 8, 8);
    BlendMask(grey, mask, MaskPlace{0, 0}, 0, 50);
    EXPECT_EQ(PixelAt(grey, 0, 7).g, 127);
    CPicture bits = WhitePage(9, 9, 1);
    BlendMask(bits, mask, MaskPlace{1, 1}, 0, 0);
    EXPECT_EQ(PixelAt(bits, 1, 7).g, 0);
    EXPECT_EQ(PixelAt(bits, 0, 7).g, 255);
}

TEST(WaterMarkRenderer, RenderedTextSitsInTheModesCornerInItsColour)
{
    WaterMarkSettings s;
    s.enabled = 1;
    s.text = "Warter Mark";
    s.color = 0x0000FF;
    s.mode = kWaterMarkLowerRight;
    CPicture page = WhitePage(1001, 600);
    ASSERT_TRUE(RenderWaterMark(page, s, 0));
    const Changed c = ChangedPixels(page);
    ASSERT_GT(c.count, 100);
    // Ends at most 5 % from the right edge and starts 5 % above the bottom edge.
    EXPECT_LE(c.right, 951);
    EXPECT_GT(c.right, 800);
    EXPECT_LE(c.bottom, 600 - 30 - 1);
    EXPECT_GT(c.bottom, 600 - 30 - 1 - 70);  // character height 63 here
    for (int y = c.top; y <= c.bottom; ++y)
        for (int x = c.left; x <= c.right; ++x) {
            const Bgr p = PixelAt(page, x, y);
            ASSERT_TRUE((p.b == 255 && p.g == 255) || (p.b == 0 && p.g == 0 && p.r == 255)) << x << "," << y;
        }

    s.enabled = 0;
    CPicture untouched = WhitePage(300, 200);
    EXPECT_FALSE(RenderWaterMark(untouched, s, 0));
    EXPECT_EQ(ChangedPixels(untouched).count, 0);
    s.enabled = 1;
    s.text = "";
    EXPECT_FALSE(RenderWaterMark(untouched, s, 0));
}

TEST(WaterMarkRenderer, SecondLineMakesTheWatermarkTaller)
{
    WaterMarkSettings s;
    s.enabled = 1;
    s.mode = kWaterMarkCentre;
    CPicture one = WhitePage(800, 800);
    RenderWaterMark(one, s, 0);
    s.addTime = 1;
    CPicture two = WhitePage(800, 800);
    RenderWaterMark(two, s, 0);
    const Changed a = ChangedPixels(one), b = ChangedPixels(two);
    // Cell height truncate(truncate(800 × 0.028) × 2.25) = 49, spacing 24.
    EXPECT_GT(b.bottom - b.top, a.bottom - a.top + 49);
}

TEST(WaterMarkRenderer, PartOfTheTurnedMaskIsThatPartOfTheWholeTurn)
{
    cv::Mat mask(37, 203, CV_8UC1, cv::Scalar(255));
    for (int x = 0; x + 3 <= mask.cols; x += 7)
        mask(cv::Rect(x, x % 37 / 2, 3, 11)).setTo(0);
    for (int angle : {0, 30, 90, 135, -20}) {
        const cv::Mat whole = RotateMask(mask, angle);
        ASSERT_EQ(whole.size(), RotatedMaskSize(mask.size(), angle)) << angle;
        for (const cv::Rect part : {cv::Rect(0, 0, whole.cols, whole.rows), cv::Rect(whole.cols / 4, whole.rows / 5, whole.cols / 2, whole.rows / 3),
                                    cv::Rect(whole.cols - 9, whole.rows - 4, 9, 4)}) {
            const cv::Mat piece = RotateMaskPart(mask, angle, part);
            ASSERT_EQ(piece.size(), part.size()) << angle;
            // The warp's fixed-point steps start at each part's origin: a text edge
            // may land one pixel over, nothing more.
            EXPECT_LE(cv::countNonZero(piece != whole(part)), part.area() / 200 + 1)
                << angle << " at " << part.x << "," << part.y;
        }
    }
}

TEST(WaterMarkRenderer, LongTurnedTextIsDrawnOnPagesOfEverySize)
{
    // A text that renders wider than OpenCV's warps allow, turned: only what lands
    // on the page is made, and the page gets its part of the text.
    WaterMarkSettings s;
    s.enabled = 1;
    s.mode = kWaterMarkCentre;
    s.angle = 30;
    for (const auto& [width, height, characters] : {std::tuple(2592, 1944, 2000), std::tuple(640, 480, 5000)}) {
        s.text = std::string(size_t(characters), 'W');
        CPicture page = WhitePage(width, height);
        bool drawn = false;
        ASSERT_NO_THROW(drawn = RenderWaterMark(page, s, 0)) << width;
        EXPECT_TRUE(drawn) << width;
        EXPECT_GT(ChangedPixels(page).count, width) << width;
    }
}

}  // namespace
}  // namespace pell::test
