// Padded row length of the pixel buffers, including rows too long to count.

#include "platform/picture/RowBytes.h"

#include <gtest/gtest.h>

#include <limits>

namespace pell {
namespace {

TEST(RowBytes, RowsArePaddedToFourBytesAndOverlongRowsAreRefused)
{
    constexpr int64_t kIntMax = std::numeric_limits<int>::max();
    struct Case {
        int64_t width;
        int bits;
        int expected;
    };
    const Case cases[] = {
        {1, 1, 4},   {32, 1, 4},   {33, 1, 8},   {13, 8, 16},  {16, 8, 16},  {13, 24, 40},
        {1, 24, 4},  {4, 24, 12},  {5, 32, 20},  {2592, 24, 7776},
        {0, 24, 0},  {-3, 24, 0},  {10, 0, 0},   {10, -8, 0},
        // The longest rows an int still counts, and one pixel more.
        {2147483644, 8, 2147483644}, {2147483645, 8, 0},
        {715827881, 24, 2147483644}, {715827882, 24, 0},          {kIntMax, 24, 0},     {kIntMax + 1, 1, 0},
        {int64_t(1) << 40, 24, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaddedRowBytes(c.width, c.bits), c.expected) << c.width << " × " << c.bits;
}

TEST(RowBytes, BufferBytesAreRowsTimesHeightOrZero)
{
    EXPECT_EQ(PaddedBufferBytes(13, 7, 24), size_t(40 * 7));
    EXPECT_EQ(PaddedBufferBytes(65500, 65500, 24), size_t(196500) * 65500);
    EXPECT_EQ(PaddedBufferBytes(13, 0, 24), 0u);
    EXPECT_EQ(PaddedBufferBytes(13, -1, 24), 0u);
    EXPECT_EQ(PaddedBufferBytes(0, 7, 24), 0u);
    EXPECT_EQ(PaddedBufferBytes(int64_t(1) << 40, 7, 24), 0u);
    EXPECT_EQ(PaddedBufferBytes(1 << 30, int64_t(1) << 40, 8), 0u);  // more than size_t counts
}

}  // namespace
}  // namespace pell
