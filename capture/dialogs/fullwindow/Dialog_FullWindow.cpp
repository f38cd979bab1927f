/*
 * Puts the engine's live picture on the primary screen and turns operator input into zoom, turn,
 * pan, capture and leave. Enter adds the preview to the engine as a frame sink and Leave takes it
 * off, while the widgets themselves are built once and reused. Mouse input on the preview and the
 * bar arrives through the event filter, keys and wheel through the view's own handlers. Both
 * routes call NoteInput, which brings a faded bar back.
 */
#include "capture/dialogs/fullwindow/Dialog_FullWindow.h"

#include "capture/dialogs/fullwindow/Dialog_FullWindowBar.h"
#include "capture/preview/widgets/Preview.h"
#include "capture/video/IVideo.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

namespace pell {

CDialog_FullWindow::CDialog_FullWindow(int& rotateMode, const QString& iconFolder, const QString& captureText,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("137"));
    setAccessibleName(QStringLiteral("Full-window view"));
    preview_ = new CPreview(rotateMode, this);
    preview_->setObjectName(QStringLiteral("1068"));
    // The filter lets this window read the preview's mouse events, which would otherwise go to the
    // child widget first.
    preview_->installEventFilter(this);
    bar_ = new CDialog_FullWindowBar(iconFolder, captureText, this);
    bar_->installEventFilter(this);
    connect(bar_, &CDialog_FullWindowBar::RotateCounterClockwise, this, [this] { preview_->RotateCounterClockwise(); });
    connect(bar_, &CDialog_FullWindowBar::RotateClockwise, this, [this] { preview_->RotateClockwise(); });
    connect(bar_, &CDialog_FullWindowBar::ZoomIn, this, [this] { preview_->ZoomIn(); });
    connect(bar_, &CDialog_FullWindowBar::ZoomOut, this, [this] { preview_->ZoomOut(); });
    connect(bar_, &CDialog_FullWindowBar::Capture, this, &CDialog_FullWindow::CaptureRequested);
    connect(bar_, &CDialog_FullWindowBar::Leave, this, &CDialog_FullWindow::Leave);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    hide();
}

CDialog_FullWindow::~CDialog_FullWindow()
{
    // The preview is a child widget, deleted only after this body has run, so the engine has to
    // drop its pointer here. This also covers destruction while the view is still shown.
    if (video_)
        video_->RemovePutImage(preview_);
}

// SetVideo only stores the pointer, so the engine must be set before this call and must stay the
// same until Leave, which unregisters from whatever video_ holds then.
void CDialog_FullWindow::Enter()
{
    if (video_)
        video_->AddPutImage(preview_);
    // The geometry is read again on each entry because the screen may have changed size since
    // construction.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    showFullScreen();
    raise();
    activateWindow();
    // Keys such as Escape reach keyPressEvent only while this window has the focus.
    setFocus();
    bar_->NoteInput();
}

void CDialog_FullWindow::Leave()
{
    if (video_)
        video_->RemovePutImage(preview_);
    hide();
}

void CDialog_FullWindow::PlaceBar()
{
    // Floating over the bottom centre of the view.
    bar_->move((width() - CDialog_FullWindowBar::Width) / 2, height() - 80);
    // The preview fills the whole window, so the bar has to be stacked above it to be seen and
    // clicked.
    bar_->raise();
}

void CDialog_FullWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    preview_->setGeometry(rect());
    PlaceBar();
}

void CDialog_FullWindow::keyPressEvent(QKeyEvent* event)
{
    bar_->NoteInput();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        Leave();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit CaptureRequested();
        return;
    case Qt::Key_H:
        if (ctrl) {
            preview_->ResetView();
            return;
        }
        // H without Ctrl goes on to the base class like any unhandled key.
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void CDialog_FullWindow::wheelEvent(QWheelEvent* event)
{
    bar_->NoteInput();
    // The vertical turn wins and the horizontal one counts only when y is 0. Each event makes one
    // zoom step whatever its size: y = 120 and y = 240 both zoom in once.
    const QPoint d = event->angleDelta();
    if (d.y() < 0)
        preview_->ZoomOut();
    else if (d.y() > 0)
        preview_->ZoomIn();
    else if (d.x() > 0)  // a turn to the left
        preview_->ZoomIn();
    else if (d.x() < 0)
        preview_->ZoomOut();
    event->accept();
}

bool CDialog_FullWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        bar_->NoteInput();
        break;
    default:
        break;
    }
    const bool mouseEvent = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                            event->type() == QEvent::MouseButtonRelease ||
                            event->type() == QEvent::MouseButtonDblClick;
    // Bar events stop here, having only kept the bar visible; panning and leaving by double click
    // belong to the preview. Past this test the cast to QMouseEvent holds.
    if (watched != preview_ || !mouseEvent)
        return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton)
            preview_->BeginPan(int(mouse->position().x()), int(mouse->position().y()));
        break;
    case QEvent::MouseMove:
        preview_->MovePan(int(mouse->position().x()), int(mouse->position().y()));
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton)
            preview_->EndPan();
        break;
    case QEvent::MouseButtonDblClick:
        Leave();
        // Returning true keeps the double click from the preview; the other events are passed on
        // after being used here.
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace pell
