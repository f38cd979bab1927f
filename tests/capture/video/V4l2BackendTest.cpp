/*
 * Runs the V4L2 capture code against an emulated UVC camera, so no hardware is needed. The tests
 * open a node, list and set formats, stream frames and operate controls, then look into the
 * emulated driver to see what really arrived there. Further tests cover the provider, which turns
 * video nodes into camera entries, and the sysfs scan that finds the nodes and their USB ids. Open
 * descriptors and mapped buffers are counted at the end of several tests, so a leak in the device
 * or the provider makes them fail.
 */
#include "capture/video/V4l2CameraProvider.h"
#include "capture/video/V4l2CaptureDevice.h"

#include "VideoTestSupport.h"
#include "platform/v4l2/emulated/EmulatedUvcCamera.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pell {
namespace {

using test::FixedNodeDirectory;

constexpr int M = VIDEO_TYPE_MJPG;
constexpr int Y = VIDEO_TYPE_YUY2;

// Owns the emulated camera with one typical node, /dev/video0. Tests that need a different camera
// add a node of their own beside it.
class V4l2Backend : public ::testing::Test {
protected:
    V4l2Backend()
    {
        EmulatedCameraSpec spec = TypicalDocumentCameraSpec();
        // At 200 frames a second a frame is due every 5 ms, which keeps the streaming tests short.
        spec.framesPerSecond = 200;
        camera.AddNode("/dev/video0", spec);
    }
    std::unique_ptr<CV4l2CaptureDevice> Open() { return CV4l2CaptureDevice::Open(camera, "/dev/video0"); }

    // Reads until a frame arrives (or the stream ends).
    FrameStatus ReadOne(ICaptureDevice& device, std::vector<uint8_t>& frame)
    {
        // The buffer is sized from the format the device reports now, so SetFormat has to come
        // before this call.
        const VideoFormatInfo f = device.GetFormat();
        frame.assign(size_t(FrameRowBytes(f.width)) * f.height, 0);
        // Timeouts and empty frames are retried up to 50 times; a frame or a lost device ends the
        // loop at once. The bound keeps a silent camera from hanging the test.
        for (int i = 0; i < 50; ++i) {
            const FrameStatus s = device.ReadFrame(100, frame.data(), FrameRowBytes(f.width));
            if (s == FrameStatus::Frame || s == FrameStatus::Gone)
                return s;
        }
        return FrameStatus::Timeout;
    }

    // A fixture member, so it outlives the devices that the tests keep in local variables and that
    // were opened on it.
    CEmulatedUvcCamera camera;
};

TEST_F(V4l2Backend, FormatsListEverySizeOfBothCompressionsInDeviceOrder)
{
    auto device = Open();
    ASSERT_TRUE(device);
    // The list is passed on unfiltered: 640 × 480 appears twice for MJPG because the camera
    // reports it twice. Removing duplicates is left to the resolution list.
    const std::vector<VideoFormatInfo> expected = {{M, 640, 480},  {M, 1600, 1200}, {M, 640, 480},
                                                   {M, 2592, 1944}, {Y, 640, 480},  {Y, 1280, 960}};
    EXPECT_EQ(device->EnumFormats(), expected);
}

TEST_F(V4l2Backend, StepwiseRangeGivesCommonSizesAndItsMaximum)
{
    EmulatedCameraSpec spec;
    // Minimum 320 × 240, maximum 1920 × 1080, steps 16 and 8. For example 800 × 600 fits, since
    // 480 is 30 steps of 16 and 360 is 45 steps of 8; 1600 × 1200 is too high for the range.
    spec.formats = {{V4L2_PIX_FMT_YUYV, {{320, 240, 1920, 1080, 16, 8}}},
                    {V4L2_PIX_FMT_NV12, {{640, 480}}}};  // not decodable: left out
    camera.AddNode("/dev/video4", spec);
    auto device = CV4l2CaptureDevice::Open(camera, "/dev/video4");
    ASSERT_TRUE(device);
    // Common sizes on the 16 × 8 grid from 320 × 240 up to 1920 × 1080, then the maximum.
    const std::vector<VideoFormatInfo> expected = {{Y, 320, 240},  {Y, 640, 480},  {Y, 800, 600}, {Y, 1024, 768},
                                                   {Y, 1280, 720}, {Y, 1280, 960}, {Y, 1920, 1080}};
    EXPECT_EQ(device->EnumFormats(), expected);
}

TEST(StepwiseSizes, OnlySizesOnTheGridInsideTheRange)
{
    const auto sizes = SizesOfStepwiseRange(100, 1000, 300, 100, 1000, 1);
    // 640 - 100 = 540 is no multiple of 300; nothing common fits: the maximum only.
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{1000, 1000}}));
}

TEST_F(V4l2Backend, SetFormatPicksCompressionAndKeepsItForOtherTypes)
{
    auto device = Open();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->SetFormat(1280, 960, Y), 1);
    EXPECT_EQ(device->GetFormat(), (VideoFormatInfo{Y, 1280, 960}));
    // Asks the emulated driver itself, so a device that merely remembered the requested format
    // would fail here.
    EXPECT_EQ(camera.CurrentFormat("/dev/video0").pixelformat, V4L2_PIX_FMT_YUYV);
    // Type 0 keeps the current compression; the camera picks its nearest size.
    EXPECT_EQ(device->SetFormat(700, 500, 0), 1);
    EXPECT_EQ(device->GetFormat(), (VideoFormatInfo{Y, 640, 480}));
    EXPECT_EQ(device->SetFormat(2592, 1944, M), 1);
    EXPECT_EQ(device->GetFormat(), (VideoFormatInfo{M, 2592, 1944}));
}

TEST_F(V4l2Backend, MotionJpegListedAsJpegIsAskedForByThatName)
{
    EmulatedCameraSpec spec;
    spec.framesPerSecond = 200;
    // YUYV comes first and motion JPEG is listed only under its JPEG code. The device has to use
    // the code the camera listed; the caller still sees plain MJPG.
    spec.formats = {{V4L2_PIX_FMT_YUYV, {{640, 480}}}, {V4L2_PIX_FMT_JPEG, {{640, 480}, {1280, 960}}}};
    camera.AddNode("/dev/video8", spec);
    auto device = CV4l2CaptureDevice::Open(camera, "/dev/video8");
    ASSERT_TRUE(device);
    ASSERT_EQ(device->SetFormat(1280, 960, M), 1);
    EXPECT_EQ(camera.CurrentFormat("/dev/video8").pixelformat, V4L2_PIX_FMT_JPEG);
    EXPECT_EQ(device->GetFormat(), (VideoFormatInfo{M, 1280, 960}));
}

struct StreamCase {
    const char* name;
    int videoType;
    int width, height;
    int tolerance;  // JPEG is lossy, YUYV halves the colour resolution
};

// Takes the camera from the V4l2Backend fixture and adds the parameter through WithParamInterface,
// because a second fixture base derived from Test would be ambiguous.
class V4l2Streaming : public V4l2Backend, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(V4l2Streaming, FramesArriveBottomUpAtTheFormatSize)
{
    const StreamCase& c = GetParam();
    EmulatedCameraSpec spec;
    spec.framesPerSecond = 200;
    // Both compressions are offered at the same size, so the type passed to SetFormat decides
    // which decoding path runs.
    spec.formats = {{V4L2_PIX_FMT_MJPEG, {{c.width, c.height}}}, {V4L2_PIX_FMT_YUYV, {{c.width, c.height}}}};
    camera.AddNode("/dev/video2", spec);
    auto device = CV4l2CaptureDevice::Open(camera, "/dev/video2");
    ASSERT_TRUE(device);
    ASSERT_EQ(device->SetFormat(c.width, c.height, c.videoType), 1);
    ASSERT_EQ(device->StartStreaming(), 1);
    std::vector<uint8_t> frame;
    ASSERT_EQ(ReadOne(*device, frame), FrameStatus::Frame);
    // Top-left of the picture (blue 0, red 0) is the first pixel of the LAST stored
    // row; bottom-right (blue 255, red 255) the last pixel of the first row.
    const int rowBytes = FrameRowBytes(c.width);
    const uint8_t* topRow = frame.data() + size_t(c.height - 1) * rowBytes;
    // The first stored row is the bottom of the picture, so the last pixel needs no row offset:
    // for 321 pixels it starts at byte 960.
    const uint8_t* bottomRight = frame.data() + 3 * (c.width - 1);
    EXPECT_NEAR(topRow[0], 0, c.tolerance);
    EXPECT_NEAR(topRow[2], 0, c.tolerance);
    EXPECT_NEAR(bottomRight[0], 255, c.tolerance);
    EXPECT_NEAR(bottomRight[2], 255, c.tolerance);
    device->StopStreaming();
    // Checked while the device is still open: stopping the stream must unmap the buffers, not just
    // closing the device.
    EXPECT_EQ(camera.MappedBufferCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, V4l2Streaming,
                         ::testing::Values(StreamCase{"Mjpg", M, 640, 480, 16}, StreamCase{"MjpgOddWidth", M, 321, 37, 24},
                                           StreamCase{"Yuyv", Y, 640, 480, 16}, StreamCase{"YuyvPaddedRows", Y, 322, 40, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(V4l2Backend, EmptyFramesAfterStartAreReportedNotDecoded)
{
    EmulatedCameraSpec spec = TypicalDocumentCameraSpec();
    spec.framesPerSecond = 200;
    spec.emptyFramesAfterStart = 2;
    camera.AddNode("/dev/video6", spec);
    auto device = CV4l2CaptureDevice::Open(camera, "/dev/video6");
    ASSERT_TRUE(device && device->StartStreaming());
    std::vector<uint8_t> frame(size_t(FrameRowBytes(640)) * 480, 0xEE);
    std::vector<FrameStatus> seen;
    // Timeouts depend on scheduling and are dropped, so the sequence holds just what the camera
    // delivered: two empty frames, then a picture.
    while (seen.size() < 3) {
        const FrameStatus s = device->ReadFrame(100, frame.data(), FrameRowBytes(640));
        if (s != FrameStatus::Timeout)
            seen.push_back(s);
    }
    EXPECT_EQ(seen, (std::vector{FrameStatus::Empty, FrameStatus::Empty, FrameStatus::Frame}));
}

TEST_F(V4l2Backend, UnplugMidStreamEndsTheStreamAndFreesEverything)
{
    {
        auto device = Open();
        ASSERT_TRUE(device && device->StartStreaming());
        std::vector<uint8_t> frame;
        ASSERT_EQ(ReadOne(*device, frame), FrameStatus::Frame);
        camera.Unplug("/dev/video0");
        // Gone is expected at once, not after a series of timeouts, so that a read loop can tell a
        // lost camera from a slow one.
        EXPECT_EQ(device->ReadFrame(100, frame.data(), FrameRowBytes(640)), FrameStatus::Gone);
        ControlRange range;
        EXPECT_EQ(device->QueryControl(VIDEO_PROP_BRIGHTNESS, range), 0);
    }
    // The device was destroyed at the end of the block above. Its clean-up must close the
    // descriptor and unmap the buffers although the node no longer answers.
    EXPECT_EQ(camera.OpenDescriptorCount(), 0);
    EXPECT_EQ(camera.MappedBufferCount(), 0);
    EXPECT_FALSE(Open());
}

TEST_F(V4l2Backend, ControlsCarryRangesDefaultsAndAutomaticModes)
{
    auto device = Open();
    ASSERT_TRUE(device);
    ControlRange range;
    ASSERT_EQ(device->QueryControl(VIDEO_PROP_BRIGHTNESS, range), 1);
    EXPECT_EQ(range.name, "Brightness");
    EXPECT_EQ(range.minimum, -64);
    EXPECT_EQ(range.maximum, 64);
    EXPECT_EQ(range.capsFlags, VIDEO_FLAG_MANUAL);
    ASSERT_EQ(device->QueryControl(VIDEO_PROP_EXPOSURE, range), 1);
    EXPECT_EQ(range.defaultValue, 156);
    // Exposure reports both modes because the camera has an automatic exposure control beside the
    // value; brightness has no such partner and is manual only.
    EXPECT_EQ(range.capsFlags, VIDEO_FLAG_AUTO | VIDEO_FLAG_MANUAL);
    EXPECT_EQ(device->QueryControl(VIDEO_PROP_ROLL, range), 0);
    EXPECT_EQ(device->QueryControl(VIDEO_PROP_HUE, range), 0);  // the camera has none

    int value = 0, flags = 0;
    // flags tells the mode in force now, while capsFlags from QueryControl tells which modes are
    // possible.
    ASSERT_EQ(device->GetControl(VIDEO_PROP_EXPOSURE, value, flags), 1);
    EXPECT_EQ(flags, VIDEO_FLAG_AUTO);  // aperture priority
    // Manual: the menu goes to manual, then the value is set.
    ASSERT_EQ(device->SetControl(VIDEO_PROP_EXPOSURE, 300, VIDEO_FLAG_MANUAL), 1);
    EXPECT_EQ(camera.ControlValue("/dev/video0", V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_MANUAL);
    EXPECT_EQ(camera.ControlValue("/dev/video0", V4L2_CID_EXPOSURE_ABSOLUTE), 300);
    ASSERT_EQ(device->GetControl(VIDEO_PROP_EXPOSURE, value, flags), 1);
    EXPECT_EQ(value, 300);
    EXPECT_EQ(flags, VIDEO_FLAG_MANUAL);
    // Automatic: the camera's own automatic mode (it offers aperture priority only).
    ASSERT_EQ(device->SetControl(VIDEO_PROP_EXPOSURE, 0, VIDEO_FLAG_AUTO), 1);
    EXPECT_EQ(camera.ControlValue("/dev/video0", V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_APERTURE_PRIORITY);
    // Focus automatic is a switch.
    ASSERT_EQ(device->SetControl(VIDEO_PROP_FOCUS, 200, VIDEO_FLAG_MANUAL), 1);
    // Setting a manual focus value has to turn the automatic switch off as well, otherwise the
    // camera would go on choosing the focus itself.
    EXPECT_EQ(camera.ControlValue("/dev/video0", V4L2_CID_FOCUS_AUTO), 0);
    EXPECT_EQ(camera.ControlValue("/dev/video0", V4L2_CID_FOCUS_ABSOLUTE), 200);
    // Out of range: the driver refuses.
    EXPECT_EQ(device->SetControl(VIDEO_PROP_BRIGHTNESS, 65, VIDEO_FLAG_MANUAL), 0);
}

TEST_F(V4l2Backend, ProviderListsCaptureNodesWithUsbIdsAndSkipsMetadataNodes)
{
    EmulatedCameraSpec meta;
    // The node can stream, but it offers metadata capture and no video capture, so it must not
    // appear as a camera.
    meta.deviceCaps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
    camera.AddNode("/dev/video1", meta);
    EmulatedCameraSpec noIds = TypicalDocumentCameraSpec();
    noIds.card = "Capture Card";
    noIds.busInfo = "PCI:0000:03:00.0";
    camera.AddNode("/dev/video2", noIds);
    FixedNodeDirectory directory;
    // Four nodes go in and two cameras come out: video1 is a metadata node and video3 is unknown
    // to the emulated driver, so opening it fails.
    directory.Set({{"/dev/video0", "1234", "5678"}, {"/dev/video1", "1234", "5678"}, {"/dev/video2", "", ""},
                   {"/dev/video3", "aaaa", "bbbb"}});  // video3 does not open
    CV4l2CameraProvider provider(camera, directory);
    const auto cameras = provider.Enumerate();
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0].friendlyName, "Document Camera HD");
    // With USB ids the name is built from the ids and the bus info. Without them, as for the
    // second camera, it is v4l2# followed by the bus info.
    EXPECT_EQ(cameras[0].displayName, "usb#vid_1234&pid_5678#usb-0000:00:14.0-1");
    EXPECT_EQ(cameras[0].devicePath, "/dev/video0");
    EXPECT_EQ(cameras[1].displayName, "v4l2#PCI:0000:03:00.0");
    // Listing opens nodes to query them, and all of them have to be closed again before a camera
    // is opened for use.
    EXPECT_EQ(camera.OpenDescriptorCount(), 0);
    EXPECT_TRUE(provider.OpenCamera(cameras[0]));
    EXPECT_FALSE(provider.OpenCamera({"x", "y", "/dev/video1"}));  // metadata node: no capture
}

TEST(SysfsVideoNodes, NodesInNumberOrderWithTheIdsOfTheirUsbDevice)
{
    namespace fs = std::filesystem;
    test::TempProgramFolder root;
    const fs::path sys = fs::path(root.Folder()) / "sys";
    const fs::path usb = sys / "devices/pci0000:00/0000:00:14.0/usb1/1-2";
    // Copies the sysfs layout of a USB camera: the id files lie in the device folder 1-2, while
    // the video node belongs to the interface folder 1-2:1.0 below it.
    fs::create_directories(usb / "1-2:1.0/video4linux");
    // Upper case and a trailing newline are used on purpose: the expected ids below are lower case
    // and trimmed.
    std::ofstream(usb / "idVendor") << "04F2\n";
    std::ofstream(usb / "idProduct") << "b5a7\n";
    const fs::path platformDevice = sys / "devices/platform/vivid.0";
    fs::create_directories(platformDevice);
    fs::create_directories(sys / "class/video4linux");
    for (const char* node : {"video10", "video2"}) {
        fs::create_directories(sys / "class/video4linux" / node);
        // The link leads to the interface folder, which has no id files, so the lookup must
        // resolve the link and climb to the parent to find them.
        fs::create_directory_symlink(usb / "1-2:1.0", sys / "class/video4linux" / node / "device");
    }
    fs::create_directories(sys / "class/video4linux/video3");
    // A platform device has no USB ids above it; the node is still listed, with empty ids.
    fs::create_directory_symlink(platformDevice, sys / "class/video4linux/video3/device");
    // Not a videoN entry, so it must be left out: four entries give three nodes.
    fs::create_directories(sys / "class/video4linux/v4l-subdev0");

    CSysfsVideoNodeDirectory directory(sys.string(), "/dev");
    const auto nodes = directory.ListNodes();
    ASSERT_EQ(nodes.size(), 3u);
    // Nodes are sorted by number. Sorted as text, video10 would come before video2.
    EXPECT_EQ(nodes[0].path, "/dev/video2");
    EXPECT_EQ(nodes[0].vendorId, "04f2");
    EXPECT_EQ(nodes[0].productId, "b5a7");
    EXPECT_EQ(nodes[1].path, "/dev/video3");
    EXPECT_EQ(nodes[1].vendorId, "");
    EXPECT_EQ(nodes[2].path, "/dev/video10");
    EXPECT_EQ(nodes[2].vendorId, "04f2");
}

TEST(SysfsVideoNodes, MissingSysfsGivesNoNodes)
{
    EXPECT_TRUE(CSysfsVideoNodeDirectory("/nonexistent-sysfs-root").ListNodes().empty());
}

}  // namespace
}  // namespace pell
