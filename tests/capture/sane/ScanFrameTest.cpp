// Pages turned into SANE's lines: row order, colour order, padding and the packed
// bits of Lineart.

#include "capture/sane/ScanFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace pell {
namespace {

struct PackCase {
    std::vector<uint8_t> levels;
    std::vector<uint8_t> packed;
};

TEST(LineartPacking, DarkPixelsAreSetBitsLeftmostFirstAndThePaddingStaysClear)
{
    const PackCase cases[] = {
        {{0, 255, 0, 255, 0, 255, 0, 255}, {0xAA}},
        {{127, 128, 255, 0, 0, 0, 0, 0}, {0x9F}},  // 127 is dark, 128 is light
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, {0xFF, 0x80}},  // nine pixels: one bit into the second byte
        {{255, 0, 255}, {0x40}},
        {{0}, {0x80}},
    };
    for (const PackCase& c : cases) {
        std::vector<uint8_t> out(c.packed.size(), 0xEE);
        PackLineartRow(c.levels.data(), int(c.levels.size()), out.data());
        EXPECT_EQ(out, c.packed);
        EXPECT_EQ(ScanBytesPerLine(ScanColour::Lineart, int(c.levels.size())), int(c.packed.size()));
    }
}

// A 3 × 2 page, bottom row first with rows padded to 4 bytes, as the image control
// keeps it.
TEST(ScanFrame, ColourPagesBecomeTopDownRgbWithoutPadding)
{
    const uint8_t bgr[] = {
        // bottom row: blue, green, red pixels + 3 padding bytes
        255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9,
        // top row: white, black, grey
        255, 255, 255, 0, 0, 0, 100, 100, 100, 9, 9, 9};
    ScanFrame f;
    ASSERT_TRUE(MakeScanFrame(bgr, 3, 2, 24, 12, ScanColour::Color, f));
    EXPECT_EQ(f.bytesPerLine, 9);
    EXPECT_EQ(f.depth, 8);
    const std::vector<uint8_t> expected{255, 255, 255, 0, 0, 0, 100, 100, 100,  // top row first
                                        0, 0, 255, 0, 255, 0, 255, 0, 0};       // red, green, blue
    EXPECT_EQ(f.bytes, expected);

    ASSERT_TRUE(MakeScanFrame(bgr, 3, 2, 24, 12, ScanColour::Gray, f));
    EXPECT_EQ(f.bytes, (std::vector<uint8_t>{255, 0, 100, 29, 150, 76}));

    ASSERT_TRUE(MakeScanFrame(bgr, 3, 2, 24, 12, ScanColour::Lineart, f));
    EXPECT_EQ(f.bytes, (std::vector<uint8_t>{0x60, 0xA0})) << "black and grey on top, blue and red below";
}

TEST(ScanFrame, BlackAndWhitePagesKeepTheirBitsInverted)
{
    // 10 × 2 at 1 bit, 1 for white, rows of 4 bytes. Top row: white except pixels 0
    // and 9; bottom row: all black.
    const uint8_t bits[] = {0x00, 0x00, 0x5A, 0x5A, 0x7F, 0x80, 0x5A, 0x5A};
    ScanFrame f;
    ASSERT_TRUE(MakeScanFrame(bits, 10, 2, 1, 4, ScanColour::Lineart, f));
    EXPECT_EQ(f.bytesPerLine, 2);
    EXPECT_EQ(f.depth, 1);
    EXPECT_EQ(f.bytes, (std::vector<uint8_t>{0x80, 0x40, 0xFF, 0xC0}));

    ASSERT_TRUE(MakeScanFrame(bits, 10, 2, 1, 4, ScanColour::Gray, f));
    EXPECT_EQ(f.bytes[0], 0);
    EXPECT_EQ(f.bytes[1], 255);
    EXPECT_EQ(f.bytes[9], 0);
}

TEST(ScanFrame, UnusablePagesGiveNoFrame)
{
    const uint8_t bits[16] = {};
    ScanFrame f;
    EXPECT_FALSE(MakeScanFrame(nullptr, 2, 2, 24, 8, ScanColour::Color, f));
    EXPECT_FALSE(MakeScanFrame(bits, 0, 2, 24, 8, ScanColour::Color, f));
    EXPECT_FALSE(MakeScanFrame(bits, 2, 2, 16, 8, ScanColour::Color, f));
    EXPECT_FALSE(MakeScanFrame(bits, 4, 2, 24, 8, ScanColour::Color, f)) << "rows shorter than the width";
}

}  // namespace
}  // namespace pell
