// The capture engine's life cycle: opening a camera, starting and stopping the
// stream, the restarts, camera arrivals and removals, and the accessors. Streaming
// is in VideoStreaming.cpp, the properties in VideoProperties.cpp.

#include "capture/video/Video.h"

#include "capture/app/Log.h"
#include "capture/video/StartDevice.h"
#include "platform/xml/LeadingInt.h"

#include <algorithm>
#include <cstring>

namespace pell {

namespace {

// Runs one camera of the shared table from opening to streaming to closing. The calls build on
// each other: InitCapture copies the table's names, SetCurDev opens a camera, SetResolution asks
// for the picture format, and StartVideo starts the device and then the streaming thread. Restart
// replays that chain after a CloseCapture, and format, type and camera changes rely on it or on
// the same steps. The streaming thread shares the device, the sizes and the frame store with these
// methods, so the thread is ended before the device is closed. A lost camera is remembered by name
// and format, and OnDeviceChange reopens it from that.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        // On the last part `end` is npos, and substr clips the huge length to the rest of the
        // text. Empty parts are kept: "a;;b" gives "a", "" and "b", and an empty text gives one
        // empty part.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

}  // namespace

// The initialisers run in the order the members are declared, so ownSound_ exists before sound_
// takes its pointer. ownSound_ stays null when the caller brings a player.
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
    // The sinks go first, so closing hands them no further pictures. The listeners are still
    // registered at this point and get the stop event that CloseCapture causes.
    RemoveAllPutImage();
    CloseCapture();
    device_.reset();
    devices_.Clear();
}

void CVideo::Fire(int eventId, void* param2)
{
    events_.Fire(eventId, static_cast<IVideo*>(this), param2);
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

// Works on the table as it stands and does not enumerate, so EnumDevices has to come first. The
// copied names are the snapshot OnDeviceChange later compares the fresh table with. Without
// cameras it returns 0 and no event goes out.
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
    // The streaming thread reads from device_ without a lock, so it has to end before the device
    // is stopped and destroyed.
    StopStreamThread();
    if (device_)
        device_->StopStreaming();
    device_.reset();
}

// openDevice_ and the still size are left as they are: callers use them afterwards to open the
// same camera or ask for the same size again. It can be called with nothing open and still returns
// 1, but the stop event goes out then too.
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
    // The old camera is closed before the new one is opened, so the engine holds one device at a
    // time, also when the same index is opened again.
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
    // The list is built from what the opened camera offers plus the custom sizes of the settings,
    // so it is valid for this camera only and is dropped in CloseCapture.
    resolutions_ = BuildResolutionList(device_->EnumFormats(), context_.CusResolutions,
                                       context_.CusResolutionEnabled != 0);
    // Until SetResolution asks for something else, pictures use the format the camera came up
    // with.
    SetStillFormat(device_->GetFormat());

    const std::shared_ptr<IMakerDevice> maker = devices_.MakerDevice(deviceIndex);
    SetMaker(maker);
    if (!maker)
        return 1;
    // The text has the form "a;b;w;h". For example "9.5;9.4;2592;1944" stores 9.5 as the DPI for a
    // 2592 x 1944 picture; the second number only has to pass the check. With fewer than four
    // parts, a zero size or a number of 0.1 or less, the settings keep their previous values.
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
    // A request for the custom size that is still pending is replaced by the best size of the
    // list, before any camera sees it.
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
            // Only MJPG and YUY2 count as a request for a type. With -1, as SwitchDevice passes, a
            // still format of MJPG 1600 x 1200 changes its size and stays MJPG.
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
    // For a still-pin camera the answer is the type of the pictures, not of the small preview the
    // device is streaming. Whatever is neither MJPG nor YUY2 is reported as "YUV".
    const int type = HasStillPin() ? StillFormat().videoType : (device_ ? device_->GetFormat().videoType : 0);
    if (type == VIDEO_TYPE_MJPG)
        return "MJPG";
    if (type == VIDEO_TYPE_YUY2)
        return "YUY2";
    return "YUV";
}

int CVideo::StartVideo()
{
    // The sizes and the running flag are cleared first, so a start that fails leaves zeros and not
    // the values of the previous run. running_ is set again by the first delivered frame, not
    // here.
    previewWidth_ = previewHeight_ = 0;
    stillWidth_ = stillHeight_ = 0;
    running_ = 0;
    WriteLog("SetPreviewResolution");
    if (device_ && streamThread_.joinable()) {
        StopStreamThread();
        device_->StopStreaming();
    }
    const bool stillPin = HasStillPin() != 0;
    // The preview type comes from the camera's model entry, not from the type given to
    // SetResolution.
    const int previewType = GetDevVideoType() == VIDEO_TYPE_MJPG ? VIDEO_TYPE_MJPG : VIDEO_TYPE_YUY2;
    if (device_ && stillPin) {
        int w = 0, h = 0;
        // A still-pin camera is moved from the picture size to its preview size; the picture size
        // stays in the still format for Snap. Without a size in the model entry the preview is 640
        // x 480. Other cameras stream at the format SetResolution left.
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
    // Read back from the device, since it may run at another size than the one asked for. The
    // streaming loop sizes its frame buffers from these values, so they must be set before the
    // thread starts.
    previewFormat_ = device_->GetFormat();
    previewWidth_ = previewFormat_.width;
    previewHeight_ = previewFormat_.height;
    WriteLog("GetCurSize_Still");
    const VideoFormatInfo still = stillPin ? StillFormat() : previewFormat_;
    stillWidth_ = still.width;
    stillHeight_ = still.height;
    // The index is looked up by picture size: a camera with a 640 x 480 preview and 2592 x 1944
    // pictures gets the entry for 2592 x 1944. CloseCapture resets it to -1, so each reopening
    // looks it up again.
    if (curResolutionIndex_ < 0 || curResolutionIndex_ >= resolutions_.Count()) {
        WriteLog("CaculateCurResolution");
        curResolutionIndex_ = CurrentResolutionIndex(resolutions_, still.width, still.height);
    }
    // These two are plain members without a lock. They may only be written while no streaming
    // thread runs, which is why they come before StartStreamThread.
    streamCamera_ = OpenDisplayName();
    streamStillPin_ = stillPin;
    StartStreamThread();
    // The thread is already running here, so the first-frame event can reach a listener before
    // this one.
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
    // Sent on the caller's thread before the streaming thread has ended, and also when no camera
    // is open.
    Fire(VIDEO_EVENT_STOPPED);
    if (!device_)
        return 0;
    StopStreamThread();
    running_ = 0;  // a frame that was being handed out while the stop came
    device_->StopStreaming();
    // Only SetCurDev fetches the maker's object again, so the exposure calls return 0 until the
    // camera is reopened.
    SetMaker(nullptr);
    frames_.Forget();
    return 1;
}

// --- Restarts ---------------------------------------------------------------

int CVideo::SelectResolution(int index)
{
    if (index < 0 || index >= resolutions_.Count())
        return 0;
    // Copied before Restart, because CloseCapture empties the list they come from.
    const int w = resolutions_.widths[size_t(index)], h = resolutions_.heights[size_t(index)];
    // Kept in the settings so that a later SetVideoType restarts at this size.
    context_.Width = w;
    context_.Height = h;
    return Restart(openDevice_, w, h, GetDevVideoType());
}

int CVideo::SwitchDevice(int deviceIndex)
{
    // The sizes are passed by value, so the reset in StartVideo does not touch the request.
    return Restart(deviceIndex, stillWidth_, stillHeight_, -1);
}

int CVideo::SetVideoType(int videoType)
{
    context_.VideoType = videoType;
    return Restart(openDevice_, context_.Width, context_.Height, videoType);
}

// Listeners see a stop, then an initialised and then a started event. If the camera does not open,
// the engine stays closed and the started event is missing.
int CVideo::Restart(int deviceIndex, int width, int height, int videoType)
{
    CloseCapture();
    if (!InitCapture() || !SetCurDev(deviceIndex))
        return 0;
    SetResolution(width, height, videoType);
    return StartVideo();
}

int CVideo::ShowFormatProperties(IPropertySheetHost* owner)
{
    if (!owner || !device_)
        return 0;
    // Taken before the stream stops, as the preselected entry of the dialog and as the format to
    // return to when it is cancelled.
    VideoFormatInfo chosen = HasStillPin() ? StillFormat() : device_->GetFormat();
    StopVideo();
    // device_ is tested again because StopVideo fires an event, and a listener may have closed the
    // engine in it.
    const std::vector<VideoFormatInfo> formats = device_ ? device_->EnumFormats() : std::vector<VideoFormatInfo>();
    owner->ChooseFormat(formats, chosen);  // cancelled: the format stays as it was
    const int device = openDevice_;
    CloseCapture();
    InitCapture();
    SetCurDev(device);
    // Set on the device directly, so the chosen size does not pass through the custom-size
    // replacement of SetResolution.
    if (device_)
        device_->SetFormat(chosen.width, chosen.height, chosen.videoType);
    SetStillFormat(device_ ? device_->GetFormat() : VideoFormatInfo{});
    return StartVideo();
}

int CVideo::ShowDeviceProperties(IPropertySheetHost* owner)
{
    if (owner && device_)
        owner->ShowDeviceSheet(*this);
    // Goes out even when no sheet was shown, so a listener waiting for the end of the dialog gets
    // it in every case.
    Fire(VIDEO_EVENT_PROPERTIES_CLOSED);
    return 1;
}

int CVideo::OnDeviceChange()
{
    std::this_thread::sleep_for(settleTime_);
    // Taken before Enumerate, because OpenDisplayName may fall back on the table, where the index
    // can mean another camera afterwards.
    const std::string open = device_ ? OpenDisplayName() : std::string();
    devices_.Enumerate();
    // Same cameras as before: nothing to do. The names are compared, not only
    // their number: a camera that replaces the demo camera keeps the count.
    if (!deviceLost_ && devices_.DisplayNames() == displayNames_)
        return 1;
    // A lost camera counts as absent even if its name is back in the table: its old stream is
    // dead, so it has to be reopened and not just found.
    const int newIndex = open.empty() || deviceLost_ ? -1 : devices_.IndexOf(open);
    if (newIndex >= 0) {
        friendlyNames_ = devices_.FriendlyNames();
        displayNames_ = devices_.DisplayNames();
        // The open camera keeps running; its place in the table may have moved.
        openDevice_ = newIndex;
        // Nothing was restarted; the event tells listeners that names and index have changed.
        Fire(VIDEO_EVENT_STARTED);
        return 1;
    }
    if (device_) {
        // The open camera is gone; its stream may not have noticed yet.
        StopStreamThread();
        // Has no effect if the streaming thread noticed the loss first; the camera and format it
        // recorded stay.
        MarkDeviceLost(open, HasStillPin() ? StillFormat() : previewFormat_);
        ReportDeviceLost(open);
    }
    if (ReopenLostCamera())
        return 1;
    // Another camera or none: the one with the largest pictures is opened.
    SetMaker(nullptr);
    CloseCapture();
    if (InitCapture() && OpenLargestDevice(*this) >= 0) {
        // CloseCapture leaves the still size alone, so the replacement camera is asked for the
        // size last in use.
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
        // Copied out under the lock and released before Restart: SetCurDev takes the same mutex,
        // so holding it would deadlock, and it clears lostCamera_.
        std::lock_guard lock(lostMutex_);
        camera = lostCamera_;
        format = lostFormat_;
    }
    const int index = camera.empty() ? -1 : devices_.IndexOf(camera);
    return index >= 0 && Restart(index, format.width, format.height, format.videoType) != 0;
}

void CVideo::MarkDeviceLost(const std::string& camera, const VideoFormatInfo& format)
{
    // The streaming thread and OnDeviceChange can both find the loss. The exchange lets the first
    // one through, so its camera and format are not overwritten.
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
    // A flag separate from deviceLost_, because the streaming thread answers a pending still
    // request between marking the loss and reporting it.
    if (lossReported_.exchange(true))
        return;
    WriteLog("DeviceLost");
    // Lives on the stack for the duration of the event, so a listener must copy what it wants to
    // keep.
    VideoStop stop{true, camera};
    Fire(VIDEO_EVENT_STOPPED, &stop);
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

// Returns 0 and a size of 0 x 0 while no resolution is selected, for example after CloseCapture.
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
    return events_.AddListener(listener);
}

int CVideo::RemoveListener(IEventListener* listener)
{
    events_.RemoveListener(listener);
    return 1;
}

int CVideo::RemoveAllListeners()
{
    events_.RemoveAll();
    return 1;
}

int CVideo::IsVideoRunning() const
{
    // Turns 1 with the first delivered frame, so it is still 0 right after a successful
    // StartVideo.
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
    // The reference holds the frame during the copy, so the streaming thread writes elsewhere. The
    // size comes from the frame itself and so matches the pixels. With no frame the outputs are
    // left untouched.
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
    // The streaming thread loads the pointer anew for each frame it hands out, so a change applies
    // from a following frame; null ends the painting.
    display_ = surface;
}

int CVideo::GetDevVideoType() const
{
    // Looks up the type the model entry names, which can differ from the format the device is set
    // to.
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
