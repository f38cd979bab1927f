/*
 * Paints a half-transparent panel with a hint, a cancel button and, once there is one, the front
 * picture. Begin and ShowFront only change the stored image and the hint, then request a repaint;
 * paintEvent does the drawing. Cancel is passed on as a signal, and the stored front stays until
 * the next Begin or ShowFront.
 */
#include "capture/dialogs/idcard/Dialog_CardCapture.h"

#include "capture/settings/UIConfig.h"
#include "platform/picture/Picture.h"
#include "platform/qtimage/QtImageConvert.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace pell {

namespace {

QImage ToImage(const CPicture& picture)
{
    // An invalid picture becomes a null image, which paintEvent skips, leaving only the
    // background.
    if (!picture.IsValid())
        return {};
    // Converted on a copy, because the caller's picture is const and the image is built from
    // 24-bit rows.
    CPicture colour = picture;
    if (colour.GetBpp() != 24)
        colour.IncreaseBpp(24);
    return QImageFromBottomUpBgr(colour.GetBits(), colour.GetWidth(), colour.GetHeight(), colour.GetRowBytes());
}

}  // namespace

Dialog_CardCapture::Dialog_CardCapture(const CUIConfig& texts, QWidget* parent) : QWidget(parent), texts_(texts)
{
    setObjectName(QStringLiteral("191"));
    setAccessibleName(QStringLiteral("证件拍摄"));
    setFixedSize(kWidth, kHeight);
    frontBox_ = new QLabel(QStringLiteral("证件拍摄_1"), this);
    frontBox_->setObjectName(QStringLiteral("1105"));
    // Each half is (250 - 48) / 2 = 101 high: this box spans y 8 to 109, the hint 109 to 210, and
    // the button starts at 216.
    frontBox_->setGeometry(8, 8, kWidth - 16, (kHeight - 48) / 2);
    // Never shown: it only lends its geometry to paintEvent.
    frontBox_->hide();
    hint_ = new QLabel(QStringLiteral("证件拍摄_2"), this);
    hint_->setObjectName(QStringLiteral("1106"));
    hint_->setAccessibleName(hint_->text());
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setGeometry(8, 8 + (kHeight - 48) / 2, kWidth - 16, (kHeight - 48) / 2);
    hint_->setStyleSheet(QStringLiteral("color: yellow"));
    const QString cancelText = QString::fromStdString(texts_.Text("cancelString"));
    cancel_ = new QPushButton(cancelText, this);
    cancel_->setObjectName(QStringLiteral("2"));
    cancel_->setAccessibleName(cancelText);
    cancel_->setGeometry(kWidth - 88, kHeight - 34, 80, 26);
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &Dialog_CardCapture::Cancelled);
    // An explicit hide keeps the window from appearing along with its parent.
    hide();
}

void Dialog_CardCapture::Begin()
{
    front_ = QImage();
    hint_->setText(QStringLiteral("证件拍摄_2"));
    update();
}

void Dialog_CardCapture::ShowFront(const CPicture& front)
{
    front_ = ToImage(front);
    hint_->setText(QStringLiteral("证件拍摄_2"));
    hint_->setAccessibleName(hint_->text());
    update();
}

void Dialog_CardCapture::PlaceTopRightAt(QPoint topRight)
{
    // move() takes the top-left corner, so x = 640 puts the left edge at 640 - 180 = 460.
    move(topRight.x() - width(), topRight.y());
}

void Dialog_CardCapture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Set before drawing so that it covers background and front alike, 130 / 255 or about 51 %;
    // the child widgets paint themselves and stay opaque.
    p.setOpacity(kOpacity / 255.0);
    p.fillRect(rect(), QColor(40, 40, 40));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!front_.isNull())
        p.drawImage(frontBox_->geometry(), front_);
}

}  // namespace pell
