/*
 * Judges detected boxes by the upright rectangles around their corners: one function compares box
 * 0 with the frame's edges, another compares two cycles edge by edge, with a tolerance that grows
 * with frame width.
 */
#include "capture/image/tracker/DocumentStability.h"

#include <algorithm>
#include <cstdlib>

namespace pell {

IntRect CornerBounds(const AreaDetectResult& result, int box, int width, int height)
{
    IntRect r{width, height, -1, -1};
    for (int k = 4 * box; k < 4 * box + 4; ++k) {
        const ImagePoint p = result.points[k];
        r.Left = std::min(r.Left, p.x);
        r.Top = std::min(r.Top, p.y);
        r.Right = std::max(r.Right, p.x);
        r.Bottom = std::max(r.Bottom, p.y);
    }
    return r;
}

bool CoversWholeFrame(const AreaDetectResult& result, int width, int height)
{
    const IntRect r = CornerBounds(result, 0, width, height);
    return r.Left < 20 && r.Right > width - 20 && r.Top < 20 && r.Bottom > height - 20;
}

int StabilityTolerance(int frameWidth)
{
    // Integer division rounds up to whole steps: 1280 pixels give 30, 1281 give 45.
    return (frameWidth + 639) / 640 * 15;
}

bool IsStableAgainst(const AreaDetectResult& now, const AreaDetectResult& before)
{
    const int tolerance = StabilityTolerance(now.frameWidth);
    // The cast drops the fraction, so a change of 2.9 degrees still passes and 3.0 fails.
    if (std::abs(static_cast<int>(now.angles[0] - before.angles[0])) > 2)
        return false;
    // The count of the current cycle decides how many boxes are compared; it is clamped to the
    // size of the corner array.
    const int boxes = std::clamp(now.count, 0, kMaxDocumentBoxes);
    for (int k = 0; k < boxes; ++k) {
        const IntRect a = CornerBounds(before, k, before.frameWidth, before.frameHeight);
        const IntRect b = CornerBounds(now, k, now.frameWidth, now.frameHeight);
        if (std::abs(a.Left - b.Left) > tolerance || std::abs(a.Right - b.Right) > tolerance ||
            std::abs(a.Top - b.Top) > tolerance || std::abs(a.Bottom - b.Bottom) > tolerance)
            return false;
    }
    return true;
}

}  // namespace pell
