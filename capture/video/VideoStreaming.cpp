// The capture engine's streaming thread: frames into the frame store and out to
// the sinks, still pictures at their own size, and the loss of the camera.

#include "capture/video/Video.h"

#include "capture/app/Log.h"
#include "platform/cvthreads/OpenCvThreads.h"
#include "platform/fault/CatchAll.h"

#include <algorithm>

namespace pell {

namespace {

// How long the streaming thread waits for a frame before it looks at its stop flag.
constexpr int kFrameWaitMs = 100;
// Frames a still-pin camera may take to deliver a good picture at the new size.
constexpr int kStillAttempts = 30;

}  // namespace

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
    std::string failure;
    if (!CatchAll([&] { lost = !StreamLoop(stop); }, &failure))
        WriteLog("StreamLoop failed: " + failure);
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
    if (!sound_)
        return;
    // A sound that cannot be played costs the sound, never the picture.
    std::string failure;
    if (!CatchAll([&] { sound_->PlayFileAsync(context_.ProgramFolder + "snap.wav"); }, &failure))
        WriteLog("Shutter sound failed: " + failure);
}

int CVideo::Snap()
{
    // Every snap ends in exactly one still event. Whatever throws here does so before
    // an event or a still request went out, so the snap ends as a failed picture.
    int result = 0;
    std::string failure;
    if (CatchAll([&] { result = SnapOnce(); }, &failure))
        return result;
    WriteLog("Snap failed: " + failure);
    FireFailedStill();
    return 0;
}

int CVideo::SnapOnce()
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

}  // namespace pell
