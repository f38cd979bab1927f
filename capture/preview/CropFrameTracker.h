#pragma once
// The crop frame's rectangle rules, without a window: hit test and handle mask,
// the rubber band for a new frame, moving and resizing, pushing the frame back
// into the client area, normalising, and the commit on release.
//
// Coordinates are the preview's client pixels; the rectangle is the one stored
// in the working setting CropAreaRect.

#include "capture/app/Geometry.h"

namespace pell {

// Sent by the crop frame to its listeners when the operator moved, resized or drew it.
inline constexpr int CROP_EVENT_CHANGED = 40002;

// What a point hits on the frame: the 8 handles in the platform's order, the
// inside (move), or nothing.
enum class FrameHit {
    None = -1,
    TopLeft = 0,
    TopRight,
    BottomRight,
    BottomLeft,
    Top,
    Right,
    Bottom,
    Left,
    Inside,
};

class CCropFrameTracker {
public:
    static constexpr int HandleSize = 7;
    // A frame smaller than this in either direction after a drag is refused and the
    // frame before the drag comes back (a click without a drag, for one).
    static constexpr int MinimumSize = 8;

    explicit CCropFrameTracker(const IntRect& rect = {}) : rect_(rect) {}

    void SetClientSize(int width, int height);
    const IntRect& Rect() const { return rect_; }
    void SetRect(const IntRect& rect) { rect_ = rect; }

    FrameHit HitTest(int x, int y) const;
    // Bits 1 << FrameHit for the handles shown: the corners always, the middles of
    // the sides only when the frame is large enough for them.
    unsigned HandleMask() const;
    // The square of a handle, in client pixels (right and bottom exclusive).
    IntRect HandleRect(FrameHit handle) const;

    // A press: inside the frame it starts a move, on a handle a resize, anywhere
    // else a new frame from the press point.
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    // The release ends the drag: the frame is normalised (and refused when too small).
    void MouseUp(int x, int y);
    bool Dragging() const { return mode_ != Mode::None; }

    // Stores the frame in `stored` when it differs; true then (the caller tells
    // the listeners).
    bool Commit(IntRect& stored) const;

private:
    enum class Mode { None, RubberBand, Move, Resize };
    void Track(int x, int y);

    IntRect rect_;
    int clientWidth_ = 0, clientHeight_ = 0;
    Mode mode_ = Mode::None;
    FrameHit handle_ = FrameHit::None;
    int anchorX_ = 0, anchorY_ = 0;
    IntRect start_;
};

// left ≤ right and top ≤ bottom.
IntRect NormalisedRect(const IntRect& r);
// A non-empty rectangle that leaves the W × H client area is pushed back inside,
// side by side in the order left, top, right, bottom; it keeps its width and height.
IntRect PushedInside(const IntRect& r, int clientWidth, int clientHeight);

}  // namespace pell
