#pragma once
// Document detection on one frame and the automatic crop at capture, both through
// the detector binding.

#include "capture/app/Geometry.h"
#include "capture/image/IImageControl.h"
#include "capture/image/detector/DetectorBinding.h"
#include "platform/picture/Picture.h"

namespace pell {

// A corner of the detected box in the frame's display orientation (W × H frame):
// RotateMode 1 → (y, W − x); 2 → (W − x, H − y); 3 → (H − y, x); else unchanged.
ImagePoint ToDisplayOrientation(ImagePoint p, int rotateMode, int frameWidth, int frameHeight);
// The inverse: a point shown in display orientation back in the W × H frame's pixels.
ImagePoint ToFrameOrientation(ImagePoint shown, int rotateMode, int frameWidth, int frameHeight);

// Runs the detector on a 24-bit bottom-up frame and writes the kept boxes (corners
// top-down in display orientation, at most kMaxDocumentBoxes; boxes whose first two
// corners are equal are skipped). Without `multiCrop` only the first kept box is
// reported. 1 when a box was reported; unbound: 0 with count 0.
int DetectDocumentBoxes(CDetectorBinding& detector, const uint8_t* pixels, int width, int height,
                        IntRect effectRect, int multiCrop, int rotateMode, ImagePoint* points, float* angles,
                        int* count);

// A corner of a box found in a pw × ph frame, moved into the picture that was rotated
// by `rotateMode`: 1 → (ph − y, x); 2 → (pw − x, ph − y); 3 → (y, pw − x).
BoxCorner ToRotatedPicture(BoxCorner c, int rotateMode, int previewWidth, int previewHeight);

// Replaces `picture` (24-bit, already rotated by `rotateMode`) by the document the
// detector's last calculation found (box 0), scaled from the preview frame to the
// picture. Only while `documentStable`; true when the crop happened.
bool AutoCropToDocument(CDetectorBinding& detector, CPicture& picture, int rotateMode, bool documentStable);

}  // namespace pell
