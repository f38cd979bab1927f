/*
 * Turns a detection result into outlines to draw: it decides whether to draw at all, derives one
 * scale per axis, then shifts the scaled corners by the rectangle's origin.
 */
#include "capture/preview/SkewFrameRule.h"

#include <algorithm>
#include <cmath>

namespace pell {

std::vector<SkewQuad> SkewFrameQuads(const AreaDetectResult& result, const IntRect& bounds, bool boundsChanged,
                                     bool force)
{
    std::vector<SkewQuad> quads;
    if (result.found != 1 || result.stable != 1)
        return quads;
    if (!(result.stableCount > 2 || boundsChanged || force))
        return quads;
    const double W = bounds.Width(), H = bounds.Height();
    const double w = result.frameWidth, h = result.frameHeight;
    if (W <= 0 || H <= 0 || w <= 0 || h <= 0)
        return quads;
    double sx = W / w, sy = H / h;
    // The tolerance absorbs whole-pixel rounding of the rectangle: 801 × 600 against a 4:3 frame
    // differs by about 0.002.
    if (std::abs(W / H - w / h) > 0.01) {  // the picture is shown turned a quarter
        sx = W / h;
        sy = H / w;
    }
    const int count = std::clamp(int(result.count), 0, kMaxDocumentBoxes);
    for (int k = 0; k < count; ++k) {
        SkewQuad q;
        for (int i = 0; i < 4; ++i) {
            // Corners lie four in a row per box, so box 1 uses points 4 to 7.
            const ImagePoint& p = result.points[4 * k + i];
            q[size_t(i)] = {int(sx * p.x + bounds.Left), int(sy * p.y + bounds.Top)};
        }
        quads.push_back(q);
    }
    return quads;
}

}  // namespace pell
