#pragma once
// The end of the capture engine and the image control an owner made: the engine
// loses its sinks and listeners and closes its camera before it goes, then the
// image control loses its listeners.

#include <memory>

namespace pell {

class IImageControl;
class IVideo;

// Destroys `video` (may be empty) after detaching it; `image` may be null.
void ReleaseCaptureParts(std::unique_ptr<IVideo>& video, IImageControl* image);

}  // namespace pell
