// CPU cost of the capture program's main window while nothing happens: the real
// window with the real image control and document-area tracker on the demo camera
// at 1280 × 960 MJPG, automatic crop on (the tracker runs a detection every 200 ms).
// Each run measures the CPU time of every thread of the process over its span and
// prints it in percent of one core; the last table gives the medians over the runs.
// CPU time, not wall time, so other work on the machine does not count.
//
// Usage (needs a display; bench/capture/window/run.sh starts a virtual one):
//   window_idle_bench [seconds per run, default 20] [runs, default 3] [window width height]

#include "bench/capture/window/ThreadCpu.h"
#include "bench/support/MedianTiming.h"
#include "capture/app/AppContext.h"
#include "capture/app/EventListener.h"
#include "capture/image/control/ImageControl.h"
#include "capture/image/tracker/AreaDetectResult.h"
#include "capture/image/tracker/ImageEffectAreaDetect.h"
#include "capture/image/watermark/WaterMarkSettings.h"
#include "capture/mainwnd/widgets/PellCapdeskDlg.h"
#include "capture/preview/widgets/Preview.h"
#include "capture/settings/UIConfig.h"
#include "capture/video/demo/DemoCamera.h"
#include "capture/video/Video.h"
#include "capture/video/VideoDeviceTable.h"
#include "platform/cvthreads/OpenCvThreads.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using pell::bench::Median;

// Learns which threads deliver frames and tracker results.
class CThreadProbe : public pell::IPutImage, public pell::IEventListener {
public:
    int PutImage(const uint8_t*, int, int, int) override
    {
        streamTid = pell::bench::CurrentThreadId();
        ++frames;
        return 1;
    }
    int OnEvent(int eventId, void* param1, void*) override
    {
        if (eventId == pell::AREA_EVENT_BOXES) {
            trackerTid = pell::bench::CurrentThreadId();
            ++cycles;
            if (param1 && static_cast<const pell::AreaDetectResult*>(param1)->found == 1)
                ++found;
        }
        return 1;
    }
    std::atomic<int> streamTid{0}, trackerTid{0};
    std::atomic<long> frames{0}, cycles{0}, found{0};
};

void RunEventLoopFor(QApplication& app, int milliseconds)
{
    QTimer::singleShot(milliseconds, &app, [] { QApplication::exit(0); });
    app.exec();
}

struct RunFigures {
    double process = 0, gui = 0, stream = 0, tracker = 0;
    double othersMax = 0, othersSum = 0;
    int othersAbove2 = 0;
    std::string busiestOther;
    double framesPerSecond = 0, shownPerSecond = 0, cyclesPerSecond = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int windowWidth = argc > 4 ? std::atoi(argv[3]) : 1000;
    const int windowHeight = argc > 4 ? std::atoi(argv[4]) : 700;
    // As the program starts: one OpenMP thread (scripts/run), OpenCV's pool only for
    // the threads that profit from it.
    setenv("OMP_THREAD_LIMIT", "1", 0);
    if (!std::getenv("PELL_BENCH_PLAIN_OPENCV"))
        pell::InstallOpenCvThreadPolicy();
    QApplication app(argc, argv);

    // A fresh installation folder: a copy of the shipped data with its own storage
    // folder, so the settings written at the end touch nothing else.
    const fs::path program = fs::temp_directory_path() / ("pell-window-bench-" + std::to_string(getpid()));
    fs::create_directories(program / "store");
    for (const char* item : {"cfg", "lang", "icons", "PDF.bmp", "Security.png", "libCropMutiRect.so"})
        fs::copy(fs::path(PELL_INSTALL_DIR) / item, program / item, fs::copy_options::recursive);
    std::vector<RunFigures> figures;
    {
        pell::CAppContext ctx(program.string() + "/");
        ctx.FilePath = (program / "store").string();
        ctx.Width = 1280;
        ctx.Height = 960;
        ctx.VideoType = pell::VIDEO_TYPE_MJPG;
        ctx.AdjustSkew = 1;
        ctx.SupportShowRect = 1;
        ctx.CROPAREA = 0;
        ctx.RotateMode = 0;
        pell::CUIConfig texts(ctx.ProgramFolder);
        pell::WaterMarkSettings watermark;
        pell::CDemoCameraProvider demo({pell::DemoCameraPolicy::Presence::Always, {}});
        pell::CVideoDeviceTable devices({&demo}, nullptr);

        pell::MainWindowParts parts;
        parts.MakeVideo = [&] { return std::make_unique<pell::CVideo>(ctx, devices); };
        parts.MakeImageControl = [&] { return std::make_unique<pell::CImageControl>(ctx, texts, watermark); };
        parts.MakeAreaTracker = [&] { return std::make_unique<pell::CImageEffectAreaDetect>(ctx); };
        pell::CPellCapdeskDlg window(ctx, texts, std::move(parts));
        window.Start();
        window.resize(windowWidth, windowHeight);
        window.show();
        CThreadProbe probe;
        if (!window.Video() || !window.AreaTracker()) {
            std::fprintf(stderr, "the window has no engine or no tracker\n");
            return 1;
        }
        window.Video()->AddPutImage(&probe);
        window.AreaTracker()->AddListener(&probe);
        RunEventLoopFor(app, 4000);  // the stream and the tracker settle
        const int gui = pell::bench::CurrentThreadId();
        for (int run = 0; run < runs; ++run) {
            const auto before = pell::bench::ReadThreadTimes();
            const double processBefore = pell::bench::ReadProcessSeconds();
            const long frames = probe.frames, cycles = probe.cycles, shown = window.Preview()->FramesPainted();
            QElapsedTimer wall;
            wall.start();
            RunEventLoopFor(app, seconds * 1000);
            const double span = double(wall.elapsed()) / 1000.0;
            const auto after = pell::bench::ReadThreadTimes();
            RunFigures f;
            f.process = (pell::bench::ReadProcessSeconds() - processBefore) / span * 100;
            for (const auto& [tid, t] : after) {
                const auto it = before.find(tid);
                const double percent = (t.Seconds - (it == before.end() ? 0 : it->second.Seconds)) / span * 100;
                if (tid == gui)
                    f.gui = percent;
                else if (tid == probe.streamTid)
                    f.stream = percent;
                else if (tid == probe.trackerTid)
                    f.tracker = percent;
                else {
                    f.othersSum += percent;
                    f.othersAbove2 += percent > 2.0;
                    if (percent > f.othersMax) {
                        f.othersMax = percent;
                        f.busiestOther = t.Name + " (" + std::to_string(tid) + ")";
                    }
                }
            }
            f.framesPerSecond = double(probe.frames - frames) / span;
            f.cyclesPerSecond = double(probe.cycles - cycles) / span;
            f.shownPerSecond = double(window.Preview()->FramesPainted() - shown) / span;
            figures.push_back(f);
            std::printf("run %d: process %.1f %%, GUI %.1f %%, streaming %.1f %%, tracker %.1f %%, "
                        "others %.1f %% (busiest %s %.1f %%, %d above 2 %%); %.1f frames/s, %.1f shown/s, "
                        "%.1f tracker cycles/s\n",
                        run + 1, f.process, f.gui, f.stream, f.tracker, f.othersSum, f.busiestOther.c_str(),
                        f.othersMax, f.othersAbove2, f.framesPerSecond, f.shownPerSecond, f.cyclesPerSecond);
            std::fflush(stdout);
        }
        window.AreaTracker()->RemoveListener(&probe);
        window.Video()->RemovePutImage(&probe);
        std::printf("documents found in %ld of %ld tracker cycles\n", probe.found.load(), probe.cycles.load());
        window.close();
    }
    auto median = [&](double RunFigures::*field) {
        std::vector<double> v;
        for (const RunFigures& f : figures)
            v.push_back(f.*field);
        return Median(v);
    };
    std::printf("\nidle main window, demo camera 1280x960 MJPG, automatic crop on, window %dx%d, "
                "median of %d runs of %d s (percent of one core, CPU time)\n",
                windowWidth, windowHeight, runs, seconds);
    std::printf("%-28s %8.1f\n", "whole process", median(&RunFigures::process));
    std::printf("%-28s %8.1f\n", "GUI thread", median(&RunFigures::gui));
    std::printf("%-28s %8.1f\n", "streaming thread", median(&RunFigures::stream));
    std::printf("%-28s %8.1f\n", "tracker thread", median(&RunFigures::tracker));
    std::printf("%-28s %8.1f\n", "all other threads", median(&RunFigures::othersSum));
    std::printf("%-28s %8.1f\n", "busiest other thread", median(&RunFigures::othersMax));
    std::printf("%-28s %8.1f\n", "preview frames shown/s", median(&RunFigures::shownPerSecond));
    fs::remove_all(program);
    return 0;
}
