#include "capture/video/V4l2ControlMap.h"

#include "capture/video/IVideo.h"

#include <linux/videodev2.h>

namespace pell {

const V4l2ControlBinding* V4l2BindingForProperty(int propertyId)
{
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
    if (propertyId < 0 || propertyId > VIDEO_PROP_FOCUS || kBindings[propertyId].valueControl == 0)
        return nullptr;
    return &kBindings[propertyId];
}

}  // namespace pell
