/*
 * Builds the button bar from a table and fades it out when the operator is idle. Each button's
 * click is forwarded as one of the bar's own signals, so the bar does not act on the picture
 * itself. A single-shot timer starts the fade, and NoteInput, called by the owner on input,
 * cancels it and starts the wait again.
 */
#include "capture/dialogs/fullwindow/Dialog_FullWindowBar.h"

#include <QGraphicsOpacityEffect>
#include <QIcon>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>

namespace pell {

namespace {

struct BarButton {
    int id;
    int x, y, w, h;
    const char* icon;  // empty: the button shows its caption
    const char* name;  // accessible name
    void (CDialog_FullWindowBar::*signal)();
};

// Positions are relative to the bar, whose size is fixed, so Width and Height must cover the
// table: the last button ends at x = 410 + 52 = 462 and y = 6 + 50 = 56.
constexpr BarButton kButtons[] = {
    {1009, 10, 6, 50, 50, "rotateccw", "Turn counter-clockwise", &CDialog_FullWindowBar::RotateCounterClockwise},
    {1010, 90, 6, 50, 50, "rotatecw", "Turn clockwise", &CDialog_FullWindowBar::RotateClockwise},
    {1003, 170, 6, 50, 50, "zoomin", "Zoom in", &CDialog_FullWindowBar::ZoomIn},
    {1004, 250, 6, 50, 50, "zoomout", "Zoom out", &CDialog_FullWindowBar::ZoomOut},
    {1032, 330, 8, 52, 32, "", "", &CDialog_FullWindowBar::Capture},
    {1021, 410, 6, 52, 50, "fullwindow", "Leave the full-window view", &CDialog_FullWindowBar::Leave},
};

}  // namespace

CDialog_FullWindowBar::CDialog_FullWindowBar(const QString& iconFolder, const QString& captureText, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("159"));
    setFixedSize(Width, Height);
    setAutoFillBackground(true);
    for (const BarButton& b : kButtons) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::number(b.id));
        button->setGeometry(b.x, b.y, b.w, b.h);
        // A click must not take the keyboard focus from the view, which handles Escape and the
        // other keys.
        button->setFocusPolicy(Qt::NoFocus);
        if (*b.icon) {
            button->setIcon(QIcon(iconFolder + b.icon + ".svg"));
            // Leaves 4 pixels around the icon on each side: a 50 × 50 button gets a 42 × 42 icon.
            button->setIconSize(QSize(b.w - 8, b.h - 8));
            button->setAccessibleName(QString::fromUtf8(b.name));
            button->setToolTip(QString::fromUtf8(b.name));
        } else {
            button->setText(captureText);
            button->setAccessibleName(captureText);
        }
        connect(button, &QToolButton::clicked, this, b.signal);
    }
    opacity_ = new QGraphicsOpacityEffect(this);
    opacity_->setOpacity(ShownOpacity);
    setGraphicsEffect(opacity_);
    // Fading runs as an animation on the GUI thread's timer: nothing blocks, and
    // nothing runs while the bar is shown and the operator is at work.
    fade_ = new QPropertyAnimation(opacity_, "opacity", this);
    fade_->setDuration(2000);
    // Only the painting fades; the bar is not hidden, so it still receives the mouse at opacity 0.
    // With the 3000 ms wait it is fully transparent 5 seconds after the last input.
    fade_->setEndValue(0.0);
    idle_ = new QTimer(this);
    idle_->setSingleShot(true);
    idle_->setInterval(3000);
    connect(idle_, &QTimer::timeout, this, [this] {
        fade_->setStartValue(opacity_->opacity());
        fade_->start();
    });
    idle_->start();
}

QToolButton* CDialog_FullWindowBar::Button(int id) const
{
    // Looks the button up by the object name set in the constructor; null for an id outside the
    // table.
    return findChild<QToolButton*>(QString::number(id));
}

void CDialog_FullWindowBar::NoteInput()
{
    // The fade has to stop before the opacity is set, or its next step would overwrite the value.
    // Starting a timer that is already running restarts its full wait.
    fade_->stop();
    opacity_->setOpacity(ShownOpacity);
    idle_->start();
}

}  // namespace pell
