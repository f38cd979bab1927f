#pragma once
// Which V4L2 control stands for each camera property id of the engine, and which
// control switches its automatic mode.

#include <cstdint>

namespace pell {

enum class AutoKind {
    None,          // the property has no automatic mode
    Boolean,       // a 0/1 switch (white balance, focus)
    ExposureMenu,  // V4L2_CID_EXPOSURE_AUTO: manual is V4L2_EXPOSURE_MANUAL
};

struct V4l2ControlBinding {
    uint32_t valueControl = 0;
    uint32_t autoControl = 0;
    AutoKind autoKind = AutoKind::None;
};

// The binding of a property id; null for ids without a V4L2 counterpart (roll, out of range).
const V4l2ControlBinding* V4l2BindingForProperty(int propertyId);

}  // namespace pell
