// Accuracy of libCropMutiRect.so on two independently generated families of desk
// scenes (plain desks, and cluttered desks photographed by hand): mean corner error in %
// of the frame diagonal, share of documents found, false documents on empty desks; the
// two families side by side at the end.
// Usage: pell_detector_accuracy [scenes per size] [empty desks] [-v: list the scenes with misses]

#include "bench/clutter/ClutterScene.h"
#include "bench/scenes/DeskScene.h"
#include "bench/scenes/SceneScore.h"
#include "outside/detector/BottomUpFrame.h"
#include "outside/detector/CropMutiRect.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using namespace pell;
using namespace pell::scenes;

namespace {

// Runs the detector on one picture and returns its boxes as corners in top-down picture
// coordinates. The results are read back from slot 0, so they must be fetched before the next
// CaculateBoxesFromImage on that slot. main calls InitialCrop(0) before the first use and
// UnInitialCrop(0) after the last.
std::vector<Corners> Detect(const cv::Mat& image)
{
    const std::vector<uint8_t> frame = ToBottomUp24(image);
    CaculateBoxesFromImage(0, frame.data(), image.cols, image.rows, 3);
    std::vector<Corners> found;
    for (int i = 0, n = GetBoxesCount(0); i < n; ++i) {
        const CropDocumentBox box = GetBoxesAt(0, i);
        Corners c;
        // The detector saw the rows bottom-up, so y is mirrored: in a picture of 480 rows, y = 0
        // becomes 479.
        for (int k = 0; k < 4; ++k)
            c[k] = cv::Point2f(float(box.corners[k].x), float(image.rows - 1 - box.corners[k].y));
        found.push_back(c);
    }
    return found;
}

// Turns the sums of a tally into shares and means only when printing, so tallies can be added
// freely beforehand. The mean error is taken over found documents, so a miss lowers the found
// share but not the accuracy. Tallies without documents or finds print 0 instead of dividing by
// zero.
void Print(const std::string& label, const SceneScore& t)
{
    std::printf("%-22s documents %4d  found %6.2f %%  mean corner error %5.3f %%  worst %5.3f %%  false %d\n", label.c_str(),
                t.documents, t.documents ? 100.0 * t.found / t.documents : 0.0, t.found ? t.cornerErrorSum / t.found : 0.0,
                t.worstCornerError,
                t.falseDocuments);
}

// Scenes with documents and empty desks are kept apart so that false detections on empty desks can
// be reported on their own.
struct FamilyFigures {
    SceneScore scenes, empty;
};

// Sets the two families side by side. They usually hold different numbers of documents, so the
// shares and means compare directly while the plain counts do not.
void PrintFamilies(const FamilyFigures& plain, const FamilyFigures& cluttered)
{
    auto found = [](const SceneScore& t) { return t.documents ? 100.0 * t.found / t.documents : 0.0; };
    auto error = [](const SceneScore& t) { return t.found ? t.cornerErrorSum / t.found : 0.0; };
    std::printf("\n%-34s %14s %14s\n", "family", "plain desks", "cluttered");
    std::printf("%-34s %14d %14d\n", "documents", plain.scenes.documents, cluttered.scenes.documents);
    std::printf("%-34s %12.2f %% %12.2f %%\n", "found", found(plain.scenes), found(cluttered.scenes));
    std::printf("%-34s %12.3f %% %12.3f %%\n", "mean corner error (of diagonal)", error(plain.scenes),
                error(cluttered.scenes));
    std::printf("%-34s %14d %14d\n", "false documents in scenes", plain.scenes.falseDocuments,
                cluttered.scenes.falseDocuments);
    std::printf("%-34s %14d %14d\n", "false documents on empty desks", plain.empty.falseDocuments,
                cluttered.empty.falseDocuments);
}

// The cluttered family at a phone-photo size and at the small preview size.
FamilyFigures MeasureCluttered(int perSize, int empties, bool verbose)
{
    FamilyFigures figures;
    std::map<std::string, SceneScore> byKind;
    for (const cv::Size size : {cv::Size(1600, 1200), cv::Size(640, 480)}) {
        SceneScore bySize;
        for (int i = 0; i < perSize; ++i) {
            clutter::ClutterOptions options;
            options.size = size;
            // Seeds start at 8600000 for the large size and 7640000 for the small one, clear of
            // the empty desks from 8000000 and of the plain family, so a printed seed with its
            // size identifies one scene.
            const uint32_t seed = 7000000u + 1000u * static_cast<uint32_t>(size.width) + static_cast<uint32_t>(i);
            const DeskScene scene = clutter::GenerateClutterScene(seed, options);
            const std::vector<Corners> detected = Detect(scene.image);
            const SceneScore score = ScoreScene(scene, detected);
            if (verbose && (score.found < score.documents || score.falseDocuments > 0))
                std::printf("  cluttered seed %u (%dx%d): %d of %d found, %d false\n", seed, size.width, size.height,
                            score.found, score.documents, score.falseDocuments);
            bySize += score;
            for (const SceneDocument& doc : scene.documents) {
                // Scores each document alone against all detections to get figures per kind. Boxes
                // that belong to its neighbours have no partner in such a scene, so the false
                // count is cleared; real false detections are counted once, in bySize.
                SceneScore one = ScoreScene(DeskScene{scene.image, {doc}}, detected);
                one.falseDocuments = 0;
                byKind[KindName(doc.kind)] += one;
            }
        }
        Print("cluttered " + std::to_string(size.width) + "x" + std::to_string(size.height), bySize);
        figures.scenes += bySize;
    }
    for (const auto& [kind, tally] : byKind)
        Print("  " + kind, tally);
    for (int i = 0; i < empties; ++i) {
        clutter::ClutterOptions options;
        // No documents, but the clutter remains, so mugs, phones and notes can tempt the detector
        // into false finds.
        options.minDocuments = options.maxDocuments = 0;
        options.size = i % 2 ? cv::Size(640, 480) : cv::Size(1600, 1200);
        const uint32_t seed = 8000000u + static_cast<uint32_t>(i);
        const DeskScene scene = clutter::GenerateClutterScene(seed, options);
        const SceneScore score = ScoreScene(scene, Detect(scene.image));
        if (verbose && score.falseDocuments > 0)
            std::printf("  cluttered empty desk seed %u: %d false\n", seed, score.falseDocuments);
        figures.empty += score;
    }
    return figures;
}

}  // namespace

// Measures the plain family by size and kind, then its empty desks, then the cluttered family, and
// prints the comparison. Arguments that are not numbers read as 0 and give empty tallies. The
// goals are only printed: the exit code is 0 whatever the figures.
int main(int argc, char** argv)
{
    const int perSize = argc > 1 ? std::atoi(argv[1]) : 120;
    const int empties = argc > 2 ? std::atoi(argv[2]) : 60;
    const bool verbose = argc > 3 && std::string(argv[3]) == "-v";
    InitialCrop(0);
    IsMultiCrop(0, 1);

    SceneScore all;
    std::map<std::string, SceneScore> byKind;
    for (const cv::Size size : {cv::Size(1296, 972), cv::Size(640, 480), cv::Size(2592, 1944)}) {
        SceneScore bySize;
        // The largest size runs a quarter of the scenes: 30 with the default of 120, and none when
        // perSize is below 4.
        const int count = size.width > 2000 ? perSize / 4 : perSize;
        for (int i = 0; i < count; ++i) {
            SceneOptions options;
            options.size = size;
            // Each size has its own seed range, for example from 1296000 for width 1296 and from
            // 640000 for width 640.
            const uint32_t seed = 1000u * static_cast<uint32_t>(size.width) + static_cast<uint32_t>(i);
            const DeskScene scene = GenerateDeskScene(seed, options);
            const std::vector<Corners> detected = Detect(scene.image);
            const SceneScore score = ScoreScene(scene, detected);
            if (verbose && (score.found < score.documents || score.falseDocuments > 0))
                std::printf("  seed %u (%dx%d): %d of %d found, %d false\n", seed, size.width, size.height, score.found,
                            score.documents, score.falseDocuments);
            bySize += score;
            for (const SceneDocument& doc : scene.documents) {
                DeskScene single{scene.image, {doc}};
                SceneScore one = ScoreScene(single, detected);
                // As in MeasureCluttered, boxes on the other documents must not count as false
                // here.
                one.falseDocuments = 0;
                byKind[KindName(doc.kind)] += one;
            }
        }
        Print(std::to_string(size.width) + "x" + std::to_string(size.height), bySize);
        all += bySize;
    }
    for (const auto& [kind, tally] : byKind)
        Print("  " + kind, tally);

    SceneScore empty;
    for (int i = 0; i < empties; ++i) {
        SceneOptions options;
        options.minDocuments = options.maxDocuments = 0;
        // Even numbers use the larger size and odd ones the small size, so both get about half of
        // the empty desks.
        options.size = i % 2 ? cv::Size(640, 480) : cv::Size(1296, 972);
        const uint32_t seed = 900000u + static_cast<uint32_t>(i);
        const DeskScene scene = GenerateDeskScene(seed, options);
        const SceneScore score = ScoreScene(scene, Detect(scene.image));
        if (verbose && score.falseDocuments > 0)
            std::printf("  empty desk seed %u: %d false\n", seed, score.falseDocuments);
        empty += score;
    }
    Print("all scenes", all);
    std::printf("empty desks %d: false documents %d\n", empties, empty.falseDocuments);
    // The cluttered family gets half the counts: by default 60 scenes at each of two sizes and 30
    // empty desks.
    const FamilyFigures cluttered = MeasureCluttered(perSize / 2, empties / 2, verbose);
    PrintFamilies({all, empty}, cluttered);
    std::printf("goals: found >= 97 %%, mean corner error < 1.5 %% of the diagonal, no false document on empty desks\n");
    UnInitialCrop(0);
    return 0;
}
