/*
 * Checks the size and ink of text that CTextRenderer draws as 8-bit coverage pictures. The
 * renderer keeps its face, cell size, line spacing and emboldening between calls, so each test
 * sets what it needs before it measures or renders. Most checks compare sums of coverage or sizes
 * rather than exact pixels, which leaves room for differences in rasterising.
 */
#include "platform/fonts/TextRenderer.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

namespace pell {
namespace {

TEST(TextCellTest, FollowsThePictureWidth)
{
    struct Case {
        int pictureWidth, width, height, lineSpacing;
    };
    // The height is 9/4 of the width and the spacing half the height, both cut to whole pixels:
    // width 28 gives 63 and then 31.
    for (const Case& c : {Case{2592, 72, 162, 81}, Case{1000, 28, 63, 31}, Case{640, 17, 38, 19}, Case{0, 0, 0, 0}}) {
        const TextCell cell = TextCell::ForWatermark(c.pictureWidth);
        EXPECT_EQ(cell.width, c.width) << c.pictureWidth;
        EXPECT_EQ(cell.height, c.height) << c.pictureWidth;
        EXPECT_EQ(cell.lineSpacing, c.lineSpacing) << c.pictureWidth;
    }
}

class TextRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(text.IsReady());
        // The 20 × 45 cell is the base for the numbers in the tests below, such as heights of 45
        // and 100.
        ASSERT_TRUE(text.SetCellSize(20, 45));
    }
    // Sum of coverage over the picture.
    static double Ink(const cv::Mat& m) { return m.empty() ? 0.0 : cv::sum(m)[0]; }
    CTextRenderer text;
};

TEST_F(TextRendererTest, RendersChineseAndLatinInEveryFace)
{
    for (const char* face : {"宋体", "微软雅黑", "DejaVu Sans"}) {
        ASSERT_TRUE(text.SetFace(face)) << face;
        for (const char* sample : {"中文水印", "Warter Mark"}) {
            const cv::Mat coverage = text.RenderText(sample);
            ASSERT_FALSE(coverage.empty()) << face << " " << sample;
            EXPECT_EQ(coverage.type(), CV_8UC1);
            // Measuring and rendering must agree to the pixel, so a caller can lay text out before
            // drawing it.
            EXPECT_EQ(coverage.size(), text.MeasureText(sample));
            // Anti-aliased: fully covered and partly covered pixels both occur.
            int full = 0, partial = 0;
            for (auto it = coverage.begin<uint8_t>(); it != coverage.end<uint8_t>(); ++it) {
                full += *it == 255;
                partial += *it > 0 && *it < 255;
            }
            EXPECT_GT(full, 0) << face << " " << sample;
            EXPECT_GT(partial, 0) << face << " " << sample;
        }
    }
}

TEST_F(TextRendererTest, ChineseInALatinFaceComesFromTheFallback)
{
    ASSERT_TRUE(text.SetFace("DejaVu Sans"));
    const cv::Mat one = text.RenderText("中");
    ASSERT_FALSE(one.empty());
    // A missing-glyph box has far less ink than the ideograph's strokes would need
    // to be readable; compare with the same character in a Chinese face.
    ASSERT_TRUE(text.SetFace("WenQuanYi Zen Hei"));
    const cv::Mat reference = text.RenderText("中");
    // The two faces draw the character with different stroke weights, so the ink may differ by up
    // to 35 percent.
    EXPECT_NEAR(Ink(one), Ink(reference), Ink(reference) * 0.35);
}

TEST_F(TextRendererTest, IdeographsTakeTwoCells)
{
    ASSERT_TRUE(text.SetFace("宋体"));
    const cv::Size size = text.MeasureText("中文中文");
    // Four ideographs of two 20-pixel cells make 160 pixels, with 4 allowed for rounding of the
    // advances.
    EXPECT_NEAR(size.width, 4 * 2 * 20, 4);
    EXPECT_EQ(size.height, 45);
}

TEST_F(TextRendererTest, ExtentGrowsWithTheText)
{
    ASSERT_TRUE(text.SetFace("DejaVu Sans"));
    text.SetLineSpacing(10);
    // Empty text has no height either, rather than that of one blank line.
    EXPECT_EQ(text.MeasureText(""), cv::Size(0, 0));
    const cv::Size one = text.MeasureText("ab");
    const cv::Size longer = text.MeasureText("abc");
    EXPECT_GT(longer.width, one.width);
    EXPECT_EQ(longer.height, 45);
    // Lines are as wide as the widest; height adds cell and spacing per line.
    const cv::Size two = text.MeasureText("abc\nab");
    EXPECT_EQ(two.width, longer.width);
    EXPECT_EQ(two.height, 45 + 10 + 45);
    const cv::Size trailing = text.MeasureText("abc\n");
    // A final line break opens an empty second line that still counts: 45 + 10 + 45 = 100.
    EXPECT_EQ(trailing.height, 100);
    // The second line of a rendering carries ink below the first cell and spacing.
    const cv::Mat lines = text.RenderText("abc\nab");
    EXPECT_GT(Ink(lines(cv::Rect(0, 55, lines.cols, 45))), 0);
    // Rows 45 to 54 are the spacing, which must stay blank; the second line starts at row 55.
    EXPECT_EQ(Ink(lines(cv::Rect(0, 45, lines.cols, 10))), 0);
}

TEST_F(TextRendererTest, TextIsDrawnLiterally)
{
    ASSERT_TRUE(text.SetFace("DejaVu Sans"));
    EXPECT_GT(text.MeasureText("100%").width, text.MeasureText("100").width);
    // Percent signs and ampersands must not be taken as format codes or shortcut marks.
    EXPECT_GT(Ink(text.RenderText("%d %s &&")), 0);
}

TEST_F(TextRendererTest, CellHeightScalesTheGlyphs)
{
    ASSERT_TRUE(text.SetFace("宋体"));
    const cv::Mat small = text.RenderText("国");
    ASSERT_TRUE(text.SetCellSize(40, 90));
    const cv::Mat large = text.RenderText("国");
    EXPECT_EQ(large.rows, 90);
    // Doubling both sides of the cell makes about four times the area, and the ink grows with it.
    EXPECT_NEAR(Ink(large) / Ink(small), 4.0, 1.0);
}

TEST_F(TextRendererTest, EmboldenThickensStrokesAndWidensTheText)
{
    ASSERT_TRUE(text.SetFace("DejaVu Sans"));
    const cv::Mat regular = text.RenderText("Mark");
    // Emboldening stays set for later calls, so the regular sample has to be rendered first.
    text.SetEmbolden(2.0);
    const cv::Mat bold = text.RenderText("Mark");
    EXPECT_GT(Ink(bold), Ink(regular) * 1.2);
    // Each of the four letters widens by at least the 2 pixels of emboldening, while the line
    // height stays the same.
    EXPECT_GE(bold.cols, regular.cols + 4 * 2);
    EXPECT_EQ(bold.rows, regular.rows);
}

TEST_F(TextRendererTest, RunawayTextIsCutAtThePictureLimit)
{
    ASSERT_TRUE(text.SetFace("DejaVu Sans"));
    const std::string line(1200, 'W');
    // Measuring is not cut at the limit, so this confirms that the text really is too wide before
    // the rendering is checked.
    ASSERT_GT(text.MeasureText(line).width, 32767);
    const cv::Mat coverage = text.RenderText(line);
    EXPECT_EQ(coverage.cols, 32766) << "OpenCV's warps take sides below 32767";
    EXPECT_EQ(coverage.rows, 45);
}

TEST_F(TextRendererTest, RefusesUnusableSizesAndKeepsTheLastOne)
{
    EXPECT_FALSE(text.SetCellSize(10, 0));
    EXPECT_FALSE(text.SetCellSize(-1, 20));
    // Both refused calls leave the earlier 45-pixel height in force.
    EXPECT_EQ(text.MeasureText("x").height, 45);
    EXPECT_TRUE(text.SetCellSize(0, 30));  // width 0: the face's own proportions
    EXPECT_EQ(text.MeasureText("x").height, 30);
}

}  // namespace
}  // namespace pell
