// capture: pictures from a camera through the full capture chain.

#include "capture/app/AppContext.h"
#include "capture/headless/CaptureRun.h"
#include "capture/headless/CaptureSettings.h"
#include "capture/headless/Commands.h"
#include "capture/session/CameraStart.h"
#include "capture/session/DocumentWatch.h"
#include "capture/headless/HeadlessSession.h"
#include "capture/headless/ProgressLine.h"
#include "capture/headless/Interruption.h"
#include "capture/headless/RunResults.h"
#include "capture/video/FormatSizes.h"
#include "capture/video/StartDevice.h"

#include <algorithm>
#include <iostream>
#include <memory>

namespace pell {
namespace {

constexpr std::chrono::seconds kFirstFrameTimeout{15};
// Bounds the wait for the still picture of one page; the processing that follows inside
// CCaptureRun::Snap is not counted.
constexpr std::chrono::seconds kShotTimeout{30};
// Without a burst, an automatic crop waits this long for the tracker to see a
// still document before the picture is taken anyway.
constexpr std::chrono::seconds kAutoCropSettle{5};

struct OpenOutcome {
    std::string error;
    int status = 1;  // 2 for a size the format does not offer
};

std::string Joined(const std::vector<std::string>& names, const std::vector<int>& indexes)
{
    std::string text;
    for (int i : indexes)
        text += (text.empty() ? "" : ", ") + names[size_t(i)];
    return text;
}

// Opens the chosen camera (or the one of the start-device rule) at the chosen size
// and compression. The size must be one the compression that will stream offers.
OpenOutcome OpenCamera(const HeadlessOptions& options, CAppContext& context, IVideo& video)
{
    const int devices = int(video.GetDeviceNames().size());
    if (devices == 0)
        return {"no camera found"};
    if (options.device) {
        if (*options.device >= devices)
            return {"camera " + std::to_string(*options.device) + " does not exist (" + std::to_string(devices) +
                    " found)"};
        if (!video.SetCurDev(*options.device))
            return {"camera " + std::to_string(*options.device) + " cannot be opened"};
    } else if (OpenLargestDevice(video) < 0) {
        return {"no camera can be opened"};
    }
    if (options.videoType)
        context.VideoType = *options.videoType;
    if (options.width) {
        int type = context.VideoType;
        if (type != VIDEO_TYPE_MJPG && type != VIDEO_TYPE_YUY2)
            type = VideoTypeOfSubtype(video.GetVideoSubtypeName());
        const std::string wanted = std::to_string(*options.width) + "*" + std::to_string(*options.height);
        const std::vector<std::string> names = video.GetResolutionNames();
        const std::vector<int> offered = ResolutionIndexesOfType(names, video.GetVideoFormats(), type);
        if (std::none_of(offered.begin(), offered.end(), [&](int i) { return names[size_t(i)] == wanted; })) {
            const std::string format = type == VIDEO_TYPE_MJPG ? " in MJPG" : type == VIDEO_TYPE_YUY2 ? " in YUYV" : "";
            return {"the camera does not offer " + std::to_string(*options.width) + "x" +
                        std::to_string(*options.height) + format + " (offers " + Joined(names, offered) + ")",
                    2};
        }
        context.Width = *options.width;
        context.Height = *options.height;
    }
    video.SetResolution(context.Width, context.Height, context.VideoType);
    // The driver may set another size than the one asked for; the pictures come at
    // the size it set.
    const VideoFormatInfo set = video.GetPictureFormat();
    if (options.width && set.width > 0 && (set.width != *options.width || set.height != *options.height))
        ReportError("the camera set " + std::to_string(set.width) + "x" + std::to_string(set.height) +
                    " instead of " + std::to_string(*options.width) + "x" + std::to_string(*options.height) +
                    "; the pictures have that size");
    return {};
}

// Stops the preview stream and ends page collection whatever way the run ends.
class CPreviewRun {
public:
    CPreviewRun(CAppContext& context, IVideo& video, bool collect) : context_(context), video_(video)
    {
        // Page collection is switched on before the stream starts and stays on until Stop, so it
        // covers all pages of the run.
        context_.PdfCollect = collect ? 1 : 0;
    }
    ~CPreviewRun() { Stop(); }
    // Stops the stream once: no frame reaches a sink after this returns.
    void Stop()
    {
        // RunCapture stops the stream itself and the destructor calls Stop again; the flag makes
        // the second call do nothing.
        if (stopped_)
            return;
        stopped_ = true;
        video_.StopVideo();
        context_.PdfCollect = 0;
    }
    CPreviewRun(const CPreviewRun&) = delete;
    CPreviewRun& operator=(const CPreviewRun&) = delete;

private:
    CAppContext& context_;
    IVideo& video_;
    bool stopped_ = false;
};

}  // namespace

int RunCapture(const HeadlessOptions& options, CHeadlessSession& session)
{
    CAppContext& context = session.Context();
    IImageControl& image = session.Image();
    IVideo& video = session.Video();

    if (const OpenOutcome opened = OpenCamera(options, context, video); !opened.error.empty()) {
        ReportError(opened.error);
        return opened.status;
    }
    const AppliedSettings applied = ApplyCaptureOptions(options, context, session.Texts(), image);
    if (!applied.error.empty()) {
        ReportError(applied.error);
        return 1;
    }

    CPreviewRun preview(context, video, options.merge.has_value());
    video.StartVideo();
    if (!WaitForFirstFrame(video, kFirstFrameTimeout, [&video] { return video.IsDeviceLost(); })) {
        ReportError(video.IsDeviceLost() ? "the camera was disconnected" : "the camera delivers no picture");
        return 1;
    }
    ApplyStoredProperties(context, video);

    std::unique_ptr<CDocumentWatch> watch;
    if (options.burst || context.AdjustSkew)
        watch = std::make_unique<CDocumentWatch>(context, video, image);
    CCaptureRun run(context, &video, image, applied.overrides);
    CProgressLine progress(stderr);
    CRunResults results(options.merge, options.ocr.has_value());
    // A pulled camera ends every wait at once.
    const auto stopWaiting = [&run] { return Interrupted() || run.CameraLost(); };
    for (int page = 1; page <= options.count; ++page) {
        const std::string label = "page " + std::to_string(page) + " of " + std::to_string(options.count);
        if (options.burst) {
            const std::chrono::seconds timeout(options.timeoutSeconds);
            const bool still = watch->WaitForStill(
                kBurstStableCount, true, timeout,
                [&](int count) {
                    const BurstStep step = BurstStepFor(count);
                    progress.Show(label + (step.status == BurstStatus::ChangePaper ? ": change the page"
                                                                                   : ": waiting for a still page"),
                                  step.progress, kBurstStableCount);
                },
                stopWaiting);
            if (!still) {
                progress.Finish();
                if (run.CameraLost())
                    results.CameraLost();
                else if (!Interrupted())
                    results.Fail(label + ": no page lay still for " + std::to_string(options.timeoutSeconds) + " s");
                break;
            }
            progress.Show(label + ": capturing", kBurstStableCount, kBurstStableCount);
            progress.Finish();
        } else if (watch) {
            watch->WaitForStill(1, false, kAutoCropSettle, nullptr, stopWaiting);
        }
        if (Interrupted())
            break;
        // After the last picture neither the tracker nor the camera is needed: the
        // tracker goes before it is taken, the stream with its frame buffers and the
        // camera before it is processed.
        const bool last = page == options.count;
        if (last)
            watch.reset();
        const auto closeCamera = [&video] { video.CloseCapture(); };
        const ShotResult shot = run.Snap(kShotTimeout, last ? closeCamera : std::function<void()>());
        if (shot.cameraLost) {
            progress.Finish();
            results.CameraLost();
            break;
        }
        if (!results.Add(shot))
            break;
    }
    progress.Finish();
    // The stream ends before the tracker that is one of its sinks.
    preview.Stop();
    watch.reset();
    if (Interrupted())
        results.Fail("interrupted");
    return results.Finish(image);
}

}  // namespace pell
