/*
 * Builds the members in their declared order, because later ones are handed earlier ones and
 * table_ gets pointers to three.
 */
#include "capture/video/SystemVideoDevices.h"

namespace pell {

CSystemVideoDevices::CSystemVideoDevices(const std::string& programFolder, DemoCameraPolicy demoPolicy)
    : v4l2_(io_, directory_),
      demo_(std::move(demoPolicy)),
      zorList_(programFolder + "cfg/ZorCalibration.xml"),
      makerList_(zorList_),
      table_({&v4l2_, &demo_}, &makerList_)
{
}

}  // namespace pell
