#pragma once
// The capture engine: one camera of the process-wide device table at a time, its
// resolution list, preview streaming on a thread of its own, still pictures, the
// camera properties and the events of IVideo. The device work is done by the
// camera's backend (ICaptureDevice: V4L2 or the demo camera).
//
// Preview frames are decoded straight into the engine's frame buffers and handed
// to the sinks by pointer; a frame that arrives while the previous one is still
// being handed out reaches no sink. Cameras whose cfg/Dev.xml entry has
// SupperStillPin stream at a small preview size and switch to the picture size for
// each Snap.

#include "capture/app/AppContext.h"
#include "capture/app/BorrowedList.h"
#include "capture/video/CaptureDevice.h"
#include "capture/video/DeviceList.h"
#include "capture/video/DisplayPainter.h"
#include "capture/video/FrameStore.h"
#include "capture/video/IVideo.h"
#include "capture/video/ResolutionList.h"
#include "capture/video/VideoDeviceTable.h"
#include "platform/sound/SoundPlayer.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pell {

class CVideo final : public IVideo {
public:
    // Everything borrowed. `sound` plays the shutter sound; null: the engine keeps
    // a desktop sound player of its own.
    CVideo(CAppContext& context, CVideoDeviceTable& devices, ISoundPlayer* sound = nullptr);
    ~CVideo() override;
    CVideo(const CVideo&) = delete;
    CVideo& operator=(const CVideo&) = delete;

    int InitCapture() override;
    int CloseCapture() override;
    int SetCurDev(int deviceIndex) override;
    int GetCurDev() const override;
    int SetResolution(int width, int height, int videoType) override;
    std::string GetVideoSubtypeName() override;
    int StartVideo() override;
    int StopVideo() override;
    int SelectResolution(int index) override;
    int SwitchDevice(int deviceIndex) override;
    int ShowDeviceProperties(IPropertySheetHost* owner) override;
    int ShowFormatProperties(IPropertySheetHost* owner) override;
    int Snap() override;
    int GetPropertyRange(int propertyId, int& minimum, int& maximum, int& step, int& value, int& flags) override;
    int SetPropertyValue(int propertyId, int value, int flags) override;
    int OnDeviceChange() override;
    int SetExposureWindow(int left, int top, int right, int bottom) override;
    int SetExposureLock(int lock) override;
    int Reserved() override;
    int QueryDeviceState() override;
    std::vector<std::string> GetDeviceNames() const override;
    std::vector<std::string> GetDeviceMonikerNames() const override;
    std::vector<std::string> GetResolutionNames() const override;
    int GetCurResolutionIndex() const override;
    int GetCurResolution(int& width, int& height) const override;
    int GetPreviewSize(int& width, int& height) const override;
    int GetMaxArea() const override;
    int AddPutImage(IPutImage* sink) override;
    int RemovePutImage(IPutImage* sink) override;
    int RemoveAllPutImage() override;
    int AddListener(IEventListener* listener) override;
    int RemoveListener(IEventListener* listener) override;
    int RemoveAllListeners() override;
    int IsVideoRunning() const override;
    bool IsDeviceLost() const override;
    const uint8_t* GetLastFrame(int& width, int& height, int& byteCount) const override;
    void SetDisplayWindow(IDisplaySurface* surface) override;
    int GetDevVideoType() const override;
    int SetVideoType(int videoType) override;
    int HasStillPin() const override;
    VideoFormatInfo GetPictureFormat() const override;
    int EnumDevices() override;
    std::vector<CameraControlInfo> GetCameraControls() override;
    std::vector<VideoFormatInfo> GetVideoFormats() override;
    std::vector<CameraControl> GetDeviceControls() override;
    int SetDeviceControl(uint32_t controlId, int value) override;
    int CopyLastFrame(std::vector<uint8_t>& pixels, int& width, int& height) const override;

    // How long OnDeviceChange lets a new camera settle before enumerating (200 ms).
    void SetDeviceSettleTime(std::chrono::milliseconds wait) { settleTime_ = wait; }

private:
    void Fire(int eventId, void* param2 = nullptr);
    // The middle of the owner's start sequence again: close, open the device, ask
    // for the size and compression, start the stream. The result of StartVideo, 0
    // when the device does not open.
    int Restart(int deviceIndex, int width, int height, int videoType);
    std::string OpenDisplayName() const;
    bool PropertyAllowed(int propertyId) const;
    void ReleaseDevice();
    void StartStreamThread();
    void StopStreamThread();
    // The streaming thread's body: the loop, a catch for what it throws, and the
    // answer to a still request it left untaken.
    void RunStream(std::stop_token stop);
    // False when the camera went away.
    bool StreamLoop(std::stop_token stop);
    // The open camera is gone: no stale frame is handed out any more; the stop
    // event with the loss goes out once per opened camera.
    void MarkDeviceLost(const std::string& camera, const VideoFormatInfo& format);
    void ReportDeviceLost(const std::string& displayName);
    // Opens the camera that was lost again, at the format it streamed; false when
    // it is not (yet) back.
    bool ReopenLostCamera();
    // False when no stream runs that would take the picture.
    bool RequestStill();
    // The still event of a capture that got no picture (null pixels).
    void FireFailedStill();
    void Deliver(const FrameRef& frame, const std::stop_token& stop);
    // Still-pin cameras: one frame at the picture size, then back to the preview.
    // False when the camera went away.
    bool TakeStillPicture(std::stop_token stop);
    void PlayShutterSound();
    // Snap without its catch.
    int SnapOnce();
    VideoFormatInfo StillFormat() const;
    std::shared_ptr<IMakerDevice> Maker() const;
    void SetMaker(std::shared_ptr<IMakerDevice> maker);
    void SetStillFormat(const VideoFormatInfo& format);

    CAppContext& context_;
    CVideoDeviceTable& devices_;
    std::unique_ptr<ISoundPlayer> ownSound_;
    ISoundPlayer* sound_;
    CDeviceList devList_;
    // Added and removed from any thread while the streaming thread fires.
    CEventSource events_;
    CBorrowedList<IPutImage> sinks_;

    std::vector<std::string> friendlyNames_;
    std::vector<std::string> displayNames_;
    ResolutionList resolutions_;
    int curResolutionIndex_ = -1;

    std::atomic<int> running_{0};
    std::atomic<int> previewWidth_{0};
    std::atomic<int> previewHeight_{0};
    std::atomic<int> stillWidth_{0};
    std::atomic<int> stillHeight_{0};
    CFrameStore frames_;
    std::atomic<IDisplaySurface*> display_{nullptr};
    CDisplayPainter painter_;  // streaming thread only

    int openDevice_ = -1;
    std::unique_ptr<ICaptureDevice> device_;
    // The exposure procedures call through it from worker threads.
    mutable std::mutex makerMutex_;
    std::shared_ptr<IMakerDevice> maker_;
    // The picture-stream format (requested by SetResolution; the still size of a
    // still-pin camera, read by the streaming thread for each Snap), and the
    // preview format of the running stream.
    mutable std::mutex stillFormatMutex_;
    VideoFormatInfo stillFormat_;
    VideoFormatInfo previewFormat_;

    // Set when the open camera went away, cleared when a camera is opened again;
    // lossReported_ keeps the loss to one stop event.
    std::atomic<bool> deviceLost_{false};
    std::atomic<bool> lossReported_{false};
    // What the streaming thread needs to know about the run it streams: the
    // camera's name and whether it takes stills at their own size (set before
    // the thread starts).
    std::string streamCamera_;
    bool streamStillPin_ = false;
    // The camera that went away and the format it streamed (written on the
    // streaming thread, read by OnDeviceChange).
    mutable std::mutex lostMutex_;
    std::string lostCamera_;
    VideoFormatInfo lostFormat_;

    std::atomic<bool> delivering_{false};
    std::atomic<bool> stillRequested_{false};
    // Guards the hand-over of still requests to the streaming thread: a request is
    // only set while the thread will still look at it.
    std::mutex stillRequestMutex_;
    bool streamTakesStills_ = false;
    std::jthread streamThread_;
    std::chrono::milliseconds settleTime_{200};
};

}  // namespace pell
