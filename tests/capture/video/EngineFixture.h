/*
 * Wires a real CVideo to emulated hardware. Nodes added to the emulated camera and the directory
 * reach the engine through the V4L2 provider and the device table, and what the engine emits lands
 * in the event recorder and the frame sink. A test adds its cameras and adjusts the context first,
 * then calls Start(), which enumerates and opens them.
 */
#pragma once
// A capture engine over emulated V4L2 cameras, with a program folder of its own,
// a recording maker's library and the demo camera left out unless asked for.

#include "capture/video/demo/DemoCamera.h"
#include "capture/video/V4l2CameraProvider.h"
#include "capture/video/Video.h"
#include "capture/video/VideoDeviceTable.h"

#include "VideoTestSupport.h"
#include "platform/v4l2/emulated/EmulatedUvcCamera.h"

#include <gtest/gtest.h>

namespace pell::test {

class EngineFixture : public ::testing::Test {
protected:
    explicit EngineFixture(const std::string& devXml = MakeDevXml({{"vid_1234", "pid_5678", 0, 0, 0, 1, 2}}))
        : folder(devXml)
    {
        context = std::make_unique<CAppContext>(folder.Folder());
    }

    // Adds an emulated camera behind /dev/video<n> with the given USB ids.
    void AddCamera(int n, const std::string& vid, const std::string& pid, EmulatedCameraSpec spec)
    {
        const std::string path = "/dev/video" + std::to_string(n);
        camera.AddNode(path, std::move(spec));
        auto nodes = directory.ListNodes();
        nodes.push_back({path, vid, pid});
        directory.Set(nodes);
    }
    // The engine is not told; a test that wants it to look at the device list again calls
    // OnDeviceChange itself.
    void RemoveCamera(int n)
    {
        const std::string path = "/dev/video" + std::to_string(n);
        camera.Unplug(path);
        auto nodes = directory.ListNodes();
        std::erase_if(nodes, [&](const VideoNode& v) { return v.path == path; });
        directory.Set(nodes);
    }
    // The high frame rate keeps waits for frames short. The bus path is part of the moniker, so it
    // tells apart cameras with equal USB ids.
    static EmulatedCameraSpec FastCamera(const std::string& bus = "usb-0000:00:14.0-1")
    {
        EmulatedCameraSpec spec = TypicalDocumentCameraSpec();
        spec.framesPerSecond = 100;
        spec.busInfo = bus;
        return spec;
    }
    CVideo& Engine()
    {
        if (!video) {
            video = std::make_unique<CVideo>(*context, table, &sound);
            video->SetDeviceSettleTime(std::chrono::milliseconds(0));
        }
        return *video;
    }
    // The owner's start sequence; 1 when the preview runs.
    int Start(int device = 0)
    {
        CVideo& v = Engine();
        v.EnumDevices();
        // Both receivers are registered before StartVideo, so the first events and frames are not
        // missed.
        v.AddListener(&events);
        v.AddPutImage(&sink);
        if (!v.InitCapture() || !v.SetCurDev(device))
            return 0;
        v.SetResolution(context->Width, context->Height, context->VideoType);
        return v.StartVideo();
    }

    // Declaration order matters: the providers are built from the camera and directory above them,
    // and the table from the providers. The engine comes last and is destroyed first, while
    // everything it was given still exists.
    TempProgramFolder folder;
    std::unique_ptr<CAppContext> context;
    CEmulatedUvcCamera camera;
    FixedNodeDirectory directory;
    CV4l2CameraProvider v4l2{camera, directory};
    CDemoCameraProvider demo{DemoCameraPolicy{DemoCameraPolicy::Presence::Never, {}}};
    MakerCalls makerCalls;
    RecordingMakerList makerList{makerCalls};
    CVideoDeviceTable table{{&v4l2, &demo}, &makerList};
    SilentSoundPlayer sound;
    EventRecorder events;
    FrameSink sink;
    std::unique_ptr<CVideo> video;
};

}  // namespace pell::test
