#pragma once
// What one scan of the scanner backend is asked to do, as its options say it, and
// what the camera and the installation offer for those options.

#include <string>
#include <vector>

namespace pell {

enum class ScanColour { Color, Gray, Lineart };
enum class ScanSource { Flatbed, Feeder };

// A camera control the options offer (brightness, exposure).
struct CameraControlRange {
    bool present = false;
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    int value = 0;
    bool hasAuto = false;
    bool automatic = false;
};

// One picture size of the camera, with the scan area it covers at its native
// resolution.
struct CameraSize {
    int width = 0;
    int height = 0;
    double widthMm = 0;
    double heightMm = 0;
};

// One compression the camera streams in and the picture sizes it offers in it,
// smallest first. A size one compression lists may be missing from another.
struct CameraFormat {
    int videoType = 0;  // the engine's video type (MJPG, YUY2); 0 keeps the camera's own
    std::string name;   // as the option shows it: "MJPG", "YUYV"
    std::vector<CameraSize> sizes;  // never empty
};

struct ScanLimits {
    std::vector<int> dpiList;  // the product configuration's DPI choices, never empty
    int defaultDpi = 200;
    std::vector<CameraFormat> formats;  // never empty
    std::vector<std::string> scanModes;  // names of the scan-mode list, in order
    CameraControlRange brightness;
    CameraControlRange exposure;
};

struct ScanSettings {
    ScanColour colour = ScanColour::Color;
    int dpi = 200;
    // The camera's stream: compression and picture size. Initially: the largest
    // size of that compression, the first compression when it is not offered.
    int videoType = 0;
    int width = 0;
    int height = 0;
    ScanSource source = ScanSource::Flatbed;
    bool preview = false;
    int feederTimeoutSeconds = 30;
    // The manual crop in mm from the frame's top-left corner; the whole frame when it
    // covers it.
    double left = 0, top = 0, right = 0, bottom = 0;
    bool autoCrop = true;
    bool textUpright = false;
    int scanMode = -1;  // index into the scan-mode list, -1 none
    bool denoise = false;
    int brightness = 0;
    int exposure = 0;
    bool autoExposure = false;
};

}  // namespace pell
