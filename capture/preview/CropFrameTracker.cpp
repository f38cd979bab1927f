/*
 * Lets the pointer draw, move and resize a crop frame. MouseDown picks the mode from what was hit
 * and keeps the old frame in start_, MouseMove works out rect_ anew through Track, and MouseUp
 * takes the last step and puts the sides in order. During a drag rect_ may be inverted, with Left
 * beyond Right, so the handle and hit tests normalise it first.
 */
#include "capture/preview/CropFrameTracker.h"

#include <algorithm>
#include <cstdlib>

namespace pell {

IntRect NormalisedRect(const IntRect& r)
{
    return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
            std::max(r.Top, r.Bottom)};
}

// Shifts the rectangle without resizing it: in an area 100 wide, Left -10 and Right 30 become 0
// and 40. An empty rectangle or an area without a size leaves it unchanged.
IntRect PushedInside(const IntRect& in, int W, int H)
{
    IntRect r = in;
    if (r.Width() == 0 || r.Height() == 0 || W <= 0 || H <= 0)
        return r;
    const int w = r.Width(), h = r.Height();
    if (r.Left < 0)
        r.Left = 0, r.Right = w;
    if (r.Top < 0)
        r.Top = 0, r.Bottom = h;
    if (r.Right > W)
        r.Right = W, r.Left = W - w;
    if (r.Bottom > H)
        r.Bottom = H, r.Top = H - h;
    return r;
}

void CCropFrameTracker::SetClientSize(int width, int height)
{
    clientWidth_ = width;
    clientHeight_ = height;
}

// Bit n stands for the FrameHit of value n. A side gets its middle handle only when it is longer
// than five handle sizes, which keeps it clear of the corners: for a size of 8, 41 is enough and
// 40 is not.
unsigned CCropFrameTracker::HandleMask() const
{
    unsigned mask = 0x0F;  // the corners
    const IntRect r = NormalisedRect(rect_);
    if (r.Width() - HandleSize > 4 * HandleSize)
        mask |= (1u << int(FrameHit::Top)) | (1u << int(FrameHit::Bottom));
    if (r.Height() - HandleSize > 4 * HandleSize)
        mask |= (1u << int(FrameHit::Left)) | (1u << int(FrameHit::Right));
    return mask;
}

IntRect CCropFrameTracker::HandleRect(FrameHit handle) const
{
    const IntRect r = NormalisedRect(rect_);
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    int x = 0, y = 0;
    switch (handle) {
    case FrameHit::TopLeft: x = r.Left, y = r.Top; break;
    case FrameHit::TopRight: x = r.Right, y = r.Top; break;
    case FrameHit::BottomRight: x = r.Right, y = r.Bottom; break;
    case FrameHit::BottomLeft: x = r.Left, y = r.Bottom; break;
    case FrameHit::Top: x = cx, y = r.Top; break;
    case FrameHit::Right: x = r.Right, y = cy; break;
    case FrameHit::Bottom: x = cx, y = r.Bottom; break;
    case FrameHit::Left: x = r.Left, y = cy; break;
    default: return {};
    }
    const int half = HandleSize / 2;
    // Adding the full size to the near edge keeps odd sizes whole: a size of 7 around 100 spans 97
    // to 104.
    return {x - half, y - half, x - half + HandleSize, y - half + HandleSize};
}

FrameHit CCropFrameTracker::HitTest(int x, int y) const
{
    const unsigned mask = HandleMask();
    // Handles are tested before the inside because they overlap it, and the corners, in the lowest
    // bits, win over the side handles.
    for (int h = 0; h < 8; ++h) {
        if (!(mask & (1u << h)))
            continue;
        const IntRect hr = HandleRect(FrameHit(h));
        if (x >= hr.Left && x < hr.Right && y >= hr.Top && y < hr.Bottom)
            return FrameHit(h);
    }
    const IntRect r = NormalisedRect(rect_);
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
        return FrameHit::Inside;
    return FrameHit::None;
}

void CCropFrameTracker::MouseDown(int x, int y)
{
    // Saved before anything changes, so MouseUp can bring this frame back.
    start_ = rect_;
    anchorX_ = x;
    anchorY_ = y;
    handle_ = HitTest(x, y);
    switch (handle_) {
    case FrameHit::None:
        mode_ = Mode::RubberBand;
        rect_ = {x, y, x, y};
        break;
    case FrameHit::Inside:
        mode_ = Mode::Move;
        break;
    default:
        mode_ = Mode::Resize;
        // A handle names a side of the ordered frame, so rect_ and start_ must be in order before
        // Track moves that side.
        rect_ = NormalisedRect(rect_);
        start_ = rect_;
        break;
    }
}

void CCropFrameTracker::MouseMove(int x, int y)
{
    if (mode_ != Mode::None)
        Track(x, y);
}

void CCropFrameTracker::Track(int x, int y)
{
    // Sides that follow the pointer stay inside the client area; a moved frame is
    // pushed back inside whole.
    const int cx = clientWidth_ > 0 ? std::clamp(x, 0, clientWidth_) : x;
    const int cy = clientHeight_ > 0 ? std::clamp(y, 0, clientHeight_) : y;
    switch (mode_) {
    case Mode::RubberBand:
        rect_ = {anchorX_, anchorY_, cx, cy};  // inverted while dragging up or left
        break;
    case Mode::Move: {
        // Each move starts again from start_, so being pushed back at an edge does not add up:
        // with Left 10, a drag of -20 gives 0, and returning to the anchor gives 10 again.
        IntRect r = start_;
        const int dx = x - anchorX_, dy = y - anchorY_;
        r.Left += dx, r.Right += dx, r.Top += dy, r.Bottom += dy;
        rect_ = PushedInside(r, clientWidth_, clientHeight_);
        break;
    }
    case Mode::Resize: {
        IntRect r = start_;
        const FrameHit h = handle_;
        if (h == FrameHit::TopLeft || h == FrameHit::BottomLeft || h == FrameHit::Left)
            r.Left = cx;
        if (h == FrameHit::TopRight || h == FrameHit::BottomRight || h == FrameHit::Right)
            r.Right = cx;
        if (h == FrameHit::TopLeft || h == FrameHit::TopRight || h == FrameHit::Top)
            r.Top = cy;
        if (h == FrameHit::BottomLeft || h == FrameHit::BottomRight || h == FrameHit::Bottom)
            r.Bottom = cy;
        rect_ = r;
        break;
    }
    case Mode::None:
        break;
    }
}

void CCropFrameTracker::MouseUp(int x, int y)
{
    if (mode_ == Mode::None)
        return;
    // Must come before the mode is cleared, since Track does nothing in Mode::None.
    Track(x, y);
    mode_ = Mode::None;
    rect_ = NormalisedRect(rect_);
    // A frame too small in either direction is dropped for the earlier one, so a mere click
    // outside the frame does not lose it.
    if (rect_.Width() < MinimumSize || rect_.Height() < MinimumSize)
        rect_ = start_;
}

// Returns true only when stored has changed. It copies rect_ as it stands, which may be inverted
// during a drag.
bool CCropFrameTracker::Commit(IntRect& stored) const
{
    if (rect_ == stored)
        return false;
    stored = rect_;
    return true;
}

}  // namespace pell
