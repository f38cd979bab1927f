#include "capture/preview/PreviewFrame.h"

#include "capture/preview/PreviewView.h"

#include <gtest/gtest.h>

#include <vector>

namespace pell {
namespace {

// A frame whose pixel at (x, y from the top) encodes its position: blue = x,
// green = y, red = 7. Rows bottom-up, padded to 4 bytes.
struct Frame {
    int width, height, rowBytes;
    std::vector<uint8_t> bytes;
    Frame(int w, int h) : width(w), height(h), rowBytes((w * 24 + 31) / 32 * 4), bytes(size_t(rowBytes) * h, 0xEE)
    {
        for (int y = 0; y < h; ++y) {
            uint8_t* row = bytes.data() + size_t(h - 1 - y) * rowBytes;
            for (int x = 0; x < w; ++x) {
                row[3 * x] = uint8_t(x);
                row[3 * x + 1] = uint8_t(y);
                row[3 * x + 2] = 7;
            }
        }
    }
};

cv::Vec3b At(const PreviewFrame& f, int x, int y)
{
    return f.Image.at<cv::Vec3b>(y, x);
}

// An odd-width frame shown 1:1, so every displayed pixel can be checked.
TEST(PreviewFrame, RotationsPutEachCornerWhereItBelongs)
{
    const Frame f(5, 3);  // 5 wide: rows padded from 15 to 16 bytes
    struct Case {
        int mode;
        int shownW, shownH;
        int srcXAtTopLeft, srcYAtTopLeft;
        int srcXAtTopRight, srcYAtTopRight;
    } cases[] = {
        {0, 5, 3, 0, 0, 4, 0},
        {1, 3, 5, 4, 0, 4, 2},  // counter-clockwise: the top-right corner becomes the top-left
        {2, 5, 3, 4, 2, 0, 2},
        {3, 3, 5, 0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        const IntRect rect{0, 0, c.shownW, c.shownH};
        const PreviewFrame p = ScaleFrameForPreview(f.bytes.data(), f.width, f.height, f.rowBytes, c.mode, rect,
                                                    c.shownW, c.shownH);
        ASSERT_EQ(p.Image.cols, c.shownW) << c.mode;
        ASSERT_EQ(p.Image.rows, c.shownH) << c.mode;
        EXPECT_EQ(p.X, 0);
        EXPECT_EQ(p.Y, 0);
        EXPECT_EQ(At(p, 0, 0), (cv::Vec3b(c.srcXAtTopLeft, c.srcYAtTopLeft, 7))) << c.mode;
        EXPECT_EQ(At(p, c.shownW - 1, 0), (cv::Vec3b(c.srcXAtTopRight, c.srcYAtTopRight, 7))) << c.mode;
    }
}

TEST(PreviewFrame, ScalesToThePictureRectangle)
{
    const Frame f(161, 120);
    const IntRect rect = ComputePictureRect(100, 60, 161, 120, 1.0f, 0, 0);
    const PreviewFrame p = ScaleFrameForPreview(f.bytes.data(), f.width, f.height, f.rowBytes, 0, rect, 100, 60);
    EXPECT_EQ(p.X, rect.Left);
    EXPECT_EQ(p.Y, rect.Top);
    EXPECT_NEAR(p.Image.cols, rect.Width(), 1);
    EXPECT_NEAR(p.Image.rows, rect.Height(), 1);
    EXPECT_TRUE(p.Image.isContinuous());
}

TEST(PreviewFrame, ZoomedPictureKeepsOnlyTheVisiblePart)
{
    const Frame f(200, 100);
    // Zoom 4 about the centre: the picture rectangle is four times the client.
    const IntRect rect = ComputePictureRect(200, 100, 200, 100, 4.0f, 0, 0);
    const PreviewFrame p = ScaleFrameForPreview(f.bytes.data(), f.width, f.height, f.rowBytes, 0, rect, 200, 100);
    EXPECT_LE(p.Image.cols, 200 + 8);
    EXPECT_LE(p.Image.rows, 100 + 8);
    // The client's centre shows the frame's centre.
    const cv::Vec3b centre = At(p, 100 - p.X, 50 - p.Y);
    EXPECT_NEAR(centre[0], 100, 1);
    EXPECT_NEAR(centre[1], 50, 1);
}

TEST(PreviewFrame, NothingForEmptyInputOrInvisiblePicture)
{
    const Frame f(8, 8);
    EXPECT_TRUE(ScaleFrameForPreview(nullptr, 8, 8, f.rowBytes, 0, {0, 0, 8, 8}, 8, 8).Empty());
    EXPECT_TRUE(ScaleFrameForPreview(f.bytes.data(), 8, 8, f.rowBytes, 0, {}, 8, 8).Empty());
    EXPECT_TRUE(ScaleFrameForPreview(f.bytes.data(), 8, 8, f.rowBytes, 0, {20, 20, 28, 28}, 8, 8).Empty());
}

}  // namespace
}  // namespace pell
