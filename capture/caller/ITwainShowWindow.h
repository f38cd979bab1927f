#pragma once
// What the external-caller link may do with the main window. Implementations
// may be called from any thread and do their window work on the GUI thread.

namespace pell {

class ITwainShowWindow {
public:
    virtual ~ITwainShowWindow() = default;
    virtual void HideWnd() = 0;
    // Shows the window topmost and centred; `flag` has no effect.
    virtual void ShowWnd(int flag) = 0;
    // Starts one capture as soon as the engine holds a preview frame. 1 when a
    // capture will follow, 0 without an engine or while the window is disabled.
    virtual int SnapImage() = 0;
    // Enables (1) or disables (0) the capture and burst buttons.
    virtual void EnableSnap(int flag) = 0;
    // Ends the program through the window's exit command.
    virtual void CloseWnd() = 0;
};

}  // namespace pell
