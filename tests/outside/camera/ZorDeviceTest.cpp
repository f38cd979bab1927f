/*
 * Checks exposure hold, metering window and plug state of a ZorDevice against an emulated camera.
 * A test changes the emulated node, calls the device and then reads the node back to see what was
 * really written. Device calls answer 1 for success and 0 for refusal. The device and the fixture
 * share one CEmulatedControls, so unplugging the node and counting open descriptors show how the
 * device looks after its connection.
 */
#include "outside/camera/ZorDevice.h"

#include "EmulatedControls.h"
#include "outside/camera/UvcRegionOfInterest.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

constexpr const char* kNode = "/dev/video0";

class ZorDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        io = std::make_shared<CEmulatedControls>();
        io->Node(kNode) = UvcDocumentCamera();
        device = std::make_unique<ZorDevice>(io, kNode, "Visualiser", "");
    }
    EmulatedNode& Node() { return io->Node(kNode); }
    // Indexing adds a zeroed control when the id is absent, so do not ask for a control that a
    // test has erased.
    int Control(unsigned id) { return Node().controls[id].value; }

    std::shared_ptr<CEmulatedControls> io;
    std::unique_ptr<ZorDevice> device;
};

TEST_F(ZorDeviceTest, HoldFixesTheCurrentExposureAndReleaseRestoresTheAutomaticMode)
{
    // The device must read 777 first, switch to manual, which makes the camera jump to 156, and
    // then write 777 again. Any other order would hold the picture at the stale value.
    Node().controls[V4L2_CID_EXPOSURE_ABSOLUTE].value = 777;  // chosen by the camera's metering
    Node().exposureOnManualSwitch = 156;                      // its stale manual value
    ASSERT_EQ(device->HoldExposure(1), 1);
    EXPECT_EQ(Control(V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_MANUAL);
    EXPECT_EQ(Control(V4L2_CID_EXPOSURE_ABSOLUTE), 777);
    // The argument names the state being asked about: with the hold on, asking for 1 gives 1 and
    // asking for 0 gives 0.
    EXPECT_EQ(device->ConfirmExposureHold(1), 1);
    EXPECT_EQ(device->ConfirmExposureHold(0), 0);

    EXPECT_EQ(device->HoldExposure(1), 1) << "holding twice keeps the hold";
    ASSERT_EQ(device->HoldExposure(0), 1);
    EXPECT_EQ(Control(V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_APERTURE_PRIORITY);
    EXPECT_EQ(device->ConfirmExposureHold(0), 1);
    EXPECT_EQ(device->ConfirmExposureHold(1), 0);
    EXPECT_EQ(device->HoldExposure(0), 1) << "releasing a free exposure succeeds";
}

// The camera is already in manual mode, so there is no earlier automatic mode to go back to and
// one must be chosen from the menu. Each case offers at most one automatic mode, so no order of
// preference is tested.
TEST_F(ZorDeviceTest, ReleaseFromAManualStartPicksAnOfferedAutomaticMode)
{
    struct Case {
        std::set<int> menu;
        int expected;  // −1: release fails
    };
    const Case cases[] = {
        {{V4L2_EXPOSURE_MANUAL, V4L2_EXPOSURE_APERTURE_PRIORITY}, V4L2_EXPOSURE_APERTURE_PRIORITY},
        {{V4L2_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL}, V4L2_EXPOSURE_AUTO},
        {{V4L2_EXPOSURE_MANUAL, V4L2_EXPOSURE_SHUTTER_PRIORITY}, V4L2_EXPOSURE_SHUTTER_PRIORITY},
        {{V4L2_EXPOSURE_MANUAL}, -1},
    };
    for (const Case& c : cases) {
        // Gives each case a new camera and a new device, so no remembered mode carries over from
        // the case before.
        SetUp();
        Node().controls[V4L2_CID_EXPOSURE_AUTO].menu = c.menu;
        Node().controls[V4L2_CID_EXPOSURE_AUTO].value = V4L2_EXPOSURE_MANUAL;
        EXPECT_EQ(device->HoldExposure(0), c.expected >= 0 ? 1 : 0);
        if (c.expected >= 0) {
            EXPECT_EQ(Control(V4L2_CID_EXPOSURE_AUTO), c.expected);
        }
    }
}

TEST_F(ZorDeviceTest, CameraWithoutExposureModeRefusesTheHold)
{
    Node().controls.erase(V4L2_CID_EXPOSURE_AUTO);
    EXPECT_EQ(device->HoldExposure(1), 0);
    // Without the mode control the state is unknown, so neither held nor free is confirmed.
    EXPECT_EQ(device->ConfirmExposureHold(1), 0);
    EXPECT_EQ(device->ConfirmExposureHold(0), 0);
}

TEST_F(ZorDeviceTest, HoldWithoutAnExposureTimeControlStillSwitchesToManual)
{
    Node().controls.erase(V4L2_CID_EXPOSURE_ABSOLUTE);
    EXPECT_EQ(device->HoldExposure(1), 1);
    EXPECT_EQ(device->ConfirmExposureHold(1), 1);
}

TEST_F(ZorDeviceTest, MeteringWindowIsScaledToTheCameraPicture)
{
    Node().regionMaximum = {0, 0, 2560, 1920};
    // The arguments are left, top, right, bottom and the preview size. The camera picture is four
    // times the preview each way, so left is 256 × 4 = 1024 and width is (384 − 256) × 4 = 512.
    ASSERT_EQ(device->SetMeteringWindow(256, 192, 384, 288, 640, 480), 1);
    const v4l2_rect& r = Node().region;
    EXPECT_EQ(r.left, 1024);
    EXPECT_EQ(r.top, 768);
    EXPECT_EQ(r.width, 512u);
    EXPECT_EQ(r.height, 384u);
    // The control starts at 0, so the bit shows that the call also switched exposure metering to
    // the region.
    EXPECT_TRUE(Control(V4L2_CID_UVC_REGION_OF_INTEREST_AUTO) & V4L2_UVC_REGION_OF_INTEREST_AUTO_EXPOSURE);
}

TEST_F(ZorDeviceTest, MeteringWindowIsClippedToThePreview)
{
    Node().regionMaximum = {0, 0, 640, 480};
    // Left and right are clipped from −50..700 to 0..640, top and bottom from −10..100 to 0..100.
    // The scale is 1, so the clipped numbers arrive unchanged.
    ASSERT_EQ(device->SetMeteringWindow(-50, -10, 700, 100, 640, 480), 1);
    EXPECT_EQ(Node().region.left, 0);
    EXPECT_EQ(Node().region.top, 0);
    EXPECT_EQ(Node().region.width, 640u);
    EXPECT_EQ(Node().region.height, 100u);
}

TEST_F(ZorDeviceTest, MeteringWindowIsRefusedWhereItCannotWork)
{
    struct Case {
        const char* name;
        int l, t, r, b, w, h;
    };
    // The last window is well formed but lies wholly beyond 640 × 480, so nothing remains after
    // clipping.
    for (const Case& c : {Case{"empty", 10, 10, 10, 50, 640, 480}, Case{"inverted", 50, 50, 10, 10, 640, 480},
                          Case{"no preview size", 0, 0, 10, 10, 0, 0}, Case{"outside", 700, 500, 800, 600, 640, 480}})
        EXPECT_EQ(device->SetMeteringWindow(c.l, c.t, c.r, c.b, c.w, c.h), 0) << c.name;
    Node().hasRegionOfInterest = false;
    EXPECT_EQ(device->SetMeteringWindow(0, 0, 100, 100, 640, 480), 0) << "camera without the control";
}

TEST_F(ZorDeviceTest, StateFollowsTheCameraThroughUnplugAndReplug)
{
    EXPECT_EQ(device->QueryState(), 1);
    EXPECT_EQ(io->OpenCount(), 1);
    Node().present = false;
    EXPECT_EQ(device->QueryState(), 0);
    EXPECT_EQ(io->OpenCount(), 0) << "a vanished camera's node is closed";
    EXPECT_EQ(device->HoldExposure(1), 0);
    Node().present = true;
    // The same device object must open the node again by itself, since its old descriptor was
    // closed.
    EXPECT_EQ(device->QueryState(), 1);
    EXPECT_EQ(device->HoldExposure(1), 1);
}

TEST_F(ZorDeviceTest, ControlFailureOfAVanishedCameraClosesTheNode)
{
    // Opens the node first; otherwise the final count of 0 would prove nothing. No state query
    // follows the unplugging, so the failed hold itself has to close the node.
    ASSERT_EQ(device->QueryState(), 1);
    Node().present = false;
    EXPECT_EQ(device->HoldExposure(1), 0);
    EXPECT_EQ(io->OpenCount(), 0);
}

}  // namespace
}  // namespace pell
