// Median time of one CaculateBoxesFromImage on one core, for a 2592 × 1944 and a
// 640 × 480 frame of a generated desk with documents.
// Usage: pell_detector_speed [runs]

#include "bench/scenes/DeskScene.h"
#include "outside/detector/BottomUpFrame.h"
#include "outside/detector/CropMutiRect.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace pell;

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
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            const auto start = std::chrono::steady_clock::now();
            CaculateBoxesFromImage(0, frame.data(), size.width, size.height, 3);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(ms.begin(), ms.end());
        std::printf("CaculateBoxesFromImage %dx%d: median %.2f ms  min %.2f ms  max %.2f ms  (%d runs, one thread, %d boxes)\n",
                    size.width, size.height, ms[ms.size() / 2], ms.front(), ms.back(), runs, GetBoxesCount(0));
    }
    std::printf("goals: 2592x1944 < 15 ms, 640x480 < 5 ms\n");
    UnInitialCrop(0);
    return 0;
}
