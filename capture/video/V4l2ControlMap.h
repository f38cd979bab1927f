#pragma once
// Which V4L2 control stands for each camera property id of the engine, which
// control switches its automatic mode, and the engine's property calls carried out
// over a camera's V4L2-style controls (the V4L2 backend and the demo camera share
// them).

#include "capture/video/CaptureDevice.h"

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

// A camera's controls by their V4L2 ids.
class IControlAccess {
public:
    virtual ~IControlAccess() = default;
    // True when the control exists and is enabled; fills the range when asked.
    virtual bool DescribeControl(uint32_t id, ControlRange* range) = 0;
    virtual bool ReadControl(uint32_t id, int& value) = 0;
    virtual bool WriteControl(uint32_t id, int value) = 0;
    // True when the menu control offers the item.
    virtual bool HasMenuItem(uint32_t id, int index) = 0;
};

// ICaptureDevice::QueryControl, GetControl and SetControl over such controls.
int QueryPropertyControl(IControlAccess& controls, int propertyId, ControlRange& range);
int ReadPropertyControl(IControlAccess& controls, int propertyId, int& value, int& flags);
int WritePropertyControl(IControlAccess& controls, int propertyId, int value, int flags);

}  // namespace pell
