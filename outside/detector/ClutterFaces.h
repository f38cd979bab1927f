#pragma once
// Desk objects whose outline passes for a document's: the face inside tells them
// apart. Paper carries print or is pale and neutral; phones are dark and even, sticky
// notes are squares of one strong colour, rulers and pens are long, even strips, and
// a coloured mat seen through the whole frame is no sheet lying on the desk.

#include "outside/detector/Quad.h"

#include <opencv2/core.hpp>

namespace pell {

// `planes`: the lightness and opponent colour planes (centred on 128) the quadrilateral
// was found on.
bool IsClutterFace(const Quad& q, const cv::Mat& planes);

}  // namespace pell
