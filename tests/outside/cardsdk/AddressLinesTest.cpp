#include "outside/cardsdk/AddressLines.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace pell::cardsdk {
namespace {

// An address field of three lines of "characters" (dark squares), the last line
// short, with a thin stroke of the card's pattern between the first two.
cv::Mat ThreeLines()
{
    cv::Mat field(140, 400, CV_8U, cv::Scalar(235));
    for (int line = 0; line < 3; ++line)
        for (int c = 0; c < (line == 2 ? 1 : 10); ++c)
            cv::rectangle(field, cv::Rect(12 + c * 36, 12 + line * 40, 28, 28), cv::Scalar(30), cv::FILLED);
    cv::line(field, cv::Point(0, 46), cv::Point(399, 46), cv::Scalar(120), 1);
    return field;
}

TEST(AddressLines, LinesOfPrintAreFoundAndLaidSideBySide)
{
    const cv::Mat field = ThreeLines();
    const std::vector<cv::Range> lines = PrintedLines(field);
    ASSERT_EQ(lines.size(), 3u);  // not the pattern's stroke
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].start, 12 + int(i) * 40);
        EXPECT_EQ(lines[i].end, 40 + int(i) * 40);
    }
    // One line holding all 21 characters, in reading order.
    const cv::Mat one = AsOneLine(field, lines);
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(PrintedLines(one).size(), 1u);
    cv::Mat ink, labels;
    cv::threshold(one, ink, 128, 255, cv::THRESH_BINARY_INV);
    EXPECT_EQ(cv::connectedComponents(ink, labels) - 1, 21);
    EXPECT_LT(one.rows, 2 * 40);
}

TEST(AddressLines, AFieldWithoutPrintHasNoLines)
{
    const cv::Mat blank(140, 400, CV_8U, cv::Scalar(235));
    EXPECT_TRUE(PrintedLines(blank).empty());
    EXPECT_TRUE(AsOneLine(blank, {}).empty());
    EXPECT_TRUE(AsOneLine(blank, {cv::Range(10, 40)}).empty());
}

}  // namespace
}  // namespace pell::cardsdk
