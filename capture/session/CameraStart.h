#pragma once
// The steps that bring an opened camera to a running picture stream, shared by the
// front ends without windows.

#include <chrono>
#include <functional>

namespace pell {

class CAppContext;
class IVideo;

// Waits until the engine delivers frames. false when `timeout` passed or `stop`
// (asked a few times a second; may be empty) said so first.
bool WaitForFirstFrame(IVideo& video, std::chrono::milliseconds timeout, const std::function<bool()>& stop = {});

// The stored value of a picture property that was never set on a camera.
inline constexpr int kPropertyNeverSet = -100;

// The camera's stored picture properties, applied once the preview runs. A property never set leaves the camera's own value; the others
// are brought into the control's range.
void ApplyStoredProperties(CAppContext& context, IVideo& video);
// Keeps the camera's current picture properties in the settings (after the camera's
// own property dialog changed them).
void ReadBackStoredProperties(CAppContext& context, IVideo& video);

}  // namespace pell
