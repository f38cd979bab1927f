#pragma once
// The process-wide camera table with the sources it enumerates: the system's
// V4L2 cameras, then the built-in demo camera (present when no other camera is,
// or as the environment asks).

#include "capture/video/DemoCamera.h"
#include "capture/video/V4l2CameraProvider.h"
#include "capture/video/VideoDeviceTable.h"
#include "platform/v4l2/DeviceIo.h"
#include "platform/v4l2/VideoNodeDirectory.h"

namespace pell {

class CCameraSet {
public:
    CCameraSet()
        : v4l2_(io_, nodes_), demo_(DemoCameraPolicy::FromEnvironment()), table_({&v4l2_, &demo_}, nullptr)
    {
    }
    CVideoDeviceTable& Table() { return table_; }

private:
    CKernelDeviceIo io_;
    CSysfsVideoNodeDirectory nodes_;
    CV4l2CameraProvider v4l2_;
    CDemoCameraProvider demo_;
    CVideoDeviceTable table_;
};

}  // namespace pell
