/*
 * Keeps two stream buttons in step with a borrowed engine. Refresh() decides visibility and button
 * states from the engine and the stored setting, Choose() restarts the stream on a click and sets
 * the states from the requested type, and an event filter on the parent repositions the panel.
 * With a null engine the panel is hidden and clicks do nothing.
 */
#include "capture/dialogs/camera/widgets/Dialog_VideoControl.h"

#include "capture/app/AppContext.h"
#include "capture/dialogs/camera/VideoControlRule.h"
#include "capture/settings/UIConfig.h"
#include "capture/video/IVideo.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>

namespace pell {

CDialog_VideoControl::CDialog_VideoControl(IVideo* video, CAppContext& ctx, const CUIConfig& texts, QWidget* preview)
    : QWidget(preview), video_(video), ctx_(ctx)
{
    setObjectName(QStringLiteral("197"));
    setAccessibleName(QString::fromStdString(texts.Text("videoTypeState")));
    // A plain QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto make = [this](const std::string& text, int id) {
        auto* b = new QPushButton(QString::fromStdString(text), this);
        b->setObjectName(QString::number(id));
        b->setAccessibleName(b->text());
        b->setToolTip(b->text());
        b->setFocusPolicy(Qt::NoFocus);  // Enter in the window keeps capturing
        return b;
    };
    highSpeed_ = make(texts.Text("highSpeedButton"), 1141);
    highQuality_ = make(texts.Text("highQualityButton"), 1140);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(highSpeed_);
    layout->addWidget(highQuality_);
    connect(highSpeed_, &QPushButton::clicked, this, [this] { Choose(VIDEO_TYPE_MJPG); });
    connect(highQuality_, &QPushButton::clicked, this, [this] { Choose(VIDEO_TYPE_YUY2); });
    // Resize events go to the preview itself, so the panel has to watch its parent to follow it.
    // `preview` must not be null.
    preview->installEventFilter(this);
    Place();
    FitCaptions();
    Refresh();
}

void CDialog_VideoControl::SetVideo(IVideo* video)
{
    video_ = video;
    Refresh();
}

void CDialog_VideoControl::Refresh()
{
    // The null test comes first. A type of 0 or below hides the panel and leaves the button states
    // as they were.
    const bool shown = video_ && video_->GetDevVideoType() > 0;
    if (shown) {
        const VideoControlButtons b = VideoControlButtonsOnOpening(ctx_.VideoType, video_->GetVideoSubtypeName());
        highSpeed_->setEnabled(b.highSpeedEnabled);
        highQuality_->setEnabled(b.highQualityEnabled);
    }
    setVisible(shown);
    if (shown)
        raise();
}

void CDialog_VideoControl::Choose(int videoType)
{
    if (!video_)
        return;
    video_->SetVideoType(videoType);  // restarts the stream
    const VideoControlButtons b = VideoControlButtonsAfterChoosing(videoType);
    highSpeed_->setEnabled(b.highSpeedEnabled);
    highQuality_->setEnabled(b.highQualityEnabled);
}

// The panel's size is fixed: captions that do not fit their half get a smaller font.
void CDialog_VideoControl::FitCaptions()
{
    // Only the width is used, so any height will do. A panel 162 wide would give (162 - 2) / 2 - 8
    // = 72 pixels: the layout spacing comes off first, then 8 pixels per button.
    const int room = (VideoControlPanelRect(0).width - 2) / 2 - 8;
    for (QPushButton* b : {highSpeed_, highQuality_}) {
        QFont f = b->font();
        // Half-point steps stop at 6 pt, so a 9 pt font shrinks at most six times and a very long
        // caption may still not fit. A font sized in pixels reports -1 and is left alone.
        while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(b->text()) > room)
            f.setPointSizeF(f.pointSizeF() - 0.5);
        b->setFont(f);
    }
}

void CDialog_VideoControl::Place()
{
    if (!parentWidget())
        return;
    const PanelRect r = VideoControlPanelRect(parentWidget()->height());
    setGeometry(r.x, r.y, r.width, r.height);
}

bool CDialog_VideoControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        Place();
    return QWidget::eventFilter(watched, event);
}

}  // namespace pell
