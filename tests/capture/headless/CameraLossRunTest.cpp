// The capture command on an emulated USB camera that is pulled during the run: the
// run ends at once, failed, with the pages saved before the loss listed and kept.

#include "EmulatedCameraSession.h"

#include "capture/image/IImageControl.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <filesystem>

namespace pell::test {
namespace {

namespace fs = std::filesystem;

EmulatedCameraSpec ChangingCamera()
{
    EmulatedCameraSpec spec = TypicalDocumentCameraSpec();
    spec.framesPerSecond = 100;
    spec.pictureChanges = true;
    return spec;
}

class CameraLossRun : public ::testing::Test {
protected:
    CameraLossRun()
    {
        cameras.session.Video().AddListener(&events);
        cameras.session.Video().AddPutImage(&sink);
    }

    CommandOutcome Run(const std::vector<std::string>& args)
    {
        cameras.session.Image().AddListener(&pull);
        CommandOutcome o = cameras.Run(args);
        cameras.session.Image().RemoveListener(&pull);
        return o;
    }

    // Pulls the camera once page `afterPage` has ended and holds the run until the
    // engine has noticed; between pages it lets new frames come, so every page is
    // another frame.
    struct PullAfterPage : IEventListener {
        CameraLossRun& run;
        int afterPage = 2;
        int pages = 0;
        explicit PullAfterPage(CameraLossRun& r) : run(r) {}
        int OnEvent(int eventId, void*, void*) override
        {
            if (eventId != IMAGE_EVENT_CAPTURE_DONE)
                return 1;
            if (++pages == afterPage) {
                run.cameras.Pull();
                EXPECT_TRUE(run.events.WaitForLoss());
            } else {
                EXPECT_TRUE(run.sink.WaitFrames(run.sink.Frames() + 2));
            }
            return 1;
        }
    };

    EmulatedCameraSession cameras{ChangingCamera()};
    TempFolder out{"pell-camera-loss"};
    EventRecorder events;
    FrameSink sink;
    PullAfterPage pull{*this};
};

struct LossRunCase {
    const char* name;
    std::vector<std::string> extra;  // options besides the count, size and folder
};

class CameraLossRuns : public CameraLossRun, public ::testing::WithParamInterface<LossRunCase> {};

TEST_P(CameraLossRuns, PagesBeforeThePullAreKeptAndListedAndTheRunFails)
{
    std::vector<std::string> args{"capture", "--count", "5", "--resolution", "640x480", "--auto-crop", "off",
                                  "--folder",  out.Text()};
    args.insert(args.end(), GetParam().extra.begin(), GetParam().extra.end());
    const CommandOutcome o = Run(args);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("the camera was disconnected"), std::string::npos) << o.err;
    ASSERT_EQ(o.out.size(), 2u);
    EXPECT_TRUE(fs::exists(o.out[0]));
    EXPECT_TRUE(fs::exists(o.out[1]));
    EXPECT_NE(ReadFileBytes(o.out[0]), ReadFileBytes(o.out[1]));
    // Nothing else was written (a collected page keeps its JPEG beside it).
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(out.Path()))
        if (entry.path().extension() != ".jpg")
            written.push_back(entry.path().string());
    std::sort(written.begin(), written.end());
    std::vector<std::string> listed = o.out;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(written, listed);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraLossRuns,
                         ::testing::Values(LossRunCase{"SingleFiles", {"--type", "png"}},
                                           LossRunCase{"CollectedIntoATiff", {"--merge", "tif"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A burst waits for a page to lie still; the pull ends the wait at once.
TEST_F(CameraLossRun, BurstWaitingForAPageEndsAtThePull)
{
    struct PullAtFrame : IPutImage {
        CEmulatedUvcCamera& camera;
        int frames = 0;
        explicit PullAtFrame(CEmulatedUvcCamera& c) : camera(c) {}
        int PutImage(const uint8_t*, int, int, int) override
        {
            if (++frames == 5)
                camera.Unplug("/dev/video0");
            return 1;
        }
    } pullAtFrame{cameras.camera};
    cameras.session.Video().AddPutImage(&pullAtFrame);
    const CommandOutcome o = Run({"capture", "--burst", "--count", "2", "--merge", "tif", "--timeout", "120",
                                  "--resolution", "640x480", "--folder", out.Text()});
    cameras.session.Video().RemovePutImage(&pullAtFrame);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("the camera was disconnected"), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty());
    EXPECT_TRUE(fs::is_empty(out.Path()));
}

}  // namespace
}  // namespace pell::test
