#pragma once
// The hand-over of a still frame (event VIDEO_EVENT_STILL) to the image control,
// before the capture runs: the output scale from the engine's still size, then the
// frame as the working image.

namespace pell {

class IImageControl;
class IVideo;
struct StillFrame;

// false when the frame holds no pixels (nothing is handed over).
bool HandOverStillFrame(IVideo& video, IImageControl& image, const StillFrame* still);

}  // namespace pell
