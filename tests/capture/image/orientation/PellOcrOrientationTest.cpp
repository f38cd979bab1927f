#include "capture/image/orientation/TextOrientationStep.h"
#include "capture/image/orientation/analysis/PellOcrOrientation.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace pell {
namespace {

// A page of printed lines, upright, as a 24-bit picture (rows bottom-up).
CPicture TextPage()
{
    cv::Mat top(1201, 901, CV_8UC3, cv::Scalar(255, 255, 255));
    for (int y = 80; y < 1150; y += 55)
        cv::putText(top, "The quick brown fox jumps over", cv::Point(40, y), cv::FONT_HERSHEY_DUPLEX, 1.1,
                    cv::Scalar(0, 0, 0), 2);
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
    const bool quarter = code == 1 || code == 3;
    EXPECT_EQ(page.GetWidth(), quarter ? 1201 : 901);
    EXPECT_EQ(page.GetHeight(), quarter ? 901 : 1201);
}

}  // namespace
}  // namespace pell
