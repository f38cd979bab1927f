/*
 * Runs the text orientation step with the real analysis on two small pages made in memory, one
 * blank and one printed. CorrectTextOrientation takes the picture and the analysis, turns the
 * picture in place and returns a code. The tests hold the page's size against that code; they do
 * not check that the text ends up upright.
 */
#include "capture/image/orientation/TextOrientationStep.h"
#include "capture/image/orientation/pellocr/PellOcrOrientation.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace pell {
namespace {

// A small page with two printed lines, upright, as a 24-bit picture (rows bottom-up);
// small, because the analysis recognises every character it examines.
CPicture TextPage()
{
    cv::Mat top(301, 401, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::putText(top, "Receipt 2026", cv::Point(30, 100), cv::FONT_HERSHEY_DUPLEX, 1.1, cv::Scalar(0, 0, 0), 2);
    cv::putText(top, "Total 42.50", cv::Point(30, 180), cv::FONT_HERSHEY_DUPLEX, 1.1, cv::Scalar(0, 0, 0), 2);
    CPicture page(top.cols, top.rows, 24);
    cv::flip(top, page.AsMat(), 0);
    return page;
}

TEST(PellOcrOrientation, BlankPageStaysAsItIs)
{
    CPellOcrOrientation analysis;
    CPicture page(300, 201, 24);
    std::fill(page.GetBits(), page.GetBits() + page.GetSize(), uint8_t(255));
    const int code = CorrectTextOrientation(page, &analysis, true);
    EXPECT_TRUE(code == -1 || code == 0) << code;
    EXPECT_EQ(page.GetWidth(), 300);
}

TEST(PellOcrOrientation, TextPageIsTurnedByTheReportedCode)
{
    CPellOcrOrientation analysis;
    CPicture page = TextPage();
    const int code = CorrectTextOrientation(page, &analysis, true);
    ASSERT_GE(code, -1);
    ASSERT_LE(code, 3);
    // Codes 1 and 3 are quarter turns and swap 401 × 301 to 301 × 401; -1, 0 and 2 keep the size.
    const bool quarter = code == 1 || code == 3;
    EXPECT_EQ(page.GetWidth(), quarter ? 301 : 401);
    EXPECT_EQ(page.GetHeight(), quarter ? 401 : 301);
}

}  // namespace
}  // namespace pell
