#include "capture/preview/widgets/Preview.h"

#include "capture/preview/widgets/IDrawObject.h"
#include "platform/qtimage/QtImageConvert.h"
#include "platform/picture/RowBytes.h"

#include <QFont>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace pell {

namespace {
const QColor kPreviewGrey(137, 137, 137);
}

CPreview::CPreview(int& rotateMode, QWidget* parent) : QWidget(parent), view_(rotateMode)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

CPreview::~CPreview() = default;

int CPreview::PutImage(const uint8_t* pixels, int width, int height, int /*byteCount*/)
{
    if (!pixels || width <= 0 || height <= 0)
        return 1;
    view_.SetFrameSize(width, height);
    const PreviewViewState s = view_.Snapshot();
    const int rowBytes = PaddedRowBytes(width, 24);
    if (rowBytes == 0)
        return 1;
    const PreviewFrame frame = ScaleFrameForPreview(pixels, width, height, rowBytes, s.RotateMode, s.PictureRect,
                                                    s.ClientWidth, s.ClientHeight);
    if (frame.Empty())
        return 1;
    // In the backing store's own format: the GUI thread only copies it.
    QImage image = QImageRgb32FromBgr(frame.Image);
    {
        std::lock_guard lock(frameMutex_);
        pending_ = std::move(image);
        pendingAt_ = QPoint(frame.X, frame.Y);
    }
    // One queued hand-over at a time; a frame that arrives meanwhile replaces the
    // pending one, so a slow GUI never builds up a queue.
    if (!posted_.exchange(true))
        QMetaObject::invokeMethod(this, &CPreview::ShowPending, Qt::QueuedConnection);
    return 1;
}

void CPreview::ShowPending()
{
    QImage image;
    QPoint at;
    {
        std::lock_guard lock(frameMutex_);
        image = std::move(pending_);
        pending_ = QImage();
        at = pendingAt_;
    }
    posted_.store(false);
    if (image.isNull())
        return;
    // While the picture keeps its place only it is repainted; the greys around it
    // and what overlays draw there stay as they are.
    const QRect before(shownAt_, shown_.size());
    shown_ = std::move(image);
    shownAt_ = at;
    const QRect after(shownAt_, shown_.size());
    ++framesPainted_;
    if (before == after)
        update(after);
    else
        update();
}

void CPreview::resizeEvent(QResizeEvent* event)
{
    view_.SetClientSize(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

void CPreview::AddDrawObject(IDrawObject* overlay)
{
    if (overlay && std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end())
        overlays_.push_back(overlay);
}

void CPreview::RemoveDrawObject(IDrawObject* overlay)
{
    if (!overlay)
        return;
    overlay->SetWindow(nullptr);
    std::erase(overlays_, overlay);
}

void CPreview::SetHint(bool shown, int variant)
{
    hintShown_ = shown;
    hintVariant_ = variant;
    update();
}

void CPreview::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect client = rect();
    const QRect picture(shownAt_, shown_.size());
    // A frame repaints just its picture, which covers the whole region.
    if (shown_.isNull() || !picture.contains(event->rect())) {
        p.fillRect(client, Qt::black);
        p.fillRect(client.adjusted(1, 1, -2, -2), kPreviewGrey);
    }
    if (!shown_.isNull())
        p.drawImage(shownAt_, shown_);
    const IntRect pic = view_.GetPictureRect();
    if (hintShown_) {
        const QString text = hintVariant_ == 0 ? QStringLiteral("正面拍摄完成请更换背面") : QString();
        QFont font = p.font();
        font.setPixelSize(24);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(pic.Left + 10, pic.Top + 10 + 24, text);
        p.setPen(QColor(255, 255, 0));
        p.drawText(pic.Left + 11, pic.Top + 11 + 24, text);
    }
    for (IDrawObject* o : overlays_)
        o->Draw(p, client.left(), client.top(), client.right() + 1, client.bottom() + 1, 1);
}

}  // namespace pell
