// The capture command on an emulated USB camera that is pulled during the run: the
// run ends at once, failed, with the pages saved before the loss listed and kept.

#include "capture/headless/Commands.h"
#include "capture/headless/HeadlessOptions.h"
#include "capture/headless/HeadlessSession.h"
#include "capture/image/IImageControl.h"
#include "capture/video/V4l2CameraProvider.h"
#include "capture/video/VideoDeviceTable.h"
#include "platform/v4l2/emulated/EmulatedUvcCamera.h"
#include "tests/capture/video/VideoTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pell::test {
namespace {

namespace fs = std::filesystem;

std::string Content(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

class CameraLossRun : public ::testing::Test {
protected:
    CameraLossRun()
    {
        EmulatedCameraSpec spec = TypicalDocumentCameraSpec();
        spec.framesPerSecond = 100;
        spec.pictureChanges = true;
        camera.AddNode("/dev/video0", std::move(spec));
        directory.Set({{"/dev/video0", "1234", "5678"}});
    }

    struct Outcome {
        int status = -1;
        std::vector<std::string> out;
        std::string err;
    };
    Outcome Run(const std::vector<std::string>& args)
    {
        const ParsedCommandLine parsed = ParseHeadlessCommandLine(args);
        EXPECT_EQ(parsed.status, 0) << parsed.error;
        session.Video().AddListener(&events);
        session.Video().AddPutImage(&sink);
        session.Image().AddListener(&pull);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Outcome o;
        o.status = RunCapture(parsed.options, session);
        o.out = Lines(testing::internal::GetCapturedStdout());
        o.err = testing::internal::GetCapturedStderr();
        session.Image().RemoveListener(&pull);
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
                run.camera.Unplug("/dev/video0");
                run.directory.Set({});
                EXPECT_TRUE(run.events.WaitForLoss());
            } else {
                EXPECT_TRUE(run.sink.WaitFrames(run.sink.Frames() + 2));
            }
            return 1;
        }
    };

    TempProgramFolder folder;
    TempFolder out{"pell-camera-loss"};
    CEmulatedUvcCamera camera;
    FixedNodeDirectory directory;
    CV4l2CameraProvider v4l2{camera, directory};
    CVideoDeviceTable table{{&v4l2}, nullptr};
    CHeadlessSession session{folder.Folder(), false, &table};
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
    const Outcome o = Run(args);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("the camera was disconnected"), std::string::npos) << o.err;
    ASSERT_EQ(o.out.size(), 2u);
    EXPECT_TRUE(fs::exists(o.out[0]));
    EXPECT_TRUE(fs::exists(o.out[1]));
    EXPECT_NE(Content(o.out[0]), Content(o.out[1]));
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
    } pullAtFrame{camera};
    session.Video().AddPutImage(&pullAtFrame);
    const Outcome o = Run({"capture", "--burst", "--count", "2", "--merge", "tif", "--timeout", "120", "--resolution",
                           "640x480", "--folder", out.Text()});
    session.Video().RemovePutImage(&pullAtFrame);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("the camera was disconnected"), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty());
    EXPECT_TRUE(fs::is_empty(out.Path()));
}

}  // namespace
}  // namespace pell::test
