#pragma once
// Binds the external-caller link to the main window: the window operations the
// link drives (hide, show topmost and centred, one capture once a preview frame
// is there, the capture buttons, the exit command), the tool-window style of a
// connected window, and the endpoint "PellCapdesk" on which callers' messages
// arrive. Messages are received on the listener's thread and handled on the GUI
// thread; the caller gets its answer after the handling.

#include "capture/caller/CallerMessages.h"
#include "capture/caller/ITwainShowWindow.h"
#include "capture/caller/TwainControl.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class QTimer;
class QWidget;

namespace pell {

class CAppContext;
class CCopyDataListener;
struct CopyDataMessage;

// What the window lends the link; every function runs on the GUI thread.
struct CallerWindowHooks {
    std::function<bool()> HasEngine;
    std::function<bool()> HasPreviewFrame;
    std::function<void()> Capture;  // one capture, as the capture button starts it
    std::function<void()> Close;    // the window's exit command
    QWidget* CaptureButton = nullptr;
    QWidget* BurstButton = nullptr;
};

class CCallerLink : public QObject, public ITwainShowWindow {
    Q_OBJECT
public:
    // How long SnapImage waits for the engine's first preview frame.
    static constexpr int FirstFrameWaitMs = 120000;

    CCallerLink(CAppContext& ctx, QWidget& window, CallerWindowHooks hooks);
    ~CCallerLink() override;

    // The window's start steps, in this order (GUI thread).
    void SetTwainViewWindow();
    // Connects; a connected window becomes a tool window. Callers' messages are
    // received from here on. The link's result.
    int InitTwainControl();
    int TwainControlInitOver();

    // A saved or merged file (any thread).
    void ReportFile(const std::string& path);
    // Capturing ends: the exit command, or an engine that did not start (GUI thread).
    void EndCapture();
    // True while the caller's mode keeps the window hidden.
    bool WindowHidden() const { return hidden_; }
    const CTwainControl& Link() const { return link_; }

    void HideWnd() override;
    void ShowWnd(int flag) override;
    int SnapImage() override;
    void EnableSnap(int flag) override;
    void CloseWnd() override;

private:
    int32_t OnMessage(const CopyDataMessage& message);  // listener thread
    void OnFrameWaitTick();
    void SetWindowFlag(Qt::WindowType flag);
    void OnGui(std::function<void()> f);

    CLocalCallerChannel channel_;
    CTwainControl link_;
    QWidget& window_;
    CallerWindowHooks hooks_;
    std::unique_ptr<CCopyDataListener> listener_;
    std::atomic<bool> stopping_{false};
    QTimer* frameWait_ = nullptr;
    int frameWaitLeftMs_ = 0;
    bool hidden_ = false;
    bool burstHeld_ = false;  // the burst button was enabled when the link disabled it
};

}  // namespace pell
