#pragma once
// The rules by which the tracker judges one cycle's boxes: the bounding box of a
// box's corners, the rejection of a "document" that is the frame itself, and whether
// the boxes lie where they lay in the previous cycle.

#include "capture/image/tracker/AreaDetectResult.h"

namespace pell {

// Bounding box of corners 4k … 4k + 3, starting from left = width, top = height,
// right = bottom = −1.
IntRect CornerBounds(const AreaDetectResult& result, int box, int width, int height);

// True when box 0 comes within 20 pixels of all four edges of the frame.
bool CoversWholeFrame(const AreaDetectResult& result, int width, int height);

// 15 pixels per started 640 pixels of frame width.
int StabilityTolerance(int frameWidth);

// True when `now` matches `before`: box 0's angle moved by at most 2 degrees
// (truncated difference) and every box's bounding-box edges moved by at most the
// tolerance.
bool IsStableAgainst(const AreaDetectResult& now, const AreaDetectResult& before);

}  // namespace pell
