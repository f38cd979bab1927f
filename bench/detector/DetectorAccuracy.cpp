// Accuracy and speed of libCropMutiRect.so on two independently generated families of
// desk scenes (plain desks, and cluttered desks photographed by hand): share of
// documents found, mean corner error in % of the frame diagonal, false documents in
// the scenes and on empty desks, and the median time of one detection on one core at
// 2592 × 1944 and 640 × 480; the two families side by side at the end.
// Usage: pell_detector_accuracy [scenes per size] [empty desks] [-v: list the scenes with
//        misses] [-d folder: also write those scenes there as PNG, true corners green,
//        detections red]

#include "bench/clutter/ClutterScene.h"
#include "bench/scenes/DeskScene.h"
#include "bench/scenes/SceneScore.h"
#include "bench/support/MedianTiming.h"
#include "outside/detector/BottomUpFrame.h"
#include "outside/detector/CropMutiRect.h"
#include "platform/picture/Picture.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

using namespace pell;
using namespace pell::scenes;

namespace {

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::vector<Corners> Detect(const cv::Mat& image, double* cpuMs = nullptr)
{
    const std::vector<uint8_t> frame = ToBottomUp24(image);
    const double start = ThreadCpuMs();
    CaculateBoxesFromImage(0, frame.data(), image.cols, image.rows, 3);
    if (cpuMs)
        *cpuMs = ThreadCpuMs() - start;
    std::vector<Corners> found;
    for (int i = 0, n = GetBoxesCount(0); i < n; ++i) {
        const CropDocumentBox box = GetBoxesAt(0, i);
        Corners c;
        for (int k = 0; k < 4; ++k)
            c[k] = cv::Point2f(float(box.corners[k].x), float(image.rows - 1 - box.corners[k].y));
        found.push_back(c);
    }
    return found;
}

double FoundPercent(const SceneScore& t) { return t.documents ? 100.0 * t.found / t.documents : 0.0; }
double MeanError(const SceneScore& t) { return t.found ? t.cornerErrorSum / t.found : 0.0; }

void Print(const std::string& label, const SceneScore& t)
{
    std::printf("%-24s documents %4d  found %6.2f %%  mean corner error %5.3f %%  worst %5.3f %%  false %d\n", label.c_str(),
                t.documents, FoundPercent(t), MeanError(t), t.worstCornerError, t.falseDocuments);
}

// A scene family: its generator and where its measured scenes come from.
struct Family {
    std::string name;
    // seed, frame size, number of documents (-1: the family's own choice)
    std::function<DeskScene(uint32_t, cv::Size, int)> generate;
    std::vector<cv::Size> sizes;
    std::function<uint32_t(cv::Size, int)> seed;
    uint32_t emptySeed = 0;
    cv::Size emptySizes[2];
};

struct Figures {
    SceneScore scenes, empty;
    double ms2592 = 0, ms640 = 0;
};

struct Run {
    int perSize = 120;
    int empties = 60;
    bool verbose = false;
    std::filesystem::path dumpFolder;
};

void Dump(const Run& run, const std::string& name, const DeskScene& scene, const std::vector<Corners>& detected)
{
    if (run.dumpFolder.empty())
        return;
    cv::Mat marked = scene.image.clone();
    auto draw = [&](const Corners& c, cv::Scalar colour) {
        std::vector<cv::Point> poly;
        for (const cv::Point2f& p : c)
            poly.emplace_back(cvRound(p.x), cvRound(p.y));
        cv::polylines(marked, poly, true, colour, std::max(1, scene.image.cols / 600), cv::LINE_AA);
    };
    for (const SceneDocument& doc : scene.documents)
        draw(doc.corners, {0, 220, 0});
    for (const Corners& c : detected)
        draw(c, {0, 0, 255});
    std::filesystem::create_directories(run.dumpFolder);
    CPicture picture;
    if (picture.CreateFromArray(marked.data, marked.cols, marked.rows, 24, int(marked.step), true))
        picture.Save(run.dumpFolder / (name + ".png"), PictureFormat::Png);
}

// Median CPU time of one detection on a few of the family's scenes of that size.
double MedianDetectMs(const Family& family, cv::Size size)
{
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        const DeskScene scene = family.generate(family.seed(size, i), size, -1);
        for (int k = 0; k < 3; ++k) {
            double one = 0;
            Detect(scene.image, &one);
            ms.push_back(one);
        }
    }
    return bench::Median(ms);
}

Figures Measure(const Family& family, const Run& run)
{
    Figures figures;
    std::map<std::string, SceneScore> byKind;
    for (const cv::Size size : family.sizes) {
        SceneScore bySize;
        const int count = size.width > 2000 ? std::max(1, run.perSize / 4) : run.perSize;
        for (int i = 0; i < count; ++i) {
            const uint32_t seed = family.seed(size, i);
            const DeskScene scene = family.generate(seed, size, -1);
            const std::vector<Corners> detected = Detect(scene.image);
            const SceneScore score = ScoreScene(scene, detected);
            if (score.found < score.documents || score.falseDocuments > 0) {
                if (run.verbose)
                    std::printf("  %s seed %u (%dx%d): %d of %d found, %d false\n", family.name.c_str(), seed, size.width,
                                size.height, score.found, score.documents, score.falseDocuments);
                Dump(run, family.name + "-" + std::to_string(seed), scene, detected);
            }
            bySize += score;
            for (const SceneDocument& doc : scene.documents) {
                SceneScore one = ScoreScene(DeskScene{scene.image, {doc}}, detected);
                one.falseDocuments = 0;
                byKind[KindName(doc.kind)] += one;
            }
        }
        Print(family.name + " " + std::to_string(size.width) + "x" + std::to_string(size.height), bySize);
        figures.scenes += bySize;
    }
    for (const auto& [kind, tally] : byKind)
        Print("  " + kind, tally);
    for (int i = 0; i < run.empties; ++i) {
        const uint32_t seed = family.emptySeed + static_cast<uint32_t>(i);
        const DeskScene scene = family.generate(seed, family.emptySizes[i % 2], 0);
        const std::vector<Corners> detected = Detect(scene.image);
        const SceneScore score = ScoreScene(scene, detected);
        if (score.falseDocuments > 0) {
            if (run.verbose)
                std::printf("  %s empty desk seed %u: %d false\n", family.name.c_str(), seed, score.falseDocuments);
            Dump(run, family.name + "-empty-" + std::to_string(seed), scene, detected);
        }
        figures.empty += score;
    }
    std::printf("%s empty desks %d: false documents %d\n", family.name.c_str(), run.empties, figures.empty.falseDocuments);
    figures.ms2592 = MedianDetectMs(family, {2592, 1944});
    figures.ms640 = MedianDetectMs(family, {640, 480});
    return figures;
}

void PrintSideBySide(const Figures& plain, const Figures& cluttered)
{
    std::printf("\n%-36s %14s %14s\n", "family", "plain desks", "cluttered");
    std::printf("%-36s %14d %14d\n", "documents", plain.scenes.documents, cluttered.scenes.documents);
    std::printf("%-36s %12.2f %% %12.2f %%\n", "found", FoundPercent(plain.scenes), FoundPercent(cluttered.scenes));
    std::printf("%-36s %12.3f %% %12.3f %%\n", "mean corner error (of diagonal)", MeanError(plain.scenes),
                MeanError(cluttered.scenes));
    std::printf("%-36s %14d %14d\n", "false documents in scenes", plain.scenes.falseDocuments, cluttered.scenes.falseDocuments);
    std::printf("%-36s %14d %14d\n", "false documents on empty desks", plain.empty.falseDocuments,
                cluttered.empty.falseDocuments);
    std::printf("%-36s %11.2f ms %11.2f ms\n", "detection 2592x1944 (median, 1 core)", plain.ms2592, cluttered.ms2592);
    std::printf("%-36s %11.2f ms %11.2f ms\n", "detection 640x480 (median, 1 core)", plain.ms640, cluttered.ms640);
    std::printf("goals: found >= 97 %%, mean corner error < 1.5 %% of the diagonal, no false document on empty desks, "
                "< 15 ms at 2592x1944, < 5 ms at 640x480\n");
}

}  // namespace

int main(int argc, char** argv)
{
    Run run;
    int position = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-v")
            run.verbose = true;
        else if (arg == "-d" && i + 1 < argc)
            run.dumpFolder = argv[++i];
        else if (position++ == 0)
            run.perSize = std::atoi(arg.c_str());
        else
            run.empties = std::atoi(arg.c_str());
    }
    cv::setNumThreads(1);
    InitialCrop(0);
    IsMultiCrop(0, 1);

    Family plain;
    plain.name = "plain";
    plain.generate = [](uint32_t seed, cv::Size size, int documents) {
        SceneOptions options;
        options.size = size;
        if (documents >= 0)
            options.minDocuments = options.maxDocuments = documents;
        return GenerateDeskScene(seed, options);
    };
    plain.sizes = {{1296, 972}, {640, 480}, {2592, 1944}};
    plain.seed = [](cv::Size size, int i) { return 1000u * static_cast<uint32_t>(size.width) + static_cast<uint32_t>(i); };
    plain.emptySeed = 900000u;
    plain.emptySizes[0] = {1296, 972};
    plain.emptySizes[1] = {640, 480};

    Family cluttered;
    cluttered.name = "cluttered";
    cluttered.generate = [](uint32_t seed, cv::Size size, int documents) {
        clutter::ClutterOptions options;
        options.size = size;
        if (documents >= 0)
            options.minDocuments = options.maxDocuments = documents;
        return clutter::GenerateClutterScene(seed, options);
    };
    cluttered.sizes = {{1600, 1200}, {640, 480}};
    cluttered.seed = [](cv::Size size, int i) {
        return 7000000u + 1000u * static_cast<uint32_t>(size.width) + static_cast<uint32_t>(i);
    };
    cluttered.emptySeed = 8000000u;
    cluttered.emptySizes[0] = {1600, 1200};
    cluttered.emptySizes[1] = {640, 480};

    const Figures plainFigures = Measure(plain, run);
    const Figures clutteredFigures = Measure(cluttered, run);
    PrintSideBySide(plainFigures, clutteredFigures);
    UnInitialCrop(0);
    return 0;
}
