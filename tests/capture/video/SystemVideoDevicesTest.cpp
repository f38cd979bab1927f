/*
 * Checks the assembled device table with a demo camera added, and the maker's device list built on
 * the camera library. Both tests read the data shipped in the source tree, so changes to the
 * calibration file can change the expected values here.
 */
#include "capture/video/SystemVideoDevices.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

const std::string kShipped = std::string(PELL_SOURCE_DIR) + "/data/";

TEST(SystemVideoDevices, DemoCameraJoinsAfterTheSystemCameras)
{
    CSystemVideoDevices devices(kShipped, DemoCameraPolicy{DemoCameraPolicy::Presence::Always, {}});
    EXPECT_EQ(devices.Table().Enumerate(), 0);
    const int count = devices.Table().Count();
    // Real cameras on the test machine may come first, so the demo camera is looked up as the last
    // entry and not at a fixed index.
    ASSERT_GE(count, 1);
    EXPECT_EQ(devices.Table().FriendlyName(count - 1), kDemoCameraFriendlyName);
    EXPECT_TRUE(devices.Table().MakerDevice(count - 1));
}

TEST(ZorMakerDevices, CameraLibraryObjectsAnswerThroughTheSeam)
{
    ZorDeviceList library(kShipped + "cfg/ZorCalibration.xml");
    CZorMakerDeviceList list(library);
    list.DetectDevice();
    // A camera without a node still gets its model's calibration; its control calls fail.
    auto device = list.CreateDevice("usb#vid_0000&pid_0000#x", "Model", "");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetCalibrationText(), "130;130;2592;1944");
    EXPECT_EQ(device->HoldExposure(1), 0);
    EXPECT_EQ(device->QueryState(), 0);
    // An id and model without a match yield no device object at all, in contrast to the camera
    // above that merely has no node.
    EXPECT_FALSE(list.CreateDevice("usb#vid_4321&pid_8765#x", "Other", ""));
}

}  // namespace
}  // namespace pell
