/*
 * Renders one SVG into three pixmaps, normal, pressed and disabled, at the button's current size.
 * SetPictures and resizeEvent both end in Render, so the pixmaps follow the file and the size last
 * given. paintEvent only picks one of them by state and adds an outline under the mouse.
 */
#include "capture/mainwnd/widgets/BitmapButton.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QSvgRenderer>

namespace pell {

CBitmapButton::CBitmapButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

bool CBitmapButton::SetPictures(const QString& svgFile)
{
    svgFile_ = svgFile;
    Render();
    return !normal_.isNull();
}

void CBitmapButton::resizeEvent(QResizeEvent* event)
{
    QToolButton::resizeEvent(event);
    Render();
}

void CBitmapButton::Render()
{
    QSvgRenderer svg(svgFile_);
    // An unreadable file and an empty button both clear all three pictures, so SetPictures also
    // returns false while the button has no size.
    if (!svg.isValid() || width() <= 0 || height() <= 0) {
        normal_ = pressed_ = disabled_ = QPixmap();
        return;
    }
    const qreal dpr = devicePixelRatioF();
    // In device pixels: a 40 x 40 button at ratio 1.5 gets a 60 x 60 image, and
    // setDevicePixelRatio makes it paint as 40 x 40 again.
    const QSize size = this->size() * dpr;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        svg.render(&p, QRectF(0, 0, size.width(), size.height()));
    }
    normal_ = QPixmap::fromImage(image);
    normal_.setDevicePixelRatio(dpr);

    // Pressed: darker and one pixel down and to the right, as if pushed in.
    QImage down(size, QImage::Format_ARGB32_Premultiplied);
    down.fill(Qt::transparent);
    {
        QPainter p(&down);
        p.drawImage(QPointF(dpr, dpr), image.scaled(size - QSize(int(dpr), int(dpr)), Qt::IgnoreAspectRatio,
                                                    Qt::SmoothTransformation));
        // Paints only where the picture already has coverage, so the transparent surround is not
        // darkened.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.fillRect(down.rect(), QColor(0, 0, 0, 70));
    }
    pressed_ = QPixmap::fromImage(down);
    pressed_.setDevicePixelRatio(dpr);

    // Without premultiplication the alpha can be halved and the colour left alone: grey 120 at
    // alpha 200 becomes grey 120 at alpha 100.
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int g = qGray(row[x]);
            row[x] = qRgba(g, g, g, qAlpha(row[x]) / 2);
        }
    }
    disabled_ = QPixmap::fromImage(grey);
    disabled_.setDevicePixelRatio(dpr);
    update();
}

void CBitmapButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPixmap& picture = !isEnabled() ? disabled_ : (isDown() || isChecked()) ? pressed_ : normal_;
    if (!picture.isNull())
        p.drawPixmap(0, 0, picture);
    if (isEnabled() && underMouse() && !isDown()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 150), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 7, 7);
    }
}

}  // namespace pell
