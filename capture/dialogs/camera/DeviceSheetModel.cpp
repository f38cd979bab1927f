/*
 * Maps a camera control to its editor, converts between control values and slider or menu
 * positions, and keeps the model that writes values to the camera. The conversions work on offsets
 * from the control's minimum, in long long because the distance across a full int range does not
 * fit an int. The model holds the list last read from the engine. Set and ResetAll write through
 * the engine and then replace that list, so a pointer from Find must not be used after them.
 */
#include "capture/dialogs/camera/DeviceSheetModel.h"

#include "capture/video/IVideo.h"

#include <algorithm>

namespace pell {

namespace {

// A step of zero or less counts as 1, because the step is a divisor in the functions below.
int StepOf(const CameraControl& c)
{
    return std::max(1, c.step);
}

// A slider has at most this many positions; wider ranges move in multiples of the
// control's step (the spin box still takes every value).
constexpr long long kMaxSliderSteps = 10000;

// A maximum below the minimum gives 0, which leaves the slider a single position.
long long Span(const CameraControl& c)
{
    return std::max(0LL, (long long)(c.maximum) - c.minimum);
}

// The multiple is rounded up so the slider stays within the limit. A range of 0 to 65535 with step
// 1 gives a stride of 7 and 9362 steps; the last position stands for 65534.
long long SliderStride(const CameraControl& c)
{
    const long long step = StepOf(c);
    const long long steps = Span(c) / step;
    return steps <= kMaxSliderSteps ? step : step * ((steps + kMaxSliderSteps - 1) / kMaxSliderSteps);
}

}  // namespace

ControlEditor EditorFor(const CameraControl& control)
{
    switch (control.type) {
    case CameraControlType::Boolean:
        return ControlEditor::CheckBox;
    case CameraControlType::Menu:
        return ControlEditor::ComboBox;
    case CameraControlType::Button:
        return ControlEditor::PushButton;
    case CameraControlType::Integer:
        break;
    }
    return ControlEditor::SliderAndSpinBox;
}

int SliderSteps(const CameraControl& control)
{
    return int(Span(control) / SliderStride(control));
}

int SliderPosition(const CameraControl& control, int value)
{
    const long long stride = SliderStride(control);
    // The upper bound is the last position's offset, not the maximum, so adding half a stride
    // cannot round past the end.
    const long long offset = std::clamp<long long>((long long)(value) - control.minimum, 0, SliderSteps(control) * stride);
    return int((offset + stride / 2) / stride);
}

int ValueAtSliderPosition(const CameraControl& control, int position)
{
    const long long p = std::clamp(position, 0, SliderSteps(control));
    return int(control.minimum + p * SliderStride(control));
}

// With range 0 to 10 and step 4, 5 becomes 4, 6 becomes 8 (halves go up), and 10 becomes 8, the
// last full step.
int SnapToStep(const CameraControl& control, int value)
{
    const long long step = StepOf(control);
    const long long offset = std::clamp<long long>((long long)(value) - control.minimum, 0, Span(control) / step * step);
    return int(control.minimum + (offset + step / 2) / step * step);
}

int MenuIndexOf(const CameraControl& control, int value)
{
    for (size_t i = 0; i < control.menu.size(); ++i)
        if (control.menu[i].value == value)
            return int(i);
    return -1;
}

int ValueAtMenuIndex(const CameraControl& control, int index)
{
    if (index < 0 || index >= int(control.menu.size()))
        return control.defaultValue;
    return control.menu[size_t(index)].value;
}

std::string DefaultValueText(const CameraControl& control)
{
    if (control.type == CameraControlType::Menu) {
        const int i = MenuIndexOf(control, control.defaultValue);
        if (i >= 0)
            return control.menu[size_t(i)].name;
    }
    if (control.type == CameraControlType::Button)
        return std::string();
    return std::to_string(control.defaultValue);
}

bool IsEditable(const CameraControl& control)
{
    return !control.readOnly;
}

CDeviceSheetModel::CDeviceSheetModel(IVideo& video) : video_(video)
{
    Reload();
}

void CDeviceSheetModel::Reload()
{
    controls_ = video_.GetDeviceControls();
}

const CameraControl* CDeviceSheetModel::Find(uint32_t id) const
{
    for (const CameraControl& c : controls_)
        if (c.id == id)
            return &c;
    return nullptr;
}

int CDeviceSheetModel::Set(uint32_t id, int value)
{
    const CameraControl* c = Find(id);
    if (!c || !IsEditable(*c))
        return 0;
    const int result = video_.SetDeviceControl(id, value);
    // Read back after a refusal too; this replaces the list that c points into.
    Reload();
    return result == 1 ? 1 : 0;
}

int CDeviceSheetModel::Reset(uint32_t id)
{
    const CameraControl* c = Find(id);
    if (!c || c->type == CameraControlType::Button)
        return 0;
    return Set(id, c->defaultValue);
}

int CDeviceSheetModel::ResetAll()
{
    std::vector<uint32_t> pending;
    for (const CameraControl& c : controls_)
        if (IsEditable(c) && c.type != CameraControlType::Button)
            pending.push_back(c.id);
    // A control refused in one round may be taken once the round has put an
    // automatic mode back; a round that makes no progress ends it.
    while (!pending.empty()) {
        std::vector<uint32_t> refused;
        for (uint32_t id : pending) {
            const CameraControl* c = Find(id);
            // Writes directly instead of through Set, so the list stays the same until the rounds
            // are over.
            if (!c || video_.SetDeviceControl(id, c->defaultValue) != 1)
                refused.push_back(id);
        }
        // Each further round has fewer controls pending, so the loop ends.
        if (refused.size() == pending.size())
            break;
        pending = std::move(refused);
    }
    Reload();
    return pending.empty() ? 1 : 0;
}

}  // namespace pell
