/*
 * Fixes what FindDarkComponents returns for a binary image: the bounding boxes of its black
 * regions, in a set order. The tests paint zeros on white paper and compare whole lists, so a
 * change in edge handling, connectivity or scan order shows up as a failure.
 */
#include "analysis/components/DarkComponents.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

cv::Mat Paper(int width, int height)
{
    // cv::Mat takes rows before columns, hence height first.
    return cv::Mat(height, width, CV_8UC1, cv::Scalar(255));
}

TEST(FindDarkComponents, EdgeRuleDropsLeftTopAndRightButKeepsBottom)
{
    struct Case {
        const char* name;
        cv::Rect line;
        bool kept;
    };
    // On the 31 x 21 paper, 28 + 3 = 31 reaches the right edge and 11 + 10 = 21 the bottom one.
    const Case cases[] = {
        {"inside", {5, 5, 3, 10}, true},
        {"touching left edge", {0, 5, 3, 10}, false},
        {"touching top edge", {5, 0, 3, 10}, false},
        {"touching right edge", {28, 5, 3, 10}, false},
        {"touching bottom edge only", {5, 11, 3, 10}, true},
    };
    for (const Case& c : cases) {
        cv::Mat binary = Paper(31, 21);  // odd width
        binary(c.line).setTo(0);
        const std::vector<cv::Rect> boxes = FindDarkComponents(binary);
        if (c.kept)
            EXPECT_EQ(boxes, std::vector<cv::Rect>{c.line}) << c.name;
        else
            EXPECT_TRUE(boxes.empty()) << c.name;
    }
}

TEST(FindDarkComponents, ColumnByColumnOrderAndEightConnectivity)
{
    cv::Mat binary = Paper(40, 30);
    binary(cv::Rect(20, 3, 4, 4)).setTo(0);   // leftmost column 20, top 3
    binary(cv::Rect(20, 15, 2, 2)).setTo(0);  // same column, lower
    binary(cv::Rect(8, 20, 3, 3)).setTo(0);   // leftmost, so first
    // A diagonal staircase is one component under 8-connectivity.
    for (int i = 0; i < 5; ++i)
        binary.at<unsigned char>(5 + i, 30 + i) = 0;
    // A component reaching further left lower down is met at its leftmost column.
    binary(cv::Rect(14, 25, 14, 2)).setTo(0);
    // Shares row 25 with the bar above at x 26 and 27, so both form one box: x 14 to 27 and y 10
    // to 26, or {14, 10, 14, 17}.
    binary(cv::Rect(26, 10, 2, 16)).setTo(0);

    const cv::Mat before = binary.clone();
    const std::vector<cv::Rect> boxes = FindDarkComponents(binary);
    const std::vector<cv::Rect> expected{
        {8, 20, 3, 3}, {14, 10, 14, 17}, {20, 3, 4, 4}, {20, 15, 2, 2}, {30, 5, 5, 5}};
    EXPECT_EQ(boxes, expected);
    EXPECT_EQ(cv::countNonZero(before != binary), 0) << "the image is not changed";
}

TEST(FindDarkComponents, NothingForBlankOrWrongImages)
{
    EXPECT_TRUE(FindDarkComponents(Paper(17, 9)).empty());
    // An image without data gives an empty list, not an exception.
    EXPECT_TRUE(FindDarkComponents(cv::Mat()).empty());
    EXPECT_TRUE(FindDarkComponents(cv::Mat(5, 5, CV_8UC3, cv::Scalar(0, 0, 0))).empty());
}

}  // namespace
}  // namespace pell
