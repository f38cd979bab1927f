#pragma once
// What the device property sheet ("Image settings") shows for the open camera's
// controls and how its editors map to control values, independent of widgets:
// integers get a slider (in steps of the control) beside a spin box, switches a
// check box, menus a combo box with the camera's items, buttons a push button.
// Every change goes straight to the camera through the engine the sheet was made
// for, and the list is read back so values the camera adjusted and controls that
// became (in)active show at once.

#include "capture/video/CameraControl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pell {

class IVideo;

enum class ControlEditor {
    SliderAndSpinBox,
    CheckBox,
    ComboBox,
    PushButton,
};

ControlEditor EditorFor(const CameraControl& control);

// Slider positions run from 0 to SliderSteps; position p stands for minimum + p × step
// (ranges of more than 10000 steps move in multiples of the step).
int SliderSteps(const CameraControl& control);
// The position of a value: clamped to the range, to the nearest step.
int SliderPosition(const CameraControl& control, int value);
int ValueAtSliderPosition(const CameraControl& control, int position);
// A typed value moved into the range and onto the nearest step.
int SnapToStep(const CameraControl& control, int value);

// Combo index of a menu value; -1 when the value is none of the items.
int MenuIndexOf(const CameraControl& control, int value);
// The value of a combo index; the default for an index outside the menu.
int ValueAtMenuIndex(const CameraControl& control, int index);

// The camera's default as the sheet shows it: the number, or the menu item's name.
std::string DefaultValueText(const CameraControl& control);

// True when the operator can change the control (not read-only). Inactive controls
// stay editable: UVC cameras take their value and use it once the automatic mode
// is off.
bool IsEditable(const CameraControl& control);

class CDeviceSheetModel {
public:
    // The engine is borrowed for the sheet's life; the list is read at once.
    explicit CDeviceSheetModel(IVideo& video);

    void Reload();
    const std::vector<CameraControl>& Controls() const { return controls_; }
    // Null for an id the camera does not list.
    const CameraControl* Find(uint32_t id) const;

    // Sets one control and reads the list back; 1 when the camera took the value.
    int Set(uint32_t id, int value);
    // One control back to the camera's default.
    int Reset(uint32_t id);
    // Every editable control back to its default; 1 when all took it. Controls
    // that an automatic mode locks take their value once that mode is back at its
    // own default.
    int ResetAll();

private:
    IVideo& video_;
    std::vector<CameraControl> controls_;
};

}  // namespace pell
