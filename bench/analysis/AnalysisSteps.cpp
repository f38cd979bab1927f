// Time of the analysis steps on a camera-sized rendered page: binarisation, component
// search, box merging and layout; and the ordering of one long line.
//
// Usage: analysis_steps [runs=5]

#include "analysis/components/BoxMerging.h"
#include "analysis/components/DarkComponents.h"
#include "analysis/layout/GapSort.h"
#include "analysis/layout/LayoutAnalysis.h"
#include "analysis/threshold/Threshold.h"
#include "bench/pages/PageGenerator.h"
#include "bench/support/MedianTiming.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

using pell::bench::MedianMs;

// Times the steps as a chain: each lambda stores its result in a variable that the next step
// reads, so the order of the measurements matters. The fixed seeds keep the requested page and the
// box line the same from one start to the next.
int main(int argc, char** argv)
{
    // Has to come before the application object, which picks its platform plugin when constructed;
    // the final 0 leaves a value already set in the environment in force.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, so at least one run takes place.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    pell::PageRequest request;
    request.seed = 3;
    request.script = pell::PageScript::Chinese;
    request.fontFamily = "WenQuanYi Micro Hei";
    request.pixelSize = 36;
    request.width = 1944;
    request.height = 2592;
    const pell::GeneratedPage page = pell::GeneratePage(request);

    // Sized here because the threshold step does not allocate its destination and refuses one of
    // another size or type.
    cv::Mat binary(page.bgr.size(), CV_8UC1);
    std::vector<cv::Rect> components, boxes;
    std::vector<pell::TextLine> lines;
    pell::CThreshold threshold;
    const double thresholdMs = MedianMs(runs, [&] { threshold.Threshold(page.bgr, binary); });
    const double componentsMs = MedianMs(runs, [&] { components = pell::FindDarkComponents(binary); });
    // The merged boxes go to a separate vector, so each repetition starts again from the same
    // unmerged components.
    const double mergeMs = MedianMs(runs, [&] { boxes = pell::MergeOverlapping(components); });
    const double layoutMs = MedianMs(runs, [&] { lines = pell::CLayoutAnalysis().Analyse(boxes); });

    // One line of 1000 boxes in random order.
    std::mt19937 rng(5);
    std::vector<cv::Rect> line(1000);
    // The boxes share the same top and size, so only x decides the order; equal x values can occur
    // among the 1000 draws.
    for (cv::Rect& r : line)
        r = cv::Rect(int(rng() % 20000), 0, 10, 10);
    const double sortMs = MedianMs(runs, [&] {
        // A fresh copy per run keeps the input unsorted, as later runs would otherwise time a line
        // already in order. The copying is part of the measured lambda.
        std::vector<cv::Rect> copy = line;
        pell::GapSort(copy, [](const cv::Rect& r) { return r.x; });
    });

    // The counts describe what the last repetition of each step left behind.
    std::printf("page %d x %d, %zu components, %zu boxes, %zu lines (median of %d runs)\n", page.bgr.cols,
                page.bgr.rows, components.size(), boxes.size(), lines.size(), runs);
    std::printf("adaptive threshold   %8.1f ms\n", thresholdMs);
    std::printf("dark components      %8.1f ms\n", componentsMs);
    std::printf("merge overlapping    %8.1f ms\n", mergeMs);
    std::printf("layout analysis      %8.1f ms\n", layoutMs);
    std::printf("gap sort, 1000 boxes %8.1f ms\n", sortMs);
    return 0;
}
