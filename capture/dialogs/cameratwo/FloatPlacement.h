#pragma once
// Where the second camera's floating preview sits over the main picture, and what
// that place means for the merge. All rectangles are in screen pixels; P is the
// main picture's rectangle, s the display scale (screen pixels per capture pixel).
//
// The stored place (`cameraTwoPos`) is the preview's right and bottom edges
// relative to P's (0 or negative), so it survives window moves and resizes. The
// merge offsets (`CombineOffsetX/Y`) are in capture pixels and follow the image
// control's bottom-up convention: X = (P.left − R.left) / s, Y = (R.bottom −
// P.bottom) / s, both truncated, 0 or negative.

#include "capture/app/AppContext.h"

namespace pell {

struct FloatOffsets {
    int x = 0;
    int y = 0;
    bool operator==(const FloatOffsets&) const = default;
};

// R kept inside P: wider than half of P → shrunk to half P's width with its aspect
// kept (right and bottom edges stay); then pushed in from the left, top, right and
// bottom, in that order. R unchanged when either rectangle is empty.
IntRect ConstrainToPicture(IntRect r, const IntRect& p);
// The stored place of R over P.
FloatOffsets StoredPlace(const IntRect& r, const IntRect& p);
// The merge offsets of R over P at scale s (s ≤ 0 counts as 1).
FloatOffsets MergeOffsets(const IntRect& r, const IntRect& p, double s);
// `window` moved so that its right and bottom edges sit at the stored place over P.
IntRect PlacedOnPicture(const IntRect& window, const IntRect& p, FloatOffsets place);
// `window` resized to w × h keeping its right and bottom edges.
IntRect ResizedKeepingCorner(const IntRect& window, int w, int h);

// Screen pixels per capture pixel of the main picture shown in a rectangle of
// pictureWidth × pictureHeight: a picture turned a quarter (rotate mode 1 or 3)
// shows its capture width upright. 1 when unknown.
double PictureDisplayScale(int pictureWidth, int pictureHeight, int rotateMode, int captureWidth);

// The floating preview's geometry: keeps P, s and the window's rectangle, and writes
// `cameraTwoPos` and `CombineOffsetX/Y` into the working settings on every move.
class CFloatPlacement {
public:
    explicit CFloatPlacement(CAppContext& context) : context_(context) {}

    // The window's current rectangle (a starting size before the first placement).
    void SetWindow(const IntRect& window) { window_ = window; }
    const IntRect& Window() const { return window_; }
    const IntRect& Picture() const { return picture_; }
    double Scale() const { return scale_; }

    // P changed: the window follows the stored place. Returns the new rectangle.
    IntRect PlaceOn(const IntRect& picture);
    // A new size w × h at scale s, same right and bottom edges.
    IntRect Resize(int w, int h, double s);
    // Dragged by (dx, dy) screen pixels.
    IntRect DragBy(int dx, int dy);

private:
    IntRect Constrain(IntRect r);
    IntRect MoveTo(const IntRect& r);

    CAppContext& context_;
    IntRect picture_;
    IntRect window_;
    double scale_ = 1.0;
};

}  // namespace pell
