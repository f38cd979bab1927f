/*
 * Works out where the live picture lies in the client area from the client size, the frame size,
 * the zoom step, the pan and the rotation mode. The setters store these inputs, and the rectangle
 * is computed afresh on each request, so no cached copy can go stale. Public methods take the
 * mutex and then call the Locked helpers, which expect it to be held already.
 */
#include "capture/preview/PreviewView.h"

#include <algorithm>

namespace pell {

IntRect ComputePictureRect(int W, int H, int w, int h, float zoom, int panX, int panY)
{
    if (W <= 0 || H <= 0 || w <= 0 || h <= 0)
        return {};
    const float r = float(w) / float(h);
    int baseWidth, baseHeight, baseLeft, baseTop;
    // A client area narrower in proportion than the picture fixes the width, otherwise the height.
    // A 1600 × 800 picture in 800 × 600 gives r = 2, a base of 800 × 400 and a top of 100.
    if (float(W) / float(H) < r) {
        baseWidth = W;
        baseHeight = int(float(W) / r);
        baseLeft = 0;
        baseTop = (H - baseHeight) / 2;
    } else {
        baseHeight = H;
        baseWidth = int(r * float(H));
        baseTop = 0;
        baseLeft = (W - baseWidth) / 2;
    }
    IntRect rect;
    // Half of the growth goes to each side, which keeps the centre in place. At zoom 2 without
    // pan, that base becomes left -400, top -100, right 1200, bottom 700.
    rect.Left = baseLeft + panX - int((zoom - 1.0f) * float(baseWidth) * 0.5f);
    rect.Top = baseTop + panY - int((zoom - 1.0f) * float(baseHeight) * 0.5f);
    rect.Right = rect.Left + int(float(baseWidth) * zoom);
    rect.Bottom = rect.Top + int(float(baseHeight) * zoom);
    return rect;
}

namespace {
// Zoom is kept as a whole step and converted here, so repeated zooming adds up no rounding error
// and the limits compare exactly.
float ZoomOfStep(int step)
{
    return 1.0f + 0.2f * float(step);
}
}  // namespace

CPreviewView::CPreviewView(int& rotateMode) : rotateMode_(rotateMode) {}

void CPreviewView::SetClientSize(int width, int height)
{
    std::lock_guard lock(mutex_);
    clientWidth_ = width;
    clientHeight_ = height;
}

void CPreviewView::SetFrameSize(int width, int height)
{
    std::lock_guard lock(mutex_);
    frameWidth_ = width;
    frameHeight_ = height;
}

void CPreviewView::DisplaySizeLocked(int& width, int& height) const
{
    // Derived from the frame and the mode each time, so a mode changed elsewhere
    // (the settings) can never leave the display size turned the wrong way.
    const bool quarter = rotateMode_ % 2 != 0;
    width = quarter ? frameHeight_ : frameWidth_;
    height = quarter ? frameWidth_ : frameHeight_;
}

IntRect CPreviewView::PictureRectLocked() const
{
    int w = 0, h = 0;
    DisplaySizeLocked(w, h);
    return ComputePictureRect(clientWidth_, clientHeight_, w, h, ZoomOfStep(zoomStep_), panX_, panY_);
}

IntRect CPreviewView::GetPictureRect() const
{
    std::lock_guard lock(mutex_);
    return PictureRectLocked();
}

PreviewViewState CPreviewView::Snapshot() const
{
    std::lock_guard lock(mutex_);
    // Calling GetPictureRect here would lock the non-recursive mutex twice. One lock across both
    // helpers makes the rectangle and display size match.
    PreviewViewState s{clientWidth_, clientHeight_, 0, 0, rotateMode_, PictureRectLocked()};
    DisplaySizeLocked(s.DisplayWidth, s.DisplayHeight);
    return s;
}

float CPreviewView::Zoom() const
{
    std::lock_guard lock(mutex_);
    return ZoomOfStep(zoomStep_);
}

int CPreviewView::ZoomIn()
{
    std::lock_guard lock(mutex_);
    if (zoomStep_ >= MaxZoomStep)
        return 0;
    ++zoomStep_;
    return 1;
}

int CPreviewView::ZoomOut()
{
    std::lock_guard lock(mutex_);
    if (zoomStep_ <= 0)
        return 0;
    --zoomStep_;
    return 1;
}

void CPreviewView::GetZoomRange(int& maximum, int& minimum, int& position) const
{
    std::lock_guard lock(mutex_);
    maximum = MaxZoomStep;
    minimum = 0;
    position = zoomStep_;
}

void CPreviewView::SetZoomPos(int n)
{
    std::lock_guard lock(mutex_);
    zoomStep_ = std::clamp(n, 0, MaxZoomStep);
}

void CPreviewView::ResetView()
{
    std::lock_guard lock(mutex_);
    zoomStep_ = 0;
    panX_ = panY_ = 0;
}

int CPreviewView::BeginPan(int x, int y)
{
    std::lock_guard lock(mutex_);
    anchorX_ = x;
    anchorY_ = y;
    panStartX_ = panX_;
    panStartY_ = panY_;
    panning_ = true;
    return x;
}

void CPreviewView::MovePan(int x, int y)
{
    std::lock_guard lock(mutex_);
    if (!panning_)
        return;
    // Measured from the press, not the previous move: pan 10, press at 100, pointer at 130 gives
    // 40.
    panX_ = panStartX_ + x - anchorX_;
    panY_ = panStartY_ + y - anchorY_;
}

void CPreviewView::EndPan()
{
    std::lock_guard lock(mutex_);
    panning_ = false;
}

void CPreviewView::RotateCounterClockwise()
{
    std::lock_guard lock(mutex_);
    rotateMode_ = (rotateMode_ + 1) % 4;
}

void CPreviewView::RotateClockwise()
{
    std::lock_guard lock(mutex_);
    // Adding 3 steps back by one without a negative remainder: 0 becomes 3.
    rotateMode_ = (rotateMode_ + 3) % 4;
}

int CPreviewView::RotateMode() const
{
    std::lock_guard lock(mutex_);
    return rotateMode_;
}

}  // namespace pell
