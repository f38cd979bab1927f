/*
 * Checks where the preview places a picture in its client area and how zoom, panning and rotation
 * change that. The table tests the plain rectangle calculation; the other tests drive a view
 * object, which needs its client and frame sizes before its rectangle means anything. The rotation
 * mode lives outside the view and is shared with it by reference, so each side sees the other's
 * changes.
 */
#include "capture/preview/PreviewView.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

struct RectCase {
    int W, H, w, h;
    float zoom;
    int panX, panY;
    IntRect expected;
};

class PictureRectTable : public testing::TestWithParam<RectCase> {};

TEST_P(PictureRectTable, Matches)
{
    const RectCase& c = GetParam();
    EXPECT_EQ(ComputePictureRect(c.W, c.H, c.w, c.h, c.zoom, c.panX, c.panY), c.expected);
}

// In the first row the height limits the scale to 400 / 1200, so the width is 533.3 and the left
// edge (800 − 533.3) / 2, cut to 133. Zoom 1.2 gives 640 × 480 about the same centre; the right
// edge is expected at 719, so the table fixes the rounding too. Panning shifts both edges equally,
// and a zero size on either side gives an empty rectangle.
INSTANTIATE_TEST_SUITE_P(Table, PictureRectTable,
                         testing::Values(RectCase{800, 400, 1600, 1200, 1.0f, 0, 0, {133, 0, 666, 400}},
                                         RectCase{800, 400, 1600, 1200, 1.2f, 0, 0, {80, -40, 719, 440}},
                                         RectCase{800, 400, 1600, 1200, 1.0f, 7, -5, {140, -5, 673, 395}},
                                         // Wider than the client: letter-box top and bottom.
                                         RectCase{400, 400, 1600, 1200, 1.0f, 0, 0, {0, 50, 400, 350}},
                                         RectCase{0, 400, 1600, 1200, 1.0f, 0, 0, {}},
                                         RectCase{800, 400, 0, 1200, 1.0f, 0, 0, {}}));

TEST(PreviewView, ZoomStepsAndLimits)
{
    int rotate = 0;
    CPreviewView v(rotate);
    EXPECT_EQ(v.ZoomOut(), 0);
    EXPECT_FLOAT_EQ(v.Zoom(), 1.0f);
    // Each step adds 0.2, so 32 steps lead from 1.0 to 7.4. A step past either limit returns 0 and
    // changes nothing.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(v.ZoomIn(), 1);
    EXPECT_EQ(v.ZoomIn(), 0);
    EXPECT_NEAR(v.Zoom(), 7.4f, 1e-5);
    int maximum = -1, minimum = -1, position = -1;
    v.GetZoomRange(maximum, minimum, position);
    EXPECT_EQ(maximum, 32);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(position, 32);
    v.SetZoomPos(1);
    EXPECT_FLOAT_EQ(v.Zoom(), 1.2f);
    v.ResetView();
    EXPECT_FLOAT_EQ(v.Zoom(), 1.0f);
}

TEST(PreviewView, PanOnlyWhileDragging)
{
    int rotate = 0;
    CPreviewView v(rotate);
    v.SetClientSize(800, 400);
    v.SetFrameSize(1600, 1200);
    v.MovePan(50, 50);  // no drag begun
    EXPECT_EQ(v.GetPictureRect().Left, 133);
    v.BeginPan(100, 100);
    v.MovePan(110, 95);
    v.EndPan();
    v.MovePan(500, 500);  // ended
    // The drag from (100, 100) to (110, 95) shifts the resting rectangle (133, 0)–(666, 400) by 10
    // and −5.
    EXPECT_EQ(v.GetPictureRect(), (IntRect{143, -5, 676, 395}));
    // A second drag starts from the offset the first one left.
    v.BeginPan(0, 0);
    v.MovePan(1, 1);
    // The resting 133, plus 10 from the first drag and 1 from this one.
    EXPECT_EQ(v.GetPictureRect().Left, 144);
}

TEST(PreviewView, RotationTurnsTheDisplaySize)
{
    // Starting at 3 makes the first counter-clockwise turn wrap round to 0.
    int rotate = 3;
    CPreviewView v(rotate);
    v.SetClientSize(1000, 1000);
    v.RotateCounterClockwise();
    EXPECT_EQ(rotate, 0);
    v.SetFrameSize(640, 480);
    v.RotateCounterClockwise();
    EXPECT_EQ(rotate, 1);
    const PreviewViewState s = v.Snapshot();
    EXPECT_EQ(s.DisplayWidth, 480);
    EXPECT_EQ(s.DisplayHeight, 640);
    // Frames keep arriving unrotated; the display size stays turned.
    v.SetFrameSize(640, 480);
    EXPECT_EQ(v.Snapshot().DisplayWidth, 480);
    // A mode changed behind the view's back (the settings) is followed as well.
    rotate = 2;
    // Mode 2 is a half turn, so the width is the frame's own 640 again.
    EXPECT_EQ(v.Snapshot().DisplayWidth, 640);
    rotate = 1;
    v.RotateClockwise();
    v.RotateClockwise();
    // Two clockwise turns from 1 pass 0 and wrap to 3.
    EXPECT_EQ(rotate, 3);
}

}  // namespace
}  // namespace pell
