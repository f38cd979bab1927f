#include "outside/ocr/TextLines.h"
#include "outside/ocr/Glyph.h"
#include "tests/outside/ocr/SmallPrintFixture.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>


namespace pell {
namespace {

TEST(TextLines, LettersRisingAboveTheirBandTellWhichWayUp)
{
    struct Case {
        const char* name;
        cv::Mat ink;
        int upright;  // +1 upright, -1 upside down
    };
    const Case cases[] = {
        {"level lines", Print(6), +1},
        {"lines skewed by a degree", Print(6, 0.017), +1},
        {"upside down", TurnGlyph(Print(6), 2), -1},
        {"skewed the other way, upside down", TurnGlyph(Print(6, -0.02), 2), -1},
    };
    for (const Case& c : cases) {
        const std::optional<LineEvidence> lines = FindLevelLines(c.ink, kPrintLetter);
        ASSERT_TRUE(lines.has_value()) << c.name;
        EXPECT_EQ(lines->lines, 6) << c.name;
        // Of the letters of English far more rise than fall: a clear lead either way.
        EXPECT_GT(lines->upright * c.upright, 0.3) << c.name;
    }
}

TEST(TextLines, InkWithoutLevelLinesOfLetters)
{
    // Hatching: strokes far thinner than a line of letters, close together.
    cv::Mat hatching(80, 200, CV_8UC1, cv::Scalar(255));
    for (int y = 4; y < 76; y += 4)
        hatching(cv::Rect(4, y, 190, 2)).setTo(0);
    // Bands far higher than the letters are said to be (a drawing's dark areas).
    cv::Mat bands(120, 200, CV_8UC1, cv::Scalar(255));
    for (int y = 4; y < 110; y += 36)
        bands(cv::Rect(4, y, 190, 28)).setTo(0);
    struct Case {
        const char* name;
        cv::Mat ink;
    };
    const Case cases[] = {
        {"lines that run down the ink", TurnGlyph(Print(6), 1)},
        {"lines that run up the ink", TurnGlyph(Print(6), 3)},
        {"two lines are too few to tell", Print(2)},
        // A few letters across: a word of a line stood on end, its letters side by side.
        {"lines of a few letters", Print(5)(cv::Rect(0, 0, 48, Print(5).rows)).clone()},
        {"hatching", hatching},
        {"dark bands", bands},
        {"no ink", cv::Mat(40, 200, CV_8UC1, cv::Scalar(255))},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(FindLevelLines(c.ink, kPrintLetter).has_value()) << c.name;
}

}  // namespace
}  // namespace pell
