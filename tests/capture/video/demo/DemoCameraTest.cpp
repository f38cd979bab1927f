/*
 * Runs the demo camera through the device table and the engine, with other cameras coming and
 * going beside it. The fixture joins the V4L2 provider and the demo provider in one table and
 * builds the engine on first use. Tests then enumerate, initialise, choose the device and the
 * resolution and start the video, in that order, before they wait for events or frames. The effect
 * of a control is judged on frames counted after the change, because one already under way may
 * still show the old setting.
 */
#include "tests/capture/video/EngineFixture.h"

#include <turbojpeg.h>

#include <algorithm>
#include <fstream>
#include <numeric>

namespace pell {
namespace {

using test::EngineFixture;

// Reads the file from the source tree, so a change to the shipped settings can change the results
// of these tests. If it cannot be opened, the result is an empty string.
std::string ShippedDevXml()
{
    std::ifstream in(std::string(PELL_SOURCE_DIR) + "/data/cfg/Dev.xml");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Averages all bytes, so the three colour channels weigh the same. Row padding would count too,
// but at a width of 640 a row has 1920 bytes, a multiple of 4, and needs none. An empty frame
// gives 0 instead of a division by zero.
double MeanLevel(const std::vector<uint8_t>& frame)
{
    return frame.empty() ? 0 : std::accumulate(frame.begin(), frame.end(), 0.0) / double(frame.size());
}

class DemoEngine : public EngineFixture {
protected:
    DemoEngine() : EngineFixture(ShippedDevXml()) {}
    // The engine goes before the table it uses.
    ~DemoEngine() override { video.reset(); }

    // Has to be declared before demoTable, whose initialiser takes its address: the table is then
    // built after the provider and destroyed before it.
    CDemoCameraProvider demoWhenAlone{DemoCameraPolicy{}};
    CVideoDeviceTable demoTable{{&v4l2, &demoWhenAlone}, &makerList};

    // Builds the engine on the first call and returns the same object afterwards, so a test can
    // work on the table alone without ever creating one.
    CVideo& DemoVideo()
    {
        if (!video) {
            video = std::make_unique<CVideo>(*context, demoTable, &sound);
            video->SetDeviceSettleTime(std::chrono::milliseconds(0));
        }
        return *video;
    }
};

TEST_F(DemoEngine, JoinsTheTableOnlyWhenNoCameraIsThere)
{
    // The result is 0 although the table then holds one camera, so it is no count of cameras;
    // Count() has to be asked for that.
    EXPECT_EQ(demoTable.Enumerate(), 0);
    ASSERT_EQ(demoTable.Count(), 1);
    EXPECT_EQ(demoTable.FriendlyName(0), "Demo Document Camera");
    EXPECT_NE(demoTable.DisplayName(0).find("vid_0000&pid_0000"), std::string::npos);
    AddCamera(0, "1234", "5678", FastCamera());
    demoTable.Enumerate();
    // The count is 1 as before, so only the name shows that the demo camera has given way to the
    // new one.
    ASSERT_EQ(demoTable.Count(), 1);
    EXPECT_EQ(demoTable.FriendlyName(0), "Document Camera HD");

    // With Always the demo camera stays beside a real one, and the names come in the order in
    // which the providers were given to the table.
    CDemoCameraProvider always{DemoCameraPolicy{DemoCameraPolicy::Presence::Always, {}}};
    CVideoDeviceTable both{{&v4l2, &always}, nullptr};
    both.Enumerate();
    EXPECT_EQ(both.FriendlyNames(), (std::vector<std::string>{"Document Camera HD", "Demo Document Camera"}));
}

TEST(DemoCameraPolicyTest, ReadFromTheEnvironment)
{
    setenv("PELLCAPDESK_DEMO_CAMERA", "1", 1);
    setenv("PELLCAPDESK_DEMO_FOLDER", "/tmp/pictures", 1);
    DemoCameraPolicy p = DemoCameraPolicy::FromEnvironment();
    EXPECT_EQ(p.presence, DemoCameraPolicy::Presence::Always);
    EXPECT_EQ(p.folder, "/tmp/pictures");
    setenv("PELLCAPDESK_DEMO_CAMERA", "0", 1);
    unsetenv("PELLCAPDESK_DEMO_FOLDER");
    p = DemoCameraPolicy::FromEnvironment();
    EXPECT_EQ(p.presence, DemoCameraPolicy::Presence::Never);
    EXPECT_TRUE(p.folder.empty());
    // The environment belongs to the whole process. The folder variable is already gone, and
    // removing this one keeps later tests from inheriting it, besides showing the default when
    // nothing is set.
    unsetenv("PELLCAPDESK_DEMO_CAMERA");
    EXPECT_EQ(DemoCameraPolicy::FromEnvironment().presence, DemoCameraPolicy::Presence::WhenNoOtherCamera);
}

TEST_F(DemoEngine, RunsThroughTheWholeEngine)
{
    CVideo& v = DemoVideo();
    ASSERT_EQ(v.EnumDevices(), 0);
    // Listener and sink are in place before StartVideo, so the first event and the first frames
    // cannot be missed.
    v.AddListener(&events);
    v.AddPutImage(&sink);
    ASSERT_EQ(v.InitCapture(), 1);
    ASSERT_EQ(v.SetCurDev(0), 1);
    EXPECT_EQ(v.GetResolutionNames(), (std::vector<std::string>{"640*480", "1280*960", "1600*1200", "2592*1944"}));
    EXPECT_GT(context->CusDevDPI, 100.0f);  // calibrated from the scene's page size
    v.SetResolution(640, 480, VIDEO_TYPE_MJPG);
    ASSERT_EQ(v.StartVideo(), 1);
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_FIRST_FRAME));
    ASSERT_TRUE(sink.WaitFrames(2));
    int w, h, bytes;
    std::vector<uint8_t> normal = sink.Last(w, h, bytes);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // 640 * 3 = 1920 is already a multiple of 4, so the frame has no padding and takes 921600
    // bytes.
    EXPECT_EQ(bytes, 640 * 3 * 480);

    // Brightness is a control of the camera (listed in the shipped Dev.xml): it
    // changes the picture.
    ASSERT_EQ(v.SetPropertyValue(VIDEO_PROP_BRIGHTNESS, 60, VIDEO_FLAG_MANUAL), 1);
    int seen = sink.Frames();
    // Waits for two frames and not one, since the next to arrive may have been drawn before the
    // new brightness was set.
    ASSERT_TRUE(sink.WaitFrames(seen + 2));
    EXPECT_GT(MeanLevel(sink.Last(w, h, bytes)), MeanLevel(normal) + 20);
    // `value` starts at 0, so a call that succeeds without writing it would fail the comparison
    // with 100.
    int mn, mx, st, value = 0, flags;
    ASSERT_EQ(v.GetPropertyRange(VIDEO_PROP_ZOOM, mn, mx, st, value, flags), 1);
    EXPECT_EQ(value, 100);

    // Exposure lock goes through the camera's device object.
    ASSERT_EQ(v.SetExposureLock(1), 1);
    value = -1;
    ASSERT_EQ(v.GetPropertyRange(VIDEO_PROP_EXPOSURE, mn, mx, st, value, flags), 1);
    EXPECT_EQ(flags, VIDEO_FLAG_MANUAL);
    ASSERT_EQ(v.SetExposureLock(0), 1);
    EXPECT_EQ(v.SetExposureWindow(-1, -1, 5000, 5000), 1);
    EXPECT_EQ(v.QueryDeviceState(), 1);

    ASSERT_EQ(v.Snap(), 1);
    // Read without a wait: the still event has to be delivered by the time Snap returns.
    ASSERT_EQ(events.Stills().size(), 1u);
    EXPECT_TRUE(events.Stills()[0].hasPixels);
    EXPECT_EQ(events.Stills()[0].width, 640);

    // Restart at another size.
    ASSERT_EQ(v.SelectResolution(1), 1);
    v.GetPreviewSize(w, h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 960);
    // The recorder was not cleared, so the first start still counts and the restart brings the
    // second event of this kind.
    ASSERT_TRUE(events.WaitFor(VIDEO_EVENT_FIRST_FRAME, 2));
    // One more frame from here on makes sure that Last() does not return a picture of the old
    // size.
    seen = sink.Frames();
    ASSERT_TRUE(sink.WaitFrames(seen + 1));
    sink.Last(w, h, bytes);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(v.GetCurResolutionIndex(), 1);
}

// The demo camera lists its controls the way a UVC camera does, and what is set
// through that list is what the picture and the engine's properties show.
TEST_F(DemoEngine, ControlListDrivesThePictureAndTheProperties)
{
    CVideo& v = DemoVideo();
    v.EnumDevices();
    v.AddPutImage(&sink);
    ASSERT_EQ(v.InitCapture(), 1);
    ASSERT_EQ(v.SetCurDev(0), 1);
    v.SetResolution(640, 480, VIDEO_TYPE_YUY2);
    ASSERT_EQ(v.StartVideo(), 1);

    // A copy, whose values do not follow later changes. The list is therefore fetched again below,
    // once the exposure mode has been switched.
    const std::vector<CameraControl> controls = v.GetDeviceControls();
    // Returns a pointer into `controls`, or null if the id is not listed, so a result is checked
    // before it is dereferenced.
    auto find = [&](uint32_t id) -> const CameraControl* {
        for (const CameraControl& c : controls)
            if (c.id == id)
                return &c;
        return nullptr;
    };
    for (uint32_t id : {V4L2_CID_BRIGHTNESS, V4L2_CID_CONTRAST, V4L2_CID_SATURATION, V4L2_CID_EXPOSURE_ABSOLUTE,
                        V4L2_CID_FOCUS_ABSOLUTE, V4L2_CID_ZOOM_ABSOLUTE})
        ASSERT_TRUE(find(id) && find(id)->type == CameraControlType::Integer) << id;
    ASSERT_TRUE(find(V4L2_CID_FOCUS_AUTO));
    EXPECT_EQ(find(V4L2_CID_FOCUS_AUTO)->type, CameraControlType::Boolean);
    const CameraControl* exposureMode = find(V4L2_CID_EXPOSURE_AUTO);
    ASSERT_TRUE(exposureMode);
    EXPECT_EQ(exposureMode->type, CameraControlType::Menu);
    EXPECT_EQ(exposureMode->value, V4L2_EXPOSURE_APERTURE_PRIORITY);
    EXPECT_EQ(exposureMode->menu.size(), 2u);
    EXPECT_TRUE(find(V4L2_CID_EXPOSURE_ABSOLUTE)->inactive);  // automatic exposure overrides it
    EXPECT_FALSE(find(V4L2_CID_FOCUS_ABSOLUTE)->inactive);

    ASSERT_TRUE(sink.WaitFrames(2));
    int w, h, bytes;
    const double normal = MeanLevel(sink.Last(w, h, bytes));
    ASSERT_EQ(v.SetDeviceControl(V4L2_CID_BRIGHTNESS, -50), 1);
    int seen = sink.Frames();
    ASSERT_TRUE(sink.WaitFrames(seen + 2));
    EXPECT_LT(MeanLevel(sink.Last(w, h, bytes)), normal - 20);
    int mn, mx, st, value = -1, flags;
    ASSERT_EQ(v.GetPropertyRange(VIDEO_PROP_BRIGHTNESS, mn, mx, st, value, flags), 1);
    EXPECT_EQ(value, -50);

    // Saturation 0 leaves a grey picture: blue, green and red alike.
    ASSERT_EQ(v.SetDeviceControl(V4L2_CID_SATURATION, 0), 1);
    seen = sink.Frames();
    ASSERT_TRUE(sink.WaitFrames(seen + 2));
    const std::vector<uint8_t> grey = sink.Last(w, h, bytes);
    int spread = 0;
    // Finds the widest gap between neighbouring channels over the whole frame: a pixel of 200,
    // 201, 199 gives max(1, 2) = 2, which just passes and leaves room for rounding. Steps of 3
    // stay on pixel borders because rows of 640 pixels have no padding.
    for (size_t i = 0; i + 2 < grey.size(); i += 3)
        spread = std::max({spread, std::abs(grey[i] - grey[i + 1]), std::abs(grey[i + 1] - grey[i + 2])});
    EXPECT_LE(spread, 2);
    // Reset to -1 so that the expected 0 must come from the call and cannot be a leftover.
    value = -1;
    ASSERT_EQ(v.GetPropertyRange(VIDEO_PROP_SATURATION, mn, mx, st, value, flags), 1);
    EXPECT_EQ(value, 0);

    // The exposure menu to manual: the property reads manual, the time counts.
    ASSERT_EQ(v.SetDeviceControl(V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL), 1);
    value = -1;
    ASSERT_EQ(v.GetPropertyRange(VIDEO_PROP_EXPOSURE, mn, mx, st, value, flags), 1);
    EXPECT_EQ(flags, VIDEO_FLAG_MANUAL);
    for (const CameraControl& c : v.GetDeviceControls()) {
        if (c.id == V4L2_CID_EXPOSURE_ABSOLUTE) {
            EXPECT_FALSE(c.inactive);
        }
    }
    // Values outside a control's range or menu are refused.
    EXPECT_EQ(v.SetDeviceControl(V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_SHUTTER_PRIORITY), 0);
    EXPECT_EQ(v.SetDeviceControl(V4L2_CID_BRIGHTNESS, 65), 0);
    EXPECT_EQ(v.SetDeviceControl(V4L2_CID_GAIN, 1), 0);
    v.StopVideo();
}

TEST_F(DemoEngine, ACameraThatArrivesReplacesTheDemoCameraAndBack)
{
    CVideo& v = DemoVideo();
    v.EnumDevices();
    v.AddListener(&events);
    ASSERT_EQ(v.InitCapture(), 1);
    ASSERT_EQ(v.SetCurDev(0), 1);
    v.SetResolution(640, 480, VIDEO_TYPE_MJPG);
    ASSERT_EQ(v.StartVideo(), 1);
    ASSERT_EQ(v.GetDeviceNames(), (std::vector<std::string>{kDemoCameraFriendlyName}));

    // One camera in, the demo camera out: the number of cameras stays 1.
    AddCamera(0, "1234", "5678", FastCamera());
    // The swap leaves the count at 1, so comparing numbers of cameras would miss it; the change
    // has to be found from the devices themselves.
    EXPECT_EQ(v.OnDeviceChange(), 1);
    EXPECT_EQ(v.GetDeviceNames(), (std::vector<std::string>{"Document Camera HD"}));
    // The new camera streams at the chosen width although the test called neither SetCurDev nor
    // StartVideo again: OnDeviceChange carries the running video over.
    EXPECT_EQ(camera.StreamOnCount("/dev/video0"), 1);
    EXPECT_EQ(camera.CurrentFormat("/dev/video0").width, 640u);

    RemoveCamera(0);
    EXPECT_EQ(v.OnDeviceChange(), 1);
    EXPECT_EQ(v.GetDeviceNames(), (std::vector<std::string>{kDemoCameraFriendlyName}));
    // Added only now, so the frame waited for can come only from the demo camera after its return,
    // not from the first run.
    v.AddPutImage(&sink);
    ASSERT_TRUE(sink.WaitFrames(1));  // the demo camera streams again
    int w, h, bytes;
    sink.Last(w, h, bytes);
    EXPECT_EQ(w, 640);
}

TEST_F(DemoEngine, FolderVariantPlaysThePicturesOfAFolder)
{
    // One JPEG picture in its own folder.
    test::TempProgramFolder pictures;
    // Every byte is 200, a flat light grey, so compression changes little and it does not matter
    // which part of the picture is sampled.
    std::vector<uint8_t> bgr(64 * 48 * 3, 200);
    tjhandle tj = tjInitCompress();
    // Starting from null and 0 lets TurboJPEG allocate the output buffer, which then has to be
    // released with tjFree.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    ASSERT_EQ(tjCompress2(tj, bgr.data(), 64, 0, 48, TJPF_BGR, &jpeg, &size, TJSAMP_444, 95, 0), 0);
    std::ofstream(pictures.Folder() + "page.jpg", std::ios::binary).write(reinterpret_cast<const char*>(jpeg), long(size));
    tjFree(jpeg);
    tjDestroy(tj);

    // Provider, table and engine are declared in this order after the folder, so they are
    // destroyed in reverse and each goes before what it uses.
    CDemoCameraProvider player{DemoCameraPolicy{DemoCameraPolicy::Presence::Always, pictures.Folder()}};
    CVideoDeviceTable playerTable{{&player}, nullptr};
    CVideo v(*context, playerTable, &sound);
    v.EnumDevices();
    v.AddPutImage(&sink);
    ASSERT_EQ(v.InitCapture(), 1);
    ASSERT_EQ(v.SetCurDev(0), 1);
    v.SetResolution(640, 480, VIDEO_TYPE_YUY2);
    ASSERT_EQ(v.StartVideo(), 1);
    ASSERT_TRUE(sink.WaitFrames(1));
    int w, h, bytes;
    const auto frame = sink.Last(w, h, bytes);
    // The picture (level 200) fills the middle of the frame.
    const uint8_t* middle = frame.data() + size_t(240) * 640 * 3 + 320 * 3;
    // The tolerance of 4 levels allows for losses in the JPEG and in the colour conversions.
    EXPECT_NEAR(middle[0], 200, 4);
    v.StopVideo();
}

}  // namespace
}  // namespace pell
