#pragma once
// The crop rectangles derived from the crop frame drawn over the preview: the
// frame in preview-frame pixels (for the tracker and the second camera) and the
// crop in the pixels of the captured picture (for the image control), the latter
// turned back to the unrotated picture.

#include "capture/app/Geometry.h"
#include "capture/image/tracker/AreaDetectResult.h"

#include <optional>

namespace pell {

struct CropRects {
    IntRect FrameRect;  // CropFrameRect: in preview-frame pixels, as shown
    IntRect CropRect;   // CropRect: in captured-picture pixels, unrotated
};

// `cropArea` and `picture` in preview client pixels (picture right and bottom
// exclusive, the crop area's inclusive); `frame` the size of the preview frames,
// `capture` the size of the captured picture. Nothing when a size is empty.
std::optional<CropRects> ComputeCropRects(const IntRect& cropArea, const IntRect& picture, IntSize frame,
                                          IntSize capture, int rotateMode);

// The auto-exposure window on a document: the bounding box of its four corners,
// where a corner coordinate of -1 (not found) never raises the maximum above -1
// and the minimum never exceeds 50000. Nothing when the box is empty.
std::optional<IntRect> DocumentExposureWindow(const int (&xs)[4], const int (&ys)[4]);

// The auto-exposure window a tracker cycle asks for: the bounds of the one
// document found, at the cycle in which it has been stable twice in a row (once
// per still document, not on every later cycle), in the pixels of the frames the
// camera delivers (the tracker's corners are in display orientation, turned by
// `rotateMode`). Nothing otherwise.
std::optional<IntRect> DocumentExposureWindow(const AreaDetectResult& result, int rotateMode);

}  // namespace pell
