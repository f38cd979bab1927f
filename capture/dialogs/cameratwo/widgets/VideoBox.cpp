/*
 * Takes frames from the engine's streaming thread and paints the newest one on the GUI thread.
 * Present builds its own copy, swaps it in under mutex_ and queues a repaint; paintEvent fetches
 * that picture and stretches it over the widget. Size and visibility are mirrored into atomics by
 * the GUI event handlers, so the engine can read them without touching the widget.
 */
#include "capture/dialogs/cameratwo/widgets/VideoBox.h"

#include <QMetaObject>
#include <QPainter>

#include <cstring>

namespace pell {

CVideoBox::CVideoBox(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent has to cover the whole rectangle, with
    // grey while there is no picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    width_ = width();
    height_ = height();
}

void CVideoBox::Present(const uint8_t* pixels, int width, int height, int rowBytes)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    // Bottom-up BGR rows to a top-down picture.
    QImage picture(width, height, QImage::Format_BGR888);
    // Rows are copied one by one because source and QImage may pad them differently; only width *
    // 3 bytes of each are pixels. With height 480, row 0 comes from source row 479.
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(y), pixels + static_cast<size_t>(height - 1 - y) * rowBytes, size_t(width) * 3);
    {
        // The slow copying is done before the lock, which is held just for the move.
        std::lock_guard lock(mutex_);
        picture_ = std::move(picture);
    }
    // One repaint in flight at a time: a slow GUI thread does not pile them up.
    if (!repaintPosted_.exchange(true))
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared on the GUI thread before the update, so a frame that arrives from now on
                // can post the next repaint.
                repaintPosted_ = false;
                update();
            },
            Qt::QueuedConnection);
}

QImage CVideoBox::LastPicture() const
{
    std::lock_guard lock(mutex_);
    return picture_;
}

void CVideoBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A QImage copy shares its pixels, so this is cheap and painting needs no lock: Present
    // replaces picture_ and does not write into the old pixels.
    const QImage picture = LastPicture();
    if (picture.isNull())
        painter.fillRect(rect(), Qt::gray);
    else
        painter.drawImage(rect(), picture);
}

void CVideoBox::resizeEvent(QResizeEvent* event)
{
    width_ = width();
    height_ = height();
    QWidget::resizeEvent(event);
}

void CVideoBox::showEvent(QShowEvent* event)
{
    live_ = true;
    QWidget::showEvent(event);
}

void CVideoBox::hideEvent(QHideEvent* event)
{
    live_ = false;
    QWidget::hideEvent(event);
}

}  // namespace pell
