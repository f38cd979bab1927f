/*
 * Turns a change of picture, size or position into a clamped window rectangle and two sets of
 * offsets. PlaceOn(), Resize() and DragBy() each form a candidate rectangle and pass it through
 * Constrain(), which stores the place relative to the picture's edges, and then MoveTo(), which
 * stores the merge offsets and the window.
 */
#include "capture/dialogs/cameratwo/FloatPlacement.h"

namespace pell {

namespace {

bool IsEmpty(const IntRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

IntRect Shifted(const IntRect& r, int dx, int dy) { return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }

}  // namespace

IntRect ConstrainToPicture(IntRect r, const IntRect& p)
{
    if (IsEmpty(r) || IsEmpty(p))
        return r;
    const int half = p.Width() >> 1;
    if (r.Width() > half) {
        // A window of 800 × 600 over a picture 1000 wide becomes 500 × 375.
        const int h = static_cast<int>(static_cast<double>(half) / r.Width() * r.Height());
        r.Left = r.Right - half;
        r.Top = r.Bottom - h;
    }
    // Later pushes win: a window 700 high over a picture 600 high ends flush with the bottom and
    // sticks out by 100 at the top.
    if (r.Left < p.Left)
        r = Shifted(r, p.Left - r.Left, 0);
    if (r.Top < p.Top)
        r = Shifted(r, 0, p.Top - r.Top);
    if (r.Right > p.Right)
        r = Shifted(r, p.Right - r.Right, 0);
    if (r.Bottom > p.Bottom)
        r = Shifted(r, 0, p.Bottom - r.Bottom);
    return r;
}

FloatOffsets StoredPlace(const IntRect& r, const IntRect& p) { return {r.Right - p.Right, r.Bottom - p.Bottom}; }

FloatOffsets MergeOffsets(const IntRect& r, const IntRect& p, double s)
{
    if (s <= 0)
        s = 1.0;
    // At s = 0.5, a window whose left edge is 200 to the right of the picture's and whose bottom
    // edge is 50 above the picture's gives (-400, -100).
    return {static_cast<int>((p.Left - r.Left) / s), static_cast<int>((r.Bottom - p.Bottom) / s)};
}

IntRect PlacedOnPicture(const IntRect& window, const IntRect& p, FloatOffsets place)
{
    return Shifted(window, p.Right + place.x - window.Right, p.Bottom + place.y - window.Bottom);
}

IntRect ResizedKeepingCorner(const IntRect& window, int w, int h)
{
    return {window.Right - w, window.Bottom - h, window.Right, window.Bottom};
}

double PictureDisplayScale(int pictureWidth, int pictureHeight, int rotateMode, int captureWidth)
{
    // After a quarter turn the capture width runs along the displayed height: 600 shown for 2400
    // captured gives 0.25.
    const int shown = (rotateMode == 1 || rotateMode == 3) ? pictureHeight : pictureWidth;
    if (captureWidth <= 0 || shown <= 0)
        return 1.0;
    return static_cast<double>(shown) / captureWidth;
}

IntRect CFloatPlacement::Constrain(IntRect r)
{
    r = ConstrainToPicture(r, picture_);
    // An empty rectangle leaves the stored place alone, so it is still there when a real picture
    // arrives.
    if (!IsEmpty(r) && !IsEmpty(picture_)) {
        const FloatOffsets place = StoredPlace(r, picture_);
        context_.cameraTwoPosX = place.x;
        context_.cameraTwoPosY = place.y;
    }
    return r;
}

IntRect CFloatPlacement::MoveTo(const IntRect& r)
{
    if (!IsEmpty(picture_)) {
        const FloatOffsets offsets = MergeOffsets(r, picture_, scale_);
        context_.CombineOffsetX = offsets.x;
        context_.CombineOffsetY = offsets.y;
    }
    window_ = r;
    return window_;
}

IntRect CFloatPlacement::PlaceOn(const IntRect& picture)
{
    picture_ = picture;
    return MoveTo(Constrain(PlacedOnPicture(window_, picture_, {context_.cameraTwoPosX, context_.cameraTwoPosY})));
}

IntRect CFloatPlacement::Resize(int w, int h, double s)
{
    // Must be set before MoveTo() runs, which divides by it.
    scale_ = s > 0 ? s : 1.0;
    return MoveTo(Constrain(ResizedKeepingCorner(window_, w, h)));
}

IntRect CFloatPlacement::DragBy(int dx, int dy) { return MoveTo(Constrain(Shifted(window_, dx, dy))); }

}  // namespace pell
