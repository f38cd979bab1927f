/*
 * Presents a software-made camera to the capture engine. The provider owns one State and shares it
 * with the capture device and the maker's device it creates, so an exposure held through one shows
 * in the scene the other renders. A frame request waits for its turn on the frame clock, then
 * fills the caller's buffer from the drawn scene with the controls in effect, or from a folder's
 * pictures. The mutex in State guards the controls and the count of open devices, while size,
 * compression and the streaming flag are atomics of each capture device. A new format is accepted
 * only while streaming is off.
 */
#include "capture/video/DemoCamera.h"

#include "capture/app/AppContext.h"
#include "capture/video/demo/DemoFolderPlayer.h"
#include "capture/video/demo/DemoScene.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace pell {

namespace {

using Clock = std::chrono::steady_clock;

// Ordered from small to large; SetFormat keeps the first of equally near sizes, so a tie goes to
// the smaller one.
constexpr int kDemoSizes[][2] = {{640, 480}, {1280, 960}, {1600, 1200}, {2592, 1944}};

// A row ties a property id to its range and, by member pointer, to its DemoControls field, so the
// control methods need no switch over ids.
struct DemoControlSlot {
    int propertyId;
    const char* name;
    DemoControlRange range;
    int DemoControls::*field;
    // A control marked here needs its own flag behind AutoFlag, which tells only exposure and
    // focus apart.
    bool hasAuto;
};

const DemoControlSlot kSlots[] = {
    {VIDEO_PROP_BRIGHTNESS, "Brightness", kDemoBrightness, &DemoControls::brightness, false},
    {VIDEO_PROP_CONTRAST, "Contrast", kDemoContrast, &DemoControls::contrast, false},
    {VIDEO_PROP_ZOOM, "Zoom, Absolute", kDemoZoom, &DemoControls::zoom, false},
    {VIDEO_PROP_EXPOSURE, "Exposure, Absolute", kDemoExposure, &DemoControls::exposure, true},
    {VIDEO_PROP_FOCUS, "Focus, Absolute", kDemoFocus, &DemoControls::focus, true},
};

// Gives null for an id outside the table, such as hue; the control methods then answer 0.
const DemoControlSlot* SlotOf(int propertyId)
{
    for (const DemoControlSlot& s : kSlots)
        if (s.propertyId == propertyId)
            return &s;
    return nullptr;
}

}  // namespace

struct CDemoCameraProvider::State {
    std::mutex mutex;
    DemoControls controls;
    bool exposureAuto = true;
    bool focusAuto = false;
    IntRect meteringWindow;
    int openDevices = 0;
    const Clock::time_point start = Clock::now();

    // An id other than exposure yields the focus flag, so callers check hasAuto first. They also
    // hold the mutex, because the reference points into guarded state.
    bool& AutoFlag(int propertyId) { return propertyId == VIDEO_PROP_EXPOSURE ? exposureAuto : focusAuto; }

    // What the scene is rendered with: automatic modes settle on the right value.
    DemoControls Effective()
    {
        // The mutex is not recursive, so a caller must not hold it already. Only the copy is
        // altered: the stored manual values survive automatic mode, and rendering from the copy
        // needs no lock.
        std::lock_guard lock(mutex);
        DemoControls c = controls;
        if (exposureAuto)
            c.exposure = kDemoExposure.defaultValue;
        if (focusAuto)
            c.focus = kDemoFocus.defaultValue;
        return c;
    }
};

namespace {

using State = CDemoCameraProvider::State;

class CDemoCaptureDevice final : public ICaptureDevice {
public:
    CDemoCaptureDevice(std::shared_ptr<State> state, std::string folder)
        : state_(std::move(state)), folder_(std::move(folder))
    {
        std::lock_guard lock(state_->mutex);
        // Counted in the shared state so that QueryState of the maker's device can tell whether a
        // capture device is open.
        ++state_->openDevices;
    }
    ~CDemoCaptureDevice() override
    {
        std::lock_guard lock(state_->mutex);
        --state_->openDevices;
    }

    std::vector<VideoFormatInfo> EnumFormats() override
    {
        std::vector<VideoFormatInfo> formats;
        for (int type : {VIDEO_TYPE_MJPG, VIDEO_TYPE_YUY2})
            for (const auto& s : kDemoSizes)
                formats.push_back({type, s[0], s[1]});
        return formats;
    }

    int SetFormat(int width, int height, int videoType) override
    {
        // ReadFrame takes its row check and byte count from the size, so the size must stay put
        // during a stream.
        if (streaming_ || width <= 0 || height <= 0)
            return 0;
        // The nearest size, as a camera driver answers a size it does not have.
        long best = -1;
        for (const auto& s : kDemoSizes) {
            // A request for 1024 × 768 is 384 + 288 = 672 away from 640 × 480 and 256 + 192 = 448
            // away from 1280 × 960; the larger sizes are farther still, so 1280 × 960 is taken.
            const long d = std::labs(long(s[0]) - width) + std::labs(long(s[1]) - height);
            if (best < 0 || d < best) {
                best = d;
                width_ = s[0];
                height_ = s[1];
            }
        }
        // Another type value keeps the current compression and the call still succeeds.
        if (videoType == VIDEO_TYPE_MJPG || videoType == VIDEO_TYPE_YUY2)
            type_ = videoType;
        return 1;
    }

    VideoFormatInfo GetFormat() override { return {type_.load(), width_.load(), height_.load()}; }

    int StartStreaming() override
    {
        streaming_ = true;
        // Makes the first frame due at once instead of one interval later.
        nextFrame_ = Clock::now();
        return 1;
    }
    void StopStreaming() override { streaming_ = false; }

    FrameStatus ReadFrame(int timeoutMs, uint8_t* destination, int rowBytes) override
    {
        if (!streaming_)
            return FrameStatus::Gone;
        if (rowBytes != FrameRowBytes(width_))
            return FrameStatus::Empty;  // the scene writes padded rows only
        const auto now = Clock::now();
        if (nextFrame_ > now) {
            // With a frame due in 50 ms and a timeout of 20 ms this sleeps 20 ms and reports
            // Timeout; nextFrame_ stays as it was, so the next call waits out the rest.
            const auto wait = std::min<Clock::duration>(nextFrame_ - now, std::chrono::milliseconds(timeoutMs));
            std::this_thread::sleep_for(wait);
            if (Clock::now() < nextFrame_)
                return FrameStatus::Timeout;
        }
        // Frames keep their 15 per second; a late frame does not pile up catch-up frames.
        nextFrame_ = std::max(nextFrame_ + kInterval, Clock::now() - kInterval);
        const int w = width_, h = height_;
        // Time counts from the creation of State, so reopening the camera does not restart the
        // clock the renderers see.
        const double seconds = std::chrono::duration<double>(Clock::now() - state_->start).count();
        const size_t bytes = size_t(FrameRowBytes(w)) * size_t(h);
        bool rendered;
        // The folder is fixed at construction, so a device only ever builds one of the two
        // renderers, on its first frame. The controls reach the scene alone.
        if (!folder_.empty()) {
            if (!player_)
                player_ = std::make_unique<CDemoFolderPlayer>(folder_);
            rendered = player_->Render(destination, bytes, w, h, seconds);
        } else {
            if (!scene_)
                scene_ = std::make_unique<CDemoScene>();
            rendered = scene_->Render(destination, bytes, w, h, seconds, state_->Effective());
        }
        return rendered ? FrameStatus::Frame : FrameStatus::Empty;
    }

    int QueryControl(int propertyId, ControlRange& range) override
    {
        const DemoControlSlot* slot = SlotOf(propertyId);
        if (!slot)
            return 0;
        range.name = slot->name;
        range.minimum = slot->range.minimum;
        range.maximum = slot->range.maximum;
        range.step = slot->range.step;
        range.defaultValue = slot->range.defaultValue;
        range.capsFlags = VIDEO_FLAG_MANUAL | (slot->hasAuto ? VIDEO_FLAG_AUTO : 0);
        return 1;
    }

    int GetControl(int propertyId, int& value, int& flags) override
    {
        const DemoControlSlot* slot = SlotOf(propertyId);
        if (!slot)
            return 0;
        std::lock_guard lock(state_->mutex);
        value = state_->controls.*(slot->field);
        flags = slot->hasAuto && state_->AutoFlag(propertyId) ? VIDEO_FLAG_AUTO : VIDEO_FLAG_MANUAL;
        return 1;
    }

    int SetControl(int propertyId, int value, int flags) override
    {
        const DemoControlSlot* slot = SlotOf(propertyId);
        if (!slot)
            return 0;
        std::lock_guard lock(state_->mutex);
        // Tested before the range, because the value is ignored here and the stored manual number
        // is kept.
        if (slot->hasAuto && (flags & VIDEO_FLAG_AUTO)) {
            state_->AutoFlag(propertyId) = true;
            return 1;
        }
        // A refused value changes nothing, so a control in automatic mode stays automatic.
        if (value < slot->range.minimum || value > slot->range.maximum)
            return 0;
        if (slot->hasAuto)
            state_->AutoFlag(propertyId) = false;
        state_->controls.*(slot->field) = value;
        return 1;
    }

private:
    static constexpr Clock::duration kInterval = std::chrono::microseconds(1000000 / kDemoFramesPerSecond);

    std::shared_ptr<State> state_;
    std::string folder_;
    std::atomic<int> width_{2592};
    std::atomic<int> height_{1944};
    std::atomic<int> type_{VIDEO_TYPE_MJPG};
    std::atomic<bool> streaming_{false};
    Clock::time_point nextFrame_;
    std::unique_ptr<CDemoScene> scene_;
    std::unique_ptr<CDemoFolderPlayer> player_;
};

class CDemoMakerDevice final : public IMakerDevice {
public:
    explicit CDemoMakerDevice(std::shared_ptr<State> state) : state_(std::move(state)) {}

    // The page height covers kDemoPageHeight of the 1944 rows of the full-size
    // frame; an A4 page is 297 mm high.
    std::string GetCalibrationText() override
    {
        // 297 / 25.4 turns the page height into about 11.69 inches, and the rows the page covers
        // are divided by that. A page over half the frame would give 972 / 11.69, or about 83.1
        // dpi.
        const double dpi = kDemoPageHeight * 1944.0 / (297.0 / 25.4);
        char text[64];
        std::snprintf(text, sizeof text, "%.1f;%.1f;2592;1944", dpi, dpi);
        return text;
    }

    int SetMeteringWindow(int left, int top, int right, int bottom, int previewWidth, int previewHeight) override
    {
        // An empty or inverted window is refused and the earlier one stays.
        if (right <= left || bottom <= top || previewWidth <= 0 || previewHeight <= 0)
            return 0;
        std::lock_guard lock(state_->mutex);
        state_->meteringWindow = {left, top, right, bottom};
        return 1;
    }

    int HoldExposure(int hold) override
    {
        std::lock_guard lock(state_->mutex);
        // Effective stops substituting the default once automatic exposure is off, so without this
        // copy the picture would jump to an older manual value. A hold on an already manual
        // exposure keeps its value.
        if (hold && state_->exposureAuto)
            state_->controls.exposure = kDemoExposure.defaultValue;  // the value automatic exposure settled on
        state_->exposureAuto = hold == 0;
        return 1;
    }

    int ConfirmExposureHold(int hold) override
    {
        std::lock_guard lock(state_->mutex);
        // Confirms either direction: 1 when the automatic flag agrees with the requested hold or
        // release.
        return state_->exposureAuto == (hold == 0) ? 1 : 0;
    }

    int QueryState() override
    {
        std::lock_guard lock(state_->mutex);
        return state_->openDevices > 0 ? 1 : 0;
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace

DemoCameraPolicy DemoCameraPolicy::FromEnvironment()
{
    DemoCameraPolicy policy;
    // Only the exact texts 1 and 0 count; another value leaves the default presence.
    if (const char* v = std::getenv("PELLCAPDESK_DEMO_CAMERA")) {
        if (std::strcmp(v, "1") == 0)
            policy.presence = Presence::Always;
        else if (std::strcmp(v, "0") == 0)
            policy.presence = Presence::Never;
    }
    if (const char* v = std::getenv("PELLCAPDESK_DEMO_FOLDER"))
        policy.folder = v;
    return policy;
}

CDemoCameraProvider::CDemoCameraProvider(DemoCameraPolicy policy)
    : policy_(std::move(policy)), state_(std::make_shared<State>())
{
}

CDemoCameraProvider::~CDemoCameraProvider() = default;

std::vector<CameraDescription> CDemoCameraProvider::Enumerate()
{
    if (policy_.presence == DemoCameraPolicy::Presence::Never)
        return {};
    // The camera is also listed under WhenNoOtherCamera; the caller learns of that condition
    // through OnlyWhenNoOtherCamera.
    return {{kDemoCameraDisplayName, kDemoCameraFriendlyName,
             policy_.folder.empty() ? std::string("demo:scene") : "demo:folder:" + policy_.folder}};
}

std::unique_ptr<ICaptureDevice> CDemoCameraProvider::OpenCamera(const CameraDescription&)
{
    // The shared pointer lets a device outlive the provider. The description is not consulted,
    // since the provider has a single camera.
    return std::make_unique<CDemoCaptureDevice>(state_, policy_.folder);
}

std::unique_ptr<IMakerDevice> CDemoCameraProvider::CreateMakerDevice(const CameraDescription&)
{
    return std::make_unique<CDemoMakerDevice>(state_);
}

bool CDemoCameraProvider::OnlyWhenNoOtherCamera() const
{
    return policy_.presence == DemoCameraPolicy::Presence::WhenNoOtherCamera;
}

}  // namespace pell
