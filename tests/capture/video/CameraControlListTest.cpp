// The open camera's whole control list (not only the engine's property ids), from
// the V4L2 backend over an emulated UVC camera and through the engine.

#include "capture/video/V4l2CaptureDevice.h"
#include "platform/v4l2/ControlList.h"

#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

// A camera with every kind of control a sheet has to show, and the kinds it must not.
EmulatedCameraSpec CameraWithEveryKindOfControl()
{
    EmulatedCameraSpec spec = TypicalDocumentCameraSpec();
    spec.framesPerSecond = 100;
    spec.controls = {
        {V4L2_CID_BRIGHTNESS, "Brightness", V4L2_CTRL_TYPE_INTEGER, -64, 64, 1, 0, 12, {}},
        {V4L2_CID_AUTO_WHITE_BALANCE, "White Balance, Automatic", V4L2_CTRL_TYPE_BOOLEAN, 0, 1, 1, 1, 0, {}},
        {V4L2_CID_POWER_LINE_FREQUENCY, "Power Line Frequency", V4L2_CTRL_TYPE_MENU, 0, 2, 1, 1, 2,
         {{0, "Disabled"}, {2, "60 Hz"}}},  // item 1 is a hole
        {V4L2_CID_WHITE_BALANCE_TEMPERATURE, "White Balance Temperature", V4L2_CTRL_TYPE_INTEGER, 2800, 6500, 10,
         4600, 5000, {}, V4L2_CTRL_FLAG_INACTIVE},
        {V4L2_CID_SHARPNESS, "Sharpness", V4L2_CTRL_TYPE_INTEGER, 0, 7, 1, 3, 3, {}, V4L2_CTRL_FLAG_DISABLED},
        {V4L2_CID_GAIN, "Gain", V4L2_CTRL_TYPE_INTEGER, 0, 255, 1, 0, 40, {}, V4L2_CTRL_FLAG_READ_ONLY},
        {V4L2_CID_PAN_RESET, "Pan, Reset", V4L2_CTRL_TYPE_BUTTON, 0, 0, 0, 0, 0, {}, V4L2_CTRL_FLAG_WRITE_ONLY},
        {V4L2_CID_CAMERA_CLASS_BASE + 40, "Lens Choice", V4L2_CTRL_TYPE_INTEGER_MENU, 0, 1, 1, 0, 1,
         {{0, "35"}, {1, "50"}}},
        {V4L2_CID_CAMERA_CLASS_BASE + 41, "Serial", V4L2_CTRL_TYPE_STRING, 0, 32, 1, 0, 0, {}},
    };
    return spec;
}

TEST(V4l2ControlList, EveryShowableControlWithItsRangeValueAndMenu)
{
    CEmulatedUvcCamera camera;
    camera.AddNode("/dev/video0", CameraWithEveryKindOfControl());
    const int fd = camera.Open("/dev/video0", 0);
    ASSERT_GE(fd, 0);
    const std::vector<V4l2ControlEntry> list = ListV4l2Controls(camera, fd);
    camera.Close(fd);

    // In id order (NEXT_CTRL), without the disabled control and the string control.
    std::vector<uint32_t> ids;
    for (const V4l2ControlEntry& e : list)
        ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{V4L2_CID_BRIGHTNESS, V4L2_CID_AUTO_WHITE_BALANCE, V4L2_CID_GAIN,
                                          V4L2_CID_POWER_LINE_FREQUENCY, V4L2_CID_WHITE_BALANCE_TEMPERATURE,
                                          V4L2_CID_PAN_RESET, V4L2_CID_CAMERA_CLASS_BASE + 40}));
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[0].name, "Brightness");
    EXPECT_EQ(list[0].minimum, -64);
    EXPECT_EQ(list[0].maximum, 64);
    EXPECT_EQ(list[0].value, 12);
    EXPECT_EQ(list[1].type, uint32_t(V4L2_CTRL_TYPE_BOOLEAN));
    EXPECT_EQ(list[2].value, 40);  // read-only controls are read
    EXPECT_EQ(list[3].menu, (std::vector<V4l2MenuEntry>{{0, "Disabled"}, {2, "60 Hz"}}));
    EXPECT_EQ(list[3].value, 2);
    EXPECT_EQ(list[4].step, 10);
    EXPECT_TRUE(list[4].flags & V4L2_CTRL_FLAG_INACTIVE);
    EXPECT_EQ(list[5].value, 0);  // a write-only button is not read
    EXPECT_EQ(list[6].menu, (std::vector<V4l2MenuEntry>{{0, "35"}, {1, "50"}}));  // an integer menu's numbers
}

class EngineControls : public test::EngineFixture {};

TEST_F(EngineControls, TheEngineListsTheCameraControlsAndSetsAnyOfThem)
{
    CVideo& v = Engine();
    EXPECT_TRUE(v.GetDeviceControls().empty());  // no camera open
    EXPECT_EQ(v.SetDeviceControl(V4L2_CID_BRIGHTNESS, 1), 0);
    AddCamera(0, "1234", "5678", CameraWithEveryKindOfControl());
    ASSERT_EQ(Start(), 1);

    const std::vector<CameraControl> controls = v.GetDeviceControls();
    ASSERT_EQ(controls.size(), 7u);
    struct Expected {
        uint32_t id;
        CameraControlType type;
        bool readOnly;
        bool inactive;
    };
    const Expected expected[] = {
        {V4L2_CID_BRIGHTNESS, CameraControlType::Integer, false, false},
        {V4L2_CID_AUTO_WHITE_BALANCE, CameraControlType::Boolean, false, false},
        {V4L2_CID_GAIN, CameraControlType::Integer, true, false},
        {V4L2_CID_POWER_LINE_FREQUENCY, CameraControlType::Menu, false, false},
        {V4L2_CID_WHITE_BALANCE_TEMPERATURE, CameraControlType::Integer, false, true},
        {V4L2_CID_PAN_RESET, CameraControlType::Button, false, false},
        {V4L2_CID_CAMERA_CLASS_BASE + 40, CameraControlType::Menu, false, false},
    };
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(controls[i].name);
        EXPECT_EQ(controls[i].id, expected[i].id);
        EXPECT_EQ(controls[i].type, expected[i].type);
        EXPECT_EQ(controls[i].readOnly, expected[i].readOnly);
        EXPECT_EQ(controls[i].inactive, expected[i].inactive);
    }
    EXPECT_EQ(controls[3].menu, (std::vector<CameraMenuItem>{{0, "Disabled"}, {2, "60 Hz"}}));

    // Set through the engine, read back from the camera.
    const std::string node = "/dev/video0";
    EXPECT_EQ(v.SetDeviceControl(V4L2_CID_BRIGHTNESS, -20), 1);
    EXPECT_EQ(camera.ControlValue(node, V4L2_CID_BRIGHTNESS), -20);
    EXPECT_EQ(v.SetDeviceControl(V4L2_CID_POWER_LINE_FREQUENCY, 0), 1);
    EXPECT_EQ(camera.ControlValue(node, V4L2_CID_POWER_LINE_FREQUENCY), 0);
    EXPECT_EQ(v.SetDeviceControl(V4L2_CID_PAN_RESET, 0), 1);
    EXPECT_EQ(camera.ControlValue(node, V4L2_CID_PAN_RESET), 1);  // pressed once
    // What the camera refuses is reported and changes nothing.
    EXPECT_EQ(v.SetDeviceControl(V4L2_CID_BRIGHTNESS, 65), 0);
    EXPECT_EQ(v.SetDeviceControl(V4L2_CID_POWER_LINE_FREQUENCY, 1), 0);  // the hole
    EXPECT_EQ(v.SetDeviceControl(V4L2_CID_GAIN, 1), 0);
    EXPECT_EQ(v.SetDeviceControl(V4L2_CID_SHARPNESS, 1), 0);
    EXPECT_EQ(camera.ControlValue(node, V4L2_CID_BRIGHTNESS), -20);
    EXPECT_EQ(camera.ControlValue(node, V4L2_CID_GAIN), 40);
    // The list shows what was set.
    EXPECT_EQ(v.GetDeviceControls()[0].value, -20);
}

}  // namespace
}  // namespace pell
