#include "outside/ocr/FramedText.h"
#include "outside/ocr/Glyph.h"
#include "outside/ocr/TextLines.h"
#include "tests/outside/ocr/SmallPrintFixture.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace pell {
namespace {

TEST(FramedText, PrintInAFrameATableOrOnADarkBarIsFoundAlone)
{
    struct Case {
        const char* name;
        cv::Mat ink;
        int lines;  // lines of print the result holds
    };
    const Case cases[] = {
        {"print in a frame", Table(1, 0.0, Print(3)), 3},
        {"a table of four rows, askew", Table(4, 0.01), 4},
        {"a table askew the other way", Table(4, -0.015), 4},
        {"light print on a dark bar", Bar(Print(3)), 3},
    };
    for (const Case& c : cases) {
        const std::optional<FramedPrint> print = TextInsideFrame(c.ink);
        ASSERT_TRUE(print.has_value()) << c.name;
        // No rule is left: the lines are those of the print, upright.
        const std::optional<LineEvidence> lines = FindLevelLines(print->ink, print->letterSize);
        ASSERT_TRUE(lines.has_value()) << c.name;
        EXPECT_EQ(lines->lines, c.lines) << c.name;
        EXPECT_GT(lines->upright, 0.3) << c.name;
        EXPECT_LE(print->ink.cols, Print(3).cols) << c.name;
    }
}

TEST(FramedText, CharactersAndPicturesAreNoFrames)
{
    // Large characters drawn as strokes: an E, two boxed characters that touch (口 on 口)
    // and a boxed character with a stroke inside (回).
    cv::Mat e(60, 40, CV_8UC1, cv::Scalar(255));
    e.colRange(0, 4).setTo(0);
    e.rowRange(0, 4).setTo(0);
    e.rowRange(28, 32).setTo(0);
    e.rowRange(56, 60).setTo(0);
    cv::Mat boxes(80, 40, CV_8UC1, cv::Scalar(255));
    cv::rectangle(boxes, cv::Rect(0, 0, 40, 40), cv::Scalar(0), 3);
    cv::rectangle(boxes, cv::Rect(0, 40, 40, 40), cv::Scalar(0), 3);
    cv::Mat boxed(70, 70, CV_8UC1, cv::Scalar(255));
    cv::rectangle(boxed, cv::Rect(0, 0, 70, 70), cv::Scalar(0), 4);
    cv::rectangle(boxed, cv::Rect(20, 20, 30, 30), cv::Scalar(0), 4);
    // A frame around a photograph, an empty frame, a bar without letters.
    cv::Mat photo = Table(1, 0.0, cv::Mat(100, 160, CV_8UC1, cv::Scalar(255)));
    cv::ellipse(photo, cv::Point(80, 54), cv::Size(60, 35), 0, 0, 360, cv::Scalar(0), cv::FILLED);
    const cv::Mat empty = Table(1, 0.0, cv::Mat(30, 300, CV_8UC1, cv::Scalar(255)));
    const cv::Mat plainBar(30, 300, CV_8UC1, cv::Scalar(0));
    struct Case {
        const char* name;
        cv::Mat ink;
    };
    const Case cases[] = {{"E", e},
                          {"two boxed characters", boxes},
                          {"a box in a box", boxed},
                          {"a framed photograph", photo},
                          {"an empty frame", empty},
                          {"a bar without letters", plainBar},
                          {"print without a frame", Print(4)}};
    for (const Case& c : cases)
        EXPECT_FALSE(TextInsideFrame(c.ink).has_value()) << c.name;
}

}  // namespace
}  // namespace pell
