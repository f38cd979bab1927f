#pragma once
// The built-in demo camera "Demo Document Camera": a device of the camera table
// that renders a desk with a printed page (or, in its second variant, plays the
// pictures of a folder) at 15 frames per second, with the sizes 640 × 480,
// 1280 × 960, 1600 × 1200 and 2592 × 1944 in MJPG and YUY2 and the controls a UVC
// camera lists, by their V4L2 ids: brightness, contrast, saturation, the automatic
// exposure menu, exposure time, focus, the automatic focus switch and zoom; each
// changes the picture. Its maker's device object holds the exposure and keeps the
// metering window like a real document camera's.
//
// It joins the table when no other camera is there, or always on request
// (PELLCAPDESK_DEMO_CAMERA=1; =0 never); PELLCAPDESK_DEMO_FOLDER=<folder> picks
// the folder variant.
//
// PELLCAPDESK_DEMO_CAMERA=2 adds a second instance after it, "Demo Counter
// Camera", for the second-camera page: a service counter with a customer wearing
// a name badge, 640 × 480 and 1280 × 720, with controls of its own (brightness,
// contrast, saturation, exposure); PELLCAPDESK_DEMO_FOLDER2=<folder> makes it play
// a folder instead.

#include "capture/video/CameraProvider.h"

#include <memory>
#include <string>
#include <utility>

namespace pell {

inline constexpr const char* kDemoCameraFriendlyName = "Demo Document Camera";
inline constexpr const char* kDemoCameraDisplayName = "demo#vid_0000&pid_0000#builtin";
inline constexpr const char* kDemoCounterCameraFriendlyName = "Demo Counter Camera";
inline constexpr const char* kDemoCounterCameraDisplayName = "demo#vid_0000&pid_0002#builtin";
inline constexpr int kDemoFramesPerSecond = 15;

struct DemoCameraPolicy {
    enum class Presence { WhenNoOtherCamera, Always, Never };
    DemoCameraPolicy() = default;
    DemoCameraPolicy(Presence p, std::string f) : presence(p), folder(std::move(f)) {}
    Presence presence = Presence::WhenNoOtherCamera;
    std::string folder;  // non-empty: play the pictures of this folder
    int instances = 1;   // 2: the counter camera joins as a second device
    std::string secondFolder;  // non-empty: the counter camera plays this folder

    // From PELLCAPDESK_DEMO_CAMERA, PELLCAPDESK_DEMO_FOLDER and PELLCAPDESK_DEMO_FOLDER2.

    static DemoCameraPolicy FromEnvironment();
};

class CDemoCameraProvider final : public ICameraProvider {
public:
    explicit CDemoCameraProvider(DemoCameraPolicy policy);
    ~CDemoCameraProvider() override;

    std::vector<CameraDescription> Enumerate() override;
    std::unique_ptr<ICaptureDevice> OpenCamera(const CameraDescription& camera) override;
    std::unique_ptr<IMakerDevice> CreateMakerDevice(const CameraDescription& camera) override;
    bool OnlyWhenNoOtherCamera() const override;

    struct State;  // controls shared by the capture device and the maker's device object

private:
    static bool IsSecond(const CameraDescription& camera);

    DemoCameraPolicy policy_;
    std::shared_ptr<State> state_;
    std::shared_ptr<State> secondState_;
};

}  // namespace pell
