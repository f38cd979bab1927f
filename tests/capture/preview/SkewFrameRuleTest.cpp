/*
 * Checks when the outlines of detected pages are drawn over the preview and where their corners
 * land. Page builds a detection result by hand; SkewFrameQuads decides from its flags whether to
 * draw, then scales its corners into the picture rectangle, giving one quad for each box.
 */
#include "capture/preview/SkewFrameRule.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

// Further boxes repeat the first one, each shifted 10 pixels to the right. The fourth corner is
// pulled in to (800, 600), so a mix-up of corner order shows in the results.
AreaDetectResult Page(int found, int stable, int stableCount, int count = 1)
{
    AreaDetectResult r;
    r.found = found;
    r.stable = stable;
    r.stableCount = stableCount;
    r.count = count;
    r.frameWidth = 1600;
    r.frameHeight = 1200;
    const ImagePoint corners[4] = {{400, 300}, {1200, 300}, {1200, 900}, {800, 600}};
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < 4; ++i)
            r.points[4 * k + i] = {corners[i].x + 10 * k, corners[i].y};
    return r;
}

TEST(SkewFrameRule, DrawsOnlyStablePagesWhenCountBoundsOrForceAllow)
{
    const IntRect bounds{100, 50, 500, 350};
    struct Case {
        const char* name;
        AreaDetectResult result;
        bool boundsChanged, force;
        size_t quads;
    } cases[] = {
        {"nothing found", Page(0, 0, 0), true, true, 0},
        {"found, not yet stable", Page(1, 0, 0), true, true, 0},
        {"stable twice, nothing else", Page(1, 1, 2), false, false, 0},
        {"stable three times", Page(1, 1, 3), false, false, 1},
        {"bounds changed", Page(1, 1, 1), true, false, 1},
        {"forced", Page(1, 1, 1), false, true, 1},
        {"two boxes", Page(1, 1, 5, 2), false, false, 2},
    };
    // Changed bounds or force replace only the count of three; a page that is not found or not
    // stable stays undrawn even with both set.
    for (const Case& c : cases)
        EXPECT_EQ(SkewFrameQuads(c.result, bounds, c.boundsChanged, c.force).size(), c.quads) << c.name;
}

TEST(SkewFrameRule, ScalesFramePixelsToThePictureAsShownAndTurned)
{
    // 1600 × 1200 in 400 × 300 at (100, 50): a quarter of the size.
    auto upright = SkewFrameQuads(Page(1, 1, 3), {100, 50, 500, 350}, false, false);
    ASSERT_EQ(upright.size(), 1u);
    // 800 / 4 + 100 = 300 and 600 / 4 + 50 = 200.
    EXPECT_EQ(upright[0][3], (SkewPoint{300, 200}));  // (800, 600)
    EXPECT_EQ(upright[0][0], (SkewPoint{200, 125}));
    // Shown turned in 300 × 400: sx = 300 / 1200, sy = 400 / 1600.
    auto turned = SkewFrameQuads(Page(1, 1, 3), {0, 0, 300, 400}, false, false);
    ASSERT_EQ(turned.size(), 1u);
    // No rotation is passed in, only a rectangle taller than it is wide. Scaling by the unturned
    // sides would give 800 · 300 / 1600 = 150 and 600 · 400 / 1200 = 200 instead.
    EXPECT_EQ(turned[0][3], (SkewPoint{200, 150}));
    // A picture rectangle without a size draws nothing.
    EXPECT_TRUE(SkewFrameQuads(Page(1, 1, 3), {10, 10, 10, 10}, true, true).empty());
}

}  // namespace
}  // namespace pell
