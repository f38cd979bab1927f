#include "capture/dialogs/cameratwo/FloatPlacement.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

const IntRect kPicture{100, 50, 900, 650};  // 800 × 600 on the screen

TEST(FloatPlacement, ConstrainTable)
{
    struct Case {
        const char* what;
        IntRect window;
        IntRect expected;
    } cases[] = {
        {"inside stays", {500, 400, 660, 520}, {500, 400, 660, 520}},
        {"beyond the left edge stops at it", {60, 400, 220, 520}, {100, 400, 260, 520}},
        {"above the top stops at it", {500, 10, 660, 130}, {500, 50, 660, 170}},
        {"beyond the right and bottom edges", {800, 600, 960, 720}, {740, 530, 900, 650}},
        {"wider than half: shrunk to half, aspect kept, corner kept", {100, 100, 600, 475}, {200, 175, 600, 475}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConstrainToPicture(c.window, kPicture), c.expected) << c.what;
    EXPECT_EQ(ConstrainToPicture({1, 2, 3, 4}, IntRect{}), (IntRect{1, 2, 3, 4})) << "no picture yet";
}

TEST(FloatPlacement, StoredPlaceAndMergeOffsetsTable)
{
    struct Case {
        IntRect window;
        double scale;
        FloatOffsets place;
        FloatOffsets merge;
    } cases[] = {
        // Lower right corner: the preview's right and bottom edges on P's.
        {{740, 530, 900, 650}, 1.0, {0, 0}, {-640, 0}},
        // Upper left corner.
        {{100, 50, 260, 170}, 1.0, {-640, -480}, {0, -480}},
        // Scale 0.27: screen pixels back to capture pixels, truncated towards zero.
        {{300, 200, 460, 320}, 0.27, {-440, -330}, {-740, -1222}},
        {{101, 50, 261, 649}, 0.27, {-639, -1}, {-3, -3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoredPlace(c.window, kPicture), c.place);
        EXPECT_EQ(MergeOffsets(c.window, kPicture, c.scale), c.merge);
    }
}

TEST(FloatPlacement, ScaleFollowsRotation)
{
    struct Case {
        int w, h, rotate, captureWidth;
        double scale;
    } cases[] = {
        {800, 600, 0, 1600, 0.5}, {800, 600, 2, 1600, 0.5}, {450, 600, 1, 2400, 0.25}, {450, 600, 3, 2400, 0.25},
        {800, 600, 0, 0, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PictureDisplayScale(c.w, c.h, c.rotate, c.captureWidth), c.scale) << c.rotate;
}

TEST(FloatPlacement, PlacementWritesTheSettingsAndFollowsThePicture)
{
    CAppContext ctx;
    ctx.cameraTwoPosX = -20;
    ctx.cameraTwoPosY = -10;
    CFloatPlacement placement(ctx);
    placement.SetWindow({0, 0, 160, 120});
    EXPECT_EQ(placement.PlaceOn(kPicture), (IntRect{720, 520, 880, 640}));
    EXPECT_EQ(ctx.CombineOffsetX, -620);
    EXPECT_EQ(ctx.CombineOffsetY, -10);

    // Dragged far to the left: stops at the edge, the merge offset is then 0.
    EXPECT_EQ(placement.DragBy(-2000, 0).Left, kPicture.Left);
    EXPECT_EQ(ctx.CombineOffsetX, 0);
    EXPECT_EQ(ctx.cameraTwoPosX, 160 - 800);

    // The main window moves (after a layout or rotation): the stored place holds.
    const IntRect moved{300, 150, 1100, 750};
    const IntRect r = placement.PlaceOn(moved);
    EXPECT_EQ(r.Right - moved.Right, ctx.cameraTwoPosX);
    EXPECT_EQ(r.Bottom - moved.Bottom, -10);

    // A new size at scale 0.27 keeps the right and bottom edges; offsets in capture pixels.
    const IntRect resized = placement.Resize(150, 110, 0.27);
    EXPECT_EQ(resized.Right, r.Right);
    EXPECT_EQ(resized.Bottom, r.Bottom);
    EXPECT_EQ(ctx.CombineOffsetX, static_cast<int>((moved.Left - resized.Left) / 0.27));
    EXPECT_EQ(ctx.CombineOffsetY, static_cast<int>(-10 / 0.27));
}

}  // namespace
}  // namespace pell
