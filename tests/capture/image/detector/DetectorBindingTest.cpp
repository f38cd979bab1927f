/*
 * Drives the detector binding and the control's cropping against a scripted detector library. A
 * test sets boxes and a preview size through DetectorScript, lets the control detect or capture,
 * and then reads back what reached the library. Both sides open the same library file and so share
 * its globals, which is what makes the scripting work. Library boxes count y from the bottom,
 * while the points reported by detection count from the top.
 */
#include "capture/image/detector/DetectorBinding.h"
#include "capture/image/detector/DocumentDetection.h"
#include "tests/capture/image/control/ControlFixture.h"

#include <dlfcn.h>

#include <atomic>
#include <thread>

namespace pell::test {
namespace {

// Script and observation entry points of the test detector library.
struct DetectorScript {
    explicit DetectorScript(const std::string& folder)
    {
        // Opening a library that is already loaded yields the same instance, so boxes set here are
        // the ones the control sees. The extra handle also keeps the library loaded after the
        // control has let go of it. If loading fails, the function pointers stay null.
        module = dlopen((folder + "libCropMutiRect.so").c_str(), RTLD_NOW);
        if (!module)
            return;
        setBoxes = reinterpret_cast<decltype(setBoxes)>(dlsym(module, "ScriptedDetectorSetBoxes"));
        state = reinterpret_cast<decltype(state)>(dlsym(module, "ScriptedDetectorState"));
        lastCropBox = reinterpret_cast<decltype(lastCropBox)>(dlsym(module, "ScriptedDetectorLastCropBox"));
    }
    ~DetectorScript()
    {
        if (module)
            dlclose(module);
    }
    void* module = nullptr;
    void (*setBoxes)(const DocumentBox*, int, int, int) = nullptr;
    int (*state)(int) = nullptr;
    DocumentBox (*lastCropBox)() = nullptr;
};

DocumentBox Box(int x0, int y0, int x1, int y1, float angle = 0)
{
    // Corners counter-clockwise from the bottom left, bottom-up frame pixels.
    return DocumentBox{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, angle, {7, 8}};
}

class DetectorBinding : public ControlFixture {
protected:
    // Points the control at the folder of the scripted library, the same one that script opens.
    std::string ProgramFolder() const override { return PELL_TEST_DETECTOR_DIR; }
    void SetUp() override
    {
        ControlFixture::SetUp();
        ASSERT_TRUE(control->IsDetectorBound());
        ASSERT_NE(script.setBoxes, nullptr);
    }
    void TearDown() override
    {
        // The boxes live in the library and not in the fixture, so they are cleared here to keep
        // them from reaching a later test.
        script.setBoxes(nullptr, 0, 0, 0);
        ControlFixture::TearDown();
    }
    // Built with the fixture, before SetUp, and closed only after TearDown, so its entry points
    // stay valid for the whole test.
    DetectorScript script{PELL_TEST_DETECTOR_DIR};
};

TEST(DetectorLoading, MissingLibraryOrEntryPointLeavesTheBindingUnbound)
{
    CDetectorBinding missing("/nonexistent/libCropMutiRect.so");
    EXPECT_FALSE(missing.IsBound());
    // This library is there but lacks an entry point; one missing function leaves the whole
    // binding unbound.
    CDetectorBinding incomplete(std::string(PELL_TEST_INCOMPLETE_DETECTOR_DIR) + "libCropMutiRect.so");
    EXPECT_FALSE(incomplete.IsBound());
    // A session on an unbound binding must still answer. Starting w and h at 5 shows that
    // PreviewSize really writes zeros instead of leaving its arguments alone.
    auto session = incomplete.Lock();
    EXPECT_EQ(session.BoxCount(), 0);
    int w = 5, h = 5;
    session.PreviewSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(DetectorBinding, InitialisedWhileBoundAndReleasedAtTheEnd)
{
    // The library counts up on initialisation and down on release, so 1 means exactly one open
    // initialisation and 0 a balanced release. The count can still be read after the reset because
    // script holds its own handle.
    EXPECT_EQ(script.state(0), 1);
    control.reset();
    EXPECT_EQ(script.state(0), 0);
}

TEST_F(DetectorBinding, DetectionReportsTopDownCornersAndSkipsDegenerateBoxes)
{
    const CPicture frame = PatternPicture(100, 50, 24);
    // The first two corners coincide, so one side has no length. It stands first in the list to
    // show that single-document mode takes the first usable box, not simply the first.
    const DocumentBox degenerate{{{5, 5}, {5, 5}, {9, 9}, {1, 9}}, 0, {0, 0}};
    const DocumentBox boxes[] = {degenerate, Box(10, 20, 60, 40, 1.5f), Box(70, 5, 90, 15, 2.5f), Box(1, 1, 8, 8)};
    script.setBoxes(boxes, 4, 0, 0);
    ImagePoint points[4 * kMaxDocumentBoxes];
    float angles[kMaxDocumentBoxes];
    int count = 0;

    EXPECT_EQ(control->DetectDocuments(frame.GetBits(), 100, 50, IntRect{1, 2, 3, 4}, points, angles, &count), 1);
    EXPECT_EQ(script.state(1), 0);     // single-document mode
    // The four edges are packed as decimal digits: 1 + 20 + 300 + 4000 = 4321.
    EXPECT_EQ(script.state(4), 4321);  // the effect rectangle
    ASSERT_EQ(count, 1);               // the first kept box only
    // Only y is turned over, as height minus y: the corner (10, 20) in a frame 50 high becomes
    // (10, 30), and (60, 40) becomes (60, 10).
    EXPECT_EQ(points[0], (ImagePoint{10, 30}));
    EXPECT_EQ(points[2], (ImagePoint{60, 10}));
    EXPECT_FLOAT_EQ(angles[0], 1.5f);

    control->SetMultiCrop(1);
    EXPECT_EQ(control->DetectDocuments(frame.GetBits(), 100, 50, IntRect{}, points, angles, &count), 1);
    EXPECT_EQ(script.state(1), 1);
    // Four boxes were scripted and the degenerate one is dropped. The kept ones are packed without
    // a gap, so the second starts at points[4].
    ASSERT_EQ(count, 3);
    EXPECT_EQ(points[4], (ImagePoint{70, 45}));
    EXPECT_FLOAT_EQ(angles[1], 2.5f);

    script.setBoxes(nullptr, 0, 0, 0);
    // Without a box the call returns 0 and also resets count, which still held 3 from the run
    // before.
    EXPECT_EQ(control->DetectDocuments(frame.GetBits(), 100, 50, IntRect{}, points, angles, &count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(DetectorBinding, NeverWritesMoreBoxesThanTheOutputsHold)
{
    std::vector<DocumentBox> many;
    for (int i = 0; i < 15; ++i)
        many.push_back(Box(i, 1, i + 10, 11));
    script.setBoxes(many.data(), int(many.size()), 0, 0);
    control->SetMultiCrop(1);
    const CPicture frame = PatternPicture(40, 30, 24);
    ImagePoint points[4 * kMaxDocumentBoxes + 1];
    // A guard element just behind the room for the permitted boxes; a fifth corner or an extra box
    // written past the end would change it.
    points[4 * kMaxDocumentBoxes] = ImagePoint{-77, -77};
    float angles[kMaxDocumentBoxes];
    int count = 0;
    EXPECT_EQ(control->DetectDocuments(frame.GetBits(), 40, 30, IntRect{}, points, angles, &count), 1);
    EXPECT_EQ(count, kMaxDocumentBoxes);
    EXPECT_EQ(points[4 * kMaxDocumentBoxes], (ImagePoint{-77, -77}));
}

TEST(DocumentDetection, DisplayOrientationTable)
{
    struct Case {
        int mode;
        ImagePoint expected;
    };
    // Corner (10, 20) of a 100 × 50 frame, already top-down.
    const Case cases[] = {{0, {10, 20}}, {1, {20, 90}}, {2, {90, 30}}, {3, {30, 10}}, {5, {10, 20}}};
    for (const Case& c : cases) {
        EXPECT_EQ(ToDisplayOrientation(ImagePoint{10, 20}, c.mode, 100, 50), c.expected) << c.mode;
        EXPECT_EQ(ToFrameOrientation(c.expected, c.mode, 100, 50), (ImagePoint{10, 20})) << c.mode;
    }

    struct Rotated {
        int mode;
        int x, y;
    };
    // Corner (10, 20) of a 100 × 50 preview moved into the rotated picture.
    const Rotated rotated[] = {{0, 10, 20}, {1, 30, 10}, {2, 90, 30}, {3, 20, 90}};
    for (const Rotated& r : rotated) {
        const BoxCorner c = ToRotatedPicture(BoxCorner{10, 20}, r.mode, 100, 50);
        EXPECT_EQ(c.x, r.x) << r.mode;
        EXPECT_EQ(c.y, r.y) << r.mode;
    }
}

TEST_F(DetectorBinding, AutomaticCropScalesTheStableBoxToThePicture)
{
    context->FileType = FileIndex("png");
    context->AdjustSkew = 1;
    // Boxes found on a half-size preview: 5…25 × 4…14 there is 10…50 × 8…28 here.
    const DocumentBox box = Box(5, 4, 25, 14);
    // The preview size is scripted along with the box. A new detection on the 80 × 60 frame would
    // overwrite it and the scale would become 1, so the expected factor of 2 also shows that the
    // capture uses the existing result.
    script.setBoxes(&box, 1, 40, 30);

    control->SetDocumentStable(1);
    SetFrame(PatternPicture(80, 60, 24));
    CPicture page;
    ASSERT_TRUE(page.Load(control->Capture("")));
    EXPECT_EQ(page.GetWidth(), 40);
    EXPECT_EQ(page.GetHeight(), 20);
    const DocumentBox sent = script.lastCropBox();
    EXPECT_EQ(sent.corners[0].x, 10);
    EXPECT_EQ(sent.corners[0].y, 8);
    EXPECT_EQ(sent.corners[2].x, 50);
    EXPECT_EQ(sent.corners[2].y, 28);
    EXPECT_FLOAT_EQ(sent.angle, 0.0f);
    EXPECT_EQ(sent.data[0], 7);  // library data handed back unchanged

    // Not stable: the manual crop applies instead.
    control->SetDocumentStable(0);
    context->CROPAREA = 1;
    // Right and bottom are exclusive, so this rectangle gives a page of exactly 16 × 12.
    context->CropRect = {0, 0, 16, 12};
    SetFrame(PatternPicture(80, 60, 24));
    ASSERT_TRUE(page.Load(control->Capture("")));
    EXPECT_EQ(page.GetWidth(), 16);
    EXPECT_EQ(page.GetHeight(), 12);
}

TEST_F(DetectorBinding, AutomaticCropMovesTheBoxIntoTheRotatedPicture)
{
    context->FileType = FileIndex("png");
    context->AdjustSkew = 1;
    context->RotateMode = 1;
    const DocumentBox box = Box(5, 4, 25, 14);  // on a 40 × 30 preview
    script.setBoxes(&box, 1, 40, 30);
    control->SetDocumentStable(1);
    SetFrame(PatternPicture(80, 60, 24));
    CPicture page;
    ASSERT_TRUE(page.Load(control->Capture("")));
    // Rotated picture 60 × 80; the box becomes x 16…26, y 5…25 on the preview's
    // rotated size, scaled by 2.
    EXPECT_EQ(page.GetWidth(), 20);
    // On the preview, corner (5, 4) moves to (30 - 4, 5) = (26, 5) and (25, 14) to (16, 25). That
    // is 10 × 20, doubled to 20 × 40.
    EXPECT_EQ(page.GetHeight(), 40);
}

TEST_F(DetectorBinding, RegionsAreWrittenOneFileEach)
{
    context->FileType = FileIndex("png");
    context->AdjustSkew = 1;
    context->MultiCrop = 1;
    // Boxes on a preview of the frame's own size, odd widths included.
    const DocumentBox boxes[] = {Box(0, 0, 21, 20), Box(40, 0, 71, 16), Box(10, 40, 19, 58)};
    // Widths 21, 31 and 9 need 63, 93 and 27 bytes per row, none a multiple of four, so a mistake
    // in row padding would show in the written files.
    script.setBoxes(boxes, 3, 80, 60);
    SetFrame(PatternPicture(80, 60, 24));
    // With several regions there is no single result path, so Capture returns an empty string and
    // the files are found by their running numbers.
    EXPECT_EQ(control->Capture(""), "");
    const std::vector<std::pair<std::string, std::pair<int, int>>> expected{
        {"IMG_0001.png", {21, 20}}, {"IMG_0002.png", {31, 16}}, {"IMG_0003.png", {9, 18}}};
    for (const auto& [name, size] : expected) {
        CPicture region;
        ASSERT_TRUE(region.Load(storage.File(name))) << name;
        EXPECT_EQ(region.GetWidth(), size.first) << name;
        EXPECT_EQ(region.GetHeight(), size.second) << name;
    }
    // The first region is the frame's lower left corner: its top row is frame row 40.
    CPicture first;
    ASSERT_TRUE(first.Load(storage.File("IMG_0001.png")));
    // Column 20 is the last one of the region, so the samples cover both edges and a point between
    // them.
    for (int x : {0, 7, 20}) {
        const Bgr got = PixelAt(first, x, 0), want = PatternColour(x, 40);
        EXPECT_EQ(std::tuple(got.b, got.g, got.r), std::tuple(want.b, want.g, want.r)) << x;
    }
    // The order matters as well as the number: one saved event for each file, then a single event
    // that ends the capture.
    const std::vector<int> ids = listener.Ids();
    EXPECT_EQ(ids, (std::vector<int>{IMAGE_EVENT_SAVED, IMAGE_EVENT_SAVED, IMAGE_EVENT_SAVED,
                                     IMAGE_EVENT_CAPTURE_DONE}));

    // No box: the whole picture once.
    script.setBoxes(nullptr, 0, 80, 60);
    // The running number goes on from the three regions, so the whole picture becomes IMG_0004.
    SetFrame(PatternPicture(80, 60, 24));
    control->Capture("");
    CPicture whole;
    ASSERT_TRUE(whole.Load(storage.File("IMG_0004.png")));
    EXPECT_EQ(whole.GetWidth(), 80);
}

TEST_F(DetectorBinding, TrackerDetectionAndCaptureCropNeverOverlapInTheLibrary)
{
    context->FileType = FileIndex("bmp");
    context->AdjustSkew = 1;
    const DocumentBox box = Box(5, 4, 25, 14);
    script.setBoxes(&box, 1, 40, 30);
    control->SetDocumentStable(1);
    // The tracker's frame has the scripted preview size, so its detections leave the 40 × 30 scale
    // of the box unchanged while the captures run.
    const CPicture frame = PatternPicture(40, 30, 24);
    std::atomic<bool> stop{false};
    std::jthread tracker([&] {
        ImagePoint points[4 * kMaxDocumentBoxes];
        float angles[kMaxDocumentBoxes];
        int count = 0;
        while (!stop)
            control->DetectDocuments(frame.GetBits(), 40, 30, IntRect{}, points, angles, &count);
    });
    for (int i = 0; i < 20; ++i) {
        SetFrame(PatternPicture(80, 60, 24));
        control->Capture("");
    }
    // The flag must be set before join, or the tracker would loop forever. The overlap count is
    // read only after join, when no other thread is inside the library.
    stop = true;
    tracker.join();
    EXPECT_EQ(script.state(3), 0);
}

}  // namespace
}  // namespace pell::test
