#include "analysis/components/BoxGeometry.h"
#include "analysis/components/BoxMerging.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

TEST(BoxGeometry, TouchingCountsAsOverlapping)
{
    struct Case {
        cv::Rect a, b;
        bool x, y;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 5, 10}, true, true},    // side by side, no gap
        {{0, 0, 10, 10}, {11, 0, 5, 10}, false, true},   // one column apart
        {{0, 0, 10, 10}, {0, 10, 10, 5}, true, true},    // stacked, no gap
        {{0, 0, 10, 10}, {3, 11, 2, 2}, true, false},
        {{5, 5, 1, 1}, {0, 0, 20, 20}, true, true},      // inside
        {{20, 0, 5, 5}, {0, 0, 10, 10}, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OverlapX(c.a, c.b), c.x) << c.a << c.b;
        EXPECT_EQ(OverlapX(c.b, c.a), c.x) << c.a << c.b;
        EXPECT_EQ(OverlapY(c.a, c.b), c.y) << c.a << c.b;
        EXPECT_EQ(Overlap(c.a, c.b), c.x && c.y) << c.a << c.b;
    }
    EXPECT_EQ(UnionBox({0, 5, 10, 10}, {10, 0, 5, 3}), cv::Rect(0, 0, 15, 15));
}

TEST(MergeOverlapping, MergesChainsOverSeveralPasses)
{
    // A touches B at a corner; C lies before them in the list and meets only A ∪ B, so
    // the first pass leaves C apart and the second pass joins it.
    const cv::Rect c{15, 0, 5, 5}, a{0, 0, 10, 10}, b{10, 10, 10, 10};
    EXPECT_EQ(MergeOverlapping({c, a, b}), std::vector<cv::Rect>{cv::Rect(0, 0, 20, 20)});
    // Side by side with no gap and overlapping in y: merged.
    EXPECT_EQ(MergeOverlapping({{0, 0, 10, 10}, {10, 5, 10, 10}}), std::vector<cv::Rect>{cv::Rect(0, 0, 20, 15)});
    // Apart boxes keep their order; a later box joins the FIRST box it overlaps.
    const std::vector<cv::Rect> apart{{0, 0, 5, 5}, {50, 0, 5, 5}, {0, 50, 5, 5}};
    EXPECT_EQ(MergeOverlapping(apart), apart);
    // The third box grows the first, which then meets the second in the next pass.
    EXPECT_EQ(MergeOverlapping({{0, 0, 5, 5}, {20, 0, 5, 5}, {4, 0, 17, 2}}),
              std::vector<cv::Rect>{cv::Rect(0, 0, 25, 5)});
    EXPECT_TRUE(MergeOverlapping({}).empty());
}

}  // namespace
}  // namespace pell
