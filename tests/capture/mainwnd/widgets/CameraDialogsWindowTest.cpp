// The camera dialogs in the real main window on the demo camera: the settings
// pages' buttons open them, the video-control panel floats over the preview, and
// what they change reaches the camera, the working settings and the files.

#include "capture/dialogs/camera/widgets/Dialog_DeviceProperties.h"
#include "capture/dialogs/camera/widgets/Dialog_VideoControl.h"
#include "capture/dialogs/settings/SettingsPageLayout.h"
#include "capture/dialogs/settings/widgets/SettingsPanel.h"
#include "tests/capture/mainwnd/widgets/MainWindowFixture.h"
#include "tests/support/WidgetsApplication.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include <linux/videodev2.h>

#include <numeric>

namespace pell::test {
namespace {

class CameraDialogsWindow : public MainWindowFixture {
protected:
    // The mean level of the frame the camera delivers now.
    double FrameLevel()
    {
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        if (!window_->Video()->CopyLastFrame(pixels, w, h) || pixels.empty())
            return -1;
        return std::accumulate(pixels.begin(), pixels.end(), 0.0) / double(pixels.size());
    }
    // Waits for a few new frames to be painted.
    void WaitFrames()
    {
        const int seen = window_->Preview()->FramesPainted();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window_->Preview()->FramesPainted() >= seen + 3; }, 60000));
    }
    QWidget* Advance(int id) const { return window_->Settings()->Advance()->Control(id); }
};

TEST_F(CameraDialogsWindow, ImageSettingsDarkenTheDemoPictureAndTheSettingIsKept)
{
    StartWindow();
    WaitFrames();
    const double before = FrameLevel();
    ASSERT_GT(before, 0);
    bool sheetShown = false;
    WhenModalOpens([&](QWidget* modal) {
        sheetShown = qobject_cast<CDialog_DeviceProperties*>(modal) != nullptr;
        if (auto* slider = modal->findChild<QSlider*>(QString::number(V4L2_CID_BRIGHTNESS) + "-slider"))
            slider->setValue(0);  // the lowest brightness, -64
        WaitFrames();
        modal->close();
    });
    auto* button = static_cast<QPushButton*>(Advance(adv::ImageSettingsButton));
    ASSERT_TRUE(button);
    button->click();
    EXPECT_TRUE(sheetShown);
    EXPECT_LT(FrameLevel(), before - 40);
    // Closing the sheet stores the picture properties as working settings.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ctx_->Brightness == -64; }, 60000));
}

TEST_F(CameraDialogsWindow, VideoControlPanelFloatsOverThePreviewAndSwitchesTheStream)
{
    ctx_->VideoType = VIDEO_TYPE_MJPG;
    StartWindow();
    CDialog_VideoControl* panel = window_->VideoControlPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isVisible(); }, 60000));
    EXPECT_EQ(panel->parentWidget(), window_->Preview());
    EXPECT_EQ(panel->geometry(), QRect(5, window_->Preview()->height() - 35, 125, 30));
    EXPECT_FALSE(panel->HighSpeed()->isEnabled());
    panel->HighQuality()->click();
    EXPECT_EQ(window_->Video()->GetVideoSubtypeName(), "YUY2");
    EXPECT_EQ(ctx_->VideoType, VIDEO_TYPE_YUY2);
    WaitFrames();  // the picture runs again after the restart
    EXPECT_TRUE(panel->HighSpeed()->isEnabled());
    EXPECT_FALSE(panel->HighQuality()->isEnabled());
    window_->resize(1100, 760);
    // The panel follows the preview's new size once the layout has run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->geometry().bottom() == window_->Preview()->height() - 6; }, 60000))
        << panel->geometry().bottom() << " against " << window_->Preview()->height() - 6;
}

TEST_F(CameraDialogsWindow, WatermarkAndScanModeButtonsOpenTheirDialogs)
{
    StartWindow();
    watermark_.text = "Before";
    WhenModalOpens([](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), QStringLiteral("196"));
        modal->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    static_cast<QPushButton*>(Advance(adv::WatermarkButton))->click();
    WaterMarkSettings saved;
    LoadWaterMarkSettings(WaterMarkConfigFile(program_.Text() + "/"), saved);
    EXPECT_EQ(saved.text, "Before");  // the shipped file said otherwise

    ctx_->CaptureModeIndex = 3;
    const bool detectBefore = ctx_->CaptureModes.at(3).DetectClr;
    WhenModalOpens([](QWidget* modal) {
        EXPECT_EQ(modal->findChild<QListWidget*>(QStringLiteral("1153"))->currentRow(), 3);
        modal->findChild<QCheckBox*>(QStringLiteral("1155"))->click();
        modal->close();
    });
    static_cast<QPushButton*>(window_->Settings()->General()->Control(gen::ScanModeButton))->click();
    EXPECT_NE(ctx_->CaptureModes.at(3).DetectClr, detectBefore);
}

}  // namespace
}  // namespace pell::test
