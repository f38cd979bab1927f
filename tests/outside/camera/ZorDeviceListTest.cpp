/*
 * Checks how cameras are found in a device folder and turned into ZorDevice objects. The fixture
 * supplies a temporary folder in place of the system's, a calibration file and emulated controls;
 * a camera in these tests is usually a file in that folder plus an emulated node under the same
 * path. DetectDevice fills the list that the count and name queries read, while CreateDevice is
 * also used without a detection before it.
 */
#include "outside/camera/ZorDeviceList.h"

#include "EmulatedControls.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace pell {
namespace {

namespace fs = std::filesystem;

class ZorDeviceListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(folder / "dev");
        std::ofstream(folder / "cal.xml") << R"(<?xml version="1.0" encoding="utf-8"?>
<CalibrationList>
<Camera><VID>vid_1234</VID><PID>pid_5678</PID><DPI>200</DPI><VerticalDPI>201</VerticalDPI><Width>2592</Width><Height>1944</Height></Camera>
<Camera><VID>vid_0000</VID><PID>pid_0000</PID><DPI>130</DPI><VerticalDPI>130</VerticalDPI><Width>2592</Width><Height>1944</Height></Camera>
</CalibrationList>
)";
        io = std::make_shared<CEmulatedControls>();
    }
    // A node file in the device folder and its emulated camera.
    EmulatedNode& AddNode(const std::string& name, const std::string& card)
    {
        const std::string path = (folder / "dev" / name).string();
        // The empty file makes the name visible in the folder; opening and control calls go to the
        // emulation.
        std::ofstream{path};
        // The reference stays valid while further nodes are added, because map elements do not
        // move, so a test can adjust the returned node.
        EmulatedNode& node = io->Node(path);
        node = UvcDocumentCamera();
        node.card = card;
        return node;
    }
    std::string Path(const std::string& name) const { return (folder / "dev" / name).string(); }
    ZorDeviceList List() { return ZorDeviceList(folder / "cal.xml", io, folder / "dev"); }

    TempFolder temp{"pell-zordev"};
    const fs::path& folder = temp.Path();
    std::shared_ptr<CEmulatedControls> io;
};

TEST_F(ZorDeviceListTest, ListsCaptureNodesInNodeNumberOrder)
{
    // Added out of order, and with a two-digit number, because sorting by text would put video10
    // before video2.
    AddNode("video10", "Camera Ten");
    AddNode("video2", "Camera Two");
    // Has streaming but no video capture in its own capabilities. The emulated device-wide field
    // still claims capture, so the filter has to look at device_caps.
    AddNode("video3", "Camera Two").deviceCaps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
    AddNode("video0", "Camera Zero");
    AddNode("video4", "Reader").deviceCaps = V4L2_CAP_VIDEO_CAPTURE;  // no streaming
    std::ofstream{Path("video5")};                                      // node that does not open
    std::ofstream{Path("videoX")};
    std::ofstream{Path("vbi0")};
    ZorDeviceList list = List();
    EXPECT_EQ(list.DetectDevice(), 3);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetFriendNameAt(0), "Camera Zero");
    EXPECT_EQ(list.GetFriendNameAt(1), "Camera Two");
    EXPECT_EQ(list.GetFriendNameAt(2), "Camera Ten");
    EXPECT_EQ(list.GetFriendNameAt(3), "");
    EXPECT_EQ(list.GetFriendNameAt(-1), "");
    EXPECT_EQ(io->OpenCount(), 0) << "probing leaves no node open";
    // The result is 1 although three cameras were listed, so it is not a count of removed entries.
    EXPECT_EQ(list.RemoveAll(), 1);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.DetectDevice(), 3) << "detection lists afresh";
}

TEST_F(ZorDeviceListTest, ListsAtMostTenCameras)
{
    for (int i = 0; i < 12; ++i)
        AddNode("video" + std::to_string(i), "Camera " + std::to_string(i));
    ZorDeviceList list = List();
    EXPECT_EQ(list.DetectDevice(), ZorDeviceList::kMaxDevices);
    // Twelve nodes are offered, and Camera 9 at index 9 shows that the lowest node numbers are the
    // ones kept.
    EXPECT_EQ(list.GetFriendNameAt(9), "Camera 9");
}

TEST_F(ZorDeviceListTest, CreatesDevicesWithTheirModelCalibration)
{
    AddNode("video0", "Visualiser");
    AddNode("video1", "Meta").deviceCaps = V4L2_CAP_META_CAPTURE;
    ZorDeviceList list = List();
    // The calibration follows the ids in the first argument; the emulated node itself carries no
    // USB ids.
    auto known = list.CreateDevice("vid_1234&pid_5678 usb-1", "Visualiser", Path("video0"));
    ASSERT_TRUE(known);
    EXPECT_EQ(known->GetCalibrationText(), "200;201;2592;1944");
    EXPECT_EQ(known->QueryState(), 1);
    // A working node is enough to create a device; a model without calibration just gets an empty
    // text.
    auto unknown = list.CreateDevice("vid_9999&pid_9999 usb-1", "Visualiser", Path("video0"));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->GetCalibrationText(), "");

    // Known ids do not help when the given path is a metadata node or does not exist, and an empty
    // path is refused when the model has no calibration.
    EXPECT_FALSE(list.CreateDevice("vid_1234&pid_5678", "Meta", Path("video1")));
    EXPECT_FALSE(list.CreateDevice("vid_1234&pid_5678", "Gone", Path("video7")));
    EXPECT_FALSE(list.CreateDevice("vid_9999&pid_9999", "Demo", ""));

    // A camera without a node of its own still carries its model's calibration.
    auto demo = list.CreateDevice("Demo vid_0000&pid_0000", "Demo Document Camera", "");
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->GetCalibrationText(), "130;130;2592;1944");
    // With no node to talk to, the device reports itself absent and refuses the hold.
    EXPECT_EQ(demo->QueryState(), 0);
    EXPECT_EQ(demo->HoldExposure(1), 0);
}

TEST_F(ZorDeviceListTest, DevicesOutliveTheList)
{
    AddNode("video0", "Visualiser");
    std::unique_ptr<ZorDevice> device;
    {
        ZorDeviceList list = List();
        device = list.CreateDevice("vid_1234&pid_5678", "Visualiser", Path("video0"));
        // The list is emptied and then destroyed, so the device must keep its own share of
        // whatever it needs for the calls below.
        list.RemoveAll();
    }
    ASSERT_TRUE(device);
    EXPECT_EQ(device->HoldExposure(1), 1);
    EXPECT_EQ(device->ConfirmExposureHold(1), 1);
    // Has to come before the count, since destroying the device is what closes the node.
    device.reset();
    EXPECT_EQ(io->OpenCount(), 0) << "the device closes its node";
}

}  // namespace
}  // namespace pell
