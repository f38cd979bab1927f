#pragma once
// The second camera behind its settings page: its own capture engine on a second
// device of the shared camera table, and what it does on each main capture. With
// `Combine` off, every main capture also takes a second-camera picture that the
// image control saves as its own time-named JPEG; with `Combine` on, the second
// engine's latest frame is handed to the image control, which merges it into the
// main picture (at the custom spot when `openCameraTwoCusPos` is set, else by
// `CombinePos` and `CombineState`).
//
// The session listens to the second engine and to the image control. Events 10003
// and 20002 are answered on the thread that sends them (the second frame is a copy
// taken under the second engine's lock, so the engines never share a buffer);
// 10001 of the second engine is passed to the started callback, which a page must
// post to its own thread. Open, close and the list operations run on one thread
// (the page's).

#include "capture/app/AppContext.h"
#include "capture/app/EventListener.h"
#include "capture/video/IVideo.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pell {

class IImageControl;
class ICameraTwoState;

class CCameraTwoSession final : public IEventListener {
public:
    // `second` is the session's own engine (on the process-wide camera table).
    CCameraTwoSession(CAppContext& context, std::unique_ptr<IVideo> second);
    ~CCameraTwoSession() override;
    CCameraTwoSession(const CCameraTwoSession&) = delete;
    CCameraTwoSession& operator=(const CCameraTwoSession&) = delete;

    // Borrowed for the session's life (null: none). The image control gains the
    // session as a listener.
    void SetMainVideo(IVideo* main) { main_ = main; }
    void SetImageControl(IImageControl* image);
    void SetZoomTarget(ICameraTwoState* target) { zoomTarget_ = target; }
    // Called with every 10001 of the second engine, on the sender's thread.
    void SetStartedCallback(std::function<void()> started) { started_ = std::move(started); }
    // Where the second engine paints (borrowed, null = nowhere).
    void SetDisplay(IDisplaySurface* surface);

    // Opens the second camera: device 1 when the main camera is on device 0, else
    // the stored index (0 at first), at 640 × 480. 1 when it streams; on failure the
    // camera is closed and `openCameraTwo` cleared.
    int Open();
    // Closes the second engine; `openCameraTwo` := 0. Always 1.
    int Close();
    // At program end: the second engine closes, `openCameraTwo` keeps its value so
    // that the next start opens the second camera again.
    void CloseForExit();
    bool IsOpen() const { return open_; }
    // Device and resolution choices; a failure closes the second camera. The main
    // camera's stored picture size (`Width`, `Height`) is left as it was.
    int SwitchDevice(int index);
    int SelectResolution(int index);
    // The second camera's own picture, saved as its own file. 0 while closed.
    int Snap();
    // A camera arrived or left (after the main engine re-enumerated the table):
    // the second camera closes when its camera is gone, else follows its new place.
    // 1 when it is still open.
    int OnDeviceChange(const std::vector<std::string>& displayNamesNow);
    // Main zoom locked while the second picture is being placed or a crop frame is used.
    void UpdateZoomLock();

    std::vector<std::string> DeviceNames() const;
    int DeviceIndex() const { return deviceIndex_; }
    std::vector<std::string> ResolutionNames() const;
    int ResolutionIndex() const;
    // The second engine's current picture size; false while there is none.
    bool CurrentSize(int& width, int& height) const;
    IVideo& Video() { return *second_; }

    int OnEvent(int eventId, void* param1, void* param2) override;

private:
    void OnMainProcessing();
    void OnSecondStill(const StillFrame* still);

    CAppContext& context_;
    std::unique_ptr<IVideo> second_;
    IVideo* main_ = nullptr;
    IImageControl* image_ = nullptr;
    ICameraTwoState* zoomTarget_ = nullptr;
    IDisplaySurface* display_ = nullptr;
    std::function<void()> started_;
    int deviceIndex_ = 0;
    // Read by the capture thread on 20002.
    std::atomic<bool> open_{false};
};

}  // namespace pell
