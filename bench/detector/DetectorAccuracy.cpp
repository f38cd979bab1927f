// Accuracy and speed of libCropMutiRect.so on three independently generated families
// of desk scenes (plain desks, cluttered desks photographed by hand, and desks as a
// phone photographs them, written apart from the other two): share of
// documents found, mean corner error in % of the frame diagonal, false documents in
// the scenes and on empty desks, and the median time of one detection on one core at
// 2592 × 1944 and 640 × 480; the families side by side at the end. Each family is
// measured twice: on the seeds the detector was tuned on, and on as many further seeds
// (the tuning seeds plus an offset) that no tuning looked at.
// Usage: pell_detector_accuracy [scenes per size] [empty desks] [-f plain|cluttered|photo: that
//        family only] [-v: list the scenes with misses] [-d folder: also write those
//        scenes there as PNG, true corners green, detections red] [-u offset: of the
//        unseen seeds, default 1000000; 0: none]

#include "bench/clutter/ClutterScene.h"
#include "bench/detector/PhotoDeskScene.h"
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

// CPU time used so far by the calling thread, in milliseconds: 2 s and 500,000,000 ns give 2500.
// The starting point is arbitrary, so only the difference of two calls means anything, and both
// must come from the same thread.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Runs the detector on slot 0, so InitialCrop(0) must have been called before. The frame goes in
// with its rows bottom-up, and the corners are turned back to the top-down coordinates that the
// scorer and Dump use.
std::vector<Corners> Detect(const cv::Mat& image, double* cpuMs = nullptr)
{
    const std::vector<uint8_t> frame = ToBottomUp24(image);
    // The clock starts after the frame has been converted, so the time covers the detection call
    // and nothing else.
    const double start = ThreadCpuMs();
    CaculateBoxesFromImage(0, frame.data(), image.cols, image.rows, 3);
    if (cpuMs)
        *cpuMs = ThreadCpuMs() - start;
    std::vector<Corners> found;
    for (int i = 0, n = GetBoxesCount(0); i < n; ++i) {
        const CropDocumentBox box = GetBoxesAt(0, i);
        Corners c;
        // Box corners count y from the bottom row. In a frame of 480 rows, y = 0 becomes 479 and y
        // = 479 becomes 0; without the -1 each corner would land one row too low.
        for (int k = 0; k < 4; ++k)
            c[k] = cv::Point2f(float(box.corners[k].x), float(image.rows - 1 - box.corners[k].y));
        found.push_back(c);
    }
    return found;
}

// Gives 0 instead of dividing by zero when a tally holds no documents, as on empty desks.
double FoundPercent(const SceneScore& t) { return t.documents ? 100.0 * t.found / t.documents : 0.0; }
// Averages over the found documents only, so a missed document does not raise the error. Read it
// together with the found share.
double MeanError(const SceneScore& t) { return t.found ? t.cornerErrorSum / t.found : 0.0; }

void Print(const std::string& label, const SceneScore& t)
{
    std::printf("%-24s documents %4d  found %6.2f %%  mean corner error %5.3f %%  worst %5.3f %%  false %d\n", label.c_str(),
                t.documents, FoundPercent(t), MeanError(t), t.worstCornerError, t.falseDocuments);
}

// A scene family: its generator and where its measured scenes come from.
struct Family {
    // Also the value that -f is compared with, and the start of each dumped file's name.
    std::string name;
    // seed, frame size, number of documents (-1: the family's own choice)
    std::function<DeskScene(uint32_t, cv::Size, int)> generate;
    std::vector<cv::Size> sizes;
    // Turns a frame size and a running index into a seed. Different sizes must get different
    // seeds, because dumped file names carry the seed but not the size.
    std::function<uint32_t(cv::Size, int)> seed;
    uint32_t emptySeed = 0;
    // Empty desks take these two sizes in turn: even indexes the first, odd ones the second.
    cv::Size emptySizes[2];
};

// What one family gives on one seed set; it becomes one column of the closing table.
struct Figures {
    SceneScore scenes, empty;
    // 0 stands for "not measured" and is printed as a dash.
    double ms2592 = 0, ms640 = 0;
};

// The command line's choices; the values here hold for whatever it leaves out.
struct Run {
    int perSize = 120;
    int empties = 60;
    // Should be no smaller than the number of scenes, or the two seed sets overlap: with 120
    // scenes and an offset of 50, 70 of the "unseen" seeds are tuning seeds.
    uint32_t unseenOffset = 1000000;
    std::string onlyFamily;
    bool verbose = false;
    std::filesystem::path dumpFolder;
};

void Dump(const Run& run, const std::string& name, const DeskScene& scene, const std::vector<Corners>& detected)
{
    if (run.dumpFolder.empty())
        return;
    // A copy, because cv::Mat shares its pixels: drawing on the scene's own image would leave the
    // marks in the picture the caller still holds.
    cv::Mat marked = scene.image.clone();
    auto draw = [&](const Corners& c, cv::Scalar colour) {
        std::vector<cv::Point> poly;
        for (const cv::Point2f& p : c)
            poly.emplace_back(cvRound(p.x), cvRound(p.y));
        cv::polylines(marked, poly, true, colour, std::max(1, scene.image.cols / 600), cv::LINE_AA);
    };
    // True corners go first, so where both outlines coincide the red of the detection lies on top.
    // Colours are in BGR order.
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
    // Five scenes with three runs each give 15 times. The median keeps a slow first run or a
    // single disturbance from shifting the figure.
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

// `offset` is added to every seed; the times are taken on the family's own seeds.
Figures Measure(const Family& family, const Run& run, uint32_t offset)
{
    Figures figures;
    // The offset goes into the printed name, as in "plain+1000000", so the lines of the two seed
    // sets can be told apart.
    const std::string name = offset ? family.name + "+" + std::to_string(offset) : family.name;
    // Collects over all sizes of the family, and prints in alphabetical order because std::map
    // sorts its keys.
    std::map<std::string, SceneScore> byKind;
    for (const cv::Size size : family.sizes) {
        SceneScore bySize;
        // Large frames get a quarter of the scenes, but at least one: 120 becomes 30, and 3
        // becomes 1 rather than 0.
        const int count = size.width > 2000 ? std::max(1, run.perSize / 4) : run.perSize;
        for (int i = 0; i < count; ++i) {
            const uint32_t seed = family.seed(size, i) + offset;
            const DeskScene scene = family.generate(seed, size, -1);
            const std::vector<Corners> detected = Detect(scene.image);
            const SceneScore score = ScoreScene(scene, detected);
            // A scene is listed and dumped for a missed document as well as for a false one.
            if (score.found < score.documents || score.falseDocuments > 0) {
                if (run.verbose)
                    std::printf("  %s seed %u (%dx%d): %d of %d found, %d false\n", family.name.c_str(), seed, size.width,
                                size.height, score.found, score.documents, score.falseDocuments);
                Dump(run, family.name + "-" + std::to_string(seed), scene, detected);
            }
            bySize += score;
            for (const SceneDocument& doc : scene.documents) {
                // Scores each document as if it were alone in the scene, to get figures per kind.
                // The detections of its neighbours then match nothing and would count as false:
                // with three documents all found, each would bring two. That is why the false
                // count is cleared before adding.
                SceneScore one = ScoreScene(DeskScene{scene.image, {doc}}, detected);
                one.falseDocuments = 0;
                byKind[KindName(doc.kind)] += one;
            }
        }
        Print(name + " " + std::to_string(size.width) + "x" + std::to_string(size.height), bySize);
        // Sums counts, not percentages, so a size with more documents weighs more in the family's
        // total.
        figures.scenes += bySize;
    }
    for (const auto& [kind, tally] : byKind)
        Print("  " + kind, tally);
    for (int i = 0; i < run.empties; ++i) {
        const uint32_t seed = family.emptySeed + static_cast<uint32_t>(i) + offset;
        // Asking for 0 documents gives a bare desk, so every detection on it is a false one.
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
    std::printf("%s empty desks %d: false documents %d\n", name.c_str(), run.empties, figures.empty.falseDocuments);
    // Speed is taken once per family, on its own seeds. The unseen run keeps 0 in both fields and
    // shows dashes.
    if (offset == 0) {
        figures.ms2592 = MedianDetectMs(family, {2592, 1944});
        figures.ms640 = MedianDetectMs(family, {640, 480});
    }
    return figures;
}

// One column per family and seed set: the tuning seeds, then the unseen ones.
void PrintSideBySide(const std::vector<std::pair<std::string, Figures>>& columns)
{
    // Prints one line: the label, then one cell per column. Each cell format must fill 17
    // characters, such as a space and %16d, or a space, %13.2f and " ms"; otherwise the columns no
    // longer line up.
    auto row = [&](const char* label, auto&& cell) {
        std::printf("%-36s", label);
        for (const auto& [name, figures] : columns)
            cell(figures);
        std::printf("\n");
    };
    std::printf("\n%-36s", "family");
    for (const auto& [name, figures] : columns)
        std::printf(" %16s", name.c_str());
    std::printf("\n");
    row("documents", [](const Figures& f) { std::printf(" %16d", f.scenes.documents); });
    row("found", [](const Figures& f) { std::printf(" %14.2f %%", FoundPercent(f.scenes)); });
    row("mean corner error (of diagonal)", [](const Figures& f) { std::printf(" %14.3f %%", MeanError(f.scenes)); });
    row("false documents in scenes", [](const Figures& f) { std::printf(" %16d", f.scenes.falseDocuments); });
    row("false documents on empty desks", [](const Figures& f) { std::printf(" %16d", f.empty.falseDocuments); });
    row("detection 2592x1944 (median, 1 core)", [](const Figures& f) {
        if (f.ms2592 > 0)
            std::printf(" %13.2f ms", f.ms2592);
        else
            std::printf(" %16s", "-");
    });
    row("detection 640x480 (median, 1 core)", [](const Figures& f) {
        if (f.ms640 > 0)
            std::printf(" %13.2f ms", f.ms640);
        else
            std::printf(" %16s", "-");
    });
    // The goals are printed for the reader to compare; no figure is checked against them, and the
    // exit code stays 0 either way.
    std::printf("goals: found >= 97 %%, mean corner error < 1.5 %% of the diagonal, no false document on empty desks, "
                "< 15 ms at 2592x1944, < 5 ms at 640x480\n");
}

}  // namespace

int main(int argc, char** argv)
{
    Run run;
    // Counts arguments that are not options: the first sets the scenes per size, a later one the
    // number of empty desks.
    int position = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-v")
            run.verbose = true;
        else if (arg == "-d" && i + 1 < argc)
            run.dumpFolder = argv[++i];
        else if (arg == "-f" && i + 1 < argc)
            run.onlyFamily = argv[++i];
        else if (arg == "-u" && i + 1 < argc)
            run.unseenOffset = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (position++ == 0)
            run.perSize = std::atoi(arg.c_str());
        else
            run.empties = std::atoi(arg.c_str());
    }
    // Keeps OpenCV's work on the calling thread, the only one ThreadCpuMs counts. Work handed to
    // other threads would be missing from the times.
    cv::setNumThreads(1);
    // Slot 0 is set up once, before the first Detect, and serves every scene until
    // UnInitialCrop(0) at the end.
    InitialCrop(0);
    IsMultiCrop(0, 1);

    Family plain;
    plain.name = "plain";
    // A count of 0 or more pins both limits, so 0 gives an empty desk; -1 leaves the generator's
    // own range in place.
    plain.generate = [](uint32_t seed, cv::Size size, int documents) {
        SceneOptions options;
        options.size = size;
        if (documents >= 0)
            options.minDocuments = options.maxDocuments = documents;
        return GenerateDeskScene(seed, options);
    };
    plain.sizes = {{1296, 972}, {640, 480}, {2592, 1944}};
    // Each width gets its own block of seeds: 640 starts at 640000 and 1296 at 1296000.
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
    // The same blocks by width, moved up by 7000000 so they stay clear of the plain family's: 640
    // starts at 7640000, 1600 at 8600000.
    cluttered.seed = [](cv::Size size, int i) {
        return 7000000u + 1000u * static_cast<uint32_t>(size.width) + static_cast<uint32_t>(i);
    };
    cluttered.emptySeed = 8000000u;
    cluttered.emptySizes[0] = {1600, 1200};
    cluttered.emptySizes[1] = {640, 480};

    Family photo;
    photo.name = "photo";
    photo.generate = [](uint32_t seed, cv::Size size, int documents) {
        photodesk::PhotoDeskOptions options;
        options.size = size;
        if (documents >= 0)
            options.minDocuments = options.maxDocuments = documents;
        return photodesk::GeneratePhotoDeskScene(seed, options);
    };
    photo.sizes = {{1600, 1200}, {640, 480}};
    // Starts at 9640000 for width 640 and 10600000 for 1600. The empty desks at 9900000 lie
    // between the two blocks.
    photo.seed = [](cv::Size size, int i) {
        return 9000000u + 1000u * static_cast<uint32_t>(size.width) + static_cast<uint32_t>(i);
    };
    photo.emptySeed = 9900000u;
    photo.emptySizes[0] = {1600, 1200};
    photo.emptySizes[1] = {640, 480};

    std::vector<std::pair<std::string, Figures>> columns;
    for (const Family* family : {&plain, &cluttered, &photo}) {
        if (!run.onlyFamily.empty() && run.onlyFamily != family->name)
            continue;
        // The tuning column comes directly before its unseen one, so a drop between them shows at
        // once.
        columns.emplace_back(family->name, Measure(*family, run, 0));
        if (run.unseenOffset)
            columns.emplace_back(family->name + " unseen", Measure(*family, run, run.unseenOffset));
    }
    PrintSideBySide(columns);
    UnInitialCrop(0);
    return 0;
}
