#pragma once
// What the document-area tracker found in one cycle, as it is sent to the preview
// and the burst-capture dialog with event 40001.

#include "capture/image/IImageControl.h"

#include <cstdint>

namespace pell {

inline constexpr int AREA_EVENT_BOXES = 40001;

struct AreaDetectResult {
    int32_t found = 0;                      // 1 when at least one box was detected
    float angles[kMaxDocumentBoxes] = {};   // angle of each box
    int32_t count = 0;                      // number of boxes
    ImagePoint points[4 * kMaxDocumentBoxes];  // 4 corners per box, display orientation, top-down
    int32_t stable = 0;                     // 1 when the box has been stable for at least one cycle
    int32_t stableCount = 0;                // consecutive stable cycles
    int32_t frameWidth = 0;                 // size of the analysed frame
    int32_t frameHeight = 0;

    AreaDetectResult() { Reset(); }
    // Nothing found, every corner (−1, −1), no frame size: never matches a detection.
    void Reset() { Clear(-1, 0, 0); }
    // The start of a cycle on a frame: every corner (0, 0).
    void StartCycle(int width, int height) { Clear(0, width, height); }

private:
    void Clear(int corner, int width, int height)
    {
        found = 0;
        count = 0;
        stable = 0;
        stableCount = 0;
        frameWidth = width;
        frameHeight = height;
        for (float& a : angles)
            a = 0.0f;
        for (ImagePoint& p : points)
            p = ImagePoint{corner, corner};
    }
};

}  // namespace pell
