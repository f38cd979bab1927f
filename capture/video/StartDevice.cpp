/*
 * Compares the cameras by opening each one, so the winner must be opened again at the end.
 */
#include "capture/video/StartDevice.h"

#include "capture/video/IVideo.h"

namespace pell {

int OpenLargestDevice(IVideo& video)
{
    const int count = int(video.GetDeviceNames().size());
    int winner = -1;
    // Below zero, so that a camera reporting area 0 can still win.
    int winnerArea = -1;
    for (int i = 0; i < count; ++i) {
        if (!video.SetCurDev(i))
            continue;
        const int area = video.GetMaxArea();
        if (area > winnerArea) {
            winnerArea = area;
            winner = i;
        }
    }
    if (winner < 0 || !video.SetCurDev(winner))
        return -1;
    return winner;
}

}  // namespace pell
