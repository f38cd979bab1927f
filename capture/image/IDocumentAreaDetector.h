#pragma once
// What the document-area tracker needs of the image pipeline: one detection on a
// live frame, and the word whether the document lies still. The image control is
// one; the tracker's tests give it a scripted one.

#include "capture/app/Geometry.h"

#include <cstdint>

namespace pell {

// One corner of a detected document, in display coordinates (top-down y).
struct ImagePoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const ImagePoint&) const = default;
};

// Most documents one detection reports; DetectDocuments writes at most this many
// boxes (4 corners and one angle each).
inline constexpr int kMaxDocumentBoxes = 10;

class IDocumentAreaDetector {
public:
    virtual ~IDocumentAreaDetector() = default;

    // Runs the document detector on one 24-bit bottom-up frame within `effectRect`
    // (all zero = whole frame). Writes up to kMaxDocumentBoxes boxes: 4 corners each
    // to `points` (display orientation, top-down y) and one angle each to `angles`,
    // and their number to `count`. 1 when a document was found.
    virtual int DetectDocuments(const uint8_t* pixels, int width, int height, IntRect effectRect,
                                ImagePoint* points, float* angles, int* count) = 0;
    // Set by the document-area tracker after each cycle that found one document:
    // the automatic crop at capture happens only while it is 1. Any thread.
    virtual void SetDocumentStable(int stable) = 0;
};

}  // namespace pell
