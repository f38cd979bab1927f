/*
 * Checks how a detection result is compared with the one of the previous cycle and when a box
 * counts as the whole frame. Results are built by hand from rectangles, so each limit is tested at
 * its exact value and one step beyond. The last test covers the states a result has before and at
 * the start of a cycle, on which the comparison depends.
 */
#include "capture/image/tracker/DocumentStability.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

// Corners go clockwise from the top left, four for each box, so box k starts at index 4 * k. All
// boxes share one angle.
AreaDetectResult WithBoxes(int width, int height, std::initializer_list<IntRect> boxes, float angle = 0)
{
    AreaDetectResult r;
    r.StartCycle(width, height);
    int k = 0;
    for (const IntRect& b : boxes) {
        r.points[4 * k] = {b.Left, b.Top};
        r.points[4 * k + 1] = {b.Right, b.Top};
        r.points[4 * k + 2] = {b.Right, b.Bottom};
        r.points[4 * k + 3] = {b.Left, b.Bottom};
        r.angles[k] = angle;
        ++k;
    }
    r.count = k;
    r.found = k > 0;
    return r;
}

TEST(DocumentStability, ToleranceIsFifteenPixelsPerStartedSixHundredFortyOfWidth)
{
    // A started step counts in full: 640 pixels are one step and give 15, 641 begin a second and
    // give 30, and 2592 lie in the fifth and give 75.
    const std::pair<int, int> cases[] = {{1, 15}, {640, 15}, {641, 30}, {1280, 30}, {1920, 45}, {2592, 75}};
    for (const auto& [width, tolerance] : cases)
        EXPECT_EQ(StabilityTolerance(width), tolerance) << width;
}

TEST(DocumentStability, CompareBoxesWithThePreviousCycle)
{
    const IntRect box{100, 80, 500, 400};
    const AreaDetectResult before = WithBoxes(640, 480, {box, {520, 20, 600, 100}}, 10.0f);
    struct Case {
        AreaDetectResult now;
        bool stable;
        const char* what;
    };
    // The second case shifts every edge by exactly 15, the tolerance at width 640; a left edge at
    // 116 is 16 away and fails. Several cases hold one box against two before and are still
    // stable, so a missing box alone does not break stability.
    const Case cases[] = {
        {WithBoxes(640, 480, {box, {520, 20, 600, 100}}, 10.0f), true, "same boxes"},
        {WithBoxes(640, 480, {{115, 65, 515, 385}}, 10.0f), true, "moved by the tolerance"},
        {WithBoxes(640, 480, {{116, 80, 500, 400}}, 10.0f), false, "left edge one pixel beyond"},
        {WithBoxes(640, 480, {box}, 12.9f), true, "angle 2.9 apart truncates to 2"},
        {WithBoxes(640, 480, {box}, 13.0f), false, "angle 3 apart"},
        {WithBoxes(640, 480, {box}, 7.0f), false, "angle 3 apart the other way"},
        {WithBoxes(640, 480, {box, {520, 20, 600, 140}}, 10.0f), false, "second box grew"},
        // The tolerance follows the new frame's width.
        {WithBoxes(641, 480, {{130, 80, 500, 400}}, 10.0f), true, "30 pixels on a 641-wide frame"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsStableAgainst(c.now, before), c.stable) << c.what;

    AreaDetectResult reset;
    EXPECT_FALSE(IsStableAgainst(WithBoxes(640, 480, {{100, 100, 300, 300}}), reset)) << "a reset result";
}

TEST(DocumentStability, WholeFrameBox)
{
    struct Case {
        IntRect box;
        bool whole;
    };
    // A whole-frame box must come closer than 20 pixels to all four sides: left and top below 20,
    // right above 620, bottom above 460. Each false case moves just one edge onto its limit.
    const Case cases[] = {
        {{19, 19, 621, 461}, true},  {{0, 0, 640, 480}, true},   {{20, 19, 621, 461}, false},
        {{19, 19, 620, 461}, false}, {{19, 20, 621, 461}, false}, {{19, 19, 621, 460}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoversWholeFrame(WithBoxes(640, 480, {c.box}), 640, 480), c.whole)
            << c.box.Left << "," << c.box.Top << " " << c.box.Right << "," << c.box.Bottom;
    const IntRect bounds = CornerBounds(WithBoxes(640, 480, {{30, 40, 50, 60}}), 0, 640, 480);
    EXPECT_EQ(bounds, (IntRect{30, 40, 50, 60}));
}

TEST(AreaDetectResult, ResetAndCycleStart)
{
    AreaDetectResult r;
    // Corners of -1 mark a result that no cycle has touched, while StartCycle sets them to 0, so
    // the two states can be told apart.
    EXPECT_EQ(r.points[0], (ImagePoint{-1, -1}));
    EXPECT_EQ(r.points[39], (ImagePoint{-1, -1}));
    EXPECT_EQ(r.frameWidth, 0);
    r.StartCycle(800, 600);
    EXPECT_EQ(r.points[17], (ImagePoint{0, 0}));
    EXPECT_EQ(r.frameWidth, 800);
    EXPECT_EQ(r.frameHeight, 600);
    EXPECT_EQ(r.found, 0);
    EXPECT_EQ(r.stableCount, 0);
}

}  // namespace
}  // namespace pell
