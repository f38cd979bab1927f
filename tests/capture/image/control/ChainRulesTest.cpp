/*
 * Tests the single rules of the processing chain, in part directly and in part through whole
 * captures. The rules for resolution, merging, encoder, target path, colour type and text
 * orientation are called on their own, mostly with tables of inputs and expected results. The
 * other tests set switches in the context, capture a small frame as PNG and look up single pixels
 * in the file. PNG is lossless, so a pixel can be compared exactly with the one it came from.
 */
#include "capture/image/control/CaptureTarget.h"
#include "capture/image/control/ColourTypes.h"
#include "capture/image/control/EncoderChoice.h"
#include "capture/image/control/ResolutionRule.h"
#include "capture/image/control/SecondImageMerge.h"
#include "capture/image/orientation/TextOrientationStep.h"
#include "tests/capture/image/control/ControlFixture.h"

namespace pell::test {
namespace {

class ChainRules : public ControlFixture {};

TEST_F(ChainRules, ResolutionRuleTable)
{
    struct Case {
        float reference;
        int refWidth, refHeight, dpi, showMode, frameWidth;
        ResolutionChoice expected;
    };
    // The native resolution is the reference scaled by the frame width and brought to a whole
    // number: 300 × 2048 / 2592 = 237.04 gives 237, and 300 × 4 / 2592 = 0.46 gives 0. The factor
    // is the wanted DPI over that whole number, 150 / 237, and -1 stands for no resampling. Equal
    // resolutions still give a factor of 1. Without a usable reference the output is 200.
    const Case cases[] = {
        {300, 2592, 1944, 150, 1, 2048, {237, 150.0f / 237.0f}},  // reference at another width
        {300, 2592, 1944, 150, 0, 2048, {237, -1.0f}},            // size mode: native DPI, no resampling
        {300, 2592, 1944, 300, 1, 2592, {300, 1.0f}},
        {0, 2592, 1944, 150, 1, 2048, {200, -1.0f}},              // no reference
        {300, 0, 1944, 150, 1, 2048, {200, -1.0f}},
        {300, 2592, 1944, 0, 1, 2048, {237, -1.0f}},
        {300, 2592, 1944, 150, 1, 4, {0, -1.0f}},                 // native 0: no factor
    };
    for (const Case& c : cases) {
        context->CusDevDPI = c.reference;
        context->CusDevDPIWidth = c.refWidth;
        context->CusDevDPIHeight = c.refHeight;
        context->DPI = c.dpi;
        context->ResolutionShowMode = c.showMode;
        const ResolutionChoice r = ChooseResolution(*context, c.frameWidth);
        EXPECT_EQ(r.outputDpi, c.expected.outputDpi) << c.frameWidth << " " << c.dpi;
        EXPECT_FLOAT_EQ(r.resampleFactor, c.expected.resampleFactor) << c.frameWidth << " " << c.dpi;
    }
}

TEST_F(ChainRules, MergeLayoutTable)
{
    // Positions 0 to 3 are the corners bottom left, top left, top right and bottom right. Layout 0
    // lays the second picture over the page. Layout 1 grows the page by its full height and layout
    // 2 by its full width; the other direction grows only by what the second picture exceeds the
    // first.
    struct Case {
        int position, layout, w1, h1, w2, h2;
        std::optional<MergePlan> expected;
    };
    // {left, top, right, bottom, xOffset, yOffset}
    const Case cases[] = {
        {0, 0, 100, 80, 40, 30, MergePlan{0, 0, 0, 0, 0, 0}},
        {1, 0, 100, 80, 40, 30, MergePlan{0, 0, 0, 0, 0, 30 - 80}},
        {2, 0, 100, 80, 40, 30, MergePlan{0, 0, 0, 0, 40 - 100, 30 - 80}},
        {3, 0, 100, 80, 40, 30, MergePlan{0, 0, 0, 0, 40 - 100, 0}},
        {0, 1, 100, 80, 140, 30, MergePlan{0, 0, 40, 30, 0, 0}},
        {1, 1, 100, 80, 140, 30, MergePlan{0, 30, 40, 0, 0, 30 - 110}},
        {2, 1, 100, 80, 140, 30, MergePlan{40, 30, 0, 0, 140 - 140, 30 - 110}},
        {3, 1, 100, 80, 40, 30, MergePlan{0, 0, 0, 30, 40 - 100, 0}},
        {0, 2, 100, 80, 40, 90, MergePlan{40, 10, 0, 0, 0, 0}},
        {1, 2, 100, 80, 40, 90, MergePlan{40, 0, 0, 10, 0, 90 - 90}},
        {2, 2, 100, 80, 40, 30, MergePlan{0, 0, 40, 0, 40 - 140, 30 - 80}},
        {3, 2, 100, 80, 40, 90, MergePlan{0, 10, 40, 0, 40 - 140, 0}},
        {kCustomMergePosition, 2, 100, 80, 40, 30, MergePlan{0, 0, 0, 0, 7, 9}},  // custom: overlay
        {0, 3, 100, 80, 40, 30, std::nullopt},
    };
    // Example, position 2 and layout 1 with 100 × 80 and 140 × 30: the left grows by 140 - 100 =
    // 40 and the top by 30, so the page is 140 × 110. An offset is the second picture's size minus
    // the page's, here 140 - 140 = 0 and 30 - 110 = -80. An offset of 0 means the left or the
    // bottom edge.
    for (const Case& c : cases) {
        // The last two arguments are the custom offsets. They count only in the row with
        // kCustomMergePosition, which takes them over unchanged and does not grow the page even
        // with layout 2.
        const auto plan = PlanMerge(c.position, c.layout, c.w1, c.h1, c.w2, c.h2, 7, 9);
        ASSERT_EQ(plan.has_value(), c.expected.has_value()) << c.position << "/" << c.layout;
        if (plan) {
            EXPECT_EQ(*plan, *c.expected) << c.position << "/" << c.layout;
        }
    }
}

TEST_F(ChainRules, StackedMergeGrowsThePageWithWhite)
{
    // Layout 1, position 0, second picture wider: grows by its height at the bottom and
    // by the width difference on the right.
    context->CombinePos = 0;
    context->CombineState = 1;
    context->FileType = FileIndex("png");
    // The second picture is red and the frame blue, so a tested pixel tells which one it came
    // from. The page becomes max(30, 50) = 50 wide and 20 + 10 = 30 high.
    CPicture second(50, 10, 24);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 50; ++x)
            SetPixel(second, x, y, Bgr{0, 0, 255});
    control->SetSecondImage(second.GetBits(), 50, 10);
    CPicture frame(30, 20, 24);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            SetPixel(frame, x, y, Bgr{255, 0, 0});
    SetFrame(frame);
    CPicture page;
    ASSERT_TRUE(page.Load(control->Capture("")));
    ASSERT_EQ(page.GetWidth(), 50);
    ASSERT_EQ(page.GetHeight(), 30);
    auto at = [&](int x, int y) { const Bgr p = PixelAt(page, x, y); return std::tuple(p.b, p.g, p.r); };
    EXPECT_EQ(at(0, 0), std::tuple(255, 0, 0));     // the frame at the top left
    EXPECT_EQ(at(40, 5), std::tuple(255, 255, 255)); // new area right of it: white
    EXPECT_EQ(at(0, 25), std::tuple(0, 0, 255));    // the second picture below
    EXPECT_EQ(at(49, 29), std::tuple(0, 0, 255));
}

TEST_F(ChainRules, RotationModes)
{
    context->FileType = FileIndex("png");
    const CPicture frame = PatternPicture(40, 30, 24);
    struct Case {
        int mode, width, height;
        int x, y;  // where the frame's top-left pixel ends up
    };
    // Modes 0 and 4 leave the frame as it is. Mode 1 turns it a quarter counter-clockwise, so the
    // top-left pixel lands at the bottom left, (0, 39); mode 3 turns it clockwise to (29, 0). Both
    // give a 30 × 40 page, so only the followed pixel tells them apart.
    const Case cases[] = {{0, 40, 30, 0, 0}, {4, 40, 30, 0, 0}, {1, 30, 40, 0, 39}, {2, 40, 30, 39, 29},
                          {3, 30, 40, 29, 0}};
    for (const Case& c : cases) {
        context->RotateMode = c.mode;
        SetFrame(frame);
        CPicture page;
        ASSERT_TRUE(page.Load(control->Capture("")));
        EXPECT_EQ(page.GetWidth(), c.width) << c.mode;
        EXPECT_EQ(page.GetHeight(), c.height) << c.mode;
        const Bgr expected = PatternColour(0, 0), got = PixelAt(page, c.x, c.y);
        EXPECT_EQ(std::tuple(got.b, got.g, got.r), std::tuple(expected.b, expected.g, expected.r)) << c.mode;
    }
}

TEST_F(ChainRules, ManualCropNeedsAProperRectangle)
{
    context->FileType = FileIndex("png");
    context->CROPAREA = 1;
    struct Case {
        IntRect rect;
        int width, height;
    };
    // The rectangle is left, top, right, bottom with the far edges excluded: 25 - 5 = 20 by 14 - 4
    // = 10. One with left beyond right, without height or with zeros throughout is ignored, and
    // the full frame is written.
    const Case cases[] = {{{5, 4, 25, 14}, 20, 10}, {{25, 4, 5, 14}, 40, 30}, {{5, 14, 25, 14}, 40, 30},
                          {{0, 0, 0, 0}, 40, 30}};
    for (const Case& c : cases) {
        context->CropRect = c.rect;
        SetFrame(PatternPicture(40, 30, 24));
        CPicture page;
        ASSERT_TRUE(page.Load(control->Capture("")));
        EXPECT_EQ(page.GetWidth(), c.width);
        EXPECT_EQ(page.GetHeight(), c.height);
    }
    // The crop keeps the rectangle's pixels, counted from the top-left corner.
    context->CropRect = {5, 4, 25, 14};
    SetFrame(PatternPicture(40, 30, 24));
    CPicture page;
    ASSERT_TRUE(page.Load(control->Capture("")));
    const Bgr expected = PatternColour(5, 4), got = PixelAt(page, 0, 0);
    EXPECT_EQ(std::tuple(got.b, got.g, got.r), std::tuple(expected.b, expected.g, expected.r));
}

TEST_F(ChainRules, AutomaticCropWithoutDetectorFallsBackToTheManualCrop)
{
    ASSERT_FALSE(control->IsDetectorBound());
    context->FileType = FileIndex("png");
    context->AdjustSkew = 1;
    context->CROPAREA = 1;
    context->CropRect = {0, 0, 10, 10};
    control->SetDocumentStable(1);
    SetFrame(PatternPicture(40, 30, 24));
    CPicture page;
    ASSERT_TRUE(page.Load(control->Capture("")));
    EXPECT_EQ(page.GetWidth(), 10);
    ImagePoint points[4 * kMaxDocumentBoxes];
    float angles[kMaxDocumentBoxes];
    // Starts at a value other than 0, so the check below proves that the failing call resets it.
    int count = 7;
    const CPicture frame = PatternPicture(40, 30, 24);
    EXPECT_EQ(control->DetectDocuments(frame.GetBits(), 40, 30, IntRect{}, points, angles, &count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(ChainRules, BlackAndWhiteKeepsPaperWhiteAndStrokesBlack)
{
    context->FileType = FileIndex("png");
    context->ColorType = ColourIndex("bwString");
    CPicture page(301, 201, 24);
    std::fill(page.GetBits(), page.GetBits() + page.GetSize(), uint8_t(230));
    // A stroke three rows high, 100 to 102. The samples are taken in its middle, far away from it,
    // and at row 110 just below, where the black must not have spread.
    for (int x = 50; x < 250; ++x)
        for (int y = 100; y < 103; ++y)
            SetPixel(page, x, y, Bgr{20, 20, 20});
    SetFrame(page);
    CPicture written;
    ASSERT_TRUE(written.Load(control->Capture("")));
    ASSERT_EQ(written.GetBpp(), 1);
    EXPECT_EQ(PixelAt(written, 10, 10).g, 255);
    EXPECT_EQ(PixelAt(written, 150, 101).g, 0);
    EXPECT_EQ(PixelAt(written, 150, 110).g, 255);
}

TEST_F(ChainRules, WatermarkIsDrawnAfterTheColourType)
{
    context->FileType = FileIndex("png");
    context->ColorType = ColourIndex("grayString");
    CPicture white(400, 300, 24);
    std::fill(white.GetBits(), white.GetBits() + white.GetSize(), uint8_t(255));
    SetFrame(white);
    CPicture plain;
    ASSERT_TRUE(plain.Load(control->Capture("")));

    watermark.enabled = 1;
    watermark.color = 0;
    SetFrame(white);
    CPicture marked;
    ASSERT_TRUE(marked.Load(control->Capture("")));
    ASSERT_EQ(marked.GetBpp(), 8);  // drawn onto the grey page
    int changedInCorner = 0, changedElsewhere = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const bool changed = PixelAt(marked, x, y).g != PixelAt(plain, x, y).g;
            // The mark must lie within x 20 to 219 and y 15 to 59. A changed pixel adds 1 to the
            // counter of its area, since a bool converts to 0 or 1.
            const bool corner = x >= 20 && x < 220 && y >= 15 && y < 60;
            (corner ? changedInCorner : changedElsewhere) += changed;
        }
    EXPECT_GT(changedInCorner, 50);
    EXPECT_EQ(changedElsewhere, 0);
}

TEST_F(ChainRules, EncoderChoiceTable)
{
    struct Case {
        const char* type;
        int ratio;
        EncoderChoice expected;
    };
    // The quality is 100 minus the compress ratio, so 35 gives 65. A ratio of 101 gives -1, which
    // as an unsigned byte is 255. The pdf type is encoded as JPEG, because the document is built
    // from one.
    const Case cases[] = {
        {"bmp", 20, {PictureFormat::Bmp, 80}}, {"jpg", 20, {PictureFormat::Jpg, 80}},
        {"tif", 0, {PictureFormat::Tif, 100}}, {"png", 20, {PictureFormat::Png, 80}},
        {"pcx", 20, {PictureFormat::Pcx, 80}}, {"gif", 20, {PictureFormat::Gif, 80}},
        {"pdf", 35, {PictureFormat::Jpg, 65}}, {"", 20, {PictureFormat::Jpg, 80}},
        {"jpg", 101, {PictureFormat::Jpg, 255}},  // taken as an unsigned byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseEncoder(c.type, c.ratio), c.expected) << c.type;
}

TEST_F(ChainRules, CaptureTargetTable)
{
    const std::string existing = storage.File("with.dot");
    // By its name alone this would count as a file, so the folder must exist on disk when the
    // target is resolved.
    std::filesystem::create_directories(existing);
    struct Case {
        std::string target;
        CaptureTarget expected;
    };
    // An extension in the last part makes the target a file. A leading dot, as in .scans, is not
    // an extension, and a dot in an earlier part, as in ./scans, does not count.
    const Case cases[] = {
        {"", {false, "/store"}},
        {"/scans/today", {false, "/scans/today"}},
        {"/scans/page.png", {true, "/scans/page.png"}},
        {"/home/me/.scans", {false, "/home/me/.scans"}},   // hidden folder
        {"./scans", {false, "./scans"}},
        {existing, {false, existing}},                     // an existing folder stays a folder
        {"page.jpg", {true, "page.jpg"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveCaptureTarget(c.target, "/store"), c.expected) << c.target;
    EXPECT_EQ(JoinFileName("/a/", "n", "jpg"), "/a/n.jpg");
    EXPECT_EQ(JoinFileName("/a", "n", "jpg"), "/a/n.jpg");
}

TEST_F(ChainRules, ColourTypeIsRecognisedByItsText)
{
    const std::vector<std::string> list{"彩色", "灰度", "黑白", "印章"};
    // The index picks a text, and the text, not the position, decides the conversion. An index
    // outside the list gives None.
    EXPECT_EQ(SelectColourConversion(list, 0, *texts), ColourConversion::None);
    EXPECT_EQ(SelectColourConversion(list, 1, *texts), ColourConversion::Grey);
    EXPECT_EQ(SelectColourConversion(list, 2, *texts), ColourConversion::BlackAndWhite);
    EXPECT_EQ(SelectColourConversion(list, 3, *texts), ColourConversion::Stamp);
    EXPECT_EQ(SelectColourConversion(list, 4, *texts), ColourConversion::None);
    EXPECT_EQ(SelectColourConversion(list, -1, *texts), ColourConversion::None);
    // Without grey the black-and-white entry moves to index 1 and is still found.
    EXPECT_EQ(SelectColourConversion({"彩色", "黑白"}, 1, *texts), ColourConversion::BlackAndWhite);

    // The stamp conversion keeps a 24-bit page with the seal red.
    CPicture page(201, 161, 24);
    std::fill(page.GetBits(), page.GetBits() + page.GetSize(), uint8_t(240));
    for (int y = 60; y < 100; ++y)
        for (int x = 80; x < 120; ++x)
            SetPixel(page, x, y, Bgr{30, 30, 220});
    page.SetXDPI(300);
    ConvertColourType(page, ColourConversion::Stamp);
    ASSERT_EQ(page.GetBpp(), 24);
    EXPECT_EQ(page.GetXDPI(), 300);
    const Bgr seal = PixelAt(page, 100, 80), paper = PixelAt(page, 20, 20);
    EXPECT_EQ(std::tuple(seal.b, seal.g, seal.r), std::tuple(0, 0, 255));
    EXPECT_EQ(std::tuple(paper.b, paper.g, paper.r), std::tuple(255, 255, 255));
}

// An analysis that reports a fixed code and keeps the rows it was handed.
class ScriptedOrientation : public ITextOrientation {
public:
    explicit ScriptedOrientation(int code) : code_(code) {}
    int FindOrientation(const uint8_t* rows, int width, int height, int bytesPerPixel) override
    {
        ++calls;
        firstPixel = {rows[0], rows[1], rows[2]};
        size = {width, height, bytesPerPixel};
        return code_;
    }
    int calls = 0;
    std::tuple<int, int, int> firstPixel;
    std::tuple<int, int, int> size;

private:
    int code_;
};

TEST_F(ChainRules, TextOrientationHandsTheTopRowFirstAndTurnsByTheCode)
{
    struct Case {
        int code, width, height;
        int x, y;  // where the top-left pixel ends up
    };
    // These codes turn the other way from RotateMode: code 1 is a quarter clockwise and brings the
    // top-left pixel to (29, 0), code 3 is counter-clockwise and brings it to (0, 40). Code -1 is
    // returned as it is and the page stays unturned.
    const Case cases[] = {{0, 41, 30, 0, 0}, {1, 30, 41, 29, 0}, {2, 41, 30, 40, 29}, {3, 30, 41, 0, 40},
                          {-1, 41, 30, 0, 0}};
    for (const Case& c : cases) {
        ScriptedOrientation analysis(c.code);
        CPicture page = PatternPicture(41, 30, 24);
        EXPECT_EQ(CorrectTextOrientation(page, &analysis, true), c.code);
        const Bgr topLeft = PatternColour(0, 0);
        EXPECT_EQ(analysis.firstPixel, std::tuple(int(topLeft.b), int(topLeft.g), int(topLeft.r)));
        EXPECT_EQ(analysis.size, std::tuple(41, 30, 3));
        EXPECT_EQ(page.GetWidth(), c.width) << c.code;
        const Bgr got = PixelAt(page, c.x, c.y);
        EXPECT_EQ(std::tuple(got.b, got.g, got.r), std::tuple(topLeft.b, topLeft.g, topLeft.r)) << c.code;
    }
    ScriptedOrientation analysis(1);
    CPicture page = PatternPicture(41, 30, 24);
    // With the last argument false the analysis is not even called, and -1 is returned.
    EXPECT_EQ(CorrectTextOrientation(page, &analysis, false), -1);
    EXPECT_EQ(analysis.calls, 0);
}

TEST_F(ChainRules, TextOrientationRunsInTheChainOnlyWhenSwitchedOn)
{
    ScriptedOrientation analysis(1);
    control->SetTextOrientation(&analysis);
    context->FileType = FileIndex("png");
    SetFrame(PatternPicture(40, 30, 24));
    control->Capture("");
    EXPECT_EQ(analysis.calls, 0);
    context->TextRotate = 1;
    SetFrame(PatternPicture(40, 30, 24));
    CPicture page;
    ASSERT_TRUE(page.Load(control->Capture("")));
    EXPECT_EQ(analysis.calls, 1);
    // Code 1 turns the 40 × 30 frame by a quarter, so its height becomes the width.
    EXPECT_EQ(page.GetWidth(), 30);
}

}  // namespace
}  // namespace pell::test
