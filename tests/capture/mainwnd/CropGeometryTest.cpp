#include "capture/mainwnd/CropGeometry.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

// A 640 × 480 preview frame shown in a 791 × 540 preview: upright it takes
// (35, 0)–(755, 540), 1.125 client pixels per frame pixel; the picture is
// 2592 × 1944, 3.6 picture pixels per client pixel.
struct CropCase {
    int rotateMode;
    IntRect picture;
    IntRect cropArea;
    IntRect frameRect;
    IntRect cropRect;
};

class CropRectsTable : public testing::TestWithParam<CropCase> {};

TEST_P(CropRectsTable, Matches)
{
    const CropCase& c = GetParam();
    const auto r = ComputeCropRects(c.cropArea, c.picture, {640, 480}, {2592, 1944}, c.rotateMode);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->FrameRect, c.frameRect);
    EXPECT_EQ(r->CropRect, c.cropRect);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CropRectsTable,
    testing::Values(
        // Upright: relative (100, 70)–(421, 311).
        CropCase{0, {35, 0, 755, 540}, {135, 70, 455, 310}, {88, 62, 374, 276}, {360, 252, 1515, 1119}},
        // Clipped to the picture: the part left of it and below it is dropped.
        CropCase{0, {35, 0, 755, 540}, {0, 500, 100, 600}, {0, 444, 58, 480}, {0, 1800, 237, 1944}},
        // Half turn: the same rectangle counted from the other corner.
        CropCase{2, {35, 0, 755, 540}, {135, 70, 455, 310}, {88, 62, 374, 276}, {1076, 824, 2232, 1692}},
        // Quarter turn counter-clockwise: shown 405 × 540 at (193, 0); the shown
        // top-left region comes from the picture's top-right.
        CropCase{1, {193, 0, 598, 540}, {193, 0, 292, 134}, {0, 0, 118, 160}, {1944, 0, 2592, 480}},
        // Quarter turn clockwise: from the picture's bottom-left.
        CropCase{3, {193, 0, 598, 540}, {193, 0, 292, 134}, {0, 0, 118, 160}, {0, 1464, 648, 1944}}));

TEST(CropRects, NothingWithoutSizes)
{
    EXPECT_FALSE(ComputeCropRects({0, 0, 10, 10}, {}, {640, 480}, {2592, 1944}, 0));
    EXPECT_FALSE(ComputeCropRects({0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0}, {2592, 1944}, 0));
}

TEST(DocumentExposureWindow, BoundingBoxIgnoresMissingCorners)
{
    const int xs[4] = {120, 410, 400, 130}, ys[4] = {80, 90, 300, 310};
    EXPECT_EQ(DocumentExposureWindow(xs, ys), (IntRect{120, 80, 410, 310}));
    const int xsMissing[4] = {-1, 410, 400, 130}, ysMissing[4] = {-1, 90, 300, 310};
    EXPECT_EQ(DocumentExposureWindow(xsMissing, ysMissing), (IntRect{130, 90, 410, 310}));
    const int none[4] = {-1, -1, -1, -1};
    EXPECT_FALSE(DocumentExposureWindow(none, none));
    const int line[4] = {5, 5, 5, 5};
    EXPECT_FALSE(DocumentExposureWindow(line, ys));
}

}  // namespace
}  // namespace pell
