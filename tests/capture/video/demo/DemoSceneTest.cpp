/*
 * Tests the drawing of the demo page without an engine, by rendering frames for chosen times and
 * controls and examining the bytes. Frame renders into a buffer filled with a marker value, and
 * TopDown turns such a bottom-up buffer into an upright picture for tests that look for places,
 * colours or barcodes. Other tests compare whole buffers, which works because a frame depends only
 * on size, time and controls. The suite shares one scene, so a frame must not depend on what was
 * drawn earlier either. The motion tests call the pose functions directly.
 */
#include "capture/video/demo/DemoScene.h"

// Has to stand before the ZXing header: it makes text() return UTF-8 in a std::string, which
// DecodedTexts stores.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace pell {
namespace {

// One still phase and the slide after it, in seconds; segment n starts at n * kCycle.
constexpr double kCycle = kDemoStillSeconds + kDemoMoveSeconds;

// One scene for the whole suite: drawing the page is the expensive part.
class DemoSceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { scene_ = new CDemoScene(); }
    static void TearDownTestSuite()
    {
        delete scene_;
        scene_ = nullptr;
    }

    static std::vector<uint8_t> Frame(int width, int height, double seconds, const DemoControls& controls = {})
    {
        std::vector<uint8_t> buffer(DemoFrameBytes(width, height), 0xAB);
        // EXPECT and not ASSERT, because the ASSERT macros can be used only in functions that
        // return void. After a failure the caller still gets a buffer, with the marker bytes
        // wherever nothing was drawn.
        EXPECT_TRUE(scene_->Render(buffer.data(), buffer.size(), width, height, seconds, controls));
        return buffer;
    }
    // The frame as a top-down BGR picture, as a viewer shows it.
    static cv::Mat TopDown(std::vector<uint8_t>& buffer, int width, int height)
    {
        // This Mat only wraps the buffer, and the step makes it skip the padding of each row. flip
        // writes into a Mat of its own, so the result stays valid without the buffer.
        cv::Mat view(height, width, CV_8UC3, buffer.data(), static_cast<size_t>(DemoRowBytes(width)));
        cv::Mat shown;
        cv::flip(view, shown, 0);
        return shown;
    }
    static double MeanLevel(std::vector<uint8_t>& buffer, int width, int height)
    {
        const cv::Scalar m = cv::mean(TopDown(buffer, width, height));
        return (m[0] + m[1] + m[2]) / 3;
    }

    static CDemoScene* scene_;
};
CDemoScene* DemoSceneTest::scene_ = nullptr;

TEST_F(DemoSceneTest, FillsTheEngineLayoutWithAnOddWidth)
{
    const int width = 641, height = 481;
    const int rowBytes = DemoRowBytes(width);
    // 641 * 3 = 1923 bytes of pixels, rounded up to the next multiple of 4.
    ASSERT_EQ(rowBytes, 1924);
    // The 16 extra bytes are a guard zone that Render is not told about; they must still hold 0xAB
    // afterwards.
    std::vector<uint8_t> buffer(DemoFrameBytes(width, height) + 16, 0xAB);
    ASSERT_TRUE(scene_->Render(buffer.data(), buffer.size() - 16, width, height, 0.0, {}));
    // Here each row has a single padding byte, at offset 1923. It held 0xAB before, so a 0 shows
    // that Render wrote it.
    for (int y = 0; y < height; ++y)
        for (int p = width * 3; p < rowBytes; ++p)
            ASSERT_EQ(buffer[static_cast<size_t>(y) * rowBytes + p], 0) << "padding of row " << y;
    for (size_t i = buffer.size() - 16; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0xAB) << "wrote past the frame";
}

TEST_F(DemoSceneTest, RowsAreStoredBottomUp)
{
    // The printed photo's blue sky sits in the page's upper right: in a bottom-up
    // buffer it must be found in the rows stored last.
    const int width = 640, height = 480;
    auto buffer = Frame(width, height, 0.0);
    int upper = 0, lower = 0;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &buffer[static_cast<size_t>(row) * DemoRowBytes(width) + x * 3];
            // Bytes are in the order blue, green, red. Much blue with little red picks out the sky
            // and leaves out white paper, where all three are high. Rows from 240 on count as
            // upper, since the rows stored last are shown at the top.
            if (p[0] > 200 && p[2] < 120 && p[1] > 120)
                (row >= height / 2 ? upper : lower)++;
        }
    EXPECT_GT(upper, 200);
    EXPECT_EQ(lower, 0);
}

TEST_F(DemoSceneTest, SameInputsGiveTheSameFrame)
{
    CDemoScene other;
    for (double t : {0.0, 6.7, 31.0}) {
        auto a = Frame(800, 600, t);
        // Starts as zeros while Frame starts from 0xAB, so a byte that Render left unwritten would
        // make the two differ.
        std::vector<uint8_t> b(a.size());
        ASSERT_TRUE(other.Render(b.data(), b.size(), 800, 600, t, {}));
        EXPECT_EQ(a, b) << "t=" << t;
        // The same moment again is the repeated frame, padding included.
        EXPECT_EQ(Frame(800, 600, t), a) << "t=" << t;
    }
}

TEST_F(DemoSceneTest, AlternatingSizesAndZoomsKeepTheirOwnPictures)
{
    // The values are brightness, contrast, exposure, zoom and focus in that order, so this is the
    // plain picture at zoom 200.
    const DemoControls zoomed{0, 50, 50, 200, 50};
    const auto small = Frame(320, 240, 1.0);
    const auto large = Frame(800, 600, 1.0);
    const auto smallZoomed = Frame(320, 240, 1.0, zoomed);
    // Asked for again after the other sizes and zooms, so a stored picture handed out for the
    // wrong combination would show up here.
    EXPECT_EQ(Frame(320, 240, 1.0), small);
    EXPECT_EQ(Frame(800, 600, 1.0), large);
    EXPECT_EQ(Frame(320, 240, 1.0, zoomed), smallZoomed);
    EXPECT_NE(smallZoomed, small);
}

TEST_F(DemoSceneTest, FramesAfterOtherSizesAndZoomsEqualThoseOfAFreshScene)
{
    // The scene lets go of its full-detail page at the plain zoom and draws it again
    // when a new size or zoom needs it: every frame must be what a fresh scene draws.
    struct Step {
        int width, height, zoom;
    };
    // 640x480 at zoom 100 comes first and last, and 800x600 at 100 comes before and after the
    // zoomed steps, so going back to an earlier state is tested as well as entering a new one.
    const Step steps[] = {{640, 480, 100}, {800, 600, 100}, {640, 480, 250}, {640, 480, 300},
                          {800, 600, 100}, {320, 240, 400}, {640, 480, 100}};
    CDemoScene used;
    for (const Step& step : steps) {
        DemoControls controls;
        controls.zoom = step.zoom;
        std::vector<uint8_t> seen(DemoFrameBytes(step.width, step.height));
        ASSERT_TRUE(used.Render(seen.data(), seen.size(), step.width, step.height, 2.0, controls));
        CDemoScene fresh;
        std::vector<uint8_t> expected(seen.size());
        ASSERT_TRUE(fresh.Render(expected.data(), expected.size(), step.width, step.height, 2.0, controls));
        EXPECT_EQ(seen, expected) << step.width << "x" << step.height << " zoom " << step.zoom;
    }
}

TEST_F(DemoSceneTest, AStillPageIsCopiedFromTheCallersLastFrameAndAnyChangeIsDrawn)
{
    struct Case {
        const char* what;
        double seconds;
        DemoControls controls;
        int width;
    };
    DemoControls brighter;
    brighter.brightness = 20;
    const Case cases[] = {
        {"the page lies on", 1.5, {}, 640},
        {"the page moves", kDemoStillSeconds + 0.5, {}, 640},
        {"a control changes", 1.5, brighter, 640},
        {"the size changes", 1.5, {}, 800},
    };
    for (const Case& c : cases) {
        CDemoScene scene;
        const int height = c.width * 3 / 4;
        std::vector<uint8_t> last(DemoFrameBytes(640, 480));
        // This frame, drawn for 1.0 seconds at 640x480, serves below as the caller's last frame.
        ASSERT_TRUE(scene.Render(last.data(), last.size(), 640, 480, 1.0, {}));
        // Filled with 0xAB, so a Render that neither drew nor copied would be noticed.
        std::vector<uint8_t> next(DemoFrameBytes(c.width, height), 0xAB);
        // With a width of 800 the frame needs 1440000 bytes, but `last` holds only 921600. The
        // scene has to notice the new size before it copies anything from there.
        ASSERT_TRUE(scene.Render(next.data(), next.size(), c.width, height, c.seconds, c.controls, last.data()));
        std::vector<uint8_t> drawn(next.size());
        CDemoScene fresh;
        ASSERT_TRUE(fresh.Render(drawn.data(), drawn.size(), c.width, height, c.seconds, c.controls));
        EXPECT_EQ(next, drawn) << c.what;
    }
}

TEST_F(DemoSceneTest, PageLiesStillThenMoves)
{
    EXPECT_EQ(Frame(640, 480, 0.5), Frame(640, 480, kDemoStillSeconds - 0.1));
    // Two moments of the same slide, 0.3 and 0.9 seconds after the page starts to move.
    const auto before = Frame(640, 480, kDemoStillSeconds + 0.3);
    const auto after = Frame(640, 480, kDemoStillSeconds + 0.9);
    EXPECT_NE(before, after);
    EXPECT_NE(Frame(640, 480, 0.5), Frame(640, 480, kCycle + 0.5)) << "the next still place is another";
    EXPECT_EQ(Frame(640, 480, 0.5), Frame(640, 480, kDemoPoseCount * kCycle + 0.5)) << "the motion repeats";
}

TEST(DemoMotionTest, StillAndMovingPhases)
{
    struct Case {
        double seconds;
        bool still;
    };
    // Times before zero wrap around: -0.5 falls shortly before the end of a cycle, in the slide,
    // and -kCycle at the start of one, where the page lies still. A moment exactly at kCycle
    // already belongs to the next still phase. NaN and infinity have no place in the cycle and
    // count as still.
    for (const Case& c : {Case{0, true}, Case{kDemoStillSeconds - 0.01, true}, Case{kDemoStillSeconds + 0.01, false},
                          Case{kCycle - 0.01, false}, Case{kCycle, true}, Case{-0.5, false}, Case{-kCycle, true},
                          Case{std::nan(""), true}, Case{INFINITY, true}})
        EXPECT_EQ(DemoPageIsStill(c.seconds), c.still) << c.seconds;
}

TEST(DemoMotionTest, MotionIsContinuousAndVisitsDistinctPlaces)
{
    std::set<std::pair<double, double>> places;
    for (int segment = 0; segment < kDemoPoseCount; ++segment) {
        const double start = segment * kCycle;
        const DemoPagePose still = DemoPoseAt(start);
        // Equal places collapse in the set, so its size at the end shows whether two segments
        // share one.
        places.emplace(still.centerX, still.centerY);
        // The slide starts where the page lay and ends where it lies next.
        const DemoPagePose leaving = DemoPoseAt(start + kDemoStillSeconds + 1e-6);
        const DemoPagePose arriving = DemoPoseAt(start + kCycle - 1e-6);
        // For the last segment this is the start of the next round, so the final slide has to lead
        // back to the first place.
        const DemoPagePose next = DemoPoseAt(start + kCycle);
        // Leaving and arriving are taken a millionth of a second inside the slide. A tolerance of
        // 1e-6 then permits a speed of about one unit per second at most, so the slide has to
        // start and end gently, the angle included.
        EXPECT_NEAR(leaving.centerX, still.centerX, 1e-6);
        EXPECT_NEAR(leaving.angleDegrees, still.angleDegrees, 1e-6);
        EXPECT_NEAR(arriving.centerX, next.centerX, 1e-6);
        EXPECT_NEAR(arriving.angleDegrees, next.angleDegrees, 1e-6);
        EXPECT_LE(std::abs(still.angleDegrees), 6.0);
    }
    EXPECT_EQ(places.size(), static_cast<size_t>(kDemoPoseCount));
}

std::set<std::string> DecodedTexts(const cv::Mat& bgr)
{
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    // The view only points into `grey`, which must stay alive until ReadBarcodes is done. Passing
    // the step keeps the rows aligned if the Mat has padding.
    const ZXing::ImageView image(grey.data, grey.cols, grey.rows, ZXing::ImageFormat::Lum,
                                 static_cast<int>(grey.step));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    std::set<std::string> texts;
    for (const auto& result : ZXing::ReadBarcodes(image, hints))
        texts.insert(result.text());
    return texts;
}

TEST_F(DemoSceneTest, BarcodesDecodeAtEveryStillPlace)
{
    for (int segment = 0; segment < kDemoPoseCount; ++segment) {
        // One second into a segment the page lies still. At 1600x1200 the bars and modules get
        // more pixels than at the smaller preview sizes.
        auto buffer = Frame(1600, 1200, segment * kCycle + 1.0);
        const auto texts = DecodedTexts(TopDown(buffer, 1600, 1200));
        EXPECT_TRUE(texts.count(kDemoCode128Text)) << "segment " << segment;
        EXPECT_TRUE(texts.count(kDemoQrText)) << "segment " << segment;
    }
}

TEST_F(DemoSceneTest, SealIsRed)
{
    auto buffer = Frame(1600, 1200, 0.0);
    const cv::Mat shown = TopDown(buffer, 1600, 1200);
    int red = 0;
    cv::Point2d centre(0, 0);
    for (int y = 0; y < shown.rows; ++y)
        for (int x = 0; x < shown.cols; ++x) {
            const cv::Vec3b p = shown.at<cv::Vec3b>(y, x);
            // Strong red, unlike the brown desk whose red channel stays low.
            if (p[2] > 170 && p[1] < 110 && p[0] < 110) {
                ++red;
                // Adds up the positions; dividing by the number of red pixels after the loop gives
                // the centre of the red area.
                centre += cv::Point2d(x, y);
            }
        }
    // Stops the test before the division below if no red was found.
    ASSERT_GT(red, 3000);
    centre *= 1.0 / red;
    // The seal is pressed in the page's lower right.
    EXPECT_GT(centre.x, shown.cols * 0.55);
    // y grows downwards, because TopDown has turned the frame upright.
    EXPECT_GT(centre.y, shown.rows * 0.6);
}

TEST_F(DemoSceneTest, PictureControlsChangeTheFrame)
{
    const int w = 640, h = 480;
    auto base = Frame(w, h, 0.0);
    const double level = MeanLevel(base, w, h);
    struct Case {
        const char* name;
        DemoControls controls;
        int direction;  // expected sign of the change of the mean level
    };
    const Case cases[] = {
        {"darker", {-40, 50, 50, 100, 50}, -1},
        {"brighter", {40, 50, 50, 100, 50}, +1},
        {"under-exposed", {0, 50, 20, 100, 50}, -1},
        {"over-exposed", {0, 50, 80, 100, 50}, +1},
    };
    for (const Case& c : cases) {
        auto frame = Frame(w, h, 0.0, c.controls);
        const double changed = MeanLevel(frame, w, h);
        // Multiplying by the expected sign lets one comparison serve both ways: a drop from 130 to
        // 110 with direction -1 gives -20 * -1 = 20, which passes, while a rise would come out
        // negative.
        EXPECT_GT((changed - level) * c.direction, 10.0) << c.name;
    }
    // Contrast spreads or gathers the levels around the middle.
    auto flat = Frame(w, h, 0.0, {0, 10, 50, 100, 50});
    auto steep = Frame(w, h, 0.0, {0, 90, 50, 100, 50});
    cv::Scalar mean, flatDev, steepDev, baseDev;
    cv::meanStdDev(TopDown(flat, w, h), mean, flatDev);
    cv::meanStdDev(TopDown(steep, w, h), mean, steepDev);
    cv::meanStdDev(TopDown(base, w, h), mean, baseDev);
    // Compares the spread of the green channel only. The base frame has contrast 50, so its spread
    // has to lie strictly between those for 10 and 90.
    EXPECT_LT(flatDev[1], baseDev[1]);
    EXPECT_GT(steepDev[1], baseDev[1]);
}

TEST_F(DemoSceneTest, ZoomEnlargesThePage)
{
    const int w = 640, h = 480;
    // Counts pixels lighter than 200 as paper, which leaves out print and desk. If 76800 of the
    // 307200 pixels pass, the share is 0.25.
    const auto paperShare = [&](int zoom) {
        auto frame = Frame(w, h, 0.0, {0, 50, 50, zoom, 50});
        cv::Mat grey;
        cv::cvtColor(TopDown(frame, w, h), grey, cv::COLOR_BGR2GRAY);
        return cv::countNonZero(grey > 200) / static_cast<double>(w * h);
    };
    const auto deskShare = [&](int zoom) {
        auto frame = Frame(w, h, 0.0, {0, 50, 50, zoom, 50});
        const cv::Mat shown = TopDown(frame, w, h);
        int desk = 0;
        for (auto it = shown.begin<cv::Vec3b>(); it != shown.end<cv::Vec3b>(); ++it) {
            const cv::Vec3b p = *it;
            // Adds 1 for each pixel that is dark and brown, with red above green above blue. A
            // pixel of blue 40, green 70, red 110 counts; white paper at 230 in each channel does
            // not.
            desk += p[0] < 60 && p[2] > p[1] && p[1] > p[0] && p[2] < 140;
        }
        return desk / static_cast<double>(w * h);
    };
    const double whole = paperShare(100);
    // Zoom 150 enlarges areas by 1.5 * 1.5 = 2.25, so asking for a factor of 1.5 leaves room for
    // the parts of the page that slide out of view.
    EXPECT_GT(paperShare(150), whole * 1.5);
    EXPECT_GT(deskShare(100), 0.3);
    EXPECT_LT(deskShare(400), 0.001) << "at 4× only the page is seen";
}

TEST_F(DemoSceneTest, FocusAwayFromItsBestValueBlurs)
{
    const int w = 640, h = 480;
    // The Laplacian is large where neighbouring pixels differ sharply, so blur lowers its mean.
    // CV_32F keeps the negative values, which an 8-bit result would cut to 0 before cv::abs could
    // count them.
    const auto sharpness = [&](int focus) {
        auto frame = Frame(w, h, 0.0, {0, 50, 50, 100, focus});
        cv::Mat grey, edges;
        cv::cvtColor(TopDown(frame, w, h), grey, cv::COLOR_BGR2GRAY);
        cv::Laplacian(grey, edges, CV_32F);
        return cv::mean(cv::abs(edges))[0];
    };
    const double best = sharpness(kDemoFocus.defaultValue);
    EXPECT_LT(sharpness(kDemoFocus.defaultValue + 20), best * 0.7);
    // The end of the range has to look softer than a point 20 below the best value, so the blur
    // must grow with the distance.
    EXPECT_LT(sharpness(kDemoFocus.minimum), sharpness(kDemoFocus.defaultValue - 20));
}

TEST_F(DemoSceneTest, ControlsOutsideTheirRangesAreClamped)
{
    EXPECT_EQ(Frame(320, 240, 0.0, {1000, 50, 50, 100, 50}), Frame(320, 240, 0.0, {kDemoBrightness.maximum, 50, 50, 100, 50}));
    // A zoom of 0 makes no sense as a scale and is treated as the smallest zoom, not refused.
    EXPECT_EQ(Frame(320, 240, 0.0, {0, 50, 50, 0, 50}), Frame(320, 240, 0.0, {0, 50, 50, kDemoZoom.minimum, 50}));
}

TEST_F(DemoSceneTest, RefusesUnusableRequestsWithoutWriting)
{
    std::vector<uint8_t> buffer(DemoFrameBytes(64, 64), 0x5A);
    const std::vector<uint8_t> untouched = buffer;
    EXPECT_FALSE(scene_->Render(nullptr, buffer.size(), 64, 64, 0, {}));
    // One byte less than the frame needs is already enough for a refusal.
    EXPECT_FALSE(scene_->Render(buffer.data(), buffer.size() - 1, 64, 64, 0, {}));
    // The buffer is more than large enough for 8x8, so it is the size itself that is refused.
    EXPECT_FALSE(scene_->Render(buffer.data(), buffer.size(), 8, 8, 0, {}));
    // A negative height is not taken as a request for a flipped picture.
    EXPECT_FALSE(scene_->Render(buffer.data(), buffer.size(), 64, -64, 0, {}));
    EXPECT_FALSE(scene_->Render(buffer.data(), buffer.size(), kDemoMaxSide + 1, 16, 0, {}));
    EXPECT_EQ(buffer, untouched);
}

TEST_F(DemoSceneTest, EverySizeOfTheDemoCameraRenders)
{
    // The first four sizes have the shape 4:3; 1280x720 adds a wide frame, which the page has to
    // be fitted into differently.
    for (auto [w, h] : {std::pair{640, 480}, {1280, 960}, {1600, 1200}, {2592, 1944}, {1280, 720}}) {
        auto frame = Frame(w, h, 0.0);
        const double level = MeanLevel(frame, w, h);
        // The limits are wide, but they rule out a frame that is almost black or almost white.
        EXPECT_GT(level, 60) << w << "x" << h;
        EXPECT_LT(level, 200) << w << "x" << h;
    }
}

}  // namespace
}  // namespace pell
