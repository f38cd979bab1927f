#include "capture/dialogs/watermark/WaterMarkDialogModel.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

TEST(WaterMarkDialogModel, ColourListAndTheCorrectionsOnOpening)
{
    const int stored[] = {0, 16777215, 255, 16776960, 65280, 16711680};
    ASSERT_EQ(WaterMarkColours().size(), std::size(stored));
    for (size_t i = 0; i < std::size(stored); ++i) {
        EXPECT_EQ(WaterMarkColours()[i].colorRef, stored[i]);
        EXPECT_EQ(WaterMarkColourIndex(stored[i]), int(i));
    }
    EXPECT_EQ(WaterMarkColours()[2].textKey, "red");

    struct Case {
        int color, mode;
        int correctedColor, correctedMode;
    };
    const Case cases[] = {
        {255, 4, 255, 4},      {0x123456, 5, 0, 5}, {-1, 1, 0, 1},
        {16711680, 0, 16711680, 1}, {0, 6, 0, 1},   {65280, -3, 65280, 1},
    };
    for (const Case& c : cases) {
        WaterMarkSettings s;
        s.color = c.color;
        s.mode = c.mode;
        s.text = "kept";
        CorrectWaterMarkForDialog(s);
        EXPECT_EQ(s.color, c.correctedColor) << c.color;
        EXPECT_EQ(s.mode, c.correctedMode) << c.mode;
        EXPECT_EQ(s.text, "kept");
    }
}

TEST(WaterMarkDialogModel, FontPreselection)
{
    const std::vector<std::string> faces{"AR PL UMing CN", "Noto Sans CJK SC", "WenQuanYi Zen Hei"};
    EXPECT_EQ(WaterMarkFontIndex(faces, "Noto Sans CJK SC"), 1);
    EXPECT_EQ(WaterMarkFontIndex(faces, "宋体"), 0);
    EXPECT_EQ(WaterMarkFontIndex({}, "宋体"), 0);
}

// Pixels of the preview that carry the stamp colour (pure red here), as the
// renderer blends it.
int RedPixels(const CPicture& page)
{
    int n = 0;
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x) {
            const Bgr p = page.GetPixelColor(x, y);
            n += p.r > 200 && p.g < 60 && p.b < 60;
        }
    return n;
}

TEST(WaterMarkDialogModel, PreviewShowsTheStampWhereTheSettingsPutIt)
{
    WaterMarkSettings s;
    s.enabled = 0;  // the preview shows it all the same
    s.text = "PREVIEW";
    s.color = 0x0000FF;
    s.mode = kWaterMarkLowerRight;
    const CPicture page = WaterMarkPreviewPage(s, 420, 300, 0);
    ASSERT_EQ(page.GetWidth(), 420);
    ASSERT_EQ(page.GetHeight(), 300);
    ASSERT_GT(RedPixels(page), 50);
    // Lower right: red only in the right half, low on the page (y counts from the bottom).
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x) {
            const Bgr p = page.GetPixelColor(x, y);
            if (p.r > 200 && p.g < 60 && p.b < 60) {
                ASSERT_GT(x, 210);
                ASSERT_LT(y, 150);
            }
        }
    // Fully transparent: nothing of the stamp, the sample page alone.
    s.transparent = 100;
    EXPECT_EQ(RedPixels(WaterMarkPreviewPage(s, 420, 300, 0)), 0);
    // The sample page carries its grey lines of text.
    EXPECT_EQ(page.GetPixelColor(420 / 10 + 1, 300 - 1 - 300 / 8).g, 170);
}

}  // namespace
}  // namespace pell
