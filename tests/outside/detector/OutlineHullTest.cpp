/*
 * Checks ConvexHullOf against cv::convexHull on outlines traced from drawn shapes. Each shape is
 * painted into a fresh black mask, its outer outlines are traced, and the two hulls of an outline
 * are compared as vectors, so another starting corner or direction fails just as a missing corner
 * does.
 */
#include "outside/detector/OutlineHull.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pell {
namespace {

// The detector refits the hull of an outline into a quadrilateral starting from the
// hull's first corner, so the corners must come exactly as cv::convexHull gives them.
TEST(OutlineHull, SameCornersInTheSameOrderAsTheHullOfTheWholeOutline)
{
    struct Case {
        std::string shape;
        std::function<void(cv::Mat&)> draw;
    };
    const cv::Scalar white(255);
    const Case cases[] = {
        {"upright rectangle: long straight rows and columns", [&](cv::Mat& m) { cv::rectangle(m, {40, 30}, {250, 170}, white, cv::FILLED); }},
        {"turned rectangle", [&](cv::Mat& m) {
             cv::Point2f corners[4];
             cv::RotatedRect({150, 100}, {180, 110}, 23).points(corners);
             // Converting to cv::Point rounds the corners to whole pixels.
             std::vector<cv::Point> poly(corners, corners + 4);
             cv::fillConvexPoly(m, poly, white);
         }},
        {"ellipse", [&](cv::Mat& m) { cv::ellipse(m, {150, 100}, {120, 60}, 35, 0, 360, white, cv::FILLED); }},
        {"line one pixel wide, its points visited twice", [&](cv::Mat& m) { cv::line(m, {10, 20}, {280, 170}, white, 1); }},
        {"L-shaped sheet", [&](cv::Mat& m) {
             // The two bars overlap in x 30–90, y 130–180, which leaves an inward corner that the
             // hull must pass over.
             cv::rectangle(m, {30, 20}, {90, 180}, white, cv::FILLED);
             cv::rectangle(m, {30, 130}, {260, 180}, white, cv::FILLED);
         }},
        {"two pages joined by a thin cable", [&](cv::Mat& m) {
             cv::rectangle(m, {10, 10}, {100, 80}, white, cv::FILLED);
             cv::rectangle(m, {180, 100}, {290, 190}, white, cv::FILLED);
             // The line ends on a corner of each page, so all three trace as one outline.
             cv::line(m, {100, 80}, {180, 100}, white, 1);
         }},
        {"touching the frame's border", [&](cv::Mat& m) { cv::rectangle(m, {0, 0}, {299, 120}, white, cv::FILLED); }},
    };
    for (const Case& c : cases) {
        cv::Mat mask(200, 300, CV_8U, cv::Scalar(0));
        c.draw(mask);
        std::vector<std::vector<cv::Point>> outlines;
        // CHAIN_APPROX_NONE keeps every border pixel: the upright rectangle's top row alone gives
        // 211 points, x 40 to 250, of which only the ends are corners.
        cv::findContours(mask, outlines, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
        // Without an outline the loop below would compare nothing and pass.
        ASSERT_FALSE(outlines.empty()) << c.shape;
        for (const std::vector<cv::Point>& outline : outlines) {
            std::vector<cv::Point> expected;
            cv::convexHull(outline, expected);
            EXPECT_EQ(ConvexHullOf(outline), expected) << c.shape;
        }
    }
}

TEST(OutlineHull, EmptyOutlineHasNoHull)
{
    EXPECT_TRUE(ConvexHullOf({}).empty());
}

}  // namespace
}  // namespace pell
