#include "outside/detector/CueKernels.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <array>

namespace pell {
namespace {

// Rows 37 pixels wide: two whole vector steps of 16 and a tail of 5, so every case
// below lands once in the vector part and once in the tail.
constexpr int kWidth = 37;
constexpr int kPositions[] = {3, 20, 34};

TEST(CueKernels, OpponentColourAndDeskDistanceOfKnownPixels)
{
    struct Case {
        cv::Vec3b bgr;
        cv::Vec3b planes;  // lightness, red against green, blue against yellow
        uint8_t distance;  // from the desk below
    };
    const std::array<uint8_t, 3> desk{100, 128, 128};
    const Case cases[] = {
        {{0, 0, 0}, {0, 128, 128}, 50},              // darker by 100: half
        {{255, 255, 255}, {255, 128, 128}, 155},     // brighter by 155: in full
        {{101, 101, 101}, {101, 128, 128}, 1},       // brighter by 1
        {{99, 99, 99}, {99, 128, 128}, 0},           // darker by 1: half, rounded down
        {{97, 97, 97}, {97, 128, 128}, 1},           // darker by 3
        {{0, 0, 255}, {64, 255, 191}, 255},          // red: 18 + 254 + 126, at most 255
        {{255, 0, 0}, {64, 128, 0}, 255},            // blue: the lowest blue-yellow value
        {{0, 255, 0}, {128, 0, 191}, 255},           // green: the lowest red-green value
        {{120, 100, 110}, {108, 133, 120}, 34},      // 8 + 2·5 + 2·8
        {{60, 130, 200}, {130, 163, 180}, 204},      // 30 + 2·35 + 2·52
        {{200, 130, 60}, {130, 93, 75}, 206},        // 30 + 2·35 + 2·53
    };
    for (const Case& c : cases)
        for (const int x : kPositions) {
            cv::Mat bgr(2, kWidth, CV_8UC3, cv::Scalar(90, 100, 110));
            bgr.at<cv::Vec3b>(1, x) = c.bgr;
            cv::Mat planes, lightness, distance;
            OpponentColourRows(bgr, planes, lightness);
            EXPECT_EQ(planes.at<cv::Vec3b>(1, x), c.planes) << c.bgr << " at column " << x;
            EXPECT_EQ(lightness.at<uint8_t>(1, x), c.planes[0]) << c.bgr << " at column " << x;
            DeskDistanceRows(planes, desk, distance);
            EXPECT_EQ(int(distance.at<uint8_t>(1, x)), int(c.distance)) << c.bgr << " at column " << x;
            // The neighbours keep the background's values.
            EXPECT_EQ(planes.at<cv::Vec3b>(1, x - 1), planes.at<cv::Vec3b>(0, x));
        }
}

cv::Mat Noise(int rows, int cols, int type, uint64_t seed)
{
    cv::Mat m(rows, cols, type);
    cv::RNG rng(seed);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

TEST(CueKernels, BlurredPlanesMatchGaussianBlurThenPlanes)
{
    for (const cv::Size size : {cv::Size(kWidth, 9), cv::Size(16, 2), cv::Size(2, 5), cv::Size(641, 3)}) {
        const cv::Mat bgr = Noise(size.height, size.width, CV_8UC3, 7 + size.width);
        cv::Mat smoothed, expected, expectedLightness, planes, lightness;
        cv::GaussianBlur(bgr, smoothed, {3, 3}, 0);
        OpponentColourRows(smoothed, expected, expectedLightness);
        BlurredOpponentColourRows(bgr, planes, lightness);
        ASSERT_EQ(planes.size(), bgr.size());
        EXPECT_EQ(cv::norm(planes, expected, cv::NORM_INF), 0) << size;
        EXPECT_EQ(cv::norm(lightness, expectedLightness, cv::NORM_INF), 0) << size;
    }
}

TEST(CueKernels, BlurredPlanesOfAPartTakeTheNeighboursAroundIt)
{
    const cv::Mat whole = Noise(30, 60, CV_8UC3, 11);
    cv::Mat all, allLightness;
    BlurredOpponentColourRows(whole, all, allLightness);
    // Parts inside the picture, and parts along each of its borders.
    for (const cv::Rect part : {cv::Rect(5, 4, kWidth, 20), cv::Rect(0, 0, kWidth, 10), cv::Rect(23, 20, kWidth, 10),
                                cv::Rect(1, 1, 58, 28)}) {
        cv::Mat planes, lightness;
        BlurredOpponentColourRows(whole(part), planes, lightness);
        EXPECT_EQ(cv::norm(planes, all(part), cv::NORM_INF), 0) << part;
        EXPECT_EQ(cv::norm(lightness, allLightness(part), cv::NORM_INF), 0) << part;
    }
}

// A plane with a step from 0 to 200 (vertical or horizontal) at column or row `at`.
cv::Mat Step(bool vertical, int at)
{
    cv::Mat plane(24, kWidth, CV_8UC1, cv::Scalar(0));
    if (vertical)
        plane.colRange(at, kWidth).setTo(200);
    else
        plane.rowRange(at, plane.rows).setTo(200);
    return plane;
}

TEST(CueKernels, ThinEdgesMarkTheFirstPixelPastAStep)
{
    // The Sobel gradient of a step of 200 is 800 on both sides of it; the pixel after
    // the step is kept, the one before gives way to it.
    for (const bool vertical : {true, false})
        for (const int at : vertical ? std::vector<int>{3, 9, 17, 33} : std::vector<int>{4, 12}) {
            const cv::Mat plane = Step(vertical, at);
            cv::Mat edges(plane.size(), CV_8UC1, cv::Scalar(0));
            OrThinGradientEdges(plane, 800, edges);
            cv::Mat expected(plane.size(), CV_8UC1, cv::Scalar(0));
            if (vertical)
                expected(cv::Rect(at, 1, 1, plane.rows - 2)).setTo(255);
            else
                expected(cv::Rect(1, at, kWidth - 2, 1)).setTo(255);
            EXPECT_EQ(cv::norm(edges, expected, cv::NORM_INF), 0) << (vertical ? "column " : "row ") << at;

            cv::Mat none(plane.size(), CV_8UC1, cv::Scalar(0));
            OrThinGradientEdges(plane, 801, none);
            EXPECT_EQ(cv::countNonZero(none), 0) << "a gradient below the threshold";
        }
}

TEST(CueKernels, ThinEdgesAreAddedToTheMarksAlreadySet)
{
    const cv::Mat plane = Step(true, 20);
    cv::Mat edges(plane.size(), CV_8UC1, cv::Scalar(0));
    edges.col(5).setTo(255);
    OrThinGradientEdges(plane, 100, edges);
    EXPECT_EQ(cv::countNonZero(edges.col(5)), plane.rows);
    EXPECT_EQ(cv::countNonZero(edges.col(20)), plane.rows - 2);
    EXPECT_EQ(cv::countNonZero(edges), 2 * plane.rows - 2);
}

}  // namespace
}  // namespace pell
