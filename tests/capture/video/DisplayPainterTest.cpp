/*
 * Checks where a frame lands in a window of another shape and what is painted around it. The
 * letter-box rectangle is tested by itself as plain arithmetic. The painter is then run on a
 * recording surface, whose copy of the pixels is probed on both sides of each border.
 */
#include "capture/video/DisplayPainter.h"

#include "capture/video/CaptureDevice.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

struct LetterBoxCase {
    int clientW, clientH, frameW, frameH;
    IntRect expected;
};

class LetterBox : public ::testing::TestWithParam<LetterBoxCase> {};

TEST_P(LetterBox, KeepsTheAspectAndCentres)
{
    const LetterBoxCase& c = GetParam();
    EXPECT_EQ(LetterBoxRect(c.clientW, c.clientH, c.frameW, c.frameH), c.expected);
}

// Worked cases: 800 × 800 gives a height of 800 * 480 / 640 = 600 and a top of (800 - 600) / 2 =
// 100. For 101 × 77 the height 75.75 is cut to 75 and the top is 1, so the box ends at 76. A zero
// client or frame size gives an empty rectangle.
INSTANTIATE_TEST_SUITE_P(Cases, LetterBox,
                         ::testing::Values(LetterBoxCase{800, 800, 640, 480, {0, 100, 800, 700}},  // narrower client
                                           LetterBoxCase{1000, 300, 640, 480, {300, 0, 700, 300}},  // wider client
                                           LetterBoxCase{640, 480, 640, 480, {0, 0, 640, 480}},
                                           LetterBoxCase{101, 77, 2592, 1944, {0, 1, 101, 76}},  // truncation
                                           LetterBoxCase{0, 480, 640, 480, {}}, LetterBoxCase{640, 480, 0, 0, {}}));

// Keeps a copy of the last presented picture. Rows are stored bottom-up, so At() reads line y from
// row 8 - y.
struct Canvas : IDisplaySurface {
    bool IsLive() const override { return live; }
    int ClientWidth() const override { return 11; }
    int ClientHeight() const override { return 9; }
    void Present(const uint8_t* pixels, int width, int height, int rowBytes) override
    {
        picture.assign(pixels, pixels + size_t(rowBytes) * height);
        this->rowBytes = rowBytes;
        EXPECT_EQ(width, 11);
        EXPECT_EQ(height, 9);
    }
    // Blue component at (x, y) counted from the top-left.
    int At(int x, int y) const { return picture[size_t(8 - y) * rowBytes + x * 3]; }
    bool live = true;
    std::vector<uint8_t> picture;
    int rowBytes = 0;
};

// The box height is 11 / 3 cut to 3, and (9 - 3) / 2 = 3 is its first row. The inner grey spans
// columns 1 to 8 and rows 1 to 6.
TEST(DisplayPainter, GreyBorderAroundTheLetterBoxedFrame)
{
    // A 3 × 1 white frame in an 11 × 9 client: box 11 × 3 at rows 3..5.
    std::vector<uint8_t> frame(size_t(FrameRowBytes(3)), 255);
    Canvas canvas;
    CDisplayPainter painter;
    painter.Paint(canvas, frame.data(), 3, 1);
    ASSERT_EQ(canvas.rowBytes, FrameRowBytes(11));
    EXPECT_EQ(canvas.At(0, 0), kDisplayOuterGrey);
    EXPECT_EQ(canvas.At(1, 1), kDisplayInnerGrey);
    EXPECT_EQ(canvas.At(8, 6), kDisplayInnerGrey);  // inset by 2 at the right and bottom
    EXPECT_EQ(canvas.At(9, 6), kDisplayOuterGrey);
    EXPECT_EQ(canvas.At(8, 7), kDisplayOuterGrey);
    EXPECT_EQ(canvas.At(5, 3), 255);
    EXPECT_EQ(canvas.At(5, 5), 255);
    EXPECT_EQ(canvas.At(5, 6), kDisplayInnerGrey);
    EXPECT_EQ(canvas.At(5, 2), kDisplayInnerGrey);

    // A surface that is not live must not be presented to, so its picture stays empty.
    Canvas hidden;
    hidden.live = false;
    painter.Paint(hidden, frame.data(), 3, 1);
    EXPECT_TRUE(hidden.picture.empty());
}

}  // namespace
}  // namespace pell
