// Frame cost of the demo camera on one core, at its smallest and largest size.
// "core@15fps" is the share of one core the camera needs at 15 frames per second
// (below 1 means it keeps up).

#include "capture/video/demo/DemoScene.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include <vector>

namespace {

using pell::CDemoScene;
using pell::DemoControls;

CDemoScene& Scene()
{
    static CDemoScene scene;
    return scene;
}

// state.range(0), range(1): frame size; range(2): 0 still page, 1 moving page,
// 2 moving page with non-default brightness and exposure, 3 with defocus.
void BM_DemoFrame(benchmark::State& state)
{
    cv::setNumThreads(1);
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int variant = static_cast<int>(state.range(2));
    DemoControls controls;
    if (variant >= 2) {
        controls.brightness = 10;
        controls.exposure = 60;
    }
    if (variant == 3)
        controls.focus = 70;
    std::vector<uint8_t> frame(pell::DemoFrameBytes(width, height));
    double seconds = variant == 0 ? 1.0 : pell::kDemoStillSeconds + 0.1;
    Scene().Render(frame.data(), frame.size(), width, height, seconds, controls);  // scaled copies for this size
    for (auto _ : state) {
        Scene().Render(frame.data(), frame.size(), width, height, seconds, controls);
        benchmark::DoNotOptimize(frame.data());
        if (variant != 0)
            seconds += 1.0 / 15;
        if (seconds > pell::kDemoStillSeconds + pell::kDemoMoveSeconds)
            seconds = pell::kDemoStillSeconds + 0.1;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["core@15fps"] = benchmark::Counter(static_cast<double>(state.iterations()) / 15.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DemoFrame)
    ->ArgNames({"w", "h", "variant"})
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({640, 480, 2})
    ->Args({2592, 1944, 0})
    ->Args({2592, 1944, 1})
    ->Args({2592, 1944, 2})
    ->Args({2592, 1944, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Preview frames with a full-size still picture in between: both sizes stay scaled.
void BM_DemoPreviewAndStill(benchmark::State& state)
{
    cv::setNumThreads(1);
    std::vector<uint8_t> preview(pell::DemoFrameBytes(640, 480));
    std::vector<uint8_t> still(pell::DemoFrameBytes(2592, 1944));
    for (auto _ : state) {
        Scene().Render(preview.data(), preview.size(), 640, 480, 1.0, {});
        Scene().Render(still.data(), still.size(), 2592, 1944, 1.0, {});
    }
}
BENCHMARK(BM_DemoPreviewAndStill)->Unit(benchmark::kMillisecond)->UseRealTime();

// Drawing the page and the desk, once per camera start.
void BM_DemoSceneConstruction(benchmark::State& state)
{
    cv::setNumThreads(1);
    for (auto _ : state) {
        CDemoScene scene;
        benchmark::DoNotOptimize(&scene);
    }
}
BENCHMARK(BM_DemoSceneConstruction)->Unit(benchmark::kMillisecond)->Iterations(3);

// A change of frame size or zoom rescales the desk and the page once.
void BM_DemoSizeChange(benchmark::State& state)
{
    cv::setNumThreads(1);
    std::vector<uint8_t> frame(pell::DemoFrameBytes(2592, 1944));
    int zoom = 100;
    for (auto _ : state) {
        DemoControls controls;
        controls.zoom = zoom;
        Scene().Render(frame.data(), frame.size(), 2592, 1944, 1.0, controls);
        zoom = zoom == 102 ? 100 : zoom + 1;  // three zooms: never the two kept scaled
    }
}
BENCHMARK(BM_DemoSizeChange)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
