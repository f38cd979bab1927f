// The general page on the real engine over emulated UVC cameras: its lists and
// camera controls after the engine's events, the procedures through the page with
// a fake clock, and a device switch that fails.

#include "capture/dialogs/settings/SettingsPageLayout.h"
#include "capture/dialogs/settings/widgets/Dialog_ExposureLock.h"
#include "capture/dialogs/settings/widgets/GuiThreadCheck.h"
#include "capture/dialogs/settings/widgets/Table_General.h"
#include "capture/settings/UIConfig.h"

#include "tests/capture/dialogs/settings/FakeProcedureClock.h"
#include "tests/capture/video/EngineFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <linux/videodev2.h>

namespace pell::test {
namespace {

// Drives the general page as a live Qt widget while the engine streams from emulated cameras, and
// checks the outcome both on the page's widgets and in the camera's V4L2 controls. SetUp builds
// the page with a fake clock, StartOn joins page and engine and starts the stream, and TearDown
// parts them before the page is destroyed. What the engine or a procedure reports from another
// thread shows on the page only after the Qt event loop has run, so tests call processEvents or
// wait for a signal before they look.
QApplication& App()
{
    // QApplication keeps references to argc and argv, so both have to live as long as it does.
    static int argc = 1;
    static char name[] = "pell-tests";
    static char* argv[] = {name, nullptr};
    // Built on the first call and never deleted: Qt allows one application object per process, and
    // the later tests use the same one.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class GeneralPageOnCamera : public EngineFixture {
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget is constructed.
        App();
        context->SupportFreezeEW = 1;
        texts = std::make_unique<CUIConfig>(folder.Folder());
        page = std::make_unique<CTable_General>(*context, *texts);
        // With this clock the 15000 ms focus run takes no real time.
        page->SetClock(&clock);
        page->show();
    }
    void StartOn(int cameras)
    {
        // The cameras share their ids and differ only in the bus path, which ends in -1 for
        // /dev/video0 and -2 for /dev/video1.
        for (int i = 0; i < cameras; ++i)
            AddCamera(i, "1234", "5678", FastCamera("usb-0000:00:14.0-" + std::to_string(i + 1)));
        page->SetVideo(&Engine());
        // Registered before Start, so that the events of the first start reach the page too.
        Engine().AddListener(page.get());
        ASSERT_EQ(Start(), 1);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The engine must forget the page before the page is destroyed, or its next event would go
        // to a dead object.
        if (video)
            video->RemoveListener(page.get());
        page.reset();
        // Read after the page is gone, so calls made during its destruction count as well.
        EXPECT_EQ(OffGuiThreadCalls(), 0);
    }
    // The cast is unchecked: T must be the control's real class or a base of it. QWidget is enough
    // for visibility and enabled state.
    template <class T>
    T* Get(int id) const
    {
        return static_cast<T*>(page->Control(id));
    }
    int Camera(uint32_t id) const { return camera.ControlValue("/dev/video0", id); }
    // Copies the list under its mutex, so the test compares a snapshot that no other thread can
    // change.
    std::vector<std::pair<std::string, int>> Holds()
    {
        std::lock_guard lock(makerCalls.mutex);
        return makerCalls.holds;
    }

    // The page is handed the clock and the texts, so both are declared before it and outlive it.
    FakeProcedureClock clock;
    std::unique_ptr<CUIConfig> texts;
    std::unique_ptr<CTable_General> page;
};

TEST_F(GeneralPageOnCamera, EngineEventsFillTheListsAndTheCameraControls)
{
    StartOn(2);
    auto* devices = Get<QComboBox>(gen::DeviceCombo);
    ASSERT_EQ(devices->count(), 2);
    EXPECT_EQ(devices->currentIndex(), 0);
    auto* sizes = Get<QComboBox>(gen::ResolutionCombo);
    // Guards the subscript below: an index of -1 cast to size_t would point far outside the list.
    ASSERT_GE(Engine().GetCurResolutionIndex(), 0);
    EXPECT_EQ(sizes->currentText().toStdString(),
              Engine().GetResolutionNames()[size_t(Engine().GetCurResolutionIndex())]);
    auto* brightness = Get<QSlider>(gen::BrightnessSlider);
    EXPECT_TRUE(brightness->isEnabled());
    EXPECT_EQ(brightness->minimum(), -64);
    EXPECT_EQ(brightness->maximum(), 64);
    EXPECT_EQ(Get<QLineEdit>(gen::BrightnessValue)->text(), QStringLiteral("0"));
    EXPECT_TRUE(Get<QCheckBox>(gen::AutoExposure)->isChecked());
    EXPECT_FALSE(Get<QSlider>(gen::ExposureSlider)->isEnabled());
    EXPECT_TRUE(Get<QWidget>(gen::FocusButton)->isVisible());
    // SupportFreezeEW: automatic exposure and the fixed exposure instead of the slider.
    EXPECT_TRUE(Get<QWidget>(gen::AutoExposure)->isVisible());
    EXPECT_TRUE(Get<QWidget>(gen::FixedExposureButton)->isVisible());
    EXPECT_FALSE(Get<QWidget>(gen::ExposureSlider)->isVisible());
    EXPECT_FALSE(Get<QWidget>(gen::DefaultButton)->isVisible());
    EXPECT_FALSE(Get<QWidget>(gen::Progress)->isVisible());

    // The brightness goes to the camera when the thumb is released.
    brightness->setSliderDown(true);
    brightness->setSliderPosition(25);
    EXPECT_EQ(Camera(V4L2_CID_BRIGHTNESS), 0);
    // Qt emits sliderReleased here. Until then the thumb stands at 25 while the camera still holds
    // 0.
    brightness->setSliderDown(false);
    EXPECT_EQ(Camera(V4L2_CID_BRIGHTNESS), 25);
    EXPECT_EQ(Get<QLineEdit>(gen::BrightnessValue)->text(), QStringLiteral("25"));

    // Automatic exposure off and on again.
    Get<QCheckBox>(gen::AutoExposure)->click();
    EXPECT_EQ(Camera(V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_MANUAL);
    // The slider is hidden in this layout, but its enabled state still follows the check box.
    EXPECT_TRUE(Get<QSlider>(gen::ExposureSlider)->isEnabled());
    EXPECT_EQ(Get<QLineEdit>(gen::ExposureValue)->text(), QStringLiteral("156"));
    Get<QCheckBox>(gen::AutoExposure)->click();
    EXPECT_EQ(Camera(V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_APERTURE_PRIORITY);
    EXPECT_FALSE(Get<QSlider>(gen::ExposureSlider)->isEnabled());
}

// The resolution list holds the sizes of the compression that streams, and an entry
// chosen from it opens the camera at that size.
TEST_F(GeneralPageOnCamera, ResolutionListShowsTheSizesOfTheStreamingFormat)
{
    // A model entry without a stream type of its own: the chosen one stays.
    folder.WriteDevXml(MakeDevXml({{"vid_1234", "pid_5678", 0, 0, 0, -1, 2}}));
    // Set before StartOn, because the first stream is opened with it.
    context->VideoType = VIDEO_TYPE_MJPG;
    StartOn(1);
    auto* sizes = Get<QComboBox>(gen::ResolutionCombo);
    auto entries = [sizes] {
        std::vector<std::string> texts;
        for (int i = 0; i < sizes->count(); ++i)
            texts.push_back(sizes->itemText(i).toStdString());
        return texts;
    };
    EXPECT_EQ(entries(), (std::vector<std::string>{"640*480", "1600*1200", "2592*1944"}));
    ASSERT_EQ(Engine().SetVideoType(VIDEO_TYPE_YUY2), 1);
    QApplication::processEvents();
    EXPECT_EQ(entries(), (std::vector<std::string>{"640*480", "1280*960"}));
    // Qt emits activated only for a choice made by the user, so setting the index in code has to
    // be followed by emitting it by hand.
    sizes->setCurrentIndex(1);
    emit sizes->activated(1);
    QApplication::processEvents();
    // Read from the device and not from the list, which shows that the stream was really reopened
    // at the chosen size.
    EXPECT_EQ(camera.CurrentFormat("/dev/video0").width, 1280u);
    EXPECT_EQ(camera.CurrentFormat("/dev/video0").pixelformat, uint32_t(V4L2_PIX_FMT_YUYV));
    EXPECT_EQ(sizes->currentText(), QStringLiteral("1280*960"));
}

TEST_F(GeneralPageOnCamera, FocusButtonRunsTheProcedureAndComesBack)
{
    StartOn(1);
    // The spy exists before the click, so the end of the procedure cannot be missed.
    QSignalSpy finished(page.get(), &CTable_General::ProcedureFinished);
    auto* focus = Get<QPushButton>(gen::FocusButton);
    focus->click();
    // The worker may already be done on the fake clock, but the page learns of it only when the
    // event loop runs inside wait below, so the busy state can still be seen here.
    EXPECT_FALSE(focus->isEnabled());  // no second run while one is going
    EXPECT_TRUE(Get<QProgressBar>(gen::Progress)->isVisible());
    EXPECT_EQ(Get<QProgressBar>(gen::Progress)->maximum(), 15000);
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(focus->isEnabled());
    EXPECT_FALSE(Get<QProgressBar>(gen::Progress)->isVisible());
    EXPECT_EQ(Camera(V4L2_CID_FOCUS_AUTO), 0);
}

TEST_F(GeneralPageOnCamera, FixedExposureAsksForThePageThenLocks)
{
    StartOn(1);
    // Starts at 0 so that the click on the dialog's box makes a visible change to 1.
    context->AdjustImageOnBegining = 0;
    QSignalSpy finished(page.get(), &CTable_General::ProcedureFinished);
    auto* fixed = Get<QPushButton>(gen::FixedExposureButton);
    fixed->click();
    // The click has returned with the dialog still open, so the dialog is found as a child of the
    // page and operated from here.
    auto* dialog = page->findChild<CDialog_ExposureLock*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), texts->Text("adjustExposureDialog"));
    EXPECT_TRUE(Holds().empty());  // nothing happens before the operator is ready
    dialog->AutoStartBox()->click();
    EXPECT_EQ(context->AdjustImageOnBegining, 1);
    dialog->StartButton()->click();
    EXPECT_FALSE(fixed->isEnabled());
    EXPECT_FALSE(Get<QCheckBox>(gen::AutoExposure)->isChecked());
    EXPECT_TRUE(Get<QWidget>(gen::AdjustingLabel)->isVisible());
    EXPECT_EQ(Get<QProgressBar>(gen::Progress)->maximum(), 2000);
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(fixed->isEnabled());
    EXPECT_FALSE(Get<QWidget>(gen::AdjustingLabel)->isVisible());
    EXPECT_FALSE(Get<QWidget>(gen::Progress)->isVisible());
    // The release comes first, so the camera can settle, and the lock follows. A confirm goes with
    // each of the two.
    const std::vector<std::pair<std::string, int>> expected = {
        {"hold", 0}, {"confirm", 0}, {"hold", 1}, {"confirm", 1}};
    EXPECT_EQ(Holds(), expected);
}

TEST_F(GeneralPageOnCamera, StoppingTheStreamEndsARunningProcedure)
{
    StartOn(1);
    // A clock that never moves by itself: the procedure runs until it is stopped.
    CSteadyProcedureClock steady;
    // On the fake clock the procedure could be over before StopVideo is called.
    page->SetClock(&steady);
    QSignalSpy finished(page.get(), &CTable_General::ProcedureFinished);
    Get<QPushButton>(gen::FocusButton)->click();
    ASSERT_TRUE(page->ProcedureRunning());
    Engine().StopVideo();  // 10002: the worker ends before the stream goes
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(Get<QWidget>(gen::FocusButton)->isEnabled());
    // The clock is a local of this test while the page lives until TearDown, so the page must let
    // go of it first.
    page->SetClock(nullptr);
}

TEST_F(GeneralPageOnCamera, FailedDeviceSwitchLeavesTheEngineClosed)
{
    StartOn(2);
    auto* devices = Get<QComboBox>(gen::DeviceCombo);
    ASSERT_EQ(devices->count(), 2);
    // Unplugged only after the list was filled, so the entry can still be chosen and the failure
    // comes from opening it.
    camera.Unplug("/dev/video1");  // still listed, but it cannot be opened
    devices->setCurrentIndex(1);
    emit devices->activated(1);
    EXPECT_EQ(Engine().IsVideoRunning(), 0);
    EXPECT_TRUE(Engine().GetDeviceNames().empty());  // closed, not half-open
    // Zero includes /dev/video0: a failed switch does not fall back to the camera that was
    // streaming before.
    EXPECT_EQ(camera.OpenDescriptorCount(), 0);  // no device left half-open
    // The list stays, so another device can be chosen.
    EXPECT_EQ(devices->count(), 2);
    devices->setCurrentIndex(0);
    emit devices->activated(0);
    EXPECT_EQ(Engine().GetCurDev(), 0);
    // qWaitFor keeps the event loop running while the stream comes up. The 60 s are only an upper
    // limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Engine().IsVideoRunning() == 1; }, 60000));
}

}  // namespace
}  // namespace pell::test
