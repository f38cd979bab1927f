// The capture engine's camera properties and controls, as the camera's model
// entry in cfg/Dev.xml lets them through.

#include "capture/video/Video.h"

#include "capture/video/StoredProperties.h"

#include <algorithm>

namespace pell {

// --- Camera properties ------------------------------------------------------

bool CVideo::PropertyAllowed(int propertyId) const
{
    const PropertyGate gate = devList_.GateFor(OpenDisplayName());
    // Pan, tilt and zoom need both switches of the gate, other properties only the general one. A
    // model with properties on and panTiltZoom off allows brightness but refuses zoom.
    if ((propertyId == VIDEO_PROP_PAN || propertyId == VIDEO_PROP_TILT || propertyId == VIDEO_PROP_ZOOM) &&
        !gate.panTiltZoom)
        return false;
    // Callers rely on the device test here: after a true result they use device_ without checking
    // it again.
    return gate.properties && device_ != nullptr;
}

int CVideo::GetPropertyRange(int propertyId, int& minimum, int& maximum, int& step, int& value, int& flags)
{
    // -1 means no camera list is loaded, before InitCapture or after CloseCapture; 0 means this
    // camera does not offer the property.
    if (friendlyNames_.empty())
        return -1;
    if (!PropertyAllowed(propertyId))
        return 0;
    ControlRange range;
    if (!device_->QueryControl(propertyId, range))
        return 0;
    // `value` is also an input: non-zero asks for the current setting, zero for the default. It
    // has to be read before the default overwrites it below.
    const bool wantCurrent = value != 0;
    minimum = range.minimum;
    maximum = range.maximum;
    step = range.step;
    value = range.defaultValue;
    flags = range.capsFlags;
    // The default and the capability flags are already in place when the device is asked for the
    // current value and flags.
    if (wantCurrent)
        return device_->GetControl(propertyId, value, flags);
    return 1;
}

int CVideo::SetPropertyValue(int propertyId, int value, int flags)
{
    if (friendlyNames_.empty())
        return -1;
    if (!PropertyAllowed(propertyId))
        return 0;
    ControlRange range;
    // The query only tests that the control exists. The value is passed on without being clamped
    // to the range.
    if (!device_->QueryControl(propertyId, range) || !device_->SetControl(propertyId, value, flags))
        return 0;
    // Reached only after the camera took the value, so a refused one never gets into the settings.
    // Properties without a stored setting give null here.
    if (int* setting = StoredPropertySetting(context_, propertyId))
        *setting = value;
    return 1;
}

int CVideo::SetExposureWindow(int left, int top, int right, int bottom)
{
    // The local shared pointer keeps the object alive for the call, even if another thread closes
    // the camera and clears the member meanwhile.
    const std::shared_ptr<IMakerDevice> maker = Maker();
    if (!maker)
        return 0;
    const int w = previewWidth_, h = previewHeight_;
    // The window is cut to the preview picture: at 640 x 480, the corners (-20, 10) and (700, 400)
    // become (0, 10) and (640, 400).
    return maker->SetMeteringWindow(std::max(0, left), std::max(0, top), std::min(right, w), std::min(bottom, h), w,
                                     h);
}

int CVideo::SetExposureLock(int lock)
{
    const std::shared_ptr<IMakerDevice> maker = Maker();
    // Two steps: a refused hold ends here with 0, and only an accepted one is confirmed. Success
    // needs both.
    if (!maker || !maker->HoldExposure(lock))
        return 0;
    return maker->ConfirmExposureHold(lock) ? 1 : 0;
}

int CVideo::Reserved()
{
    return 0;
}

int CVideo::QueryDeviceState()
{
    const std::shared_ptr<IMakerDevice> maker = Maker();
    return maker ? maker->QueryState() : 0;
}

std::vector<CameraControlInfo> CVideo::GetCameraControls()
{
    std::vector<CameraControlInfo> controls;
    if (!device_)
        return controls;
    // The controls the program uses: those the camera's model entry lets through.
    for (int id = VIDEO_PROP_BRIGHTNESS; id <= VIDEO_PROP_FOCUS; ++id) {
        ControlRange range;
        // A control that is blocked by the model entry or unknown to the camera is left out, so
        // the list can have gaps in its ids.
        if (!PropertyAllowed(id) || !device_->QueryControl(id, range))
            continue;
        CameraControlInfo info;
        info.propertyId = id;
        info.name = range.name;
        info.minimum = range.minimum;
        info.maximum = range.maximum;
        info.step = range.step;
        info.defaultValue = range.defaultValue;
        info.capsFlags = range.capsFlags;
        // The default stands in first; the result of GetControl is not checked, so a control that
        // cannot be read is still listed.
        info.value = range.defaultValue;
        device_->GetControl(id, info.value, info.flags);
        controls.push_back(std::move(info));
    }
    return controls;
}

std::vector<VideoFormatInfo> CVideo::GetVideoFormats()
{
    return device_ ? device_->EnumFormats() : std::vector<VideoFormatInfo>();
}

std::vector<CameraControl> CVideo::GetDeviceControls()
{
    // Unlike GetCameraControls, this list is not filtered by the model entry.
    return device_ ? device_->ListControls() : std::vector<CameraControl>();
}

int CVideo::SetDeviceControl(uint32_t controlId, int value)
{
    // Goes past the model entry as well, and the value is not written to the settings.
    return device_ ? device_->SetControlValue(controlId, value) : 0;
}

}  // namespace pell
