// Frame delivery costs of the capture engine, each against its bare reference in
// the same run:
//   - Motion-JPEG 2592 × 1944 through the V4L2 backend vs a bare TurboJPEG decode;
//   - YUYV 2592 × 1944 through the V4L2 backend vs cv::cvtColor + cv::flip;
//   - Snap without still pin: time from the call to the still event;
//   - CPU time per second of the demo camera at 15 frames per second.
// The V4L2 figures run the real backend against the emulated camera with frames
// always ready, so they measure the backend's own work (poll, dequeue, convert,
// queue) and not the camera's pace.
//
// Usage: capture_video_bench [iterations]

#include "capture/video/demo/DemoCamera.h"
#include "capture/video/V4l2CaptureDevice.h"
#include "capture/video/Video.h"
#include "capture/video/VideoDeviceTable.h"
#include "platform/v4l2/emulated/EmulatedUvcCamera.h"

#include <opencv2/imgproc.hpp>
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

using namespace pell;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;

// Medians of two kinds of work, measured in turns so that a change of load on the
// machine hits both alike.
std::pair<double, double> MedianMsInTurns(int iterations, const std::function<void()>& a,
                                          const std::function<void()>& b)
{
    a();  // warm up caches and lazy allocations
    b();
    std::vector<double> ta, tb;
    auto time = [](const std::function<void()>& work) {
        const auto t0 = Clock::now();
        work();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    for (int i = 0; i < iterations; ++i) {
        ta.push_back(time(a));
        tb.push_back(time(b));
    }
    std::sort(ta.begin(), ta.end());
    std::sort(tb.begin(), tb.end());
    return {ta[ta.size() / 2], tb[tb.size() / 2]};
}

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void Report(const char* what, double deliveredMs, double referenceMs, const char* reference)
{
    std::printf("%-34s %8.2f ms   %-26s %8.2f ms   ratio %.3f\n", what, deliveredMs, reference, referenceMs,
                deliveredMs / referenceMs);
}

// The backend reading one camera that always has a frame ready, in turns with
// the reference work.
void CompareBackend(const char* what, uint32_t fourcc, int iterations, const char* reference,
                    const std::function<void()>& referenceWork)
{
    CEmulatedUvcCamera camera;
    EmulatedCameraSpec spec;
    spec.formats = {{fourcc, {{kWidth, kHeight}}}};
    spec.framesPerSecond = 100000;
    camera.AddNode("/dev/video0", spec);
    auto device = CV4l2CaptureDevice::Open(camera, "/dev/video0");
    if (!device || !device->StartStreaming()) {
        std::printf("%s: the emulated camera did not stream\n", what);
        return;
    }
    std::vector<uint8_t> frame(size_t(FrameRowBytes(kWidth)) * kHeight);
    const auto [delivered, bare] = MedianMsInTurns(
        iterations,
        [&] {
            while (device->ReadFrame(100, frame.data(), FrameRowBytes(kWidth)) != FrameStatus::Frame) {
            }
        },
        referenceWork);
    Report(what, delivered, bare, reference);
}

void BenchMjpeg(int iterations)
{
    const std::vector<uint8_t> jpeg = CEmulatedUvcCamera::MjpegFrame(kWidth, kHeight);
    std::vector<uint8_t> out(size_t(kWidth) * 3 * kHeight);
    tjhandle tj = tjInitDecompress();
    CompareBackend("MJPG 2592x1944 delivery", V4L2_PIX_FMT_MJPEG, iterations, "bare TurboJPEG decode", [&] {
        tjDecompress2(tj, jpeg.data(), jpeg.size(), out.data(), kWidth, 0, kHeight, TJPF_BGR, TJFLAG_FASTDCT);
    });
    tjDestroy(tj);
}

void BenchYuyv(int iterations)
{
    std::vector<uint8_t> yuyv(size_t(kWidth) * 2 * kHeight, 128);
    for (size_t i = 0; i < yuyv.size(); i += 2)
        yuyv[i] = uint8_t(16 + (i / 2) % 219);
    std::vector<uint8_t> out(size_t(FrameRowBytes(kWidth)) * kHeight);
    cv::Mat converted;
    CompareBackend("YUYV 2592x1944 delivery", V4L2_PIX_FMT_YUYV, iterations, "cvtColor + flip", [&] {
        const cv::Mat src(kHeight, kWidth, CV_8UC2, yuyv.data());
        cv::cvtColor(src, converted, cv::COLOR_YUV2BGR_YUY2);
        cv::Mat dst(kHeight, kWidth, CV_8UC3, out.data(), size_t(FrameRowBytes(kWidth)));
        cv::flip(converted, dst, 0);
    });
}

struct NullListener : IEventListener {
    int OnEvent(int, void*, void*) override
    {
        stillAt = Clock::now();
        return 1;
    }
    Clock::time_point stillAt;
};

struct QuietSound : ISoundPlayer {
    void PlayFileAsync(const std::string&) override {}
};

// The demo camera running in an engine of its own, with a program folder that is
// removed afterwards.
class DemoRig {
public:
    DemoRig() : context_(folder_.path), video_(context_, table_, &sound_) {}
    CVideo& Start(int width, int height, IPutImage* sink = nullptr)
    {
        video_.EnumDevices();
        video_.AddPutImage(sink);
        video_.InitCapture();
        video_.SetCurDev(0);
        video_.SetResolution(width, height, VIDEO_TYPE_MJPG);
        video_.StartVideo();
        return video_;
    }

private:
    // Made first and removed last, after the context wrote its settings into it.
    struct Folder {
        Folder()
        {
            char pattern[] = "/tmp/pell_bench_XXXXXX";
            path = std::string(mkdtemp(pattern)) + "/";
            std::filesystem::create_directories(path + "cfg");
        }
        ~Folder() { std::filesystem::remove_all(path); }
        std::string path;
    };

    Folder folder_;
    CAppContext context_;
    CDemoCameraProvider demo_{DemoCameraPolicy{DemoCameraPolicy::Presence::Always, {}}};
    CVideoDeviceTable table_{{&demo_}, nullptr};
    QuietSound sound_;
    CVideo video_;
};

void BenchSnap(int iterations)
{
    DemoRig rig;
    CVideo& video = rig.Start(kWidth, kHeight);
    int w, h, bytes;
    while (!video.GetLastFrame(w, h, bytes))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    NullListener listener;
    video.AddListener(&listener);
    std::vector<double> times;
    for (int i = 0; i < iterations * 10; ++i) {
        const auto t0 = Clock::now();
        video.Snap();
        times.push_back(std::chrono::duration<double, std::micro>(listener.stillAt - t0).count());
    }
    video.RemoveListener(&listener);
    std::sort(times.begin(), times.end());
    std::printf("%-34s %8.1f us   (median of %zu, worst %.1f us; goal under 1000 us)\n", "Snap without still pin",
                times[times.size() / 2], times.size(), times.back());
}

void BenchDemoCpu(int width, int height, double seconds)
{
    struct Counter : IPutImage {
        int PutImage(const uint8_t*, int, int, int) override { return ++frames; }
        std::atomic<int> frames{0};
    } counter;
    DemoRig rig;
    rig.Start(width, height, &counter);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // scene drawn, caches filled
    const int frames0 = counter.frames;
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = CpuSeconds() - cpu0;
    const int frames = counter.frames - frames0;
    std::printf("Demo camera %4dx%-4d              %6.1f frames/s   CPU %.3f s per second (%.1f %% of one core)\n",
                width, height, frames / wall, cpu / wall, 100.0 * cpu / wall);
}

}  // namespace

int main(int argc, char** argv)
{
    const int iterations = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;
    BenchMjpeg(iterations);
    BenchYuyv(iterations);
    BenchSnap(iterations);
    BenchDemoCpu(640, 480, 3.0);
    BenchDemoCpu(2592, 1944, 3.0);
    return 0;
}
