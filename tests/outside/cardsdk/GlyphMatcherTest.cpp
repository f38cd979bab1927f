// The glyph matcher on printed words whose characters the recogniser read as a
// look-alike, with boxes that cover only part of each character as the recogniser's
// own do.

#include "outside/cardsdk/GlyphMatcher.h"
#include "platform/fonts/TextRenderer.h"
#include "platform/fonts/Utf8.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pell::cardsdk {
namespace {

struct Printed {
    cv::Mat grey;                  // dark print on light paper
    std::vector<cv::Rect> boxes;   // the right 60 % of each character
};

// `text` in `face` at a card's print size, blurred a little, with a white margin;
// `halfWidth` > 0 squeezes or widens the characters to twice that width, `embolden`
// widens the strokes by that many pixels.
Printed Print(const char* face, const std::string& text, int halfWidth = 0, double embolden = 0)
{
    CTextRenderer renderer;
    Printed p;
    if (!renderer.SetFace(face) || !renderer.SetCellSize(halfWidth, 34))
        return p;
    renderer.SetEmbolden(embolden);
    const size_t count = DecodeUtf8(text).size();
    cv::Mat coverage = renderer.RenderText(text);
    cv::copyMakeBorder(coverage, coverage, 12, 12, 12, 12, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::GaussianBlur(coverage, coverage, cv::Size(0, 0), 0.8);
    p.grey = 255 - coverage;
    // Characters are of one width: the ink's extent divided evenly.
    std::vector<cv::Point> ink;
    cv::findNonZero(coverage > 127, ink);
    const cv::Rect extent = cv::boundingRect(ink);
    const double pitch = double(extent.width) / double(count);
    for (size_t i = 0; i < count; ++i) {
        const int left = extent.x + int(pitch * (double(i) + 0.4));
        p.boxes.emplace_back(left, extent.y, int(pitch * 0.6), extent.height);
    }
    return p;
}

TEST(GlyphMatcher, PutsBackCharactersTheRecogniserCannotProduce)
{
    if (CGlyphTemplates::Shared().Empty())
        GTEST_SKIP() << "no Chinese face installed";
    // The recogniser of these cases knows only the characters listed: every other
    // character of the tables is a candidate the matcher might wrongly choose.
    const std::u32string known = U"谁丽何梓丹库煜王媛秦龚涵徐州市省阳县组号文昌巷埠李于军瑾";
    CGlyphMatcher matcher([&](char32_t c) { return known.find(c) != std::u32string::npos; });
    struct Case {
        const char* face;
        int halfWidth;
        double embolden;
        const char* printed;
        const char* read;
        float confidence;
        const char* expected;
    };
    const Case cases[] = {
        {"WenQuanYi Zen Hei", 0, 0, "谯丽", "谁丽", 85, "谯丽"},       // surname outside the recogniser's set
        {"AR PL UMing CN", 0, 0, "厍煜", "库煜", 80, "厍煜"},          // in a Ming face
        {"WenQuanYi Micro Hei", 0, 0, "王丽嫚", "王丽媛", 82, "王丽嫚"},
        {"WenQuanYi Zen Hei", 13, 0, "谯丽", "谁丽", 85, "谯丽"},      // condensed to four fifths
        {"WenQuanYi Zen Hei", 0, 0, "龚涵", "秦涵", 80, "龚涵"},       // a character it can produce but misread
        // Misread as a character quite unlike it, as in a harsh photograph: the picture
        // is far from the character read, but its neighbours' cells hold theirs, so the
        // cell was cut well and the likest template is trusted.
        {"WenQuanYi Zen Hei", 0, 0, "文昌巷", "文昌埠", 80, "文昌巷"},
        // Bold print, whose strokes are far from the face's own: compared with the
        // emboldened templates.
        {"WenQuanYi Micro Hei", 0, 2.5, "李瑾军", "李于军", 85, "李瑾军"},
        {"WenQuanYi Zen Hei", 0, 2.5, "徐州市", "徐州市", 99, "徐州市"},
        {"WenQuanYi Zen Hei", 0, 0, "何梓丹", "何梓丹", 98, "何梓丹"},  // read right: 诃, 滓 … must not win
        {"AR PL UMing CN", 0, 0, "徐州市", "徐州市", 99, "徐州市"},
        {"WenQuanYi Micro Hei", 13, 0, "徐州市", "徐州市", 99, "徐州市"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.face << ": " << c.printed << " read as " << c.read);
        const Printed p = Print(c.face, c.printed, c.halfWidth, c.embolden);
        ASSERT_FALSE(p.grey.empty());
        const std::u32string read = DecodeUtf8(c.read);
        ASSERT_EQ(read.size(), p.boxes.size());
        std::vector<ReadGlyph> glyphs;
        for (size_t i = 0; i < read.size(); ++i)
            glyphs.push_back({read[i], p.boxes[i], c.confidence, i == 0});
        EXPECT_EQ(matcher.Correct(p.grey, glyphs), DecodeUtf8(c.expected));
    }
}

TEST(GlyphMatcher, LeavesWhatItCannotPlace)
{
    CGlyphMatcher matcher([](char32_t) { return false; });
    const Printed p = Print("WenQuanYi Zen Hei", "谯丽");
    ASSERT_FALSE(p.grey.empty());
    // More glyphs than the line has pieces of ink, digits and an empty picture: the
    // reading stays as it is.
    std::vector<ReadGlyph> glyphs;
    for (char32_t c : std::u32string(U"谁丽丽丽丽丽丽"))
        glyphs.push_back({c, p.boxes[0], 50, glyphs.empty()});
    EXPECT_EQ(matcher.Correct(p.grey, glyphs), U"谁丽丽丽丽丽丽");
    const std::vector<ReadGlyph> digits = {{'1', p.boxes[0], 50, true}, {'2', p.boxes[1], 50, false}};
    EXPECT_EQ(matcher.Correct(p.grey, digits), U"12");
    EXPECT_EQ(matcher.Correct(cv::Mat(), digits), U"12");
}

}  // namespace
}  // namespace pell::cardsdk
