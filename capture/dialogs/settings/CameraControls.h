#pragma once
// The camera controls of the general settings page as plain state: what the
// brightness and exposure sliders, their value boxes, the automatic-exposure box
// and the focus button show after each operator action. The page applies the
// returned state to its widgets; every camera call goes through the engine.

#include <optional>
#include <string>

namespace pell {

class IVideo;

struct SliderView {
    bool Enabled = false;
    int Minimum = 0;
    int Maximum = 100;
    int Position = 0;
    std::string Text;  // the value box: "%d", or empty
};

struct CameraControlsView {
    SliderView Brightness;
    SliderView Exposure;
    bool AutoExposureChecked = true;
    bool AutoExposureEnabled = true;
    bool FocusVisible = false;
};

class CCameraControls {
public:
    // `autoExposureShown`: the automatic-exposure box is on the page (SupportFreezeEW
    // set). Without it nothing could ever enable the exposure slider, so the slider
    // follows the camera instead.
    CCameraControls(IVideo& video, bool autoExposureShown) : video_(video), autoExposureShown_(autoExposureShown) {}

    // After the engine's start and property-sheet events and the default button.
    CameraControlsView Refresh();
    // A slider's thumb was released at `position`: the property takes it with its
    // current flags. Returns the value box text.
    std::string ApplyBrightness(int position);
    std::string ApplyExposure(int position);
    // Both properties back to the camera's defaults, then Refresh.
    CameraControlsView RestoreDefaults();
    // The automatic-exposure box was clicked. Returns the exposure slider's enabled
    // state and, when the camera went manual, the value box text.
    struct AutoExposureResult {
        bool SliderEnabled = false;
        std::optional<std::string> ExposureText;
        std::optional<int> ExposurePosition;
    };
    AutoExposureResult SetAutoExposure(bool automatic);

private:
    std::string Apply(int propertyId, int position);
    IVideo& video_;
    bool autoExposureShown_;
};

}  // namespace pell
