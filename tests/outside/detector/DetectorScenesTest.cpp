// The detector as a black box on a small set of generated desk scenes.

#include "bench/clutter/ClutterScene.h"
#include "bench/detector/PhotoDeskParts.h"
#include "bench/detector/PhotoDeskScene.h"
#include "bench/scenes/DeskScene.h"
#include "bench/scenes/SceneScore.h"
#include "outside/detector/CropMutiRect.h"

#include "tests/outside/detector/DetectorFixtures.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

using scenes::DocumentKind;

// Sets multiple crop and an all-zero search rectangle, which means the whole frame, on every call,
// so the result does not depend on earlier settings. The caller must have called InitialCrop. The
// corners come back top-down, as the scene's image is.
std::vector<scenes::Corners> DetectAll(const cv::Mat& image)
{
    const test::StoredFrame frame(image);
    IsMultiCrop(0, 1);
    SetEffectRect(0, {0, 0, 0, 0});
    CaculateBoxesFromImage(0, frame.pixels.data(), frame.width, frame.height, 3);
    std::vector<scenes::Corners> found;
    for (int i = 0; i < GetBoxesCount(0); ++i)
        found.push_back(test::TopDownCorners(GetBoxesAt(0, i), frame.height));
    return found;
}

struct SceneCase {
    uint32_t seed;
    cv::Size size;
    std::vector<DocumentKind> kinds;
    int documents;
};

TEST(DetectorScenes, FindsEveryDocumentWithPreciseCorners)
{
    const SceneCase cases[] = {
        {11, {1296, 972}, {DocumentKind::Page}, 1},
        {12, {1296, 972}, {DocumentKind::Receipt}, 3},
        {13, {640, 480}, {DocumentKind::Card}, 3},
        {14, {640, 480}, {DocumentKind::Photo}, 2},
        {15, {1296, 972}, {}, 4},
        {16, {801, 600}, {}, 3},
    };
    // These are plain tests without the detector fixture, so they start and end the library state
    // themselves.
    InitialCrop(0);
    for (const SceneCase& c : cases) {
        scenes::SceneOptions options;
        options.size = c.size;
        options.kinds = c.kinds;
        // Equal limits ask the generator for a fixed number of documents.
        options.minDocuments = options.maxDocuments = c.documents;
        const scenes::DeskScene scene = scenes::GenerateDeskScene(c.seed, options);
        // A scene without documents would make the comparison of found and expected hold
        // trivially. The score is taken against the documents of the scene, not against the number
        // asked for.
        ASSERT_GT(scene.documents.size(), 0u) << "seed " << c.seed;
        const scenes::SceneScore score = scenes::ScoreScene(scene, DetectAll(scene.image));
        EXPECT_EQ(score.found, score.documents) << "seed " << c.seed;
        EXPECT_EQ(score.falseDocuments, 0) << "seed " << c.seed;
        // A limit on the worst corner, so one bad corner cannot hide behind a good average.
        EXPECT_LT(score.worstCornerError, 0.8) << "seed " << c.seed;
    }
    UnInitialCrop(0);
}

TEST(DetectorScenes, EmptyDesksGiveNoDocument)
{
    InitialCrop(0);
    for (uint32_t seed = 500; seed < 506; ++seed) {
        scenes::SceneOptions options;
        // Seeds 500 to 505 alternate, so each of the two sizes is tried with three desks.
        options.size = seed % 2 ? cv::Size(640, 480) : cv::Size(1296, 972);
        options.minDocuments = options.maxDocuments = 0;
        EXPECT_TRUE(DetectAll(scenes::GenerateDeskScene(seed, options).image).empty()) << "seed " << seed;
    }
    UnInitialCrop(0);
}

// Cluttered desks photographed by hand: pens, cables, phones and mugs touching or
// lying across the documents' sides, dark busy photos, narrow receipts, perspective,
// blur and JPEG. Drawn page content keeps the scenes the same on every machine.
struct ClutterCase {
    uint32_t seed;
    cv::Size size;
};

// Every document of a cluttered scene found within 1.5 % of the diagonal, and nothing
// else.
void ExpectEveryDocumentAlone(const scenes::DeskScene& scene, const ClutterCase& c)
{
    ASSERT_GT(scene.documents.size(), 0u) << "seed " << c.seed;
    const scenes::SceneScore score = scenes::ScoreScene(scene, DetectAll(scene.image));
    EXPECT_EQ(score.found, score.documents) << "seed " << c.seed << " at " << c.size;
    EXPECT_EQ(score.falseDocuments, 0) << "seed " << c.seed << " at " << c.size;
    EXPECT_LT(score.worstCornerError, 1.5) << "seed " << c.seed << " at " << c.size;
}

TEST(DetectorScenes, FindsDocumentsAmongClutter)
{
    const ClutterCase cases[] = {
        {120, {640, 480}}, {111, {640, 480}}, {123, {640, 480}}, {140, {640, 480}},
        {109, {1600, 1200}}, {111, {1600, 1200}}, {122, {1600, 1200}}, {123, {1600, 1200}}, {140, {1600, 1200}},
        // Receipts and cards on streaked laminate, whose streaks raise the desk's spread.
        {168, {640, 480}}, {225, {640, 480}},
        // Patchy faces that fill their outline badly but whose every side is an edge.
        {190, {640, 480}}, {167, {1600, 1200}},
        // One outline joining two documents, each of which is found.
        {229, {1600, 1200}},
        // Documents whose colour lies close to the desk's.
        {192, {640, 480}}, {205, {1600, 1200}},
        // Documents that no outline shows, found from the straight segments of their
        // sides: a receipt on a streaked laminate with a phone at its end, a receipt
        // whose end touches a sticky note on a dark desk, a receipt on a streaked
        // laminate beside a photo.
        {461, {640, 480}}, {333, {1600, 1200}}, {549, {1600, 1200}},
    };
    InitialCrop(0);
    for (const ClutterCase& c : cases) {
        clutter::ClutterOptions options;
        options.size = c.size;
        options.realPages = false;
        ExpectEveryDocumentAlone(clutter::GenerateClutterScene(c.seed, options), c);
    }
    UnInitialCrop(0);
}

// Phones, mugs, rulers, sticky notes and the cells of a cutting mat are no documents.
TEST(DetectorScenes, ClutteredEmptyDesksGiveNoDocument)
{
    InitialCrop(0);
    for (uint32_t seed = 150; seed < 159; ++seed)
        for (const cv::Size size : {cv::Size(640, 480), cv::Size(1600, 1200)}) {
            clutter::ClutterOptions options;
            options.size = size;
            options.realPages = false;
            options.minDocuments = options.maxDocuments = 0;
            EXPECT_TRUE(DetectAll(clutter::GenerateClutterScene(seed, options).image).empty())
                << "seed " << seed << " at " << size;
        }
    UnInitialCrop(0);
}

// Desks as a phone photographs them: a tilted hand-held view, blur, noise and JPEG,
// with sticky notes, phones, rulers and mugs among the documents; none of them is a
// document. Drawn page content keeps the scenes the same on every machine.
TEST(DetectorScenes, FindsDocumentsOnPhotographedDesks)
{
    const ClutterCase cases[] = {{123, {640, 480}}, {149, {640, 480}}, {158, {640, 480}}, {189, {640, 480}}, {226, {640, 480}}};
    InitialCrop(0);
    for (const ClutterCase& c : cases) {
        photodesk::PhotoDeskOptions options;
        options.size = c.size;
        options.realPages = false;
        ExpectEveryDocumentAlone(photodesk::GeneratePhotoDeskScene(c.seed, options), c);
    }
    UnInitialCrop(0);
}

// Objects whose outline passes for a document's on desks of both cluttered families:
// a box closed by a cutting mat's major grid lines, a phone with a lit rim, sticky
// notes, phones of every colour and rulers.
TEST(DetectorScenes, ClutterWhoseOutlinePassesIsNoDocument)
{
    struct EmptyDesk {
        bool photographed;
        uint32_t seed;
        cv::Size size;
    };
    const EmptyDesk desks[] = {
        {false, 8000033, {640, 480}},   {false, 9000015, {640, 480}},   {true, 9900002, {1600, 1200}},
        {true, 9900005, {640, 480}},    {true, 9900018, {1600, 1200}},  {true, 9900021, {640, 480}},
        // A sticky note seen at a slant, and the plain coloured back of a phone.
        {true, 9900048, {1600, 1200}},
        // A phone's dark glass with a bright sheen across it.
        {true, 9900039, {640, 480}},
    };
    InitialCrop(0);
    for (const EmptyDesk& d : desks) {
        cv::Mat image;
        if (d.photographed) {
            photodesk::PhotoDeskOptions options;
            options.size = d.size;
            options.minDocuments = options.maxDocuments = 0;
            image = photodesk::GeneratePhotoDeskScene(d.seed, options).image;
        } else {
            clutter::ClutterOptions options;
            options.size = d.size;
            options.minDocuments = options.maxDocuments = 0;
            image = clutter::GenerateClutterScene(d.seed, options).image;
        }
        EXPECT_TRUE(DetectAll(image).empty()) << (d.photographed ? "photographed" : "cluttered") << " desk, seed " << d.seed
                                              << " at " << d.size;
    }
    UnInitialCrop(0);
}

TEST(DetectorScenes, GeneratorIsReproducible)
{
    scenes::SceneOptions options;
    options.size = {320, 240};
    const scenes::DeskScene a = scenes::GenerateDeskScene(42, options), b = scenes::GenerateDeskScene(42, options),
                            c = scenes::GenerateDeskScene(43, options);
    EXPECT_EQ(cv::norm(a.image, b.image, cv::NORM_INF), 0);
    EXPECT_GT(cv::norm(a.image, c.image, cv::NORM_INF), 0);
    ASSERT_EQ(a.documents.size(), b.documents.size());

    clutter::ClutterOptions clutterOptions;
    clutterOptions.size = {320, 240};
    clutterOptions.realPages = false;
    const scenes::DeskScene d = clutter::GenerateClutterScene(42, clutterOptions),
                            e = clutter::GenerateClutterScene(42, clutterOptions);
    EXPECT_EQ(cv::norm(d.image, e.image, cv::NORM_INF), 0);

    photodesk::PhotoDeskOptions photoOptions;
    photoOptions.size = {320, 240};
    photoOptions.realPages = false;
    const scenes::DeskScene f = photodesk::GeneratePhotoDeskScene(42, photoOptions),
                            g = photodesk::GeneratePhotoDeskScene(42, photoOptions),
                            h = photodesk::GeneratePhotoDeskScene(43, photoOptions);
    EXPECT_EQ(cv::norm(f.image, g.image, cv::NORM_INF), 0);
    EXPECT_GT(cv::norm(f.image, h.image, cv::NORM_INF), 0);
    ASSERT_EQ(f.documents.size(), g.documents.size());
}

// The real page pictures are shared by every scene of a process; a scene that turns
// one must not turn it for the scenes after it.
TEST(DetectorScenes, PhotographedDeskWithRealPagesIsReproducible)
{
    if (photodesk::RealPagePictures().empty())
        GTEST_SKIP() << "no real page pictures beside the checkout";
    photodesk::PhotoDeskOptions options;
    options.size = {640, 480};
    const scenes::DeskScene first = photodesk::GeneratePhotoDeskScene(10640087, options);
    const scenes::DeskScene again = photodesk::GeneratePhotoDeskScene(10640087, options);
    EXPECT_EQ(cv::norm(first.image, again.image, cv::NORM_INF), 0);
}

}  // namespace
}  // namespace pell
