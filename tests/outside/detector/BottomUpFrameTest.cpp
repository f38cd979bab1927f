/*
 * Checks how pictures are stored for the detector: rows run from the bottom up, each padded to a
 * multiple of four bytes. The row length is tested alone, then a small picture is stored,
 * inspected byte by byte, wrapped and converted back. Wrapping keeps the stored row order, while
 * converting back restores the top-down one.
 */
#include "outside/detector/BottomUpFrame.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

TEST(BottomUpFrame, PaddedRowBytesRoundsUpToFourBytes)
{
    struct Case {
        int width, bits, expected;
    };
    // 5 pixels of 24 bits take 15 bytes and round up to 16; 3 pixels take 12, already a multiple
    // of four, and stay 12.
    for (const Case c : {Case{1, 24, 4}, Case{3, 24, 12}, Case{5, 24, 16}, Case{301, 24, 904}, Case{7, 8, 8}, Case{9, 32, 36}})
        EXPECT_EQ(PaddedRowBytes(c.width, c.bits), c.expected) << c.width << " × " << c.bits;
}

TEST(BottomUpFrame, RoundTripKeepsPixelsWithOddWidth)
{
    cv::Mat topDown(4, 5, CV_8UC3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            topDown.at<cv::Vec3b>(y, x) = cv::Vec3b(uint8_t(x), uint8_t(y), uint8_t(10 * y + x));
    // Each pixel holds (x, y, 10y + x), so the first stored one, x 0 of row 3, reads 0, 3, 30. A
    // row has 15 bytes of pixels, which makes byte 15 the padding.
    const std::vector<uint8_t> stored = ToBottomUp24(topDown);
    ASSERT_EQ(stored.size(), 16u * 4);
    // The first stored row is the picture's bottom row; the padding stays zero.
    EXPECT_EQ(stored[0], 0);
    EXPECT_EQ(stored[1], 3);
    EXPECT_EQ(stored[2], 30);
    EXPECT_EQ(stored[15], 0);
    const cv::Mat wrapped = WrapStoredRows(stored.data(), 5, 4, 3);
    EXPECT_EQ(wrapped.step[0], 16u);
    EXPECT_EQ(wrapped.at<cv::Vec3b>(0, 4), cv::Vec3b(4, 3, 34));
    const cv::Mat back = FromBottomUp24(stored.data(), 5, 4);
    EXPECT_EQ(cv::norm(back, topDown, cv::NORM_INF), 0);
}

TEST(BottomUpFrame, WrapRejectsInvalidArguments)
{
    const uint8_t pixels[64] = {};
    EXPECT_TRUE(WrapStoredRows(nullptr, 4, 4, 3).empty());
    EXPECT_TRUE(WrapStoredRows(pixels, 0, 4, 3).empty());
    EXPECT_TRUE(WrapStoredRows(pixels, 4, -1, 3).empty());
    EXPECT_TRUE(WrapStoredRows(pixels, 4, 4, 2).empty());
    EXPECT_EQ(WrapStoredRows(pixels, 3, 2, 1).step[0], 4u);
}

}  // namespace
}  // namespace pell
