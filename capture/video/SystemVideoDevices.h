#pragma once
// The process-wide camera objects of the capture program, built once by main():
// the kernel's V4L2 nodes, the built-in demo camera, the camera library's list and
// the device table every capture engine shares.

#include "capture/video/demo/DemoCamera.h"
#include "capture/video/V4l2CameraProvider.h"
#include "capture/video/VideoDeviceTable.h"
#include "capture/video/ZorMakerDevices.h"
#include "platform/v4l2/DeviceIo.h"
#include "platform/v4l2/VideoNodeDirectory.h"

#include <string>

namespace pell {

class CSystemVideoDevices {
public:
    // `programFolder` ends with "/"; the camera library reads its model table from
    // cfg/ZorCalibration.xml there.
    CSystemVideoDevices(const std::string& programFolder, DemoCameraPolicy demoPolicy);
    CSystemVideoDevices(const CSystemVideoDevices&) = delete;
    CSystemVideoDevices& operator=(const CSystemVideoDevices&) = delete;

    CVideoDeviceTable& Table() { return table_; }

private:
    CKernelDeviceIo io_;
    CSysfsVideoNodeDirectory directory_;
    CV4l2CameraProvider v4l2_;
    CDemoCameraProvider demo_;
    ZorDeviceList zorList_;
    CZorMakerDeviceList makerList_;
    CVideoDeviceTable table_;
};

}  // namespace pell
