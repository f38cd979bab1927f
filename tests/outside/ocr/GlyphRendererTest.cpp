/*
 * Checks the font lookup and the glyph renderer against the fonts of the machine it runs on. The
 * first test compares the list of installed faces with the files that single families resolve to.
 * The second renders letters alone and then as one text, and compares sizes and ink. Where the
 * fonts needed are absent, a test skips instead of failing.
 */
#include "outside/ocr/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace pell {
namespace {

TEST(InstalledTextFaces, PlainFacesOfChineseAndLatinFamilies)
{
    const std::vector<FontFace> faces = InstalledTextFaces();
    for (const FontFace& face : faces) {
        // Only the file name is searched, so a directory called "Bold" does not matter.
        const std::string name = std::filesystem::path(face.file).filename().string();
        EXPECT_EQ(name.find("Bold"), std::string::npos) << name;
        EXPECT_EQ(name.find("Italic"), std::string::npos) << name;
        EXPECT_EQ(name.find("Oblique"), std::string::npos) << name;
        // The face counts itself, so 1 means that no other entry names the same file.
        EXPECT_EQ(std::count_if(faces.begin(), faces.end(), [&](const FontFace& f) { return f.file == face.file; }), 1)
            << name;
    }
    int installed = 0;
    for (const char* family : {"WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "DejaVu Serif", "Liberation Sans"}) {
        const std::string file = FontFileOfFamily(family);
        if (file.empty())
            continue;  // not installed here
        ++installed;
        EXPECT_TRUE(std::any_of(faces.begin(), faces.end(), [&](const FontFace& f) { return f.file == file; }))
            << family;
    }
    if (installed == 0)
        GTEST_SKIP() << "none of the reference fonts is installed (scripts/setup installs them)";
}

TEST(GlyphRenderer, TextIsSetOnOneLine)
{
    CGlyphRenderer renderer({"DejaVu Sans", "Liberation Serif"});
    if (!renderer.HasFonts())
        GTEST_SKIP() << "reference fonts not installed";
    const std::vector<cv::Mat> r = renderer.Render('r');
    const std::vector<cv::Mat> t = renderer.Render('t');
    const std::vector<cv::Mat>& rt = renderer.RenderText("rt");
    // The loop indexes r by rt's positions, so a difference in size has to end the test here.
    ASSERT_EQ(rt.size(), r.size());
    for (size_t i = 0; i < rt.size(); ++i) {
        // Side by side on the baseline: as wide as both letters give or take their
        // side bearings, as high as the taller, with ink in both halves.
        EXPECT_GT(rt[i].cols, std::max(r[i].cols, t[i].cols) + 2);
        // With letters 20 and 18 wide, 23 to 50 columns pass.
        EXPECT_LE(rt[i].cols, r[i].cols + t[i].cols + 12);
        // Holds because neither letter descends below the baseline; a "p" beside a "t" would be
        // higher than both.
        EXPECT_EQ(rt[i].rows, std::max(r[i].rows, t[i].rows));
        EXPECT_LT(cv::countNonZero(rt[i].colRange(0, rt[i].cols / 2) < 128), rt[i].total());
        EXPECT_GT(cv::countNonZero(rt[i].colRange(0, rt[i].cols / 2) < 128), 0);
        EXPECT_GT(cv::countNonZero(rt[i].colRange(rt[i].cols / 2, rt[i].cols) < 128), 0);
    }

    // One symbol is the symbol's own glyph; a symbol no font has leaves no text.
    const std::vector<cv::Mat>& single = renderer.RenderText("r");
    ASSERT_EQ(single.size(), r.size());
    EXPECT_EQ(cv::countNonZero(single.front() != r.front()), 0);
    // U+E000 is a private-use code point; one missing symbol empties the whole text, though r and
    // t can be drawn.
    EXPECT_TRUE(renderer.RenderText("r\uE000t").empty());
    EXPECT_TRUE(renderer.RenderText("").empty());
}

}  // namespace
}  // namespace pell
