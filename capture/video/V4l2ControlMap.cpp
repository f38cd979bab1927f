/*
 * Translates the engine's property calls into V4L2 control calls through one table. Each call
 * looks up the binding, then works on the value control and, where there is one, on the control
 * that switches its automatic mode. The camera is reached only through IControlAccess, and a
 * property without a binding makes the calls return 0.
 */
#include "capture/video/V4l2ControlMap.h"

#include "capture/video/IVideo.h"

#include <linux/videodev2.h>

namespace pell {

const V4l2ControlBinding* V4l2BindingForProperty(int propertyId)
{
    // Indexed directly by property id, so the order must follow the ids and the focus entry must
    // stay last; the row for roll has to remain as a placeholder.
    static const V4l2ControlBinding kBindings[] = {
        {V4L2_CID_BRIGHTNESS, 0, AutoKind::None},
        {V4L2_CID_CONTRAST, 0, AutoKind::None},
        {V4L2_CID_HUE, 0, AutoKind::None},
        {V4L2_CID_SATURATION, 0, AutoKind::None},
        {V4L2_CID_SHARPNESS, 0, AutoKind::None},
        {V4L2_CID_GAMMA, 0, AutoKind::None},
        {V4L2_CID_COLORFX, 0, AutoKind::None},
        {V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_AUTO_WHITE_BALANCE, AutoKind::Boolean},
        {V4L2_CID_BACKLIGHT_COMPENSATION, 0, AutoKind::None},
        {V4L2_CID_GAIN, 0, AutoKind::None},
        {V4L2_CID_PAN_ABSOLUTE, 0, AutoKind::None},
        {V4L2_CID_TILT_ABSOLUTE, 0, AutoKind::None},
        {0, 0, AutoKind::None},  // roll: no V4L2 control
        {V4L2_CID_ZOOM_ABSOLUTE, 0, AutoKind::None},
        {V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE_AUTO, AutoKind::ExposureMenu},
        {V4L2_CID_IRIS_ABSOLUTE, 0, AutoKind::None},
        {V4L2_CID_FOCUS_ABSOLUTE, V4L2_CID_FOCUS_AUTO, AutoKind::Boolean},
    };
    // The range tests come first, so the table is never read outside its bounds.
    if (propertyId < 0 || propertyId > VIDEO_PROP_FOCUS || kBindings[propertyId].valueControl == 0)
        return nullptr;
    return &kBindings[propertyId];
}

namespace {

// The automatic exposure mode the camera offers: UVC cameras mostly have aperture
// priority only, others full automatic.
int AutoExposureMode(IControlAccess& controls, uint32_t exposureMenu)
{
    for (int mode : {int(V4L2_EXPOSURE_APERTURE_PRIORITY), int(V4L2_EXPOSURE_AUTO), int(V4L2_EXPOSURE_SHUTTER_PRIORITY)})
        if (controls.HasMenuItem(exposureMenu, mode))
            return mode;
    // Not 0, because V4L2_EXPOSURE_AUTO is itself 0 and a valid mode.
    return -1;
}

bool HasAutoMode(IControlAccess& controls, const V4l2ControlBinding& binding)
{
    // The null range asks only whether the switch exists and is enabled; many cameras lack it.
    return binding.autoKind != AutoKind::None && controls.DescribeControl(binding.autoControl, nullptr);
}

}  // namespace

int QueryPropertyControl(IControlAccess& controls, int propertyId, ControlRange& range)
{
    const V4l2ControlBinding* binding = V4l2BindingForProperty(propertyId);
    if (!binding || !controls.DescribeControl(binding->valueControl, &range))
        return 0;
    // Set after DescribeControl, which fills in the other fields of the range.
    range.capsFlags = VIDEO_FLAG_MANUAL;
    if (HasAutoMode(controls, *binding))
        range.capsFlags |= VIDEO_FLAG_AUTO;
    return 1;
}

int ReadPropertyControl(IControlAccess& controls, int propertyId, int& value, int& flags)
{
    const V4l2ControlBinding* binding = V4l2BindingForProperty(propertyId);
    if (!binding || !controls.ReadControl(binding->valueControl, value))
        return 0;
    flags = VIDEO_FLAG_MANUAL;
    int mode = 0;
    if (binding->autoKind != AutoKind::None && controls.ReadControl(binding->autoControl, mode)) {
        // In the exposure menu 1 is manual, so 0, 2 and 3 all count as automatic; for a plain
        // switch 0 is manual. If the switch cannot be read, the property is reported as manual.
        const bool automatic = binding->autoKind == AutoKind::Boolean ? mode != 0 : mode != V4L2_EXPOSURE_MANUAL;
        flags = automatic ? VIDEO_FLAG_AUTO : VIDEO_FLAG_MANUAL;
    }
    return 1;
}

int WritePropertyControl(IControlAccess& controls, int propertyId, int value, int flags)
{
    const V4l2ControlBinding* binding = V4l2BindingForProperty(propertyId);
    if (!binding)
        return 0;
    const bool hasAuto = HasAutoMode(controls, *binding);
    // Switching to automatic ignores the value. If the property has no automatic mode, the flag is
    // ignored instead and the value is written below.
    if (hasAuto && (flags & VIDEO_FLAG_AUTO)) {
        const int on = binding->autoKind == AutoKind::Boolean ? 1 : AutoExposureMode(controls, binding->autoControl);
        return on >= 0 && controls.WriteControl(binding->autoControl, on) ? 1 : 0;
    }
    // Automatic mode goes off first, because a camera may refuse or override a manual value while
    // it is on. If that fails, the value is not written.
    if (hasAuto) {
        const int off = binding->autoKind == AutoKind::Boolean ? 0 : int(V4L2_EXPOSURE_MANUAL);
        if (!controls.WriteControl(binding->autoControl, off))
            return 0;
    }
    return controls.WriteControl(binding->valueControl, value) ? 1 : 0;
}

}  // namespace pell
