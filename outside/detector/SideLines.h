#pragma once
// Quadrilaterals from the straight runs of an outline, for documents whose outline is
// not a clean quadrilateral: a pen or a cable lying across a side, a phone touching
// it, a mug hiding a corner. The long straight runs of the outline are grouped into
// lines; two near-parallel pairs of lines that cross at near-right angles enclose a
// hypothesis.

#include "outside/detector/Quad.h"

#include <opencv2/core.hpp>

#include <vector>

namespace pell {

// Up to `most` quadrilaterals, best supported first: the share of each one's sides
// that the outline's straight runs cover decides the order. Sides shorter than
// `minSide` are not considered.
std::vector<Quad> QuadsFromStraightRuns(const std::vector<cv::Point>& outline, double minSide, int most);

}  // namespace pell
