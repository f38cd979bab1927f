#pragma once
// Small hand-made desk frames for the detector's entry-point tests.

#include "outside/detector/BottomUpFrame.h"
#include "outside/detector/CropMutiRect.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace pell::test {

using ScreenCorners = std::array<cv::Point2f, 4>;

// Corners (top-down, screen order) of a w × h rectangle centred at `centre`, turned
// counter-clockwise on screen by `degrees`.
inline ScreenCorners TurnedRectangle(cv::Point2f centre, float w, float h, double degrees)
{
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const cv::Point2f local[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    ScreenCorners out;
    for (int i = 0; i < 4; ++i)
        out[i] = cv::Point2f(centre.x + float(local[i].x * c + local[i].y * s), centre.y + float(-local[i].x * s + local[i].y * c));
    return out;
}

// A dark grey desk with white sheets at the given corners (top-down BGR).
inline cv::Mat DeskWithSheets(cv::Size size, const std::vector<ScreenCorners>& sheets)
{
    cv::Mat desk(size, CV_8UC3, cv::Scalar(60, 62, 64));
    for (const ScreenCorners& sheet : sheets) {
        std::vector<cv::Point> poly;
        for (const cv::Point2f& p : sheet)
            poly.emplace_back(cvRound(p.x), cvRound(p.y));
        cv::fillConvexPoly(desk, poly, cv::Scalar(240, 242, 244), cv::LINE_AA);
    }
    return desk;
}

// A frame as handed to the library: bottom-up rows padded to 4 bytes.
struct StoredFrame {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    explicit StoredFrame(const cv::Mat& topDown) : pixels(ToBottomUp24(topDown)), width(topDown.cols), height(topDown.rows) {}
};

// Corners of a returned box in top-down frame pixels.
inline ScreenCorners TopDownCorners(const CropDocumentBox& box, int frameHeight)
{
    ScreenCorners out;
    for (int i = 0; i < 4; ++i)
        out[i] = cv::Point2f(float(box.corners[i].x), float(frameHeight - 1 - box.corners[i].y));
    return out;
}

// Tests of the library's entry points start and end with a fresh library state.
class DetectorLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { InitialCrop(0); }
    void TearDown() override { UnInitialCrop(0); }

    static cv::Size PreviewSize()
    {
        int w = -1, h = -1;
        GetPreviewSize(0, &w, &h);
        return {w, h};
    }
};

inline double MeanCornerDistance(const ScreenCorners& a, const ScreenCorners& b)
{
    double sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += std::hypot(a[i].x - b[i].x, a[i].y - b[i].y);
    return sum / 4;
}

}  // namespace pell::test
