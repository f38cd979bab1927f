#pragma once
// A source of cameras for the device table: V4L2 nodes, or the built-in demo camera.

#include "capture/video/CaptureDevice.h"
#include "capture/video/MakerDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace pell {

struct CameraDescription {
    std::string displayName;   // carries "vid_xxxx&pid_yyyy"; unique in the table
    std::string friendlyName;  // shown to the operator
    std::string devicePath;
};

class ICameraProvider {
public:
    virtual ~ICameraProvider() = default;
    // The cameras present now, in a stable order.
    virtual std::vector<CameraDescription> Enumerate() = 0;
    // Opens one of them; null when it cannot be opened (gone, busy).
    virtual std::unique_ptr<ICaptureDevice> OpenCamera(const CameraDescription& camera) = 0;
    // A device object of the provider's own for the camera, or null to let the
    // maker's library decide.
    virtual std::unique_ptr<IMakerDevice> CreateMakerDevice(const CameraDescription&) { return nullptr; }
    // True: the provider's cameras join the table only when no other provider gave one.
    virtual bool OnlyWhenNoOtherCamera() const { return false; }
};

}  // namespace pell
