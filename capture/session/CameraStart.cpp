/*
 * Polls an opened camera until its stream runs, and copies picture properties between the settings
 * and the camera. A property's id is its index in kStoredPropertySettings, so the table's order
 * must match the engine's ids.
 */
#include "capture/session/CameraStart.h"

#include "capture/app/AppContext.h"
#include "capture/video/StoredProperties.h"

#include <algorithm>
#include <thread>

namespace pell {

bool WaitForFirstFrame(IVideo& video, std::chrono::milliseconds timeout, const std::function<bool()>& stop)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!video.IsVideoRunning()) {
        // A stream already running succeeds even with a zero timeout, as the loop is then never
        // entered.
        if (std::chrono::steady_clock::now() > deadline || (stop && stop()))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void ApplyStoredProperties(CAppContext& context, IVideo& video)
{
    for (int id = 0; id < int(kStoredPropertySettings.size()); ++id) {
        const int stored = *StoredPropertySetting(context, id);
        if (stored == kPropertyNeverSet)
            continue;
        // A value stored for another camera is brought into this camera's range.
        int minimum = 0, maximum = 0, step = 0, defaultValue = 0, flags = 0;
        if (video.GetPropertyRange(id, minimum, maximum, step, defaultValue, flags) != 1)
            continue;
        // std::clamp is undefined for a minimum above the maximum, so such a range passes the
        // stored value unchanged. With 0 to 255, a stored 300 becomes 255.
        video.SetPropertyValue(id, minimum <= maximum ? std::clamp(stored, minimum, maximum) : stored, 0);
    }
}

void ReadBackStoredProperties(CAppContext& context, IVideo& video)
{
    for (int id = 0; id < int(kStoredPropertySettings.size()); ++id) {
        int minimum = 0, maximum = 0, step = 0, value = 1, flags = 0;
        if (video.GetPropertyRange(id, minimum, maximum, step, value, flags) == 1)
            *StoredPropertySetting(context, id) = value;
    }
}

}  // namespace pell
