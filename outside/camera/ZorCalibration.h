#pragma once
// Calibration of camera models, from the file the camera library ships
// (cfg/ZorCalibration.xml):
//
//   <CalibrationList>
//   <Camera>
//   <VID>vid_0000</VID>
//   <PID>pid_0000</PID>
//   <DPI>130.0</DPI>            resolution at the reference size
//   <VerticalDPI>130.0</VerticalDPI>
//   <Width>2592</Width>         reference size
//   <Height>1944</Height>
//   </Camera>
//   </CalibrationList>
//
// Cameras are matched by the "vid_xxxx&pid_yyyy" part of their display name.

#include <filesystem>
#include <string>
#include <string_view>

namespace pell {

struct UsbIds {
    std::string vendor;   // "vid_1234", lower case; empty when not found
    std::string product;  // "pid_5678"
};

// The ids inside a display name ("…vid_046d&pid_0825…", any case).
UsbIds UsbIdsFromDisplayName(std::string_view displayName);

// "DPI;VerticalDPI;Width;Height" of the first Camera entry with these ids, e.g.
// "130;130;2592;1944"; empty when the file has none or the ids are empty.
std::string CalibrationTextFor(const std::filesystem::path& file, const UsbIds& ids);

}  // namespace pell
