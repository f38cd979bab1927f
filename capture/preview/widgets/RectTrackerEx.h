#pragma once
// The crop frame: a rectangle the operator draws, moves and resizes over the live
// picture to choose the part that is kept. Drawn by the overlay (CPopDlg): a grey
// veil outside the frame, the picture unveiled inside, a dotted outline and red
// handles. The rectangle rules are CCropFrameTracker's; on release a changed
// frame is stored in CropAreaRect and 40002 goes to the listeners.

#include "capture/app/Geometry.h"
#include "capture/app/EventListener.h"
#include "capture/preview/CropFrameTracker.h"
#include "capture/preview/widgets/IDrawObject.h"

namespace pell {

class CRectTrackerEx : public IDrawObject {
public:
    // Starts with the frame stored in `cropAreaRect` (the working setting).
    explicit CRectTrackerEx(IntRect& cropAreaRect);

    void Draw(QPainter& painter, int left, int top, int right, int bottom, int force) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void* Data() override { return &tracker_; }
    int OnSetCursor(int x, int y) override;
    // The overlay's client size: the frame stays inside it.
    void SetBounds(int left, int top, int right, int bottom) override;

    IntRect GetRect() const { return tracker_.Rect(); }
    // Takes the stored frame again (the setting changed elsewhere).
    void Reload() { tracker_.SetRect(stored_); }

    int AddListener(IEventListener* listener) { return listeners_.AddListener(listener); }
    int RemoveListener(IEventListener* listener) { return listeners_.RemoveListener(listener); }

private:
    IntRect& stored_;
    CCropFrameTracker tracker_;
    CEventSource listeners_;
};

}  // namespace pell
