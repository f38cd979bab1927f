#pragma once
// What the second-camera page asks of the main window.

namespace pell {

class ICameraTwoState {
public:
    virtual ~ICameraTwoState() = default;
    // 1: the main zoom stays at its minimum and its controls are disabled while the
    // second picture is being placed; 0: released.
    virtual void LockZoom(int flag) = 0;
};

}  // namespace pell
