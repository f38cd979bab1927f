#pragma once
// Something drawn over the live picture (crop frame, skew frame), on the GUI
// thread, in the order the objects were added to the window that draws them.

class QPainter;
class QWidget;

namespace pell {

class IDrawObject {
public:
    virtual ~IDrawObject() = default;
    // Draws into the window whose client rectangle is given; `force` 1 = always.
    virtual void Draw(QPainter& painter, int left, int top, int right, int bottom, int force) = 0;
    // Pointer interaction, in client pixels, for objects that need it.
    virtual void OnMouseDown(int /*x*/, int /*y*/) {}
    virtual void OnMouseUp(int /*x*/, int /*y*/) {}
    virtual void OnMouseMove(int /*x*/, int /*y*/) {}
    // The implementation's data.
    virtual void* Data() { return nullptr; }
    // The cursor shape (Qt::CursorShape) the object wants at (x, y); -1 for none.
    virtual int OnSetCursor(int /*x*/, int /*y*/) { return -1; }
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
