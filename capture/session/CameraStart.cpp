#include "capture/session/CameraStart.h"

#include "capture/app/AppContext.h"
#include "capture/video/IVideo.h"

#include <algorithm>
#include <thread>

namespace pell {

bool WaitForFirstFrame(IVideo& video, std::chrono::milliseconds timeout, const std::function<bool()>& stop)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!video.IsVideoRunning()) {
        if (std::chrono::steady_clock::now() > deadline || (stop && stop()))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void ApplyStoredProperties(CAppContext& context, IVideo& video)
{
    const int stored[6] = {context.Brightness, context.Contrast,  context.Hue,
                           context.Saturation, context.Sharpness, context.Gamma};
    for (int id = 0; id < 6; ++id) {
        if (stored[id] == kPropertyNeverSet)
            continue;
        // A value stored for another camera is brought into this camera's range.
        int minimum = 0, maximum = 0, step = 0, defaultValue = 0, flags = 0;
        if (video.GetPropertyRange(id, minimum, maximum, step, defaultValue, flags) != 1)
            continue;
        video.SetPropertyValue(id, minimum <= maximum ? std::clamp(stored[id], minimum, maximum) : stored[id], 0);
    }
}

}  // namespace pell
