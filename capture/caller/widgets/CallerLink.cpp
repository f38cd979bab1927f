/*
 * Ties a CTwainControl to the main window and carries its calls across threads. Window operations
 * go through OnGui, which runs them at once on the GUI thread and queues them from elsewhere; an
 * incoming message goes from the listener's thread through OnMessage to the GUI thread, and its
 * result comes back through a promise. SetTwainViewWindow must precede InitTwainControl, since the
 * link does not connect without a window, and TwainControlInitOver comes last.
 */
#include "capture/caller/widgets/CallerLink.h"

#include "capture/app/Log.h"
#include "platform/ipc/CopyDataListener.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <future>

namespace pell {

namespace {
constexpr int kFrameWaitStepMs = 100;
}

CCallerLink::CCallerLink(CAppContext& ctx, QWidget& window, CallerWindowHooks hooks)
    : link_(ctx, channel_), window_(window), hooks_(std::move(hooks))
{
    frameWait_ = new QTimer(this);
    frameWait_->setInterval(kFrameWaitStepMs);
    connect(frameWait_, &QTimer::timeout, this, &CCallerLink::OnFrameWaitTick);
}

CCallerLink::~CCallerLink()
{
    // Set before Stop so that a listener thread waiting in OnMessage gives up within about 50 ms.
    // Its queued handler cannot run while this thread is in the destructor, so without the flag
    // that wait would not end.
    stopping_ = true;
    if (listener_)
        listener_->Stop();
}

void CCallerLink::SetTwainViewWindow()
{
    link_.SetWindow(this);
}

int CCallerLink::InitTwainControl()
{
    const int connected = link_.ConnectCaller();
    if (connected) {
        // A window driven by a caller has no taskbar button of its own.
        SetWindowFlag(Qt::Tool);
        // Qt hides a window whose flags change, so it is shown again here unless ConnectCaller has
        // just hidden it through HideWnd.
        if (!hidden_)
            window_.show();
    }
    // The listener starts even when nothing was connected, so that a later CallerReload can still
    // make the connection.
    listener_ = std::make_unique<CCopyDataListener>(
        kCopyDataIdentifier, [this](const CopyDataMessage& m) { return OnMessage(m); });
    if (!listener_->Listen(kCaptureProgramEndpoint))
        WriteLog("Caller endpoint busy");
    return connected;
}

int CCallerLink::TwainControlInitOver()
{
    return link_.StartupOver();
}

void CCallerLink::ReportFile(const std::string& path)
{
    link_.ReportFile(path);
}

void CCallerLink::EndCapture()
{
    link_.EndCapture();
}

int32_t CCallerLink::OnMessage(const CopyDataMessage& message)
{
    if (stopping_)
        return -1;
    // Shared with the queued call, which may run after this function has given up and returned -1;
    // a promise on the stack would be gone by then. The code and parameter are copied for the same
    // reason.
    auto result = std::make_shared<std::promise<int>>();
    std::future<int> answer = result->get_future();
    const int code = message.Code, parameter = message.Parameter;
    QMetaObject::invokeMethod(
        this, [this, result, code, parameter] { result->set_value(link_.OnCallerMessage(code, parameter)); },
        Qt::QueuedConnection);
    // The window may be closing meanwhile: the wait ends with it.
    while (answer.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        if (stopping_)
            return -1;
    return answer.get();
}

void CCallerLink::HideWnd()
{
    OnGui([this] {
        hidden_ = true;
        window_.hide();
    });
}

void CCallerLink::ShowWnd(int /*flag*/)
{
    OnGui([this] {
        hidden_ = false;
        SetWindowFlag(Qt::WindowStaysOnTopHint);
        window_.show();
        const QRect frame = window_.frameGeometry();
        if (frame.bottom() <= 0 || frame.right() <= 0)
            window_.move(0, 0);
        if (QScreen* screen = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // The frame size is used because move() places the frame, not the client area. On an
            // area of 1920 by 1040 at the origin the centre is (959, 519), so a frame of 800 by
            // 600 goes to (559, 219).
            window_.move(area.center() - QPoint(window_.frameGeometry().width() / 2, window_.frameGeometry().height() / 2));
        }
        window_.raise();
        window_.activateWindow();
    });
}

int CCallerLink::SnapImage()
{
    if (!hooks_.HasEngine || !hooks_.HasEngine() || !window_.isEnabled())
        return 0;
    OnGui([this] {
        // The first check runs at once, so a frame that is already there is captured without
        // delay. It also sets the remaining time to 0, which keeps the timer from starting.
        // Otherwise the 120000 ms allow 1200 checks, this one included.
        frameWaitLeftMs_ = FirstFrameWaitMs;
        OnFrameWaitTick();
        if (frameWaitLeftMs_ > 0)
            frameWait_->start();
    });
    return 1;
}

void CCallerLink::OnFrameWaitTick()
{
    if (hooks_.HasPreviewFrame && hooks_.HasPreviewFrame()) {
        frameWait_->stop();
        // Cleared before Capture runs, so the wait is already over if the capture leads back into
        // this object.
        frameWaitLeftMs_ = 0;
        if (hooks_.Capture)
            hooks_.Capture();
        return;
    }
    frameWaitLeftMs_ -= kFrameWaitStepMs;
    if (frameWaitLeftMs_ <= 0) {
        frameWait_->stop();
        WriteLog("No preview frame for the caller's capture");
    }
}

void CCallerLink::EnableSnap(int flag)
{
    OnGui([this, flag] {
        if (hooks_.CaptureButton)
            hooks_.CaptureButton->setEnabled(flag != 0);
        if (!hooks_.BurstButton)
            return;
        // Only a burst button that was enabled is marked as held, so enabling does not switch on
        // one that the window had disabled itself. A second disable finds the button off and keeps
        // the mark.
        if (!flag && hooks_.BurstButton->isEnabled()) {
            burstHeld_ = true;
            hooks_.BurstButton->setEnabled(false);
        } else if (flag && burstHeld_) {
            burstHeld_ = false;
            hooks_.BurstButton->setEnabled(true);
        }
    });
}

void CCallerLink::CloseWnd()
{
    OnGui([this] {
        // A hidden window is no last visible window whose closing ends the program.
        const bool wasHidden = window_.isHidden();
        if (hooks_.Close)
            hooks_.Close();
        if (wasHidden)
            QCoreApplication::quit();
    });
}

void CCallerLink::SetWindowFlag(Qt::WindowType flag)
{
    // A change of flags makes a new native window: only when the flag is new.
    if (window_.windowFlags().testFlag(flag))
        return;
    window_.setWindowFlag(flag, true);
    // Qt lets no tool window end the program when it closes; this one is the main window.
    window_.setAttribute(Qt::WA_QuitOnClose, true);
}

void CCallerLink::OnGui(std::function<void()> f)
{
    // From another thread the call returns before f has run, so callers cannot rely on its effect
    // yet.
    if (QThread::currentThread() == thread())
        f();
    else
        QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

}  // namespace pell
