#pragma once
// Where the skew frame draws the document outlines the area tracker found: the
// quadrilaterals of its latest result scaled from frame pixels to the picture
// rectangle (the picture may be shown turned a quarter).

#include "capture/app/Geometry.h"
#include "capture/image/tracker/AreaDetectResult.h"

#include <array>
#include <vector>

namespace pell {

struct SkewPoint {
    int X = 0, Y = 0;
    bool operator==(const SkewPoint&) const = default;
};
using SkewQuad = std::array<SkewPoint, 4>;

// Nothing unless the result found a document that is stable; then only when its
// stable count is above 2, the bounds changed since the last drawing, or drawing
// is forced. `bounds` is the picture rectangle.
std::vector<SkewQuad> SkewFrameQuads(const AreaDetectResult& result, const IntRect& bounds, bool boundsChanged,
                                     bool force);

}  // namespace pell
