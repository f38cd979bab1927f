#pragma once
// One control of the open camera as the camera itself describes it (a V4L2
// control, or one of the demo camera's): what the device property sheet lists and
// sets. Ids are the camera's own control ids (V4L2_CID_*), not the engine's
// property ids.

#include <cstdint>
#include <string>
#include <vector>

namespace pell {

enum class CameraControlType {
    Integer,  // a value from minimum to maximum in steps
    Boolean,  // 0 or 1
    Menu,     // one of the menu items
    Button,   // an action; setting it performs the action, it has no value
};

struct CameraMenuItem {
    int value = 0;     // what selects the item
    std::string name;  // the camera's name for it
    bool operator==(const CameraMenuItem&) const = default;
};

struct CameraControl {
    uint32_t id = 0;
    std::string name;
    CameraControlType type = CameraControlType::Integer;
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    int defaultValue = 0;
    int value = 0;
    std::vector<CameraMenuItem> menu;  // Menu only, in value order
    bool readOnly = false;             // shown, cannot be set
    bool inactive = false;             // has no effect now (e.g. the exposure time while exposure is automatic)
};

}  // namespace pell
