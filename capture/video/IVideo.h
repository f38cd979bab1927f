#pragma once
// The capture engine as the rest of the program sees it: one camera at a time, a
// continuous preview stream handed frame by frame to registered frame sinks, and
// still pictures handed out one at a time with event VIDEO_EVENT_STILL.
//
// Frames are 24-bit pixels in blue, green, red order, rows bottom-up, each row
// padded to a multiple of 4 bytes; byte count = padded row length × height.
//
// Calling order expected by the owner: construct → EnumDevices → register
// listeners and sinks → InitCapture → SetCurDev → SetResolution → StartVideo.
// The restart operations (SelectResolution, SwitchDevice, SetVideoType,
// ShowFormatProperties) repeat the middle of that sequence themselves.
//
// Threads: sinks and the listeners of VIDEO_EVENT_FIRST_FRAME and of a still
// picture taken through a still pin are called on the engine's streaming thread;
// every other event is sent on the thread that called the operation; the loss of
// the camera (VIDEO_EVENT_STOPPED with VideoStop) comes on the streaming thread
// when the stream noticed it. Listeners that touch widgets must post to the GUI
// thread; a listener may stop the engine from an event but restarts it only from
// another thread. A sink or listener that was removed is not called any more once
// the removal returned.

#include "capture/app/EventListener.h"
#include "capture/video/CameraControl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pell {

// Event ids sent by the engine; param1 is always the engine (IVideo*).
inline constexpr int VIDEO_EVENT_INITIALISED = 10000;        // end of a successful InitCapture
inline constexpr int VIDEO_EVENT_STARTED = 10001;            // end of a successful StartVideo; also from OnDeviceChange
inline constexpr int VIDEO_EVENT_STOPPED = 10002;            // start of StopVideo; param2 VideoStop* when the camera was lost
inline constexpr int VIDEO_EVENT_STILL = 10003;              // param2: StillFrame*, valid during the call only
inline constexpr int VIDEO_EVENT_FIRST_FRAME = 10004;        // first non-empty frame after the running flag was cleared
inline constexpr int VIDEO_EVENT_PROPERTIES_CLOSED = 10005;  // the device property sheet was closed

// Why a stream stopped, handed with VIDEO_EVENT_STOPPED. StopVideo sends the event
// without it (param2 null); a camera that goes away while it streams (unplugged,
// the driver reports the device gone or stops taking buffers back) is reported once
// per run with `deviceLost` set, on the streaming thread or in OnDeviceChange. From
// then on Snap gives failed stills and GetLastFrame null until a camera is opened
// again.
struct VideoStop {
    bool deviceLost = false;
    std::string displayName;  // the camera that went away
};

// The VideoStop of a VIDEO_EVENT_STOPPED's param2, or null for an ordinary stop.
inline const VideoStop* StopReason(void* param2)
{
    return static_cast<const VideoStop*>(param2);
}

// Video type values of SetResolution, SetVideoType, the working setting VideoType
// and the videoType of cfg/Dev.xml: 1 = MJPG, 2 = YUY2, anything else = keep the
// compression the device currently uses.
inline constexpr int VIDEO_TYPE_MJPG = 1;
inline constexpr int VIDEO_TYPE_YUY2 = 2;

// Camera property ids of GetPropertyRange / SetPropertyValue. 0–9 are picture
// (processing-amplifier) properties, 10–19 camera-control properties.
enum VideoPropertyId : int {
    VIDEO_PROP_BRIGHTNESS = 0,
    VIDEO_PROP_CONTRAST = 1,
    VIDEO_PROP_HUE = 2,
    VIDEO_PROP_SATURATION = 3,
    VIDEO_PROP_SHARPNESS = 4,
    VIDEO_PROP_GAMMA = 5,
    VIDEO_PROP_COLOR_ENABLE = 6,
    VIDEO_PROP_WHITE_BALANCE = 7,
    VIDEO_PROP_BACKLIGHT_COMPENSATION = 8,
    VIDEO_PROP_GAIN = 9,
    VIDEO_PROP_PAN = 10,
    VIDEO_PROP_TILT = 11,
    VIDEO_PROP_ROLL = 12,
    VIDEO_PROP_ZOOM = 13,
    VIDEO_PROP_EXPOSURE = 14,
    VIDEO_PROP_IRIS = 15,
    VIDEO_PROP_FOCUS = 16,
};

// Property flags: 1 = automatic, 2 = manual.
inline constexpr int VIDEO_FLAG_AUTO = 1;
inline constexpr int VIDEO_FLAG_MANUAL = 2;

// One still picture, handed with VIDEO_EVENT_STILL. The pixels are borrowed for
// the duration of the event; a receiver that keeps them copies them.
struct StillFrame {
    uint8_t* pixels = nullptr;  // null when no frame existed yet
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;
    int reserved = 0;
};

// A frame sink. PutImage is called once per preview frame on the streaming thread;
// the pixels are borrowed for the call. Its result is ignored.
class IPutImage {
public:
    virtual ~IPutImage() = default;
    virtual int PutImage(const uint8_t* pixels, int width, int height, int byteCount) = 0;
    // Never called by the engine; kept for sinks that answer a readiness query.
    virtual int IsReady() { return 1; }
};

// Where the engine paints every preview frame when a display window is set. The
// engine composes a picture of ClientWidth × ClientHeight (grey border, frame
// letter-boxed) and hands it to Present on the streaming thread; the implementation
// copies it and marshals the painting to the GUI thread.
class IDisplaySurface {
public:
    virtual ~IDisplaySurface() = default;
    // False while the window behind the surface is hidden or gone: nothing is painted.
    virtual bool IsLive() const = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    // 24-bit BGR, rows bottom-up, `rowBytes` per row (padded to 4); borrowed for the call.
    virtual void Present(const uint8_t* pixels, int width, int height, int rowBytes) = 0;
};

// One camera control as the property sheets list it.
struct CameraControlInfo {
    int propertyId = -1;  // VideoPropertyId
    std::string name;     // the driver's name of the control
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    int defaultValue = 0;
    int value = 0;
    int flags = VIDEO_FLAG_MANUAL;      // current flags
    int capsFlags = VIDEO_FLAG_MANUAL;  // VIDEO_FLAG_AUTO | VIDEO_FLAG_MANUAL when an automatic mode exists
};

// One picture size of one compression the open device offers.
struct VideoFormatInfo {
    int videoType = 0;  // VIDEO_TYPE_MJPG or VIDEO_TYPE_YUY2
    int width = 0;
    int height = 0;
    bool operator==(const VideoFormatInfo&) const = default;
};

class IVideo;

// The property sheets the GUI supplies (the engine stays free of widgets). Both are
// shown modally on the GUI thread.
class IPropertySheetHost {
public:
    virtual ~IPropertySheetHost() = default;
    // Shows the camera's controls; the sheet reads and sets them through the engine
    // (GetDeviceControls, SetDeviceControl). Returns when closed.
    virtual void ShowDeviceSheet(IVideo& video) = 0;
    // Lets the operator pick one of `formats`, starting at `chosen`; 1 with the
    // choice in `chosen`, 0 when cancelled.
    virtual int ChooseFormat(const std::vector<VideoFormatInfo>& formats, VideoFormatInfo& chosen) = 0;
};

class IVideo {
public:
    // Clears the frame sinks, closes the capture and releases the device table entries.
    virtual ~IVideo() = default;

    // Copies the device names from the device table, prepares the engine, sends
    // 10000. 0 when the device table is empty.
    virtual int InitCapture() = 0;
    // Stops, releases the device, clears the name lists and the resolution list.
    // Preview and still sizes are kept. Always 1.
    virtual int CloseCapture() = 0;
    // Opens device n of the table and builds its resolution list; 0 for an invalid index.
    virtual int SetCurDev(int deviceIndex) = 0;
    virtual int GetCurDev() const = 0;  // -1 when none
    // Requests a size and compression for the picture stream; always 1.
    virtual int SetResolution(int width, int height, int videoType) = 0;
    // "MJPG" or "YUY2" for the picture stream's current compression, else "YUV".
    virtual std::string GetVideoSubtypeName() = 0;
    // Starts the preview stream and sends 10001.
    virtual int StartVideo() = 0;
    // Clears the running flag, sends 10002, stops the stream.
    virtual int StopVideo() = 0;
    // Stores the size as the working settings Width/Height and restarts.
    virtual int SelectResolution(int index) = 0;
    // Restarts on another device at the current still size, keeping its compression.
    virtual int SwitchDevice(int deviceIndex) = 0;
    // Shows the device property sheet, then sends 10005 (also without a device).
    virtual int ShowDeviceProperties(IPropertySheetHost* owner) = 0;
    // Shows the format sheet and restarts with the chosen format.
    virtual int ShowFormatProperties(IPropertySheetHost* owner) = 0;
    // Takes one still picture (10003, at once from the last frame or later through
    // the still size); 1, or 0 after the camera was lost (the still event then
    // carries no pixels).
    virtual int Snap() = 0;

    // -1 when the device list is empty, 0 refused, 1 done. `value` 0 on entry asks
    // for the default value (flags then receive the capability flags); any other
    // entry value asks for the current value and current flags.
    virtual int GetPropertyRange(int propertyId, int& minimum, int& maximum, int& step, int& value,
                                 int& flags) = 0;
    // -1 when the device list is empty, 0 refused, 1 done. Ids 0–5 also store the
    // value in the matching working setting.
    virtual int SetPropertyValue(int propertyId, int value, int flags) = 0;
    // Called after a camera arrival or removal; 0 when the enumeration failed. The
    // loss of the open camera is reported (VIDEO_EVENT_STOPPED with VideoStop) unless
    // the stream did so already; a camera that was lost and comes back is opened
    // again at the size and compression it had.
    virtual int OnDeviceChange() = 0;
    // Auto-exposure metering window in preview pixels (clamped to the preview);
    // the device object's result, 0 without one.
    virtual int SetExposureWindow(int left, int top, int right, int bottom) = 0;
    // 1 = hold the current exposure, 0 = let the camera adjust freely.
    virtual int SetExposureLock(int lock) = 0;
    // Does nothing; 0.
    virtual int Reserved() = 0;
    // The device object's state, 0 without one.
    virtual int QueryDeviceState() = 0;

    virtual std::vector<std::string> GetDeviceNames() const = 0;         // friendly names
    virtual std::vector<std::string> GetDeviceMonikerNames() const = 0;  // display names (with vid_/pid_)
    virtual std::vector<std::string> GetResolutionNames() const = 0;     // "2592*1944", in list order
    virtual int GetCurResolutionIndex() const = 0;                       // -1 when none
    // 0 with both sizes 0 when the current index is not valid.
    virtual int GetCurResolution(int& width, int& height) const = 0;
    virtual int GetPreviewSize(int& width, int& height) const = 0;  // always 1
    virtual int GetMaxArea() const = 0;

    virtual int AddPutImage(IPutImage* sink) = 0;  // 0 when already registered
    virtual int RemovePutImage(IPutImage* sink) = 0;
    virtual int RemoveAllPutImage() = 0;
    virtual int AddListener(IEventListener* listener) = 0;  // 0 when already registered
    virtual int RemoveListener(IEventListener* listener) = 0;
    virtual int RemoveAllListeners() = 0;

    // 1 from the first frame of a run until StopVideo or the loss of the camera.
    virtual int IsVideoRunning() const = 0;
    // True from the loss of the open camera until a camera is opened again.
    virtual bool IsDeviceLost() const = 0;
    // The most recent preview frame (null before the first frame of a run). The
    // pointer stays valid until CloseCapture; its content is replaced by every new
    // frame, so a reader on another thread that needs a stable picture copies it
    // with CopyLastFrame instead.
    virtual const uint8_t* GetLastFrame(int& width, int& height, int& byteCount) const = 0;
    // Paint every preview frame into this surface (null = none). Borrowed.
    virtual void SetDisplayWindow(IDisplaySurface* surface) = 0;
    // videoType of the open device's Dev.xml entry; 0 without a device.
    virtual int GetDevVideoType() const = 0;
    // Stores the type as the working setting VideoType and restarts.
    virtual int SetVideoType(int videoType) = 0;
    // 1 when the open device's Dev.xml entry has SupperStillPin.
    virtual int HasStillPin() const = 0;
    // Compression and size of the pictures as the camera's driver set them (which
    // may differ from what SetResolution asked for).
    virtual VideoFormatInfo GetPictureFormat() const = 0;
    // Enumerates the cameras into the process-wide device table; 0 on success.
    virtual int EnumDevices() = 0;

    // --- What the property sheets need ---
    // The open device's controls with their ranges and current values.
    virtual std::vector<CameraControlInfo> GetCameraControls() = 0;
    // Every compression and size the open device offers, in its own order.
    virtual std::vector<VideoFormatInfo> GetVideoFormats() = 0;
    // Every control the open camera offers, by the camera's own ids, with current
    // values; empty without a camera. Not limited to the property ids above.
    virtual std::vector<CameraControl> GetDeviceControls() = 0;
    // Sets one of them (a button: performs it); 1 done, 0 refused or no camera.
    virtual int SetDeviceControl(uint32_t controlId, int value) = 0;
    // A stable copy of the last frame; 0 when there is none.
    virtual int CopyLastFrame(std::vector<uint8_t>& pixels, int& width, int& height) const = 0;
};

}  // namespace pell
