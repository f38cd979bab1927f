#pragma once
// A document quadrilateral and the geometry the detector judges it by.

#include <opencv2/core.hpp>

#include <array>
#include <vector>

namespace pell {

struct Quad {
    std::array<cv::Point2f, 4> corners;
};

// Area of the polygon (absolute value of the shoelace sum).
double QuadArea(const Quad& q);
// True when the four corners make a strictly convex polygon in either winding.
bool IsConvexQuad(const Quad& q);
// Smallest and largest interior angle in degrees.
void InteriorAngleRange(const Quad& q, double& smallest, double& largest);
// Shortest and longest side.
void SideLengthRange(const Quad& q, double& shortest, double& longest);

// Corners in frame pixels with y counted upward, reordered top-left, top-right,
// bottom-right, bottom-left as seen on screen: the top side is the side nearest to
// horizontal on the upper edge, so every document is described by a rotation within
// (-45°, 45°]. Returns that rotation, counter-clockwise on screen positive.
float OrderForScreen(Quad& q);

// Intersection over union of two convex quadrilaterals.
double QuadOverlap(const Quad& a, const Quad& b);

}  // namespace pell
