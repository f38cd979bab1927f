#pragma once
// The second demo camera's picture: a service counter seen from the clerk's side,
// with a customer's silhouette behind it wearing a name badge. The person sways a
// little over time so a live picture visibly moves; the picture depends on the
// size, the time and the control values alone.
//
// Frames come in the capture engine's layout (see DemoFrameLayout.h).

#include "capture/video/demo/DemoScene.h"

#include <cstddef>
#include <cstdint>

namespace pell {

// Text printed on the customer's name badge.
inline constexpr const char* kDemoBadgeText = "VISITOR 07";

// Renders the counter at `seconds` into `buffer`; false, with the buffer untouched,
// for a size outside kDemoMinSide … kDemoMaxSide or a buffer that is too small.
// Brightness, contrast, saturation and exposure act as on the document camera;
// zoom and focus are ignored (a fixed-focus camera).
bool RenderDemoCounter(uint8_t* buffer, size_t bufferBytes, int width, int height, double seconds,
                       const DemoControls& controls);

}  // namespace pell
