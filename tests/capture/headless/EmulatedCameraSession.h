#pragma once
// The command-line program's session over one emulated USB camera at /dev/video0
// (USB ids 1234:5678), in a program folder of its own, and a command run in-process
// with what it writes to standard output and standard error.

#include "capture/headless/Commands.h"
#include "capture/headless/HeadlessOptions.h"
#include "capture/headless/HeadlessSession.h"
#include "capture/video/V4l2CameraProvider.h"
#include "capture/video/VideoDeviceTable.h"
#include "platform/v4l2/emulated/EmulatedUvcCamera.h"
#include "tests/capture/video/VideoTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace pell::test {

struct CommandOutcome {
    int status = -1;
    std::vector<std::string> out;  // the non-empty lines
    std::string err;
};

class EmulatedCameraSession {
public:
    explicit EmulatedCameraSession(EmulatedCameraSpec spec, const std::string& devXml = {}) : folder(devXml)
    {
        PlugIn(std::move(spec));
    }
    void PlugIn(EmulatedCameraSpec spec)
    {
        camera.AddNode("/dev/video0", std::move(spec));
        directory.Set({{"/dev/video0", "1234", "5678"}});
    }
    void Pull()
    {
        camera.Unplug("/dev/video0");
        directory.Set({});
    }
    // Runs one command of the program (arguments without the program name).
    CommandOutcome Run(const std::vector<std::string>& args)
    {
        const ParsedCommandLine parsed = ParseHeadlessCommandLine(args);
        EXPECT_EQ(parsed.status, 0) << parsed.error;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        CommandOutcome o;
        o.status = parsed.options.command == HeadlessCommand::Devices ? RunDevices(parsed.options, session)
                                                                      : RunCapture(parsed.options, session);
        std::istringstream out(testing::internal::GetCapturedStdout());
        for (std::string line; std::getline(out, line);)
            if (!line.empty())
                o.out.push_back(line);
        o.err = testing::internal::GetCapturedStderr();
        return o;
    }

    TempProgramFolder folder;
    CEmulatedUvcCamera camera;
    FixedNodeDirectory directory;
    CV4l2CameraProvider v4l2{camera, directory};
    CVideoDeviceTable table{{&v4l2}, nullptr};
    CHeadlessSession session{folder.Folder(), false, &table};
};

}  // namespace pell::test
