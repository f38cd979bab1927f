/*
 * Gives the image control the scale between capture size and still size, then the still's pixels
 * as a 24-bit image.
 */
#include "capture/session/StillFrameHandOver.h"

#include "capture/image/IImageControl.h"
#include "capture/video/IVideo.h"

namespace pell {

bool HandOverStillFrame(IVideo& video, IImageControl& image, const StillFrame* still)
{
    if (!still || !still->pixels)
        return false;
    int captureWidth = 0, captureHeight = 0;
    // A still of 1600 x 1200 for a capture size of 3200 x 2400 gives the scale 2.0 both ways; the
    // checks for > 0 prevent a division by zero.
    if (video.GetCurResolution(captureWidth, captureHeight) && still->width > 0 && still->height > 0)
        image.SetOutputScale(float(captureWidth) / float(still->width), float(captureHeight) / float(still->height));
    const int device = video.GetCurDev();
    if (device >= 0 && device < int(video.GetDeviceNames().size()))
        image.SetImage(still->pixels, still->width, still->height, 24, 0);
    return true;
}

}  // namespace pell
