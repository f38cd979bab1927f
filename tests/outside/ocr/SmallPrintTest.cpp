/*
 * Draws synthetic ink and checks both that FindSmallPrint accepts or rejects it and which letter
 * size it reports. Block lays out a grid of blobs whose size is known beforehand, and Turned
 * stands such a grid on its side. The single test runs a table of cases, where rejected pictures
 * carry a letter size of 0 that is never compared.
 */
#include "outside/ocr/SmallPrint.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace pell {
namespace {

// Ink (0) on paper (255): `lines` rows of `perLine` letter-like blobs of `letter`
// pixels, inside a frame when `framed`.
cv::Mat Block(int lines, int perLine, int letter, bool framed)
{
    // Blobs and the gaps between lines are one letter high, so 3 lines of 6 px letters need 3 * 12
    // + 12 = 48 rows. The margin keeps blobs off the frame.
    const int step = letter * 2;
    cv::Mat ink(lines * step + 2 * letter, perLine * step + 2 * letter, CV_8UC1, cv::Scalar(255));
    if (framed)
        cv::rectangle(ink, cv::Rect(0, 0, ink.cols, ink.rows), cv::Scalar(0), 1);
    for (int line = 0; line < lines; ++line)
        for (int i = 0; i < perLine; ++i)
            cv::rectangle(ink, cv::Rect(letter + i * step, letter + line * step, letter - (i % 3), letter), cv::Scalar(0),
                          cv::FILLED);
    return ink;
}

cv::Mat Turned(const cv::Mat& ink)
{
    cv::Mat turned;
    cv::rotate(ink, turned, cv::ROTATE_90_CLOCKWISE);
    return turned;
}

TEST(SmallPrint, LinesOfLettersAreFoundAndOtherInkIsNot)
{
    cv::Mat drawing(120, 160, CV_8UC1, cv::Scalar(255));
    cv::circle(drawing, {60, 60}, 40, cv::Scalar(0), 3);
    cv::rectangle(drawing, cv::Rect(110, 20, 30, 80), cv::Scalar(0), cv::FILLED);
    // Pieces of very different sizes: a picture's speckle, not letters of one size.
    cv::Mat mixed(200, 200, CV_8UC1, cv::Scalar(255));
    const int sizes[] = {3, 4, 20, 40};
    for (int i = 0; i < 16; ++i) {
        const int size = sizes[i % 4];
        // Each column holds one size on a 50 px grid, and the largest piece ends at 152 + 40 =
        // 192, inside the 200 px picture.
        cv::rectangle(mixed, cv::Rect((i % 4) * 50 + 2, (i / 4) * 50 + 2, size, size), cv::Scalar(0), cv::FILLED);
    }
    struct Case {
        const char* name;
        cv::Mat ink;
        bool found;
        double letter;
    };
    const Case cases[] = {
        {"three framed lines of 6 px letters", Block(3, 10, 6, true), true, 6},
        {"unframed lines of 4 px letters", Block(4, 8, 4, false), true, 4},
        {"a page-sized block turned a quarter", Turned(Block(30, 40, 5, true)), true, 5},
        {"too few letters for lines of text", Block(1, 8, 6, true), false, 0},
        {"one large letter", Block(1, 1, 30, false), false, 0},
        {"a drawing", drawing, false, 0},
        {"pieces of many sizes", mixed, false, 0},
    };
    for (const Case& c : cases) {
        const std::optional<SmallPrintBlock> block = FindSmallPrint(c.ink);
        ASSERT_EQ(block.has_value(), c.found) << c.name;
        if (!block)
            continue;
        // Blob widths cycle through letter, letter - 1 and letter - 2 while the height stays at
        // letter, hence a tolerance of one pixel.
        EXPECT_NEAR(block->letterSize, c.letter, 1.0) << c.name;
    }
}

}  // namespace
}  // namespace pell
