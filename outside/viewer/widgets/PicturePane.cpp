/*
 * Draws one picture, or an error text in its place, under a caption strip and turns mouse input
 * into signals. Scale, place and turn are read from the shared view state at each paint, so
 * whoever changes that state must also ask for a repaint.
 */
#include "outside/viewer/widgets/PicturePane.h"

#include "outside/viewer/ViewState.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace pell::viewer {

// The state is kept by reference and must outlive the pane's use of it.
CPicturePane::CPicturePane(const CViewState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setMinimumSize(160, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::OpenHandCursor);
}

void CPicturePane::SetPicture(const QImage& picture, const QString& caption)
{
    picture_ = picture;
    caption_ = caption;
    error_.clear();
    setAccessibleName(caption);
    setToolTip(caption);
    update();
}

void CPicturePane::SetError(const QString& caption, const QString& error)
{
    // The null picture is what makes paintEvent draw the error text.
    picture_ = QImage();
    caption_ = caption;
    error_ = error;
    setAccessibleName(caption + QStringLiteral(": ") + error);
    setToolTip(caption);
    update();
}

int CPicturePane::CaptionHeight() const
{
    return fontMetrics().height() + 6;
}

QRect CPicturePane::PictureArea() const
{
    // Keeps the height at 0 when the pane is shorter than its caption.
    return QRect(0, CaptionHeight(), width(), std::max(0, height() - CaptionHeight()));
}

void CPicturePane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(64, 64, 64));
    const QRect captionRect(4, 0, width() - 8, CaptionHeight());
    painter.setPen(Qt::white);
    painter.drawText(captionRect, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(caption_, Qt::ElideMiddle, captionRect.width()));
    const QRect area = PictureArea();
    if (picture_.isNull()) {
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, error_);
        return;
    }
    painter.setClipRect(area);
    const PlacedPicture p = state_.Place(picture_.width(), picture_.height(), area.width(), area.height());
    // Pixels stay sharp from 1:1 on, so that they can be compared.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, p.Scale < 1);
    // Moves the origin to the middle of the placed picture, so that the rotation turns it about
    // its own centre.
    painter.translate(area.x() + p.X + p.Width / 2, area.y() + p.Y + p.Height / 2);
    painter.rotate(90.0 * state_.QuarterTurns());
    // These are the sizes before turning, as the painter does the rotation. A 400 x 200 picture at
    // scale 0.5 with one quarter turn is placed as 100 x 200 but drawn here as 200 x 100.
    const double w = picture_.width() * p.Scale, h = picture_.height() * p.Scale;
    painter.drawImage(QRectF(-w / 2, -h / 2, w, h), picture_);
}

void CPicturePane::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    lastDrag_ = event->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
}

void CPicturePane::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    const QPoint now = event->position().toPoint();
    const QPoint delta = now - lastDrag_;
    // Moves the reference point along, so each signal carries only the movement since the previous
    // event.
    lastDrag_ = now;
    if (!delta.isNull())
        emit Dragged(this, delta);
}

void CPicturePane::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
}

void CPicturePane::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch reports 120, so 240 gives 2 steps and -120 gives -1.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        emit Wheeled(steps);
}

}  // namespace pell::viewer
