#pragma once
// Something drawn over the live picture (crop frame, skew frame). Drawn on the GUI
// thread after every frame, in the order the overlays were added.

class QPainter;
class QWidget;

namespace pell {

class IDrawObject {
public:
    virtual ~IDrawObject() = default;
    // Draws into the preview whose client rectangle is given; `force` 1 = always.
    virtual void Draw(QPainter& painter, int left, int top, int right, int bottom, int force) = 0;
    // Pointer interaction for overlays that need it.
    virtual void OnPointerDown(int /*x*/, int /*y*/) {}
    virtual void OnPointerMove(int /*x*/, int /*y*/) {}
    // The implementation's data.
    virtual void* Data() { return nullptr; }
    virtual int IsDrawObject() { return 1; }
    virtual void SetWindow(QWidget* window) { window_ = window; }
    virtual void SetBounds(int left, int top, int right, int bottom)
    {
        boundsLeft_ = left, boundsTop_ = top, boundsRight_ = right, boundsBottom_ = bottom;
    }

protected:
    QWidget* window_ = nullptr;
    int boundsLeft_ = 0, boundsTop_ = 0, boundsRight_ = 0, boundsBottom_ = 0;
};

}  // namespace pell
