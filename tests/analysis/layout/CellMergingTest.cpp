/*
 * Checks the two ways boxes are joined into characters: MergeIntoCells joins neighbours whose
 * union fits a width limit and is square enough, and MergeAlongX joins boxes that share columns.
 */
#include "analysis/layout/CellMerging.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

using Boxes = std::vector<cv::Rect>;

TEST(MergeIntoCells, JoinsHalvesOfOneCharacterUpToTheCellWidth)
{
    struct Case {
        const char* name;
        Boxes in;
        Boxes out;
    };
    // In the third case the union is 26 wide against a limit of 24; in the fourth it is 25 x 10, a
    // ratio of 0.4. In the last, 17 / 20 is exactly 0.85, so that bound is inclusive.
    const Case cases[] = {
        {"two halves and a square box: limit 24, union 22 x 20 (0.91)",
         {{0, 0, 10, 20}, {12, 0, 10, 20}, {40, 0, 20, 20}},
         {{0, 0, 22, 20}, {40, 0, 20, 20}}},
        {"no square box: limit 0, nothing merges", {{0, 0, 10, 20}, {12, 0, 10, 20}}, {{0, 0, 10, 20}, {12, 0, 10, 20}}},
        {"union too wide for the limit", {{0, 0, 10, 20}, {16, 0, 10, 20}, {40, 0, 20, 20}},
         {{0, 0, 10, 20}, {16, 0, 10, 20}, {40, 0, 20, 20}}},
        {"union too flat (ratio below 0.85)", {{0, 0, 12, 10}, {13, 0, 12, 10}, {40, 0, 30, 30}},
         {{0, 0, 12, 10}, {13, 0, 12, 10}, {40, 0, 30, 30}}},
        {"ratio 1.7 itself does not set the limit", {{0, 0, 10, 17}, {12, 0, 2, 3}}, {{0, 0, 10, 17}, {12, 0, 2, 3}}},
        {"union at ratio 0.85 exactly joins", {{0, 0, 9, 17}, {11, 0, 9, 17}, {40, 0, 20, 20}},
         {{0, 0, 20, 17}, {40, 0, 20, 20}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MergeIntoCells(c.in), c.out) << c.name;
    EXPECT_EQ(CellWidthLimit({{0, 0, 10, 20}, {12, 0, 10, 20}, {40, 0, 20, 20}}), 24);
}

TEST(MergeAlongX, JoinsPartsAboveEachOtherUntilStable)
{
    // 三-like strokes and a dot over a stem; the last box links the first two groups.
    const Boxes in{{0, 0, 10, 2}, {0, 5, 10, 2}, {20, 0, 3, 3}, {20, 5, 3, 10}, {9, 8, 12, 1}};
    // The link covers x 9 to 20 and so meets both the strokes (x 0 to 9) and the stem (x 20 to
    // 22).
    EXPECT_EQ(MergeAlongX(in), Boxes{cv::Rect(0, 0, 23, 15)});
    const Boxes apart{{0, 0, 5, 5}, {6, 0, 5, 5}};
    // One free column, x 5, keeps these apart.
    EXPECT_EQ(MergeAlongX(apart), apart);
}

}  // namespace
}  // namespace pell
