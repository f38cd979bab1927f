/*
 * Runs the video engine against emulated V4L2 cameras and checks its return codes, the events it
 * sends and the frames it hands out. A typical test adds cameras, sets the wanted size in the
 * shared context, calls Start and waits for the first-frame event before it looks at anything that
 * depends on a frame. Frames come from a streaming thread, so tests wait on the event recorder or
 * the frame sink instead of assuming that a picture is there. Tests that need the steps apart call
 * EnumDevices, InitCapture, SetCurDev and StartVideo in that order. The parameterised suites run
 * one body over tables of Dev.xml modes, calibration texts and failing snaps.
 */
#include "EngineFixture.h"

#include "capture/video/StartDevice.h"

#include <stdexcept>
#include <thread>

namespace pell {
namespace {

using test::DevXmlEntry;
using test::EngineFixture;
using test::EventRecorder;
using test::FrameSink;
using test::MakeDevXml;

class VideoEngine : public EngineFixture {};

// Throws out of every event, on the GUI thread and on the streaming thread alike.
class ThrowingListener : public IEventListener {
public:
    int OnEvent(int, void*, void*) override { throw std::runtime_error("listener failed"); }
};

TEST_F(VideoEngine, AThrowingListenerLosesItsEventsAndTheStreamGoesOn)
{
    ThrowingListener throwing;
    Engine().AddListener(&throwing);  // before the recorder: the recorder still hears every event
    AddCamera(0, "1234", "5678", FastCamera());
    ASSERT_EQ(Start(), 1);
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_FIRST_FRAME));
    // The listener has thrown out of the first-frame event by now, so further frames show that the
    // exception did not end the streaming thread.
    ASSERT_TRUE(sink.WaitFrames(3));
    EXPECT_EQ(events.Events(), (std::vector<int>{VIDEO_EVENT_INITIALISED, VIDEO_EVENT_STARTED, VIDEO_EVENT_FIRST_FRAME}));
    EXPECT_EQ(Engine().Snap(), 1);
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_STILL));
    EXPECT_TRUE(events.Stills().at(0).hasPixels);
    // The listener is a local of this body while the engine belongs to the fixture, so it has to
    // be unregistered before the body ends.
    Engine().RemoveListener(&throwing);
}

TEST_F(VideoEngine, OwnerSequenceRunsThePreviewWithItsEvents)
{
    AddCamera(0, "1234", "5678", FastCamera());
    context->Width = 1600;
    context->Height = 1200;
    ASSERT_EQ(Start(), 1);
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_FIRST_FRAME));
    ASSERT_TRUE(sink.WaitFrames(3));
    CVideo& v = Engine();
    EXPECT_EQ(events.Events(), (std::vector<int>{VIDEO_EVENT_INITIALISED, VIDEO_EVENT_STARTED, VIDEO_EVENT_FIRST_FRAME}));
    // Events carry the sender as a void pointer, so the comparison must use the IVideo address;
    // the address of the CVideo object need not be the same one.
    EXPECT_EQ(events.Source(), static_cast<IVideo*>(&v));
    EXPECT_EQ(v.GetDeviceNames(), (std::vector<std::string>{"Document Camera HD"}));
    EXPECT_EQ(v.GetDeviceMonikerNames(), (std::vector<std::string>{"usb#vid_1234&pid_5678#usb-0000:00:14.0-1"}));
    // The order of this list defines the resolution indexes, and it is not sorted by area:
    // 1600*1200 is index 1, the largest size is index 2 and 1280*960 is index 3. Other tests rely
    // on these positions.
    EXPECT_EQ(v.GetResolutionNames(), (std::vector<std::string>{"640*480", "1600*1200", "2592*1944", "1280*960"}));
    EXPECT_EQ(v.GetMaxArea(), 2592 * 1944);
    EXPECT_EQ(v.GetCurResolutionIndex(), 1);
    int w = 0, h = 0, bytes = 0;
    EXPECT_EQ(v.GetCurResolution(w, h), 1);
    EXPECT_EQ(w, 1600);
    v.GetPreviewSize(w, h);
    EXPECT_EQ(w, 1600);
    EXPECT_EQ(h, 1200);
    EXPECT_EQ(v.IsVideoRunning(), 1);
    EXPECT_EQ(v.GetVideoSubtypeName(), "MJPG");
    const uint8_t* last = v.GetLastFrame(w, h, bytes);
    EXPECT_NE(last, nullptr);
    // Three bytes a pixel: 1600 * 3 = 4800 bytes a row, times 1200 rows gives 5,760,000.
    EXPECT_EQ(bytes, 1600 * 3 * 1200);
    sink.Last(w, h, bytes);
    EXPECT_EQ(w, 1600);
    EXPECT_EQ(h, 1200);
    EXPECT_EQ(bytes, 1600 * 3 * 1200);
    EXPECT_EQ(makerCalls.detectCount, 1);
    // The maker's device object is created under the moniker name, once for the single camera.
    EXPECT_EQ(makerCalls.created, v.GetDeviceMonikerNames());
}

TEST_F(VideoEngine, RegistrationsAreKeptOnceEach)
{
    AddCamera(0, "1234", "5678", FastCamera());
    CVideo& v = Engine();
    EXPECT_EQ(v.AddListener(&events), 1);
    EXPECT_EQ(v.AddListener(&events), 0);
    EXPECT_EQ(v.AddPutImage(&sink), 1);
    EXPECT_EQ(v.AddPutImage(&sink), 0);
    EXPECT_EQ(v.AddPutImage(nullptr), 0);
    ASSERT_EQ(Start(), 1);  // registers both again: refused
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_FIRST_FRAME));
    // The recorder was offered three times in all but hears the event once, so a refused
    // registration leaves no second entry behind.
    EXPECT_EQ(events.Count(VIDEO_EVENT_STARTED), 1);
    FrameSink second;
    EXPECT_EQ(v.AddPutImage(&second), 1);
    ASSERT_TRUE(second.WaitFrames(2));
    EXPECT_EQ(v.RemovePutImage(&second), 1);
    // Read after the removal has returned. The equality below therefore also demands that no frame
    // is still on its way to the removed sink at that point.
    const int seen = second.Frames();
    // Three more frames at the sink that stayed give the removed one the chance to be called
    // wrongly; without this wait the check below would pass trivially.
    sink.WaitFrames(sink.Frames() + 3);
    EXPECT_EQ(second.Frames(), seen);
}

TEST_F(VideoEngine, NothingIsCurrentBeforeAStart)
{
    CVideo& v = Engine();
    // Non-zero start values, so that the zeros expected below prove that the failing call wrote
    // its outputs.
    int w = 5, h = 5, bytes = 5;
    EXPECT_EQ(v.GetCurResolutionIndex(), -1);
    EXPECT_EQ(v.GetCurResolution(w, h), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(v.GetLastFrame(w, h, bytes), nullptr);
    EXPECT_EQ(v.GetCurDev(), -1);
    EXPECT_EQ(v.GetDevVideoType(), 0);
    EXPECT_EQ(v.HasStillPin(), 0);
    // The result is 1 when no camera is found and 0 when there are some, the reverse of most calls
    // here, where 1 is success.
    EXPECT_EQ(v.EnumDevices(), 1);  // no camera
    EXPECT_EQ(v.InitCapture(), 0);
    EXPECT_EQ(v.SetCurDev(0), 0);
    EXPECT_EQ(v.StartVideo(), 0);
    int mn, mx, st, value = 0, flags;
    // With no camera open the property calls answer -1. A property refused on an open camera gives
    // 0 instead, as the PropertyGates table expects.
    EXPECT_EQ(v.GetPropertyRange(VIDEO_PROP_BRIGHTNESS, mn, mx, st, value, flags), -1);
    EXPECT_EQ(v.SetPropertyValue(VIDEO_PROP_BRIGHTNESS, 1, VIDEO_FLAG_MANUAL), -1);
    EXPECT_EQ(v.SetExposureWindow(0, 0, 10, 10), 0);
    EXPECT_EQ(v.SetExposureLock(1), 0);
    EXPECT_EQ(v.QueryDeviceState(), 0);
    EXPECT_EQ(v.Reserved(), 0);
}

TEST_F(VideoEngine, StopThenStartSendsTheFirstFrameEventAgain)
{
    AddCamera(0, "1234", "5678", FastCamera());
    ASSERT_EQ(Start(), 1);
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_FIRST_FRAME));
    CVideo& v = Engine();
    EXPECT_EQ(v.StopVideo(), 1);
    EXPECT_EQ(v.IsVideoRunning(), 0);
    int w, h, bytes;
    // Stopping drops the last frame, so a stopped engine does not offer an old picture.
    EXPECT_EQ(v.GetLastFrame(w, h, bytes), nullptr);
    // The camera stays selected over a stop, so no new SetCurDev is needed.
    EXPECT_EQ(v.StartVideo(), 1);
    // The recorder keeps the events of the first run, so the wait is for the second first-frame
    // event in total.
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_FIRST_FRAME, 2));
    const std::vector<int> seen = events.Events();
    // Taking the last three events leaves out the first run. The initialised event is not among
    // them: a restart sends only stopped, started and first frame.
    const std::vector<int> restart(seen.end() - 3, seen.end());
    EXPECT_EQ(restart, (std::vector<int>{VIDEO_EVENT_STOPPED, VIDEO_EVENT_STARTED, VIDEO_EVENT_FIRST_FRAME}));
    EXPECT_EQ(v.IsVideoRunning(), 1);
}

TEST_F(VideoEngine, SnapWithoutStillPinAnswersAtOnceFromTheLastFrame)
{
    EmulatedCameraSpec slow = FastCamera();
    slow.framesPerSecond = 2;  // the first frame comes after 500 ms
    AddCamera(0, "1234", "5678", slow);
    context->Width = 640;
    context->Height = 480;
    ASSERT_EQ(Start(), 1);
    CVideo& v = Engine();
    // Called within the first 500 ms, before any frame has arrived. The snap still succeeds and
    // still sends its event.
    EXPECT_EQ(v.Snap(), 1);
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_FIRST_FRAME));
    EXPECT_EQ(v.Snap(), 1);
    // Read without a wait: on this path Snap must have sent the still event by the time it
    // returns.
    const auto stills = events.Stills();
    ASSERT_EQ(stills.size(), 2u);
    EXPECT_FALSE(stills[0].hasPixels);  // before any frame: a null picture
    EXPECT_EQ(stills[0].width, 640);
    EXPECT_TRUE(stills[1].hasPixels);
    EXPECT_EQ(stills[1].width, 640);
    EXPECT_EQ(stills[1].height, 480);
    EXPECT_EQ(stills[1].bitsPerPixel, 24);
    std::vector<uint8_t> copy;
    int w, h;
    ASSERT_EQ(v.CopyLastFrame(copy, w, h), 1);
    EXPECT_EQ(copy, stills[1].pixels);  // 2 frames a second: still the same frame
    // The sound is played for both snaps, also for the one that had no picture to give.
    EXPECT_EQ(sound.Played(), (std::vector<std::string>(2, folder.Folder() + "snap.wav")));
}

TEST_F(VideoEngine, CustomSizeTheCameraLacksOpensItAtItsBestNativeSize)
{
    AddCamera(0, "1234", "5678", FastCamera());
    // Only 2048*1536 is new to the list. The camera already has 640*480, so that custom entry is
    // not added a second time.
    context->CusResolutions = {{2048, 1536}, {640, 480}};
    context->CusResolutionEnabled = 1;
    context->Width = 2048;
    context->Height = 1536;
    ASSERT_EQ(Start(), 1);
    CVideo& v = Engine();
    EXPECT_EQ(v.GetResolutionNames(),
              (std::vector<std::string>{"640*480", "1600*1200", "2592*1944", "1280*960", "2048*1536"}));
    EXPECT_EQ(camera.CurrentFormat("/dev/video0").width, 2592u);
    // Index 2 is 2592*1944. The custom entry at index 4 was asked for, but the index follows the
    // format the camera is really in.
    EXPECT_EQ(v.GetCurResolutionIndex(), 2);  // what the camera delivers
}

TEST_F(VideoEngine, TypeZeroKeepsTheCompressionTheCameraUses)
{
    AddCamera(0, "1234", "5678", FastCamera());
    CVideo& v = Engine();
    // Opened step by step without StartVideo, so the format changes below act on a camera that
    // does not stream.
    v.EnumDevices();
    ASSERT_EQ(v.InitCapture(), 1);
    ASSERT_EQ(v.SetCurDev(0), 1);
    v.SetResolution(1280, 960, VIDEO_TYPE_YUY2);
    EXPECT_EQ(v.GetVideoSubtypeName(), "YUY2");
    // Only the size changes here. A type of 0 must leave YUY2 in place and not fall back to MJPG.
    v.SetResolution(640, 480, 0);
    EXPECT_EQ(v.GetVideoSubtypeName(), "YUY2");
    EXPECT_EQ(camera.CurrentFormat("/dev/video0").width, 640u);
    v.SetResolution(640, 480, VIDEO_TYPE_MJPG);
    EXPECT_EQ(v.GetVideoSubtypeName(), "MJPG");
}

TEST_F(VideoEngine, ACompressionTheEngineCannotDecodeIsNamedYuvAndDoesNotStart)
{
    EmulatedCameraSpec spec = FastCamera();
    // NV12 is the only format, so no size reaches the resolution list and the MJPG request below
    // cannot be met.
    spec.formats = {{V4L2_PIX_FMT_NV12, {{640, 480}}}};
    AddCamera(0, "1234", "5678", spec);
    CVideo& v = Engine();
    v.EnumDevices();
    ASSERT_EQ(v.InitCapture(), 1);
    ASSERT_EQ(v.SetCurDev(0), 1);
    EXPECT_TRUE(v.GetResolutionNames().empty());
    v.SetResolution(640, 480, VIDEO_TYPE_MJPG);
    EXPECT_EQ(v.GetVideoSubtypeName(), "YUV");
    EXPECT_EQ(v.StartVideo(), 0);
    // The start is refused before the camera is told to stream, not after a first frame that fails
    // to decode.
    EXPECT_EQ(camera.StreamOnCount("/dev/video0"), 0);
}

TEST_F(VideoEngine, SelectResolutionStoresTheSizeAndRestarts)
{
    AddCamera(0, "1234", "5678", FastCamera());
    ASSERT_EQ(Start(), 1);
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_FIRST_FRAME));
    CVideo& v = Engine();
    // The camera has four sizes, indexes 0 to 3, so 7 and -1 are both out of range and must be
    // refused.
    EXPECT_EQ(v.SelectResolution(7), 0);
    EXPECT_EQ(v.SelectResolution(-1), 0);
    ASSERT_EQ(v.SelectResolution(0), 1);
    EXPECT_EQ(context->Width, 640);
    EXPECT_EQ(context->Height, 480);
    EXPECT_EQ(v.GetCurResolutionIndex(), 0);
    int w, h;
    v.GetPreviewSize(w, h);
    EXPECT_EQ(w, 640);
    // Each change of size or compression restarts the stream, so the total of first-frame events
    // grows: 1 after Start, 2 here, 3 after SetVideoType.
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_FIRST_FRAME, 2));
    ASSERT_EQ(v.SetVideoType(VIDEO_TYPE_YUY2), 1);
    EXPECT_EQ(context->VideoType, VIDEO_TYPE_YUY2);
    EXPECT_EQ(v.GetVideoSubtypeName(), "YUY2");
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_FIRST_FRAME, 3));
}

// Property access by the camera's Dev.xml MODE.
struct GateCase {
    // Becomes the last part of the test name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    int mode;       // -2: camera not in Dev.xml
    int propertyId;
    // One value for both reading and writing: the gate has to give the same answer in both
    // directions.
    int expected;
};

std::string GateDevXml(int mode)
{
    DevXmlEntry entry{"vid_1234", "pid_5678", 0, 0, 0, 1, mode};
    // The file still holds one valid entry, but for another camera, so the lookup for 1234/5678
    // finds nothing.
    if (mode == -2)
        entry = {"vid_9999", "pid_9999", 0, 0, 0, 1, 2};
    return MakeDevXml({entry});
}

class PropertyGates : public EngineFixture, public ::testing::WithParamInterface<GateCase> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam can already be
    // used here to choose the Dev.xml.
    PropertyGates() : EngineFixture(GateDevXml(GetParam().mode)) {}
};

TEST_P(PropertyGates, Table)
{
    AddCamera(0, "1234", "5678", FastCamera());
    ASSERT_EQ(Start(), 1);
    int mn = 0, mx = 0, st = 0, value = -1, flags = 0;
    EXPECT_EQ(Engine().GetPropertyRange(GetParam().propertyId, mn, mx, st, value, flags), GetParam().expected);
    value = -1;
    // Writes the minimum just read, which lies in range where the property is allowed; a 0
    // therefore comes from the gate or a missing control, not from a bad value.
    EXPECT_EQ(Engine().SetPropertyValue(GetParam().propertyId, mn, VIDEO_FLAG_MANUAL), GetParam().expected);
}

// The pairs single out the effect of the mode: brightness passes from mode 0 upwards, while zoom
// is refused in mode 1 and passes in mode 2 on the same camera.
INSTANTIATE_TEST_SUITE_P(
    Modes, PropertyGates,
    ::testing::Values(GateCase{"UnlistedBrightness", -2, VIDEO_PROP_BRIGHTNESS, 0},
                      GateCase{"UnlistedExposure", -2, VIDEO_PROP_EXPOSURE, 0},
                      GateCase{"NoFamilyBrightness", -1, VIDEO_PROP_BRIGHTNESS, 0},
                      GateCase{"Mode0Brightness", 0, VIDEO_PROP_BRIGHTNESS, 1},
                      GateCase{"Mode1Brightness", 1, VIDEO_PROP_BRIGHTNESS, 1},
                      GateCase{"Mode1Zoom", 1, VIDEO_PROP_ZOOM, 0}, GateCase{"Mode2Zoom", 2, VIDEO_PROP_ZOOM, 1},
                      GateCase{"Mode2Pan", 2, VIDEO_PROP_PAN, 0},  // allowed, but the camera has no pan
                      GateCase{"Mode2Roll", 2, VIDEO_PROP_ROLL, 0}, GateCase{"Mode2Focus", 2, VIDEO_PROP_FOCUS, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoEngine, PropertyValuesDefaultsAndWorkingSettings)
{
    EmulatedCameraSpec spec = FastCamera();
    // Default and start value are both 4600, inside 2800 to 6500. The 5000 written later differs
    // from them, so default and current value can be told apart.
    spec.controls.push_back({V4L2_CID_WHITE_BALANCE_TEMPERATURE, "White Balance Temperature", V4L2_CTRL_TYPE_INTEGER,
                             2800, 6500, 10, 4600, 4600, {}});
    // The automatic switch starts on, so the manual write below has to turn it off.
    spec.controls.push_back({V4L2_CID_AUTO_WHITE_BALANCE, "White Balance, Automatic", V4L2_CTRL_TYPE_BOOLEAN, 0, 1, 1,
                             1, 1, {}});
    AddCamera(0, "1234", "5678", spec);
    ASSERT_EQ(Start(), 1);
    CVideo& v = Engine();
    int mn, mx, st, value = 0, flags = 0;
    ASSERT_EQ(v.SetPropertyValue(VIDEO_PROP_BRIGHTNESS, 40, VIDEO_FLAG_MANUAL), 1);
    EXPECT_EQ(context->Brightness, 40);
    // Entry value 0 asks for the default (and the capability flags) ...
    ASSERT_EQ(v.GetPropertyRange(VIDEO_PROP_BRIGHTNESS, mn, mx, st, value, flags), 1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(mn, -64);
    EXPECT_EQ(mx, 64);
    // ... any other entry value for the current one.
    value = -1;
    ASSERT_EQ(v.GetPropertyRange(VIDEO_PROP_BRIGHTNESS, mn, mx, st, value, flags), 1);
    EXPECT_EQ(value, 40);
    EXPECT_EQ(flags, VIDEO_FLAG_MANUAL);

    // White balance must not spill into a neighbouring setting, so the stored contrast is kept for
    // comparison.
    const int contrastBefore = context->Contrast;
    ASSERT_EQ(v.SetPropertyValue(VIDEO_PROP_WHITE_BALANCE, 5000, VIDEO_FLAG_MANUAL), 1);
    EXPECT_EQ(camera.ControlValue("/dev/video0", V4L2_CID_AUTO_WHITE_BALANCE), 0);
    EXPECT_EQ(context->Contrast, contrastBefore);
    value = 0;
    ASSERT_EQ(v.GetPropertyRange(VIDEO_PROP_WHITE_BALANCE, mn, mx, st, value, flags), 1);
    // The camera is at 5000 by now; entry value 0 still returns the default 4600, and the flags
    // tell what the control can do, not its present mode.
    EXPECT_EQ(value, 4600);
    EXPECT_EQ(flags, VIDEO_FLAG_AUTO | VIDEO_FLAG_MANUAL);
    value = -1;
    ASSERT_EQ(v.GetPropertyRange(VIDEO_PROP_WHITE_BALANCE, mn, mx, st, value, flags), 1);
    EXPECT_EQ(value, 5000);
    EXPECT_EQ(flags, VIDEO_FLAG_MANUAL);
    // A direct write outside the range fails as a whole; it is not brought into range and then
    // stored.
    EXPECT_EQ(v.SetPropertyValue(VIDEO_PROP_CONTRAST, 1000, VIDEO_FLAG_MANUAL), 0);  // refused: no setting stored
    EXPECT_EQ(context->Contrast, contrastBefore);

    const auto controls = v.GetCameraControls();
    ASSERT_FALSE(controls.empty());
    EXPECT_EQ(controls[0].propertyId, VIDEO_PROP_BRIGHTNESS);
    // The list carries the current value, 40 as set above, not the default 0.
    EXPECT_EQ(controls[0].value, 40);
}

TEST_F(VideoEngine, ExposureWindowIsClampedToThePreview)
{
    AddCamera(0, "1234", "5678", FastCamera());
    context->Width = 640;
    context->Height = 480;
    ASSERT_EQ(Start(), 1);
    CVideo& v = Engine();
    EXPECT_EQ(v.SetExposureWindow(-5, -5, 10000, 10000), 1);
    EXPECT_EQ(v.SetExposureWindow(10, 20, 30, 40), 1);
    // Each record holds the four window values followed by the preview size. The first window is
    // cut to 0, 0, 640, 480; the second fits and passes unchanged.
    EXPECT_EQ(makerCalls.meteringWindows,
              (std::vector<std::vector<int>>{{0, 0, 640, 480, 640, 480}, {10, 20, 30, 40, 640, 480}}));
    EXPECT_EQ(v.QueryDeviceState(), 7);
}

TEST_F(VideoEngine, ExposureLockConfirmsOnlyAfterTheHoldTook)
{
    AddCamera(0, "1234", "5678", FastCamera());
    ASSERT_EQ(Start(), 1);
    CVideo& v = Engine();
    EXPECT_EQ(v.SetExposureLock(1), 1);
    makerCalls.confirmResult = 0;
    EXPECT_EQ(v.SetExposureLock(0), 0);
    makerCalls.holdResult = 0;
    EXPECT_EQ(v.SetExposureLock(1), 0);
    // The first call holds and confirms. The second holds, but its confirm fails, so it returns 0.
    // The third fails at the hold, so no confirm follows it and the list ends with a lone hold.
    EXPECT_EQ(makerCalls.holds, (std::vector<std::pair<std::string, int>>{
                                    {"hold", 1}, {"confirm", 1}, {"hold", 0}, {"confirm", 0}, {"hold", 1}}));
}

struct CalibrationCase {
    const char* text;
    float dpi;
    int width, height;
};

class Calibration : public EngineFixture, public ::testing::WithParamInterface<CalibrationCase> {};

TEST_P(Calibration, ValidTextsSetTheDeviceDpi)
{
    AddCamera(0, "1234", "5678", FastCamera());
    makerCalls.calibration = GetParam().text;
    // Marker values that no text in the table contains; a rejected text must leave all three as
    // they are.
    context->CusDevDPI = 1.0f;
    context->CusDevDPIWidth = 11;
    context->CusDevDPIHeight = 12;
    CVideo& v = Engine();
    v.EnumDevices();
    // The calibration is read when the camera is selected. Neither InitCapture nor StartVideo is
    // needed for it.
    ASSERT_EQ(v.SetCurDev(0), 1);
    EXPECT_FLOAT_EQ(context->CusDevDPI, GetParam().dpi);
    EXPECT_EQ(context->CusDevDPIWidth, GetParam().width);
    EXPECT_EQ(context->CusDevDPIHeight, GetParam().height);
}

// Fields are separated by semicolons: the first becomes the DPI, the third and fourth the width
// and height. The second is only checked: 0.5 passes and 0.1 does not. Fields after the fourth are
// ignored, while a zero width or a missing field rejects the whole text, so no part of it is
// stored.
INSTANTIATE_TEST_SUITE_P(Texts, Calibration,
                         ::testing::Values(CalibrationCase{"254.5;254.5;2592;1944", 254.5f, 2592, 1944},
                                           CalibrationCase{"300;0.5;100;200;extra", 300.f, 100, 200},
                                           CalibrationCase{"254.5;0.1;2592;1944", 1.f, 11, 12},
                                           CalibrationCase{"254.5;254.5;0;1944", 1.f, 11, 12},
                                           CalibrationCase{"254.5;254.5;2592", 1.f, 11, 12},
                                           CalibrationCase{"", 1.f, 11, 12}));

TEST_F(VideoEngine, StillPinCameraPreviewsSmallAndSnapsAtThePictureSize)
{
    // The third value turns the still pin on and the next two give the preview size. It must be
    // written before Start, which brings the camera up with it.
    folder.WriteDevXml(MakeDevXml({{"vid_1234", "pid_5678", 1, 640, 480, 1, 2}}));
    EmulatedCameraSpec spec = FastCamera();
    spec.emptyFramesAfterStart = 1;  // the camera settles on each new size
    AddCamera(0, "1234", "5678", spec);
    context->Width = 2592;
    context->Height = 1944;
    ASSERT_EQ(Start(), 1);
    CVideo& v = Engine();
    EXPECT_EQ(v.HasStillPin(), 1);
    int w, h;
    v.GetPreviewSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // For a still-pin camera the current resolution means the picture size, so index and preview
    // size differ on purpose: 2592*1944 against 640*480.
    EXPECT_EQ(v.GetCurResolutionIndex(), 2);  // the still size
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_FIRST_FRAME));
    EXPECT_EQ(v.Snap(), 1);
    // Unlike a snap from the last frame, this one has to switch the camera to the picture size
    // first, so the event comes later and must be waited for.
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_STILL));
    const auto stills = events.Stills();
    ASSERT_EQ(stills.size(), 1u);
    EXPECT_TRUE(stills[0].hasPixels);
    EXPECT_EQ(stills[0].width, 2592);
    EXPECT_EQ(stills[0].height, 1944);
    // Back to the preview size afterwards.
    const int before = sink.Frames();
    ASSERT_TRUE(sink.WaitFrames(before + 2));
    int bytes;
    sink.Last(w, h, bytes);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(camera.CurrentFormat("/dev/video0").width, 640u);
    // Three stream starts: the preview, the still size for the snap, and the preview again.
    EXPECT_EQ(camera.StreamOnCount("/dev/video0"), 3);

    // A new picture size while the preview runs is taken by the next snap.
    v.SetResolution(1600, 1200, 0);
    // The size was set with type 0, so the snap at 1600*1200 also has to keep MJPG, as checked
    // below.
    EXPECT_EQ(v.Snap(), 1);
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_STILL, 2));
    EXPECT_EQ(events.Stills()[1].width, 1600);
    EXPECT_EQ(v.GetVideoSubtypeName(), "MJPG");
}

// A still-pin camera's snap that gets no picture still ends in one still event,
// with null pixels, so the capture waiting for it can end its failure path.
struct FailedStillCase {
    const char* name;
    int emptyFramesAfterStart;
    int framesPerSecond;
    // Where the body stops the stream: before the snap, so that no loop can serve it; directly
    // after it, while the request is pending; or only once the event has come.
    enum class Stop { BeforeSnap, RightAfterSnap, AfterTheEvent } stop;
};

class FailedStill : public EngineFixture, public ::testing::WithParamInterface<FailedStillCase> {};

TEST_P(FailedStill, EndsInOneStillEventWithoutPixels)
{
    const FailedStillCase& c = GetParam();
    folder.WriteDevXml(MakeDevXml({{"vid_1234", "pid_5678", 1, 640, 480, 1, 2}}));
    EmulatedCameraSpec spec = FastCamera();
    spec.emptyFramesAfterStart = c.emptyFramesAfterStart;
    spec.framesPerSecond = c.framesPerSecond;
    AddCamera(0, "1234", "5678", spec);
    ASSERT_EQ(Start(), 1);
    CVideo& v = Engine();
    ASSERT_EQ(v.HasStillPin(), 1);
    using Stop = FailedStillCase::Stop;
    if (c.stop == Stop::BeforeSnap)
        EXPECT_EQ(v.StopVideo(), 1);
    // Snap reports 1 in all three cases. That no picture came is told only by the null pixels in
    // the event.
    EXPECT_EQ(v.Snap(), 1);
    if (c.stop == Stop::AfterTheEvent)
        ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_STILL, 1, std::chrono::seconds(30)));
    // Once the stream is stopped no further still event can come.
    EXPECT_EQ(v.StopVideo(), 1);
    // The exact count catches a lost event as well as a doubled one, such as one from the loop and
    // another from the stop.
    EXPECT_EQ(events.Count(VIDEO_EVENT_STILL), 1);
    EXPECT_FALSE(events.Stills()[0].hasPixels);
}

// A million empty frames at 100 a second would last 10,000 seconds, so within the test no picture
// comes. The case without a stream needs no empty frames, as nothing is delivered at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedStill,
    ::testing::Values(FailedStillCase{"NoStreamRuns", 0, 100, FailedStillCase::Stop::BeforeSnap},
                      FailedStillCase{"CameraSendsOnlyEmptyFrames", 1000000, 100,
                                      FailedStillCase::Stop::AfterTheEvent},
                      // One frame a second: the stop comes while the loop waits, before it
                      // takes the request.
                      FailedStillCase{"StoppedBeforeTheRequestIsTaken", 1000000, 1,
                                      FailedStillCase::Stop::RightAfterSnap}),
    [](const auto& info) { return std::string(info.param.name); });

// A shutter sound that throws costs the sound, never the picture: from the last
// frame and through the still size alike, the snap ends in one still with pixels.
class ThrowingShutterSound : public EngineFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(ThrowingShutterSound, StillTakesThePicture)
{
    const bool stillPin = GetParam();
    // The parameter changes only the still-pin value, so both ways of taking a picture run through
    // the same checks.
    folder.WriteDevXml(MakeDevXml({{"vid_1234", "pid_5678", stillPin ? 1 : 0, 640, 480, 1, 2}}));
    AddCamera(0, "1234", "5678", FastCamera());
    ASSERT_EQ(Start(), 1);
    CVideo& v = Engine();
    ASSERT_EQ(v.HasStillPin(), stillPin ? 1 : 0);
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_FIRST_FRAME));
    // Set only after the first frame has arrived, so the snap from the last frame has a picture to
    // deliver.
    sound.failing = true;
    EXPECT_EQ(v.Snap(), 1);
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_STILL, 1, std::chrono::seconds(30)));
    EXPECT_EQ(v.StopVideo(), 1);
    EXPECT_EQ(events.Count(VIDEO_EVENT_STILL), 1);
    EXPECT_TRUE(events.Stills()[0].hasPixels);
    // The failing call is counted too: the sound was tried once and not repeated after it threw.
    EXPECT_EQ(sound.Played().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cameras, ThrowingShutterSound, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "StillPin" : "LastFrame"); });

TEST_F(VideoEngine, DisplaySurfaceGetsLetterBoxedFrames)
{
    struct Surface : IDisplaySurface {
        bool IsLive() const override { return true; }
        // The sizes of the emulated camera are 4:3. In a client area of 101 by 50 the height
        // limits the picture to about 66 pixels wide, which leaves bars at the sides and makes the
        // corner a border pixel.
        int ClientWidth() const override { return 101; }
        int ClientHeight() const override { return 50; }
        void Present(const uint8_t* pixels, int width, int height, int rowBytes) override
        {
            // Present is called while the stream runs, and the test body reads the same fields, so
            // both sides take the mutex.
            std::lock_guard lock(mutex);
            ++presented;
            size = {width, height};
            // Top-left corner (last stored row) is the outer grey.
            corner = pixels[size_t(height - 1) * rowBytes];
        }
        std::mutex mutex;
        int presented = 0;
        IntSize size;
        uint8_t corner = 0;
    } surface;
    AddCamera(0, "1234", "5678", FastCamera());
    Engine().SetDisplayWindow(&surface);
    ASSERT_EQ(Start(), 1);
    ASSERT_TRUE(sink.WaitFrames(3));
    Engine().StopVideo();
    // The surface is a local of this body, so the engine must let go of it before the body ends.
    // The stream is stopped first, so no frame is being presented meanwhile.
    Engine().SetDisplayWindow(nullptr);
    std::lock_guard lock(surface.mutex);
    EXPECT_GE(surface.presented, 2);
    EXPECT_EQ(surface.size, (IntSize{101, 50}));
    EXPECT_EQ(surface.corner, kDisplayOuterGrey);
}

class RecordingSheets : public IPropertySheetHost {
public:
    void ShowDeviceSheet(IVideo& video) override { controls = video.GetCameraControls().size(); }
    // The chosen format goes both ways: it arrives as the format in use, which is recorded, and
    // leaves as the user's choice. Returning 1 stands for a confirmed dialog.
    int ChooseFormat(const std::vector<VideoFormatInfo>& formats, VideoFormatInfo& chosen) override
    {
        offered = formats;
        shownWith = chosen;
        chosen = {VIDEO_TYPE_YUY2, 1280, 960};
        return 1;
    }
    size_t controls = 0;
    std::vector<VideoFormatInfo> offered;
    VideoFormatInfo shownWith;
};

TEST_F(VideoEngine, PropertySheetsSeeControlsAndRestartWithTheChosenFormat)
{
    AddCamera(0, "1234", "5678", FastCamera());
    CVideo& v = Engine();
    RecordingSheets sheets;
    // Registered by hand because the first sheet is opened before Start, which would otherwise do
    // it.
    v.AddListener(&events);
    EXPECT_EQ(v.ShowDeviceProperties(&sheets), 1);  // no camera: nothing shown, still 10005
    EXPECT_EQ(events.Count(VIDEO_EVENT_PROPERTIES_CLOSED), 1);
    context->Width = 640;
    context->Height = 480;
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(v.ShowDeviceProperties(&sheets), 1);
    EXPECT_EQ(sheets.controls, 5u);  // brightness, contrast, exposure, focus, zoom
    EXPECT_EQ(v.ShowFormatProperties(&sheets), 1);
    // Formats are pairs of compression and size, so there are six of them although the resolution
    // list has only four sizes.
    EXPECT_EQ(sheets.offered.size(), 6u);
    EXPECT_EQ(sheets.shownWith, (VideoFormatInfo{VIDEO_TYPE_MJPG, 640, 480}));
    EXPECT_EQ(v.GetVideoSubtypeName(), "YUY2");
    int w, h;
    v.GetPreviewSize(w, h);
    EXPECT_EQ(w, 1280);
    // The format picked in the sheet was 1280*960, which is index 3, and it has replaced the
    // 640*480 asked for at the start.
    EXPECT_EQ(v.GetCurResolutionIndex(), 3);
}

TEST_F(VideoEngine, UnplugMidStreamStopsDeliveryWithoutHanging)
{
    AddCamera(0, "1234", "5678", FastCamera());
    ASSERT_EQ(Start(), 1);
    ASSERT_TRUE(sink.WaitFrames(2));
    RemoveCamera(0);
    const int framesBefore = sink.Frames();
    // The stop returns (a hang ends the test after its time limit), and nothing was
    // delivered after the removal but the frame being handed out as it came.
    EXPECT_EQ(Engine().StopVideo(), 1);
    EXPECT_LE(sink.Frames(), framesBefore + 1);
    // Closing must also succeed when the device is already gone. The two checks below show that
    // its descriptor and its mapped buffers were still released.
    EXPECT_EQ(Engine().CloseCapture(), 1);
    EXPECT_EQ(camera.OpenDescriptorCount(), 0);
    EXPECT_EQ(camera.MappedBufferCount(), 0);
}

TEST_F(VideoEngine, RemovalOfAnotherCameraOnlyRefreshesTheNames)
{
    AddCamera(0, "aaaa", "bbbb", FastCamera("usb-0000:00:14.0-1"));
    AddCamera(1, "1234", "5678", FastCamera("usb-0000:00:14.0-2"));
    ASSERT_EQ(Start(1), 1);
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_FIRST_FRAME));
    CVideo& v = Engine();
    EXPECT_EQ(v.OnDeviceChange(), 1);  // nothing changed: no event
    EXPECT_EQ(events.Count(VIDEO_EVENT_STARTED), 1);
    RemoveCamera(0);
    EXPECT_EQ(v.OnDeviceChange(), 1);
    // The started event is sent again to make listeners reread the camera names. The stream itself
    // is not restarted, as the stream count of 1 below shows.
    EXPECT_EQ(events.Count(VIDEO_EVENT_STARTED), 2);
    EXPECT_EQ(v.GetDeviceMonikerNames(), (std::vector<std::string>{"usb#vid_1234&pid_5678#usb-0000:00:14.0-2"}));
    // The open camera moved to index 0 and keeps streaming on the same run.
    EXPECT_EQ(v.GetCurDev(), 0);
    EXPECT_EQ(camera.StreamOnCount("/dev/video1"), 1);
    const int frames = sink.Frames();
    EXPECT_TRUE(sink.WaitFrames(frames + 2));
    int mn, mx, st, value = -1, flags;
    EXPECT_EQ(v.GetPropertyRange(VIDEO_PROP_ZOOM, mn, mx, st, value, flags), 1);  // still its own Dev.xml entry
}

TEST_F(VideoEngine, RemovalOfTheOpenCameraSwitchesToTheFirstOne)
{
    AddCamera(0, "aaaa", "bbbb", FastCamera("usb-0000:00:14.0-1"));
    AddCamera(1, "1234", "5678", FastCamera("usb-0000:00:14.0-2"));
    context->Width = 1600;
    context->Height = 1200;
    ASSERT_EQ(Start(1), 1);
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_FIRST_FRAME));
    RemoveCamera(1);
    CVideo& v = Engine();
    EXPECT_EQ(v.OnDeviceChange(), 1);
    EXPECT_EQ(v.GetCurDev(), 0);
    EXPECT_EQ(v.GetDeviceNames().size(), 1u);
    // The replacement camera is opened at the size used before, not at its own default or largest
    // one.
    EXPECT_EQ(camera.CurrentFormat("/dev/video0").width, 1600u);  // the still size is kept
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_FIRST_FRAME, 2));
    // The last camera goes too: the engine closes and tells its listeners.
    RemoveCamera(0);
    EXPECT_EQ(v.OnDeviceChange(), 1);
    EXPECT_TRUE(v.GetDeviceNames().empty());
    // The started event doubles as the notice that the list changed, so listeners get it even
    // though no camera is left to stream.
    EXPECT_EQ(events.Events().back(), VIDEO_EVENT_STARTED);
    EXPECT_EQ(camera.OpenDescriptorCount(), 0);
}

TEST_F(VideoEngine, TableHoldsTenCamerasAndKeepsDisplayNamesUnique)
{
    for (int n = 0; n < 12; ++n)
        AddCamera(n, "1234", "5678", FastCamera("usb-0000:00:14.0-1"));
    EXPECT_EQ(Engine().EnumDevices(), 0);
    const auto names = Engine().GetDeviceMonikerNames();  // not copied before InitCapture
    EXPECT_TRUE(names.empty());
    // Twelve cameras are plugged in but the table stops at its capacity; the last two are left out
    // without an error.
    ASSERT_EQ(table.Count(), CVideoDeviceTable::kCapacity);
    EXPECT_EQ(table.DisplayName(0), "usb#vid_1234&pid_5678#usb-0000:00:14.0-1");
    // All cameras here share ids and bus path, so the first keeps the plain name and a later one
    // gets its device path appended to stay distinct.
    EXPECT_EQ(table.DisplayName(1), "usb#vid_1234&pid_5678#usb-0000:00:14.0-1#/dev/video1");
    EXPECT_EQ(table.DisplayName(10), "");
}

TEST_F(VideoEngine, TheLargestCameraIsOpenedAtStart)
{
    EmulatedCameraSpec small = FastCamera("usb-1");
    small.formats = {{V4L2_PIX_FMT_MJPEG, {{1600, 1200}}}};
    EmulatedCameraSpec same = FastCamera("usb-3");
    AddCamera(0, "1234", "5678", small);
    AddCamera(1, "1234", "5678", FastCamera("usb-2"));
    AddCamera(2, "1234", "5678", same);  // same area as camera 1: the earlier wins
    CVideo& v = Engine();
    v.EnumDevices();
    ASSERT_EQ(v.InitCapture(), 1);
    // Camera 0 reaches 1600 * 1200 = 1,920,000 pixels, cameras 1 and 2 both 2592 * 1944 =
    // 5,038,848. Only a strictly larger area may replace the best so far, so the result is index
    // 1.
    EXPECT_EQ(OpenLargestDevice(v), 1);
    EXPECT_EQ(v.GetCurDev(), 1);
    RemoveCamera(0);
    RemoveCamera(1);
    RemoveCamera(2);
    EXPECT_EQ(OpenLargestDevice(v), -1);
}

TEST_F(VideoEngine, TheSecondEngineSharesTheTableAndOutlivesTheFirst)
{
    AddCamera(0, "1234", "5678", FastCamera("usb-1"));
    AddCamera(1, "aaaa", "bbbb", FastCamera("usb-2"));
    ASSERT_EQ(Start(0), 1);
    // Recorder and sink are declared outside the block, so they outlive the engine that calls
    // them.
    EventRecorder secondEvents;
    FrameSink secondSink;
    {
        // Named for being destroyed first: it is created after the fixture's engine and shares its
        // context, table and sound.
        CVideo first(*context, table, &sound);
        first.AddListener(&secondEvents);
        first.AddPutImage(&secondSink);
        ASSERT_EQ(first.InitCapture(), 1);  // the table the main engine filled
        ASSERT_EQ(first.SetCurDev(1), 1);
        ASSERT_EQ(first.StartVideo(), 1);
        ASSERT_TRUE(secondSink.WaitFrames(2));
    }
    // Destroying an engine empties the table; the other keeps its camera, its
    // frames and its maker's device object.
    EXPECT_EQ(table.Count(), 0);
    const int frames = sink.Frames();
    EXPECT_TRUE(sink.WaitFrames(frames + 2));
    // Needs the maker's device object of the remaining engine, so it fails if the other engine's
    // destructor released that too.
    EXPECT_EQ(Engine().SetExposureLock(1), 1);
}

TEST_F(VideoEngine, ReadersSnapsAndRegistrationsFromOtherThreadsWhileStreaming)
{
    AddCamera(0, "1234", "5678", FastCamera());
    context->Width = 640;
    context->Height = 480;
    ASSERT_EQ(Start(), 1);
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_FIRST_FRAME));
    CVideo& v = Engine();
    std::atomic<bool> done{false};
    std::atomic<int> copies{0};
    std::thread reader([&] {
        std::vector<uint8_t> pixels;
        int w, h;
        while (!done) {
            // A full frame is 640 * 3 * 480 = 921,600 bytes. A copy of another size is not
            // counted, and neither is a failed one.
            if (v.CopyLastFrame(pixels, w, h) && pixels.size() == size_t(640 * 3 * 480))
                ++copies;
        }
    });
    std::thread snapper([&] {
        for (int i = 0; i < 20; ++i) {
            v.Snap();
            v.SetExposureLock(i % 2);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    FrameSink extra;
    // Sink changes on this thread overlap with deliveries, copies and snaps on the others. Each
    // round ends with the removal, so the local sink is unregistered when the loop is done.
    for (int i = 0; i < 20; ++i) {
        v.AddPutImage(&extra);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        v.RemovePutImage(&extra);
    }
    // The snapper ends by itself, but the reader loops until the flag is set, so the flag must
    // come before its join. The assertions follow the joins because a failed ASSERT returns at
    // once, and destroying a thread that is still joinable ends the program.
    snapper.join();
    done = true;
    reader.join();
    EXPECT_GT(copies.load(), 0);
    const auto stills = events.Stills();
    // Twenty snaps, twenty stills, with no wait: each snap is answered from the last frame before
    // it returns. A first frame had arrived before the threads began, so each still must carry a
    // full picture.
    ASSERT_EQ(stills.size(), 20u);
    for (const auto& s : stills)
        EXPECT_EQ(s.pixels.size(), size_t(640 * 3 * 480));
}

}  // namespace
}  // namespace pell
