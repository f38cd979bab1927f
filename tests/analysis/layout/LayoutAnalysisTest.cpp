/*
 * Follows boxes through the layout step: GroupIntoLines gathers them by vertical overlap,
 * SortLinesByTop orders the lines, and CLayoutAnalysis returns lines whose boxes run left to
 * right. A few marks with a roughly square union take another route and come back as a single
 * character.
 */
#include "analysis/layout/LayoutAnalysis.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

using Boxes = std::vector<cv::Rect>;

TEST(LayoutAnalysis, LineWhoseBoxesArriveRightToLeftComesOutLeftToRight)
{
    const Boxes boxes{{60, 0, 10, 12}, {40, 1, 10, 12}, {20, 0, 10, 12}, {0, 2, 10, 12}};
    const std::vector<TextLine> lines = CLayoutAnalysis().Analyse(boxes);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].boxes, (Boxes{{0, 2, 10, 12}, {20, 0, 10, 12}, {40, 1, 10, 12}, {60, 0, 10, 12}}));
    // The height spans all four boxes: the lowest starts at y 2 and is 12 high, which gives 14.
    EXPECT_EQ(lines[0].rect, cv::Rect(0, 0, 70, 14));
}

TEST(LayoutAnalysis, LinesTopToBottomAndGroupedByVerticalOverlap)
{
    // Lower line first in the input; a tall box later bridges nothing (lines apart).
    const Boxes boxes{{0, 100, 10, 12}, {20, 100, 10, 12}, {40, 100, 10, 12}, {60, 101, 10, 12},
                      {0, 10, 10, 12},  {20, 10, 10, 12},  {40, 10, 10, 12},  {60, 10, 10, 12}};
    const std::vector<TextLine> lines = CLayoutAnalysis().Analyse(boxes);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rect, cv::Rect(0, 10, 70, 12));
    // One box sits a row lower, so the line reaches 101 + 12 = 113 and is 13 high.
    EXPECT_EQ(lines[1].rect, cv::Rect(0, 100, 70, 13));
    EXPECT_EQ(lines[1].boxes.size(), 4u);
}

TEST(LayoutAnalysis, LinesThatMeetAfterGrowingAreMergedInOnePass)
{
    // Box 3 starts a line between the first two lines; box 4 widens line 1 to reach it.
    const Boxes boxes{{0, 0, 10, 10}, {0, 40, 10, 10}, {30, 20, 10, 10}, {50, 5, 10, 16}};
    // The first three boxes start separate lines. The fourth (y 5 to 20) joins the first line and
    // extends it to y 20, where the third box begins, so those two lines merge.
    const std::vector<TextLine> grouped = GroupIntoLines(boxes);
    ASSERT_EQ(grouped.size(), 2u);
    EXPECT_EQ(grouped[0].rect, cv::Rect(0, 0, 60, 30));
    // Grouping does not sort by x: the box at x 50 stays ahead of the one at x 30, which arrived
    // with the merged line.
    EXPECT_EQ(grouped[0].boxes, (Boxes{{0, 0, 10, 10}, {50, 5, 10, 16}, {30, 20, 10, 10}}));
    EXPECT_EQ(grouped[1].rect, cv::Rect(0, 40, 10, 10));
}

TEST(LayoutAnalysis, FewMarksWithASquareUnionAreOneCharacter)
{
    struct Case {
        const char* name;
        Boxes boxes;
        bool oneCharacter;
    };
    // The second union is 100 x 70, so the 0.7 bound is inclusive. The four-box line has a union
    // of 46 x 40, which is square enough, so the number of boxes is what keeps it text.
    const Case cases[] = {
        {"logo of three parts, union 100 x 100", {{0, 0, 100, 30}, {0, 40, 40, 60}, {60, 40, 40, 60}}, true},
        {"union ratio 0.7 exactly", {{0, 0, 10, 7}, {90, 0, 10, 70}}, true},
        {"union too flat", {{0, 0, 10, 10}, {90, 0, 10, 10}}, false},
        {"a line of four boxes is text", {{0, 0, 10, 40}, {12, 0, 10, 40}, {24, 0, 10, 40}, {36, 0, 10, 40}}, false},
    };
    for (const Case& c : cases) {
        const std::vector<TextLine> lines = CLayoutAnalysis().Analyse(c.boxes);
        // One character means one line with one box equal to the line's rectangle; the size check
        // on the input keeps a lone box from counting as a merge.
        const bool single = lines.size() == 1 && lines[0].boxes.size() == 1 && lines[0].boxes[0] == lines[0].rect &&
                            c.boxes.size() > 1;
        EXPECT_EQ(single, c.oneCharacter) << c.name;
    }
    EXPECT_TRUE(CLayoutAnalysis().Analyse({}).empty());
}

TEST(LayoutAnalysis, EqualLineRectanglesKeepTheirFirstComeOrder)
{
    // The boxes of the last two lines serve as tags and do not match their rectangles; they tell
    // the equal lines apart after sorting.
    std::vector<TextLine> lines{{{0, 50, 10, 10}, {{0, 50, 10, 10}}},
                                {{0, 5, 10, 10}, {{1, 1, 1, 1}}},
                                {{0, 5, 10, 10}, {{2, 2, 2, 2}}}};
    const std::vector<TextLine> sorted = SortLinesByTop(lines);
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].boxes[0], cv::Rect(1, 1, 1, 1));
    EXPECT_EQ(sorted[1].boxes[0], cv::Rect(2, 2, 2, 2));
    EXPECT_EQ(sorted[2].rect, cv::Rect(0, 50, 10, 10));
}

}  // namespace
}  // namespace pell
