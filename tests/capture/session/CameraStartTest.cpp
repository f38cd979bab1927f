// The stored picture properties travel between the working settings and the camera.

#include "capture/session/CameraStart.h"
#include "tests/capture/video/EngineFixture.h"

#include <linux/videodev2.h>

namespace pell::test {
namespace {

class StoredProperties : public EngineFixture {};

// The emulated camera offers brightness (-64…64) and contrast (0…100) only.
TEST_F(StoredProperties, SettingsReachTheCameraAndTheCameraValuesComeBack)
{
    AddCamera(0, "1234", "5678", FastCamera());
    ASSERT_EQ(Start(), 1);
    context->Brightness = 12;
    context->Contrast = 50;
    context->Hue = 7;
    ApplyStoredProperties(*context, Engine());
    EXPECT_EQ(camera.ControlValue("/dev/video0", V4L2_CID_BRIGHTNESS), 12);
    EXPECT_EQ(camera.ControlValue("/dev/video0", V4L2_CID_CONTRAST), 50);

    context->Brightness = context->Contrast = 0;
    ReadBackStoredProperties(*context, Engine());
    EXPECT_EQ(context->Brightness, 12);
    EXPECT_EQ(context->Contrast, 50);
    EXPECT_EQ(context->Hue, 7);  // not offered: the setting stays
    EXPECT_EQ(context->Gamma, -100);
}

}  // namespace
}  // namespace pell::test
