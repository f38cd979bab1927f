// The second-camera page offscreen with both demo cameras, the real capture
// engines and the real image control.

#include "capture/dialogs/cameratwo/widgets/Dialog_CameraTwo.h"
#include "capture/dialogs/cameratwo/widgets/Dialog_ShowPreview.h"
#include "capture/video/demo/DemoCamera.h"
#include "capture/video/Video.h"
#include "capture/video/VideoDeviceTable.h"
#include "tests/capture/image/control/ControlFixture.h"
#include "tests/capture/video/VideoTestSupport.h"
#include "tests/support/WidgetsApplication.h"

#include <opencv2/core.hpp>

#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include <filesystem>
#include <thread>

namespace pell::test {
namespace {

// Mean BGR of a block of the working picture (rows counted from the top).
cv::Scalar MeanOf(IImageControl& control, int left, int top, int width, int height)
{
    int w = 0, h = 0, bpp = 0, rowBytes = 0;
    const uint8_t* bits = control.GetImage(&w, &h, &bpp, &rowBytes);
    // The Mat only wraps the control's memory, without copying or freeing it, and the const_cast
    // is there because the constructor takes a non-const pointer. rowBytes is passed as the step
    // because rows may be padded.
    const cv::Mat bottomUp(h, w, CV_8UC3, const_cast<uint8_t*>(bits), size_t(rowBytes));
    cv::Mat topDown;
    // Flip code 0 mirrors top to bottom and writes into a buffer of its own, so the control's
    // picture stays unchanged.
    cv::flip(bottomUp, topDown, 0);
    // The block must lie inside the picture, or OpenCV throws when it cuts out the part.
    return cv::mean(topDown(cv::Rect(left, top, width, height)));
}

// Compares blue, green and red one by one, each strictly below the tolerance; the fourth value of
// the scalar is ignored.
bool Near(const cv::Scalar& a, const cv::Scalar& b, double tolerance)
{
    return std::abs(a[0] - b[0]) < tolerance && std::abs(a[1] - b[1]) < tolerance && std::abs(a[2] - b[2]) < tolerance;
}

// Gives each test a main engine streaming from device 0 at 1280 × 960 and a page with an engine of
// its own on the same device table. The second camera is still closed, so a test sets the merge
// options in the context and then opens it.
class CameraTwoPage : public ControlFixture {
protected:
    void SetUp() override
    {
        WidgetsApp();
        ControlFixture::SetUp();
        // Falls back to the first file type when the list has no bmp.
        context->FileType = FileIndex("bmp") >= 0 ? FileIndex("bmp") : 0;
        demo.emplace(policy);
        table.emplace(std::vector<ICameraProvider*>{&*demo}, nullptr);
        main = std::make_unique<CVideo>(*context, *table, &sound);
        // A failed ASSERT leaves SetUp here and the test body is skipped, but TearDown still runs,
        // so it must cope with a page that was never made.
        ASSERT_EQ(main->EnumDevices(), 0);
        ASSERT_EQ(main->InitCapture(), 1);
        ASSERT_EQ(main->SetCurDev(0), 1);
        main->SetResolution(1280, 960, VIDEO_TYPE_YUY2);
        ASSERT_EQ(main->StartVideo(), 1);
        page = std::make_unique<CDialog_CameraTwo>(*context, *texts, std::make_unique<CVideo>(*context, *table, &sound));
        page->SetParts(main.get(), control.get(), nullptr);
        page->resize(300, 600);
        page->show();
    }
    void TearDown() override
    {
        // The page was given plain pointers to the main engine and the control, so it goes first.
        // The engine follows while the table and the sound player it refers to are still alive.
        page.reset();
        main.reset();
        ControlFixture::TearDown();
    }

    // Waits (generously) until both engines have delivered a frame.
    bool BothStreaming()
    {
        // Both engines write into the same buffer; only the return values matter here.
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        return QTest::qWaitFor(
            [&] { return main->CopyLastFrame(pixels, w, h) && page->Session().Video().CopyLastFrame(pixels, w, h); },
            60000);
    }
    // One main capture as the window makes it.
    std::string CaptureMain()
    {
        // The buffer is local, so the function can also run on a worker thread. Without a frame it
        // returns an empty name and captures nothing.
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        if (!main->CopyLastFrame(pixels, w, h))
            return {};
        control->SetImage(pixels.data(), w, h, 24, 0);
        return control->Capture("");
    }
    std::vector<std::filesystem::path> Files() const
    {
        std::vector<std::filesystem::path> files;
        // The iterator gives entries in no fixed order and does not enter subfolders, so tests
        // should rely on the count and not on positions.
        for (const auto& e : std::filesystem::directory_iterator(storage.Path()))
            files.push_back(e.path());
        return files;
    }

    // The two instances give the table two devices, one for each engine.
    DemoCameraPolicy policy = [] {
        DemoCameraPolicy p{DemoCameraPolicy::Presence::Always, {}};
        p.instances = 2;
        return p;
    }();
    // The order of these members matters: they are destroyed from last to first, so the page and
    // the engine go before the sound player, the table and the provider they use.
    std::optional<CDemoCameraProvider> demo;
    std::optional<CVideoDeviceTable> table;
    SilentSoundPlayer sound;
    std::unique_ptr<CVideo> main;
    std::unique_ptr<CDialog_CameraTwo> page;
};

// In BGR order, as MeanOf returns it: blue 170, green 196, red 186.
const cv::Scalar kCounterWall(170, 196, 186);

TEST_F(CameraTwoPage, OpensTheCounterCameraBesideTheDocumentCamera)
{
    // The casts from control id to widget class are unchecked, so each id must really belong to a
    // widget of that class.
    auto* open = static_cast<QCheckBox*>(page->Control(1056));
    EXPECT_FALSE(page->Control(1058)->isEnabled());
    open->click();
    ASSERT_TRUE(page->Session().IsOpen());
    EXPECT_TRUE(open->isChecked());
    EXPECT_TRUE(page->Control(1058)->isEnabled());
    EXPECT_EQ(context->openCameraTwo, 1);
    EXPECT_EQ(page->Session().Video().GetCurDev(), 1);  // the main camera holds device 0
    auto* devices = static_cast<QComboBox*>(page->Control(1054));
    ASSERT_EQ(devices->count(), 2);
    EXPECT_EQ(devices->currentText().toStdString(), kDemoCounterCameraFriendlyName);
    ASSERT_TRUE(BothStreaming());
    auto* sizes = static_cast<QComboBox*>(page->Control(1055));
    QTRY_COMPARE_WITH_TIMEOUT(sizes->count(), 2, 60000);
    EXPECT_EQ(sizes->itemText(0), "640*480");
    EXPECT_EQ(sizes->itemText(1), "1280*720");

    // The second camera's size choice leaves the main camera's stored size alone.
    const int width = context->Width, height = context->Height;
    // Emits the signal directly, as if the user had picked the second entry; the box's own current
    // index does not change by this.
    sizes->activated(1);
    EXPECT_EQ(context->Width, width);
    EXPECT_EQ(context->Height, height);
    int w = 0, h = 0;
    ASSERT_TRUE(page->Session().CurrentSize(w, h));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);

    open->click();
    EXPECT_FALSE(page->Session().IsOpen());
    EXPECT_EQ(context->openCameraTwo, 0);
    EXPECT_EQ(devices->count(), 0);
    EXPECT_FALSE(page->Control(1058)->isEnabled());
}

TEST_F(CameraTwoPage, WithoutMergeEveryCaptureGivesTwoFiles)
{
    context->Combine = 0;
    ASSERT_EQ(page->OpenCameraTwo(), 1);
    ASSERT_TRUE(BothStreaming());
    const std::string mainFile = CaptureMain();
    ASSERT_FALSE(mainFile.empty());
    const auto files = Files();
    ASSERT_EQ(files.size(), 2u);
    bool secondSaved = false;
    // The file count alone does not tell whose files they are, so a saved event with param2 of 1
    // and a path other than the main file's is looked for.
    for (const RecordedEvent& e : listener.Events())
        secondSaved = secondSaved || (e.id == IMAGE_EVENT_SAVED && e.param2 == 1 && e.path != mainFile);
    EXPECT_TRUE(secondSaved);
    // The main picture holds the document scene alone.
    int w = 0, h = 0, bpp = 0, rowBytes = 0;
    control->GetImage(&w, &h, &bpp, &rowBytes);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 960);
}

TEST_F(CameraTwoPage, MergedCaptureHoldsBothScenesPlacedAsChosen)
{
    context->Combine = 1;
    // With the custom spot off, the corner in CombinePos decides the place.
    context->openCameraTwoCusPos = 0;
    context->CombinePos = 3;  // lower right
    static_cast<QAbstractButton*>(page->Control(1158))->click();  // side by side
    ASSERT_EQ(context->CombineState, 2);
    ASSERT_EQ(page->OpenCameraTwo(), 1);
    ASSERT_TRUE(BothStreaming());
    ASSERT_FALSE(CaptureMain().empty());
    EXPECT_EQ(Files().size(), 1u);
    int w = 0, h = 0, bpp = 0, rowBytes = 0;
    control->GetImage(&w, &h, &bpp, &rowBytes);
    // Side by side the widths add up to 1920, while the height is that of the taller picture, 960.
    ASSERT_EQ(w, 1280 + 640);
    ASSERT_EQ(h, 960);
    // Right of the document: the counter's wall at the top of the 640 × 480 picture,
    // which sits in the lower right corner; white above it.
    EXPECT_TRUE(Near(MeanOf(*control, 1280 + 20, 480 + 10, 100, 40), kCounterWall, 30));
    EXPECT_TRUE(Near(MeanOf(*control, 1280 + 20, 10, 100, 40), cv::Scalar(255, 255, 255), 2));
    // The same height on the document's side must differ, which shows that the wall colour comes
    // from the second camera.
    EXPECT_FALSE(Near(MeanOf(*control, 20, 480 + 10, 100, 40), kCounterWall, 30));

    static_cast<QAbstractButton*>(page->Control(1159))->click();  // one above the other
    ASSERT_EQ(context->CombineState, 1);
    ASSERT_FALSE(CaptureMain().empty());
    control->GetImage(&w, &h, &bpp, &rowBytes);
    // The camera was not reopened, so the new layout applies from the next capture. Now the
    // heights add up to 1440 and the wider picture gives the width.
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 960 + 480);
}

TEST_F(CameraTwoPage, ClosingMidStreamLeavesTheMainCaptureAlone)
{
    context->Combine = 1;
    ASSERT_EQ(page->OpenCameraTwo(), 1);
    ASSERT_TRUE(BothStreaming());
    // Captures on a worker while the page closes the second camera.
    std::thread worker([this] {
        // The results are ignored, because each of these captures may fall before, during or after
        // the close.
        for (int i = 0; i < 3; ++i)
            CaptureMain();
    });
    page->CloseCameraTwo();
    // No ASSERT may stand between the start of the thread and this join, since leaving the test
    // with a joinable thread would terminate the program. After it the control is used by this
    // thread alone.
    worker.join();
    EXPECT_FALSE(page->Session().IsOpen());
    ASSERT_FALSE(CaptureMain().empty());
    int w = 0, h = 0, bpp = 0, rowBytes = 0;
    control->GetImage(&w, &h, &bpp, &rowBytes);
    EXPECT_EQ(w, 1280);  // nothing merged once closed
    EXPECT_EQ(h, 960);
}

// OnDeviceChange receives the devices that are still present, so the camera that was removed is
// the one absent from the list.
TEST_F(CameraTwoPage, RemovalClosesOnlyTheSecondCamera)
{
    ASSERT_EQ(page->OpenCameraTwo(), 1);
    // The document camera left: the second one keeps running.
    page->OnDeviceChange({kDemoCounterCameraDisplayName});
    EXPECT_TRUE(page->Session().IsOpen());
    // The second camera left: it closes and its box is unchecked.
    page->OnDeviceChange({kDemoCameraDisplayName});
    EXPECT_FALSE(page->Session().IsOpen());
    EXPECT_FALSE(static_cast<QCheckBox*>(page->Control(1056))->isChecked());
    EXPECT_EQ(context->openCameraTwo, 0);
    // Either sign is enough: the main engine still runs, or it still holds device 0.
    EXPECT_EQ(main->IsVideoRunning() || main->GetCurDev() == 0, true);
}

TEST_F(CameraTwoPage, FloatingPreviewMarksTheCustomSpot)
{
    context->Combine = 1;
    // Offsets of 0 put the right and bottom edges of the preview on those of the picture.
    context->cameraTwoPosX = 0;
    context->cameraTwoPosY = 0;
    ASSERT_EQ(page->OpenCameraTwo(), 1);
    ASSERT_TRUE(BothStreaming());
    page->SetPictureRect(QRect(100, 50, 800, 600), 800.0 / 1280.0);
    static_cast<QAbstractButton*>(page->Control(1058))->click();
    ASSERT_EQ(context->openCameraTwoCusPos, 1);
    CDialog_ShowPreview* floating = page->FloatPreview();
    ASSERT_TRUE(floating->isVisible());
    // 640 × 480 at the display scale, in the lower right corner of the picture.
    QTRY_COMPARE_WITH_TIMEOUT(floating->geometry(), QRect(500, 350, 400, 300), 5000);
    ASSERT_FALSE(CaptureMain().empty());
    int w = 0, h = 0, bpp = 0, rowBytes = 0;
    control->GetImage(&w, &h, &bpp, &rowBytes);
    EXPECT_EQ(w, 1280);  // over the picture, no growth
    // The distance from the picture's left edge to the preview's, back in capture pixels: (100 -
    // 500) / 0.625 = -640.
    EXPECT_EQ(context->CombineOffsetX, -640);
    EXPECT_TRUE(Near(MeanOf(*control, 640 + 20, 480 + 10, 100, 40), kCounterWall, 30));
}

// The merge through the real image control: solid pictures show where the second lands.
TEST_F(ControlFixture, SecondPictureMergeTable)
{
    struct Case {
        const char* what;
        // In the custom row offsetX counts from the left edge with its sign turned, so -5 gives x
        // 5. offsetY counts from the bottom edge, so -4 gives y 30 - 10 - 4 = 16.
        int position, layout, cusPos, offsetX, offsetY;
        int secondW, secondH;
        int expectW, expectH;
        cv::Point secondAt;  // top-left of the second picture, rows from the top
    } cases[] = {
        {"side by side, lower right", 3, 2, 0, 0, 0, 20, 10, 60, 30, {40, 20}},
        {"one above the other, upper left", 1, 1, 0, 0, 0, 20, 10, 40, 40, {0, 0}},
        {"custom spot", 0, 0, 1, -5, -4, 20, 10, 40, 30, {5, 16}},
        {"second larger, side by side", 3, 2, 0, 0, 0, 50, 40, 90, 40, {40, 0}},
    };
    for (const Case& c : cases) {
        // The context and the control are shared by all rows, so each row sets all five fields and
        // leaves nothing over from the one before.
        context->CombinePos = c.position;
        context->CombineState = c.layout;
        context->openCameraTwoCusPos = c.cusPos;
        context->CombineOffsetX = c.offsetX;
        context->CombineOffsetY = c.offsetY;
        cv::Mat first(30, 40, CV_8UC3, cv::Scalar(200, 0, 0)), second(c.secondH, c.secondW, CV_8UC3, cv::Scalar(0, 0, 200));
        // Rows are padded to a multiple of 4 bytes: a width of 50 needs 150 bytes and takes 152,
        // while a width of 40 needs exactly 120.
        std::vector<uint8_t> a(size_t((40 * 3 + 3) / 4 * 4) * 30), b(size_t((c.secondW * 3 + 3) / 4 * 4) * c.secondH);
        // Copied row by row because the padded rows can be longer than those of the Mat. The
        // pictures are of one colour, so the row order does not matter.
        for (int y = 0; y < 30; ++y)
            std::memcpy(a.data() + size_t(y) * ((40 * 3 + 3) / 4 * 4), first.ptr(y), 40 * 3);
        for (int y = 0; y < c.secondH; ++y)
            std::memcpy(b.data() + size_t(y) * ((c.secondW * 3 + 3) / 4 * 4), second.ptr(y), size_t(c.secondW) * 3);
        ASSERT_EQ(control->SetImage(a.data(), 40, 30, 24, 0), 1);
        ASSERT_EQ(control->SetSecondImage(b.data(), c.secondW, c.secondH), 1);
        // Both pictures must be set before this call, which does the merge.
        ASSERT_EQ(control->ProcessImage(), 1) << c.what;
        int w = 0, h = 0, bpp = 0, rowBytes = 0;
        control->GetImage(&w, &h, &bpp, &rowBytes);
        EXPECT_EQ(w, c.expectW) << c.what;
        EXPECT_EQ(h, c.expectH) << c.what;
        // In the expected sizes the second picture fits whole, as in min(20, 60 - 40) = 20. The
        // limit shrinks the block when the merged picture comes out smaller than expected.
        const int visibleW = std::min(c.secondW, w - c.secondAt.x), visibleH = std::min(c.secondH, h - c.secondAt.y);
        EXPECT_TRUE(Near(MeanOf(*control, c.secondAt.x, c.secondAt.y, visibleW, visibleH), cv::Scalar(0, 0, 200), 3))
            << c.what;
    }
}

}  // namespace
}  // namespace pell::test
