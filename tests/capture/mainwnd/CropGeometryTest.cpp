#include "capture/mainwnd/CropGeometry.h"

#include "capture/image/detector/DocumentDetection.h"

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

// A tracker result with `count` boxes, the first at the given corners.
AreaDetectResult TrackedBoxes(int count, int stableCount, const ImagePoint (&corners)[4])
{
    AreaDetectResult r;
    r.found = count > 0 ? 1 : 0;
    r.count = count;
    r.stable = stableCount >= 1 ? 1 : 0;
    r.stableCount = stableCount;
    for (int k = 0; k < 4; ++k)
        r.points[k] = corners[k];
    return r;
}

TEST(DocumentExposureWindow, FollowsOneDocumentOnceItIsStableTwice)
{
    const ImagePoint page[4] = {{120, 80}, {410, 90}, {400, 300}, {130, 310}};
    const ImagePoint flat[4] = {{120, 80}, {410, 80}, {400, 80}, {130, 80}};
    struct Case {
        int count, stableCount;
        const ImagePoint (&corners)[4];
        std::optional<IntRect> window;
    };
    const Case cases[] = {
        {1, 2, page, IntRect{120, 80, 410, 310}},
        {1, 0, page, std::nullopt},  // just found
        {1, 1, page, std::nullopt},
        {1, 3, page, std::nullopt},  // already followed at 2
        {2, 2, page, std::nullopt},  // several documents: no single one to follow
        {0, 2, page, std::nullopt},
        {1, 2, flat, std::nullopt},  // no height
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentExposureWindow(TrackedBoxes(c.count, c.stableCount, c.corners), 0), c.window)
            << "count " << c.count << ", stable count " << c.stableCount;
}

TEST(DocumentExposureWindow, TurnedBackIntoTheCameraFrame)
{
    // A 640 × 480 frame shown turned: the document at frame pixels (100..300, 50..150)
    // is reported where it is shown, and metered where the camera sees it.
    const ImagePoint inFrame[4] = {{100, 50}, {300, 50}, {300, 150}, {100, 150}};
    for (int mode = 0; mode < 4; ++mode) {
        ImagePoint shown[4];
        for (int k = 0; k < 4; ++k)
            shown[k] = ToDisplayOrientation(inFrame[k], mode, 640, 480);
        AreaDetectResult r = TrackedBoxes(1, 2, shown);
        r.frameWidth = 640;
        r.frameHeight = 480;
        EXPECT_EQ(DocumentExposureWindow(r, mode), (IntRect{100, 50, 300, 150})) << "rotate mode " << mode;
    }
    // A corner not found stays out of the bounds after the turn.
    const ImagePoint partly[4] = {{-1, -1}, {380, 100}, {430, 300}, {130, 310}};
    AreaDetectResult r = TrackedBoxes(1, 2, partly);
    r.frameWidth = 640;
    r.frameHeight = 480;
    EXPECT_EQ(DocumentExposureWindow(r, 2), (IntRect{210, 170, 510, 380}));
}

}  // namespace
}  // namespace pell
