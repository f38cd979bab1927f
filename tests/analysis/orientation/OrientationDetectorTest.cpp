/*
 * Checks how DetectOrientation votes: it crops a large enough dark component, has the recogniser
 * score it in four quarter turns, and returns the index of the best turn. A score above 0.3 ends
 * the search; otherwise the next component is tried. Scripted confidences steer the vote, and the
 * recorded calls show how many crops were examined and what they looked like.
 */
#include "analysis/orientation/OrientationDetector.h"
#include "analysis/recognition/Recognition.h"
#include "tests/analysis/support/ScriptedRecogniser.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace pell {
namespace {

// Light paper with dark blocks at the given places (x, y, width, height).
cv::Mat Page(const std::vector<cv::Rect>& marks, cv::Size size = {201, 120})
{
    cv::Mat page(size, CV_8UC3, cv::Scalar(235, 235, 235));
    for (const cv::Rect& mark : marks)
        page(mark).setTo(cv::Scalar(20, 20, 20));
    return page;
}

TEST(OrientationVote, ConfidenceTables)
{
    struct Case {
        const char* name;
        std::vector<float> confidences;  // four per examined component, in order
        int expected;
        size_t calls;
    };
    // Confidences are read in call order, four per component. In the second case the first
    // component peaks at 0.3, which is not above the limit, so calls 4 to 7 follow; 0.9 is call 6,
    // or turn 2 of the second component.
    const Case cases[] = {
        {"earlier of two equal maxima wins and stops", {0.2f, 0.5f, 0.5f, 0.1f}, 1, 4},
        {"0.3 is not confident: next component is examined", {0.3f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.9f, 0.1f}, 2, 8},
        {"nothing confident: the last component's best turn", {0.3f, 0.1f, 0.1f, 0.1f, 0.0f, 0.0f, 0.0f, 0.25f}, 3, 8},
        {"all equal: turn 0", {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, 0, 8},
        {"confident at once", {0.0f, 0.0f, 0.0f, 0.31f}, 3, 4},
    };
    // Both marks are large enough and clear of the edges, so eight calls is the most a case can
    // reach.
    const cv::Mat page = Page({{20, 20, 30, 30}, {100, 20, 30, 30}});
    for (const Case& c : cases) {
        test::ScriptConfidences(c.confidences);
        CRecognition context;
        EXPECT_EQ(DetectOrientation(context, page), c.expected) << c.name;
        EXPECT_EQ(test::RecogCalls().size(), c.calls) << c.name;
    }
}

TEST(OrientationVote, OnlyComponentsOfAtLeast18By18AwayFromLeftTopRightEdges)
{
    struct Case {
        const char* name;
        std::vector<cv::Rect> marks;
        int expected;
        cv::Size firstCrop;
    };
    // In the last case the mark ends at y 120, the page height, so there is no row below to add: 1
    // + 30 + 1 = 32 wide but only 31 high.
    const Case cases[] = {
        {"18 x 18 is examined, padded to 20 x 20", {{30, 30, 18, 18}}, 0, {20, 20}},
        {"17 x 30 is not", {{30, 30, 17, 30}}, -1, {}},
        {"touching the top edge is never examined", {{30, 0, 40, 40}}, -1, {}},
        {"small marks only", {{30, 30, 17, 17}, {60, 30, 40, 10}, {120, 30, 5, 60}}, -1, {}},
        {"touching the bottom edge: padding clipped", {{30, 90, 30, 30}}, 0, {32, 31}},
    };
    for (const Case& c : cases) {
        // Only the first call scores 0.9 and later ones get 0, so an examined component gives turn
        // 0 and stops after four calls.
        test::ScriptConfidences({0.9f});
        CRecognition context;
        EXPECT_EQ(DetectOrientation(context, Page(c.marks)), c.expected) << c.name;
        if (c.expected >= 0) {
            ASSERT_EQ(test::RecogCalls().size(), 4u) << c.name;
            EXPECT_EQ(cv::Size(test::RecogCalls()[0].width, test::RecogCalls()[0].height), c.firstCrop) << c.name;
        } else {
            EXPECT_TRUE(test::RecogCalls().empty()) << c.name;
        }
    }
}

TEST(OrientationVote, TheFourCropsAreTheGreyComponentTurnedClockwise)
{
    // With no confident answer and a single component, the result falls back to turn 0 after all
    // four crops have been made.
    test::ScriptConfidences({0.0f, 0.0f, 0.0f, 0.0f});
    CRecognition context;
    // A 38 x 18 bar (padded 40 x 20) with a notch at its right end, in a BGRA picture.
    cv::Mat page = Page({{41, 31, 38, 18}});
    cv::Mat bgra;
    cv::cvtColor(page, bgra, cv::COLOR_BGR2BGRA);
    ASSERT_EQ(DetectOrientation(context, bgra), 0);
    const auto& calls = test::RecogCalls();
    ASSERT_EQ(calls.size(), 4u);
    // Each turn starts from the previous crop, swaps its sides and adds one to both: 40 x 20, then
    // 21 x 41, 42 x 22 and 23 x 43.
    const cv::Size sizes[] = {{40, 20}, {21, 41}, {42, 22}, {23, 43}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(cv::Size(calls[k].width, calls[k].height), sizes[k]);
        EXPECT_EQ(calls[k].image.size(), sizes[k]);
        EXPECT_EQ(calls[k].image.type(), CV_8UC1);
        EXPECT_EQ(calls[k].flag, 0);
    }
    // The crop holds the grey pixels: a light one-pixel frame around dark ink.
    EXPECT_GT(calls[0].image.at<unsigned char>(0, 0), 200);
    // at() takes the row first: row 10, column 20 is the middle of the 40 x 20 crop.
    EXPECT_LT(calls[0].image.at<unsigned char>(10, 20), 40);
}

}  // namespace
}  // namespace pell
