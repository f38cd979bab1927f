/*
 * Keeps the floating window and its CFloatPlacement in step: before a place, resize or drag, the
 * window's real geometry is handed to placement_, and the rectangle that comes back is applied to
 * the window. A left-button drag runs as press, moves, release, with dragging_ and last_ as its
 * state. The video box fills the whole client area and lets the mouse through to the window.
 */
#include "capture/dialogs/cameratwo/widgets/Dialog_ShowPreview.h"

#include "capture/dialogs/cameratwo/widgets/VideoBox.h"

#include <QMouseEvent>

namespace pell {

namespace {

// Right and bottom are exclusive here: a QRect at left 10 with width 160 gives Right 170, whereas
// QRect::right() would give 169 and lose a pixel at each conversion.
IntRect ToIntRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

CDialog_ShowPreview::CDialog_ShowPreview(CAppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      placement_(context),
      box_(new CVideoBox(this))
{
    setObjectName(QStringLiteral("171"));
    setAccessibleName(QStringLiteral("副摄像头预览"));
    setCursor(Qt::SizeAllCursor);
    // Without this the box, which covers the whole window, would be the target of the presses that
    // start a drag.
    box_->setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(160, 120);
    placement_.SetWindow(ToIntRect(geometry()));
}

void CDialog_ShowPreview::Apply(const IntRect& r)
{
    setGeometry(r.Left, r.Top, r.Width(), r.Height());
}

void CDialog_ShowPreview::PlaceOn(const QRect& picture)
{
    placement_.SetWindow(ToIntRect(geometry()));
    Apply(placement_.PlaceOn(ToIntRect(picture)));
}

void CDialog_ShowPreview::ResizeTo(int width, int height, double scale)
{
    // An empty size leaves both the window and the stored placement as they were.
    if (width <= 0 || height <= 0)
        return;
    placement_.SetWindow(ToIntRect(geometry()));
    Apply(placement_.Resize(width, height, scale));
}

void CDialog_ShowPreview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Until releaseMouse() the moves come here even when the pointer outruns the small window.
    grabMouse();
    dragging_ = true;
}

void CDialog_ShowPreview::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    // Screen coordinates are needed because the window itself moves under the pointer. From (500,
    // 300) to (510, 295) the window is dragged by (10, -5).
    const QPoint now = event->globalPosition().toPoint();
    // The first move after the press only records where the pointer is.
    if (last_ != QPoint(-1, -1)) {
        placement_.SetWindow(ToIntRect(geometry()));
        Apply(placement_.DragBy(now.x() - last_.x(), now.y() - last_.y()));
    }
    last_ = now;
}

void CDialog_ShowPreview::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Back to the "no position yet" mark, or the next drag would start with a jump from this
    // drag's end point.
    last_ = QPoint(-1, -1);
    releaseMouse();
    dragging_ = false;
}

void CDialog_ShowPreview::resizeEvent(QResizeEvent* event)
{
    box_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

}  // namespace pell
