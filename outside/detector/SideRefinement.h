#pragma once
// Refinement of a rough document quadrilateral: straight sides refitted through the
// outline, then moved onto the middle of the colour step between document and desk.

#include "outside/detector/Quad.h"

#include <opencv2/core.hpp>

#include <vector>

namespace pell {

// Every side refitted as a straight line through the outline points near its middle
// part and moved half a pixel outward; the rough quadrilateral when a corner would
// move too far.
Quad RefineSidesOnOutline(const Quad& rough, const std::vector<cv::Point>& outline);

// Every side moved onto the halfway crossing of the distance-from-desk profile
// across it, to a fraction of a pixel; sides without a clear step stay.
Quad RefineSidesOnStep(const Quad& q, const cv::Mat& distance);

}  // namespace pell
