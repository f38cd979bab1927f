#include "outside/detector/Quad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pell {
namespace {

// A w × h rectangle centred at (cx, cy) in bottom-up coordinates, turned
// counter-clockwise on screen by `degrees`, corners listed from `first` on.
Quad Rectangle(float cx, float cy, float w, float h, double degrees, int first)
{
    const double a = degrees * std::numbers::pi / 180;
    // Screen top-left, top-right, bottom-right, bottom-left with y counted upward.
    const cv::Point2f local[4] = {{-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}, {-w / 2, -h / 2}};
    Quad q;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f p = local[(first + i) % 4];
        q.corners[i] = cv::Point2f(cx + float(p.x * std::cos(a) - p.y * std::sin(a)), cy + float(p.x * std::sin(a) + p.y * std::cos(a)));
    }
    return q;
}

TEST(Quad, OrderForScreenStartsTopLeftAndReportsTheRotation)
{
    struct Case {
        double degrees;
        float w, h;
        double expected;
    };
    const Case cases[] = {{0, 200, 100, 0}, {20, 200, 100, 20}, {-30, 100, 200, -30}, {44, 150, 150, 44},
                          // Beyond 45° the other pair of sides is nearer to horizontal.
                          {60, 200, 100, -30}, {-80, 200, 100, 10}};
    for (const Case& c : cases)
        for (int first = 0; first < 4; ++first) {
            Quad q = Rectangle(500, 400, c.w, c.h, c.degrees, first);
            EXPECT_NEAR(OrderForScreen(q), c.expected, 0.01) << c.degrees << "° from corner " << first;
            // Corner 0 starts the top side, which runs to the right at the reported
            // angle; the left side runs down from corner 0 to corner 3.
            const cv::Point2f top = q.corners[1] - q.corners[0], left = q.corners[3] - q.corners[0];
            EXPECT_NEAR(std::atan2(top.y, top.x) * 180 / std::numbers::pi, c.expected, 0.01);
            EXPECT_NEAR(std::atan2(left.y, left.x) * 180 / std::numbers::pi, c.expected - 90, 0.01);
        }
}

TEST(Quad, ConvexityAreaAndOverlap)
{
    const Quad square{{cv::Point2f(0, 0), {10, 0}, {10, 10}, {0, 10}}};
    const Quad bowTie{{cv::Point2f(0, 0), {10, 10}, {10, 0}, {0, 10}}};
    const Quad shifted{{cv::Point2f(5, 0), {15, 0}, {15, 10}, {5, 10}}};
    EXPECT_TRUE(IsConvexQuad(square));
    EXPECT_FALSE(IsConvexQuad(bowTie));
    EXPECT_DOUBLE_EQ(QuadArea(square), 100);
    EXPECT_NEAR(QuadOverlap(square, shifted), 50.0 / 150.0, 1e-6);
    EXPECT_EQ(QuadOverlap(square, bowTie), 0);
    double smallest = 0, largest = 0;
    InteriorAngleRange(square, smallest, largest);
    EXPECT_NEAR(smallest, 90, 1e-6);
    EXPECT_NEAR(largest, 90, 1e-6);
}

}  // namespace
}  // namespace pell
