#include "capture/sane/SaneScanner.h"

#include "capture/image/control/ColourTypes.h"
#include "capture/image/control/ResolutionRule.h"
#include "capture/session/CameraStart.h"
#include "capture/session/CaptureController.h"
#include "capture/session/CaptureSession.h"
#include "capture/session/DocumentWatch.h"
#include "capture/session/StillGrab.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace pell {
namespace {

constexpr std::chrono::seconds kFirstFrameTimeout{15};
constexpr std::chrono::seconds kStillTimeout{30};
// With automatic crop on the flatbed, how long a scan waits for the tracker to see
// a still document before the picture is taken anyway (as the command line does).
constexpr std::chrono::seconds kAutoCropSettle{5};
constexpr double kMmPerInch = 25.4;

// The document analysis library keeps one current image per process: pages of
// different open cameras are processed one after the other.
std::mutex& ProcessingLock()
{
    static std::mutex lock;
    return lock;
}

long long Area(const CameraSize& size)
{
    return (long long)size.width * size.height;
}

// The compressions the open camera offers with their sizes, smallest first, in the
// camera's order of compressions. A camera that lists no compression of its own
// offers its resolution list ("2592*1944" names) in the compression it runs.
std::vector<CameraFormat> CameraFormats(IVideo& video)
{
    std::vector<CameraFormat> formats;
    auto add = [&formats](int videoType, int width, int height) {
        auto f = std::find_if(formats.begin(), formats.end(), [&](const CameraFormat& c) { return c.videoType == videoType; });
        if (f == formats.end()) {
            const char* name = videoType == VIDEO_TYPE_MJPG ? "MJPG" : videoType == VIDEO_TYPE_YUY2 ? "YUYV" : "Camera";
            f = formats.insert(formats.end(), {videoType, name, {}});
        }
        if (std::none_of(f->sizes.begin(), f->sizes.end(),
                         [&](const CameraSize& c) { return c.width == width && c.height == height; }))
            f->sizes.push_back({width, height, 0, 0});
    };
    for (const VideoFormatInfo& f : video.GetVideoFormats())
        if ((f.videoType == VIDEO_TYPE_MJPG || f.videoType == VIDEO_TYPE_YUY2) && f.width > 0 && f.height > 0)
            add(f.videoType, f.width, f.height);
    if (formats.empty()) {
        for (const std::string& name : video.GetResolutionNames()) {
            int w = 0, h = 0;
            char star = 0;
            std::istringstream in(name);
            if (in >> w >> star >> h && star == '*' && w > 0 && h > 0)
                add(0, w, h);
        }
    }
    for (CameraFormat& f : formats)
        std::stable_sort(f.sizes.begin(), f.sizes.end(),
                         [](const CameraSize& a, const CameraSize& b) { return Area(a) < Area(b); });
    return formats;
}

// The compression a scan starts in: the working setting, else the one the camera's
// entry in the capability table names, else the one with the largest picture.
int InitialVideoType(const std::vector<CameraFormat>& formats, int working, int model)
{
    for (int wanted : {working, model})
        for (const CameraFormat& f : formats)
            if (wanted != 0 && f.videoType == wanted)
                return wanted;
    const CameraFormat* largest = &formats.front();
    for (const CameraFormat& f : formats)
        if (Area(f.sizes.back()) > Area(largest->sizes.back()))
            largest = &f;
    return largest->videoType;
}

// Builds the range from the matching entry, the last one if there are several. An entry with
// maximum below minimum is passed over, because std::clamp needs ordered bounds. Without a match
// the result keeps present == false. The step is raised to at least 1.
CameraControlRange RangeOf(const std::vector<CameraControlInfo>& controls, int propertyId)
{
    CameraControlRange r;
    for (const CameraControlInfo& c : controls) {
        if (c.propertyId != propertyId || c.maximum < c.minimum)
            continue;
        r.present = true;
        r.minimum = c.minimum;
        r.maximum = c.maximum;
        r.step = std::max(1, c.step);
        r.value = std::clamp(c.value, c.minimum, c.maximum);
        r.hasAuto = (c.capsFlags & VIDEO_FLAG_AUTO) != 0;
        r.automatic = (c.flags & VIDEO_FLAG_AUTO) != 0;
    }
    return r;
}

ColourConversion ConversionOf(ScanColour colour)
{
    switch (colour) {
    case ScanColour::Gray:
        return ColourConversion::Grey;
    case ScanColour::Lineart:
        return ColourConversion::BlackAndWhite;
    default:
        return ColourConversion::None;
    }
}

// The resolution of a preview: the lowest the installation offers.
int PreviewDpi(const CAppContext& context)
{
    // The fallback of 100 also guards the dereference: min_element of an empty list returns its
    // end.
    return context.DPIList.empty() ? 100 : *std::min_element(context.DPIList.begin(), context.DPIList.end());
}

}  // namespace

std::unique_ptr<CSaneScanner> CSaneScanner::Open(const std::string& programFolder, int deviceIndex,
                                                 SANE_Status& status)
{
    auto session = std::make_unique<CCaptureSession>(programFolder, false);
    IVideo& video = session->Video();
    const int devices = int(video.GetDeviceNames().size());
    if (deviceIndex < 0 || deviceIndex >= devices) {
        status = SANE_STATUS_INVAL;
        return nullptr;
    }
    if (!video.SetCurDev(deviceIndex)) {
        status = SANE_STATUS_IO_ERROR;
        return nullptr;
    }
    std::vector<CameraFormat> formats = CameraFormats(video);
    if (formats.empty()) {
        status = SANE_STATUS_IO_ERROR;
        return nullptr;
    }
    status = SANE_STATUS_GOOD;
    return std::unique_ptr<CSaneScanner>(new CSaneScanner(std::move(session), std::move(formats)));
}

CSaneScanner::CSaneScanner(std::unique_ptr<CCaptureSession> session, std::vector<CameraFormat> formats)
    : session_(std::move(session))
{
    CAppContext& context = session_->Context();
    IVideo& video = session_->Video();
    // The page is made from the camera picture as it lies; a front end turns it.
    context.RotateMode = 0;
    context.MultiCrop = 0;
    context.PdfCollect = 0;

    ScanLimits limits;
    limits.dpiList = context.DPIList;
    for (CameraFormat& f : formats)
        for (CameraSize& size : f.sizes) {
            const int native = NativeDpi(size.width);
            size.widthMm = size.width * kMmPerInch / native;
            size.heightMm = size.height * kMmPerInch / native;
        }
    limits.formats = std::move(formats);
    for (const CaptureMode& m : context.CaptureModes)
        limits.scanModes.push_back(m.ModeName);
    const std::vector<CameraControlInfo> controls = video.GetCameraControls();
    limits.brightness = RangeOf(controls, VIDEO_PROP_BRIGHTNESS);
    // The stored brightness is what the stream starts with (ApplyStoredProperties).
    if (context.Brightness >= limits.brightness.minimum && context.Brightness <= limits.brightness.maximum)
        limits.brightness.value = context.Brightness;
    limits.exposure = RangeOf(controls, VIDEO_PROP_EXPOSURE);

    ScanSettings initial;
    initial.dpi = context.DPI;
    initial.autoCrop = context.AdjustSkew != 0;
    initial.textUpright = context.TextRotate != 0;
    initial.scanMode = context.CaptureModeIndex;
    initial.denoise = context.Denoise != 0;
    initial.videoType = InitialVideoType(limits.formats, context.VideoType, video.GetDevVideoType());
    options_ = std::make_unique<CSaneOptionTable>(limits, initial);

    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        pipe_[0] = pipe_[1] = -1;
}

CSaneScanner::~CSaneScanner()
{
    Cancel();
    // The stream ends before the tracker that is one of its sinks.
    if (streaming_)
        session_->Video().StopVideo();
    // The still grab and the tracker were built on the session's video and image control, so they
    // go before the session does.
    grab_.reset();
    watch_.reset();
    session_.reset();
    for (int fd : pipe_)
        if (fd >= 0)
            close(fd);
}

bool CSaneScanner::CameraLost() const
{
    return streaming_ && session_->Video().IsDeviceLost();
}

int CSaneScanner::NativeDpi(int frameWidth) const
{
    const ResolutionChoice r = ChooseResolution(session_->Context(), frameWidth);
    return r.outputDpi > 0 ? r.outputDpi : 200;
}

// Empties the pipe before writing, so it holds at most one byte however often this is called. Read
// never takes that byte: the descriptor stays readable through the whole page and at its end,
// until the next Start or a cancelled Read drains it.
void CSaneScanner::SignalData(bool ready)
{
    if (pipe_[0] < 0)
        return;
    char drain[16];
    while (read(pipe_[0], drain, sizeof drain) > 0) {
    }
    if (ready) {
        const char one = 1;
        [[maybe_unused]] const ssize_t n = write(pipe_[1], &one, 1);
    }
}

VideoFormatInfo CSaneScanner::Frame(const ScanSettings& s) const
{
    const VideoFormatInfo chosen{s.videoType, s.width, s.height};
    return streaming_ && chosen == asked_ ? running_ : chosen;
}

SANE_Status CSaneScanner::EnsureStream(const ScanSettings& s)
{
    CAppContext& context = session_->Context();
    IVideo& video = session_->Video();
    IImageControl& image = session_->Image();
    const VideoFormatInfo chosen{s.videoType, s.width, s.height};
    if (streaming_ && chosen != asked_) {
        // Another compression or size: the stream starts again in it, with a
        // tracker that has seen no frame of the old one.
        video.StopVideo();
        watch_.reset();
        pagesTaken_ = 0;
        streaming_ = false;
    }
    if (!streaming_) {
        watch_ = std::make_unique<CDocumentWatch>(context, video, image);
        if (!grab_)
            grab_ = std::make_unique<CStillGrab>(video, image);
        video.SetResolution(s.width, s.height, s.videoType);
        asked_ = chosen;
        // The driver may set another size than the one asked for; the page is made
        // from the pictures it sends.
        running_ = video.GetPictureFormat();
        if (running_.width <= 0 || running_.height <= 0)
            running_ = chosen;
        video.StartVideo();
        streaming_ = true;
    }
    // A scan cancelled before the first frame came waits for it again.
    if (!WaitForFirstFrame(video, kFirstFrameTimeout, [this] { return Cancelled() || CameraLost(); }))
        return Cancelled() ? SANE_STATUS_CANCELLED : SANE_STATUS_IO_ERROR;
    if (!propertiesApplied_) {
        ApplyStoredProperties(context, video);
        propertiesApplied_ = true;
    }
    return SANE_STATUS_GOOD;
}

void CSaneScanner::ApplySettings(const ScanSettings& s)
{
    CAppContext& context = session_->Context();
    IImageControl& image = session_->Image();
    const std::vector<std::string> colours = image.GetColorTypes();
    int colourIndex = -1;
    for (int i = 0; i < int(colours.size()) && colourIndex < 0; ++i)
        if (SelectColourConversion(colours, i, session_->Texts()) == ConversionOf(s.colour))
            colourIndex = i;
    // A colour type the installation does not offer is made from the colour page.
    for (int i = 0; i < int(colours.size()) && colourIndex < 0; ++i)
        if (SelectColourConversion(colours, i, session_->Texts()) == ColourConversion::None)
            colourIndex = i;
    if (colourIndex >= 0)
        context.ColorType = colourIndex;
    // A lossless type: the chain turns black-and-white pages grey for JPEG.
    const std::vector<std::string> types = image.GetFileTypes();
    for (const char* type : {"png", "bmp", "tif"}) {
        const int index = CCaptureController::IndexOf(types, type);
        if (index >= 0) {
            context.FileType = index;
            break;
        }
    }

    context.ResolutionShowMode = 1;
    context.DPI = s.preview ? PreviewDpi(context) : s.dpi;
    image.SetAutoCrop(s.autoCrop && !s.preview ? 1 : 0);
    context.TextRotate = s.textUpright && !s.preview ? 1 : 0;
    context.CaptureModeIndex = s.preview ? -1 : s.scanMode;
    context.Denoise = s.denoise && !s.preview ? 1 : 0;
}

void CSaneScanner::ApplyCrop(const ScanSettings& s)
{
    CAppContext& context = session_->Context();
    const IntRect crop = ManualCrop(s);
    context.CROPAREA = crop.Width() > 0 ? 1 : 0;
    context.CropRect = crop;
    session_->Image().SetCropAreaEnabled(context.CROPAREA);
}

IntRect CSaneScanner::ManualCrop(const ScanSettings& s) const
{
    if (s.preview)
        return {};
    const VideoFormatInfo frame = Frame(s);
    const double pxPerMm = NativeDpi(frame.width) / kMmPerInch;
    IntRect crop{std::clamp(int(std::lround(s.left * pxPerMm)), 0, frame.width),
                 std::clamp(int(std::lround(s.top * pxPerMm)), 0, frame.height),
                 std::clamp(int(std::lround(s.right * pxPerMm)), 0, frame.width),
                 std::clamp(int(std::lround(s.bottom * pxPerMm)), 0, frame.height)};
    const bool whole = crop.Left == 0 && crop.Top == 0 && crop.Right == frame.width && crop.Bottom == frame.height;
    if (whole || crop.Width() <= 0 || crop.Height() <= 0)
        return {};
    return crop;
}

// Sends a control when its setting differs from the previous scan, and on the first scan
// regardless. applied_ is replaced here, after EnsureStream succeeded, so a change made before a
// scan that failed earlier is still seen as a change by the next one.
void CSaneScanner::ApplyCameraControls(const ScanSettings& s)
{
    IVideo& video = session_->Video();
    const ScanSettings before = applied_;
    const bool first = !controlsApplied_;
    controlsApplied_ = true;
    applied_ = s;
    const SANE_Option_Descriptor* brightness = options_->Descriptor(int(SaneOption::Brightness));
    if (SANE_OPTION_IS_ACTIVE(brightness->cap) && (first || before.brightness != s.brightness))
        video.SetPropertyValue(VIDEO_PROP_BRIGHTNESS, s.brightness, VIDEO_FLAG_MANUAL);
    const SANE_Option_Descriptor* automatic = options_->Descriptor(int(SaneOption::AutoExposure));
    const SANE_Option_Descriptor* exposure = options_->Descriptor(int(SaneOption::Exposure));
    if (first || before.exposure != s.exposure || before.autoExposure != s.autoExposure) {
        // Automatic exposure wins over the manual value. The manual branch also depends on its
        // option being active, so a camera without either control is left alone.
        if (SANE_OPTION_IS_ACTIVE(automatic->cap) && s.autoExposure)
            video.SetPropertyValue(VIDEO_PROP_EXPOSURE, s.exposure, VIDEO_FLAG_AUTO);
        else if (SANE_OPTION_IS_ACTIVE(exposure->cap))
            video.SetPropertyValue(VIDEO_PROP_EXPOSURE, s.exposure, VIDEO_FLAG_MANUAL);
    }
}

SANE_Status CSaneScanner::WaitForPage(const ScanSettings& s)
{
    // A camera that went away ends every wait: it is a failure, not an empty feeder.
    auto stop = [this] { return Cancelled() || CameraLost(); };
    if (s.source == ScanSource::Feeder) {
        // A page that came to rest while the front end was busy with the last one
        // counts as well.
        if (watch_->StillPages() <= pagesTaken_ &&
            !watch_->WaitForStill(kBurstStableCount, true, std::chrono::seconds(s.feederTimeoutSeconds), nullptr,
                                  stop))
            return Cancelled() ? SANE_STATUS_CANCELLED : CameraLost() ? SANE_STATUS_IO_ERROR : SANE_STATUS_NO_DOCS;
        pagesTaken_ = watch_->StillPages();
    } else if (s.autoCrop && !s.preview) {
        watch_->WaitForStill(1, false, kAutoCropSettle, nullptr, stop);
    }
    return Cancelled() ? SANE_STATUS_CANCELLED : CameraLost() ? SANE_STATUS_IO_ERROR : SANE_STATUS_GOOD;
}

SANE_Status CSaneScanner::ProcessPage(const ScanSettings& s)
{
    const CStillGrab::Outcome taken = grab_->Take(kStillTimeout, [this] { return Cancelled(); });
    if (taken == CStillGrab::Outcome::Stopped)
        return SANE_STATUS_CANCELLED;
    if (taken != CStillGrab::Outcome::Taken)
        return SANE_STATUS_IO_ERROR;
    IImageControl& image = session_->Image();
    // Held until MakeScanFrame has copied the pixels into frame_, since another camera's page
    // could replace the current image once the lock is free. Waiting for the lock can take as long
    // as another page, hence the new look at the cancel flag after it.
    std::lock_guard lock(ProcessingLock());
    if (Cancelled())
        return SANE_STATUS_CANCELLED;
    if (!image.ProcessImage())
        return SANE_STATUS_IO_ERROR;
    int width = 0, height = 0, bpp = 0, rowBytes = 0;
    const uint8_t* bits = image.GetImage(&width, &height, &bpp, &rowBytes);
    if (!MakeScanFrame(bits, width, height, bpp, rowBytes, s.colour, frame_))
        return SANE_STATUS_IO_ERROR;
    return SANE_STATUS_GOOD;
}

SANE_Status CSaneScanner::Start()
{
    cancelled_.store(false);
    scanning_ = false;
    frame_ = ScanFrame{};
    offset_ = 0;
    SignalData(false);
    const ScanSettings s = options_->Settings();
    ApplySettings(s);
    SANE_Status status = EnsureStream(s);
    if (status != SANE_STATUS_GOOD)
        return status;
    ApplyCrop(s);
    ApplyCameraControls(s);
    if ((status = WaitForPage(s)) != SANE_STATUS_GOOD)
        return status;
    // A page whose picture came just before the camera went away is not handed
    // out either: the scan ends as the camera did.
    if ((status = ProcessPage(s)) == SANE_STATUS_GOOD && CameraLost())
        status = SANE_STATUS_IO_ERROR;
    if (status != SANE_STATUS_GOOD) {
        frame_ = ScanFrame{};
        return status;
    }
    scanning_ = true;
    SignalData(true);
    return SANE_STATUS_GOOD;
}

SANE_Status CSaneScanner::GetParameters(SANE_Parameters& p) const
{
    ScanColour colour;
    int width = 0, height = 0;
    // A cancelled page is over: the options may have changed for the next one.
    if (scanning_ && !Cancelled()) {
        colour = frame_.colour;
        width = frame_.width;
        height = frame_.height;
    } else {
        // The estimate before a scan: the scan area under the resolution rule (an
        // automatic crop makes the page smaller).
        const ScanSettings s = options_->Settings();
        colour = s.colour;
        const CAppContext& context = session_->Context();
        const VideoFormatInfo frame = Frame(s);
        const IntRect crop = ManualCrop(s);
        const int cropW = crop.Width() > 0 ? crop.Width() : frame.width;
        const int cropH = crop.Width() > 0 ? crop.Height() : frame.height;
        const int dpi = s.preview ? PreviewDpi(context) : s.dpi;
        const ResolutionChoice r = ChooseResolutionAt(context, frame.width, dpi);
        width = r.resampleFactor > 0 ? int(float(cropW) * r.resampleFactor) : cropW;
        height = r.resampleFactor > 0 ? int(float(cropH) * r.resampleFactor) : cropH;
        width = std::max(1, width);
        height = std::max(1, height);
    }
    p.format = colour == ScanColour::Color ? SANE_FRAME_RGB : SANE_FRAME_GRAY;
    p.last_frame = SANE_TRUE;
    p.pixels_per_line = width;
    p.lines = height;
    p.depth = colour == ScanColour::Lineart ? 1 : 8;
    p.bytes_per_line = ScanBytesPerLine(colour, width);
    return SANE_STATUS_GOOD;
}

// A page of 1000 bytes read with maxLength 400 comes as 400, 400 and 200 bytes, then EOF. Pieces
// may end in the middle of a line. The cancel flag is looked at before anything else, so a cancel
// also cuts off a page that is already complete.
SANE_Status CSaneScanner::Read(SANE_Byte* data, SANE_Int maxLength, SANE_Int& length)
{
    length = 0;
    if (Cancelled()) {
        scanning_ = false;
        SignalData(false);
        return SANE_STATUS_CANCELLED;
    }
    if (!scanning_ || !data || maxLength < 0)
        return SANE_STATUS_INVAL;
    if (offset_ >= frame_.bytes.size())
        return SANE_STATUS_EOF;
    const size_t n = std::min(frame_.bytes.size() - offset_, size_t(maxLength));
    std::memcpy(data, frame_.bytes.data() + offset_, n);
    offset_ += n;
    length = SANE_Int(n);
    return SANE_STATUS_GOOD;
}

SANE_Status CSaneScanner::SetIoMode(bool)
{
    // Both modes are the same here: reading never waits, the page is whole before
    // Start returns.
    return scanning_ ? SANE_STATUS_GOOD : SANE_STATUS_INVAL;
}

SANE_Status CSaneScanner::GetSelectFd(SANE_Int& fd) const
{
    if (!scanning_ || pipe_[0] < 0)
        return SANE_STATUS_INVAL;
    // The descriptor still belongs to the scanner, which closes it in its destructor; the caller
    // may poll it but must not close it.
    fd = pipe_[0];
    return SANE_STATUS_GOOD;
}

}  // namespace pell
