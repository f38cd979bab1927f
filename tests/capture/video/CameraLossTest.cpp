// A camera that goes away while the engine streams: one stop event that says so,
// no stale frame handed out afterwards, and the camera opened again when it is back.

#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace pell::test {
namespace {

// The losses differ in what the engine can still see. Unplugged takes the node out of the emulated
// camera and out of the directory, while the two faults leave it listed, so there only the
// streaming calls can show the loss.
enum class Loss { Unplugged, RequeueRefused, DequeueGone };

struct LossCase {
    const char* name;
    Loss loss;
    int stillPin;  // Dev.xml SupperStillPin of the camera
};

class CameraLoss : public EngineFixture, public ::testing::WithParamInterface<LossCase> {
protected:
    // gtest sets the parameter before it constructs the fixture, so GetParam() already works in
    // this initialiser. The still pin setting has to be in Dev.xml by then, because the base
    // constructor creates the application context from that folder.
    CameraLoss() : EngineFixture(MakeDevXml({{"vid_1234", "pid_5678", GetParam().stillPin, 640, 480, 1, 2}})) {}

    // Touches only the emulated side and calls nothing on the engine, so the loss event the test
    // waits for must come from the engine's own streaming.
    void LoseCamera()
    {
        switch (GetParam().loss) {
        case Loss::Unplugged:
            RemoveCamera(0);
            break;
        case Loss::RequeueRefused:
            camera.InjectFault("/dev/video0", EmulatedFault::RefuseRequeue);
            break;
        case Loss::DequeueGone:
            camera.InjectFault("/dev/video0", EmulatedFault::DequeueGone);
            break;
        }
    }
};

TEST_P(CameraLoss, OneLossEventThenNoPictureIsHandedOut)
{
    AddCamera(0, "1234", "5678", FastCamera());
    ASSERT_EQ(Start(), 1);
    // Frames must have arrived before the loss, otherwise the null picture checked below could
    // simply mean that nothing was ever captured.
    ASSERT_TRUE(sink.WaitFrames(2));
    CVideo& v = Engine();
    int w = 0, h = 0, bytes = 0;
    ASSERT_NE(v.GetLastFrame(w, h, bytes), nullptr);

    LoseCamera();
    ASSERT_TRUE(events.WaitForLoss());
    // Comparing the whole vector also catches a duplicate event. The expected name joins the USB
    // ids given to AddCamera with FastCamera's default bus path.
    EXPECT_EQ(events.Lost(), (std::vector<std::string>{"usb#vid_1234&pid_5678#usb-0000:00:14.0-1"}));
    EXPECT_TRUE(v.IsDeviceLost());
    EXPECT_EQ(v.IsVideoRunning(), 0);
    EXPECT_EQ(v.GetLastFrame(w, h, bytes), nullptr);
    std::vector<uint8_t> copy;
    EXPECT_EQ(v.CopyLastFrame(copy, w, h), 0);

    // Every Snap still ends in one still event, without pixels.
    events.Clear();
    // Snap returns 0 for the refused picture, yet the still event must follow, so a caller waiting
    // for it is not left hanging.
    EXPECT_EQ(v.Snap(), 0);
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_STILL));
    ASSERT_EQ(events.Stills().size(), 1u);
    EXPECT_FALSE(events.Stills()[0].hasPixels);

    // The owner's stop afterwards is an ordinary one; the loss is not told again.
    EXPECT_EQ(v.StopVideo(), 1);
    EXPECT_TRUE(events.Lost().empty());
    EXPECT_EQ(v.CloseCapture(), 1);
    // The buffers must be unmapped on close even when the node they came from is gone.
    EXPECT_EQ(camera.MappedBufferCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraLoss,
                         ::testing::Values(LossCase{"Unplugged", Loss::Unplugged, 0},
                                           LossCase{"UnpluggedStillPinCamera", Loss::Unplugged, 1},
                                           LossCase{"RequeueRefused", Loss::RequeueRefused, 0},
                                           LossCase{"DequeueGone", Loss::DequeueGone, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class CameraReturn : public EngineFixture {};

TEST_F(CameraReturn, ReopensAtTheSizeAndCompressionItHad)
{
    AddCamera(0, "1234", "5678", FastCamera());
    // These go into the context before Start(), which passes them on to SetResolution.
    context->Width = 1600;
    context->Height = 1200;
    context->VideoType = VIDEO_TYPE_MJPG;
    ASSERT_EQ(Start(), 1);
    ASSERT_TRUE(sink.WaitFrames(2));
    CVideo& v = Engine();

    RemoveCamera(0);
    ASSERT_TRUE(events.WaitForLoss());
    // The removal: no camera left, the engine closes and says so.
    events.Clear();
    EXPECT_EQ(v.OnDeviceChange(), 1);
    EXPECT_TRUE(events.Lost().empty());
    EXPECT_EQ(events.Count(VIDEO_EVENT_STARTED), 1);
    EXPECT_TRUE(v.GetDeviceNames().empty());
    EXPECT_TRUE(v.IsDeviceLost());

    // Another camera size is the default now; the returning camera gets its own back.
    context->Width = 640;
    context->Height = 480;
    AddCamera(0, "1234", "5678", FastCamera());
    EXPECT_EQ(v.OnDeviceChange(), 1);
    EXPECT_FALSE(v.IsDeviceLost());
    EXPECT_EQ(camera.CurrentFormat("/dev/video0").width, 1600u);
    EXPECT_EQ(camera.CurrentFormat("/dev/video0").pixelformat, uint32_t(V4L2_PIX_FMT_MJPEG));
    int w = 0, h = 0;
    EXPECT_EQ(v.GetCurResolution(w, h), 1);
    EXPECT_EQ(w, 1600);
    // The count is taken after the reopening, so frames from before the loss cannot satisfy the
    // wait.
    const int frames = sink.Frames();
    EXPECT_TRUE(sink.WaitFrames(frames + 2));
}

TEST_F(CameraReturn, RemovalOfAStoppedCameraIsReportedOnce)
{
    AddCamera(0, "1234", "5678", FastCamera());
    ASSERT_EQ(Start(), 1);
    ASSERT_TRUE(sink.WaitFrames(1));
    CVideo& v = Engine();
    ASSERT_EQ(v.StopVideo(), 1);
    RemoveCamera(0);
    // A stopped camera has no stream that could fail, so the device change is what reveals the
    // loss. The events are not cleared between the two calls, so a repeated report would raise the
    // count to 2.
    EXPECT_EQ(v.OnDeviceChange(), 1);
    EXPECT_EQ(events.Lost().size(), 1u);
    EXPECT_EQ(v.OnDeviceChange(), 1);
    EXPECT_EQ(events.Lost().size(), 1u);
}

// Once camera 1 is gone, the list holds the 640x480 camera at 0 and the twin on bus path 3 at 1.
// Ending at index 1 therefore shows that the picture size decided, since taking the first camera
// would give 0.
TEST_F(CameraReturn, AnotherCameraIsChosenByItsLargestPicture)
{
    EmulatedCameraSpec small = FastCamera("usb-0000:00:14.0-1");
    small.formats = {{V4L2_PIX_FMT_MJPEG, {{640, 480}}}};
    AddCamera(0, "aaaa", "bbbb", small);
    AddCamera(1, "1234", "5678", FastCamera("usb-0000:00:14.0-2"));
    AddCamera(2, "1234", "5678", FastCamera("usb-0000:00:14.0-3"));
    ASSERT_EQ(Start(1), 1);
    ASSERT_TRUE(sink.WaitFrames(1));
    CVideo& v = Engine();
    RemoveCamera(1);
    ASSERT_TRUE(events.WaitForLoss());
    EXPECT_EQ(v.OnDeviceChange(), 1);
    EXPECT_FALSE(v.IsDeviceLost());
    ASSERT_EQ(v.GetCurDev(), 1);
    EXPECT_EQ(v.GetDeviceMonikerNames()[1], "usb#vid_1234&pid_5678#usb-0000:00:14.0-3");
}

}  // namespace
}  // namespace pell::test
