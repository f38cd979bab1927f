// The property sheets and the video-control panel as widgets, offscreen, over the
// real engine with an emulated UVC camera (and the demo camera).

#include "capture/dialogs/camera/widgets/CameraPropertySheets.h"
#include "capture/dialogs/camera/widgets/Dialog_DeviceProperties.h"
#include "capture/dialogs/camera/widgets/Dialog_FormatProperties.h"
#include "capture/dialogs/camera/widgets/Dialog_VideoControl.h"
#include "capture/settings/UIConfig.h"

#include "tests/capture/video/EngineFixture.h"
#include "tests/support/WidgetsApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <numeric>

namespace pell {
namespace {

// Runs the sheets on an engine already started at 640 × 480 with one emulated camera. Most checks
// work a widget and then ask the camera itself, which covers the way from widget through sheet and
// engine to the device.
class CameraSheetWidgets : public test::EngineFixture {
protected:
    void SetUp() override
    {
        // Qt needs its application object before a widget is created.
        test::WidgetsApp();
        AddCamera(0, "1234", "5678", FastCamera());
        context->Width = 640;
        context->Height = 480;
        ASSERT_EQ(Start(), 1);
    }
    int CameraValue(uint32_t id) { return camera.ControlValue("/dev/video0", id); }
    template <typename W>
    static W* Editor(QWidget& sheet, uint32_t id, const char* suffix = "")
    {
        // Editors are found by object name: the control id in decimal plus a suffix, none for the
        // main editor, -slider or -reset for its companions. The result is null when no child has
        // both that name and the type W.
        return sheet.findChild<W*>(QString::number(id) + QLatin1String(suffix));
    }

    // folder belongs to the base class, so it is ready when this member is initialised.
    CUIConfig texts{folder.Folder()};
};

TEST_F(CameraSheetWidgets, DeviceSheetEditorsSetTheCameraAndShowItsDefaults)
{
    CDialog_DeviceProperties sheet(Engine(), texts);
    sheet.show();
    EXPECT_EQ(sheet.windowTitle(), QString::fromStdString(texts.Text("imageSetButton")));
    auto* brightness = Editor<QSlider>(sheet, V4L2_CID_BRIGHTNESS, "-slider");
    auto* brightnessNumber = Editor<QSpinBox>(sheet, V4L2_CID_BRIGHTNESS);
    auto* focusAuto = Editor<QCheckBox>(sheet, V4L2_CID_FOCUS_AUTO);
    auto* exposureMode = Editor<QComboBox>(sheet, V4L2_CID_EXPOSURE_AUTO);
    ASSERT_TRUE(brightness && brightnessNumber && focusAuto && exposureMode);
    // Every control of the camera has its editor, named after the control.
    for (const CameraControl& c : sheet.Model().Controls()) {
        QWidget* editor = Editor<QWidget>(sheet, c.id);
        ASSERT_TRUE(editor) << c.name;
        EXPECT_EQ(editor->accessibleName(), QString::fromStdString(c.name));
        EXPECT_TRUE(Editor<QPushButton>(sheet, c.id, "-reset")) << c.name;
    }
    EXPECT_EQ(brightness->maximum(), 128);  // -64 … 64 in steps of 1
    EXPECT_EQ(brightnessNumber->value(), 0);
    EXPECT_TRUE(focusAuto->isChecked());
    EXPECT_EQ(exposureMode->count(), 2);
    EXPECT_EQ(exposureMode->currentText(), QStringLiteral("Aperture Priority Mode"));

    // Slider positions count from the minimum: position 84 is -64 + 84 = 20, and in the other
    // direction -10 lies at 54.
    brightness->setValue(64 + 20);
    EXPECT_EQ(CameraValue(V4L2_CID_BRIGHTNESS), 20);
    EXPECT_EQ(brightnessNumber->value(), 20);  // the spin box follows
    brightnessNumber->setValue(-10);
    EXPECT_EQ(CameraValue(V4L2_CID_BRIGHTNESS), -10);
    EXPECT_EQ(brightness->value(), 54);
    QTest::mouseClick(focusAuto, Qt::LeftButton);
    EXPECT_EQ(CameraValue(V4L2_CID_FOCUS_AUTO), 0);
    exposureMode->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the test
    // sends it to act as the user.
    emit exposureMode->activated(0);
    EXPECT_EQ(CameraValue(V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_MANUAL);

    QTest::mouseClick(Editor<QPushButton>(sheet, V4L2_CID_BRIGHTNESS, "-reset"), Qt::LeftButton);
    EXPECT_EQ(CameraValue(V4L2_CID_BRIGHTNESS), 0);
    EXPECT_EQ(brightness->value(), 64);
    QTest::mouseClick(sheet.findChild<QPushButton*>(QStringLiteral("resetAll")), Qt::LeftButton);
    EXPECT_EQ(CameraValue(V4L2_CID_FOCUS_AUTO), 1);
    EXPECT_EQ(CameraValue(V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_APERTURE_PRIORITY);
    EXPECT_TRUE(focusAuto->isChecked());
}

TEST_F(CameraSheetWidgets, ClosingTheImageSettingsSendsTheEngineEvent)
{
    // Earlier steps may already have raised this event, so the check is on the increase.
    const int before = events.Count(VIDEO_EVENT_PROPERTIES_CLOSED);
    bool shown = false;
    // The handler must be registered first, because ShowImageSettings does not return until the
    // modal sheet is closed.
    test::WhenModalOpens([&](QWidget* modal) {
        shown = qobject_cast<CDialog_DeviceProperties*>(modal) != nullptr;
        if (auto* b = Editor<QSlider>(*modal, V4L2_CID_CONTRAST, "-slider"))
            b->setValue(70);
        modal->close();
    });
    EXPECT_EQ(ShowImageSettings(Engine(), texts, nullptr), 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(events.Count(VIDEO_EVENT_PROPERTIES_CLOSED), before + 1);
    // Closing keeps what was set; the sheet applies changes as the slider moves.
    EXPECT_EQ(CameraValue(V4L2_CID_CONTRAST), 70);
}

TEST_F(CameraSheetWidgets, FormatSheetSwitchesTheStreamToTheChosenFormat)
{
    QStringList mjpgSizes;
    test::WhenModalOpens([&](QWidget* modal) {
        auto* format = modal->findChild<QComboBox*>(QStringLiteral("format"));
        auto* sizes = modal->findChild<QListWidget*>(QStringLiteral("size"));
        ASSERT_TRUE(format && sizes);
        // The list is read before the format changes, because it then refills with the sizes of
        // YUY2.
        for (int i = 0; i < sizes->count(); ++i)
            mjpgSizes << sizes->item(i)->text();
        format->setCurrentIndex(1);  // YUY2
        sizes->setCurrentRow(1);     // 1280*960
        // The button named 1 accepts the sheet; 2, used further down, cancels it.
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    });
    EXPECT_EQ(ShowDeviceSettings(Engine(), texts, nullptr), 1);
    EXPECT_EQ(mjpgSizes, (QStringList{"640*480", "1600*1200", "2592*1944"}));
    EXPECT_EQ(Engine().GetVideoSubtypeName(), "YUY2");
    EXPECT_EQ(camera.CurrentFormat("/dev/video0").pixelformat, uint32_t(V4L2_PIX_FMT_YUYV));
    EXPECT_EQ(camera.CurrentFormat("/dev/video0").width, 1280u);

    // Cancelled: the stream comes back in the format it had.
    test::WhenModalOpens([](QWidget* modal) {
        // MJPG is picked before cancelling, so a choice that leaked through would change the
        // stream and fail the checks below.
        modal->findChild<QComboBox*>(QStringLiteral("format"))->setCurrentIndex(0);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
    });
    ShowDeviceSettings(Engine(), texts, nullptr);
    EXPECT_EQ(Engine().GetVideoSubtypeName(), "YUY2");
    EXPECT_EQ(camera.CurrentFormat("/dev/video0").width, 1280u);
}

TEST_F(CameraSheetWidgets, VideoControlPanelSwitchesTheStreamType)
{
    QWidget preview;
    preview.resize(640, 480);
    // Set before the panel is built, because the stored type decides which button opens disabled.
    context->VideoType = VIDEO_TYPE_MJPG;
    CDialog_VideoControl panel(&Engine(), *context, texts, &preview);
    // The panel is a child of preview, so it can become visible only with it.
    preview.show();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.geometry(), QRect(5, 445, 125, 30));
    EXPECT_FALSE(panel.HighSpeed()->isEnabled());
    EXPECT_TRUE(panel.HighQuality()->isEnabled());
    EXPECT_EQ(panel.HighQuality()->objectName(), QStringLiteral("1140"));
    EXPECT_EQ(panel.HighSpeed()->accessibleName(), QString::fromStdString(texts.Text("highSpeedButton")));

    QTest::mouseClick(panel.HighQuality(), Qt::LeftButton);
    // A click both stores the choice in the context and switches the running stream.
    EXPECT_EQ(context->VideoType, VIDEO_TYPE_YUY2);
    EXPECT_EQ(camera.CurrentFormat("/dev/video0").pixelformat, uint32_t(V4L2_PIX_FMT_YUYV));
    EXPECT_EQ(Engine().GetVideoSubtypeName(), "YUY2");
    EXPECT_TRUE(panel.HighSpeed()->isEnabled());
    EXPECT_FALSE(panel.HighQuality()->isEnabled());
    QTest::mouseClick(panel.HighSpeed(), Qt::LeftButton);
    EXPECT_EQ(camera.CurrentFormat("/dev/video0").pixelformat, uint32_t(V4L2_PIX_FMT_MJPEG));
    EXPECT_FALSE(panel.HighSpeed()->isEnabled());

    // Neither type stored: the running stream decides.
    context->VideoType = 0;
    Engine().StopVideo();
    Engine().SetResolution(640, 480, VIDEO_TYPE_YUY2);
    ASSERT_EQ(Engine().StartVideo(), 1);
    // The engine was switched directly and not through the panel, so the panel has to be told to
    // look again.
    panel.Refresh();
    EXPECT_TRUE(panel.HighSpeed()->isEnabled());
    EXPECT_FALSE(panel.HighQuality()->isEnabled());

    preview.resize(800, 600);
    // The panel keeps its distance from the bottom edge when the preview grows: 600 - 35 = 565.
    EXPECT_EQ(panel.geometry(), QRect(5, 565, 125, 30));
    panel.SetVideo(nullptr);
    EXPECT_FALSE(panel.isVisible());
}

double MeanLevel(const std::vector<uint8_t>& frame)
{
    // An empty frame gives 0 instead of a division by zero. The start value 0.0 makes accumulate
    // sum in double.
    return frame.empty() ? 0 : std::accumulate(frame.begin(), frame.end(), 0.0) / double(frame.size());
}

TEST_F(CameraSheetWidgets, ImageSettingsChangeTheDemoCamerasBrightness)
{
    CDemoCameraProvider demoCamera{DemoCameraPolicy{DemoCameraPolicy::Presence::Always, {}}};
    CVideoDeviceTable demoTable{{&demoCamera}, nullptr};
    // The camera, table and sink are declared outside the inner block, so they outlive the engine
    // that works with them.
    test::FrameSink frames;
    {
        CVideo v(*context, demoTable, &sound);
        v.EnumDevices();
        v.AddPutImage(&frames);
        ASSERT_EQ(v.InitCapture(), 1);
        ASSERT_EQ(v.SetCurDev(0), 1);
        v.SetResolution(640, 480, VIDEO_TYPE_MJPG);
        ASSERT_EQ(v.StartVideo(), 1);
        ASSERT_TRUE(frames.WaitFrames(2));
        int w, h, bytes;
        // Baseline at the default settings, taken before the sheet touches the camera.
        const double normal = MeanLevel(frames.Last(w, h, bytes));

        // Declared after v, so it is destroyed first and does not outlive the engine it works on.
        CDialog_DeviceProperties sheet(v, texts);
        sheet.show();
        for (uint32_t id : {V4L2_CID_BRIGHTNESS, V4L2_CID_CONTRAST, V4L2_CID_SATURATION, V4L2_CID_EXPOSURE_ABSOLUTE,
                            V4L2_CID_FOCUS_ABSOLUTE})
            EXPECT_TRUE(Editor<QSlider>(sheet, id, "-slider")) << id;
        EXPECT_TRUE(Editor<QCheckBox>(sheet, V4L2_CID_FOCUS_AUTO));
        EXPECT_TRUE(Editor<QComboBox>(sheet, V4L2_CID_EXPOSURE_AUTO));
        // The exposure time does nothing while automatic exposure is on.
        EXPECT_FALSE(Editor<QSlider>(sheet, V4L2_CID_EXPOSURE_ABSOLUTE, "-slider")->isEnabled());

        Editor<QSlider>(sheet, V4L2_CID_BRIGHTNESS, "-slider")->setValue(0);  // -64
        // Three more frames are awaited, so that one produced before the change is not the one
        // measured.
        const int seen = frames.Frames();
        ASSERT_TRUE(frames.WaitFrames(seen + 3));
        // The mean must drop by more than 40 of 255 levels, so a small variation between frames
        // cannot pass for the change.
        EXPECT_LT(MeanLevel(frames.Last(w, h, bytes)), normal - 40);
        v.StopVideo();
    }
}

}  // namespace
}  // namespace pell
