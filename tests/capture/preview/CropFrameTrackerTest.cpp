/*
 * Drives the crop frame with mouse positions and compares the rectangle it ends with. A table
 * plays whole drags through press, moves and release, with a new tracker for each row so that no
 * frame carries over to the next. The other tests ask which part of a frame a point hits, push and
 * normalise plain rectangles, and commit the frame to a stored copy. The client size is set before
 * a drag, since moves and resizes stop at its edges.
 */
#include "capture/preview/CropFrameTracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace pell {
namespace {

struct Point {
    int x, y;
};

// One drag on a 400 × 300 client, starting from the frame (100, 100)–(200, 180).
struct DragCase {
    const char* name;
    // With two points there is no move at all, and the release alone has to bring the frame to its
    // final place.
    std::vector<Point> path;  // press, moves, release
    IntRect expected;
};

TEST(CropFrameTracker, DragsGiveTheRectanglesOfTheRules)
{
    const IntRect start{100, 100, 200, 180};
    // A move past an edge keeps the size: pressed at 150 and released at 500, the frame would span
    // 450 to 550, so it stops at 300 to 400. A resize keeps the opposite corner: dragging (200,
    // 180) to (40, 30) leaves (100, 100) fixed, which becomes the bottom right. One short side is
    // enough for a refusal, as in the drawn frame 5 wide and 60 high.
    const DragCase cases[] = {
        {"new frame drawn from the press point", {{20, 30}, {60, 70}, {90, 80}}, {20, 30, 90, 80}},
        {"inverted drag up and left is normalised", {{300, 250}, {250, 220}, {210, 200}}, {210, 200, 300, 250}},
        {"move keeps the size", {{150, 140}, {170, 150}, {180, 160}}, {130, 120, 230, 200}},
        {"move past the right edge stops at it", {{150, 140}, {500, 140}}, {300, 100, 400, 180}},
        {"move past the left edge stops at it", {{150, 140}, {-100, 140}}, {0, 100, 100, 180}},
        {"move past the top edge stops at it", {{150, 140}, {150, -50}}, {100, 0, 200, 80}},
        {"move past the bottom edge stops at it", {{150, 140}, {150, 900}}, {100, 220, 200, 300}},
        {"bottom-right handle resizes", {{200, 180}, {260, 230}}, {100, 100, 260, 230}},
        {"top-left handle resizes", {{100, 100}, {50, 60}}, {50, 60, 200, 180}},
        {"right side handle moves only the right side", {{200, 140}, {320, 10}}, {100, 100, 320, 180}},
        {"resize stops at the client edge", {{200, 180}, {900, 900}}, {100, 100, 400, 300}},
        {"resize past the opposite side flips the frame", {{200, 180}, {40, 30}}, {40, 30, 100, 100}},
        {"a click outside keeps the frame", {{20, 30}, {20, 30}}, start},
        {"a frame too small is refused", {{20, 30}, {25, 90}}, start},
        {"a resize too small is refused", {{200, 180}, {104, 175}}, start},
    };
    for (const DragCase& c : cases) {
        CCropFrameTracker t(start);
        t.SetClientSize(400, 300);
        t.MouseDown(c.path.front().x, c.path.front().y);
        // A press starts a drag wherever it lands, even outside the frame, where only the release
        // decides whether a new frame results.
        EXPECT_TRUE(t.Dragging()) << c.name;
        // The first and last points are left out: three points give one move, two give none.
        for (size_t i = 1; i + 1 < c.path.size(); ++i)
            t.MouseMove(c.path[i].x, c.path[i].y);
        t.MouseUp(c.path.back().x, c.path.back().y);
        EXPECT_FALSE(t.Dragging()) << c.name;
        EXPECT_EQ(t.Rect(), c.expected) << c.name;
    }
}

TEST(CropFrameTracker, HitTestAndHandleMask)
{
    CCropFrameTracker big({100, 100, 200, 180});
    EXPECT_EQ(big.HitTest(100, 100), FrameHit::TopLeft);
    // One pixel beside the corner (200, 180) still counts as the corner.
    EXPECT_EQ(big.HitTest(201, 179), FrameHit::BottomRight);
    EXPECT_EQ(big.HitTest(150, 100), FrameHit::Top);
    EXPECT_EQ(big.HitTest(200, 140), FrameHit::Right);
    EXPECT_EQ(big.HitTest(150, 140), FrameHit::Inside);
    EXPECT_EQ(big.HitTest(50, 50), FrameHit::None);
    EXPECT_EQ(big.HandleMask(), 0xFFu);
    // A narrow frame shows its corners, and side handles only along its long sides.
    CCropFrameTracker narrow({100, 100, 120, 180});
    EXPECT_EQ(narrow.HandleMask(), 0x0Fu | (1u << int(FrameHit::Left)) | (1u << int(FrameHit::Right)));
    EXPECT_EQ(narrow.HitTest(110, 100), FrameHit::Inside);  // no top handle to hit
}

TEST(CropFrameTracker, PushBackKeepsTheSizeAndLeavesEmptyOrInsideRectanglesAlone)
{
    // The rectangle is 50 × 50 and sticks out by 10 and 5, so it is shifted by those amounts and
    // not cut.
    EXPECT_EQ(PushedInside({-10, -5, 40, 45}, 400, 300), (IntRect{0, 0, 50, 50}));
    EXPECT_EQ(PushedInside({380, 290, 430, 340}, 400, 300), (IntRect{350, 250, 400, 300}));
    EXPECT_EQ(PushedInside({10, 10, 60, 60}, 400, 300), (IntRect{10, 10, 60, 60}));
    // Left equals right, so there is no width, and the rectangle stays put although it lies
    // outside.
    EXPECT_EQ(PushedInside({-10, 5, -10, 40}, 400, 300), (IntRect{-10, 5, -10, 40}));  // empty
    EXPECT_EQ(NormalisedRect({50, 60, 10, 20}), (IntRect{10, 20, 50, 60}));
}

TEST(CropFrameTracker, CommitStoresOnlyAChangedFrame)
{
    IntRect stored{100, 100, 200, 180};
    CCropFrameTracker t(stored);
    t.SetClientSize(400, 300);
    EXPECT_FALSE(t.Commit(stored));
    t.MouseDown(150, 140);
    t.MouseUp(150, 140);  // a press inside without a move
    EXPECT_FALSE(t.Commit(stored));
    t.MouseDown(150, 140);
    // Ten pixels to the right of the press moves the frame from 100 to 110. The commit writes that
    // into stored, so the next one finds nothing new and returns false.
    t.MouseUp(160, 140);
    EXPECT_TRUE(t.Commit(stored));
    EXPECT_EQ(stored, (IntRect{110, 100, 210, 180}));
    EXPECT_FALSE(t.Commit(stored));
}

}  // namespace
}  // namespace pell
