#include "capture/video/Video.h"

#include "capture/app/Log.h"
#include "capture/video/StartDevice.h"
#include "platform/cvthreads/OpenCvThreads.h"
#include "platform/xml/LeadingInt.h"

#include <algorithm>
#include <cstring>

namespace pell {

namespace {

// How long the streaming thread waits for a frame before it looks at its stop flag.
constexpr int kFrameWaitMs = 100;
// Frames a still-pin camera may take to deliver a good picture at the new size.
constexpr int kStillAttempts = 30;

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

}  // namespace

CVideo::CVideo(CAppContext& context, CVideoDeviceTable& devices, ISoundPlayer* sound)
    : context_(context),
      devices_(devices),
      ownSound_(sound ? nullptr : std::make_unique<CCanberraSoundPlayer>()),
      sound_(sound ? sound : ownSound_.get()),
      devList_(context.ProgramFolder)
{
}

CVideo::~CVideo()
{
    RemoveAllPutImage();
    CloseCapture();
    device_.reset();
    devices_.Clear();
}

void CVideo::Fire(int eventId, void* param2)
{
    listeners_.ForEach([&](IEventListener* l) { l->OnEvent(eventId, static_cast<IVideo*>(this), param2); });
}

// The name the Dev.xml entry is matched against; taken from the table when
// InitCapture has not copied the names (yet).
std::string CVideo::OpenDisplayName() const
{
    if (openDevice_ < 0 || openDevice_ >= int(displayNames_.size()))
        return devices_.DisplayName(openDevice_);
    return displayNames_[size_t(openDevice_)];
}

// --- Life cycle -------------------------------------------------------------

int CVideo::EnumDevices()
{
    // 0 when cameras were found, 1 for none (the table is then empty).
    return devices_.Enumerate();
}

int CVideo::InitCapture()
{
    if (devices_.Count() == 0)
        return 0;
    friendlyNames_ = devices_.FriendlyNames();
    displayNames_ = devices_.DisplayNames();
    WriteLog("InitCapture");
    Fire(VIDEO_EVENT_INITIALISED);
    return 1;
}

void CVideo::ReleaseDevice()
{
    StopStreamThread();
    if (device_)
        device_->StopStreaming();
    device_.reset();
}

int CVideo::CloseCapture()
{
    StopVideo();
    ReleaseDevice();
    resolutions_ = ResolutionList();
    curResolutionIndex_ = -1;
    friendlyNames_.clear();
    displayNames_.clear();
    frames_.Release();
    SetMaker(nullptr);
    return 1;
}

int CVideo::SetCurDev(int deviceIndex)
{
    resolutions_.maxArea = 0;
    resolutions_.defaultIndex = 0;
    WriteLog("SetCurDev");
    if (deviceIndex < 0 || deviceIndex >= devices_.Count())
        return 0;
    ReleaseDevice();
    openDevice_ = deviceIndex;
    device_ = devices_.Open(deviceIndex);
    if (!device_)
        return 0;
    deviceLost_ = false;
    lossReported_ = false;
    {
        std::lock_guard lock(lostMutex_);
        lostCamera_.clear();
    }

    WriteLog("CreateSepFilter");  // MJPG is decoded by the engine itself; no decoder per model

    WriteLog("EnumResolution");
    resolutions_ = BuildResolutionList(device_->EnumFormats(), context_.CusResolutions,
                                       context_.CusResolutionEnabled != 0);
    SetStillFormat(device_->GetFormat());

    const std::shared_ptr<IMakerDevice> maker = devices_.MakerDevice(deviceIndex);
    SetMaker(maker);
    if (!maker)
        return 1;
    const std::vector<std::string> parts = Split(maker->GetCalibrationText(), ';');
    if (parts.size() >= 4) {
        const float a = ParseLeadingFloat(parts[0]);
        const float b = ParseLeadingFloat(parts[1]);
        const int w = ParseLeadingInt(parts[2]);
        const int h = ParseLeadingInt(parts[3]);
        if (a > 0.1f && b > 0.1f && w != 0 && h != 0) {
            context_.CusDevDPI = a;
            context_.CusDevDPIWidth = w;
            context_.CusDevDPIHeight = h;
        }
    }
    return 1;
}

int CVideo::GetCurDev() const
{
    return openDevice_;
}

int CVideo::SetResolution(int width, int height, int videoType)
{
    if (resolutions_.IsPendingCustom(width, height)) {
        width = resolutions_.bestWidth;
        height = resolutions_.bestHeight;
    }
    if (!device_)
        return 1;
    if (streamThread_.joinable()) {
        // A running stream keeps its format; a still-pin camera takes the next
        // pictures at the new size.
        if (HasStillPin()) {
            const bool keep = videoType != VIDEO_TYPE_MJPG && videoType != VIDEO_TYPE_YUY2;
            SetStillFormat({keep ? StillFormat().videoType : videoType, width, height});
        }
        return 1;
    }
    // The result is not checked: a size the camera refuses leaves it at the
    // nearest size it has, which StartVideo reads back.
    device_->SetFormat(width, height, videoType);
    SetStillFormat(device_->GetFormat());
    return 1;
}

std::string CVideo::GetVideoSubtypeName()
{
    const int type = HasStillPin() ? StillFormat().videoType : (device_ ? device_->GetFormat().videoType : 0);
    if (type == VIDEO_TYPE_MJPG)
        return "MJPG";
    if (type == VIDEO_TYPE_YUY2)
        return "YUY2";
    return "YUV";
}

int CVideo::StartVideo()
{
    previewWidth_ = previewHeight_ = 0;
    stillWidth_ = stillHeight_ = 0;
    running_ = 0;
    WriteLog("SetPreviewResolution");
    if (device_ && streamThread_.joinable()) {
        StopStreamThread();
        device_->StopStreaming();
    }
    const bool stillPin = HasStillPin() != 0;
    const int previewType = GetDevVideoType() == VIDEO_TYPE_MJPG ? VIDEO_TYPE_MJPG : VIDEO_TYPE_YUY2;
    if (device_ && stillPin) {
        int w = 0, h = 0;
        if (!devList_.GetPinPreviewSize(OpenDisplayName(), w, h)) {
            w = 640;
            h = 480;
        }
        device_->SetFormat(w, h, previewType);
    }
    WriteLog("CreateFilter");
    WriteLog("RegCallBack");
    WriteLog("Render");
    if (!device_)
        return 0;
    if (stillPin) {
        WriteLog("CreateStillFilter");
        WriteLog("RegCallBackStll");
        WriteLog("RenderStillFilter");
    }
    WriteLog("StartVideo");
    if (!device_->StartStreaming())
        return 0;
    WriteLog("GetCurSize_Capture");
    previewFormat_ = device_->GetFormat();
    previewWidth_ = previewFormat_.width;
    previewHeight_ = previewFormat_.height;
    WriteLog("GetCurSize_Still");
    const VideoFormatInfo still = stillPin ? StillFormat() : previewFormat_;
    stillWidth_ = still.width;
    stillHeight_ = still.height;
    if (curResolutionIndex_ < 0 || curResolutionIndex_ >= resolutions_.Count()) {
        WriteLog("CaculateCurResolution");
        curResolutionIndex_ = CurrentResolutionIndex(resolutions_, still.width, still.height);
    }
    streamCamera_ = OpenDisplayName();
    streamStillPin_ = stillPin;
    StartStreamThread();
    Fire(VIDEO_EVENT_STARTED);
    return 1;
}

int CVideo::StopVideo()
{
    // The streaming thread is told first, so no frame of this run can set the
    // running flag again after it was cleared.
    if (streamThread_.joinable())
        streamThread_.request_stop();
    running_ = 0;
    Fire(VIDEO_EVENT_STOPPED);
    if (!device_)
        return 0;
    StopStreamThread();
    running_ = 0;  // a frame that was being handed out while the stop came
    device_->StopStreaming();
    SetMaker(nullptr);
    frames_.Forget();
    return 1;
}

// --- Restarts ---------------------------------------------------------------

int CVideo::SelectResolution(int index)
{
    if (index < 0 || index >= resolutions_.Count())
        return 0;
    const int w = resolutions_.widths[size_t(index)], h = resolutions_.heights[size_t(index)];
    context_.Width = w;
    context_.Height = h;
    const int device = openDevice_;
    CloseCapture();
    InitCapture();
    SetCurDev(device);
    SetResolution(w, h, GetDevVideoType());
    return StartVideo();
}

int CVideo::SwitchDevice(int deviceIndex)
{
    CloseCapture();
    if (!InitCapture() || !SetCurDev(deviceIndex))
        return 0;
    SetResolution(stillWidth_, stillHeight_, -1);
    return StartVideo();
}

int CVideo::SetVideoType(int videoType)
{
    context_.VideoType = videoType;
    const int device = openDevice_;
    CloseCapture();
    InitCapture();
    SetCurDev(device);
    SetResolution(context_.Width, context_.Height, videoType);
    return StartVideo();
}

int CVideo::ShowFormatProperties(IPropertySheetHost* owner)
{
    if (!owner || !device_)
        return 0;
    VideoFormatInfo chosen = HasStillPin() ? StillFormat() : device_->GetFormat();
    StopVideo();
    const std::vector<VideoFormatInfo> formats = device_ ? device_->EnumFormats() : std::vector<VideoFormatInfo>();
    owner->ChooseFormat(formats, chosen);  // cancelled: the format stays as it was
    const int device = openDevice_;
    CloseCapture();
    InitCapture();
    SetCurDev(device);
    if (device_)
        device_->SetFormat(chosen.width, chosen.height, chosen.videoType);
    SetStillFormat(device_ ? device_->GetFormat() : VideoFormatInfo{});
    return StartVideo();
}

int CVideo::ShowDeviceProperties(IPropertySheetHost* owner)
{
    if (owner && device_)
        owner->ShowDeviceSheet(*this);
    Fire(VIDEO_EVENT_PROPERTIES_CLOSED);
    return 1;
}

int CVideo::OnDeviceChange()
{
    std::this_thread::sleep_for(settleTime_);
    const std::string open = device_ ? OpenDisplayName() : std::string();
    devices_.Enumerate();
    // Same cameras as before: nothing to do. The names are compared, not only
    // their number: a camera that replaces the demo camera keeps the count.
    if (!deviceLost_ && devices_.DisplayNames() == displayNames_)
        return 1;
    const int newIndex = open.empty() || deviceLost_ ? -1 : devices_.IndexOf(open);
    if (newIndex >= 0) {
        friendlyNames_ = devices_.FriendlyNames();
        displayNames_ = devices_.DisplayNames();
        // The open camera keeps running; its place in the table may have moved.
        openDevice_ = newIndex;
        Fire(VIDEO_EVENT_STARTED);
        return 1;
    }
    if (device_) {
        // The open camera is gone; its stream may not have noticed yet.
        StopStreamThread();
        MarkDeviceLost(open, HasStillPin() ? StillFormat() : previewFormat_);
        ReportDeviceLost(open);
    }
    if (ReopenLostCamera())
        return 1;
    // Another camera or none: the one with the largest pictures is opened.
    SetMaker(nullptr);
    CloseCapture();
    if (InitCapture() && OpenLargestDevice(*this) >= 0) {
        SetResolution(stillWidth_, stillHeight_, -1);
        if (StartVideo())
            return 1;
    }
    CloseCapture();
    Fire(VIDEO_EVENT_STARTED);
    return 1;
}

bool CVideo::ReopenLostCamera()
{
    if (!deviceLost_)
        return false;
    std::string camera;
    VideoFormatInfo format;
    {
        std::lock_guard lock(lostMutex_);
        camera = lostCamera_;
        format = lostFormat_;
    }
    const int index = camera.empty() ? -1 : devices_.IndexOf(camera);
    if (index < 0)
        return false;
    CloseCapture();
    if (!InitCapture() || !SetCurDev(index))
        return false;
    SetResolution(format.width, format.height, format.videoType);
    return StartVideo() != 0;
}

void CVideo::MarkDeviceLost(const std::string& camera, const VideoFormatInfo& format)
{
    if (deviceLost_.exchange(true))
        return;
    running_ = 0;
    frames_.Forget();
    std::lock_guard lock(lostMutex_);
    lostCamera_ = camera;
    lostFormat_ = format;
}

void CVideo::ReportDeviceLost(const std::string& camera)
{
    if (lossReported_.exchange(true))
        return;
    WriteLog("DeviceLost");
    VideoStop stop{true, camera};
    Fire(VIDEO_EVENT_STOPPED, &stop);
}

// --- Streaming --------------------------------------------------------------

void CVideo::StartStreamThread()
{
    StopStreamThread();
    {
        std::lock_guard lock(stillRequestMutex_);
        streamTakesStills_ = true;
    }
    streamThread_ = std::jthread([this](std::stop_token stop) { RunStream(stop); });
}

void CVideo::StopStreamThread()
{
    if (!streamThread_.joinable())
        return;
    // A listener of the loss event that stops the engine runs on the streaming
    // thread itself, which ends right after the event.
    if (streamThread_.get_id() == std::this_thread::get_id()) {
        streamThread_.request_stop();
        return;
    }
    streamThread_.request_stop();
    streamThread_.join();
    streamThread_ = std::jthread();
}

void CVideo::RunStream(std::stop_token stop)
{
    bool lost = false;
    try {
        lost = !StreamLoop(stop);
    } catch (const std::exception& e) {
        WriteLog(std::string("StreamLoop failed: ") + e.what());
    } catch (...) {
        WriteLog("StreamLoop failed");
    }
    // A lost camera hands out no stale frame from here on, also to a capture
    // whose request is answered below.
    if (lost)
        MarkDeviceLost(streamCamera_, streamStillPin_ ? StillFormat() : previewFormat_);
    // From here on Snap answers by itself; a request the loop did not take ends
    // as a failed picture, so the capture that asked for it is not left waiting.
    bool pending = false;
    {
        std::lock_guard lock(stillRequestMutex_);
        streamTakesStills_ = false;
        pending = stillRequested_.exchange(false);
    }
    if (pending)
        FireFailedStill();
    if (lost)
        ReportDeviceLost(streamCamera_);
}

bool CVideo::RequestStill()
{
    std::lock_guard lock(stillRequestMutex_);
    if (!streamTakesStills_)
        return false;
    stillRequested_ = true;
    return true;
}

void CVideo::FireFailedStill()
{
    const VideoFormatInfo wanted = StillFormat();
    StillFrame none{nullptr, wanted.width, wanted.height, 24, 0};
    Fire(VIDEO_EVENT_STILL, &none);
}

bool CVideo::StreamLoop(std::stop_token stop)
{
    const int w = previewWidth_, h = previewHeight_;
    // Held here, the frame delivered last stays as it is while the next one is read.
    FrameRef delivered;
    while (!stop.stop_requested()) {
        if (stillRequested_.exchange(false) && !TakeStillPicture(stop))
            return false;
        // Reading, converting and handing out one preview frame is small work done
        // 15 times a second: OpenCV's worker pool would spin between the frames.
        CInlineOpenCvLoops inlineLoops;
        FrameRef frame = frames_.Writable(w, h);
        device_->OfferLastFrame(delivered ? delivered->bytes.data() : nullptr);
        const FrameStatus status = device_->ReadFrame(kFrameWaitMs, frame->bytes.data(), FrameRowBytes(w));
        if (status == FrameStatus::Gone)
            return false;
        if (status == FrameStatus::Frame) {
            delivered = frame;
            frames_.Publish(frame);
            Deliver(frame, stop);
        }
    }
    return true;
}

void CVideo::Deliver(const FrameRef& frame, const std::stop_token& stop)
{
    const int byteCount = int(frame->bytes.size());
    if (!delivering_.exchange(true)) {
        // The list is read afresh at every step: a sink added or removed by another
        // sink's call takes effect at once.
        sinks_.ForEach(
            [&](IPutImage* sink) { sink->PutImage(frame->bytes.data(), frame->width, frame->height, byteCount); });
        if (IDisplaySurface* surface = display_.load())
            painter_.Paint(*surface, frame->bytes.data(), frame->width, frame->height);
        delivering_ = false;
    }
    // The flag is set before the event goes out, so a listener that asks the
    // engine from another thread already finds it running.
    if (byteCount > 0 && !stop.stop_requested() && running_.exchange(1) == 0)
        Fire(VIDEO_EVENT_FIRST_FRAME);
}

bool CVideo::TakeStillPicture(std::stop_token stop)
{
    const VideoFormatInfo wanted = StillFormat();
    device_->StopStreaming();
    device_->SetFormat(wanted.width, wanted.height, wanted.videoType);
    bool alive = device_->StartStreaming() != 0;
    const VideoFormatInfo still = device_->GetFormat();
    std::vector<uint8_t> pixels(size_t(FrameRowBytes(still.width)) * size_t(std::max(0, still.height)));
    bool delivered = false;
    device_->OfferLastFrame(nullptr);
    for (int attempt = 0; alive && attempt < kStillAttempts && !stop.stop_requested(); ++attempt) {
        const FrameStatus status = device_->ReadFrame(kFrameWaitMs * 10, pixels.data(), FrameRowBytes(still.width));
        if (status == FrameStatus::Gone) {
            alive = false;
        } else if (status == FrameStatus::Frame) {
            stillWidth_ = still.width;
            stillHeight_ = still.height;
            StillFrame frame{pixels.data(), still.width, still.height, 24, 0};
            Fire(VIDEO_EVENT_STILL, &frame);
            delivered = true;
            break;
        }
    }
    // Every request ends in one still event: no picture within the attempts, a
    // stop or a lost camera is a failed one.
    if (!delivered)
        FireFailedStill();
    device_->StopStreaming();
    device_->SetFormat(previewFormat_.width, previewFormat_.height, previewFormat_.videoType);
    if (alive)
        alive = device_->StartStreaming() != 0;
    return alive;
}

std::shared_ptr<IMakerDevice> CVideo::Maker() const
{
    std::lock_guard lock(makerMutex_);
    return maker_;
}

void CVideo::SetMaker(std::shared_ptr<IMakerDevice> maker)
{
    std::lock_guard lock(makerMutex_);
    maker_ = std::move(maker);
}

VideoFormatInfo CVideo::StillFormat() const
{
    std::lock_guard lock(stillFormatMutex_);
    return stillFormat_;
}

void CVideo::SetStillFormat(const VideoFormatInfo& format)
{
    std::lock_guard lock(stillFormatMutex_);
    stillFormat_ = format;
}

void CVideo::PlayShutterSound()
{
    if (sound_)
        sound_->PlayFileAsync(context_.ProgramFolder + "snap.wav");
}

int CVideo::Snap()
{
    if (deviceLost_) {
        FireFailedStill();
        return 0;
    }
    if (HasStillPin()) {
        PlayShutterSound();
        if (!RequestStill())
            FireFailedStill();  // no stream runs to take the picture
        return 1;
    }
    PlayShutterSound();
    // The frame is held for the event, so the streaming thread writes the next
    // frames elsewhere while the listeners read this one.
    const FrameRef last = frames_.Last();
    StillFrame frame{last ? last->bytes.data() : nullptr, stillWidth_, stillHeight_, 24, 0};
    Fire(VIDEO_EVENT_STILL, &frame);
    return 1;
}

// --- Camera properties ------------------------------------------------------

bool CVideo::PropertyAllowed(int propertyId) const
{
    const PropertyGate gate = devList_.GateFor(OpenDisplayName());
    if ((propertyId == VIDEO_PROP_PAN || propertyId == VIDEO_PROP_TILT || propertyId == VIDEO_PROP_ZOOM) &&
        !gate.panTiltZoom)
        return false;
    return gate.properties && device_ != nullptr;
}

int CVideo::GetPropertyRange(int propertyId, int& minimum, int& maximum, int& step, int& value, int& flags)
{
    if (friendlyNames_.empty())
        return -1;
    if (!PropertyAllowed(propertyId))
        return 0;
    ControlRange range;
    if (!device_->QueryControl(propertyId, range))
        return 0;
    const bool wantCurrent = value != 0;
    minimum = range.minimum;
    maximum = range.maximum;
    step = range.step;
    value = range.defaultValue;
    flags = range.capsFlags;
    if (wantCurrent)
        return device_->GetControl(propertyId, value, flags);
    return 1;
}

int CVideo::SetPropertyValue(int propertyId, int value, int flags)
{
    if (friendlyNames_.empty())
        return -1;
    if (!PropertyAllowed(propertyId))
        return 0;
    ControlRange range;
    if (!device_->QueryControl(propertyId, range) || !device_->SetControl(propertyId, value, flags))
        return 0;
    int* const settings[] = {&context_.Brightness, &context_.Contrast, &context_.Hue,
                             &context_.Saturation, &context_.Sharpness, &context_.Gamma};
    if (propertyId >= 0 && propertyId < 6)
        *settings[propertyId] = value;
    return 1;
}

int CVideo::SetExposureWindow(int left, int top, int right, int bottom)
{
    const std::shared_ptr<IMakerDevice> maker = Maker();
    if (!maker)
        return 0;
    const int w = previewWidth_, h = previewHeight_;
    return maker->SetMeteringWindow(std::max(0, left), std::max(0, top), std::min(right, w), std::min(bottom, h), w,
                                     h);
}

int CVideo::SetExposureLock(int lock)
{
    const std::shared_ptr<IMakerDevice> maker = Maker();
    if (!maker || !maker->HoldExposure(lock))
        return 0;
    return maker->ConfirmExposureHold(lock) ? 1 : 0;
}

int CVideo::Reserved()
{
    return 0;
}

int CVideo::QueryDeviceState()
{
    const std::shared_ptr<IMakerDevice> maker = Maker();
    return maker ? maker->QueryState() : 0;
}

std::vector<CameraControlInfo> CVideo::GetCameraControls()
{
    std::vector<CameraControlInfo> controls;
    if (!device_)
        return controls;
    // The controls the program uses: those the camera's model entry lets through.
    for (int id = VIDEO_PROP_BRIGHTNESS; id <= VIDEO_PROP_FOCUS; ++id) {
        ControlRange range;
        if (!PropertyAllowed(id) || !device_->QueryControl(id, range))
            continue;
        CameraControlInfo info;
        info.propertyId = id;
        info.name = range.name;
        info.minimum = range.minimum;
        info.maximum = range.maximum;
        info.step = range.step;
        info.defaultValue = range.defaultValue;
        info.capsFlags = range.capsFlags;
        info.value = range.defaultValue;
        device_->GetControl(id, info.value, info.flags);
        controls.push_back(std::move(info));
    }
    return controls;
}

std::vector<VideoFormatInfo> CVideo::GetVideoFormats()
{
    return device_ ? device_->EnumFormats() : std::vector<VideoFormatInfo>();
}

std::vector<CameraControl> CVideo::GetDeviceControls()
{
    return device_ ? device_->ListControls() : std::vector<CameraControl>();
}

int CVideo::SetDeviceControl(uint32_t controlId, int value)
{
    return device_ ? device_->SetControlValue(controlId, value) : 0;
}

// --- Accessors --------------------------------------------------------------

std::vector<std::string> CVideo::GetDeviceNames() const
{
    return friendlyNames_;
}

std::vector<std::string> CVideo::GetDeviceMonikerNames() const
{
    return displayNames_;
}

std::vector<std::string> CVideo::GetResolutionNames() const
{
    return resolutions_.Names();
}

int CVideo::GetCurResolutionIndex() const
{
    return curResolutionIndex_;
}

int CVideo::GetCurResolution(int& width, int& height) const
{
    if (curResolutionIndex_ < 0 || curResolutionIndex_ >= resolutions_.Count()) {
        width = height = 0;
        return 0;
    }
    width = resolutions_.widths[size_t(curResolutionIndex_)];
    height = resolutions_.heights[size_t(curResolutionIndex_)];
    return 1;
}

int CVideo::GetPreviewSize(int& width, int& height) const
{
    width = previewWidth_;
    height = previewHeight_;
    return 1;
}

int CVideo::GetMaxArea() const
{
    return resolutions_.maxArea;
}

int CVideo::AddPutImage(IPutImage* sink)
{
    return sinks_.Add(sink);
}

int CVideo::RemovePutImage(IPutImage* sink)
{
    sinks_.Remove(sink);
    return 1;
}

int CVideo::RemoveAllPutImage()
{
    sinks_.Clear();
    return 1;
}

int CVideo::AddListener(IEventListener* listener)
{
    return listeners_.Add(listener);
}

int CVideo::RemoveListener(IEventListener* listener)
{
    listeners_.Remove(listener);
    return 1;
}

int CVideo::RemoveAllListeners()
{
    listeners_.Clear();
    return 1;
}

int CVideo::IsVideoRunning() const
{
    return running_;
}

bool CVideo::IsDeviceLost() const
{
    return deviceLost_;
}

const uint8_t* CVideo::GetLastFrame(int& width, int& height, int& byteCount) const
{
    width = previewWidth_;
    height = previewHeight_;
    const FrameRef last = frames_.Last();
    byteCount = last ? int(last->bytes.size()) : 0;
    // The buffer stays allocated until CloseCapture (the store keeps it).
    return last ? last->bytes.data() : nullptr;
}

int CVideo::CopyLastFrame(std::vector<uint8_t>& pixels, int& width, int& height) const
{
    const FrameRef last = frames_.Last();
    if (!last)
        return 0;
    pixels = last->bytes;
    width = last->width;
    height = last->height;
    return 1;
}

void CVideo::SetDisplayWindow(IDisplaySurface* surface)
{
    display_ = surface;
}

int CVideo::GetDevVideoType() const
{
    if (!device_)
        return 0;
    return devList_.GetVideoType(OpenDisplayName());
}

VideoFormatInfo CVideo::GetPictureFormat() const
{
    return StillFormat();
}

int CVideo::HasStillPin() const
{
    if (!device_)
        return 0;
    return devList_.GetStillPin(OpenDisplayName()) ? 1 : 0;
}

}  // namespace pell
