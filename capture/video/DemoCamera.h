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

#include "capture/video/CameraProvider.h"

#include <memory>
#include <string>

namespace pell {

inline constexpr const char* kDemoCameraFriendlyName = "Demo Document Camera";
inline constexpr const char* kDemoCameraDisplayName = "demo#vid_0000&pid_0000#builtin";
inline constexpr int kDemoFramesPerSecond = 15;

struct DemoCameraPolicy {
    enum class Presence { WhenNoOtherCamera, Always, Never };
    Presence presence = Presence::WhenNoOtherCamera;
    std::string folder;  // non-empty: play the pictures of this folder

    // From PELLCAPDESK_DEMO_CAMERA and PELLCAPDESK_DEMO_FOLDER.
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
    DemoCameraPolicy policy_;
    std::shared_ptr<State> state_;
};

}  // namespace pell
