// The window over a USB camera that is pulled and plugged in again.

#include "MainWindowFixture.h"

#include "capture/mainwnd/StatusTexts.h"
#include "capture/video/V4l2CameraProvider.h"
#include "platform/v4l2/emulated/EmulatedUvcCamera.h"
#include "tests/capture/video/VideoTestSupport.h"

namespace pell::test {
namespace {

class CameraLossWindow : public MainWindowFixture {
protected:
    void PlugIn()
    {
        EmulatedCameraSpec spec = TypicalDocumentCameraSpec();
        spec.framesPerSecond = 60;
        camera_.AddNode("/dev/video0", std::move(spec));
        directory_.Set({{"/dev/video0", "1234", "5678"}});
    }
    void Pull()
    {
        camera_.Unplug("/dev/video0");
        directory_.Set({});
    }

    CEmulatedUvcCamera camera_;
    FixedNodeDirectory directory_;
    CV4l2CameraProvider v4l2_{camera_, directory_};
};

TEST_F(CameraLossWindow, StatusSaysSoAndTheReturningCameraRunsAtItsSize)
{
    providers_ = {&v4l2_};
    PlugIn();
    ctx_->Width = 1600;
    ctx_->Height = 1200;
    ctx_->VideoType = VIDEO_TYPE_MJPG;
    StartWindow();
    const QString lost = QString::fromStdString(texts_->Text("cameraLostState"));
    const QString running = QString::fromStdString(LabelledPane(texts_->Text("rsState"), "1600*1200"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->PaneText(1) == running; }, 60000));

    // The stream notices the pull before the system tells the window.
    Pull();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->PaneText(0) == lost; }, 60000));
    EXPECT_TRUE(window_->PaneText(1).isEmpty());
    window_->OnDeviceChange();
    QCoreApplication::processEvents();  // what the removal posted to the window
    EXPECT_EQ(window_->PaneText(0), lost);

    // Back at the size it had, though the working size changed meanwhile.
    ctx_->Width = 640;
    ctx_->Height = 480;
    PlugIn();
    const int painted = window_->Preview()->FramesPainted();
    window_->OnDeviceChange();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window_->PaneText(1) == running; }, 60000));
    EXPECT_NE(window_->PaneText(0), lost);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window_->Preview()->FramesPainted() > painted; }, 60000));
}

}  // namespace
}  // namespace pell::test
