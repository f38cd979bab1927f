// Median time of one CaculateBoxesFromImage on one core, for a 2592 × 1944 and a
// 640 × 480 frame of a generated desk with documents. Wall time and the thread's CPU
// time are both printed: on a busy machine the CPU time is the fairer figure.
// Usage: pell_detector_speed [runs]

#include "bench/scenes/DeskScene.h"
#include "outside/detector/BottomUpFrame.h"
#include "outside/detector/CropMutiRect.h"
#include "bench/support/MedianTiming.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace pell;

namespace {

using pell::bench::Median;

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
    cv::setNumThreads(1);
    InitialCrop(0);
    IsMultiCrop(0, 1);
    for (const cv::Size size : {cv::Size(2592, 1944), cv::Size(640, 480)}) {
        scenes::SceneOptions options;
        options.size = size;
        options.minDocuments = 2;
        const scenes::DeskScene scene = scenes::GenerateDeskScene(77, options);
        const std::vector<uint8_t> frame = ToBottomUp24(scene.image);
        std::vector<double> wall, cpu;
        for (int i = 0; i < runs; ++i) {
            const double cpuStart = ThreadCpuMs();
            const auto start = std::chrono::steady_clock::now();
            CaculateBoxesFromImage(0, frame.data(), size.width, size.height, 3);
            wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            cpu.push_back(ThreadCpuMs() - cpuStart);
        }
        std::printf("CaculateBoxesFromImage %dx%d: median %.2f ms wall, %.2f ms CPU; fastest %.2f ms wall  (%d runs, one thread, %d boxes of %zu documents)\n",
                    size.width, size.height, Median(wall), Median(cpu), *std::min_element(wall.begin(), wall.end()), runs,
                    GetBoxesCount(0), scene.documents.size());
    }
    std::printf("goals: 2592x1944 < 15 ms, 640x480 < 5 ms\n");
    UnInitialCrop(0);
    return 0;
}
