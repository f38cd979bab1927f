/*
 * Paints the tracker's frame and passes the overlay's mouse events on to it. A drag stays inside
 * the tracker until the button is released; then it is committed to the caller's rectangle and, if
 * that changed, the listeners are told. Drawing and the cursor choice ask the tracker, so they
 * follow a drag that is not yet stored.
 */
#include "capture/preview/widgets/RectTrackerEx.h"

#include <QPainter>
#include <QRegion>

namespace pell {

namespace {
// The overlay shows everything it draws at 150 of 255 over the picture.
constexpr int kOverlayAlpha = 150;
}  // namespace

CRectTrackerEx::CRectTrackerEx(IntRect& cropAreaRect) : stored_(cropAreaRect), tracker_(cropAreaRect) {}

void CRectTrackerEx::SetBounds(int left, int top, int right, int bottom)
{
    IDrawObject::SetBounds(left, top, right, bottom);
    tracker_.SetClientSize(right - left, bottom - top);
}

void CRectTrackerEx::Draw(QPainter& p, int left, int top, int right, int bottom, int)
{
    const IntRect r = NormalisedRect(tracker_.Rect());
    // The frame enlarged by a pixel on every side stays clear of the veil.
    const QRect inside(r.Left - 1, r.Top - 1, r.Width() + 2, r.Height() + 2);
    p.save();
    // With the frame cut out of the clip region, one fill paints the veil as a ring and leaves the
    // picture inside untouched.
    p.setClipRegion(QRegion(left, top, right - left, bottom - top).subtracted(QRegion(inside)));
    p.fillRect(QRect(left, top, right - left, bottom - top), QColor(230, 230, 230, kOverlayAlpha));
    p.setClipping(false);
    QPen outline(QColor(255, 0, 255, kOverlayAlpha), 1, Qt::DotLine);
    p.setPen(outline);
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen covers a pixel more than the rectangle's size: a frame 100 wide makes
    // `inside` 102, drawn as 101, which covers 102 pixels.
    p.drawRect(inside.adjusted(0, 0, -1, -1));
    const unsigned mask = tracker_.HandleMask();
    for (int h = 0; h < 8; ++h) {
        // Bit h stands for handle FrameHit(h), so the eight handles must keep the enumerator
        // values 0 to 7.
        if (!(mask & (1u << h)))
            continue;
        const IntRect hr = tracker_.HandleRect(FrameHit(h));
        p.fillRect(QRect(hr.Left, hr.Top, hr.Width(), hr.Height()), QColor(255, 0, 0, kOverlayAlpha));
    }
    p.restore();
}

void CRectTrackerEx::OnMouseDown(int x, int y)
{
    tracker_.MouseDown(x, y);
}

void CRectTrackerEx::OnMouseMove(int x, int y)
{
    tracker_.MouseMove(x, y);
}

void CRectTrackerEx::OnMouseUp(int x, int y)
{
    // A release that ends no drag must not reach Commit or the listeners.
    if (!tracker_.Dragging())
        return;
    tracker_.MouseUp(x, y);
    if (tracker_.Commit(stored_))
        listeners_.Fire(CROP_EVENT_CHANGED);
}

int CRectTrackerEx::OnSetCursor(int x, int y)
{
    switch (tracker_.HitTest(x, y)) {
    case FrameHit::TopLeft:
    case FrameHit::BottomRight:
        return Qt::SizeFDiagCursor;
    case FrameHit::TopRight:
    case FrameHit::BottomLeft:
        return Qt::SizeBDiagCursor;
    case FrameHit::Top:
    case FrameHit::Bottom:
        return Qt::SizeVerCursor;
    case FrameHit::Left:
    case FrameHit::Right:
        return Qt::SizeHorCursor;
    case FrameHit::Inside:
        return Qt::SizeAllCursor;
    case FrameHit::None:
        break;
    }
    return Qt::CrossCursor;
}

}  // namespace pell
