// The property sheets' models over the emulated UVC camera, driven through the
// real engine: which editor each control gets, how editor positions map to
// control values, and settings that reach the camera.

#include "capture/dialogs/camera/DeviceSheetModel.h"
#include "capture/dialogs/camera/FormatSheetModel.h"
#include "capture/dialogs/camera/VideoControlRule.h"

#include "tests/capture/video/EngineFixture.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

// Makes a control from its range and default alone. Type, id, current value and menu keep the
// struct's own defaults, so a test that wants another type sets it afterwards, as the menu test
// does.
CameraControl Integer(int minimum, int maximum, int step, int defaultValue = 0)
{
    CameraControl c;
    c.minimum = minimum;
    c.maximum = maximum;
    c.step = step;
    c.defaultValue = defaultValue;
    return c;
}

TEST(DeviceSheetMapping, SliderPositionsFollowTheControlsSteps)
{
    struct Case {
        const char* what;
        CameraControl control;
        int steps;
        int value;
        int position;  // of `value`
        int snapped;   // the value at that position
    };
    // Worked case: 2800 to 6500 in steps of 10 makes (6500 - 2800) / 10 = 370 steps. 5004 lies
    // 220.4 steps up, which rounds to 220 and gives back 5000; 5006 lies 220.6 up, so 221 and
    // 5010. With 0 to 255 by 10, rounding 25.5 up would give 260, past the maximum, so the
    // position stops at 25 and the value at 250. A step of 0 must not reach the division.
    const Case cases[] = {
        {"signed range", Integer(-64, 64, 1), 128, -64, 0, -64},
        {"signed range, top", Integer(-64, 64, 1), 128, 64, 128, 64},
        {"step 10, between steps", Integer(2800, 6500, 10), 370, 5004, 220, 5000},
        {"step 10, rounds up", Integer(2800, 6500, 10), 370, 5006, 221, 5010},
        {"below the range", Integer(1, 5000, 1), 4999, -3, 0, 1},
        {"above the range", Integer(1, 5000, 1), 4999, 9000, 4999, 5000},
        {"range not a whole number of steps", Integer(0, 255, 10), 25, 255, 25, 250},
        {"single value", Integer(7, 7, 1), 0, 9, 0, 7},
        {"step 0 counts as 1", Integer(0, 4, 0), 4, 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SliderSteps(c.control), c.steps);
        EXPECT_EQ(SliderPosition(c.control, c.value), c.position);
        // Uses the expected position rather than the computed one, so a mistake in SliderPosition
        // does not also show up here.
        EXPECT_EQ(ValueAtSliderPosition(c.control, c.position), c.snapped);
    }
    EXPECT_EQ(SnapToStep(Integer(2800, 6500, 10), 5004), 5000);
    EXPECT_EQ(SnapToStep(Integer(0, 255, 10), 255), 250);

    // The whole int range: a slider of at most 10000 positions whose middle is near 0,
    // while a typed value keeps its own step.
    const CameraControl wide = Integer(-2147483647, 2147483647, 1);
    // The span is 4294967294, too large for an int, so the step count needs wider arithmetic.
    EXPECT_LE(SliderSteps(wide), 10000);
    EXPECT_GE(SliderSteps(wide), 9000);
    EXPECT_EQ(ValueAtSliderPosition(wide, 0), -2147483647);
    EXPECT_LE(ValueAtSliderPosition(wide, SliderSteps(wide)), 2147483647);
    // The tolerance is half a slider step at 9000 positions: 4294967294 / 9000 is about 477219,
    // and half of that is 2147483647 / 9000, about 238609.
    EXPECT_NEAR(ValueAtSliderPosition(wide, SliderPosition(wide, 0)), 0, 2147483647.0 / 9000);
    EXPECT_EQ(SnapToStep(wide, 12345), 12345);
}

TEST(DeviceSheetMapping, MenusMapComboIndexesToTheCamerasValues)
{
    CameraControl menu = Integer(0, 3, 1, 3);
    menu.type = CameraControlType::Menu;
    // The camera's values have gaps, so a combo index is not the value: index 0 stands for 1 and
    // index 1 for 3.
    menu.menu = {{1, "Manual Mode"}, {3, "Aperture Priority Mode"}};
    EXPECT_EQ(EditorFor(menu), ControlEditor::ComboBox);
    EXPECT_EQ(MenuIndexOf(menu, 3), 1);
    // -1 is also the index QComboBox uses for no selection.
    EXPECT_EQ(MenuIndexOf(menu, 2), -1);  // a hole
    EXPECT_EQ(ValueAtMenuIndex(menu, 0), 1);
    EXPECT_EQ(ValueAtMenuIndex(menu, 5), 3);  // outside: the default
    EXPECT_EQ(DefaultValueText(menu), "Aperture Priority Mode");
    EXPECT_EQ(DefaultValueText(Integer(-64, 64, 1, -5)), "-5");
}

// Starts the real engine on one emulated camera at 640 × 480. Camera and size are set before
// Start, and the ASSERT in SetUp makes GoogleTest skip the test body if the engine did not start.
class CameraSheets : public test::EngineFixture {
protected:
    void SetUp() override
    {
        AddCamera(0, "1234", "5678", FastCamera());
        context->Width = 640;
        context->Height = 480;
        ASSERT_EQ(Start(), 1);
    }
    // Asks the emulated camera directly, past the engine and the sheet model, so a check on it
    // shows that a setting really arrived.
    int CameraValue(uint32_t id) { return camera.ControlValue("/dev/video0", id); }
};

TEST_F(CameraSheets, DeviceSheetShowsEveryControlWithItsEditor)
{
    CDeviceSheetModel sheet(Engine());
    struct Row {
        uint32_t id;
        ControlEditor editor;
        std::string defaultText;
    };
    const Row expected[] = {
        {V4L2_CID_BRIGHTNESS, ControlEditor::SliderAndSpinBox, "0"},
        {V4L2_CID_CONTRAST, ControlEditor::SliderAndSpinBox, "32"},
        {V4L2_CID_EXPOSURE_AUTO, ControlEditor::ComboBox, "Aperture Priority Mode"},
        {V4L2_CID_EXPOSURE_ABSOLUTE, ControlEditor::SliderAndSpinBox, "156"},
        {V4L2_CID_FOCUS_ABSOLUTE, ControlEditor::SliderAndSpinBox, "68"},
        {V4L2_CID_FOCUS_AUTO, ControlEditor::CheckBox, "1"},
        {V4L2_CID_ZOOM_ABSOLUTE, ControlEditor::SliderAndSpinBox, "100"},
    };
    // Rows are matched by position, so the order of the controls is part of the check. The size is
    // asserted first to keep the indexing below within both lists.
    ASSERT_EQ(sheet.Controls().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const CameraControl& c = sheet.Controls()[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.id, expected[i].id);
        EXPECT_EQ(EditorFor(c), expected[i].editor);
        EXPECT_EQ(DefaultValueText(c), expected[i].defaultText);
    }
}

TEST_F(CameraSheets, DeviceSheetSettingsReachTheCameraAndResetToItsDefaults)
{
    CDeviceSheetModel sheet(Engine());
    EXPECT_EQ(sheet.Set(V4L2_CID_BRIGHTNESS, 30), 1);
    EXPECT_EQ(sheet.Set(V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL), 1);
    EXPECT_EQ(sheet.Set(V4L2_CID_FOCUS_AUTO, 0), 1);
    EXPECT_EQ(sheet.Set(V4L2_CID_ZOOM_ABSOLUTE, 250), 1);
    EXPECT_EQ(CameraValue(V4L2_CID_BRIGHTNESS), 30);
    EXPECT_EQ(CameraValue(V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_MANUAL);
    EXPECT_EQ(CameraValue(V4L2_CID_FOCUS_AUTO), 0);
    EXPECT_EQ(sheet.Find(V4L2_CID_ZOOM_ABSOLUTE)->value, 250);  // the list is read back
    // The engine's own property view sees the same camera.
    int mn, mx, st, value = -1, flags;
    ASSERT_EQ(Engine().GetPropertyRange(VIDEO_PROP_EXPOSURE, mn, mx, st, value, flags), 1);
    // Follows from the switch to V4L2_EXPOSURE_MANUAL made through the sheet above.
    EXPECT_EQ(flags, VIDEO_FLAG_MANUAL);

    // Refused: out of range, a menu value the camera lacks, an id it does not list.
    EXPECT_EQ(sheet.Set(V4L2_CID_BRIGHTNESS, 100), 0);
    EXPECT_EQ(sheet.Set(V4L2_CID_EXPOSURE_AUTO, 2), 0);
    EXPECT_EQ(sheet.Set(V4L2_CID_HUE, 1), 0);
    // A refused call changes nothing: the camera still has the 30 set earlier.
    EXPECT_EQ(CameraValue(V4L2_CID_BRIGHTNESS), 30);

    EXPECT_EQ(sheet.Reset(V4L2_CID_BRIGHTNESS), 1);
    EXPECT_EQ(CameraValue(V4L2_CID_BRIGHTNESS), 0);
    EXPECT_EQ(sheet.ResetAll(), 1);
    EXPECT_EQ(CameraValue(V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_APERTURE_PRIORITY);
    EXPECT_EQ(CameraValue(V4L2_CID_FOCUS_AUTO), 1);
    EXPECT_EQ(CameraValue(V4L2_CID_ZOOM_ABSOLUTE), 100);
    // Checks the model's own list as well, which must have been read again after the reset.
    for (const CameraControl& c : sheet.Controls())
        EXPECT_EQ(c.value, c.defaultValue) << c.name;
}

TEST_F(CameraSheets, FormatSheetListsTheSizesOfEachCompression)
{
    CFormatSheetModel sheet(Engine().GetVideoFormats(), {VIDEO_TYPE_MJPG, 640, 480});
    ASSERT_EQ(sheet.Formats().size(), 2u);
    EXPECT_EQ(sheet.Formats()[0].name, "MJPG");
    // 640 × 480 is listed twice by the camera and offered once.
    EXPECT_EQ(sheet.Formats()[0].sizes, (std::vector<std::pair<int, int>>{{640, 480}, {1600, 1200}, {2592, 1944}}));
    EXPECT_EQ(sheet.Formats()[1].name, "YUY2");
    EXPECT_EQ(sheet.Formats()[1].sizes, (std::vector<std::pair<int, int>>{{640, 480}, {1280, 960}}));
    EXPECT_EQ(sheet.FormatIndex(), 0);
    EXPECT_EQ(sheet.SizeIndex(), 0);

    sheet.SelectSize(2);
    EXPECT_EQ(sheet.Chosen(), (VideoFormatInfo{VIDEO_TYPE_MJPG, 2592, 1944}));
    sheet.SelectFormat(1);  // YUY2 has no 2592 × 1944: the nearest it has
    EXPECT_EQ(sheet.Chosen(), (VideoFormatInfo{VIDEO_TYPE_YUY2, 1280, 960}));
    sheet.SelectSize(0);
    sheet.SelectFormat(0);  // back: 640 × 480 is kept
    EXPECT_EQ(sheet.Chosen(), (VideoFormatInfo{VIDEO_TYPE_MJPG, 640, 480}));
    sheet.SelectSize(7);  // out of the list: no change
    sheet.SelectFormat(-1);
    EXPECT_EQ(sheet.Chosen(), (VideoFormatInfo{VIDEO_TYPE_MJPG, 640, 480}));

    // Opened on a size the camera does not list: its nearest size.
    EXPECT_EQ(CFormatSheetModel(Engine().GetVideoFormats(), {VIDEO_TYPE_YUY2, 1300, 1000}).Chosen(),
              (VideoFormatInfo{VIDEO_TYPE_YUY2, 1280, 960}));
    // With no formats there is nothing to select, which shows as index -1 and video type 0.
    const CFormatSheetModel empty({}, {VIDEO_TYPE_MJPG, 640, 480});
    EXPECT_EQ(empty.FormatIndex(), -1);
    EXPECT_EQ(empty.Chosen().videoType, 0);
}

TEST(VideoControlPanel, OpeningStateFollowsTheSettingThenTheStream)
{
    struct Case {
        int videoType;
        const char* subtype;
        VideoControlButtons expected;
    };
    // The two flags tell whether the high-speed and the high-quality button can be pressed, in
    // that order. The choice in use is the disabled one.
    const VideoControlButtons speedInUse{false, true}, qualityInUse{true, false};
    // A setting of 1 or 2 decides whatever the stream is. The other values here, 0, -1 and 7,
    // leave it to the stream: YUY2 counts as quality, and MJPG or YUV as speed.
    const Case cases[] = {
        {1, "YUY2", speedInUse},  {1, "MJPG", speedInUse},   {2, "MJPG", qualityInUse},
        {2, "YUY2", qualityInUse}, {0, "YUY2", qualityInUse}, {0, "MJPG", speedInUse},
        {0, "YUV", speedInUse},    {-1, "YUY2", qualityInUse}, {7, "YUV", speedInUse},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoControlButtonsOnOpening(c.videoType, c.subtype), c.expected)
            << "VideoType " << c.videoType << ", stream " << c.subtype;
    EXPECT_EQ(VideoControlButtonsAfterChoosing(VIDEO_TYPE_MJPG), speedInUse);
    EXPECT_EQ(VideoControlButtonsAfterChoosing(VIDEO_TYPE_YUY2), qualityInUse);
    // The panel sits 5 pixels in from the left and from the bottom: 480 - 30 - 5 = 445.
    EXPECT_EQ(VideoControlPanelRect(480), (PanelRect{5, 445, 125, 30}));
}

}  // namespace
}  // namespace pell
