/*
 * Detaches the engine's sinks and listeners before closing its camera, so none is still registered
 * when the engine is destroyed.
 */
#include "capture/session/CapturePartsRelease.h"

#include "capture/image/IImageControl.h"
#include "capture/video/IVideo.h"

namespace pell {

void ReleaseCaptureParts(std::unique_ptr<IVideo>& video, IImageControl* image)
{
    if (video) {
        video->RemoveAllPutImage();
        video->RemoveAllListeners();
        video->CloseCapture();
    }
    video.reset();
    if (image)
        image->RemoveAllListeners();
}

}  // namespace pell
