/*
 * Serves up to two simulated cameras whose frames are drawn or played from a folder on demand. The
 * provider keeps one State per camera and hands it by shared pointer to the capture device and the
 * maker's device, so a control written through one shows in the other's picture or answers.
 * Control calls arrive either by property id, through the mapping functions and back into the
 * private IControlAccess methods, or directly by V4L2 id; both end in State::Read and
 * State::Write. ReadFrame paces itself, takes a snapshot of the controls and renders into the
 * caller's buffer, and gives frames only between StartStreaming and StopStreaming.
 */
#include "capture/video/demo/DemoCamera.h"

#include "capture/app/AppContext.h"
#include "capture/video/demo/DemoFolderPlayer.h"
#include "capture/video/V4l2ControlMap.h"
#include "capture/video/demo/DemoCounterScene.h"
#include "capture/video/demo/DemoScene.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace pell {

namespace {

using Clock = std::chrono::steady_clock;

// The document camera, and the counter camera of the second instance.
enum class DemoKind { Document, Counter };

struct DemoSize {
    int width, height;
};

// Both lists run from smallest to largest. The capture device relies on this: it starts with
// back() as its largest size, and SetFormat settles ties in favour of the earlier entry.
const std::vector<DemoSize>& DemoSizes(DemoKind kind)
{
    static const std::vector<DemoSize> document = {{640, 480}, {1280, 960}, {1600, 1200}, {2592, 1944}};
    static const std::vector<DemoSize> counter = {{640, 480}, {1280, 720}};
    return kind == DemoKind::Counter ? counter : document;
}

// The demo camera's controls by their V4L2 ids, as a UVC document camera lists them.
struct DemoControlSpec {
    // The key under which State::values holds the current value and by which SpecOf finds this
    // entry.
    uint32_t id;
    const char* name;
    CameraControlType type;
    DemoControlRange range;
    std::vector<CameraMenuItem> menu;
};

// Decides which controls a camera has: State fills its values from this table, and SpecOf,
// ListControls and the property calls answer from it. A control added here is listed and writable
// at once, but changes the picture only if State::Effective passes it on.
const std::vector<DemoControlSpec>& DemoControlSpecs(DemoKind kind)
{
    // A fixed-focus counter camera without zoom: the picture and exposure controls only.
    static const std::vector<DemoControlSpec> counter = {
        {V4L2_CID_BRIGHTNESS, "Brightness", CameraControlType::Integer, kDemoBrightness, {}},
        {V4L2_CID_CONTRAST, "Contrast", CameraControlType::Integer, kDemoContrast, {}},
        {V4L2_CID_SATURATION, "Saturation", CameraControlType::Integer, kDemoSaturation, {}},
        {V4L2_CID_EXPOSURE_AUTO, "Auto Exposure", CameraControlType::Menu,
         {V4L2_EXPOSURE_AUTO, V4L2_EXPOSURE_APERTURE_PRIORITY, 1, V4L2_EXPOSURE_APERTURE_PRIORITY},
         {{V4L2_EXPOSURE_MANUAL, "Manual Mode"}, {V4L2_EXPOSURE_APERTURE_PRIORITY, "Aperture Priority Mode"}}},
        {V4L2_CID_EXPOSURE_ABSOLUTE, "Exposure Time, Absolute", CameraControlType::Integer, kDemoExposure, {}},
    };
    // The document camera adds focus and zoom to the same controls.
    static const std::vector<DemoControlSpec> specs = [] {
        // Copying works because the counter table is initialised first, being the earlier static
        // in this function.
        std::vector<DemoControlSpec> all = counter;
        all.push_back({V4L2_CID_FOCUS_ABSOLUTE, "Focus, Absolute", CameraControlType::Integer, kDemoFocus, {}});
        all.push_back({V4L2_CID_FOCUS_AUTO, "Focus, Automatic Continuous", CameraControlType::Boolean, {0, 1, 1, 0}, {}});
        all.push_back({V4L2_CID_ZOOM_ABSOLUTE, "Zoom, Absolute", CameraControlType::Integer, kDemoZoom, {}});
        return all;
    }();
    return kind == DemoKind::Counter ? counter : specs;
}

// Null means the camera lacks the control, for example zoom on the counter camera. Otherwise the
// pointer leads into a static table, so callers may keep it without a lock.
const DemoControlSpec* SpecOf(DemoKind kind, uint32_t id)
{
    for (const DemoControlSpec& s : DemoControlSpecs(kind))
        if (s.id == id)
            return &s;
    return nullptr;
}

}  // namespace

// Outlives the provider as long as a device still holds it. Settings therefore survive closing and
// reopening a camera while the provider exists.
struct CDemoCameraProvider::State {
    // Constant after construction, so it is read without the mutex.
    const DemoKind kind;
    // Guards values, meteringWindow and openDevices once the state is shared. It is not recursive:
    // a method that locks it must not call Effective, Read or Write while holding it.
    std::mutex mutex;
    std::map<uint32_t, int> values;  // by control id
    IntRect meteringWindow;
    int openDevices = 0;
    // The time origin of the animation and the folder sequence. It belongs to the state rather
    // than the device, so a reopened camera carries on where the clock stands instead of starting
    // over.
    const Clock::time_point start = Clock::now();

    // Gives every control of the kind an entry, which is what lets values.at() elsewhere succeed
    // without a check. Entries are overwritten later but not removed.
    explicit State(DemoKind k = DemoKind::Document) : kind(k)
    {
        for (const DemoControlSpec& s : DemoControlSpecs(kind))
            values[s.id] = s.range.defaultValue;
    }

    // Callers hold the mutex.
    bool ExposureAuto() const { return values.at(V4L2_CID_EXPOSURE_AUTO) != V4L2_EXPOSURE_MANUAL; }
    // A camera without the focus switch counts as automatic. Effective then takes the default
    // focus and does not reach the at() for a focus control that the counter camera lacks, which
    // would throw.
    bool FocusAuto() const { return ValueOr(V4L2_CID_FOCUS_AUTO, 1) != 0; }
    int ValueOr(uint32_t id, int absent) const
    {
        auto it = values.find(id);
        return it == values.end() ? absent : it->second;
    }

    // What the scene is rendered with: automatic modes settle on the right value.
    DemoControls Effective()
    {
        // One lock over all the reads gives a frame a consistent set, so a change of exposure mode
        // and time made under one lock is not seen half done.
        std::lock_guard lock(mutex);
        DemoControls c;
        c.brightness = values.at(V4L2_CID_BRIGHTNESS);
        c.contrast = values.at(V4L2_CID_CONTRAST);
        c.saturation = values.at(V4L2_CID_SATURATION);
        c.exposure = ExposureAuto() ? kDemoExposure.defaultValue : values.at(V4L2_CID_EXPOSURE_ABSOLUTE);
        c.zoom = ValueOr(V4L2_CID_ZOOM_ABSOLUTE, kDemoZoom.defaultValue);
        c.focus = FocusAuto() ? kDemoFocus.defaultValue : values.at(V4L2_CID_FOCUS_ABSOLUTE);
        return c;
    }

    // A value the control takes: inside its range and, for a menu, one of its items.
    static bool Accepts(const DemoControlSpec& spec, int value)
    {
        if (value < spec.range.minimum || value > spec.range.maximum)
            return false;
        if (spec.type != CameraControlType::Menu)
            return true;
        // The range alone is not enough for a menu: automatic exposure spans 0 to 3 but lists only
        // manual (1) and aperture priority (3), so 0 and 2 are refused here.
        for (const CameraMenuItem& m : spec.menu)
            if (m.value == value)
                return true;
        return false;
    }

    // Refuses an unknown control or an unacceptable value and leaves the old one in place; nothing
    // is clamped. The table lookup needs no lock, the store does.
    bool Write(uint32_t id, int value)
    {
        const DemoControlSpec* spec = SpecOf(kind, id);
        std::lock_guard lock(mutex);
        if (!spec || !Accepts(*spec, value))
            return false;
        values[id] = value;
        return true;
    }

    // Leaves value untouched when the control does not exist.
    bool Read(uint32_t id, int& value)
    {
        std::lock_guard lock(mutex);
        auto it = values.find(id);
        if (it == values.end())
            return false;
        value = it->second;
        return true;
    }
};

namespace {

using State = CDemoCameraProvider::State;

// The streaming half of a demo camera. Private inheritance of IControlAccess keeps the V4L2-style
// access out of the public interface while the methods below can still pass *this to the mapping
// functions.
class CDemoCaptureDevice final : public ICaptureDevice, private IControlAccess {
public:
    // Starts at the largest size in MJPG, so GetFormat has a valid answer before the first
    // SetFormat. The open count raised here is what the maker's device reports in QueryState.
    CDemoCaptureDevice(std::shared_ptr<State> state, std::string folder)
        : state_(std::move(state)), folder_(std::move(folder))
    {
        const DemoSize& largest = DemoSizes(state_->kind).back();
        width_ = largest.width;
        height_ = largest.height;
        std::lock_guard lock(state_->mutex);
        ++state_->openDevices;
    }
    ~CDemoCaptureDevice() override
    {
        std::lock_guard lock(state_->mutex);
        --state_->openDevices;
    }

    // Lists each size once per type, MJPG first: eight entries for the document camera, four for
    // the counter camera.
    std::vector<VideoFormatInfo> EnumFormats() override
    {
        std::vector<VideoFormatInfo> formats;
        for (int type : {VIDEO_TYPE_MJPG, VIDEO_TYPE_YUY2})
            for (const DemoSize& s : DemoSizes(state_->kind))
                formats.push_back({type, s.width, s.height});
        return formats;
    }

    // Refused while streaming, since the reader sizes its buffer and rows by the current width and
    // height. On success the size may differ from the one asked for, so the caller learns the real
    // one from GetFormat.
    int SetFormat(int width, int height, int videoType) override
    {
        if (streaming_ || width <= 0 || height <= 0)
            return 0;
        // The nearest size, as a camera driver answers a size it does not have.
        long best = -1;
        // Distance is the sum of the width and height differences. For 1920 × 1080 on the document
        // camera, 1600 × 1200 scores 320 + 120 = 440, against 760 for 1280 × 960 and 1536 for 2592
        // × 1944, and wins.
        for (const DemoSize& s : DemoSizes(state_->kind)) {
            const long d = std::labs(long(s.width) - width) + std::labs(long(s.height) - height);
            if (best < 0 || d < best) {
                best = d;
                width_ = s.width;
                height_ = s.height;
            }
        }
        // Another type keeps the current one and the call still succeeds.
        if (videoType == VIDEO_TYPE_MJPG || videoType == VIDEO_TYPE_YUY2)
            type_ = videoType;
        return 1;
    }

    VideoFormatInfo GetFormat() override { return {type_.load(), width_.load(), height_.load()}; }

    // Makes the first frame due at once, so a pause between two streams causes neither a wait nor
    // a backlog.
    int StartStreaming() override
    {
        streaming_ = true;
        nextFrame_ = Clock::now();
        return 1;
    }
    void StopStreaming() override { streaming_ = false; }

    // Returns Gone when not streaming, Timeout when the next frame is not due within timeoutMs,
    // and Empty when the row size does not match or nothing could be rendered. A timeout leaves
    // the due time alone, so the next call waits just for the remainder.
    FrameStatus ReadFrame(int timeoutMs, uint8_t* destination, int rowBytes) override
    {
        if (!streaming_)
            return FrameStatus::Gone;
        if (rowBytes != FrameRowBytes(width_))
            return FrameStatus::Empty;  // the scene writes padded rows only
        // The due time advances by one interval from the previous due time, not from now, so small
        // delays do not lower the rate. After a 500 ms stall it is lifted to one interval before
        // now, about 433 ms instead of 67, which leaves roughly two frames to be read without
        // waiting.
        const auto now = Clock::now();
        if (nextFrame_ > now) {
            const auto wait = std::min<Clock::duration>(nextFrame_ - now, std::chrono::milliseconds(timeoutMs));
            std::this_thread::sleep_for(wait);
            if (Clock::now() < nextFrame_)
                return FrameStatus::Timeout;
        }
        // Frames keep their 15 per second; a late frame does not pile up catch-up frames.
        nextFrame_ = std::max(nextFrame_ + kInterval, Clock::now() - kInterval);
        const int w = width_, h = height_;
        const double seconds = std::chrono::duration<double>(Clock::now() - state_->start).count();
        const size_t bytes = size_t(FrameRowBytes(w)) * size_t(h);
        bool rendered;
        // A folder takes precedence over the camera kind. Player and scene are made on first use
        // and kept, because both carry work over from one frame to the next.
        if (!folder_.empty()) {
            if (!player_)
                player_ = std::make_unique<CDemoFolderPlayer>(folder_);
            rendered = player_->Render(destination, bytes, w, h, seconds);
        } else if (state_->kind == DemoKind::Counter) {
            rendered = RenderDemoCounter(destination, bytes, w, h, seconds, state_->Effective());
        } else {
            if (!scene_)
                scene_ = std::make_unique<CDemoScene>();
            // The offered frame is the scene's last one only when it was written here
            // last (a still picture in between went elsewhere).
            const uint8_t* previous = offered_ && offered_ == written_ ? offered_ : nullptr;
            rendered = scene_->Render(destination, bytes, w, h, seconds, state_->Effective(), previous);
        }
        // An offer counts for one rendered frame, so the engine has to offer again before the
        // next. After a failed render written_ is null and no later offer can match it.
        offered_ = nullptr;
        written_ = rendered ? destination : nullptr;
        return rendered ? FrameStatus::Frame : FrameStatus::Empty;
    }

    void OfferLastFrame(const uint8_t* frame) override { offered_ = frame; }

    // The three property calls hand over to the mapping functions, which come back through
    // DescribeControl, ReadControl, WriteControl and HasMenuItem. Those take the state's mutex
    // themselves where needed, so it must not be held here.
    int QueryControl(int propertyId, ControlRange& range) override
    {
        return QueryPropertyControl(*this, propertyId, range);
    }
    int GetControl(int propertyId, int& value, int& flags) override
    {
        return ReadPropertyControl(*this, propertyId, value, flags);
    }
    int SetControl(int propertyId, int value, int flags) override
    {
        return WritePropertyControl(*this, propertyId, value, flags);
    }

    // Holds the mutex for the whole list and reads values directly, because State::Read would lock
    // it a second time.
    std::vector<CameraControl> ListControls() override
    {
        std::vector<CameraControl> controls;
        std::lock_guard lock(state_->mutex);
        for (const DemoControlSpec& s : DemoControlSpecs(state_->kind)) {
            CameraControl c;
            c.id = s.id;
            c.name = s.name;
            c.type = s.type;
            c.minimum = s.range.minimum;
            c.maximum = s.range.maximum;
            c.step = s.range.step;
            c.defaultValue = s.range.defaultValue;
            c.value = state_->values.at(s.id);
            c.menu = s.menu;
            // As UVC cameras do: a value that the automatic mode overrides does nothing.
            c.inactive = (s.id == V4L2_CID_EXPOSURE_ABSOLUTE && state_->ExposureAuto()) ||
                         (s.id == V4L2_CID_FOCUS_ABSOLUTE && state_->FocusAuto());
            controls.push_back(std::move(c));
        }
        return controls;
    }

    int SetControlValue(uint32_t controlId, int value) override { return state_->Write(controlId, value) ? 1 : 0; }

private:
    // With a null range this is a plain test of whether the control exists. No lock is needed, as
    // the tables do not change.
    bool DescribeControl(uint32_t id, ControlRange* range) override
    {
        const DemoControlSpec* spec = SpecOf(state_->kind, id);
        if (!spec)
            return false;
        if (range) {
            range->name = spec->name;
            range->minimum = spec->range.minimum;
            range->maximum = spec->range.maximum;
            range->step = spec->range.step;
            range->defaultValue = spec->range.defaultValue;
        }
        return true;
    }
    bool ReadControl(uint32_t id, int& value) override { return state_->Read(id, value); }
    bool WriteControl(uint32_t id, int value) override { return state_->Write(id, value); }
    // The index is compared with the item's value, not its position in the list: for automatic
    // exposure 3 is an item although the menu has two entries. Controls that are not menus have
    // none.
    bool HasMenuItem(uint32_t id, int index) override
    {
        const DemoControlSpec* spec = SpecOf(state_->kind, id);
        return spec && spec->type == CameraControlType::Menu && State::Accepts(*spec, index);
    }

    // Integer division gives 66666 microseconds at 15 frames per second.
    static constexpr Clock::duration kInterval = std::chrono::microseconds(1000000 / kDemoFramesPerSecond);

    std::shared_ptr<State> state_;
    std::string folder_;
    // Atomic, so the format and the streaming flag can be read from another thread without a lock.
    std::atomic<int> width_{0};
    std::atomic<int> height_{0};
    std::atomic<int> type_{VIDEO_TYPE_MJPG};
    std::atomic<bool> streaming_{false};
    Clock::time_point nextFrame_;
    std::unique_ptr<CDemoScene> scene_;
    std::unique_ptr<CDemoFolderPlayer> player_;
    // The streaming thread's frames: the one the engine offers and the one written last.
    const uint8_t* offered_ = nullptr;
    // Compared by address only and not read through, so it may outlast the buffer it names.
    const uint8_t* written_ = nullptr;
};

// The maker's side of the same camera: it acts on the shared State and needs no open capture
// device to do so.
class CDemoMakerDevice final : public IMakerDevice {
public:
    explicit CDemoMakerDevice(std::shared_ptr<State> state) : state_(std::move(state)) {}

    // The page height covers kDemoPageHeight of the 1944 rows of the full-size
    // frame; an A4 page is 297 mm high.
    std::string GetCalibrationText() override
    {
        // Page height in rows divided by page height in inches, 297 / 25.4 = 11.69. A page filling
        // all 1944 rows would give 166.3, and kDemoPageHeight scales that down in proportion. The
        // same figure serves both axes.
        const double dpi = kDemoPageHeight * 1944.0 / (297.0 / 25.4);
        char text[64];
        std::snprintf(text, sizeof text, "%.1f;%.1f;2592;1944", dpi, dpi);
        return text;
    }

    // An empty or reversed rectangle or a preview without area is refused and the previous window
    // stays.
    int SetMeteringWindow(int left, int top, int right, int bottom, int previewWidth, int previewHeight) override
    {
        if (right <= left || bottom <= top || previewWidth <= 0 || previewHeight <= 0)
            return 0;
        std::lock_guard lock(state_->mutex);
        state_->meteringWindow = {left, top, right, bottom};
        return 1;
    }

    // Holding stores the automatic exposure's value before switching to manual, both under one
    // lock, so the picture does not jump when Effective starts to use the stored time. If exposure
    // is already manual, the user's own value is kept. Releasing switches back to aperture
    // priority and leaves the stored time as it is.
    int HoldExposure(int hold) override
    {
        std::lock_guard lock(state_->mutex);
        if (hold && state_->ExposureAuto())
            state_->values[V4L2_CID_EXPOSURE_ABSOLUTE] = kDemoExposure.defaultValue;  // where automatic exposure settled
        state_->values[V4L2_CID_EXPOSURE_AUTO] = hold ? V4L2_EXPOSURE_MANUAL : V4L2_EXPOSURE_APERTURE_PRIORITY;
        return 1;
    }

    // Returns 1 when the current mode matches the request: manual for a nonzero hold, automatic
    // for zero. A later write to the exposure menu by the capture device can therefore turn the
    // answer to 0.
    int ConfirmExposureHold(int hold) override
    {
        std::lock_guard lock(state_->mutex);
        return state_->ExposureAuto() == (hold == 0) ? 1 : 0;
    }

    // Returns 1 while at least one capture device on the same state exists, streaming or not.
    int QueryState() override
    {
        std::lock_guard lock(state_->mutex);
        return state_->openDevices > 0 ? 1 : 0;
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace

// Unset variables and unrecognised values leave the defaults: one camera, present when there is no
// other. Only the exact strings 0, 1 and 2 are understood.
DemoCameraPolicy DemoCameraPolicy::FromEnvironment()
{
    DemoCameraPolicy policy;
    if (const char* v = std::getenv("PELLCAPDESK_DEMO_CAMERA")) {
        if (std::strcmp(v, "1") == 0) {
            policy.presence = Presence::Always;
        } else if (std::strcmp(v, "2") == 0) {
            policy.presence = Presence::Always;
            policy.instances = 2;
        }
        else if (std::strcmp(v, "0") == 0)
            policy.presence = Presence::Never;
    }
    if (const char* v = std::getenv("PELLCAPDESK_DEMO_FOLDER"))
        policy.folder = v;
    if (const char* v = std::getenv("PELLCAPDESK_DEMO_FOLDER2"))
        policy.secondFolder = v;
    return policy;
}

// Both states are made whatever the number of instances, so OpenCamera and CreateMakerDevice can
// use either without a null check.
CDemoCameraProvider::CDemoCameraProvider(DemoCameraPolicy policy)
    : policy_(std::move(policy)),
      state_(std::make_shared<State>()),
      secondState_(std::make_shared<State>(DemoKind::Counter))
{
}

CDemoCameraProvider::~CDemoCameraProvider() = default;

// The document camera comes first, and the counter camera joins from two instances on. The third
// field tells the source, such as demo:scene or demo:folder: followed by the path.
std::vector<CameraDescription> CDemoCameraProvider::Enumerate()
{
    if (policy_.presence == DemoCameraPolicy::Presence::Never)
        return {};
    std::vector<CameraDescription> cameras{
        {kDemoCameraDisplayName, kDemoCameraFriendlyName,
         policy_.folder.empty() ? std::string("demo:scene") : "demo:folder:" + policy_.folder}};
    if (policy_.instances >= 2)
        cameras.push_back({kDemoCounterCameraDisplayName, kDemoCounterCameraFriendlyName,
                           policy_.secondFolder.empty() ? std::string("demo:counter")
                                                        : "demo:folder:" + policy_.secondFolder});
    return cameras;
}

// The display name alone decides; any other name is treated as the document camera.
bool CDemoCameraProvider::IsSecond(const CameraDescription& camera)
{
    return camera.displayName == kDemoCounterCameraDisplayName;
}

// Each call makes a new device, but devices of one camera share its State, so they see the same
// control values and clock while format and streaming stay their own.
std::unique_ptr<ICaptureDevice> CDemoCameraProvider::OpenCamera(const CameraDescription& camera)
{
    if (IsSecond(camera))
        return std::make_unique<CDemoCaptureDevice>(secondState_, policy_.secondFolder);
    return std::make_unique<CDemoCaptureDevice>(state_, policy_.folder);
}

// Must choose the same State as OpenCamera for the same description; otherwise an exposure hold
// would not reach the picture.
std::unique_ptr<IMakerDevice> CDemoCameraProvider::CreateMakerDevice(const CameraDescription& camera)
{
    return std::make_unique<CDemoMakerDevice>(IsSecond(camera) ? secondState_ : state_);
}

bool CDemoCameraProvider::OnlyWhenNoOtherCamera() const
{
    return policy_.presence == DemoCameraPolicy::Presence::WhenNoOtherCamera;
}

}  // namespace pell
