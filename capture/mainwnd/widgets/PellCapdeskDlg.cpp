/*
 * Carries the main window through start-up, the geometry that follows the preview, and shutdown.
 * Start builds the controls first because later steps write to them, then the caller link, the
 * tracker, the engine, the frames and the image control. The preview's picture rectangle and the
 * engine's current resolution give the display scale, and the same update recomputes the crop,
 * which reaches the still frame's thread under a mutex. Closing stops the engine and the tracker
 * but keeps the objects; the destructor then detaches the engine's users before it releases the
 * engine.
 */
#include "capture/mainwnd/widgets/PellCapdeskDlg.h"

#include "capture/app/AppContext.h"
#include "capture/app/Log.h"
#include "capture/dialogs/fullwindow/Dialog_FullWindow.h"
#include "capture/dialogs/idcard/Dialog_CardCapture.h"
#include "capture/dialogs/settings/widgets/SettingsPanel.h"
#include "capture/dialogs/settings/widgets/Table_Advance.h"
#include "capture/dialogs/settings/widgets/Table_General.h"
#include "capture/caller/widgets/CallerLink.h"
#include "capture/files/FileListModel.h"
#include "capture/files/signing/TransFunctionKestra.h"
#include "capture/files/widgets/FileList.h"
#include "capture/image/IImageControl.h"
#include "capture/image/tracker/ImageEffectAreaDetect.h"
#include "capture/session/CapturePartsRelease.h"
#include "capture/mainwnd/ControlIds.h"
#include "capture/mainwnd/CropGeometry.h"
#include "capture/mainwnd/MainLayout.h"
#include "capture/mainwnd/StatusTexts.h"
#include "capture/dialogs/camera/widgets/Dialog_VideoControl.h"
#include "capture/mainwnd/widgets/BitmapButton.h"
#include "capture/mainwnd/widgets/CameraDialogLinks.h"
#include "capture/mainwnd/widgets/CameraTwoLink.h"
#include "capture/dialogs/cameratwo/widgets/Dialog_CameraTwo.h"
#include "capture/preview/widgets/AdjustSkewRect.h"
#include "capture/preview/widgets/Preview.h"
#include "capture/preview/widgets/RectTrackerEx.h"
#include "capture/settings/UIConfig.h"
#include "capture/video/IVideo.h"
#include "platform/hotplug/HotplugMonitor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>

namespace pell {

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

}  // namespace

CPellCapdeskDlg::CPellCapdeskDlg(CAppContext& ctx, CUIConfig& texts, MainWindowParts parts, QWidget* parent)
    : QWidget(parent), ctx_(ctx), texts_(texts), parts_(std::move(parts)), capture_(ctx)
{
    setObjectName(QStringLiteral("102"));
    setMinimumSize(CMainLayout::MinimumWidth, CMainLayout::MinimumHeight);
    resize(1000, 700);
}

CPellCapdeskDlg::~CPellCapdeskDlg()
{
    // The filter is called for events of the whole application, so it comes off before the members
    // it may use are torn down.
    qApp->removeEventFilter(this);
    // The view's preview leaves the engine before the engine goes.
    if (fullWindow_) {
        fullWindow_->Leave();
        fullWindow_->SetVideo(nullptr);
    }
    // The watcher's callback posts OnDeviceChange, which calls the engine and the second-camera
    // page, so it stops ahead of both.
    if (hotplug_)
        hotplug_->Stop();
    // The pages' procedures call the engine: they end before it goes.
    if (settings_)
        settings_->Detach();
    // Capture commands snap on these threads, so they are waited for while the engine and the
    // image control still exist.
    workers_.JoinAll();
    if (cameraTwo_)
        cameraTwo_->Detach();
    // The tracker thread calls the engine and the image control: it ends first.
    if (tracker_) {
        tracker_->StopTracking();
        tracker_->RemoveListener(this);
        tracker_->RemoveListener(skewFrame_.get());
        tracker_->SetImageControl(nullptr);
    }
    videoPanel_->SetVideo(nullptr);
    ReleaseCaptureParts(video_, image_.get());
    tracker_.reset();  // no engine is left to hand it frames
    image_.reset();
    callerLink_.reset();  // no part is left to report a file
}

QWidget* CPellCapdeskDlg::Control(int id) const
{
    // Uses find because operator[] would add a null entry for an unknown id.
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

QString CPellCapdeskDlg::PaneText(int pane) const
{
    // The panes are null until Start has built the controls; that case and an index outside 0 to 4
    // give an empty string.
    return pane >= 0 && pane < 5 && panes_[pane] ? panes_[pane]->text() : QString();
}

void CPellCapdeskDlg::Start()
{
    // A second call does nothing, so the controls, the parts and their listeners are set up once.
    if (started_)
        return;
    started_ = true;
    setProperty("PellCapdesk", 1);
    CreateControls();
    signing_ = std::make_unique<CTransFunctionKestra>(ctx_.ProgramFolder);
    fileList_->SetSigningAvailable(signing_->IsAvailable());
    // The page borrows the pointer. signing_ is declared before settings_, so it is destroyed
    // after the panel that uses it.
    settings_->Advance()->SetTransFunction(signing_.get());
    ApplyTexts();
    // Camera arrivals and removals reach the engine on the GUI thread.
    if (parts_.MakeHotplugMonitor)
        hotplug_ = parts_.MakeHotplugMonitor();
    if (hotplug_)
        hotplug_->Start([this](const HotplugEvent&) {
            QMetaObject::invokeMethod(this, &CPellCapdeskDlg::OnDeviceChange, Qt::QueuedConnection);
        });
    setWindowIcon(QIcon(Q(ctx_.ProgramFolder + "icons/app.svg")));
    WriteLog("SetTwainViewWindow");
    StartCallerLink();
    WriteLog("InitTwainControl");
    callerLink_->InitTwainControl();
    WriteLog("InitialWindow");
    // Made before StartVideo, which registers the tracker with the engine as a receiver of
    // pictures only if it already exists.
    if (parts_.MakeAreaTracker)
        tracker_ = parts_.MakeAreaTracker();
    WriteLog("InitialVideo");
    // A result of 0 does not stop the start-up: the caller link ends its capture, and the window
    // goes on without a running camera.
    if (!StartVideo())
        callerLink_->EndCapture();
    CreateFrames();
    // Has to follow CreateFrames, because SetAutoCropDisplay hands the skew frame to the preview.
    if (ctx_.AdjustSkew)
        SetAutoCropDisplay(true);
    if (ctx_.AdjustSkew || ctx_.CROPAREA)
        LockZoom(1);
    WriteLog("InitialImage");
    StartImageControl();
    // Comes after the engine and the image control, whose pointers the page takes; either can be
    // null here.
    if (cameraTwo_)
        StartCameraTwo(*cameraTwo_, ctx_, video_.get(), image_.get(), this);
    WriteLog("TwainControlInitOver");
    callerLink_->TwainControlInitOver();
    WriteLog("ReBuildWindow");
    qApp->installEventFilter(this);
    // Queued, so the first layout runs from the event loop after Start has returned.
    QMetaObject::invokeMethod(this, &CPellCapdeskDlg::ApplyLayout, Qt::QueuedConnection);
}

// Takes the engine's current entry from its resolution list and parses it: index 1 of "1600*1200",
// "2592*1944" gives 2592 and 1944. Without an engine, with an index outside the list or with a
// malformed text it returns false, and the callers stop before using the sizes.
bool CPellCapdeskDlg::CaptureSize(int& width, int& height) const
{
    if (!video_)
        return false;
    const std::vector<std::string> names = video_->GetResolutionNames();
    const int index = video_->GetCurResolutionIndex();
    return index >= 0 && index < int(names.size()) && ParseResolution(names[size_t(index)], width, height);
}

void CPellCapdeskDlg::UpdateDisplayScale()
{
    const IntRect picture = preview_->GetPictureRect();
    // Done before the capture size is checked, so the skew frame follows the picture even while no
    // resolution is known.
    if (skewFrame_)
        skewFrame_->SetBounds(picture.Left, picture.Top, picture.Right, picture.Bottom);
    int captureWidth = 0, captureHeight = 0;
    if (!CaptureSize(captureWidth, captureHeight))
        return;
    const int percent = DisplayScalePercent(picture.Width(), picture.Height(), ctx_.RotateMode, captureWidth);
    panes_[2]->setText(Q(LabelledPane(texts_.Text("showSizeState"), std::to_string(percent) + " %")));
    if (cameraTwo_)
        PlaceCameraTwoFloat(*cameraTwo_, *preview_, captureWidth, ctx_.RotateMode);
    // The crop is derived from the picture rectangle, so it has to be computed again whenever that
    // may have moved.
    RecomputeCropRects();
}

void CPellCapdeskDlg::RecomputeCropRects()
{
    // Goes first because the effect area below is computed from the context, where this call
    // stores the new frame rectangle. The tracker gets its area even when this returns early, for
    // instance with the crop area off.
    UpdateCropRects();
    // The tracker's worker never reads the crop frame itself; it gets each new one.
    if (tracker_)
        tracker_->SetEffectArea(TrackerEffectArea(ctx_));
}

void CPellCapdeskDlg::UpdateCropRects()
{
    if (!ctx_.CROPAREA || !video_)
        return;
    IntSize frame, capture;
    video_->GetPreviewSize(frame.Width, frame.Height);
    if (!CaptureSize(capture.Width, capture.Height))
        return;
    const auto rects =
        ComputeCropRects(ctx_.CropAreaRect, preview_->GetPictureRect(), frame, capture, ctx_.RotateMode);
    // Without a result the previous frame rectangle, crop and exposure window stay in force.
    if (!rects)
        return;
    ctx_.CropFrameRect = rects->FrameRect;
    {
        // Taken by the next still frame, on its own thread.
        std::lock_guard lock(captureCropMutex_);
        captureCrop_ = rects->CropRect;
    }
    const IntRect& crop = rects->CropRect;
    // While the crop area is on, the exposure window follows the crop; with it off, OnFirstFrame
    // sets the middle of the preview instead.
    if (ctx_.SupportActvieAE > 0)
        video_->SetExposureWindow(crop.Left, crop.Top, crop.Right, crop.Bottom);
}

void CPellCapdeskDlg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* about = menu.addAction(Q(texts_.Text("aboutMenu")));
    // exec blocks until the menu closes and returns null when it is dismissed, so nothing happens
    // then.
    if (menu.exec(event->globalPos()) == about)
        OnAbout();
}

void CPellCapdeskDlg::OnAbout()
{
    QMessageBox box(this);
    box.setWindowTitle(Q(texts_.Text("aboutTitle")));
    box.setIconPixmap(windowIcon().pixmap(48, 48));
    box.setText(Q(texts_.Text("versionText")));
    box.exec();
}

void CPellCapdeskDlg::closeEvent(QCloseEvent* event)
{
    // The exit button and the close box end the same way: the engine stops first.
    if (!exiting_) {
        // Set before anything stops: OnVideoStarted and SetAutoCropDisplay test it and no longer
        // start the tracker for calls that were still queued. It also keeps a second close event
        // from repeating the steps.
        exiting_ = true;
        if (cameraTwo_)
            cameraTwo_->Detach();
        if (video_)
            video_->CloseCapture();  // its stop event stops the tracker
        if (tracker_)
            tracker_->StopTracking();  // also without an engine
        if (callerLink_)
            callerLink_->EndCapture();
    }
    event->accept();
}

void CPellCapdeskDlg::StartCallerLink()
{
    CallerWindowHooks hooks;
    // The hooks look at video_ when they are called, not now, because the link is made before
    // StartVideo creates the engine.
    hooks.HasEngine = [this] { return video_ != nullptr; };
    hooks.HasPreviewFrame = [this] {
        int w = 0, h = 0, bytes = 0;
        return video_ && video_->GetLastFrame(w, h, bytes) != nullptr;
    };
    hooks.Capture = [this] { OnCapture(); };
    hooks.Close = [this] { OnExit(); };
    hooks.CaptureButton = controls_[ctl::Capture];
    hooks.BurstButton = controls_[ctl::Burst];
    callerLink_ = std::make_unique<CCallerLink>(ctx_, *this, std::move(hooks));
    callerLink_->SetTwainViewWindow();
}

bool CPellCapdeskDlg::HiddenForCaller() const
{
    return callerLink_ && callerLink_->WindowHidden();
}

void CPellCapdeskDlg::OnExit()
{
    // Leads to closeEvent, so the caller link's Close hook goes through the same shutdown steps as
    // the user's.
    close();
}

void CPellCapdeskDlg::ShowMessage(const QString& text, const QString& title)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("message"));
    // open returns at once, so start-up or an event handler goes on while the box is showing; the
    // box deletes itself when closed.
    box->open();
    emit MessageShown(text);
}

void CPellCapdeskDlg::OnGui(std::function<void()> f)
{
    if (QThread::currentThread() == thread())
        f();
    else
        QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

}  // namespace pell
