// Load of the live preview with the demo camera at 2592 × 1944 MJPG, 15 frames per
// second: CPU time of the GUI thread, frames shown, and the streaming thread's time
// per frame inside the preview. For comparison the same stream is also shown the
// plain way: the full frame handed to the GUI thread, converted and scaled there.
//
// Usage: preview_load_bench [seconds per run, default 10]

#include "capture/app/AppContext.h"
#include "capture/preview/widgets/Preview.h"
#include "capture/video/demo/DemoCamera.h"
#include "capture/video/Video.h"
#include "capture/video/VideoDeviceTable.h"
#include "platform/qtimage/QtImageConvert.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPainter>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Wraps a sink and measures the time spent in it on the streaming thread.
class CTimedSink : public pell::IPutImage {
public:
    explicit CTimedSink(pell::IPutImage& inner) : inner_(inner) {}
    int PutImage(const uint8_t* p, int w, int h, int n) override
    {
        const auto start = std::chrono::steady_clock::now();
        inner_.PutImage(p, w, h, n);
        nanos_ += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                      .count();
        ++calls_;
        return 1;
    }
    double MeanMilliseconds() const { return calls_ ? double(nanos_) / double(calls_) * 1e-6 : 0.0; }
    long Calls() const { return calls_; }

private:
    pell::IPutImage& inner_;
    std::atomic<long long> nanos_{0};
    std::atomic<long> calls_{0};
};

// The plain way: the full frame goes to the GUI thread, which converts and scales it.
class CPlainPreview : public QWidget, public pell::IPutImage {
public:
    int PutImage(const uint8_t* p, int w, int h, int) override
    {
        {
            std::lock_guard lock(mutex_);
            frame_.assign(p, p + size_t((w * 24 + 31) / 32 * 4) * size_t(h));
            width_ = w;
            height_ = h;
        }
        if (!posted_.exchange(true))
            QMetaObject::invokeMethod(this, [this] { Show(); }, Qt::QueuedConnection);
        return 1;
    }
    long shown = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(137, 137, 137));
        if (!image_.isNull())
            p.drawImage(rect(), image_);
    }

private:
    void Show()
    {
        posted_ = false;
        std::lock_guard lock(mutex_);
        image_ = pell::QImageFromBottomUpBgr(frame_.data(), width_, height_, (width_ * 24 + 31) / 32 * 4);
        ++shown;
        repaint();
    }
    std::mutex mutex_;
    std::vector<uint8_t> frame_;
    int width_ = 0, height_ = 0;
    std::atomic<bool> posted_{false};
    QImage image_;
};

struct RunResult {
    double guiCpuPercent;
    double framesShownPerSecond;
    double sinkMilliseconds;
    long framesDelivered;
};

RunResult Run(QApplication& app, pell::CAppContext& ctx, QWidget& view, pell::IPutImage& sink,
              std::function<long()> shown, int seconds)
{
    pell::CDemoCameraProvider demo({pell::DemoCameraPolicy::Presence::Always, {}});
    pell::CVideoDeviceTable table({&demo}, nullptr);
    pell::CVideo video(ctx, table);
    CTimedSink timed(sink);
    view.resize(791, 540);
    view.show();
    video.EnumDevices();
    video.AddPutImage(&timed);
    video.InitCapture();
    video.SetCurDev(0);
    video.SetResolution(2592, 1944, pell::VIDEO_TYPE_MJPG);
    video.StartVideo();
    // Let the stream settle for a second, then measure.
    QTimer::singleShot(1000, &app, [] { QApplication::exit(0); });
    app.exec();
    const long shownBefore = shown();
    const double cpuBefore = ThreadCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, &app, [] { QApplication::exit(0); });
    app.exec();
    const double elapsed = double(wall.elapsed()) / 1000.0;
    const double cpu = ThreadCpuSeconds() - cpuBefore;
    RunResult r{cpu / elapsed * 100.0, double(shown() - shownBefore) / elapsed, timed.MeanMilliseconds(),
                timed.Calls()};
    video.RemoveAllPutImage();
    video.CloseCapture();
    view.hide();
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QApplication app(argc, argv);
    const auto folder = std::filesystem::temp_directory_path() / ("pell-preview-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        pell::CAppContext ctx(folder.string() + "/");
        ctx.RotateMode = 1;  // the worst case: every frame is also turned
        pell::CPreview preview(ctx.RotateMode);
        const RunResult ours =
            Run(app, ctx, preview, preview, [&] { return preview.FramesPainted(); }, seconds);
        CPlainPreview plain;
        const RunResult naive = Run(app, ctx, plain, plain, [&] { return plain.shown; }, seconds);
        std::printf("demo camera 2592x1944 MJPG, preview 791x540, RotateMode 1, %d s per run\n", seconds);
        std::printf("%-36s %10s %12s %18s %10s\n", "", "GUI CPU %", "shown fps", "stream ms/frame", "frames");
        std::printf("%-36s %10.1f %12.1f %18.2f %10ld\n", "scaled+rotated on streaming thread", ours.guiCpuPercent,
                    ours.framesShownPerSecond, ours.sinkMilliseconds, ours.framesDelivered);
        std::printf("%-36s %10.1f %12.1f %18.2f %10ld\n", "full frame scaled on GUI thread", naive.guiCpuPercent,
                    naive.framesShownPerSecond, naive.sinkMilliseconds, naive.framesDelivered);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
