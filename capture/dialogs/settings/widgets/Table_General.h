#pragma once
// The general settings page (131): device, picture size or DPI, scan mode,
// automatic crop, file type, colour and the camera's picture controls with the
// fixed-exposure and focus procedures.
//
// It listens to the capture engine (10000, 10001, 10002, 10005) and the image
// control (20000); events arrive on the senders' threads and are posted to the GUI
// thread. The procedures run on a worker thread that calls only the engine and
// posts its progress back.

#include "capture/app/EventListener.h"
#include "capture/dialogs/settings/CameraProcedures.h"
#include "capture/dialogs/settings/ProcedureClock.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pell {

class CAppContext;
class CUIConfig;
class IImageControl;
class IVideo;
struct CameraControlsView;

class CTable_General : public QWidget, public IEventListener {
    Q_OBJECT
public:
    CTable_General(CAppContext& ctx, const CUIConfig& texts, QWidget* parent = nullptr);
    ~CTable_General() override;

    // Hand-over by the main window (borrowed; null to let go).
    void SetVideo(IVideo* video);
    void SetImageControl(IImageControl* image);
    // The clock of the procedures (tests use a fake one); borrowed.
    void SetClock(IProcedureClock* clock);

    int OnEvent(int eventId, void* param1, void* param2) override;

    QWidget* Control(int id) const;
    // The fixed-exposure procedure: the exposure-lock dialog, then 2 s of settling.
    void StartFixedExposure();
    void StartFocus();
    // Ends a running procedure and waits for its worker.
    void StopProcedures();
    bool ProcedureRunning() const;
    // The scan-mode list changed (the scan-mode dialog closed).
    void RefillScanModes();
    // The image control's file and colour types again.
    void RefillFileAndColourTypes();

signals:
    // The main window's zoom lock (1 = locked) after the automatic crop switched.
    void ZoomLockRequested(int flag);
    void ScanModeDialogRequested();
    // Enter on the page while it has an image control: one capture.
    void SnapRequested();
    // A procedure's worker ended (tests wait for it).
    void ProcedureFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyTexts();
    void ShowDisplayMode();
    void ShowExposureControls();
    void FillDevices();
    void FillResolutions();
    void RefreshCameraControls();
    void ApplyCameraView(const CameraControlsView& view);
    void OnDeviceChosen(int index);
    void OnResolutionChosen(int index);
    void OnAutoCrop(bool checked);
    void OnAutoExposure(bool checked);
    void OnFixedExposureDialogClosed();
    void ApplyProgress(const ProcedureProgress& progress, int buttonId);
    void RunWorker(int buttonId, std::function<void(std::stop_token, const ProgressSink&)> work);
    void OnGui(std::function<void()> f);

    CAppContext& ctx_;
    const CUIConfig& texts_;
    IVideo* video_ = nullptr;
    IImageControl* image_ = nullptr;
    std::map<int, QWidget*> controls_;
    // The engine's resolution index of each entry of the resolution list.
    std::vector<int> resolutionIndexes_;
    bool captionsFitted_ = false;
    CSteadyProcedureClock steadyClock_;
    IProcedureClock* clock_ = &steadyClock_;
    mutable std::mutex workerMutex_;
    std::jthread worker_;
};

}  // namespace pell
