// The general page's camera controls and procedures against the real engine on an
// emulated UVC camera: what the camera holds afterwards is read back from its
// V4L2 controls.

#include "capture/dialogs/settings/CameraControls.h"
#include "capture/dialogs/settings/CameraProcedures.h"

#include "FakeProcedureClock.h"
#include "tests/capture/video/EngineFixture.h"

#include <gtest/gtest.h>

#include <linux/videodev2.h>

namespace pell::test {
namespace {

class CameraControlsOnUvc : public EngineFixture {
protected:
    void SetUp() override
    {
        AddCamera(0, "1234", "5678", FastCamera());
        ASSERT_EQ(Start(), 1);
    }
    int Camera(uint32_t id) const { return camera.ControlValue("/dev/video0", id); }
    std::vector<std::pair<std::string, int>> Holds()
    {
        std::lock_guard lock(makerCalls.mutex);
        return makerCalls.holds;
    }
};

TEST_F(CameraControlsOnUvc, RefreshShowsTheCamerasRangesAndItsFocus)
{
    CCameraControls controls(Engine(), true);
    const CameraControlsView view = controls.Refresh();
    EXPECT_TRUE(view.Brightness.Enabled);
    EXPECT_EQ(view.Brightness.Minimum, -64);
    EXPECT_EQ(view.Brightness.Maximum, 64);
    EXPECT_EQ(view.Brightness.Position, 0);
    EXPECT_EQ(view.Brightness.Text, "0");
    // Exposure: automatic shown checked, the slider waits for the box to be cleared.
    EXPECT_TRUE(view.AutoExposureChecked);
    EXPECT_TRUE(view.AutoExposureEnabled);
    EXPECT_FALSE(view.Exposure.Enabled);
    EXPECT_EQ(view.Exposure.Minimum, 1);
    EXPECT_EQ(view.Exposure.Maximum, 5000);
    EXPECT_TRUE(view.FocusVisible);
    // Without the automatic-exposure box the slider is the only way to the exposure.
    EXPECT_TRUE(CCameraControls(Engine(), false).Refresh().Exposure.Enabled);
}

TEST_F(CameraControlsOnUvc, SlidersAndDefaultsReachTheCamera)
{
    CCameraControls controls(Engine(), false);
    EXPECT_EQ(controls.ApplyBrightness(40), "40");
    EXPECT_EQ(Camera(V4L2_CID_BRIGHTNESS), 40);
    EXPECT_EQ(context->Brightness, 40);  // kept for the next start
    EXPECT_EQ(controls.ApplyExposure(900), "900");
    EXPECT_EQ(Camera(V4L2_CID_EXPOSURE_ABSOLUTE), 900);
    EXPECT_EQ(Camera(V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_MANUAL);

    const CameraControlsView view = controls.RestoreDefaults();
    EXPECT_EQ(Camera(V4L2_CID_BRIGHTNESS), 0);
    EXPECT_EQ(view.Brightness.Position, 0);
    // The camera's default exposure is its automatic one.
    EXPECT_EQ(Camera(V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_APERTURE_PRIORITY);
}

TEST_F(CameraControlsOnUvc, AutomaticExposureSequence)
{
    CCameraControls controls(Engine(), true);
    controls.Refresh();
    // Cleared: the camera holds its exposure and goes manual at the value it had.
    const auto manual = controls.SetAutoExposure(false);
    EXPECT_TRUE(manual.SliderEnabled);
    ASSERT_TRUE(manual.ExposureText);
    EXPECT_EQ(*manual.ExposureText, "156");
    EXPECT_EQ(Camera(V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_MANUAL);
    EXPECT_EQ(Camera(V4L2_CID_EXPOSURE_ABSOLUTE), 156);
    // Checked: released and automatic again.
    const auto automatic = controls.SetAutoExposure(true);
    EXPECT_FALSE(automatic.SliderEnabled);
    EXPECT_FALSE(automatic.ExposureText);
    EXPECT_EQ(Camera(V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_APERTURE_PRIORITY);
    const std::vector<std::pair<std::string, int>> expected = {
        {"hold", 1}, {"confirm", 1}, {"hold", 0}, {"confirm", 0}};
    EXPECT_EQ(Holds(), expected);
}

TEST_F(CameraControlsOnUvc, FocusRunsAutomaticThenFixesTheFoundValue)
{
    ASSERT_TRUE(BeginFocus(Engine()));
    EXPECT_EQ(Camera(V4L2_CID_FOCUS_AUTO), 1);
    FakeProcedureClock clock;
    std::vector<ProcedureProgress> seen;
    std::vector<int> autoWhileWaiting;
    int autoAtTheEnd = -1;  // the page shows the end as soon as it is reported
    clock.onWait = [&](int64_t) { autoWhileWaiting.push_back(Camera(V4L2_CID_FOCUS_AUTO)); };
    RunFocus(Engine(), clock, {}, [&](const ProcedureProgress& p) {
        seen.push_back(p);
        if (p.Finished)
            autoAtTheEnd = Camera(V4L2_CID_FOCUS_AUTO);
    });
    // 15 s in 2 s steps: 8 readings, then the final one.
    ASSERT_EQ(seen.size(), 9u);
    const int positions[] = {0, 10000, 20000, 30000, 40000, 50000, 60000, 70000, 80000};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].Position, positions[i]) << i;
        EXPECT_EQ(seen[i].BarVisible, positions[i] <= 14999) << i;  // gone after 3 s
        EXPECT_EQ(seen[i].ButtonEnabled, i + 1 == seen.size()) << i;
    }
    EXPECT_TRUE(seen.back().Finished);
    EXPECT_EQ(autoWhileWaiting, std::vector<int>(8, 1));  // the camera focuses meanwhile
    EXPECT_EQ(autoAtTheEnd, 0);                            // then it is fixed, before the end is reported
    EXPECT_EQ(Camera(V4L2_CID_FOCUS_ABSOLUTE), 68);
}

TEST_F(CameraControlsOnUvc, FixedExposureSettlesTwoSecondsThenLocks)
{
    BeginFixedExposure(Engine());
    FakeProcedureClock clock;
    std::vector<ProcedureProgress> seen;
    std::vector<size_t> holdsWhileSettling;
    std::vector<std::pair<std::string, int>> holdsAtTheEnd;  // the page shows the end as soon as it is reported
    clock.onWait = [&](int64_t) { holdsWhileSettling.push_back(Holds().size()); };
    RunFixedExposure(Engine(), clock, {}, [&](const ProcedureProgress& p) {
        seen.push_back(p);
        if (p.Finished)
            holdsAtTheEnd = Holds();
    });
    ASSERT_EQ(seen.size(), 11u);  // 0, 200, … 1800, then the end
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        EXPECT_EQ(seen[i].Position, int(i) * 200);
        EXPECT_TRUE(seen[i].BarVisible && seen[i].LabelVisible && !seen[i].ButtonEnabled);
    }
    const ProcedureProgress& end = seen.back();
    EXPECT_EQ(end.Position, 2000);
    EXPECT_FALSE(end.BarVisible || end.LabelVisible);
    EXPECT_TRUE(end.ButtonEnabled && end.Finished);
    // Released before the settling, held only after it.
    EXPECT_EQ(holdsWhileSettling, std::vector<size_t>(10, 2));
    const std::vector<std::pair<std::string, int>> expected = {
        {"hold", 0}, {"confirm", 0}, {"hold", 1}, {"confirm", 1}};
    EXPECT_EQ(holdsAtTheEnd, expected);  // locked before the end is reported
    EXPECT_EQ(Holds(), expected);
}

TEST_F(CameraControlsOnUvc, StoppedProceduresEndAtOnceAndLeaveTheCameraFree)
{
    std::stop_source stop;
    FakeProcedureClock clock;
    int waits = 0;
    clock.onWait = [&](int64_t) {
        if (++waits == 2)
            stop.request_stop();
    };
    std::vector<ProcedureProgress> seen;
    BeginFixedExposure(Engine());
    RunFixedExposure(Engine(), clock, stop.get_token(), [&](const ProcedureProgress& p) { seen.push_back(p); });
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.back().Finished && seen.back().ButtonEnabled && !seen.back().BarVisible);
    EXPECT_EQ(Holds().size(), 2u);  // the release only

    ASSERT_TRUE(BeginFocus(Engine()));
    seen.clear();
    RunFocus(Engine(), clock, stop.get_token(), [&](const ProcedureProgress& p) { seen.push_back(p); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen.back().Finished && seen.back().ButtonEnabled);
    EXPECT_EQ(Camera(V4L2_CID_FOCUS_AUTO), 1);  // not fixed half-way
}

// A camera without focus and with a brightness the engine refuses (not listed in
// Dev.xml: every property is refused).
class CameraControlsRefused : public EngineFixture {
protected:
    CameraControlsRefused() : EngineFixture(MakeDevXml({})) {}
};

TEST_F(CameraControlsRefused, RefusedBrightnessShowsTheWideRangeAtZeroAndNoFocus)
{
    AddCamera(0, "aaaa", "bbbb", FastCamera());
    ASSERT_EQ(Start(), 1);
    const CameraControlsView view = CCameraControls(Engine(), true).Refresh();
    EXPECT_FALSE(view.Brightness.Enabled);
    EXPECT_EQ(view.Brightness.Minimum, -100);
    EXPECT_EQ(view.Brightness.Maximum, 100);
    EXPECT_EQ(view.Brightness.Position, 0);
    EXPECT_EQ(view.Brightness.Text, "");
    EXPECT_FALSE(view.FocusVisible);
    EXPECT_FALSE(BeginFocus(Engine()));
}

using CameraControlsNoFocus = EngineFixture;

TEST_F(CameraControlsNoFocus, CameraWithoutFocusHidesTheFocusButton)
{
    EmulatedCameraSpec spec = FastCamera();
    std::erase_if(spec.controls, [](const EmulatedControl& c) {
        return c.id == V4L2_CID_FOCUS_ABSOLUTE || c.id == V4L2_CID_FOCUS_AUTO;
    });
    AddCamera(0, "1234", "5678", spec);
    ASSERT_EQ(Start(), 1);
    const CameraControlsView view = CCameraControls(Engine(), true).Refresh();
    EXPECT_TRUE(view.Brightness.Enabled);
    EXPECT_FALSE(view.FocusVisible);
}

}  // namespace
}  // namespace pell::test
