#pragma once
// The capture program's main window: live preview, the capture buttons, zoom and
// rotation below the preview, the settings panel, the file list and the status
// bar. It owns the capture engine, the image control and the document-area
// tracker and dispatches their events. Events arrive on the senders' threads;
// every widget change they cause is posted to the GUI thread.
//
// Controls are placed by CMainLayout on every resize (no layout manager), and
// carry their control ids as object names.

#include "capture/app/EventListener.h"
#include "capture/dialogs/cameratwo/ICameraTwoState.h"
#include "capture/dialogs/idcard/CardSides.h"
#include "capture/image/tracker/AreaDetectResult.h"
#include "capture/session/CaptureController.h"
#include "capture/session/WorkerThreads.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QScrollBar;
class QSlider;
class QStatusBar;
class QTabWidget;

namespace pell {

class CAppContext;
class CUIConfig;
class CBitmapButton;
class CDialog_VideoControl;
class CDialog_CameraTwo;
struct WaterMarkSettings;
class CCallerLink;
class CHotplugMonitor;
class CImageEffectAreaDetect;
class CFileList;
class CPreview;
class CPopDlg;
class CDialog_FullWindow;
class CRectTrackerEx;
class CAdjustSkewRect;
class Dialog_CardCapture;
class CSettingsPanel;
class IImageControl;
class ITransFunction;
class IVideo;

// Makers of the parts the window owns; empty makers leave the part out (the
// window then behaves as without a camera or without the image library).
struct MainWindowParts {
    std::function<std::unique_ptr<IVideo>()> MakeVideo;
    // The second camera's engine, on the same camera table; none: the second-camera
    // page stays empty.
    std::function<std::unique_ptr<IVideo>()> MakeSecondVideo;
    // The display names of the camera table now (after the main engine
    // re-enumerated it); none: the second camera never notices removals.
    std::function<std::vector<std::string>()> CameraNames;
    std::function<std::unique_ptr<IImageControl>()> MakeImageControl;
    // The watcher of camera arrivals and removals; none: plugging is not noticed.
    std::function<std::unique_ptr<CHotplugMonitor>()> MakeHotplugMonitor;
    // The document-area tracker behind the automatic crop; none: no document is
    // followed and the automatic crop never finds a stable one.
    std::function<std::unique_ptr<CImageEffectAreaDetect>()> MakeAreaTracker;
    // The process-wide watermark record the advanced page switches (borrowed);
    // none: the switch is disabled.
    WaterMarkSettings* Watermark = nullptr;
};

class CPellCapdeskDlg : public QWidget, public IEventListener, public ICameraTwoState {
    Q_OBJECT
public:
    static constexpr const char* VersionText = "版本号:      3.1.1 版";

    CPellCapdeskDlg(CAppContext& ctx, CUIConfig& texts, MainWindowParts parts, QWidget* parent = nullptr);
    ~CPellCapdeskDlg() override;

    // The start-up steps: controls, engine, image control, first layout.
    void Start();

    // The event dispatcher; any thread. A merged file (a burst's collection, a merge
    // of the selection) joins the list and reaches an external caller through
    // OnEvent(IMAGE_EVENT_MERGED, &path, nullptr).
    int OnEvent(int eventId, void* param1, void* param2) override;

    // Commands (GUI thread).
    void OnCapture();
    void OnBlackWhiteCapture();
    void OnBarcodeCapture();
    void OnPdfCapture();
    void OnIdCardRecognition();
    // Burst capture: the burst dialog over the preview, modal, with pages collected
    // for one document while it is open.
    void OnBurst();
    // Two-sided ID card: the first press takes the front, the second the back; both
    // are saved as one picture, front above back.
    void OnTwoSidedCapture();
    // Gives up a two-sided pair: the front is forgotten, nothing is written.
    void CancelTwoSided();
    void OnEnterKey();
    void OnOpenCurrentFolder();
    void OnChooseStorageFolder();
    // The folder chosen in the folder dialog: a new, different folder becomes the
    // storage folder and empties the list. 1 when it changed.
    int ApplyStorageFolder(const std::string& folder);
    void OnNameRule();
    void OnExit();
    void OnTogglePanel();
    void OnAbout();
    // A camera arrived or was removed.
    int OnDeviceChange();
    // While set, the zoom stays at its minimum and its controls are disabled (the
    // crop frame and the placing of the second camera's picture need a fixed view).
    void LockZoom(int flag) override;

    QWidget* Control(int id) const;
    CFileList* FileList() const { return fileList_; }
    CPreview* Preview() const { return preview_; }
    CDialog_VideoControl* VideoControlPanel() const { return videoPanel_; }
    IVideo* Video() const { return video_.get(); }
    IImageControl* ImageControl() const { return image_.get(); }
    CImageEffectAreaDetect* AreaTracker() const { return tracker_.get(); }
    // The file-signing object (made at start-up).
    ITransFunction* Signing() const { return signing_.get(); }
    // The tracker's latest result as the skew frame shows it (GUI thread); no
    // document and every corner (-1, -1) until the first one arrives.
    AreaDetectResult SkewFrameResult() const;
    CPopDlg* Overlay() const { return overlay_; }
    CDialog_FullWindow* FullWindow() const { return fullWindow_; }
    // Button 1041, a double click on the preview and Ctrl+F: the full-window view.
    void OnFullWindow();
    const CCaptureController& Capture() const { return capture_; }
    Dialog_CardCapture* CardWindow() const { return cardWindow_; }
    const CTwoSidedSequence& TwoSided() const { return twoSided_; }
    QString PaneText(int pane) const;
    bool PanelShown() const { return panelShown_; }
    CSettingsPanel* Settings() const { return settings_.get(); }
    // The second-camera page; null without one.
    CDialog_CameraTwo* CameraTwo() const { return cameraTwo_; }
    // The link with a program that drives this one; its mode may keep the window hidden.
    CCallerLink* CallerLink() const { return callerLink_.get(); }
    bool HiddenForCaller() const;

signals:
    // A message box was opened (its text); tests and callers watch failures.
    void MessageShown(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Start-up pieces.
    void CreateControls();
    void StartCallerLink();
    // Captions, tool tips and accessible names from the text table.
    void ApplyTexts();
    // Shrinks the fonts of captions that do not fit their controls (after a layout).
    void FitCaptions();
    int StartVideo();
    void StartImageControl();
    void ApplyLayout();
    void UpdateDisplayScale();
    // UpdateCropRects, then hands the tracker its effect area.
    void RecomputeCropRects();
    // CropFrameRect and the crop for the next capture from the crop frame, while the
    // crop area is on (GUI thread).
    void UpdateCropRects();
    // The capture size from the engine's current resolution text.
    bool CaptureSize(int& width, int& height) const;

    // Capture chain.
    void StartWorker(CaptureCommand command);
    // Every capture command's start: takes the busy flag (with the command's
    // overrides, if any) on a worker thread, then snaps.
    void StartGuardedSnap(std::optional<CaptureOverrides> overrides, CaptureKind kind);
    // A still frame (on the thread that delivered it): hands it to the image control
    // with the crop the GUI thread computed, and captures.
    void OnStillFrame(void* stillFrame);
    // Ends a capture whose still frame never reached the image control: the
    // settings come back, the busy flag clears and the message `textKey` is shown.
    void EndStillWithoutCapture(const char* textKey, bool twoSidedFrame = false);
    // A still frame of the two-sided capture (on the thread that delivered it).
    void OnTwoSidedStill();
    void EndTwoSided();
    void OnFileSaved(const std::string& path, const int* secondCameraFlag);
    void OnCaptureDone(const std::string* failedPath);
    void OnVideoStarted();
    // The status pane says the camera went away until a camera runs again.
    void ShowCameraLost();
    void OnFirstFrame();
    void OnPropertiesClosed();
    // Automatic crop shown or not: the tracker follows the document while it is on.
    void SetAutoCropDisplay(bool on);
    // The frames over the preview (PellCapdeskDlgFrames.cpp): created at start,
    // the crop frame on or off (buttons 1013 and 1011).
    void CreateFrames();
    void OnCropOn();
    void OnCropOff();
    void UpdateCropButtons();
    // Event 40001 on the tracker thread.
    void OnAreaBoxes(const AreaDetectResult& result);
    void StartCardTool(const std::string& picture, bool removeAfterwards);
    void ShowBarcodes(std::vector<std::string> texts);
    void SetCaptureButtonsEnabled(bool enabled);
    void ShowMessage(const QString& text, const QString& title = QString());
    std::string FileTypeText() const;

    // Zoom, pan and tilt.
    bool CameraProperty(int id, int& minimum, int& maximum, int& value) const;
    void OnZoomOut();
    void OnZoomIn();
    void OnSliderAction(int action);
    void OnPanScroll(int action);
    void OnTiltScroll(int action);
    void SetZoom(int value);
    void SyncZoomControls();
    void ShowScrollBars(bool shown);
    void OnRotate(bool counterClockwise);
    bool HandleKey(QKeyEvent* key);
    void OnPreviewMouse(QEvent* event);

    // Posts `f` to the GUI thread (runs it at once when already there).
    void OnGui(std::function<void()> f);

    CAppContext& ctx_;
    CUIConfig& texts_;
    MainWindowParts parts_;
    CCaptureController capture_;
    // The crop in captured-picture pixels the GUI thread computed last; the still
    // frame's thread copies it into CropRect before the capture.
    std::mutex captureCropMutex_;
    IntRect captureCrop_;

    std::unique_ptr<CHotplugMonitor> hotplug_;
    std::unique_ptr<IVideo> video_;
    std::unique_ptr<IImageControl> image_;
    std::unique_ptr<CImageEffectAreaDetect> tracker_;
    std::unique_ptr<ITransFunction> signing_;
    std::unique_ptr<CSettingsPanel> settings_;
    std::unique_ptr<CRectTrackerEx> cropFrame_;
    std::unique_ptr<CAdjustSkewRect> skewFrame_;
    CPopDlg* overlay_ = nullptr;
    CDialog_FullWindow* fullWindow_ = nullptr;
    CWorkerThreads workers_;
    CTwoSidedSequence twoSided_;
    Dialog_CardCapture* cardWindow_ = nullptr;
    std::unique_ptr<CCallerLink> callerLink_;

    std::map<int, QWidget*> controls_;
    QTabWidget* tab_ = nullptr;
    CPreview* preview_ = nullptr;
    CDialog_VideoControl* videoPanel_ = nullptr;  // a child of the preview
    CDialog_CameraTwo* cameraTwo_ = nullptr;      // on the tab; detached before the engines go
    CFileList* fileList_ = nullptr;
    QSlider* slider_ = nullptr;
    QScrollBar* hScroll_ = nullptr;
    QScrollBar* vScroll_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* panes_[5] = {};
    QSize captionsFittedFor_;
    bool panelShown_ = false;
    bool cameraZoom_ = false;
    bool started_ = false;
    bool exiting_ = false;
};

}  // namespace pell
