// The tracker with the real detector library on the demo camera's still page.

#include "capture/image/tracker/ImageEffectAreaDetect.h"
#include "capture/video/demo/DemoScene.h"
#include "outside/detector/CropMutiRect.h"

#include "tests/capture/image/tracker/ScriptedDetector.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pell {
namespace {

// Detection through the library's entry points as the image control does it:
// best single document, corners turned top-down.
int DetectWithLibrary(const uint8_t* pixels, int width, int height, IntRect effect, ImagePoint* points, float* angles,
                      int* count)
{
    IsMultiCrop(0, 0);
    // The search rectangle has to be set first, because the call that computes the boxes takes
    // only the pixels and their format.
    SetEffectRect(0, CropEffectRect{effect.Left, effect.Top, effect.Right, effect.Bottom});
    CaculateBoxesFromImage(0, pixels, width, height, 3);
    // Points, angles and count stay unwritten here; ScriptedImageControl has already set the count
    // to 0.
    if (GetBoxesCount(0) < 1)
        return 0;
    const CropDocumentBox box = GetBoxesAt(0, 0);
    for (int k = 0; k < 4; ++k)
        points[k] = ImagePoint{box.corners[k].x, height - box.corners[k].y};
    // The corners above were mirrored with height - y, so in a frame 960 high a library y of 700
    // becomes 260. The angle is passed on as it is.
    angles[0] = box.angle;
    *count = 1;
    return 1;
}

TEST(TrackerOnDemoCamera, StillPageIsFoundWhereItLiesAndBecomesStable)
{
    const int width = 1280, height = 960;
    CDemoScene scene(width, height);
    std::vector<uint8_t> frame(DemoFrameBytes(width, height));
    TempFolder folder;
    CAppContext context(folder.Text() + "/");
    test::ScriptedDetector control;
    control.SetAnswer(DetectWithLibrary);
    CImageEffectAreaDetect tracker(context);
    tracker.SetDetector(&control);
    InitialCrop(0);

    for (int pose = 0; pose < kDemoPoseCount; ++pose) {
        const double seconds = 1.0 + pose * (kDemoStillSeconds + kDemoMoveSeconds);
        ASSERT_TRUE(DemoPageIsStill(seconds));
        ASSERT_TRUE(scene.Render(frame.data(), frame.size(), width, height, seconds, DemoControls{}));
        tracker.PutImage(frame.data(), width, height, int(frame.size()));
        tracker.RunCycle();
        const AreaDetectResult first = tracker.LastResult();
        ASSERT_EQ(first.found, 1) << "pose " << pose;
        EXPECT_EQ(first.stable, 0) << "pose " << pose << ": the page has just moved here";
        tracker.PutImage(frame.data(), width, height, int(frame.size()));
        tracker.RunCycle();
        const AreaDetectResult second = tracker.LastResult();
        EXPECT_EQ(second.stable, 1) << "pose " << pose;

        const DemoPagePose where = DemoPoseAt(seconds);
        double cx = 0, cy = 0;
        for (int k = 0; k < 4; ++k) {
            cx += second.points[k].x / 4.0;
            cy += second.points[k].y / 4.0;
        }
        EXPECT_NEAR(cx, where.centerX * width, 0.01 * width) << "pose " << pose;
        EXPECT_NEAR(cy, where.centerY * height, 0.01 * height) << "pose " << pose;
        EXPECT_NEAR(second.angles[0], where.angleDegrees, 1.0) << "pose " << pose;
        // An A4 page in portrait, kDemoPageHeight of the frame high.
        const double side = std::hypot(second.points[3].x - second.points[0].x, second.points[3].y - second.points[0].y);
        EXPECT_NEAR(side, kDemoPageHeight * height, 0.02 * height) << "pose " << pose;
    }
    UnInitialCrop(0);
}

}  // namespace
}  // namespace pell
